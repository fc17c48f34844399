// Fills message templates whose placeholders are "{}", so texts can be kept exactly as written.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quonda_ai_lib {

// Replaces each "{}" in turn with the next value; surplus placeholders stay as they are.
inline std::string format_text(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string out;
    out.reserve(pattern.size() + 32);
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && next != values.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace quonda_ai_lib

// Parsing unsigned integers from text the one way the whole application does it.
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>

namespace quonda_ai_lib {

// Decimal digits with at most one leading "+", nothing else: "+3" is 3, while " 3", "3 ", "-3", "+", "++3",
// the empty text and values beyond `T` are not numbers.
template<std::unsigned_integral T>
std::optional<T> parse_unsigned(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    // NB: from_chars reads no sign for unsigned types, so a second "+" or a "-" stops it at once.
    T value {};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace quonda_ai_lib

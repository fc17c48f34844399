// Plain text of the web search: the collapsed search term, HTML fragments made plain, and cuts by characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quonda_ai_lib::web {

// The pieces between runs of Unicode white space, joined by one blank.
std::string zusammenziehen(std::string_view text);

// Tags dropped ("<" up to ">", a lone ">" too, an unclosed "<" takes the rest), six entities decoded in a fixed
// order (so "&amp;lt;" ends up as "<"), white space collapsed.
std::string rein(std::string_view text);

// The text when it has at most `n` characters (scalar values); else its first `n` and "…".
std::string kuerzen(std::string_view text, std::size_t n);

} // namespace quonda_ai_lib::web

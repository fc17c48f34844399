// Percent-decoding of URL paths.
#pragma once

#include <string>
#include <string_view>

namespace quonda_ai_lib::assets {

// Replaces every "%XY" (two hex digits) by its byte; a "%" without two hex digits after it stays as it is.
// The result is bytes: it may hold any byte, including NUL and invalid UTF-8.
std::string percent_decode(std::string_view text);

} // namespace quonda_ai_lib::assets

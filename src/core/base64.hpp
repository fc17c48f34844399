// Standard Base64 (RFC 4648 section 4: "+" and "/", "=" padding), strict in what it reads.
#pragma once

#include "result.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib {

// Always padded.
std::string base64_encode(std::span<std::uint8_t const> bytes);
std::string base64_encode(std::string_view bytes);

// Refuses anything an encoder would not have written: symbols outside the alphabet (blanks, line breaks, a
// "data:" prefix), missing or surplus padding, and unused trailing bits that are not zero. The error is the
// decoder's own message, e.g. "Invalid symbol 32, offset 4.".
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

} // namespace quonda_ai_lib

// UTF-8 text: lossy decoding of bytes and paths, Unicode white space, and counting in scalar values.
//
// The functions that take text expect UTF-8. Given bytes that are not, they treat each invalid sequence as one
// character that is not white space (the one that `utf8_lossy` would turn into U+FFFD).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib {

// Decodes bytes as UTF-8; each invalid sequence (its maximal subpart, as the WHATWG decoder counts it) becomes
// U+FFFD. Valid input comes back unchanged.
std::string utf8_lossy(std::string_view bytes);
std::string utf8_lossy(std::span<std::uint8_t const> bytes);

// A path's bytes as text, with U+FFFD for what is not UTF-8.
std::string path_text_lossy(std::filesystem::path const& path);

// The Unicode White_Space property: tab to carriage return, blank, U+0085, no-break space, the spaces of the
// General Punctuation block, the line and paragraph separators and the ideographic space.
bool is_white_space(char32_t c);

// Removes white space from both ends.
std::string_view trim_white_space(std::string_view text);

// The runs of text between white space; empty runs are skipped.
std::vector<std::string_view> split_white_space(std::string_view text);

// The number of Unicode scalar values.
std::size_t count_scalars(std::string_view text);

// The first `count` scalar values, or the whole text when it is shorter.
std::string_view first_scalars(std::string_view text, std::size_t count);

} // namespace quonda_ai_lib

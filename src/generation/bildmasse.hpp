// `bildmasse`: a picture's width and height from its header alone (PNG, JPEG, WebP lossy, lossless and
// extended), without decoding it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace quonda_ai_lib::generation {

// (width, height) in pixels; none for an unreadable file, another format or a header cut short.
std::optional<std::pair<std::uint32_t, std::uint32_t>> bildmasse(std::string_view pfad);

// The same for bytes already in memory.
std::optional<std::pair<std::uint32_t, std::uint32_t>> bildmasse_aus(std::string_view bytes);

} // namespace quonda_ai_lib::generation

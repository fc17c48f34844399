// A screen picture made small and written as PNG.
#pragma once

#include "core/result.hpp"
#include "platform/screen.hpp"

#include <cstdint>
#include <vector>

namespace quonda_ai_lib::blick {

// Scales the picture down (never up) with a box filter so that neither side exceeds `hoechstens` pixels,
// keeping its proportions (each side at least one pixel).
platform::ScreenImage verkleinern(platform::ScreenImage const& bild, std::uint32_t hoechstens);

// The PNG file of the picture.
Result<std::vector<std::uint8_t>> als_png(platform::ScreenImage const& bild);

} // namespace quonda_ai_lib::blick

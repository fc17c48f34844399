// Box-filter scaling and PNG encoding through libpng's simplified interface.
#include "bild.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <png.h>

namespace quonda_ai_lib::blick {

// Turns a raw RGB picture into a smaller one and into PNG bytes held in memory. Pixels are three
// bytes each, row after row without padding, and both steps rely on that layout. Scaling leaves
// its input untouched and answers a plain copy when the picture is empty or already fits.
platform::ScreenImage verkleinern(platform::ScreenImage const& bild, std::uint32_t hoechstens)
{
    std::uint32_t const laengste = std::max(bild.width, bild.height);
    if (laengste <= hoechstens || bild.width == 0 || bild.height == 0)
        return bild;
    double const faktor = double(hoechstens) / double(laengste);
    auto seite = [&](std::uint32_t n) {
        // The lower bound keeps very narrow pictures alive: 1 x 5000 at a limit of 1600 gives
        // 0.32, which rounds to 0 and is raised to 1. `hoechstens` must be at least 1.
        return std::clamp<std::uint32_t>(std::uint32_t(std::lround(n * faktor)), 1, hoechstens);
    };
    platform::ScreenImage klein { .width = seite(bild.width), .height = seite(bild.height), .rgb = {} };
    klein.rgb.resize(std::size_t(klein.width) * klein.height * 3);

    // Each target pixel averages the source pixels its area covers (whole pixels; at least one).
    auto bereich = [](std::uint32_t i, std::uint32_t ziel, std::uint32_t quelle) {
        // The product is taken in 64 bits so it cannot overflow. From 3840 to 1600 pixels, targets
        // 0, 1 and 2 cover sources 0-1, 2-3 and 4-6: neighbours share no pixel and leave no gap.
        auto von = std::uint32_t(std::uint64_t(i) * quelle / ziel);
        auto bis = std::uint32_t(std::uint64_t(i + 1) * quelle / ziel);
        return std::pair { von, std::max(bis, von + 1) };
    };
    for (std::uint32_t y = 0; y < klein.height; ++y) {
        auto const [y0, y1] = bereich(y, klein.height, bild.height);
        for (std::uint32_t x = 0; x < klein.width; ++x) {
            auto const [x0, x1] = bereich(x, klein.width, bild.width);
            std::uint64_t summe[3] = { 0, 0, 0 };
            for (std::uint32_t sy = y0; sy < y1; ++sy) {
                auto const* p = bild.rgb.data() + (std::size_t(sy) * bild.width + x0) * 3;
                for (std::uint32_t sx = x0; sx < x1; ++sx, p += 3) {
                    summe[0] += p[0];
                    summe[1] += p[1];
                    summe[2] += p[2];
                }
            }
            std::uint64_t const anzahl = std::uint64_t(y1 - y0) * (x1 - x0);
            auto* z = klein.rgb.data() + (std::size_t(y) * klein.width + x) * 3;
            // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            for (int k = 0; k < 3; ++k)
                z[k] = std::uint8_t((summe[k] + anzahl / 2) / anzahl);
        }
    }
    return klein;
}

Result<std::vector<std::uint8_t>> als_png(platform::ScreenImage const& bild)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = bild.width;
    png.height = bild.height;
    png.format = PNG_FORMAT_RGB;
    png_alloc_size_t groesse = 0;
    // Without a buffer libpng only reports the size needed; the second call writes, and `groesse`
    // then holds the bytes really used.
    if (!png_image_write_to_memory(&png, nullptr, &groesse, 0, bild.rgb.data(), 0, nullptr))
        return fail(std::string("PNG: ") + png.message);
    std::vector<std::uint8_t> out(groesse);
    if (!png_image_write_to_memory(&png, out.data(), &groesse, 0, bild.rgb.data(), 0, nullptr))
        return fail(std::string("PNG: ") + png.message);
    out.resize(groesse);
    return out;
}

} // namespace quonda_ai_lib::blick

// The configuration's values.
#include "konfiguration.hpp"

#include "shell/assets/asset_table.hpp"

#include <cstring>

namespace quonda_ai_lib::start {

namespace {

constexpr WindowConfig dancer {
    .label = "dancer",
    .url = "index.html",
    .title = "Quonda.ai",
    .width = 940,
    .height = 1000,
    .resizable = true,
    .focus = true,
    .focusable = true,
    .visible = true,
    .transparent = true,
    .decorations = false,
    .alwaysOnTop = true,
    .visibleOnAllWorkspaces = true,
    .dragDropEnabled = true,
};

// The companion's window, built hidden on its first use. Its side is 2 × groesse + 24 with the companion's
// start size; the companion resizes it to its settings.
constexpr WindowConfig mini {
    .label = "mini",
    .url = "mini.html",
    .title = "Mini-Quonda",
    .width = 2 * 96.0 + 24,
    .height = 2 * 96.0 + 24,
    .resizable = false,
    .focus = false,
    .focusable = false,
    .visible = false,
    .transparent = true,
    .decorations = false,
    .alwaysOnTop = true,
    .visibleOnAllWorkspaces = true,
    .dragDropEnabled = true,
};

// The stand-in for a build without the drawn pictures: a round badge with a ring and a short tail, drawn
// with 4 × 4 samples per pixel so that its edges are smooth. Lengths are in samples (quarter pixels) from
// the centre.
constexpr Fenstersymbol zeichnen()
{
    Fenstersymbol bild {};
    constexpr int n = fenstersymbol_seite * 4; // samples per row
    constexpr int mitte = n / 2;
    auto quadrat = [](int a) { return a * a; };
    for (int py = 0; py < fenstersymbol_seite; ++py) {
        for (int px = 0; px < fenstersymbol_seite; ++px) {
            int scheibe = 0;
            int ring = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    int const x = px * 4 + sx - mitte;
                    int const y = py * 4 + sy - mitte;
                    int const d = quadrat(x) + quadrat(y);
                    if (d > quadrat(62))
                        continue;
                    ++scheibe;
                    bool const im_ring = d >= quadrat(26) && d <= quadrat(38);
                    // The tail: a short bar down and to the right from the ring.
                    bool const schwanz = x >= 14 && y >= 14 && x <= 44 && y <= 44 && (x - y) * (x - y) <= quadrat(7);
                    if (im_ring || schwanz)
                        ++ring;
                }
            }
            auto* p = &bild[static_cast<std::size_t>((py * fenstersymbol_seite + px) * 4)];
            // Violet badge, white ring, on a transparent ground.
            int const grund = (scheibe - ring) > 0 ? scheibe - ring : 0;
            int const alpha = scheibe * 255 / 16;
            if (alpha == 0)
                continue;
            // Colours mixed by sample counts, then made straight (not premultiplied) by the coverage.
            p[0] = static_cast<std::uint8_t>((grund * 0x6C + ring * 0xFF) / scheibe);
            p[1] = static_cast<std::uint8_t>((grund * 0x4C + ring * 0xFF) / scheibe);
            p[2] = static_cast<std::uint8_t>((grund * 0xF1 + ring * 0xFF) / scheibe);
            p[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return bild;
}

constexpr Fenstersymbol ersatzsymbol = zeichnen();

// The icon drawn with the figures (tools/assets) lies in the asset table as raw samples.
constexpr std::string_view symbol_datei = "/assets/brand/fenster-32.rgba";

Fenstersymbol laden()
{
    auto const bytes = assets::get(symbol_datei);
    if (!bytes || bytes->size() != Fenstersymbol {}.size())
        return ersatzsymbol;
    Fenstersymbol bild;
    std::memcpy(bild.data(), bytes->data(), bild.size());
    return bild;
}

} // namespace

Konfiguration konfiguration()
{
    return Konfiguration { .dancer = dancer };
}

std::optional<WindowConfig> fenster(std::string_view label)
{
    if (label == dancer.label)
        return dancer;
    if (label == mini.label)
        return mini;
    return std::nullopt;
}

Fenstersymbol const& fenstersymbol()
{
    static Fenstersymbol const symbol = laden();
    return symbol;
}

} // namespace quonda_ai_lib::start

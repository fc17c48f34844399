// Points and display rectangles of the companion, in logical points of the whole desktop (origin at the top
// left of the main display, y downwards), and the rounding rules its window and reports share.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

namespace quonda_ai_lib::mini {

struct Punkt {
    double x = 0;
    double y = 0;

    Punkt operator+(Punkt o) const { return { x + o.x, y + o.y }; }
    Punkt operator-(Punkt o) const { return { x - o.x, y - o.y }; }
    Punkt operator-() const { return { -x, -y }; }
    Punkt operator*(double k) const { return { x * k, y * k }; }
    Punkt& operator+=(Punkt o) { return *this = *this + o; }
    bool operator==(Punkt const&) const = default;

    double laenge() const { return std::hypot(x, y); }
    double skalar(Punkt o) const { return x * o.x + y * o.y; }
    double kreuz(Punkt o) const { return x * o.y - y * o.x; }
};

inline Punkt operator*(double k, Punkt p)
{
    return p * k;
}

// The unit vector along `v`; straight up, (0, −1), when `v` is too short to have a direction.
inline Punkt einheit(Punkt v)
{
    double const l = v.laenge();
    if (l < 1e-6)
        return { 0, -1 };
    return { v.x / l, v.y / l };
}

// A display's bounds: x0 ≤ x < x1, y0 ≤ y < y1.
struct Rechteck {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;

    bool enthaelt(Punkt p) const { return x0 <= p.x && p.x < x1 && y0 <= p.y && p.y < y1; }
    bool operator==(Rechteck const&) const = default;
};

// The first display that holds the point, or null.
inline Rechteck const* bildschirm_von(std::span<Rechteck const> bildschirme, Punkt p)
{
    for (auto const& r : bildschirme)
        if (r.enthaelt(p))
            return &r;
    return nullptr;
}

// Rounded to the nearest whole number (halves away from zero) and saturated to the signed 32-bit range;
// not-a-number gives 0.
inline std::int32_t runden_i32(double wert)
{
    if (std::isnan(wert))
        return 0;
    double const r = std::round(wert);
    if (r <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

// Rounded (halves away from zero) and limited to 0..4294967295; not-a-number gives 0.
inline std::uint32_t runden_u32(double wert)
{
    if (std::isnan(wert))
        return 0;
    double const r = std::round(wert);
    if (r <= 0)
        return 0;
    if (r >= double(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(r);
}

} // namespace quonda_ai_lib::mini

// The overlay's hit box: the rectangle (physical screen pixels) inside which "dancer" takes clicks.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

namespace quonda_ai_lib {

struct Rechteck {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    // Edges count as inside; a NaN coordinate or a reversed box contains nothing.
    bool enthaelt(double x, double y) const { return x1 <= x && y1 <= y && x <= x2 && y <= y2; }
};

class HitBox {
public:
    void setzen(std::optional<Rechteck> rechteck)
    {
        {
            std::lock_guard lock(mutex_);
            rechteck_ = rechteck;
        }
        gesetzt_.notify_all();
    }

    // Waits until a box is set (returns at once when one is) or a stop is requested; true when a box is set.
    bool warten(std::stop_token const& stop) const
    {
        std::unique_lock lock(mutex_);
        return gesetzt_.wait(lock, stop, [this] { return rechteck_.has_value(); });
    }

    std::optional<Rechteck> lesen() const
    {
        std::lock_guard lock(mutex_);
        return rechteck_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable_any gesetzt_;
    std::optional<Rechteck> rechteck_;
};

Result<void> set_hit_box(HitBox& box, double x1, double y1, double x2, double y2);
Result<void> clear_hit_box(HitBox& box);
Result<std::array<double, 2>> cursor_pos(App& app);

} // namespace quonda_ai_lib

// What one tick of the companion sees of the desktop and what it changes there. The companion thread's
// environment reads the cursor on its own X connection and hands window operations to the main loop; a
// simulator in the tests scripts the cursor, the button, the displays and the clock.
#pragma once

#include "core/json.hpp"
#include "desktop/mini/geometrie.hpp"
#include "desktop/mini/mini.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::mini {

using Uhr = std::chrono::steady_clock;
using Zeitpunkt = Uhr::time_point;
using Sekunden = std::chrono::duration<double>;

class Umgebung {
public:
    virtual ~Umgebung() = default;

    virtual Mini& mini() = 0;
    // A monotonic clock.
    virtual Zeitpunkt jetzt() = 0;
    // The cursor in logical points; none when it cannot be read.
    virtual std::optional<Punkt> cursor() = 0;
    // Whether the left mouse button is down (false when it cannot be read).
    virtual bool linke_taste() = 0;
    // The active displays' bounds in logical points; empty when they cannot be read.
    virtual std::vector<Rechteck> bildschirme() = 0;

    // The window "mini". Operations on it are fire-and-forget: their failures are ignored.
    virtual bool fenster_da() = 0;
    virtual void fenster_position(std::int32_t x, std::int32_t y) = 0;
    virtual void fenster_groesse(double breite, double hoehe) = 0;
    virtual void fenster_fokussierbar(bool an) = 0;
    // On lets clicks pass through the window.
    virtual void klicks_durchlassen(bool an) = 0;

    // An event to one window; a failure is ignored.
    virtual void senden(std::string_view fenster, std::string_view event, ordered_json const& payload) = 0;
};

} // namespace quonda_ai_lib::mini

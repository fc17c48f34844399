// The companion's shared record and its switch: `mini::Mini` with its settings and flags, the window size
// `mini::fenstermass`, and `mini::setzen_mit`, which switches the companion window on and off.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "desktop/mini/geometrie.hpp"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace quonda_ai_lib::mini {

// One group of settings behind a mutex of its own; readers copy it out, writers change it in one go.
template<class T>
class Gesperrt {
public:
    explicit Gesperrt(T wert)
        : wert_(std::move(wert))
    {
    }

    T lesen() const
    {
        std::lock_guard lock(mutex_);
        return wert_;
    }

    template<class Change>
    void aendern(Change const& change)
    {
        std::lock_guard lock(mutex_);
        change(wert_);
    }

private:
    mutable std::mutex mutex_;
    T wert_;
};

struct Masse {
    double abstand = 26.0;
    double groesse = 96.0;
};

struct Tempo {
    double fangen = 15.0;
    double flink = 0.5;
};

struct Platz {
    double breite = 0;
    double hoehe = 0;
};

// Shared by the command threads and the companion thread for the application's life. The groups are taken
// one at a time and never held across a window operation. Every writer keeps `abstand` (0..120), `groesse`
// (48..320), `fangen` (6..60) and `flink` (0..1) in their ranges; `platz` is stored as given.
struct Mini {
    Gesperrt<Masse> masse { Masse {} };
    Gesperrt<Tempo> tempo { Tempo {} };
    Gesperrt<std::string> figur { std::string {} };
    Gesperrt<std::optional<Platz>> platz { std::nullopt };

    // The companion is on; written only by `setzen_mit`.
    std::atomic<bool> an = false;
    // Hold fast, the requests to let go and to carry, the home place and the request to catch the cursor.
    std::atomic<bool> fest = false;
    std::atomic<bool> loslassen = false;
    std::atomic<bool> ziehen = false;
    std::atomic<bool> heimplatz = false;
    std::atomic<bool> fangen_anfrage = false;
};

inline constexpr char const* fenster_label = "mini";

// The companion window's logical size: the square 2 × groesse + 24, or with `platz` its width and the larger
// of its height and 2 × (groesse + 16). Takes group 1, then group 4, one at a time.
struct Fenstermass {
    double breite = 0;
    double hoehe = 0;
    bool operator==(Fenstermass const&) const = default;
};
Fenstermass fenstermass(Mini const& mini);
Fenstermass fenstermass(App& app);

// The square the window has without `platz`.
inline double quadratseite(double groesse)
{
    return 2 * groesse + 24;
}

// Logical points per physical pixel of the desktop: GTK on X11 has one scale for the whole display, so the
// first monitor's counts; 1 when none is known.
double skala(App& app);

// The cursor in logical points, or none when it cannot be read.
std::optional<Punkt> cursor_logisch(App& app);

// Switches the companion on or off and announces the new state with "mini-an" to every window. On builds the
// window "mini" the first time (click-through), puts its centre `abstand` points above the cursor, shows it
// above the other windows and hides "dancer" when `dancer_verbergen` asks for it; off hides "mini". Errors:
// the desktop's text when the window cannot be built, made click-through or shown; the flag stays set.
Result<void> setzen_mit(App& app, bool an, bool dancer_verbergen);

} // namespace quonda_ai_lib::mini

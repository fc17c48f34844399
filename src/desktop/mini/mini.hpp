// The companion's shared record and its switch: `mini::Mini` with its settings and flags, and
// `mini::setzen_mit`, which switches the companion window on and off.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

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
// one at a time and never held across a window operation. The companion's commands add their writers (which
// keep every setting in its range).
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

// Switches the companion on or off and announces the new state with "mini-an" to every window. On builds the
// window "mini" the first time, shows it and hides "dancer" when `dancer_verbergen` asks for it; off hides
// "mini". The only error is the desktop's text when the window cannot be built; the flag is set all the same.
Result<void> setzen_mit(App& app, bool an, bool dancer_verbergen);

} // namespace quonda_ai_lib::mini

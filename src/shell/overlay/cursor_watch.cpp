// The cursor watcher's step, its cycle and its thread.
#include "cursor_watch.hpp"

#include "shell/overlay/hit_box.hpp"

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace quonda_ai_lib {

namespace {

constexpr char const* dancer = "dancer";

// Sleeps for `dauer` unless a stop is requested meanwhile; true when the watcher goes on.
bool schlafen(std::stop_token const& stop, std::chrono::milliseconds dauer)
{
    std::mutex mutex;
    std::condition_variable_any wecker;
    std::unique_lock lock(mutex);
    wecker.wait_for(lock, stop, dauer, [] { return false; });
    return !stop.stop_requested();
}

} // namespace

CursorSchritt cursor_schritt(CursorWache vorher, std::optional<bool> innen)
{
    CursorSchritt schritt { .danach = vorher, .durchlassen = std::nullopt, .melden = std::nullopt };
    bool durchlassen = innen == false;
    if (vorher.gesendet != durchlassen) {
        schritt.durchlassen = durchlassen;
        schritt.danach.gesendet = durchlassen;
    }
    if (innen && vorher.innen != innen)
        schritt.melden = *innen;
    schritt.danach.innen = innen;
    return schritt;
}

void cursor_takt(App& app, CursorWache& wache)
{
    auto rechteck = app.managed<HitBox>().lesen();
    std::optional<bool> innen;
    if (rechteck) {
        if (auto position = app.platform().cursor().position())
            innen = rechteck->enthaelt(position->x, position->y);
    }
    auto schritt = cursor_schritt(wache, innen);
    if (schritt.durchlassen)
        (void)app.platform().windows().set_ignore_cursor_events(dancer, *schritt.durchlassen);
    if (schritt.melden)
        (void)app.emit("quonda-cursor", *schritt.melden);
    wache = schritt.danach;
}

std::jthread spawn_cursor_watch(App& app, CursorWatchZeiten zeiten)
{
    return std::jthread([&app, zeiten](std::stop_token stop) {
        while (!app.platform().windows().exists(dancer)) {
            if (!schlafen(stop, zeiten.fenster_suchen))
                return;
        }
        auto& box = app.managed<HitBox>();
        CursorWache wache;
        while (schlafen(stop, zeiten.takt)) {
            cursor_takt(app, wache);
            // Without a box the window takes clicks and nothing is reported until the page sets one: the
            // watcher waits for it instead of waking every cycle.
            bool const ruhig = wache == CursorWache { .gesendet = false, .innen = std::nullopt };
            if (ruhig && !box.warten(stop))
                return;
        }
    });
}

} // namespace quonda_ai_lib

// The cursor watcher: a thread that applies the hit box to "dancer" and tells the page whether the cursor is
// inside it.
//
// Each cycle (`cursor_takt`) reads the box and, while one is set, the cursor, and hands the inside state to
// the step `cursor_schritt`:
//
//   inside state   | click-through wanted | "quonda-cursor"
//   inside         | off                  | true, when the previous cycle was not inside
//   outside        | on                   | false, when the previous cycle was not outside
//   unknown        | off                  | nothing
//
// Invariants:
//   1. A setting is sent in the first cycle and then only when it differs from the last one sent.
//   2. Unknown (no box, or no cursor position) lets the window take clicks and is remembered as the previous
//      state, so the next known state is reported again even when it equals the last report.
//   3. The hit box's lock is held only to copy the box, never across a platform call.
#pragma once

#include "core/app.hpp"

#include <chrono>
#include <optional>
#include <thread>

namespace quonda_ai_lib {

// What the watcher remembers between cycles; nothing yet at the start.
struct CursorWache {
    // The click-through setting last sent to "dancer".
    std::optional<bool> gesendet;
    // Whether the cursor was inside in the previous cycle; none for unknown.
    std::optional<bool> innen;

    bool operator==(CursorWache const&) const = default;
};

// One cycle's outcome: the state for the next one and what to send now.
struct CursorSchritt {
    CursorWache danach;
    // The click-through setting to send to "dancer" (on lets clicks pass), if any.
    std::optional<bool> durchlassen;
    // The payload of "quonda-cursor" to emit, if any.
    std::optional<bool> melden;

    bool operator==(CursorSchritt const&) const = default;
};

CursorSchritt cursor_schritt(CursorWache vorher, std::optional<bool> innen);

// One cycle against the application: reads the box and the cursor, sends and emits what the step says.
// Failures to send or emit are ignored.
void cursor_takt(App& app, CursorWache& wache);

struct CursorWatchZeiten {
    // Between cycles; each cycle sleeps first.
    std::chrono::milliseconds takt { 130 };
    // Between looks for "dancer" before the first cycle.
    std::chrono::milliseconds fenster_suchen { 200 };
};

// Starts the watcher on a thread of its own and returns at once. It waits for "dancer", then runs its cycles
// until a stop is requested through the returned thread. While no box is set (after the cycle that made the
// window take clicks) it sleeps until one is set, instead of cycling. The application detaches it: the watcher runs for
// the process's life. Throws `std::system_error` when no thread can be started (fatal at start-up).
std::jthread spawn_cursor_watch(App& app, CursorWatchZeiten zeiten = {});

} // namespace quonda_ai_lib

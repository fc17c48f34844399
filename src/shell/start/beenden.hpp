// What happens when the application exits, however the end was asked for (the tray's "quit", the page, a
// signal): the Studio backend's child process is killed and reaped, the job watcher closed, the page's open
// requests cancelled, every thread of the runtime stopped and joined, and the databases closed. The Ollama
// server and detached processes are left to run.
#pragma once

#include "core/app.hpp"

#include <chrono>

namespace quonda_ai_lib::start {

// Takes the child out of `StudioProc` (when it is registered) and kills it; a failed kill is ignored. Holds
// the mutex only while it takes the child out and kills it. Closes the adopted job watcher.
void beim_beenden(App& app);

// The whole exit: `beim_beenden`, the page's requests stopped, the runtime shut down within `frist`, then
// the databases closed. False when some thread was still running after `frist`; the databases are left
// open then (a closing pool would wait for a connection such a thread still holds).
bool beenden(App& app, std::chrono::milliseconds frist);

} // namespace quonda_ai_lib::start

// What happens when the application exits: the Studio backend's child process is killed and reaped. The
// Ollama server, detached processes and threads are left to end with the process.
#pragma once

#include "core/app.hpp"

namespace quonda_ai_lib::start {

// Takes the child out of `StudioProc` (when it is registered) and kills it; a failed kill is ignored. Holds
// the mutex only while it takes the child out and kills it.
void beim_beenden(App& app);

} // namespace quonda_ai_lib::start

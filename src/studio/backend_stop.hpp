// Stopping the Studio backend before the application's data goes to the trash.
//
// FIXME: stands in for `studio_stop` (with the managed `StudioProc`) and `studio_waise_beenden` until the
// backend lifecycle exists; the lifecycle replaces both functions here and the row of `quonda_entfernen`
// then injects `StudioProc`.
#pragma once

#include <cstddef>

namespace quonda_ai_lib {

// Does nothing yet but count.
void studio_backend_stoppen_platzhalter();

// How often the stand-in was called, so that tests see whether the backend would have been stopped.
std::size_t studio_backend_stopps();

} // namespace quonda_ai_lib

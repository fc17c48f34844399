// Stopping the Studio backend before the application's data goes to the trash: our own child is killed and
// every backend left over on the port is ended.
#pragma once

#include "core/app.hpp"

#include <cstddef>

namespace quonda_ai_lib {

// `studio_stop` with the managed `StudioProc` (when it is registered), then `studio_waise_beenden`, whose
// answer is ignored.
void studio_backend_stoppen(App& app);

// How often the backend was stopped this way, so that tests see whether a removal stopped it.
std::size_t studio_backend_stopps();

} // namespace quonda_ai_lib

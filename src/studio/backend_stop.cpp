// Stopping the Studio backend before the application's data goes to the trash.
#include "backend_stop.hpp"

#include "backend.hpp"
#include "studio_proc.hpp"

#include <atomic>

namespace quonda_ai_lib {

namespace {
std::atomic<std::size_t> stopps = 0;
}

void studio_backend_stoppen(App& app)
{
    ++stopps;
    if (auto* proc = app.state().try_get<StudioProc>())
        (void)studio::studio_stop(*proc);
    (void)studio::studio_waise_beenden();
}

std::size_t studio_backend_stopps()
{
    return stopps.load();
}

} // namespace quonda_ai_lib

// Stand-in for stopping the Studio backend.
#include "backend_stop.hpp"

#include <atomic>

namespace quonda_ai_lib {

namespace {
std::atomic<std::size_t> stopps = 0;
}

void studio_backend_stoppen_platzhalter()
{
    ++stopps;
}

std::size_t studio_backend_stopps()
{
    return stopps.load();
}

} // namespace quonda_ai_lib

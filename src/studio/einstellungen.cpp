#include "einstellungen.hpp"

#include <mutex>

namespace quonda_ai_lib::studio {

namespace {
std::mutex einstellungen_mutex;
StudioEinstellungen aktuell;
}

StudioEinstellungen studio_einstellungen()
{
    std::lock_guard lock(einstellungen_mutex);
    return aktuell;
}

void studio_einstellungen_setzen(StudioEinstellungen einstellungen)
{
    std::lock_guard lock(einstellungen_mutex);
    aktuell = std::move(einstellungen);
}

bool nvidia_vorhanden()
{
    std::error_code error;
    return std::filesystem::exists(studio_einstellungen().nvidia_marker, error);
}

} // namespace quonda_ai_lib::studio

// The model store's settings, shared by every thread.
#include "modell_einstellungen.hpp"

#include <mutex>

namespace quonda_ai_lib::studio {

namespace {
std::mutex einstellungen_mutex;
ModellEinstellungen aktuell;
}

ModellEinstellungen modell_einstellungen()
{
    std::lock_guard lock(einstellungen_mutex);
    return aktuell;
}

void modell_einstellungen_setzen(ModellEinstellungen einstellungen)
{
    std::lock_guard lock(einstellungen_mutex);
    aktuell = std::move(einstellungen);
}

} // namespace quonda_ai_lib::studio

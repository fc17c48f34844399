// The model store's settings, shared by every thread.
#include "modell_einstellungen.hpp"

#include "core/einstellung.hpp"

namespace quonda_ai_lib::studio {

ModellEinstellungen modell_einstellungen()
{
    return einstellung<ModellEinstellungen>().lesen();
}

void modell_einstellungen_setzen(ModellEinstellungen einstellungen)
{
    einstellung<ModellEinstellungen>().setzen(std::move(einstellungen));
}

} // namespace quonda_ai_lib::studio

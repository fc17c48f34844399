// The process-wide voice settings.
#include "einstellungen.hpp"

#include "core/einstellung.hpp"

namespace quonda_ai_lib::stimme {

StimmeEinstellungen stimme_einstellungen()
{
    return einstellung<StimmeEinstellungen>().lesen();
}

void stimme_einstellungen_setzen(StimmeEinstellungen einstellungen)
{
    einstellung<StimmeEinstellungen>().setzen(std::move(einstellungen));
}

} // namespace quonda_ai_lib::stimme

// The web search's settings behind a mutex.
#include "einstellungen.hpp"

#include "core/einstellung.hpp"

namespace quonda_ai_lib::web {

SuchEinstellungen such_einstellungen()
{
    return einstellung<SuchEinstellungen>().lesen();
}

void such_einstellungen_setzen(SuchEinstellungen einstellungen)
{
    einstellung<SuchEinstellungen>().setzen(std::move(einstellungen));
}

} // namespace quonda_ai_lib::web

// The process-wide phone sync settings.
#include "desktop/sync/einstellungen.hpp"

#include "core/einstellung.hpp"

namespace quonda_ai_lib::sync {

SyncEinstellungen einstellungen()
{
    return einstellung<SyncEinstellungen>().lesen();
}

void einstellungen_setzen(SyncEinstellungen neu)
{
    einstellung<SyncEinstellungen>().setzen(std::move(neu));
}

} // namespace quonda_ai_lib::sync

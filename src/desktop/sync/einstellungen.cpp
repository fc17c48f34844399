// The process-wide phone sync settings.
#include "desktop/sync/einstellungen.hpp"

#include <mutex>

namespace quonda_ai_lib::sync {

namespace {

std::mutex mutex;

SyncEinstellungen& aktuelle()
{
    static SyncEinstellungen werte;
    return werte;
}

} // namespace

SyncEinstellungen einstellungen()
{
    std::lock_guard lock(mutex);
    return aktuelle();
}

void einstellungen_setzen(SyncEinstellungen neu)
{
    std::lock_guard lock(mutex);
    aktuelle() = std::move(neu);
}

} // namespace quonda_ai_lib::sync

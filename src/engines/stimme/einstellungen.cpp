// The process-wide voice settings.
#include "einstellungen.hpp"

#include <mutex>

namespace quonda_ai_lib::stimme {

namespace {

std::mutex mutex;

StimmeEinstellungen& aktuelle()
{
    static StimmeEinstellungen einstellungen;
    return einstellungen;
}

} // namespace

StimmeEinstellungen stimme_einstellungen()
{
    std::lock_guard lock(mutex);
    return aktuelle();
}

void stimme_einstellungen_setzen(StimmeEinstellungen einstellungen)
{
    std::lock_guard lock(mutex);
    aktuelle() = std::move(einstellungen);
}

} // namespace quonda_ai_lib::stimme

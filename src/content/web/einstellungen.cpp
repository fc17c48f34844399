// The web search's settings behind a mutex.
#include "einstellungen.hpp"

#include <mutex>

namespace quonda_ai_lib::web {

namespace {

std::mutex mutex;
SuchEinstellungen& aktuelle()
{
    static SuchEinstellungen einstellungen;
    return einstellungen;
}

} // namespace

SuchEinstellungen such_einstellungen()
{
    std::lock_guard lock(mutex);
    return aktuelle();
}

void such_einstellungen_setzen(SuchEinstellungen einstellungen)
{
    std::lock_guard lock(mutex);
    aktuelle() = std::move(einstellungen);
}

} // namespace quonda_ai_lib::web

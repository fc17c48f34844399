// The process-wide speech-recognition settings.
#include "einstellungen.hpp"

#include <mutex>

namespace quonda_ai_lib::whisper {

namespace {

std::mutex mutex;

WhisperEinstellungen& aktuelle()
{
    static WhisperEinstellungen einstellungen;
    return einstellungen;
}

} // namespace

WhisperEinstellungen whisper_einstellungen()
{
    std::lock_guard lock(mutex);
    return aktuelle();
}

void whisper_einstellungen_setzen(WhisperEinstellungen einstellungen)
{
    std::lock_guard lock(mutex);
    aktuelle() = std::move(einstellungen);
}

} // namespace quonda_ai_lib::whisper

// The process-wide speech-recognition settings.
#include "einstellungen.hpp"

#include "core/einstellung.hpp"

namespace quonda_ai_lib::whisper {

// Reads and replaces the recognition settings through the shared `einstellung` store, which both
// functions address by the settings type alone.
WhisperEinstellungen whisper_einstellungen()
{
    return einstellung<WhisperEinstellungen>().lesen();
}

void whisper_einstellungen_setzen(WhisperEinstellungen einstellungen)
{
    einstellung<WhisperEinstellungen>().setzen(std::move(einstellungen));
}

} // namespace quonda_ai_lib::whisper

// The command-table rows of the local language and speech engines.
#include "commands.hpp"

#include "engines/ollama/installation.hpp"
#include "engines/ollama/pull.hpp"
#include "engines/ollama/start.hpp"
#include "engines/ollama/status.hpp"
#include "engines/stimme/installation.hpp"
#include "engines/stimme/laden.hpp"
#include "engines/stimme/sprechen.hpp"
#include "engines/whisper/modell.hpp"
#include "engines/whisper/transkription.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quonda_ai_lib {

// Builds the table that ties the command names for Ollama, speech output and transcription to the
// functions that carry them out. Each row gives the name, a sync or async mode, the function and
// the sources of its arguments: JSON fields of the request, the application, the calling window or
// managed state. The table holds no state of its own, and a fresh vector is built on every call.
std::vector<Command> engines_commands()
{
    using S = std::string;
    // Argument sources stand in the order of the function's parameters: `ollama_pull` takes model,
    // window, application, while `ollama_install` takes application, then window. Changing a
    // signature means changing its row too.
    return {
        command("ollama_aktualisieren", Mode::Sync, ollama_aktualisieren, app(), window()),
        command("ollama_install", Mode::Sync, ollama_install, app(), window()),
        // The window's events go out through the application handle.
        command("ollama_pull", Mode::Async, ollama_pull, json_arg<S>("model"), window(), app()),
        command("ollama_start", Mode::Sync, ollama_start, app()),
        command("ollama_status", Mode::Sync, ollama_status, app()),
        command("speak_text", Mode::Async, stimme::speak_text, json_arg<S>("text"), json_arg<std::optional<S>>("stimme"), json_arg<std::optional<S>>("sprecher"), app()),
        command("transcribe_audio", Mode::Async, whisper::transcribe_audio, json_arg<S>("pcmBase64"), json_arg<std::optional<S>>("lang"), app(), managed<WhisperCtx>()),
        command("voice_download", Mode::Sync, stimme::voice_download, json_arg<std::optional<S>>("stimme"), app(), window()),
        command("voice_install", Mode::Sync, stimme::voice_install, app(), window()),
        command("voice_status", Mode::Sync, stimme::voice_status, json_arg<std::optional<S>>("stimme"), app()),
        command("whisper_download_model", Mode::Async, whisper::whisper_download_model, app(), window()),
        command("whisper_status", Mode::Sync, whisper::whisper_status, app()),
    };
}

} // namespace quonda_ai_lib

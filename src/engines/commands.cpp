// The command-table rows of the local language and speech engines.
#include "commands.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quonda_ai_lib {

std::vector<Command> engines_commands()
{
    using S = std::string;
    return {
        not_built("ollama_aktualisieren", Mode::Sync, app(), window()),
        not_built("ollama_install", Mode::Sync, app(), window()),
        not_built("ollama_pull", Mode::Async, json_arg<S>("model"), window()),
        not_built("ollama_start", Mode::Sync, app()),
        not_built("ollama_status", Mode::Sync, app()),
        not_built("speak_text", Mode::Async, json_arg<S>("text"), json_arg<std::optional<S>>("stimme"), json_arg<std::optional<S>>("sprecher"), app()),
        not_built("transcribe_audio", Mode::Async, json_arg<S>("pcmBase64"), json_arg<std::optional<S>>("lang"), app()),
        not_built("voice_download", Mode::Sync, json_arg<std::optional<S>>("stimme"), app(), window()),
        not_built("voice_install", Mode::Sync, app(), window()),
        not_built("voice_status", Mode::Sync, json_arg<std::optional<S>>("stimme"), app()),
        not_built("whisper_download_model", Mode::Async, app(), window()),
        not_built("whisper_status", Mode::Sync, app()),
    };
}

} // namespace quonda_ai_lib

// The command-table rows of the Studio runtime and the model store.
#include "commands.hpp"

#include "backend.hpp"
#include "studio_proc.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quonda_ai_lib {

std::vector<Command> studio_commands()
{
    using S = std::string;
    return {
        not_built("audio_models", Mode::Sync, app()),
        not_built("bild_freistellen_ki", Mode::Async, json_arg<S>("pfad"), app()),
        not_built("freisteller_einrichten", Mode::Async, app(), window()),
        not_built("freisteller_status", Mode::Sync, app()),
        not_built("image_models", Mode::Sync, app()),
        not_built("ltx_status", Mode::Sync, app()),
        not_built("pull_image_model", Mode::Async, json_arg<S>("url"), json_arg<S>("filename"), json_arg<S>("label"), json_arg<std::optional<S>>("kind"), app(), window()),
        not_built("pull_model_component", Mode::Async, json_arg<S>("url"), json_arg<S>("filename"), json_arg<S>("label"), json_arg<S>("folder"), app(), window()),
        not_built("remove_model_component", Mode::Sync, json_arg<S>("filename"), json_arg<S>("folder"), app()),
        not_built("set_active_audio_model", Mode::Sync, json_arg<S>("filename"), app()),
        not_built("set_active_image_model", Mode::Sync, json_arg<S>("filename"), app()),
        not_built("studio_abbrechen", Mode::Async),
        not_built("studio_auftrag", Mode::Async, app()),
        not_built("studio_download_model", Mode::Async, app(), window()),
        not_built("studio_fenster", Mode::Async, app()),
        not_built("studio_gguf_knoten", Mode::Async, app(), window()),
        not_built("studio_install", Mode::Sync, app(), window()),
        not_built("studio_reparieren", Mode::Sync, app(), window()),
        command("studio_sofort_stoppen", Mode::Async, studio::studio_neustart_intern, app(), managed<StudioProc>()),
        command("studio_start", Mode::Sync, studio::studio_start, app(), managed<StudioProc>()),
        command("studio_status", Mode::Sync, [](App& app) -> Result<ordered_json> {
            return TRY(studio::studio_status(app)).to_json();
        }, app()),
        command("studio_stop", Mode::Sync, studio::studio_stop, managed<StudioProc>()),
        not_built("video22_fp16_status", Mode::Sync, app()),
        not_built("video22_gguf_status", Mode::Sync, json_arg<S>("stufe"), app()),
        not_built("video22_status", Mode::Sync, app()),
    };
}

} // namespace quonda_ai_lib

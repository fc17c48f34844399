// The command-table rows of the Studio runtime and the model store.
#include "commands.hpp"

#include "auftrag.hpp"
#include "backend.hpp"
#include "laufender_job.hpp"
#include "freisteller/freisteller.hpp"
#include "gguf.hpp"
#include "installation.hpp"
#include "modell_downloads.hpp"
#include "modelle.hpp"
#include "studio_proc.hpp"
#include "video_modelle.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quonda_ai_lib {

// Builds the whole table anew on each call. A row holds the command's name, its mode, the function
// to run and then one source per parameter, in the order of that function's parameters: `json_arg`
// names a value of the request, while `app()`, `window()` and `managed<StudioProc>()` stand for
// objects of the program. Two neighbouring `json_arg<S>` entries have the same type, so swapping
// them still compiles and passes, say, the filename as the url; check the order against the
// function's declaration.
std::vector<Command> studio_commands()
{
    using S = std::string;
    // A function whose result type suits the table is named directly. The lambdas adapt the rest:
    // `freisteller_status` answers a plain JSON object that becomes a `Result`, and status structs
    // go through `to_json` first. In `video22_gguf_status` the lambda takes `stufe` before `app`,
    // and its sources follow that order. A command's name need not match its function:
    // `studio_sofort_stoppen` runs `studio_neustart_intern`. Of the `pull_image_model` arguments,
    // `kind` alone is optional.
    return {
        command("audio_models", Mode::Sync, [](App& app) -> Result<ordered_json> { return studio::audio_models(app); }, app()),
        command("bild_freistellen_ki", Mode::Async, studio::bild_freistellen_ki, json_arg<S>("pfad"), app()),
        command("freisteller_einrichten", Mode::Async, studio::freisteller_einrichten, app(), window()),
        command("freisteller_status", Mode::Sync, [](App& app) -> Result<ordered_json> { return studio::freisteller_status(app); }, app()),
        command("image_models", Mode::Sync, [](App& app) -> Result<ordered_json> { return studio::image_models(app); }, app()),
        command("ltx_status", Mode::Sync, [](App& app) -> Result<ordered_json> { return studio::ltx_status(app).to_json(); }, app()),
        command("pull_image_model", Mode::Async, studio::pull_image_model, json_arg<S>("url"), json_arg<S>("filename"), json_arg<S>("label"), json_arg<std::optional<S>>("kind"), app(), window()),
        command("pull_model_component", Mode::Async, studio::pull_model_component, json_arg<S>("url"), json_arg<S>("filename"), json_arg<S>("label"), json_arg<S>("folder"), app(), window()),
        command("remove_model_component", Mode::Sync, studio::remove_model_component, json_arg<S>("filename"), json_arg<S>("folder"), app()),
        command("set_active_audio_model", Mode::Sync, studio::set_active_audio_model, json_arg<S>("filename"), app()),
        command("set_active_image_model", Mode::Sync, studio::set_active_image_model, json_arg<S>("filename"), app()),
        command("studio_abbrechen", Mode::Async, studio::studio_abbrechen),
        command("studio_auftrag", Mode::Async, studio::studio_auftrag, app()),
        command("studio_download_model", Mode::Async, studio::studio_download_model, app(), window()),
        command("studio_fenster", Mode::Async, studio::studio_fenster, app()),
        command("studio_gguf_knoten", Mode::Async, studio::studio_gguf_knoten, app(), window()),
        command("studio_install", Mode::Sync, studio::studio_install, app(), window()),
        command("studio_reparieren", Mode::Sync, studio::studio_reparieren, app(), window()),
        command("studio_sofort_stoppen", Mode::Async, studio::studio_neustart_intern, app(), managed<StudioProc>()),
        command("studio_start", Mode::Sync, studio::studio_start, app(), managed<StudioProc>()),
        command("studio_status", Mode::Sync, [](App& app) -> Result<ordered_json> {
            // This status arrives as a `Result`, so `TRY` returns its error from the lambda and
            // `to_json` runs on an actual status.
            return TRY(studio::studio_status(app)).to_json();
        }, app()),
        command("studio_stop", Mode::Sync, studio::studio_stop, managed<StudioProc>()),
        command("video22_fp16_status", Mode::Sync, [](App& app) -> Result<ordered_json> { return studio::video22_fp16_status(app).to_json(); }, app()),
        command("video22_gguf_status", Mode::Sync, [](S stufe, App& app) -> Result<ordered_json> { return studio::video22_gguf_status(stufe, app).to_json(); }, json_arg<S>("stufe"), app()),
        command("video22_status", Mode::Sync, [](App& app) -> Result<ordered_json> { return studio::video22_status(app).to_json(); }, app()),
    };
}

} // namespace quonda_ai_lib

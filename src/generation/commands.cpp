// The command-table rows of Studio generation.
#include "commands.hpp"

#include "cover.hpp"
#include "letztes_video.hpp"
#include "media_cover.hpp"
#include "video.hpp"
#include "video_i2v.hpp"
#include "video_ltx.hpp"
#include "ton.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quonda_ai_lib {

// Each row ties a command name and its mode to a callable, followed by one extractor per parameter
// of that callable. The extractors stand in parameter order, with `app()` last, while most of the
// generation functions take the app first; the lambdas do that reordering. Where neighbouring
// parameters share a type, as `prompt` and `knoten_id` do, swapped extractors would still compile
// and deliver the wrong text, so a row's lambda and its extractor list have to be changed
// together.
std::vector<Command> generation_commands()
{
    using S = std::string;
    // The strings in `json_arg` are the keys the caller sends and need not match the C++ names:
    // "sourcePath" fills `quelle`, "startImagePath" fills `startbild`. Renaming a parameter is
    // harmless, renaming a key breaks callers. Rows that generate or recover media are Async, the
    // short queries and the cover save are Sync. `recover_last_video` and `video_status` convert
    // their structs with `to_json` here, so those functions stay free of the bridge's format; in
    // the former, TRY hands a failure on before any conversion.
    return {
        command("audio_clip_ready", Mode::Sync, [](App& app) -> Result<bool> { return generation::audio_clip_ready(app); }, app()),
        command("covers_dir", Mode::Sync, generation::covers_dir, app()),
        command("recover_last_video", Mode::Async, [](S const& knoten_id, App& app) -> Result<ordered_json> { return TRY(generation::recover_last_video(app, knoten_id)).to_json(); }, json_arg<S>("nodeId"), app()),
        command("save_media_cover", Mode::Sync, [](S const& knoten_id, S const& base64, App& app) { return generation::save_media_cover(app, knoten_id, base64); }, json_arg<S>("nodeId"), json_arg<S>("base64Png"), app()),
        command("studio_generate_audio", Mode::Async, [](S const& prompt, S const& knoten_id, std::optional<double> sekunden, App& app) { return generation::studio_generate_audio(app, prompt, knoten_id, sekunden); }, json_arg<S>("prompt"), json_arg<S>("nodeId"), json_arg<std::optional<double>>("durationSeconds"), app()),
        command("studio_generate_cover", Mode::Async, [](S const& prompt, S const& knoten_id, std::optional<S> const& quelle, std::optional<double> staerke, std::optional<bool> hochformat, std::optional<S> const& negativ, std::optional<std::uint64_t> seed, App& app) { return generation::studio_generate_cover(app, prompt, knoten_id, quelle, staerke, hochformat, negativ, seed); }, json_arg<S>("prompt"), json_arg<S>("nodeId"), json_arg<std::optional<S>>("sourcePath"), json_arg<std::optional<double>>("staerke"), json_arg<std::optional<bool>>("hochformat"), json_arg<std::optional<S>>("negativ"), json_arg<std::optional<std::uint64_t>>("seed"), app()),
        command("studio_generate_video", Mode::Async, [](S const& prompt, S const& knoten_id, App& app) { return generation::studio_generate_video(app, prompt, knoten_id); }, json_arg<S>("prompt"), json_arg<S>("nodeId"), app()),
        command("studio_generate_video_i2v", Mode::Async, [](S const& prompt, S const& knoten_id, std::optional<S> const& startbild, std::optional<S> const& stufe, App& app) { return generation::studio_generate_video_i2v(app, prompt, knoten_id, startbild, stufe); }, json_arg<S>("prompt"), json_arg<S>("nodeId"), json_arg<std::optional<S>>("startImagePath"), json_arg<std::optional<S>>("stufe"), app()),
        command("studio_generate_video_ltx", Mode::Async, [](S const& prompt, S const& knoten_id, std::optional<S> const& startbild, std::optional<S> const& modell_prompt, App& app) { return generation::studio_generate_video_ltx(app, prompt, knoten_id, startbild, modell_prompt); }, json_arg<S>("prompt"), json_arg<S>("nodeId"), json_arg<std::optional<S>>("startImagePath"), json_arg<std::optional<S>>("modellPrompt"), app()),
        command("video_status", Mode::Sync, [](App& app) -> Result<ordered_json> { return generation::video_status(app).to_json(); }, app()),
    };
}

} // namespace quonda_ai_lib

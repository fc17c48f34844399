// The voice folder, the catalogue and the "voice-progress" event.
#include "katalog.hpp"

#include "engines/stimme/einstellungen.hpp"
#include "engines/stimme/texte.hpp"

#include "core/text_format.hpp"
#include "core/utf8.hpp"
#include "studio/umgebung.hpp"

#include <algorithm>

namespace quonda_ai_lib::stimme {

namespace fs = std::filesystem;

std::array<std::string, 7> katalog()
{
    // One copy of the settings serves all five entries, so a change made meanwhile cannot mix old
    // and new ids.
    auto const veroeffentlicht = stimme_einstellungen().veroeffentlicht;
    return { veroeffentlicht[0], veroeffentlicht[1], veroeffentlicht[2], veroeffentlicht[3], veroeffentlicht[4],
        mls_stimme, persona_stimme };
}

std::string standard_stimme()
{
    return stimme_einstellungen().veroeffentlicht[0];
}

Result<fs::path> voice_dir(App& app)
{
    return TRY(app.paths().data_dir()) / "voice";
}

fs::path models_dir(fs::path const& voice)
{
    return voice / "models";
}

bool piper_da(fs::path const& voice)
{
    std::error_code error;
    return fs::exists(studio::venv_bin(voice, "piper"), error);
}

Result<std::string> stimme_waehlen(std::optional<std::string> const& stimme)
{
    if (!stimme)
        return standard_stimme();
    // The accepted id goes on to become part of file names and a downloader argument, so it has to
    // match a catalogue entry here first. A text that is present but empty is looked up like any
    // other and does not select the default voice.
    auto const ids = katalog();
    if (std::ranges::find(ids, *stimme) == ids.end())
        return fail(format_text(texte::unbekannte_stimme, { *stimme }));
    return *stimme;
}

void emit_voice_stage(App& app, std::string_view stage, std::string_view message)
{
    ordered_json payload = ordered_json::object();
    // The message may quote a system error or a child's output, which need not be valid UTF-8; the
    // stage is one of the fixed words.
    payload["message"] = utf8_lossy(message);
    payload["stage"] = stage;
    (void)app.emit("voice-progress", payload);
}

void to_json(ordered_json& out, VoiceStatus const& status)
{
    out = ordered_json::object();
    out["installed"] = status.installed;
    out["voiceReady"] = status.voiceReady;
}

} // namespace quonda_ai_lib::stimme

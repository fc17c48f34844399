// The installation thread of the voice engine and the status question.
#include "installation.hpp"

#include "engines/stimme/einstellungen.hpp"
#include "engines/stimme/katalog.hpp"
#include "engines/stimme/texte.hpp"

#include "core/child_process.hpp"
#include "core/error_text.hpp"
#include "core/text_format.hpp"
#include "studio/umgebung.hpp"

#include <atomic>
#include <memory>

namespace quonda_ai_lib::stimme {

namespace fs = std::filesystem;

namespace {

std::atomic<bool> installation_laeuft { false };

void installieren(App& app)
{
    auto melde_fehler = [&](std::string_view text) { emit_voice_stage(app, texte::stufe_error, text); };

    auto const voice = voice_dir(app);
    if (!voice)
        return melde_fehler(voice.error());
    std::error_code error;
    fs::create_directories(*voice, error);
    if (error)
        return melde_fehler(io_fehler_text(error));

    emit_voice_stage(app, texte::stufe_venv, texte::richte_ein);
    auto const studio = studio::studio_dir(app);
    if (!studio)
        return melde_fehler(studio.error());
    // NB: the environment is always made anew, so a broken earlier installation cannot linger.
    if (auto umgebung = studio::quonda_venv(*studio, *voice / "venv"); !umgebung)
        return melde_fehler(umgebung.error());

    emit_voice_stage(app, texte::stufe_voice, texte::lade_sprachmodul);
    std::vector<std::string> argv { studio::venv_bin(*voice, "pip").string() };
    for (auto& argument : pip_argumente())
        argv.push_back(std::move(argument));
    auto const lauf = process::run_captured({ .argv = std::move(argv) });
    if (!lauf)
        return melde_fehler(format_text(texte::installation_fehler, { lauf.error() }));
    if (lauf->status.success() && piper_da(*voice)) {
        emit_voice_stage(app, texte::stufe_installed, texte::sprachausgabe_bereit);
        return;
    }
    if (auto zeile = fehler_zeile(lauf->err))
        return melde_fehler(format_text(texte::installation_fehler, { *zeile }));
    melde_fehler(texte::installation_fehler_still);
}

} // namespace

std::vector<std::string> pip_argumente()
{
    return {
        "install",
        "--quiet",
        "piper-tts==1.8.0",
        "certifi==2026.7.22",
        "numpy==2.5.3",
        "onnxruntime==1.30.0; sys_platform != 'darwin' or (platform_machine == 'arm64' and platform_release >= '23')",
        "onnxruntime==1.23.2; sys_platform == 'darwin' and platform_release >= '22' and (platform_machine != 'arm64' or platform_release < '23')",
        "onnxruntime==1.19.2; sys_platform == 'darwin' and platform_release < '22'",
    };
}

Result<void> voice_install(App& app, CallingWindow)
{
    if (installation_laeuft.exchange(true))
        return {}; // an installation is under way; its events answer this request too
    // The flag falls when the task is gone, whether it ran or the runtime dropped it unrun.
    std::shared_ptr<void> frei(nullptr, [](void*) { installation_laeuft = false; });
    app.runtime().spawn([&app, frei] { installieren(app); });
    return {};
}

Result<VoiceStatus> voice_status(std::optional<std::string> stimme, App& app)
{
    auto const id = TRY(stimme_waehlen(stimme));
    auto const voice = TRY(voice_dir(app));
    std::error_code error;
    // NB: a build without a persona voice never offers it, whatever an earlier build left in the folder.
    bool const angeboten = id != persona_stimme || persona_verfuegbar(stimme_einstellungen());
    return VoiceStatus {
        .installed = piper_da(voice),
        .voiceReady = angeboten && fs::exists(models_dir(voice) / (id + ".onnx"), error),
    };
}

} // namespace quonda_ai_lib::stimme

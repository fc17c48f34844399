// The backend's installation and the repair of its environment, each on a thread of its own.
#include "installation.hpp"

#include "backend.hpp"
#include "baum_tausch.hpp"
#include "einstellungen.hpp"
#include "modell_einstellungen.hpp"
#include "modell_texte.hpp"
#include "umgebung.hpp"

#include "core/archive.hpp"
#include "core/download.hpp"
#include "core/error_text.hpp"
#include "core/progress.hpp"

#include <cerrno>
#include <mutex>
#include <optional>
#include <system_error>

namespace quonda_ai_lib::studio {

namespace fs = std::filesystem;

namespace {

constexpr char const* event = "studio-progress";

std::mutex installation_mutex;

void melden(App& app, std::string_view stage, std::string_view message)
{
    emit_on(app, event, stage, message, std::nullopt);
}

Fortschritt berichter(App& app)
{
    return [&app](std::string_view stage, std::string_view message) { melden(app, stage, message); };
}

// Between two stages: the end of the application stops the installation here.
Result<void> weiter(App& app)
{
    if (app.runtime().stop_requested())
        return fail(texte::installation_abgebrochen);
    return {};
}

// Ends the backend, ours and any other on its port, and waits for the port to close, so that nothing runs
// from the tree while it is replaced.
void backend_beenden(App& app)
{
    (void)studio_stop(app.managed<StudioProc>());
    (void)studio_waise_beenden();
    auto const einstellungen = studio_einstellungen();
    for (int runde = 0; runde < einstellungen.neustart_runden && studio_running(); ++runde)
        std::this_thread::sleep_for(einstellungen.neustart_pause);
}

Result<void> installieren(App& app)
{
    auto const studio = TRY(studio_dir(app));
    std::error_code fehler;
    fs::create_directories(studio, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));

    melden(app, "download", texte::comfyui_lade);
    auto const archiv = studio / "comfyui.zip";
    auto const url = modell_einstellungen().comfyui_repository + "/archive/" + comfyui_commit + ".zip";
    if (download::datei_laden(url, archiv))
        return fail(texte::comfyui_download_fehlgeschlagen);

    TRY(weiter(app));
    backend_beenden(app);
    melden(app, "extract", texte::comfyui_entpacke);
    // NB: no user file is ever inside this folder (baum_tausch.hpp), so what an earlier attempt left goes.
    auto const entpackt = studio / (std::string("ComfyUI-") + comfyui_commit);
    fs::remove_all(entpackt, fehler);
    auto const ausgepackt = extract_archive(archiv, entpackt);
    fs::remove(archiv, fehler);
    // The archive holds one top folder named like the folder it was unpacked into.
    auto const neu = entpackt / (std::string("ComfyUI-") + comfyui_commit);
    if (!ausgepackt || !fs::is_directory(neu, fehler))
        return fail(texte::entpacken_fehlgeschlagen);

    TRY(baum_tauschen(studio, neu));
    fs::remove_all(entpackt, fehler);

    TRY(weiter(app));
    TRY(studio_umgebung(studio, berichter(app)));
    return {};
}

// Starts `arbeit` on a thread of the runtime that ends with "installed" (`fertig`) or one "error"; the end
// of the application waits for it, and it stops at its next stage.
Result<void> im_hintergrund(App& app, char const* fertig, std::function<Result<void>()> arbeit)
{
    bool const gestartet = app.runtime().spawn_thread([&app, fertig, arbeit = std::move(arbeit)] {
        std::lock_guard lock(installation_mutex);
        if (auto ergebnis = arbeit(); !ergebnis)
            melden(app, "error", ergebnis.error());
        else
            melden(app, "installed", fertig);
    });
    if (!gestartet)
        return fail(io_fehler_text(std::error_code(EAGAIN, std::system_category())));
    return {};
}

} // namespace

Result<void> studio_install(App& app, CallingWindow)
{
    return im_hintergrund(app, texte::studio_installiert, [&app] { return installieren(app); });
}

Result<void> studio_reparieren(App& app, CallingWindow)
{
    auto const studio = TRY(studio_dir(app));
    (void)studio_stop(app.managed<StudioProc>());
    (void)studio_waise_beenden();
    return im_hintergrund(app, texte::studio_repariert, [&app, studio] {
        return studio_umgebung(studio, berichter(app));
    });
}

} // namespace quonda_ai_lib::studio

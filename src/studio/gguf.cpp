// The GGUF extension's presence and installation.
#include "gguf.hpp"

#include "backend.hpp"
#include "datei_schreiber.hpp"
#include "modell_einstellungen.hpp"
#include "modell_texte.hpp"
#include "studio_proc.hpp"
#include "umgebung.hpp"

#include "core/archive.hpp"
#include "core/child_process.hpp"
#include "core/download.hpp"
#include "core/error_text.hpp"
#include "core/progress.hpp"
#include "core/text_format.hpp"

#include <mutex>
#include <optional>

namespace quonda_ai_lib::studio {

namespace fs = std::filesystem;

namespace {

// Installs the GGUF extension in an order that makes its final rename the commit point. The
// archive is downloaded and unpacked into a side folder, pip adds the packages, and then the
// folder moves to the place that the presence check looks at. The restart comes last, because the
// backend loads custom nodes when it starts. This mutex covers the whole sequence, including the
// first presence check.
std::mutex installation_mutex;

void melden(App& app, std::string_view stage, std::string_view message, std::optional<double> pct = std::nullopt)
{
    emit_on(app, "studio-progress", stage, message, pct);
}

// The extension's packages into the Studio environment, within its pinned versions.
bool pakete_installieren(fs::path const& studio)
{
    // The constraints file is written when it is missing; one that already exists is used as it
    // stands. Without it pip could move packages the backend shares to other versions.
    auto const constraints = studio / "studio-constraints.txt";
    std::error_code fehler;
    if (!fs::is_regular_file(constraints, fehler) && !datei_ersetzen(constraints, studio_constraints))
        return false;
    auto pip = process::Child::spawn({ .argv = { venv_bin(studio, "pip").string(), "install", "-c",
        constraints.string(), "gguf>=0.13.0", "sentencepiece", "protobuf" } });
    if (!pip)
        return false;
    // True needs both a successful wait and a successful exit of pip; a process that could not be
    // waited for counts as failed.
    auto const ende = pip->wait();
    return ende && ende->success();
}

} // namespace

bool gguf_knoten_da(App& app)
{
    auto const studio = studio_dir(app);
    if (!studio)
        return false;
    std::error_code fehler;
    return fs::is_regular_file(*studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF" / "nodes.py", fehler);
}

Result<void> studio_gguf_knoten(App& app, CallingWindow)
{
    // Locked before the check, so that a caller who had to wait sees the result of the
    // installation that ran before it.
    std::lock_guard lock(installation_mutex);
    if (gguf_knoten_da(app))
        return {};
    auto const studio = TRY(studio_dir(app));
    auto const knoten = studio / "ComfyUI" / "custom_nodes";
    std::error_code fehler;
    fs::create_directories(knoten, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));

    melden(app, "model", texte::gguf_lade);
    auto const archiv = knoten / "ComfyUI-GGUF.zip";
    // A value here means failure. For an HTTP status the text is just the status and needs the
    // sentence around it; other failures bring a complete text.
    if (auto fehlschlag = download::datei_laden(modell_einstellungen().gguf_archiv_basis + "/zip/" + gguf_commit, archiv)) {
        if (fehlschlag->art == download::Fehlschlag::Art::Status)
            return fail(format_text(texte::download_fehlgeschlagen, { fehlschlag->text }));
        return fail(std::move(fehlschlag->text));
    }

    // NB: unpacked beside the extension's place, which it takes only once its packages are installed, so that
    // a failure anywhere leaves nothing that counts as installed.
    auto const entpackt = knoten / (std::string("ComfyUI-GGUF-") + gguf_commit + ".entpackt");
    auto const ausgepackt = extract_archive(archiv, entpackt);
    fs::remove(archiv, fehler);
    // The archive has a top folder of its own, so the extension lies one level below the folder it
    // was unpacked into.
    auto const quelle = entpackt / (std::string("ComfyUI-GGUF-") + gguf_commit);
    if (!ausgepackt || !fs::is_directory(quelle, fehler)) {
        fs::remove_all(entpackt, fehler);
        return fail(texte::gguf_nicht_entpackt);
    }

    melden(app, "model", texte::gguf_pakete);
    if (!pakete_installieren(studio)) {
        fs::remove_all(entpackt, fehler);
        return fail(texte::gguf_pip_fehlgeschlagen);
    }
    fs::rename(quelle, knoten / "ComfyUI-GGUF", fehler);
    // Kept apart because the clean-up on the next line reuses the same error code and would
    // overwrite the rename's outcome.
    auto const umbenannt = fehler;
    fs::remove_all(entpackt, fehler);
    if (umbenannt)
        return fail(io_fehler_text(umbenannt));

    melden(app, "model", texte::gguf_neustart);
    TRY(studio_neustart_intern(app, app.managed<StudioProc>()));
    melden(app, "installed", texte::gguf_bereit, 100.0);
    return {};
}

} // namespace quonda_ai_lib::studio

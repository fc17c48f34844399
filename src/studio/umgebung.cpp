// The Studio folder, uv and the Python environments.
#include "umgebung.hpp"

#include "datei_schreiber.hpp"
#include "einstellungen.hpp"
#include "texte.hpp"

#include "core/archive.hpp"
#include "core/child_process.hpp"
#include "core/download.hpp"
#include "core/error_text.hpp"
#include "core/text_format.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quonda_ai_lib::studio {

namespace fs = std::filesystem;

namespace {

constexpr UvRelease uv_releases[] = {
    { "aarch64-apple-darwin", "uv-aarch64-apple-darwin.tar.gz",
        "0c4346de7abdb49495b393b9ec809fe387aa43e586be20fecb972216c1e71732" },
    { "x86_64-apple-darwin", "uv-x86_64-apple-darwin.tar.gz",
        "4fa82e37cb94767661f532b001e470b67a186c7260e305bd84ddb78fd545c0b6" },
    { "x86_64-pc-windows-msvc", "uv-x86_64-pc-windows-msvc.zip",
        "7c38608c8a18ee137d748a1773053b07ec8f3a30fab49aebaa6f4e4efeceb019" },
    { "x86_64-unknown-linux-gnu", "uv-x86_64-unknown-linux-gnu.tar.gz",
        "b4dfaef47d491a7296981f8374a4595f55dbf84e8937c8ecd2983574d8bb3da6" },
    { "aarch64-unknown-linux-gnu", "uv-aarch64-unknown-linux-gnu.tar.gz",
        "5231be65f496304623895dacdbf1de8504fec90303684bdf05805aa34414dd21" },
};

constexpr char const* python_version = "3.12";

// One environment build at a time: they share "werkzeuge", "python" and "uv-cache".
std::mutex bau_mutex;

bool ist_datei(fs::path const& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::vector<process::EnvChange> uv_umgebung(fs::path const& studio)
{
    return {
        { "UV_PYTHON_INSTALL_DIR", (studio / "python").string() },
        { "UV_CACHE_DIR", (studio / "uv-cache").string() },
        { "UV_NO_CONFIG", "1" },
    };
}

// Runs a program to its end with its output going where ours goes; true when it exited with success.
bool laufen_lassen(process::Command const& command)
{
    auto child = process::Child::spawn(command);
    if (!child)
        return false;
    auto status = child->wait();
    return status && status->success();
}

bool uv_laufen_lassen(fs::path const& uv, fs::path const& studio, std::vector<std::string> args)
{
    std::vector<std::string> argv { uv.string() };
    argv.insert(argv.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
    return laufen_lassen({ .argv = std::move(argv), .env = uv_umgebung(studio) });
}

Result<void> python_installieren(fs::path const& uv, fs::path const& studio)
{
    if (!uv_laufen_lassen(uv, studio, { "python", "install", python_version }))
        return fail(format_text(texte::python_nicht_eingerichtet, { python_version }));
    return {};
}

Result<void> venv_anlegen(fs::path const& uv, fs::path const& studio, fs::path const& ziel)
{
    std::error_code ignored;
    fs::remove_all(ziel, ignored);
    if (!uv_laufen_lassen(uv, studio, { "venv", "--seed", "--python", python_version, ziel.string() }))
        return fail(texte::umgebung_nicht_angelegt);
    return {};
}

// Unpacks into a fresh folder beside the tools and moves the release folder out of it into "werkzeuge".
bool entpacken(fs::path const& archiv, fs::path const& werkzeuge, std::string const& ordner)
{
    auto const zwischen = werkzeuge / ".entpacken";
    std::error_code error;
    fs::remove_all(zwischen, error);
    bool ok = static_cast<bool>(extract_archive(archiv, zwischen));
    if (ok && fs::exists(zwischen / ordner, error)) {
        fs::remove_all(werkzeuge / ordner, error);
        fs::rename(zwischen / ordner, werkzeuge / ordner, error);
        ok = !error;
    }
    fs::remove_all(zwischen, error);
    return ok;
}

} // namespace

UvRelease const& uv_release()
{
#if defined(__APPLE__) && defined(__aarch64__)
    return uv_releases[0];
#elif defined(__APPLE__)
    return uv_releases[1];
#elif defined(_WIN32)
    return uv_releases[2];
#elif defined(__aarch64__)
    return uv_releases[4];
#else
    return uv_releases[3];
#endif
}

Result<fs::path> studio_dir(App& app)
{
    return TRY(app.paths().data_dir()) / "studio";
}

fs::path venv_bin(fs::path const& ordner, std::string_view name)
{
    return ordner / "venv" / "bin" / name;
}

std::optional<bool> PythonAlt::lesen()
{
    std::lock_guard lock(mutex_);
    return wert_;
}

void PythonAlt::setzen(std::optional<bool> wert)
{
    std::lock_guard lock(mutex_);
    wert_ = wert;
}

bool PythonAlt::holen(std::function<bool()> const& probe)
{
    std::lock_guard lock(mutex_);
    if (!wert_)
        wert_ = probe();
    return *wert_;
}

Result<fs::path> uv_holen(fs::path const& studio)
{
    return uv_holen(studio, uv_release());
}

Result<fs::path> uv_holen(fs::path const& studio, UvRelease const& release)
{
    auto const werkzeuge = studio / "werkzeuge";
    auto const uv = werkzeuge / "uv";
    if (ist_datei(uv))
        return uv;

    std::error_code error;
    fs::create_directories(werkzeuge, error);
    if (error)
        return fail(io_fehler_text(error));

    auto const archiv = werkzeuge / release.archiv;
    auto const url = studio_einstellungen().uv_repository + "/releases/download/" + uv_version + "/" + release.archiv;
    // NB: the archive holds an executable we are about to run: it appears only once its digest is right.
    if (auto fehlschlag = download::datei_laden(url, archiv, std::string(release.sha256))) {
        switch (fehlschlag->art) {
        case download::Fehlschlag::Art::Pruefsumme:
            return fail(texte::uv_falsche_pruefsumme);
        case download::Fehlschlag::Art::Datei:
            return fail(std::move(fehlschlag->text));
        case download::Fehlschlag::Art::Transfer:
        case download::Fehlschlag::Art::Status:
            return fail(texte::uv_nicht_geladen);
        }
    }

    std::string const ordner = std::string("uv-") + release.target;
    bool const entpackt = entpacken(archiv, werkzeuge, ordner);
    fs::remove(archiv, error);
    if (!entpackt)
        return fail(texte::uv_nicht_entpackt);

    if (ist_datei(werkzeuge / ordner / "uv")) {
        fs::rename(werkzeuge / ordner / "uv", uv, error);
        if (error)
            return fail(io_fehler_text(error));
    }
    if (!ist_datei(uv))
        return fail(texte::uv_fehlt);
    return uv;
}

Result<fs::path> quonda_venv(fs::path const& studio, fs::path const& ziel)
{
    std::unique_lock lock(bau_mutex, std::try_to_lock);
    if (!lock)
        return fail(texte::umgebung_laeuft_schon);
    auto uv = TRY(uv_holen(studio));
    TRY(python_installieren(uv, studio));
    TRY(venv_anlegen(uv, studio, ziel));
    return uv;
}

Result<void> studio_umgebung(fs::path const& studio, Fortschritt const& fortschritt)
{
    std::unique_lock lock(bau_mutex, std::try_to_lock);
    if (!lock)
        return fail(texte::umgebung_laeuft_schon);

    PYTHON_ALT.setzen(std::nullopt);
    fortschritt("venv", texte::meldung_uv);
    auto const uv = TRY(uv_holen(studio));
    TRY(python_installieren(uv, studio));
    fortschritt("venv", texte::meldung_venv);
    TRY(venv_anlegen(uv, studio, studio / "venv"));

    auto const constraints = studio / "studio-constraints.txt";
    TRY(datei_ersetzen(constraints, studio_constraints));

    auto const python = venv_bin(studio, "python");
    auto installieren = [&](std::vector<std::string> items) {
        std::vector<std::string> args { "pip", "install", "--quiet", "--python", python.string(), "-c",
            constraints.string() };
        args.insert(args.end(), items.begin(), items.end());
        return uv_laufen_lassen(uv, studio, std::move(args));
    };

    fortschritt("torch", texte::meldung_torch);
    std::vector<std::string> torch { "torch", "torchvision", "torchaudio" };
    if (!nvidia_vorhanden()) {
        // Without an NVIDIA GPU the CUDA wheels would only be gigabytes of dead weight: the three come from the
        // CPU index alone, and without their dependencies. NB: that index mirrors packages such as numpy and
        // jinja2 too; offered beside the default index it would answer for them, in versions the pins may not
        // name. Their dependencies come with the next step from the default index, like every other package:
        // the backend's requirements name torch, torchvision and torchaudio, which are then in place.
        torch.insert(torch.begin(), { "--index-url", studio_einstellungen().torch_cpu_index, "--no-deps" });
    }
    if (!installieren(torch))
        return fail(texte::pytorch_fehlgeschlagen);

    fortschritt("deps", texte::meldung_deps);
    if (!installieren({ "-r", (studio / "ComfyUI" / "requirements.txt").string() }))
        return fail(texte::abhaengigkeiten_fehlgeschlagen);

    if (ist_datei(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF" / "nodes.py")) {
        if (!installieren({ "gguf", "sentencepiece", "protobuf" }))
            return fail(texte::gguf_pakete_fehlgeschlagen);
    }

    PYTHON_ALT.setzen(std::nullopt);
    return {};
}

} // namespace quonda_ai_lib::studio

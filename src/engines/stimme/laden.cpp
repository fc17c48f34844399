// Published voices through Piper's downloader, the checked persona download, the loading thread and the
// persona check with its refresh.
#include "laden.hpp"

#include "engines/stimme/einstellungen.hpp"
#include "engines/stimme/ersetzen.hpp"
#include "engines/stimme/katalog.hpp"
#include "engines/stimme/texte.hpp"

#include "core/child_process.hpp"
#include "core/download.hpp"
#include "core/error_text.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"
#include "studio/umgebung.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace quonda_ai_lib::stimme {

namespace fs = std::filesystem;

namespace {

// One lock per voice id, so that two loads of the same voice never write the same files at once.
std::mutex sperren_mutex;
// Entries stay for the life of the process; the map itself is touched only under `sperren_mutex`.
std::map<std::string, std::shared_ptr<std::mutex>> sperren;

// The shared mutex is held just for the lookup. The caller locks the returned one afterwards, so a
// long download of one voice does not hold up another.
std::shared_ptr<std::mutex> sperre_fuer(std::string const& id)
{
    std::lock_guard lock(sperren_mutex);
    auto& sperre = sperren[id];
    if (!sperre)
        sperre = std::make_shared<std::mutex>();
    return sperre;
}

bool vorhanden(fs::path const& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// Piper needs the model and its configuration, so a model alone, as after a broken-off download,
// counts as not loaded.
bool beide_da(fs::path const& models, std::string const& id)
{
    return vorhanden(models / (id + ".onnx")) && vorhanden(models / (id + ".onnx.json"));
}

// Runs a program to its end with our output streams; its exit status, or none when it could not start.
std::optional<process::ExitStatus> laufen_lassen(process::Command const& command)
{
    auto child = process::Child::spawn(command);
    if (!child)
        return std::nullopt;
    auto status = child->wait();
    if (!status)
        return std::nullopt;
    return *status;
}

// Errors are ignored because either file may not exist, depending on which download failed.
void neu_dateien_loeschen(fs::path const& models)
{
    std::error_code ignored;
    fs::remove(models / "quonda-stimme.onnx.neu", ignored);
    fs::remove(models / "quonda-stimme.onnx.json.neu", ignored);
}

// Both files are fetched and checked before the first one in use is replaced, so a failed download
// leaves the installed voice as it was. Called with the voice's lock held, since the ".neu" names
// are fixed.
Result<void> persona_holen(fs::path const& models)
{
    auto const einstellungen = stimme_einstellungen();
    if (!persona_verfuegbar(einstellungen))
        return fail(texte::persona_nicht_verfuegbar);
    // NB: each file appears as its ".neu" download only once its digest is right.
    struct Datei {
        char const* name;
        // Refers into the local `einstellungen`, which outlives the loop.
        std::string const& sha256;
    };
    for (auto const& datei : { Datei { "quonda-stimme.onnx", einstellungen.persona_sha256 },
             Datei { "quonda-stimme.onnx.json", einstellungen.persona_konfig_sha256 } }) {
        // An empty result means success; a value describes the failure.
        auto const fehlschlag = download::datei_laden(einstellungen.persona_basis + datei.name,
            models / (std::string(datei.name) + ".neu"), datei.sha256);
        if (!fehlschlag)
            continue;
        // Removes both, since the first file may already be complete when the second fails.
        neu_dateien_loeschen(models);
        if (fehlschlag->art == download::Fehlschlag::Art::Pruefsumme)
            return fail(texte::persona_pruefsumme);
        return fail(format_text(texte::persona_nicht_geladen, { host_von(einstellungen.persona_basis) }));
    }

    std::error_code error;
    fs::rename(models / "quonda-stimme.onnx.neu", models / "quonda-stimme.onnx", error);
    if (error)
        return fail(io_fehler_text(error));
    fs::rename(models / "quonda-stimme.onnx.json.neu", models / "quonda-stimme.onnx.json", error);
    if (error)
        return fail(io_fehler_text(error));
    // The marker comes last. If a rename before it fails, an older marker stays in place,
    // `quonda_stimme_aktuell` still says no, and the next load fetches the voice again.
    return datei_ersetzen(models / "quonda-stimme.stand", einstellungen.persona_sha256);
}

// The certificate bundle of the environment's certifi, when the interpreter can tell it.
std::optional<std::string> zertifikate(fs::path const& python)
{
    // Asks the environment's own interpreter, so the path belongs to the certifi installed there.
    // `print` ends its output with a newline, hence the trimming below.
    auto const lauf = process::run_captured({ .argv = { python.string(), "-c", "import certifi; print(certifi.where())" } });
    if (!lauf || !lauf->status.success())
        return std::nullopt;
    return std::string(trim_white_space(utf8_lossy(lauf->out)));
}

Result<void> veroeffentlichte_laden(fs::path const& voice, fs::path const& models, std::string const& id)
{
    if (!piper_da(voice))
        return fail(texte::piper_fehlt);
    // NB: an old environment may lack certifi; whether this helps or not, the download is tried next.
    (void)laufen_lassen({ .argv = { studio::venv_bin(voice, "pip").string(), "install", "--quiet", "certifi" } });

    auto const python = studio::venv_bin(voice, "python");
    process::Command download { .argv = { python.string(), "-m", "piper.download_voices", id, "--data-dir", models.string() } };
    if (auto const datei = zertifikate(python)) {
        // Python's ssl module reads the first variable, the requests library the second. Without a
        // bundle the downloader runs with its usual certificates.
        download.env.push_back({ "SSL_CERT_FILE", *datei });
        download.env.push_back({ "REQUESTS_CA_BUNDLE", *datei });
    }
    auto const lauf = process::run_captured(download);
    // The files decide, not the exit status. The output is searched for a message only when one of
    // them is missing.
    if (beide_da(models, id))
        return {};

    // The most telling source comes first: the start error, then a line from standard error, then
    // one from standard output.
    std::optional<std::string> zeile;
    if (!lauf)
        zeile = lauf.error();
    else if (!(zeile = fehler_zeile(lauf->err)))
        zeile = fehler_zeile(lauf->out);
    if (!zeile)
        return fail(texte::keine_meldung);
    // Fragments of Python's network errors, matched with case: a line with "<urlopen error ...>"
    // gives the no-connection text, any other line the general one.
    for (char const* netz : { "URLError", "urlopen", "Connection" }) {
        if (zeile->find(netz) != std::string::npos)
            return fail(format_text(texte::keine_verbindung, { *zeile }));
    }
    return fail(format_text(texte::nicht_geladen, { *zeile }));
}

// Runs as a background task, so every outcome has to leave as an event: "error" or "installed" is
// the last one.
void laden_und_melden(App& app, std::string const& id)
{
    auto const voice = voice_dir(app);
    if (!voice)
        return emit_voice_stage(app, texte::stufe_error, voice.error());
    emit_voice_stage(app, texte::stufe_voicemodel, format_text(texte::lade_stimme, { id }));
    if (auto geladen = stimme_laden(*voice, id); !geladen)
        return emit_voice_stage(app, texte::stufe_error, geladen.error());
    emit_voice_stage(app, texte::stufe_installed, texte::stimme_bereit);
}

} // namespace

// Cuts in a fixed order: "user@host:8080/x" becomes "user@host:8080", then "host:8080", then
// "host". The path goes first, as an "@" inside it would otherwise be taken for the end of the
// user part.
std::string host_von(std::string_view adresse)
{
    if (auto schema = adresse.find("://"); schema != std::string_view::npos)
        adresse.remove_prefix(schema + 3);
    adresse = adresse.substr(0, adresse.find_first_of("/?#"));
    if (auto at = adresse.rfind('@'); at != std::string_view::npos)
        adresse.remove_prefix(at + 1);
    // A bracketed IPv6 host contains colons itself, so the port cut below would truncate it:
    // "[a::b]:80" gives "a::b". Without a closing bracket the whole remainder is returned.
    if (adresse.starts_with('[')) {
        auto ende = adresse.find(']');
        return std::string(adresse.substr(1, ende == std::string_view::npos ? std::string_view::npos : ende - 1));
    }
    return std::string(adresse.substr(0, adresse.find(':')));
}

// Compares the marker's text with the expected digest and does not hash the model, so it is cheap
// enough for every check. A missing or unreadable marker counts as outdated.
bool quonda_stimme_aktuell(fs::path const& models)
{
    auto const marker = datei_lesen(models / "quonda-stimme.stand");
    if (!marker)
        return false;
    auto const erwartet = stimme_einstellungen().persona_sha256;
    return erwartet.size() == 64 && trim_white_space(*marker) == erwartet;
}

Result<void> stimme_laden(fs::path const& voice, std::string const& id)
{
    auto const models = models_dir(voice);
    std::error_code error;
    fs::create_directories(models, error);
    if (error)
        return fail(format_text(texte::ordner_nicht_anlegbar, { io_fehler_text(error) }));

    // The lock is taken before the files are checked: a second caller for the same voice waits,
    // then finds them in place and returns without a download.
    auto const sperre = sperre_fuer(id);
    std::lock_guard lock(*sperre);
    bool const persona = id == persona_stimme;
    if (beide_da(models, id) && (!persona || quonda_stimme_aktuell(models)))
        return {};
    if (persona)
        return persona_holen(models);
    return veroeffentlichte_laden(voice, models, id);
}

Result<void> voice_download(std::optional<std::string> stimme, App& app, CallingWindow)
{
    // Checked before the task starts, so an unknown voice fails the command itself, while later
    // failures arrive only as "voice-progress" events.
    auto id = TRY(stimme_waehlen(stimme));
    app.runtime().spawn([&app, id = std::move(id)] { laden_und_melden(app, id); });
    return {};
}

// Returns the id to speak with. An existing persona model is used at once, even an outdated one,
// while its refresh runs in the background; a missing one is fetched here, and the caller waits
// for it.
std::string persona_pruefen(App& app, fs::path const& voice)
{
    // A build without a persona voice speaks with the default voice, as after a failed fetch.
    if (!persona_verfuegbar(stimme_einstellungen()))
        return standard_stimme();
    auto const models = models_dir(voice);
    if (vorhanden(models / "quonda-stimme.onnx")) {
        // The order of the tests matters: the flag is set only when the model is outdated, and
        // whoever sets it starts the refresh. A failed refresh leaves it set, so calls do not
        // retry each time.
        if (!quonda_stimme_aktuell(models) && !QUONDA_STIMME_NEU_VERSUCHT.exchange(true)) {
            // `voice` is captured by copy, because this function returns before the task is done.
            app.runtime().spawn([voice] {
                if (auto neu = stimme_laden(voice, persona_stimme); !neu) {
                    auto const zeile = format_text(texte::neue_fassung, { neu.error() }) + "\n";
                    std::fputs(zeile.c_str(), stderr);
                }
            });
        }
        return persona_stimme;
    }
    // An earlier fetch has failed, so the default voice is used without making the caller wait for
    // another attempt.
    if (QUONDA_STIMME_FEHLT.load())
        return standard_stimme();
    if (stimme_laden(voice, persona_stimme))
        return persona_stimme;
    QUONDA_STIMME_FEHLT.exchange(true);
    return standard_stimme();
}

} // namespace quonda_ai_lib::stimme

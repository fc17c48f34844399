// The background removal's folder, set-up, status and removal.
#include "freisteller.hpp"

#include "texte.hpp"

#include "studio/datei_schreiber.hpp"
#include "studio/modell_einstellungen.hpp"
#include "studio/resumable_download.hpp"
#include "studio/umgebung.hpp"

#include "core/child_process.hpp"
#include "core/error_text.hpp"
#include "core/progress.hpp"
#include "core/regular_file.hpp"
#include "core/text_format.hpp"
#include "core/unix_time.hpp"
#include "core/utf8.hpp"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <sys/stat.h>

namespace quonda_ai_lib::studio {

namespace fs = std::filesystem;

namespace freisteller {

Result<fs::path> ordner(App& app)
{
    return TRY(app.paths().data_dir()) / "freisteller";
}

// The marker is the last file the set-up writes, so a set-up that broke off earlier does not count
// as done. An unknown data folder also answers false.
bool eingerichtet(App& app)
{
    auto const o = ordner(app);
    if (!o)
        return false;
    std::error_code fehler;
    return fs::is_regular_file(*o / modell_datei, fehler) && fs::is_regular_file(*o / marker_datei, fehler);
}

} // namespace freisteller

namespace {

constexpr char const* event = "freisteller-progress";

bool ist_datei(fs::path const& pfad)
{
    std::error_code fehler;
    return fs::is_regular_file(pfad, fehler);
}

// The last line of a process's error output: lines end at a line feed, a carriage return before it is
// dropped. None when the output holds no line at all.
std::optional<std::string> letzte_zeile(std::string_view ausgabe)
{
    // No output differs from an empty line: "" gives none, "\n" gives an empty text. For
    // "a\nb\r\n" the final line feed goes first, the search then finds the one after "a", and
    // dropping the carriage return leaves "b".
    if (ausgabe.empty())
        return std::nullopt;
    if (ausgabe.ends_with('\n'))
        ausgabe.remove_suffix(1);
    auto const umbruch = ausgabe.rfind('\n');
    auto zeile = umbruch == std::string_view::npos ? ausgabe : ausgabe.substr(umbruch + 1);
    if (zeile.ends_with('\r'))
        zeile.remove_suffix(1);
    return utf8_lossy(zeile);
}

// Keeps the newest results: every entry named "frei-…" counts, sorted by name.
void ergebnisse_kuerzen(fs::path const& ordner)
{
    std::error_code fehler;
    fs::directory_iterator it(ordner, fehler);
    if (fehler)
        return;
    std::vector<fs::path> ergebnisse;
    for (; !fehler && it != fs::directory_iterator(); it.increment(fehler)) {
        if (path_text_lossy(it->path().filename()).starts_with("frei-"))
            ergebnisse.push_back(it->path());
    }
    if (ergebnisse.size() <= freisteller::behaltene_ergebnisse)
        return;
    // The names carry the time in milliseconds with the same number of digits, so sorting them as
    // text puts the oldest first.
    std::ranges::sort(ergebnisse, [](fs::path const& a, fs::path const& b) {
        return a.filename().native() < b.filename().native();
    });
    // Adding on the left avoids an unsigned subtraction. With 5 results and 3 to keep, indices 0
    // and 1 are removed.
    for (std::size_t i = 0; i + freisteller::behaltene_ergebnisse < ergebnisse.size(); ++i)
        fs::remove(ergebnisse[i], fehler);
}

} // namespace

ordered_json freisteller_status(App& app)
{
    auto const studio = studio_dir(app);
    bool const da = studio && ist_datei(venv_bin(*studio, "python"));
    ordered_json out = ordered_json::object();
    out["studio"] = da;
    // The model and marker alone are not enough: the script runs on the Studio's own Python, so
    // losing that environment makes this false again.
    out["bereit"] = da && freisteller::eingerichtet(app);
    return out;
}

Result<void> freisteller_einrichten(App& app, CallingWindow)
{
    namespace texte = freisteller::texte;
    auto const studio = TRY(studio_dir(app));
    auto const pip = venv_bin(studio, "pip");
    if (!ist_datei(pip))
        return fail(texte::braucht_studio);

    auto const ordner = TRY(freisteller::ordner(app));
    std::error_code fehler;
    fs::create_directories(ordner, fehler);
    if (fehler)
        return fail(io_fehler_text(fehler));

    emit_on(app, event, "pip", texte::richte_ein, std::nullopt);

    // NB: the Studio environment stays within its pinned versions, so every pip run in it gets the list.
    auto const constraints = studio / "studio-constraints.txt";
    // An existing list is left as it is. From here on `installiert` means "no failure so far", so
    // a list that could not be written skips pip.
    bool installiert = ist_datei(constraints) || datei_ersetzen(constraints, studio_constraints).has_value();
    if (installiert) {
        auto pip_lauf = process::Child::spawn(
            { .argv = { pip.string(), "install", "--quiet", "-c", constraints.string(), "onnxruntime" } });
        // Reset before the outcome is known, so a pip that did not start, could not be waited for
        // or exited with an error counts as not installed.
        installiert = false;
        if (pip_lauf) {
            auto const ende = pip_lauf->wait();
            installiert = ende && ende->success();
        }
    }
    // The window learns of the failure through the event, the caller through the result; both get
    // the same text.
    if (!installiert) {
        emit_on(app, event, "fehler", texte::onnxruntime_fehlgeschlagen, std::nullopt);
        return fail(texte::onnxruntime_fehlgeschlagen);
    }

    auto const modelle = modell_einstellungen();
    // A failed download returns here, before the script and the marker are written, so a first
    // set-up stays unfinished and can simply be run again.
    TRY(resumable_download_on(app, event, modelle.freisteller_modell_url, ordner, freisteller::modell_datei,
        texte::modell_label, modelle.freisteller_modell_sha256));
    TRY(datei_ersetzen(ordner / freisteller::skript_datei, freisteller::skript));
    TRY(datei_ersetzen(ordner / freisteller::marker_datei, "1"));

    emit_on(app, event, "fertig", texte::bereit, std::nullopt);
    return {};
}

Result<std::string> bild_freistellen_ki(std::string pfad, App& app)
{
    namespace texte = freisteller::texte;
    if (!freisteller::eingerichtet(app))
        return fail(texte::nicht_eingerichtet);
    // NB: the script would wait for ever on a pipe or a device, and a NUL byte would cut its argument short;
    // anything else (a missing file, a folder) it answers itself.
    struct stat art {};
    // `stat` follows links, so a link to a pipe is refused like the pipe itself. When `stat`
    // fails, as for a missing file, the path goes on to the script, which reports the problem.
    if (!path_text_whole(pfad)
        || (::stat(pfad.c_str(), &art) == 0 && !S_ISREG(art.st_mode) && !S_ISDIR(art.st_mode)))
        return fail(format_text(texte::fehlgeschlagen, { io_fehler_text(std::error_code(EINVAL, std::system_category())) }));
    auto const python = venv_bin(TRY(studio_dir(app)), "python");
    auto const ordner = TRY(freisteller::ordner(app));
    auto const skript = ordner / freisteller::skript_datei;
    // Written again before each run, so a set-up done earlier still uses the script this program
    // carries.
    TRY(datei_ersetzen(skript, freisteller::skript));

    auto const ergebnis = ordner / ("frei-" + std::to_string(unix_millis()) + ".png");
    auto const lauf = TRY(process::run_captured({ .argv = { python.string(), skript.string(),
        (ordner / freisteller::modell_datei).string(), pfad, ergebnis.string() } }));

    // Exit code and file are both required: a script that ends well without writing a picture is a
    // failure. Older results are trimmed after a success, so a failed run removes none.
    if (lauf.status.success() && ist_datei(ergebnis)) {
        ergebnisse_kuerzen(ordner);
        return path_text_lossy(ergebnis);
    }
    // Python puts the exception's message at the end of a traceback, so the last line says the
    // most. With no error output the general text takes its place.
    auto const zeile = letzte_zeile(lauf.err);
    return fail(format_text(texte::fehlgeschlagen, { zeile ? *zeile : std::string(texte::unbekannter_fehler) }));
}

} // namespace quonda_ai_lib::studio

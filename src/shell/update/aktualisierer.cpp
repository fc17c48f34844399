// Checking for, downloading and installing an update.
#include "aktualisierer.hpp"

#include "core/archive.hpp"
#include "core/download.hpp"
#include "core/error_text.hpp"
#include "core/http_client.hpp"
#include "shell/update/einstellungen.hpp"
#include "shell/update/minisign.hpp"
#include "shell/update/semver.hpp"

#include <chrono>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace quonda_ai_lib::update {

namespace fs = std::filesystem;

// Numbers start at 1 and are not reused while the object lives, so an older `rid` keeps naming its
// own offer after another check.
std::uint64_t Angebote::merken(Angebot angebot)
{
    std::lock_guard lock(mutex_);
    auto const rid = naechste_++;
    angebote_[rid] = std::move(angebot);
    return rid;
}

// Returns a copy made under the lock, so a long download neither holds the mutex nor depends on
// the map entry.
std::optional<Angebot> Angebote::holen(std::uint64_t rid) const
{
    std::lock_guard lock(mutex_);
    auto it = angebote_.find(rid);
    if (it == angebote_.end())
        return std::nullopt;
    return it->second;
}

// "__CHANNEL__:42" gives 42; a wrong prefix, an empty number or trailing characters give an error.
Result<std::uint64_t> kanal_nummer(std::string_view argument)
{
    constexpr std::string_view prefix = "__CHANNEL__:";
    if (!argument.starts_with(prefix))
        return fail("invalid channel");
    argument.remove_prefix(prefix.size());
    std::uint64_t id = 0;
    auto [ende, fehler] = std::from_chars(argument.data(), argument.data() + argument.size(), id);
    // `from_chars` stops at the first non-digit without an error, so the end must be compared too:
    // "42x" would otherwise pass as 42. A number too large for 64 bits is caught through `fehler`.
    if (fehler != std::errc {} || ende != argument.data() + argument.size() || argument.empty())
        return fail("invalid channel");
    return id;
}

namespace {

// Accepts the scheme in all lower or all upper case, and requires at least one character after it.
bool ist_https(std::string_view url)
{
    return url.size() > 8 && (url.substr(0, 8) == "https://" || url.substr(0, 8) == "HTTPS://");
}

// The whole body of a 2xx answer, at most `grenze` bytes; 204 answers none.
Result<std::optional<std::string>> text_holen(std::string const& url, std::uint64_t grenze)
{
    std::string body;
    long status = 0;
    auto ende = download::holen({ .url = url },
        { .kopf = [&](download::Kopf const& kopf) -> Result<void> {
             status = kopf.status;
             // A declared length over the limit ends the request before any of the body is
             // collected.
             if (kopf.laenge && *kopf.laenge > grenze)
                 return fail("Die Antwort des Update-Servers ist zu groß.");
             return {};
         },
            .stueck = [&](std::string_view stueck) -> Result<void> {
                // The declared length may be absent, so the bytes really received are counted as
                // well, before they are appended.
                if (body.size() + stueck.size() > grenze)
                    return fail("Die Antwort des Update-Servers ist zu groß.");
                body.append(stueck);
                return {};
            } });
    if (ende.fehler)
        return fail(*ende.fehler);
    // Must come before the range check, since 204 is itself a 2xx status; `pruefen` turns the
    // empty result into "no update".
    if (status == 204)
        return std::optional<std::string> {};
    if (status < 200 || status > 299)
        return fail("Der Update-Server antwortet " + http::status_text(status));
    return std::optional<std::string>(std::move(body));
}

// A configured target takes precedence over the running program's own file. If the link cannot be
// read, the path is empty and the installation refuses it.
fs::path ziel_datei()
{
    auto const e = update_einstellungen();
    if (!e.ziel.empty())
        return e.ziel;
    std::error_code fehler;
    auto selbst = fs::read_symlink("/proc/self/exe", fehler);
    return fehler ? fs::path {} : selbst;
}

std::string zufall()
{
    std::random_device rd;
    // Two 32-bit values as eight hex digits each, plus the terminating zero: 8 + 8 + 1 = 17.
    char puffer[17];
    std::snprintf(puffer, sizeof puffer, "%08x%08x", rd(), rd());
    return puffer;
}

// Removes a file or folder of the attempt when it goes out of scope.
struct Aufraeumen {
    fs::path pfad;
    // Runs on every way out of the scope, early returns included. Errors are dropped because a
    // destructor has nobody to report them to.
    ~Aufraeumen()
    {
        std::error_code ignoriert;
        if (!pfad.empty())
            fs::remove_all(pfad, ignoriert);
    }
};

} // namespace

// Goes from settings to manifest to version comparison to platform entry, and only then records an
// offer. Null means there is nothing newer; a manifest that cannot be used is an error.
Result<ordered_json> pruefen(Angebote& angebote, std::string const& laufende_version)
{
    auto const e = update_einstellungen();
    if (e.adresse.empty())
        return fail(kein_server);
    if (e.nur_https && !ist_https(e.adresse))
        return fail("Die Update-Adresse muss mit https:// beginnen.");
    auto text = TRY(text_holen(e.adresse, e.manifest_grenze));
    if (!text)
        return ordered_json(nullptr);
    // With exceptions switched off, invalid JSON yields a discarded value, which the next line
    // tests for.
    json const manifest = json::parse(*text, nullptr, false);
    // The order matters: `[]` on a const object requires the key to exist, so `contains` has to be
    // asked first.
    if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("version") || !manifest["version"].is_string())
        return fail("Die Antwort des Update-Servers ist kein gültiges Manifest.");
    auto const angeboten_text = manifest["version"].get<std::string>();
    auto const angeboten = TRY(semver_lesen(angeboten_text));
    auto const laufend = TRY(semver_lesen(laufende_version));
    // An equal or older version ends here too: with 0.40.0 running, an offer of 0.40.0 gives null
    // and 0.41.0 goes on. As this precedes the platform lookup, a manifest without an entry for
    // this platform is no error unless it is newer.
    if (semver_vergleich(angeboten, laufend) != std::strong_ordering::greater)
        return ordered_json(nullptr);
    // A missing "platforms" becomes a JSON null, which fails the `is_object` test below instead of
    // being indexed.
    auto const& plattformen = manifest.contains("platforms") ? manifest["platforms"] : json();
    if (!plattformen.is_object() || !plattformen.contains(plattform))
        return fail(std::string("Das Manifest nennt kein Update für ") + plattform + ".");
    auto const& eintrag = plattformen[plattform];
    if (!eintrag.is_object() || !eintrag.contains("url") || !eintrag["url"].is_string() || !eintrag.contains("signature")
        || !eintrag["signature"].is_string())
        return fail(std::string("Das Manifest nennt kein Update für ") + plattform + ".");
    // The address and signature stay on this side; the page gets only the number and hands it back
    // to start the installation.
    auto const rid = angebote.merken({ angeboten_text, eintrag["url"].get<std::string>(), eintrag["signature"].get<std::string>() });
    ordered_json antwort;
    antwort["rid"] = rid;
    antwort["version"] = angeboten_text;
    antwort["currentVersion"] = laufende_version;
    // Date and notes are optional: when missing or not a string they become null, and the offer
    // still stands.
    antwort["date"] = manifest.contains("pub_date") && manifest["pub_date"].is_string() ? ordered_json(manifest["pub_date"].get<std::string>()) : ordered_json(nullptr);
    antwort["body"] = manifest.contains("notes") && manifest["notes"].is_string() ? ordered_json(manifest["notes"].get<std::string>()) : ordered_json(nullptr);
    antwort["downloadPage"] = e.download_seite.empty() ? ordered_json(nullptr) : ordered_json(e.download_seite);
    return antwort;
}

// Everything that can fail without network traffic is checked first. Until the final rename the
// target file is left untouched, so a failure at any earlier step keeps the installed program.
Result<void> herunterladen_und_einspielen(Angebote const& angebote, std::uint64_t rid, Fortschritt const& melden)
{
    auto const e = update_einstellungen();
    auto const angebot = angebote.holen(rid);
    if (!angebot)
        return fail("Dieses Update ist nicht bekannt; bitte erneut suchen.");
    if (e.nur_https && !ist_https(angebot->url))
        return fail("Das Update wird nur über https geladen.");
    // Key and signature are parsed before the download, so a malformed one is noticed without
    // fetching the archive.
    auto const schluessel = TRY(schluessel_lesen(e.oeffentlicher_schluessel));
    auto const signatur = TRY(signatur_lesen(angebot->signatur));

    // 1. Only where the user may write the program file and its folder.
    auto const ziel = ziel_datei();
    auto const ordner = ziel.parent_path();
    // The folder must be writable as well as the file: the archive and the unpacked files are
    // created in it, and a rename changes the folder's entries.
    if (ziel.empty() || ::access(ziel.c_str(), W_OK) != 0 || ::access(ordner.c_str(), W_OK) != 0)
        return fail("Hier darf ich mich nicht selbst austauschen (" + ordner.string()
            + " ist schreibgeschützt). Bitte aktualisiere Quonda.ai über die Paketverwaltung.");

    // 2. The archive beside the target, bounded, with progress.
    Aufraeumen archiv { ordner / (".quonda_ai-update-" + zufall() + ".tar.gz") };
    {
        // The enclosing block closes the file before the signature check opens it by path.
        std::ofstream datei(archiv.pfad, std::ios::binary | std::ios::trunc);
        if (!datei)
            return fail("Das Update ließ sich nicht speichern: " + io_fehler_text(last_os_error()));
        // `geladen` is the running total held against the limit; `gesammelt` counts only the bytes
        // since the last progress report.
        std::uint64_t geladen = 0;
        std::uint64_t gesammelt = 0;
        // The first piece is reported at once, so the bar moves as soon as data flows.
        auto zuletzt = std::chrono::steady_clock::time_point {};
        long status = 0;
        auto ende = download::holen({ .url = angebot->url },
            { .kopf = [&](download::Kopf const& kopf) -> Result<void> {
                 status = kopf.status;
                 // Checked here already, so that the body of an error answer is not written to the
                 // archive file.
                 if (status < 200 || status > 299)
                     return fail("Der Update-Server antwortet " + http::status_text(status));
                 if (kopf.laenge && *kopf.laenge > e.archiv_grenze)
                     return fail("Das Update ist größer als erlaubt.");
                 ordered_json daten = ordered_json::object();
                 // Without a declared length "data" stays an empty object, so the page must cope
                 // with an unknown total.
                 if (kopf.laenge)
                     daten["contentLength"] = *kopf.laenge;
                 melden({ { "event", "Started" }, { "data", daten } });
                 return {};
             },
                .stueck = [&](std::string_view stueck) -> Result<void> {
                    geladen += stueck.size();
                    // Checked before writing, so the file does not grow past the limit even when
                    // the server declares no length.
                    if (geladen > e.archiv_grenze)
                        return fail("Das Update ist größer als erlaubt.");
                    datei.write(stueck.data(), static_cast<std::streamsize>(stueck.size()));
                    if (!datei)
                        return fail("Das Update ließ sich nicht speichern: " + io_fehler_text(last_os_error()));
                    gesammelt += stueck.size();
                    auto const jetzt = std::chrono::steady_clock::now();
                    // NB: pieces are small; the page gets at most one report every 50 ms.
                    if (jetzt - zuletzt >= std::chrono::milliseconds(50)) {
                        // Carries the bytes since the previous report, not the total. If pieces of
                        // 16384 bytes arrive 10, 30 and 55 ms after a report, the first two are
                        // only counted and the third sends 49152.
                        melden({ { "event", "Progress" }, { "data", { { "chunkLength", gesammelt } } } });
                        gesammelt = 0;
                        zuletzt = jetzt;
                    }
                    return {};
                } });
        if (ende.fehler)
            return fail(*ende.fehler);
        // `status` is still 0 if no response head ever arrived, which fails here too.
        if (status < 200 || status > 299)
            return fail("Der Update-Server antwortet " + http::status_text(status));
        // Reports what the 50 ms limit held back; without it the chunk lengths would add up to
        // less than the download.
        if (gesammelt > 0)
            melden({ { "event", "Progress" }, { "data", { { "chunkLength", gesammelt } } } });
        // Forces out buffered bytes so that a full disk, for example, shows up as a write error
        // here rather than as a failed signature.
        datei.flush();
        if (!datei)
            return fail("Das Update ließ sich nicht speichern: " + io_fehler_text(last_os_error()));
    }

    // 3. Nothing is unpacked before the signature holds.
    TRY(datei_pruefen(archiv.pfad, signatur, schluessel, e.archiv_grenze));

    // 4. Unpacked beside the target; the program file renamed over it.
    Aufraeumen entpackt { ordner / (".quonda_ai-update-" + zufall()) };
    if (auto r = extract_archive(archiv.pfad, entpackt.pfad); !r)
        return fail("Das Update ließ sich nicht entpacken: " + r.error());
    auto const neu = entpackt.pfad / "quonda_ai";
    std::error_code fehler;
    // `symlink_status` does not follow links, so a symbolic link of this name is refused, as is a
    // missing file or a folder.
    if (!fs::is_regular_file(fs::symlink_status(neu, fehler)))
        return fail("Das Update enthält kein Programm „quonda_ai“.");
    // The mode is set before the rename, so the target path never holds a program that cannot be
    // executed. Both paths lie under the target's folder, which lets `rename` replace the file in
    // one step; the running process keeps its old file.
    if (::chmod(neu.c_str(), 0755) != 0 || ::rename(neu.c_str(), ziel.c_str()) != 0)
        return fail("Das Update ließ sich nicht einspielen: " + io_fehler_text(last_os_error()));
    // NB: "Finished" only once the new program is in place: the page then says it restarts.
    melden({ { "event", "Finished" } });
    // On return the two `Aufraeumen` objects remove the unpacked folder and then the archive, in
    // reverse order of their creation.
    return {};
}

} // namespace quonda_ai_lib::update

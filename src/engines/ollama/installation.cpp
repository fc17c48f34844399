// The installation thread, the verified download of the release archive, and the update.
#include "installation.hpp"

#include "engines/ollama/einstellungen.hpp"
#include "engines/ollama/start.hpp"
#include "engines/ollama/suche.hpp"
#include "engines/ollama/texte.hpp"

#include "core/archive.hpp"
#include "core/download.hpp"
#include "core/error_text.hpp"
#include "core/numbers.hpp"
#include "core/utf8.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quonda_ai_lib {

namespace fs = std::filesystem;
namespace texte = ollama_texte;

namespace {

std::atomic<bool> installation_laeuft { false };

// NB: the installation is started from one window, but its stages go to every window of the application.
void melden(App& app, std::string const& /*fenster*/, std::string_view stufe, std::string_view text)
{
    ordered_json payload = ordered_json::object();
    payload["message"] = utf8_lossy(text);
    payload["stage"] = stufe;
    (void)app.emit("ollama-setup", payload);
}

// The file name at the end of the address's path: the name the checksum list knows the archive by.
std::string datei_name(std::string_view url)
{
    url = url.substr(0, url.find_first_of("?#"));
    auto slash = url.rfind('/');
    std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
    return name.empty() ? std::string("ollama-archiv") : std::string(name);
}

bool ist_sha256(std::string_view text)
{
    return text.size() == 64 && std::ranges::all_of(text, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string klein(std::string_view text)
{
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The hash for `datei` in a checksum list as sha256sum writes it ("<hash>  ./name", "<hash> *name"), or the
// one hash of a list that holds nothing else.
std::optional<std::string> pruefsumme_fuer(std::string_view liste, std::string_view datei)
{
    std::vector<std::vector<std::string_view>> zeilen;
    for (auto rest = liste; !rest.empty();) {
        auto feed = rest.find('\n');
        auto woerter = split_white_space(rest.substr(0, feed));
        if (!woerter.empty())
            zeilen.push_back(std::move(woerter));
        if (feed == std::string_view::npos)
            break;
        rest.remove_prefix(feed + 1);
    }
    if (zeilen.size() == 1 && zeilen[0].size() == 1 && ist_sha256(zeilen[0][0]))
        return klein(zeilen[0][0]);
    for (auto const& woerter : zeilen) {
        if (woerter.size() != 2 || !ist_sha256(woerter[0]))
            continue;
        std::string_view name = woerter[1];
        if (name.starts_with('*'))
            name.remove_prefix(1);
        if (auto slash = name.rfind('/'); slash != std::string_view::npos)
            name.remove_prefix(slash + 1);
        if (name == datei)
            return klein(woerter[0]);
    }
    return std::nullopt;
}

// Plain http only where the settings allow it (tests serving the release from 127.0.0.1); the download core
// keeps an https download on https across its redirects.
bool adresse_erlaubt(std::string_view url, OllamaEinstellungen const& einstellungen)
{
    return !einstellungen.nur_https || url.starts_with("https://");
}

bool erfolg(long status)
{
    return status >= 200 && status <= 299;
}

// The published hash of the archive. A list that cannot be fetched is a failed download; a list without the
// archive is a missing checksum.
Result<std::string> pruefsumme_holen(OllamaEinstellungen const& einstellungen)
{
    constexpr std::size_t groesste_liste = 1 << 20;
    if (!adresse_erlaubt(einstellungen.pruefsummen_url, einstellungen))
        return fail(texte::download_fehlgeschlagen);
    std::string liste;
    auto ende = download::holen({ .url = einstellungen.pruefsummen_url },
        { .stueck = [&](std::string_view teil) -> Result<void> {
            liste += teil;
            if (liste.size() > groesste_liste)
                return fail("too large");
            return {};
        } });
    bool const zu_gross = liste.size() > groesste_liste;
    if (ende.kopf.status == 0 || (ende.fehler && !zu_gross))
        return fail(texte::download_fehlgeschlagen);
    if (!erfolg(ende.kopf.status) || zu_gross)
        return fail(texte::pruefsumme_fehlt);
    auto summe = pruefsumme_fuer(liste, datei_name(einstellungen.archiv_url));
    if (!summe)
        return fail(texte::pruefsumme_fehlt);
    return *summe;
}

// Fetches the archive and checks it against the published checksum; the archive appears only when it matches.
Result<void> herunterladen(fs::path const& archiv)
{
    auto einstellungen = ollama_einstellungen();
    std::string erwartet = TRY(pruefsumme_holen(einstellungen));
    if (!adresse_erlaubt(einstellungen.archiv_url, einstellungen))
        return fail(texte::download_fehlgeschlagen);
    if (auto fehlschlag = download::datei_laden(einstellungen.archiv_url, archiv, erwartet)) {
        if (fehlschlag->art == download::Fehlschlag::Art::Pruefsumme)
            return fail(texte::pruefsumme_falsch);
        return fail(texte::download_fehlgeschlagen);
    }
    return {};
}

// Starts the found executable and reports how that went.
void starten_und_melden(App& app, std::string const& fenster)
{
    auto gestartet = ollama_start(app);
    if (gestartet)
        melden(app, fenster, texte::stufe_fertig, texte::laeuft);
    else
        melden(app, fenster, texte::stufe_fehler, gestartet.error());
}

void installieren(App& app, std::string const& fenster)
{
    if (ollama_running()) {
        melden(app, fenster, texte::stufe_fertig, texte::laeuft_bereits);
        return;
    }
    if (ollama_binary(app)) {
        melden(app, fenster, texte::stufe_start, texte::ist_da);
        starten_und_melden(app, fenster);
        return;
    }

    auto ordner = ollama_dir(app);
    if (!ordner) {
        melden(app, fenster, texte::stufe_fehler, ordner.error());
        return;
    }
    std::error_code error;
    fs::create_directories(*ordner, error);
    if (error) {
        melden(app, fenster, texte::stufe_fehler, io_fehler_text(error));
        return;
    }

    melden(app, fenster, texte::stufe_download, texte::lade);
    fs::path const archiv = *ordner / datei_name(ollama_einstellungen().archiv_url);
    if (auto geladen = herunterladen(archiv); !geladen) {
        melden(app, fenster, texte::stufe_fehler, geladen.error());
        return;
    }

    melden(app, fenster, texte::stufe_extract, texte::entpacke);
    // The archive stays after a failed unpack; the next download overwrites it.
    if (!extract_archive(archiv, eigene_kopie(*ordner))) {
        melden(app, fenster, texte::stufe_fehler, texte::entpacken_fehlgeschlagen);
        return;
    }
    fs::remove(archiv, error);
    ollama_wahl_zuruecksetzen();

    melden(app, fenster, texte::stufe_start, texte::starte);
    starten_und_melden(app, fenster);
}

void installation_starten(App& app, std::string fenster)
{
    if (installation_laeuft.exchange(true))
        return; // a run is under way; its events answer this request too
    // The flag falls when the task is gone, whether it ran or the runtime dropped it unrun.
    std::shared_ptr<void> frei(nullptr, [](void*) { installation_laeuft = false; });
    app.runtime().spawn([&app, fenster = std::move(fenster), frei] { installieren(app, fenster); });
}

// Sends SIGTERM to every process whose executable is `programm`, as /proc tells it; a name or a command line
// that merely mentions it does not count.
void eigene_server_beenden(fs::path const& programm)
{
    std::error_code error;
    fs::path soll = fs::weakly_canonical(programm, error);
    if (error)
        soll = programm;
    std::string const soll_text = soll.string();
    std::string const geloescht = soll_text + " (deleted)";

    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        auto pid = parse_unsigned<std::uint32_t>(it->path().filename().string());
        if (!pid || *pid == 0)
            continue;
        char ziel[4096];
        ssize_t laenge = ::readlink((it->path() / "exe").c_str(), ziel, sizeof ziel);
        if (laenge <= 0 || static_cast<std::size_t>(laenge) >= sizeof ziel)
            continue;
        std::string_view exe(ziel, static_cast<std::size_t>(laenge));
        if (exe == soll_text || exe == geloescht)
            ::kill(static_cast<pid_t>(*pid), SIGTERM);
    }
}

} // namespace

Result<void> ollama_install(App& app, CallingWindow fenster)
{
    installation_starten(app, std::move(fenster.label));
    return {};
}

Result<void> ollama_aktualisieren(App& app, CallingWindow fenster)
{
    fs::path ordner = TRY(ollama_dir(app));
    eigene_server_beenden(eigene_programmdatei(ordner));
    std::error_code ignored;
    fs::remove_all(eigene_kopie(ordner), ignored);
    ollama_wahl_zuruecksetzen();

    auto einstellungen = ollama_einstellungen();
    for (int probe = 0; probe < einstellungen.ende_proben; ++probe) {
        if (!ollama_running())
            break;
        std::this_thread::sleep_for(einstellungen.ende_pause);
    }

    installation_starten(app, std::move(fenster.label));
    ollama_wahl_zuruecksetzen();
    return {};
}

} // namespace quonda_ai_lib

// Candidates, version probes, the cached choice and the port probe.
#include "suche.hpp"

#include "engines/ollama/einstellungen.hpp"

#include "core/child_process.hpp"
#include "core/numbers.hpp"
#include "core/utf8.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace quonda_ai_lib {

namespace fs = std::filesystem;

namespace {

// The remembered choice: no value while unknown, then none or a path.
struct Wahl {
    // Held by `ollama_binary` across the whole search, so a second caller waits and then reads the
    // finished choice instead of starting the same version probes again.
    std::mutex mutex;
    std::optional<std::optional<fs::path>> gewaehlt;
};

// A function-local static is built on the first call, even when several threads arrive at once, so
// the cache does not depend on the order in which globals are set up.
Wahl& wahl()
{
    static Wahl instance;
    return instance;
}

bool existiert(fs::path const& pfad)
{
    // The overload with an error code does not throw: a path that cannot be examined, say below an
    // unreadable folder, simply reads as missing.
    std::error_code error;
    return fs::exists(pfad, error); // follows links: a broken link counts as missing
}

// The first absolute folder of the search path that holds something named "ollama". Relative entries are
// passed over: they would make the choice depend on the working folder.
std::optional<fs::path> im_suchpfad(std::optional<std::string> const& suchpfad)
{
    // A search path from the settings replaces PATH outright, even when it is empty. With neither
    // of them the loop below does not run and the result is none.
    std::string pfad;
    if (suchpfad) {
        pfad = *suchpfad;
    } else if (char const* env = std::getenv("PATH")) {
        pfad = env;
    }
    // `rest` is a view into `pfad`, which must therefore stay unchanged during the loop. For
    // "bin::/usr/bin" the entries "bin" and "" are skipped and only /usr/bin is tried.
    std::string_view rest = pfad;
    while (!rest.empty()) {
        auto colon = rest.find(':');
        std::string_view ordner = rest.substr(0, colon);
        if (ordner.starts_with('/')) {
            fs::path kandidat = fs::path(ordner) / "ollama";
            if (existiert(kandidat))
                return kandidat;
        }
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

// The order is a preference: own copy, search path, fixed places, since `suchen` keeps the earlier
// of two equal versions. When the data folder cannot be determined the list is empty, and the
// other places are not tried either.
std::vector<fs::path> kandidaten(App& app, OllamaEinstellungen const& einstellungen)
{
    auto ordner = ollama_dir(app);
    if (!ordner)
        return {};
    std::vector<fs::path> liste { eigene_programmdatei(*ordner) };
    if (auto gefunden = im_suchpfad(einstellungen.suchpfad))
        liste.push_back(*gefunden);
    for (auto const& ort : einstellungen.feste_orte)
        liste.push_back(ort);

    std::vector<fs::path> vorhanden;
    for (auto const& pfad : liste) {
        bool doppelt = false;
        // The comparison is by text alone: "/usr/bin/../bin/ollama" equals "/usr/bin/ollama", but
        // a link to the same program remains a second candidate and costs one more version probe.
        for (auto const& schon : vorhanden)
            doppelt = doppelt || schon.lexically_normal() == pfad.lexically_normal();
        if (!doppelt && existiert(pfad))
            vorhanden.push_back(pfad);
    }
    return vorhanden;
}

// Runs every candidate once and keeps the highest version. One whose version cannot be read counts
// as 0.0.0, so it is still chosen when nothing better turns up.
std::optional<fs::path> suchen(App& app)
{
    auto einstellungen = ollama_einstellungen();
    std::optional<fs::path> gewaehlt;
    Fassung beste;
    for (auto const& kandidat : kandidaten(app, einstellungen)) {
        Fassung fassung = ollama_fassung(kandidat).value_or(Fassung {});
        // The first candidate needs the `!gewaehlt` test, because 0.0.0 is not greater than 0.0.0.
        // After that only a strictly higher version wins: 0.12.0 replaces 0.5.7, a second 0.12.0
        // changes nothing.
        if (!gewaehlt || fassung > beste) {
            gewaehlt = kandidat;
            beste = fassung;
        }
    }
    return gewaehlt;
}

// The last word that starts with a digit and holds a full stop: "0.5.7-rc1" reads 0.5.7, "0.12" 0.12.0.
std::optional<Fassung> fassung_im_text(std::string_view text)
{
    auto woerter = split_white_space(text);
    for (auto it = woerter.rbegin(); it != woerter.rend(); ++it) {
        std::string_view wort = *it;
        if (wort.empty() || wort[0] < '0' || wort[0] > '9' || wort.find('.') == std::string_view::npos)
            continue;
        // "0.5.7-rc1" yields 0, 5 and 7, and the loop ends before "rc1" is looked at. "0.12"
        // leaves through the break after 12, so the patch stays 0. A part that does not parse
        // reads 0.
        std::uint32_t teile[3] = { 0, 0, 0 };
        std::size_t index = 0;
        while (index < 3) {
            auto ende = wort.find_first_of(".-");
            teile[index++] = parse_unsigned<std::uint32_t>(wort.substr(0, ende)).value_or(0);
            if (ende == std::string_view::npos)
                break;
            wort.remove_prefix(ende + 1);
        }
        return Fassung { teile[0], teile[1], teile[2] };
    }
    return std::nullopt;
}

} // namespace

std::string Fassung::text() const
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

Result<fs::path> ollama_dir(App& app)
{
    return TRY(app.paths().data_dir()) / "ollama";
}

fs::path eigene_kopie(fs::path const& ollama_ordner)
{
    return ollama_ordner / "Ollama";
}

fs::path eigene_programmdatei(fs::path const& ollama_ordner)
{
    return eigene_kopie(ollama_ordner) / "bin" / "ollama";
}

bool ollama_running()
{
    auto einstellungen = ollama_einstellungen();
    // Non-blocking, so that `connect` returns at once and the wait is bounded by `poll` below.
    // Close-on-exec keeps the descriptor out of programs started meanwhile.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(einstellungen.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool offen = false;
    if (::connect(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0) {
        offen = true;
    } else if (errno == EINPROGRESS) {
        // `poll` also reports a refused connection as ready, so only SO_ERROR tells success from
        // failure. A timeout (0) or an interrupted wait (-1) counts as not running.
        pollfd warten { .fd = fd, .events = POLLOUT, .revents = 0 };
        if (::poll(&warten, 1, static_cast<int>(einstellungen.probe_zeit.count())) == 1) {
            int fehler = 0;
            socklen_t laenge = sizeof fehler;
            offen = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &fehler, &laenge) == 0 && fehler == 0;
        }
    }
    ::close(fd);
    return offen;
}

std::optional<Fassung> ollama_fassung(fs::path const& programm)
{
    auto lauf = process::run_captured(process::Command { .argv = { path_text_lossy(programm), "--version" } },
        process::CaptureOptions { .time_limit = ollama_einstellungen().fassung_zeit });
    if (!lauf || lauf->timed_out)
        return std::nullopt;
    // Standard error comes last, so a version word there wins.
    return fassung_im_text(utf8_lossy(lauf->out) + utf8_lossy(lauf->err));
}

std::optional<fs::path> ollama_binary(App& app)
{
    auto& cache = wahl();
    std::lock_guard lock(cache.mutex);
    if (cache.gewaehlt) {
        if (!*cache.gewaehlt)
            return std::nullopt;
        if (existiert(**cache.gewaehlt))
            return *cache.gewaehlt;
    }
    // The assignment sets the outer optional even when the search found nothing, which is what
    // turns "unknown" into "none" and spares later calls the search.
    cache.gewaehlt = suchen(app);
    return *cache.gewaehlt;
}

// Takes the same lock as the search, so a reset during a running search waits for it and then
// discards its result.
void ollama_wahl_zuruecksetzen()
{
    auto& cache = wahl();
    std::lock_guard lock(cache.mutex);
    cache.gewaehlt.reset();
}

} // namespace quonda_ai_lib

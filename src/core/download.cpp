// The download core on the libcurl easy interface.
#include "download.hpp"

#include "atomic_write.hpp"
#include "digest.hpp"
#include "einstellung.hpp"
#include "error_text.hpp"
#include "http_client.hpp"
#include "numbers.hpp"
#include "speicher_voll.hpp"
#include "unique_fd.hpp"

#include <curl/curl.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace quonda_ai_lib::download {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct CurlFree {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// State of one transfer, handed to the three curl callbacks as their user pointer. It lives on the
// stack of `holen` and refers to the caller's handler, so both must outlast curl_easy_perform.
struct Lauf {
    CURL* curl = nullptr;
    Handler const& handler;
    Grenzen grenzen;
    Clock::time_point beginn = Clock::now();

    Kopf kopf = {};             // of the head being read, then of the final answer
    bool kopf_gemeldet = false; // `handler.kopf` has been called
    std::optional<std::string> fehler = {};
    bool kopf_da = false; // the final answer's head is complete: the body's clock runs
    // Only meaningful once `kopf_da` is set; the callbacks set the two together.
    Clock::time_point letztes_stueck = {};
    Zeitlimit zeitlimit = Zeitlimit::Keines;

    // Passes the head to the handler at most once, though three places call it: the blank line
    // after a head, each body piece, and the end of the transfer. False means that the handler
    // refused and its text is in `fehler`.
    bool kopf_melden()
    {
        if (kopf_gemeldet)
            return true;
        // Set before the handler runs, so a refused head is not offered a second time.
        kopf_gemeldet = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &kopf.status);
        if (handler.kopf) {
            if (auto ok = handler.kopf(kopf); !ok) {
                fehler = std::move(ok).error();
                return false;
            }
        }
        return true;
    }
};

// ASCII only and independent of the locale, which is enough for header names and URL schemes.
char klein(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool gleich_ohne_gross(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (klein(a[i]) != klein(b[i]))
            return false;
    }
    return true;
}

// Also strips the line end that curl leaves on each header line, so the blank line closing a head
// becomes empty. The result points into the caller's buffer.
std::string_view ohne_blanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// "bytes 1000-9999/10000", "bytes */2000", "bytes 0-99/*".
void bereich_lesen(std::string_view wert, Kopf& kopf)
{
    if (wert.size() < 6 || !gleich_ohne_gross(wert.substr(0, 6), "bytes "))
        return;
    wert.remove_prefix(6);
    auto const schraeg = wert.find('/');
    if (schraeg == std::string_view::npos)
        return;
    kopf.gesamt = parse_unsigned<std::uint64_t>(ohne_blanks(wert.substr(schraeg + 1)));
    auto const bereich = ohne_blanks(wert.substr(0, schraeg));
    if (auto const strich = bereich.find('-'); strich != std::string_view::npos)
        kopf.anfang = parse_unsigned<std::uint64_t>(bereich.substr(0, strich));
}

// curl calls this once per complete header line. Any return value other than `laenge` aborts the
// transfer.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& lauf = *static_cast<Lauf*>(user);
    std::size_t const laenge = size * count;
    std::string_view zeile(data, laenge);
    // Starting from an empty head keeps the Content-Length of a redirect from being taken for that
    // of the file behind it.
    if (zeile.starts_with("HTTP/")) {
        // A new head: of a redirect, an interim answer or the final one.
        lauf.kopf = {};
        return laenge;
    }
    if (ohne_blanks(zeile).empty()) {
        long status = 0;
        curl_easy_getinfo(lauf.curl, CURLINFO_RESPONSE_CODE, &status);
        // NB: redirects and interim answers are followed by another head; only a final one starts the body.
        if (status < 200 || (status >= 300 && status < 400))
            return laenge;
        lauf.kopf_da = true;
        lauf.letztes_stueck = Clock::now();
        // Zero differs from the line's length, since even a blank line has its line end, so a
        // refusal stops the transfer before the body.
        return lauf.kopf_melden() ? laenge : 0;
    }
    auto const doppelpunkt = zeile.find(':');
    if (doppelpunkt == std::string_view::npos)
        return laenge;
    auto const name = ohne_blanks(zeile.substr(0, doppelpunkt));
    auto const wert = ohne_blanks(zeile.substr(doppelpunkt + 1));
    if (gleich_ohne_gross(name, "Content-Length"))
        lauf.kopf.laenge = parse_unsigned<std::uint64_t>(wert);
    else if (gleich_ohne_gross(name, "Content-Range"))
        bereich_lesen(wert, lauf.kopf);
    return laenge;
}

// Receives the body in pieces that are not null-terminated. Reporting the head here covers an
// answer that `on_header` passed over by its status, such as a 3xx without a Location, which curl
// does not follow.
std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& lauf = *static_cast<Lauf*>(user);
    std::size_t const laenge = size * count;
    if (!lauf.kopf_melden())
        return CURL_WRITEFUNC_ERROR;
    lauf.kopf_da = true;
    // Taken before `stueck` runs, so the time the handler spends on a piece counts towards the
    // next gap.
    lauf.letztes_stueck = Clock::now();
    if (lauf.handler.stueck) {
        if (auto ok = lauf.handler.stueck(std::string_view(data, laenge)); !ok) {
            lauf.fehler = std::move(ok).error();
            return CURL_WRITEFUNC_ERROR;
        }
    }
    return laenge;
}

// curl also calls this while no data flows, roughly once a second, so a limit may take effect
// slightly late. A nonzero return aborts the transfer. The head limit runs from the start and
// includes connecting and redirects; the other restarts with each piece: at 30 s, a piece every 20
// s keeps a transfer going however long it lasts.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto& lauf = *static_cast<Lauf*>(user);
    auto const jetzt = Clock::now();
    if (!lauf.kopf_da && jetzt - lauf.beginn > lauf.grenzen.kopf)
        lauf.zeitlimit = Zeitlimit::Kopf;
    else if (lauf.kopf_da && jetzt - lauf.letztes_stueck > lauf.grenzen.stillstand)
        lauf.zeitlimit = Zeitlimit::Stillstand;
    return lauf.zeitlimit == Zeitlimit::Keines ? 0 : 1;
}

bool ist_https(std::string_view url)
{
    return url.size() >= 8 && gleich_ohne_gross(url.substr(0, 8), "https://");
}

std::string millisekunden(std::chrono::milliseconds zeit)
{
    return std::to_string(zeit.count());
}

// A file written through the system's calls, so that every failure has its errno text.
class Schreiber {
public:
    // O_TRUNC drops whatever an earlier attempt left under this name, so writing starts at byte 0.
    static Result<Schreiber> neu(fs::path const& pfad)
    {
        UniqueFd fd { ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) };
        if (!fd)
            return fail(io_fehler_text(last_os_error()));
        return Schreiber(std::move(fd));
    }

    Result<void> schreiben(std::string_view bytes)
    {
        return write_all(fd_.get(), bytes);
    }

    // Flushes to disk before closing, so that write errors the system reports late still surface
    // here. Nothing can be written afterwards.
    Result<void> abschliessen()
    {
        if (::fsync(fd_.get()) != 0 || !fd_.close())
            return fail(io_fehler_text(last_os_error()));
        return {};
    }

private:
    explicit Schreiber(UniqueFd fd)
        : fd_(std::move(fd))
    {
    }
    UniqueFd fd_;
};

} // namespace

DownloadEinstellungen download_einstellungen()
{
    return einstellung<DownloadEinstellungen>().lesen();
}

void download_einstellungen_setzen(DownloadEinstellungen einstellungen)
{
    einstellung<DownloadEinstellungen>().setzen(std::move(einstellungen));
}

// Blocks until the transfer ends. An HTTP refusal such as 404 is not an error here: `fehler` stays
// empty and the caller judges `kopf.status`. `fehler` is set when the transfer broke off, a limit
// was hit or the handler refused.
Ende holen(Anfrage const& anfrage, Handler const& handler)
{
    // libcurl's global setup must come before the first handle; threads arriving together wait
    // here until it is done.
    static std::once_flag einmal;
    std::call_once(einmal, [] { MUST(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK); });

    // Held by value for the whole transfer, so changed settings apply to transfers started later.
    auto const einstellungen = download_einstellungen();
    Ende ende;
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        ende.fehler = "Der HTTP-Client ließ sich nicht anlegen.";
        return ende;
    }
    CURL* c = curl.get();
    // Starts out empty, so that an empty buffer after a failure means curl left no detail and the
    // general text for the code is used.
    char fehlertext[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, fehlertext);
    // Keeps curl from using signals for its timeouts, which would disturb other threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_URL, anfrage.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // An address that starts on https never continues in the clear.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, ist_https(anfrage.url) ? "https" : "http,https");
    // Loopback addresses are reached directly even when the environment names a proxy.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // Bounds connecting only. No limit is set on the total time, since a large file may take long;
    // `on_progress` watches for silence instead.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(einstellungen.grenzen.verbindung.count()));
    // Without a path of our own, curl keeps its default certificate store.
    if (!einstellungen.zertifikate.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, einstellungen.zertifikate.c_str());

    // curl keeps only the pointer to this list, so it must live until the transfer has ended.
    std::unique_ptr<curl_slist, SlistFree> kopfzeilen;
    if (anfrage.ab) {
        // An `ab` of 1000 sends "Range: bytes=1000-", everything from offset 1000 on. A server may
        // ignore this and answer 200 with the whole file, so the handler has to look at the status
        // and `anfang` before appending.
        auto const range = "Range: bytes=" + std::to_string(*anfrage.ab) + "-";
        kopfzeilen.reset(curl_slist_append(nullptr, range.c_str()));
        if (!kopfzeilen) {
            ende.fehler = "Der HTTP-Client ließ sich nicht anlegen.";
            return ende;
        }
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, kopfzeilen.get());
    }

    Lauf lauf { .curl = c, .handler = handler, .grenzen = einstellungen.grenzen };
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &lauf);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &lauf);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &lauf);
    // Progress calls are off by default; without this line `on_progress` would not run and neither
    // of its limits would apply.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    CURLcode const code = curl_easy_perform(c);
    // A final answer may have no body and a status that `on_header` skips, such as 304. Its head
    // is reported here, after the transfer.
    if (code == CURLE_OK && lauf.kopf_melden()) {
        ende.kopf = lauf.kopf;
        return ende;
    }
    ende.kopf = lauf.kopf;
    if (!lauf.kopf_da)
        ende.kopf = {};
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &ende.kopf.status);
    // curl still knows the last status it saw, for example the 302 of a redirect whose target did
    // not answer. Zero says that no final head arrived.
    if (!lauf.kopf_da)
        ende.kopf.status = 0;
    ende.zeitlimit = lauf.zeitlimit;
    // The order matters: when a callback aborts, curl itself reports only a general write or abort
    // error, so the handler's text and the limits come before curl's own message.
    if (lauf.fehler)
        ende.fehler = std::move(lauf.fehler);
    else if (lauf.zeitlimit == Zeitlimit::Kopf)
        ende.fehler = "Operation timed out after " + millisekunden(lauf.grenzen.kopf) + " milliseconds waiting for the answer";
    else if (lauf.zeitlimit == Zeitlimit::Stillstand)
        ende.fehler = "Operation timed out after " + millisekunden(lauf.grenzen.stillstand) + " milliseconds without data";
    else
        ende.fehler = fehlertext[0] != '\0' ? std::string(fehlertext) : std::string(curl_easy_strerror(code));
    return ende;
}

// Loads into a neighbouring ".part" file and gives it the name `ziel` only after status, writing
// and checksum have passed, so a failed download leaves an existing `ziel` as it was. Returns
// nothing on success. `sha256` must be lower-case hex, since it is compared as text.
std::optional<Fehlschlag> datei_laden(std::string const& url, fs::path const& ziel, std::optional<std::string> const& sha256)
{
    // "a.bin" becomes "a.bin.part" in the same directory, which keeps the final rename within one
    // file system.
    auto const teil = fs::path(ziel.string() + ".part");
    std::optional<Schreiber> datei;
    Sha256Stream summe;
    // `holen` returns handler errors and network errors in the same field; this flag tells a disk
    // failure from a failed transfer.
    bool io_fehler = false;
    auto ende = holen({ .url = url },
        { .kopf = [&](Kopf const& kopf) -> Result<void> {
             // Accepting a refusal without opening a file lets the transfer finish, so the status
             // can be reported below.
             if (kopf.status < 200 || kopf.status > 299)
                 return {};
             auto neu = Schreiber::neu(teil);
             // Must be noted before TRY, which leaves the lambda on failure.
             io_fehler = !neu;
             datei = TRY(std::move(neu));
             return {};
         },
            .stueck = [&](std::string_view bytes) -> Result<void> {
                if (!datei)
                    return {}; // the body of a refusal
                summe.update(bytes);
                auto geschrieben = datei->schreiben(bytes);
                io_fehler = !geschrieben;
                return geschrieben;
            } });

    // Shared way out for every failure after the transfer. An error while removing is ignored so
    // that the first cause is the one reported, and the partial file is not kept for resuming.
    auto aufgeben = [&](Fehlschlag::Art art, std::string text) {
        std::error_code egal;
        fs::remove(teil, egal);
        if (art == Fehlschlag::Art::Datei && meldet_speicher_voll(text))
            text = speicher_voll_text(quonda_ai_lib::texte::speicher_voll::download);
        return Fehlschlag { art, std::move(text) };
    };
    if (ende.fehler)
        return aufgeben(io_fehler ? Fehlschlag::Art::Datei : Fehlschlag::Art::Transfer, std::move(*ende.fehler));
    if (ende.kopf.status < 200 || ende.kopf.status > 299 || !datei)
        return aufgeben(Fehlschlag::Art::Status, http::status_text(ende.kopf.status));
    // Comes before the rename, so that `ziel` does not get a file whose contents have yet to reach
    // the disk.
    if (auto ok = datei->abschliessen(); !ok)
        return aufgeben(Fehlschlag::Art::Datei, ok.error());
    // The sum was built from the pieces as they arrived, so the file need not be read again.
    // Without an expected value there is no comparison.
    if (sha256 && hex_lower(summe.finish()) != *sha256)
        return aufgeben(Fehlschlag::Art::Pruefsumme, "SHA-256 mismatch");
    std::error_code fehler;
    // Replaces an existing `ziel` in one step; a reader sees the old file or the complete new one.
    fs::rename(teil, ziel, fehler);
    if (fehler)
        return aufgeben(Fehlschlag::Art::Datei, io_fehler_text(fehler));
    return std::nullopt;
}

// Reads in blocks of 65536 bytes, so memory use does not grow with the file. An empty file gives
// the digest of zero bytes.
Result<std::string> datei_sha256(fs::path const& pfad)
{
    UniqueFd fd { ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC) };
    if (!fd)
        return fail(io_fehler_text(last_os_error()));
    Sha256Stream summe;
    std::unique_ptr<char[]> puffer(new char[1 << 16]);
    for (;;) {
        ssize_t const gelesen = ::read(fd.get(), puffer.get(), 1 << 16);
        if (gelesen < 0) {
            // A signal interrupted the read before any data came; nothing is lost by trying again.
            if (errno == EINTR)
                continue;
            return fail(io_fehler_text(last_os_error()));
        }
        if (gelesen == 0)
            break;
        summe.update(std::string_view(puffer.get(), static_cast<std::size_t>(gelesen)));
    }
    return hex_lower(summe.finish());
}

} // namespace quonda_ai_lib::download

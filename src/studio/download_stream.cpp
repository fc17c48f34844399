// The streamed GET of large downloads on the libcurl easy interface.
#include "download_stream.hpp"

#include "datei_schreiber.hpp"
#include "modell_texte.hpp"

#include "core/http_client.hpp"
#include "core/numbers.hpp"
#include "core/text_format.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>

namespace quonda_ai_lib::studio {

namespace {

using Clock = std::chrono::steady_clock;

struct CurlFree {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The state of one transfer, shared by the three libcurl callbacks through their user pointer.
// `handler` is a reference, so the caller's handlers must outlive `curl_easy_perform`.
struct Lauf {
    CURL* curl = nullptr;
    DownloadHandler const& handler;
    std::optional<std::chrono::milliseconds> limit;

    DownloadKopf kopf = {};     // of the head being read, then of the final answer
    bool kopf_gemeldet = false; // `handler.kopf` has been called
    std::optional<std::string> fehler = {};
    bool uhr_laeuft = false;
    Clock::time_point letztes_stueck = {};
    bool stillstand = false;

    // Reports the head at most once, whichever caller comes first: the end of the head, the first
    // piece of the body or the end of the transfer. False means that the handler refused, with its
    // error kept in `fehler`.
    bool kopf_melden()
    {
        if (kopf_gemeldet)
            return true;
        // Set before the handler runs, so a handler that fails is not called a second time.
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

// Header names are case-insensitive in HTTP, so "content-length" must match "Content-Length".
// Folding covers ASCII letters and does not depend on the locale.
bool gleich_ohne_gross(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto klein = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (klein(a[i]) != klein(b[i]))
            return false;
    }
    return true;
}

std::string_view ohne_blanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// libcurl passes one complete header line per call, line end included. Returning anything but the
// length aborts the transfer.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& lauf = *static_cast<Lauf*>(user);
    std::size_t const laenge = size * count;
    std::string_view zeile(data, laenge);
    // Resetting here keeps a redirect's Content-Length from being taken for the length of the
    // final answer.
    if (zeile.starts_with("HTTP/")) {
        // A new head: of a redirect, an interim answer or the final one.
        lauf.kopf = {};
        return laenge;
    }
    // The blank line ends a head. A 302 or a 100 returns early and waits for the next head; a 200
    // or a 404 starts the stall clock and is reported.
    if (ohne_blanks(zeile).empty()) {
        long status = 0;
        curl_easy_getinfo(lauf.curl, CURLINFO_RESPONSE_CODE, &status);
        // NB: redirects and interim answers are followed by another head; only a final one starts the body.
        if (status < 200 || (status >= 300 && status < 400))
            return laenge;
        lauf.uhr_laeuft = true;
        lauf.letztes_stueck = Clock::now();
        return lauf.kopf_melden() ? laenge : 0;
    }
    auto const doppelpunkt = zeile.find(':');
    if (doppelpunkt == std::string_view::npos)
        return laenge;
    auto const name = ohne_blanks(zeile.substr(0, doppelpunkt));
    auto const wert = ohne_blanks(zeile.substr(doppelpunkt + 1));
    if (gleich_ohne_gross(name, "Content-Length")) {
        lauf.kopf.laenge = parse_unsigned<std::uint64_t>(wert);
    } else if (gleich_ohne_gross(name, "Content-Range")) {
        // "bytes 100-999/1000" gives 1000: the size of the whole file, whereas Content-Length
        // would count just the 900 bytes sent.
        auto const schraeg = wert.rfind('/');
        if (schraeg != std::string_view::npos)
            lauf.kopf.gesamt = parse_unsigned<std::uint64_t>(wert.substr(schraeg + 1));
    }
    return laenge;
}

std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& lauf = *static_cast<Lauf*>(user);
    std::size_t const laenge = size * count;
    // Usually the head has been reported by now and this returns true at once. A 3xx answer that
    // is not followed but has a body is first reported here, because `on_header` passes over 3xx.
    if (!lauf.kopf_melden())
        return CURL_WRITEFUNC_ERROR;
    lauf.letztes_stueck = Clock::now();
    if (lauf.handler.stueck) {
        if (auto ok = lauf.handler.stueck(std::string_view(data, laenge)); !ok) {
            lauf.fehler = std::move(ok).error();
            return CURL_WRITEFUNC_ERROR;
        }
    }
    return laenge;
}

// libcurl calls this regularly even while no data arrives, which is what lets a silent connection
// be noticed. A result other than 0 aborts the transfer, and `stillstand` records that the limit
// was the reason.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto& lauf = *static_cast<Lauf*>(user);
    if (lauf.limit && lauf.uhr_laeuft && Clock::now() - lauf.letztes_stueck > *lauf.limit) {
        lauf.stillstand = true;
        return 1;
    }
    return 0;
}

} // namespace

DownloadEnde download_stream(DownloadAnfrage const& anfrage, DownloadHandler const& handler)
{
    // The global set-up must be done before the first handle is created and must not race between
    // threads, hence the `once_flag`.
    static std::once_flag einmal;
    std::call_once(einmal, [] { MUST(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK); });

    DownloadEnde ende;
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        ende.fehler = "Der HTTP-Client ließ sich nicht anlegen.";
        return ende;
    }
    CURL* c = curl.get();
    char fehlertext[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, fehlertext);
    // Keeps libcurl from using signals for timeouts, which would be unsound in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_URL, anfrage.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR,
        anfrage.weiterleitung == Weiterleitung::NurHttps ? "https" : "http,https");
    // Requests to the local machine bypass a proxy set in the environment.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);

    std::unique_ptr<curl_slist, SlistFree> kopfzeilen;
    if (anfrage.ab) {
        // The range is open at its end: `ab` = 1000 sends "Range: bytes=1000-", which asks for
        // everything from the 1001st byte on.
        auto const range = "Range: bytes=" + std::to_string(*anfrage.ab) + "-";
        kopfzeilen.reset(curl_slist_append(nullptr, range.c_str()));
        if (!kopfzeilen) {
            ende.fehler = "Der HTTP-Client ließ sich nicht anlegen.";
            return ende;
        }
        // libcurl keeps the pointer without copying the list, so `kopfzeilen` has to live until
        // the transfer is over.
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, kopfzeilen.get());
    }

    Lauf lauf { .curl = c, .handler = handler, .limit = anfrage.stillstand_limit };
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &lauf);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &lauf);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &lauf);
    // Progress calls are off by default; without this line `on_progress` would not run and the
    // stall limit would have no effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    CURLcode const code = curl_easy_perform(c);
    // Catches a final answer not yet reported, such as a 304 without a body. If the handler
    // refuses it here, the code below returns its error although libcurl itself succeeded.
    if (code == CURLE_OK && lauf.kopf_melden()) {
        ende.kopf = lauf.kopf;
        return ende;
    }
    ende.kopf = lauf.kopf;
    // `kopf.status` is otherwise filled in by `kopf_melden`, which may not have run; without any
    // answer libcurl gives 0.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &ende.kopf.status);
    // The handler's error and the stall come first, because libcurl would describe both merely as
    // an aborted transfer.
    if (lauf.fehler)
        ende.fehler = std::move(lauf.fehler);
    else if (lauf.stillstand)
        ende.stillstand = true;
    else
        ende.fehler = fehlertext[0] != '\0' ? std::string(fehlertext) : std::string(curl_easy_strerror(code));
    return ende;
}

Result<void> datei_laden(std::string const& url, std::filesystem::path const& ziel, Weiterleitung weiterleitung)
{
    std::optional<DateiSchreiber> datei;
    auto ende = download_stream({ .url = url, .weiterleitung = weiterleitung },
        { .kopf = [&](DownloadKopf const& kopf) -> Result<void> {
             // The file is opened once a 2xx status is known, so a refusal such as 404 neither
             // creates nor truncates `ziel`.
             if (kopf.status < 200 || kopf.status > 299)
                 return {};
             datei = TRY(DateiSchreiber::oeffnen(ziel, DateiSchreiber::Art::Neu));
             return {};
         },
            .stueck = [&](std::string_view bytes) -> Result<void> {
                if (!datei)
                    return {}; // the body of a refusal
                return datei->schreiben(bytes);
            } });
    if (ende.fehler)
        return fail(std::move(*ende.fehler));
    // A refusal is a completed transfer for libcurl, so the status has to be checked separately.
    // Testing `datei` guards the access below.
    if (ende.kopf.status < 200 || ende.kopf.status > 299 || !datei)
        return fail(format_text(texte::download_fehlgeschlagen, { http::status_text(ende.kopf.status) }));
    return datei->abschliessen(DateiSchreiber::Flush::Nein);
}

} // namespace quonda_ai_lib::studio

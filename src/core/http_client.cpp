// The libcurl easy interface behind `http::Client`.
#include "http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace quonda_ai_lib::http {

namespace {

// Sends HTTP requests over one libcurl easy handle per `Client`, one after another on the calling
// thread. `Client::stream` does the work: it sets the options, runs one transfer per hop and turns
// the result into a `Streamed`; `Client::fetch` is the same call with a handler that collects the
// body. While a transfer runs, libcurl calls `on_write`, which shares a `Transfer` with `stream`
// and passes the status and the pieces on. Redirects are followed by libcurl, or by the loop in
// `stream` when an address check or credential headers are present. The library must be
// initialised before the first handle is made.
void global_init()
{
    // Threads that create their first clients at the same time wait here until one of them has
    // finished the initialisation.
    static std::once_flag once;
    std::call_once(once, [] { MUST(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK); });
}

// Frees the whole list from its head, so a `Slist` must hold the head and nothing else may free
// its nodes.
struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

// Reaches `on_write` through CURLOPT_WRITEDATA. One object serves all hops of a request: `stream`
// resets only `redirecting` between them, so `head_seen` keeps `on_head` to a single call.
struct Transfer {
    CURL* handle;
    StreamHandlers const& handlers;
    bool checks_redirects = false;
    bool head_seen = false;
    bool redirecting = false; // this hop's answer is a redirect that the caller follows itself
    // Tells a handler's stop from a real failure, since `curl_easy_perform` returns an error code
    // for both.
    bool stopped = false;
};

// A 3xx answer with an address to go on to. NB: libcurl works out the redirect's address only once the
// transfer is done; while its body arrives, the Location header tells.
bool is_redirect(CURL* curl)
{
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_header* location = nullptr;
    // The status alone is not enough: a 304 without Location is a final answer and goes to the
    // handlers, while a 302 with one is a hop. The -1 asks for the headers of the latest request.
    return status / 100 == 3 && curl_easy_header(curl, "Location", 0, CURLH_HEADER, -1, &location) == CURLHE_OK;
}

// The address a finished 3xx answer redirects to.
char const* redirect_url(CURL* curl)
{
    long status = 0;
    char* next = nullptr;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
    // The text belongs to the handle, so the caller copies it before the next transfer. Null ends
    // the hop loop in `stream`.
    return status / 100 == 3 ? next : nullptr;
}

// Returning the full length tells libcurl that the piece was taken; CURL_WRITEFUNC_ERROR aborts
// the transfer.
std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t const length = size * count;
    // The first piece decided that this body belongs to a redirect; its remaining pieces are
    // swallowed without asking again.
    if (transfer.redirecting)
        return length;
    if (!transfer.head_seen) {
        if (transfer.checks_redirects && is_redirect(transfer.handle)) {
            transfer.redirecting = true;
            return length;
        }
        // Set only once the answer is known to be final, so a redirect's status never reaches
        // `on_head` when `stream` follows the hops.
        transfer.head_seen = true;
        if (transfer.handlers.on_head) {
            long status = 0;
            curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
            if (transfer.handlers.on_head(status) == Flow::Stop) {
                transfer.stopped = true;
                return CURL_WRITEFUNC_ERROR;
            }
        }
    }
    // The piece that triggered `on_head` is also the first one for `on_body`. The view points into
    // libcurl's buffer and holds only during the call, so a handler that keeps the bytes must copy
    // them.
    if (transfer.handlers.on_body && transfer.handlers.on_body(std::string_view(data, length)) == Flow::Stop) {
        transfer.stopped = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return length;
}

long millis(std::chrono::milliseconds value)
{
    // `curl_easy_setopt` is variadic and reads these options as a long, so the argument must have
    // exactly that type.
    return static_cast<long>(value.count());
}

// Control characters would end the header line early and let the rest pass for headers of its own.
bool header_text_ok(std::string_view text)
{
    for (char c : text) {
        // With a signed char, a byte such as 0xC3 would be negative and count as a control
        // character; as unsigned it passes, and so does UTF-8 text.
        auto const byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            return false;
    }
    return true;
}

// Scheme, host and port of an absolute address, with the scheme's default port filled in; empty when the
// address cannot be read.
std::string origin_of(std::string const& url)
{
    std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return {};
    std::string origin;
    for (auto part : { CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT }) {
        char* text = nullptr;
        // The default port makes an address without a port equal to one that spells it out: scheme
        // https and host "Host" give "https\nhost\n443\n" either way.
        if (curl_url_get(parsed.get(), part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) != CURLUE_OK)
            return {};
        std::string piece(text);
        // The text was allocated by libcurl and must go back through `curl_free`, after the copy
        // into `piece`.
        curl_free(text);
        std::ranges::transform(piece, piece.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The line feed keeps the parts apart; without it host "a1" with port 23 would equal host
        // "a12" with port 3.
        origin += piece + "\n";
    }
    return origin;
}

bool is_credential(Request const& request, std::string const& name)
{
    // Header names ignore case in HTTP, so "x-api-key" in the list also covers a header written
    // "X-Api-Key".
    return std::ranges::any_of(request.credential_headers, [&](std::string const& credential) {
        return credential.size() == name.size()
            && std::ranges::equal(credential, name, [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    });
}

} // namespace

Request json_post(std::string url, std::string json_text)
{
    return Request {
        .method = Method::Post,
        .url = std::move(url),
        .headers = { { "Content-Type", "application/json" } },
        .body = std::move(json_text),
    };
}

Result<Client> Client::create()
{
    global_init();
    CURL* handle = curl_easy_init();
    if (handle == nullptr)
        return fail("Der HTTP-Client ließ sich nicht anlegen.");
    return Client(handle);
}

// The source is left with null, so the handle is cleaned up once. A moved-from client may only be
// destroyed or assigned to.
Client::Client(Client&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr))
{
}

Client& Client::operator=(Client&& other) noexcept
{
    // Without this test a self-move would clean up the very handle that it then keeps.
    if (this != &other) {
        if (handle_ != nullptr)
            curl_easy_cleanup(static_cast<CURL*>(handle_));
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

Client::~Client()
{
    if (handle_ != nullptr)
        curl_easy_cleanup(static_cast<CURL*>(handle_));
}

Streamed Client::stream(Request const& request, StreamHandlers const& handlers)
{
    // Runs before the handle is touched, so a refused request sends nothing and reports status 0.
    // The message names the header but leaves out its value, which may be a credential.
    for (auto const& [name, value] : request.headers) {
        if (name.empty() || !header_text_ok(name) || !header_text_ok(value))
            return Streamed { .error = "invalid HTTP header: " + (header_text_ok(name) ? name : std::string("(unreadable name)")) };
    }

    CURL* curl = static_cast<CURL*>(handle_);
    // NB: a reset clears the previous request's options but keeps the connection cache.
    curl_easy_reset(curl);

    // NB: libcurl's own redirects keep every custom header; a request with credentials follows them itself.
    bool const checks_redirects
        = request.max_redirects > 0 && (request.redirect_check || !request.credential_headers.empty());
    // Zeroed so that an empty text after the transfer means libcurl wrote no message.
    char error_buffer[CURL_ERROR_SIZE] = {};
    char const* protocols = request.protocols == Protocols::HttpsOnly ? "https" : "http,https";
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
    // Keeps libcurl from using signals for its time-outs, which would disturb other threads of the
    // process.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    // Only one side follows redirects. When `stream` does, this option stays off and
    // `curl_easy_perform` returns after each 3xx; with `max_redirects` 0 a 3xx is simply the
    // answer.
    if (request.max_redirects > 0 && !checks_redirects) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, request.max_redirects);
    }

    if (request.method == Method::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // NB: never a null pointer here, which would make libcurl read the body from a callback instead.
        char const* body = request.body ? request.body->c_str() : "";
        // libcurl keeps this pointer without copying the text, so the request must stay unchanged
        // until the call returns. The explicit size lets the body contain NUL bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
            static_cast<curl_off_t>(request.body ? request.body->size() : 0));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    Slist headers;
    auto set_headers = [&](bool with_credentials) {
        Slist lines;
        auto add_header = [&](std::string const& line) {
            curl_slist* grown = curl_slist_append(lines.get(), line.c_str());
            // Appending to a non-empty list returns the same head. Ownership must be released
            // first, or `reset` would free the list it is about to hold.
            if (grown != nullptr) {
                (void)lines.release();
                lines.reset(grown);
            }
        };
        for (auto const& [name, value] : request.headers) {
            if (with_credentials || !is_credential(request, name))
                add_header(name + ": " + value);
        }
        // NB: without this libcurl waits for "100 Continue" before sending a larger body.
        add_header("Expect:");
        // The handle gets the new list before the move below frees the old one, so it never points
        // at freed lines. `headers` then keeps the list alive for the transfers.
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lines.get());
        headers = std::move(lines);
    };
    set_headers(true);
    std::string const first_origin = request.credential_headers.empty() ? std::string() : origin_of(request.url);
    // Goes from true to false once and never back: a later redirect to the first origin does not
    // bring the credentials back.
    bool credentials_sent = !request.credential_headers.empty();

    if (request.connect_timeout)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, millis(*request.connect_timeout));
    if (request.low_speed) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, request.low_speed->bytes_per_second);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.low_speed->duration.count()));
    }

    Transfer transfer { .handle = curl, .handlers = handlers, .checks_redirects = checks_redirects };
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    Streamed outcome;
    std::optional<std::string> refused;
    std::string url = request.url;
    // Without a total time-out this is just the present moment and is never read.
    auto const deadline = std::chrono::steady_clock::now() + request.total_timeout.value_or(std::chrono::milliseconds(0));
    CURLcode code = CURLE_OK;
    // `hops` counts the redirects already followed; every way out of the loop is a `break`.
    for (long hops = 0;; ++hops) {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        if (request.total_timeout) {
            auto left = hops == 0
                ? *request.total_timeout
                : std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // libcurl takes 0 as no limit at all, hence the floor of 1 ms. With a limit of 5000 ms
            // and 3200 ms spent, the next hop gets 1800; once the time is used up, it gets 1 and
            // ends with libcurl's own time-out.
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, millis(std::max(left, std::chrono::milliseconds(1))));
        }
        transfer.redirecting = false;
        code = curl_easy_perform(curl);
        char const* next = checks_redirects && code == CURLE_OK && !transfer.stopped ? redirect_url(curl) : nullptr;
        if (next == nullptr)
            break;
        // With a maximum of 2, the redirects at `hops` 0 and 1 are followed and a third one, at 2,
        // is refused.
        if (hops == request.max_redirects) {
            refused = "Maximum (" + std::to_string(request.max_redirects) + ") redirects followed";
            break;
        }
        if (request.redirect_check) {
            if (auto allowed = request.redirect_check(next); !allowed) {
                refused = std::move(allowed).error();
                break;
            }
        }
        // Copied now because `next` points into the handle's memory, which the next transfer may
        // change.
        url = next;
        // If the first address could not be read, there is no origin to compare with, and any
        // redirect drops the credentials.
        if (credentials_sent && (first_origin.empty() || origin_of(url) != first_origin)) {
            set_headers(false);
            credentials_sent = false;
        }
        // As libcurl does when it follows itself: a POST answered with 301, 302 or 303 goes on as a GET.
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // 307 and 308 keep the method and the body. Once switched, the handle stays on GET for all
        // later hops, even through a 307.
        if (request.method == Method::Post && (status == 301 || status == 302 || status == 303))
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    // The status of the last hop: a refused redirect reports its 3xx together with the error.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.status);
    outcome.stopped = transfer.stopped;
    // A refusal comes first because its transfer ended with CURLE_OK. Otherwise the buffer's
    // detailed message is preferred to the general text for the code.
    if (refused)
        outcome.error = std::move(refused);
    else if (code != CURLE_OK && !transfer.stopped)
        outcome.error = error_buffer[0] != '\0' ? std::string(error_buffer) : std::string(curl_easy_strerror(code));
    // The options point into this frame and the request; none may outlive the call.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    return outcome;
}

Result<Response> Client::fetch(Request const& request)
{
    Response response;
    Streamed outcome = stream(request, StreamHandlers {
        .on_body = [&](std::string_view piece) {
            response.body += piece;
            return Flow::Continue;
        },
    });
    // A body that broke off midway is dropped with the failure, while a 404 arrives as a normal
    // response with its body.
    if (outcome.error)
        return fail(std::move(*outcome.error));
    response.status = outcome.status;
    return response;
}

std::string status_text(long status)
{
    char const* reason = nullptr;
    switch (status) {
    case 100: reason = "Continue"; break;
    case 101: reason = "Switching Protocols"; break;
    case 102: reason = "Processing"; break;
    case 200: reason = "OK"; break;
    case 201: reason = "Created"; break;
    case 202: reason = "Accepted"; break;
    case 203: reason = "Non-Authoritative Information"; break;
    case 204: reason = "No Content"; break;
    case 205: reason = "Reset Content"; break;
    case 206: reason = "Partial Content"; break;
    case 207: reason = "Multi-Status"; break;
    case 208: reason = "Already Reported"; break;
    case 226: reason = "IM Used"; break;
    case 300: reason = "Multiple Choices"; break;
    case 301: reason = "Moved Permanently"; break;
    case 302: reason = "Found"; break;
    case 303: reason = "See Other"; break;
    case 304: reason = "Not Modified"; break;
    case 305: reason = "Use Proxy"; break;
    case 307: reason = "Temporary Redirect"; break;
    case 308: reason = "Permanent Redirect"; break;
    case 400: reason = "Bad Request"; break;
    case 401: reason = "Unauthorized"; break;
    case 402: reason = "Payment Required"; break;
    case 403: reason = "Forbidden"; break;
    case 404: reason = "Not Found"; break;
    case 405: reason = "Method Not Allowed"; break;
    case 406: reason = "Not Acceptable"; break;
    case 407: reason = "Proxy Authentication Required"; break;
    case 408: reason = "Request Timeout"; break;
    case 409: reason = "Conflict"; break;
    case 410: reason = "Gone"; break;
    case 411: reason = "Length Required"; break;
    case 412: reason = "Precondition Failed"; break;
    case 413: reason = "Payload Too Large"; break;
    case 414: reason = "URI Too Long"; break;
    case 415: reason = "Unsupported Media Type"; break;
    case 416: reason = "Range Not Satisfiable"; break;
    case 417: reason = "Expectation Failed"; break;
    case 418: reason = "I'm a teapot"; break;
    case 421: reason = "Misdirected Request"; break;
    case 422: reason = "Unprocessable Entity"; break;
    case 423: reason = "Locked"; break;
    case 424: reason = "Failed Dependency"; break;
    case 426: reason = "Upgrade Required"; break;
    case 428: reason = "Precondition Required"; break;
    case 429: reason = "Too Many Requests"; break;
    case 431: reason = "Request Header Fields Too Large"; break;
    case 451: reason = "Unavailable For Legal Reasons"; break;
    case 500: reason = "Internal Server Error"; break;
    case 501: reason = "Not Implemented"; break;
    case 502: reason = "Bad Gateway"; break;
    case 503: reason = "Service Unavailable"; break;
    case 504: reason = "Gateway Timeout"; break;
    case 505: reason = "HTTP Version Not Supported"; break;
    case 506: reason = "Variant Also Negotiates"; break;
    case 507: reason = "Insufficient Storage"; break;
    case 508: reason = "Loop Detected"; break;
    case 510: reason = "Not Extended"; break;
    case 511: reason = "Network Authentication Required"; break;
    default: break;
    }
    // A code outside the table stands alone: 299 gives "299".
    std::string text = std::to_string(status);
    if (reason != nullptr)
        text += std::string(" ") + reason;
    return text;
}

} // namespace quonda_ai_lib::http

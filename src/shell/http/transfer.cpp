// A page's HTTP request on libcurl: one easy handle per hop in a multi handle of its own, so that the thread
// can be woken to resume a paused body or to stop.
#include "transfer.hpp"

#include "core/text_format.hpp"
#include "shell/http/texte.hpp"

#include <algorithm>
#include <memory>
#include <system_error>

namespace quonda_ai_lib::http_plugin {

namespace {

// Runs one request on a thread of its own, which the first `head` or `next_piece` starts. `run`
// performs hop after hop until a response is no redirect; libcurl's callbacks fill in the head and
// `body_`, and waiting callers are woken through `changed_`. State shared with callers is guarded
// by `mutex_`, while the fields of the hop in progress belong to the thread. A full `body_` pauses
// the transfer until a reader empties it, and `stop` overrides whatever else a caller could be
// told.
struct EasyFree {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl needs its global setup before the first handle, and transfers may be built on several
// threads at once.
void global_init()
{
    static std::once_flag once;
    std::call_once(once, [] { MUST(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK); });
}

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    // Folds ASCII letters without regard to the locale; texts of different length are unequal.
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        return lower(x) == lower(y);
    });
}

bool starts_ignoring_case(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equals_ignoring_case(text.substr(0, prefix.size()), prefix);
}

std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool has_header(std::vector<Header> const& headers, std::string_view name)
{
    return std::ranges::any_of(headers, [&](Header const& h) { return equals_ignoring_case(h.name, name); });
}

bool is_redirect(long status)
{
    // Other 3xx codes, such as 304, reach the page as ordinary responses.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

void to_json(ordered_json& out, Head const& head)
{
    // An array of pairs keeps the order and repeated names, and stays an array when there are no
    // headers.
    ordered_json headers = ordered_json::array();
    for (auto const& header : head.headers)
        headers.push_back({ header.name, header.value });
    out = ordered_json {
        { "status", head.status },
        { "statusText", head.statusText },
        { "url", head.url },
        { "headers", std::move(headers) },
    };
}

Transfer::Transfer(Request request, TransferSettings settings)
    : settings_(settings)
    , request_(std::move(request))
{
    global_init();
    // Made here and not on the thread, because `stop` wakes this handle even if the thread was
    // never started.
    multi_ = curl_multi_init();
    MUST(multi_ != nullptr);
}

Transfer::~Transfer()
{
    // The order is fixed: `stop` makes `run` return, the join waits for that, and only then may
    // the multi handle go, since the thread uses it. The join must not hold `mutex_`, which the
    // thread takes on its way out.
    stop();
    if (thread_.joinable())
        thread_.join();
    curl_multi_cleanup(multi_);
}

void Transfer::start()
{
    std::lock_guard lock(mutex_);
    // Later calls change nothing, and a transfer stopped before its start never opens a
    // connection. `started_` stays set when the thread cannot be created, so that error is final.
    if (started_ || stopped_)
        return;
    started_ = true;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (std::system_error const& error) {
        error_ = error.what();
        changed_.notify_all();
    }
}

void Transfer::stop()
{
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
    // Ends the thread's wait in `curl_multi_poll` at once. A wakeup sent just before the poll
    // begins is not lost: the next poll returns immediately.
    curl_multi_wakeup(multi_);
}

Result<Head> Transfer::head()
{
    start();
    std::unique_lock lock(mutex_);
    // The head stays stored, so a repeated call gets it again, even when the body has failed
    // since. After a stop the answer is the cancellation, head or not.
    changed_.wait(lock, [this] { return stopped_ || head_ || error_; });
    if (stopped_)
        return fail(texte::request_cancelled);
    if (head_)
        return *head_;
    return fail(*error_);
}

Result<std::optional<std::string>> Transfer::next_piece()
{
    start();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopped_ || !body_.empty() || ended_ || error_; });
    if (stopped_)
        return fail(texte::request_cancelled);
    // Buffered bytes come before an error, so a reader gets what arrived ahead of a broken
    // connection and the error on the next call.
    if (!body_.empty()) {
        std::string piece;
        piece.swap(body_);
        // Only asks for the resume: the easy handle belongs to the transfer thread, which clears
        // both flags in `run_hop`. Testing `resume_` avoids a second wakeup for the same pause.
        if (paused_ && !resume_) {
            resume_ = true;
            curl_multi_wakeup(multi_);
        }
        return std::optional<std::string>(std::move(piece));
    }
    if (error_)
        return fail(*error_);
    return std::optional<std::string>();
}

void Transfer::run()
{
    // With `max_redirects` 2, up to three requests are sent (`followed` 0, 1, 2), and a redirect
    // in the third answer is the error.
    for (int followed = 0;; ++followed) {
        auto hop = run_hop();
        {
            std::lock_guard lock(mutex_);
            // Checked before the result, because a stop can leave the hop looking like either a
            // failure or a success.
            if (stopped_)
                return;
        }
        if (!hop)
            return fail_with(std::move(hop).error());
        if (!location_) {
            std::lock_guard lock(mutex_);
            ended_ = true;
            changed_.notify_all();
            return;
        }
        if (followed == settings_.max_redirects)
            return fail_with(format_text(texte::too_many_redirects, { std::to_string(settings_.max_redirects) }));
        // Resolved against the URL of the hop that answered, and checked before a connection to
        // the target is made.
        auto next = redirect_in_scope(request_.url.get(), *location_);
        if (!next)
            return fail_with(std::move(next).error());
        follow(std::move(*next));
    }
}

// The next hop's request, as browsers make it: 303 (and 301/302 after a POST) turns into a GET without the
// body and its description; credentials go to the origin they were meant for only.
void Transfer::follow(Url next)
{
    // A HEAD stays a HEAD after 303. A PUT answered with 301 keeps its method and body, and so
    // does any request after 307 or 308.
    bool const to_get = status_ == 303 ? request_.method != "HEAD"
                                       : (status_ == 301 || status_ == 302) && request_.method == "POST";
    auto& headers = request_.headers;
    if (to_get) {
        request_.method = "GET";
        request_.body.reset();
        std::erase_if(headers, [](Header const& h) { return starts_ignoring_case(h.name, "content-"); });
    }
    // Must come before `request_.url` is replaced below. Headers removed here stay removed on
    // later hops, even if one leads back to the first origin.
    if (!same_origin(request_.url.get(), next.get())) {
        std::erase_if(headers, [](Header const& h) {
            return equals_ignoring_case(h.name, "authorization") || equals_ignoring_case(h.name, "cookie")
                || equals_ignoring_case(h.name, "proxy-authorization");
        });
    }
    request_.url = std::move(next);
}

Result<void> Transfer::run_hop()
{
    status_ = 0;
    status_text_.clear();
    received_.clear();
    headers_done_ = false;
    location_.reset();

    std::unique_ptr<CURL, EasyFree> easy(curl_easy_init());
    MUST(easy != nullptr);
    // Zeroed so that an empty text means libcurl left no message.
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_CURLU, request_.url.get());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are left to `run`, which puts the target through the scope check.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // NB: every address in scope is on this machine or its own network; a proxy from the environment would
    // only take local requests elsewhere.
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    // Keeps libcurl from using signals for timeouts, which does not suit a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Limits connecting only; a slow or endless body runs until it ends or `stop` is called.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connect_timeout.count()));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);

    auto const& method = request_.method;
    auto const& body = request_.body;
    if (method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || body) {
        // POST, PUT and PATCH without a body send an empty one, so the server sees a length.
        if (body || method == "POST" || method == "PUT" || method == "PATCH") {
            static char const nothing[] = "";
            // An empty vector may give a null pointer, and with null POSTFIELDS libcurl would ask
            // a read callback for the body.
            void const* bytes = body && !body->empty() ? static_cast<void const*>(body->data()) : nothing;
            // The explicit size lets the body contain zero bytes. libcurl does not copy the bytes,
            // so `request_.body` must stay unchanged during the hop.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? body->size() : 0));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, bytes);
        }
        // Replaces just the method word: a PUT with a body uses libcurl's POST handling but is
        // sent as "PUT". A DELETE without a body gets here without the body options.
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    // "Name;" sends a header with an empty value; "Name:" removes one that libcurl would add of its own accord,
    // which a browser would not send: "Expect: 100-continue" for large bodies and a form content type for a
    // body the page gave no type.
    std::vector<std::string> lines;
    for (auto const& header : request_.headers)
        lines.push_back(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    if (!has_header(request_.headers, "expect"))
        lines.push_back("Expect:");
    if (body && !has_header(request_.headers, "content-type"))
        lines.push_back("Content-Type:");
    std::unique_ptr<curl_slist, ListFree> list;
    for (auto const& line : lines) {
        curl_slist* head = curl_slist_append(list.get(), line.c_str());
        MUST(head != nullptr);
        // Appending to a list returns the same head, and resetting the pointer to the head it
        // already owns would free the list.
        if (!list)
            list.reset(head);
    }
    // libcurl keeps the pointer, so `list` has to outlive the transfer.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, list.get());

    MUST(curl_multi_add_handle(multi_, e) == CURLM_OK);
    CURLcode result = CURLE_OK;
    // One round lets libcurl work, collects a finished result, looks for a stop or resume request
    // and then waits for network activity or a wakeup.
    for (;;) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        bool done = false;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == e) {
                result = message->data.result;
                done = true;
            }
        }
        if (done)
            break;
        bool resume = false;
        {
            std::lock_guard lock(mutex_);
            if (stopped_)
                break;
            // The flags are cleared before the resume, since `on_body` may run inside it and pause
            // again; clearing them afterwards would wipe out that new pause and leave the body
            // stuck.
            if (resume_) {
                resume = true;
                resume_ = false;
                paused_ = false;
            }
        }
        if (resume) {
            // May hand the held piece to `on_body` right away, which takes the lock itself.
            curl_easy_pause(e, CURLPAUSE_CONT);
            continue;
        }
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // The easy handle has to leave the multi handle before it is freed at the end of this method.
    curl_multi_remove_handle(multi_, e);

    // Comes before the result check: `on_header` ends a redirect by refusing data, which libcurl
    // reports as a write error.
    if (location_)
        return {};
    if (result != CURLE_OK)
        return fail(error_text[0] != '\0' ? std::string(error_text) : std::string(curl_easy_strerror(result)));
    // A transfer that succeeded without a blank header line still needs a head, or `head` would go
    // on waiting.
    if (!headers_done_) {
        headers_done_ = true;
        publish_head();
    }
    return {};
}

void Transfer::publish_head()
{
    // The URL is that of the last hop, so the page sees where redirects led.
    Head head { .status = status_, .statusText = status_text_, .url = url_text(request_.url.get()), .headers = received_ };
    std::lock_guard lock(mutex_);
    head_ = std::move(head);
    changed_.notify_all();
}

void Transfer::fail_with(std::string text)
{
    std::lock_guard lock(mutex_);
    error_ = std::move(text);
    changed_.notify_all();
}

// Called by libcurl on the transfer thread, once per header line. Returning anything but `length`
// aborts the transfer.
std::size_t Transfer::on_header(char* data, std::size_t size, std::size_t count, void* self)
{
    auto& t = *static_cast<Transfer*>(self);
    std::size_t const length = size * count;
    {
        std::lock_guard lock(t.mutex_);
        if (t.stopped_)
            return 0;
    }
    // Trailers of a chunked body come this way too; the head is out by then.
    if (t.headers_done_)
        return length;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);

    if (line.starts_with("HTTP/")) {
        // "HTTP/1.1 200 OK": a new response begins (after an interim one, too).
        t.received_.clear();
        t.status_ = 0;
        t.status_text_.clear();
        auto code_at = line.find(' ');
        if (code_at == std::string_view::npos)
            return length;
        auto rest = line.substr(code_at + 1);
        // "404 Not Found" builds 4, 40, 404 and takes the text from index 4. A bare "204" leaves
        // the status text empty.
        for (std::size_t i = 0; i < 3 && i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
            t.status_ = t.status_ * 10 + (rest[i] - '0');
        if (rest.size() > 4 && rest[3] == ' ')
            t.status_text_ = trim_blanks(rest.substr(4));
        return length;
    }
    if (line.empty()) {
        // The real response follows an interim one, and its status line clears what was collected.
        if (t.status_ >= 100 && t.status_ < 200)
            return length;
        // A redirect without a Location falls through and is published as an ordinary response.
        if (is_redirect(t.status_)) {
            auto location = std::ranges::find_if(t.received_, [](Header const& h) {
                return equals_ignoring_case(h.name, "location");
            });
            if (location != t.received_.end()) {
                // Ends this hop at once: its body is of no use, and `run` checks the target first.
                t.location_ = location->value;
                return 0;
            }
        }
        t.headers_done_ = true;
        t.publish_head();
        return length;
    }
    // A folded line continues the value before it: "a" followed by "  b" becomes "a b".
    if (line.front() == ' ' || line.front() == '\t') {
        if (!t.received_.empty()) {
            auto& value = t.received_.back().value;
            value += value.empty() ? "" : " ";
            value += trim_blanks(line);
        }
        return length;
    }
    // The first colon splits the line, so colons in the value, as in a URL with a port, are kept.
    // A line without one is skipped.
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return length;
    t.received_.push_back({ std::string(trim_blanks(line.substr(0, colon))), std::string(trim_blanks(line.substr(colon + 1))) });
    return length;
}

std::size_t Transfer::on_body(char* data, std::size_t size, std::size_t count, void* self)
{
    auto& t = *static_cast<Transfer*>(self);
    std::size_t const length = size * count;
    std::lock_guard lock(t.mutex_);
    if (t.stopped_)
        return 0;
    // The size is tested before appending, so the buffer can exceed the window by one delivery:
    // with a window of 100 and 90 bytes held, 40 more make 130, and the next delivery pauses.
    // libcurl keeps the refused bytes and hands them over again after the resume, so nothing is
    // lost.
    if (t.body_.size() >= t.settings_.window) {
        t.paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    t.body_.append(data, length);
    t.changed_.notify_all();
    return length;
}

} // namespace quonda_ai_lib::http_plugin

// One HTTP request made for the page: prepared by `fetch`, then run by libcurl on a thread of its own, which
// follows redirects itself so that every target is checked against the scope, hands over the response head,
// and passes the body on piece by piece as the page asks for it.
//
// Invariants:
//   1. Nothing goes out before `start`; every URL the thread connects to passed `in_scope` (the page's own URL
//      in `fetch`, each redirect target before it is followed), at most `max_redirects` of them per request.
//   2. At most `window` bytes of body wait for the page, plus one piece that libcurl had already received:
//      while the window is full the transfer is paused, so a slow reader holds the server back.
//   3. `stop` may come at any time and from any thread: the waiting `head` and `next_piece` fail with
//      "Request cancelled" at once, the thread drops its connection at its next turn, and the destructor
//      joins it, so a transfer that is gone holds no handle and no socket.
//   4. Only the transfer thread touches the libcurl handles; other threads reach it through the shared state
//      under `mutex_` and `curl_multi_wakeup`.
//
// States:
//   prepared   --start-->            running     (thread started; `start`)
//   running    --end of headers-->   streaming   (`head` answers; a redirect instead starts the next hop)
//   streaming  --end of body-->      ended       (`next_piece` answers the rest, then none)
//   running, streaming --error-->    failed      (`head` / `next_piece` answer the client's text)
//   any        --stop-->             stopped     (`head` / `next_piece` answer "Request cancelled")
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"
#include "shell/http/scope.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quonda_ai_lib::http_plugin {

struct Header {
    std::string name;
    std::string value;

    bool operator==(Header const&) const = default;
};

// What the page asked for, checked and parsed.
struct Request {
    std::string method;
    Url url;
    std::vector<Header> headers;
    std::optional<std::vector<std::uint8_t>> body;
};

// The response head as the page receives it; `url` is the address that answered, after redirects.
struct Head {
    long status = 0;
    std::string statusText;
    std::string url;
    std::vector<Header> headers;
};

void to_json(ordered_json& out, Head const& head);

struct TransferSettings {
    std::chrono::milliseconds connect_timeout { std::chrono::seconds(30) };
    int max_redirects = 10;
    std::size_t window = 256 * 1024;
};

class Transfer {
public:
    Transfer(Request request, TransferSettings settings);
    ~Transfer();
    Transfer(Transfer const&) = delete;
    Transfer& operator=(Transfer const&) = delete;

    // Sends the request; later calls do nothing.
    void start();

    // Waits until the response head is in.
    Result<Head> head();

    // Waits for the next piece of the body: all bytes that are there (never empty), none at its end.
    Result<std::optional<std::string>> next_piece();

    void stop();

private:
    void run();
    Result<void> run_hop();
    void follow(Url next);
    void publish_head();
    void fail_with(std::string text);

    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);

    TransferSettings const settings_;
    Request request_;

    // The transfer thread's own: the response being received.
    long status_ = 0;
    std::string status_text_;
    std::vector<Header> received_;
    bool headers_done_ = false;
    std::optional<std::string> location_;

    std::mutex mutex_;
    std::condition_variable changed_;
    CURLM* multi_ = nullptr;
    bool started_ = false;
    bool stopped_ = false;
    std::optional<Head> head_;
    std::string body_;
    bool paused_ = false;
    bool resume_ = false;
    bool ended_ = false;
    std::optional<std::string> error_;
    std::thread thread_;
};

} // namespace quonda_ai_lib::http_plugin

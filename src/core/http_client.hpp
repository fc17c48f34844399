// A blocking HTTP client on libcurl: one request at a time on the calling thread, with its body either
// collected or handed over piece by piece as it arrives.
//
// Invariants:
//   1. Only http and https are spoken, on the first request and on every redirect; `Protocols::HttpsOnly`
//      narrows both to https.
//   2. Redirects are followed only when `max_redirects` is above 0, and at most that many; a request with a
//      `redirect_check` has every hop's address checked before it is followed.
//   3. Requests to the loopback interface never go through a proxy from the environment.
//   4. A body handler that answers `Flow::Stop` ends the transfer quietly: the outcome carries no error.
//   5. Time-outs are whole-request limits unless named otherwise; none is set unless the request asks.
//   6. A header name or value holding a control character (CR, LF, NUL ...) is never sent: the request fails.
//   7. A credential header never leaves the origin it was meant for: once a redirect leads to another scheme,
//      host or port, the request goes on without it.
#pragma once

#include "result.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quonda_ai_lib::http {

enum class Method { Get, Post };
enum class Protocols { HttpAndHttps, HttpsOnly };
enum class Flow { Continue, Stop };

// Ends a transfer whose speed stays below `bytes_per_second` for `duration`.
struct LowSpeedLimit {
    long bytes_per_second = 1;
    std::chrono::seconds duration { 60 };
};

struct Request {
    Method method = Method::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers = {};
    std::optional<std::string> body = {}; // sent as it stands
    std::optional<std::chrono::milliseconds> connect_timeout = {};
    std::optional<std::chrono::milliseconds> total_timeout = {};
    std::optional<LowSpeedLimit> low_speed = {};
    long max_redirects = 0;
    Protocols protocols = Protocols::HttpAndHttps;
    // Called with the absolute address of each redirect before it is followed; a failure ends the transfer
    // with its text as the client's error. The whole-request time-out then covers all hops together.
    std::function<Result<void>(std::string_view url)> redirect_check = {};
    // Names of headers that carry a credential (an API key): they go only to the first address's origin
    // (scheme, host and port). A redirect elsewhere is followed without them, and so is every hop after it.
    std::vector<std::string> credential_headers = {};
};

// A POST whose body is the JSON text, with its content type.
Request json_post(std::string url, std::string json_text);

struct Response {
    long status = 0;
    std::string body;
};

struct StreamHandlers {
    // Called once with the status code before the first piece of the body; a body-less answer never calls it.
    std::function<Flow(long status)> on_head = {};
    // Each piece of the body as it arrives, in order.
    std::function<Flow(std::string_view piece)> on_body = {};
};

// How a streamed transfer ended.
struct Streamed {
    long status = 0;                  // 0 when no answer head arrived
    std::optional<std::string> error; // the transfer failed: the client's message
    bool stopped = false;             // a handler stopped it
};

// One client serves any number of requests one after another and keeps their connections.
class Client {
public:
    // Fails only when libcurl cannot make a handle.
    static Result<Client> create();

    Client(Client&& other) noexcept;
    Client& operator=(Client&& other) noexcept;
    Client(Client const&) = delete;
    Client& operator=(Client const&) = delete;
    ~Client();

    // Any status is an answer; only a transfer that fails is an error, with the client's message.
    Result<Response> fetch(Request const& request);

    Streamed stream(Request const& request, StreamHandlers const& handlers);

private:
    explicit Client(void* handle)
        : handle_(handle)
    {
    }
    void* handle_ = nullptr; // CURL*
};

// The status code and its standard reason phrase: "404 Not Found"; the code alone when it has none.
std::string status_text(long status);

} // namespace quonda_ai_lib::http

// A small HTTP/1.1 server on 127.0.0.1 for the tests of HTTP clients. Each connection carries one request;
// the test's handler answers it by writing the response itself: whole, chunked, slowly, as a redirect, or
// not at all until the client goes away.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quonda_ai_lib::testing {

using FakeHeaders = std::vector<std::pair<std::string, std::string>>;

struct FakeRequest {
    std::string method;
    std::string target;
    FakeHeaders headers;
    std::string body;

    // The first header of that name, ASCII case ignored.
    std::optional<std::string> header(std::string_view name) const;
};

class FakeHttpServer;

// The answering side of one connection. Every call answers false once the client is gone or the server
// stops; the handler should then return.
class FakeResponse {
public:
    // The status line and the headers, with "Connection: close" added.
    bool head(int status, std::string_view reason, FakeHeaders const& headers = {});
    // A whole response with "Content-Length".
    bool send(int status, std::string_view reason, std::string_view body, FakeHeaders headers = {});
    bool redirect(int status, std::string_view location);
    bool write(std::string_view bytes);
    // A piece of a "Transfer-Encoding: chunked" body, and its end.
    bool chunk(std::string_view bytes);
    bool last_chunk();
    // Waits `time`; answers early with false when the client closed the connection or the server stops.
    bool wait(std::chrono::milliseconds time);

private:
    friend class FakeHttpServer;
    FakeResponse(FakeHttpServer& server, int socket)
        : server_(server)
        , socket_(socket)
    {
    }
    bool gone();

    FakeHttpServer& server_;
    int socket_;
    bool gone_ = false;
};

class FakeHttpServer {
public:
    using Handler = std::function<void(FakeRequest const&, FakeResponse&)>;

    // `port` 0 takes a free one; a fixed port is for a peer the program under test only knows by its
    // well-known address (inside a network namespace of the test's own).
    explicit FakeHttpServer(Handler handler, std::uint16_t port = 0);
    ~FakeHttpServer();
    FakeHttpServer(FakeHttpServer const&) = delete;
    FakeHttpServer& operator=(FakeHttpServer const&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:{port}{path}"
    std::string url(std::string_view path) const;

    // The requests received so far, in order.
    std::vector<FakeRequest> requests() const;

    // Waits until `count` requests have come in; false when `limit` passes first.
    bool wait_for_requests(std::size_t count, std::chrono::milliseconds limit);

    // Waits until `count` handlers have seen their client go away; false when `limit` passes first.
    bool wait_for_gone_clients(int count, std::chrono::milliseconds limit);

private:
    friend class FakeResponse;
    void accept_loop();
    void serve(int socket);
    void client_gone();

    Handler handler_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_ { false };
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<FakeRequest> requests_;
    std::vector<int> open_;
    int gone_clients_ = 0;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

} // namespace quonda_ai_lib::testing

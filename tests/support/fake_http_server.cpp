// The fake HTTP server on plain sockets: one thread accepts, one thread per connection answers.
#include "fake_http_server.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quonda_ai_lib::testing {

namespace {

// Serves HTTP on the loopback address with answers the test writes itself. The acceptor thread
// notes a new socket in `open_` and starts a thread for it; that thread parses one request,
// records it, then runs the handler with a `FakeResponse` that writes straight to the socket.
// `mutex_` guards the lists and the count of gone clients, and `changed_` wakes the tests waiting
// on them. Once `stopping_` is set, writes and waits answer false; a handler must then return,
// because the destructor joins its thread.
bool same_ignoring_case(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Reads one request: the head up to the blank line, then a body of "Content-Length" bytes.
std::optional<FakeRequest> read_request(int socket)
{
    std::string data;
    char buffer[16384];
    std::size_t head_end;
    // The head can arrive in several pieces, so the search covers everything received so far. If
    // the client closes first, `serve` neither records a request nor calls the handler.
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        auto got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return std::nullopt;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    FakeRequest request;
    // A view into `data`, which must stay unchanged until the fields are copied out. It ends
    // before the blank line, so the last header has no line end, which stops the loop below.
    std::string_view head(data.data(), head_end);
    auto line_end = head.find("\r\n");
    std::string_view first = head.substr(0, line_end);
    auto space = first.find(' ');
    request.method = first.substr(0, space);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is 6 - 3 - 1 = 2 characters
    // from position 4: "/a".
    request.target = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
    while (line_end != std::string_view::npos) {
        head.remove_prefix(line_end + 2);
        line_end = head.find("\r\n");
        auto line = head.substr(0, line_end);
        auto colon = line.find(':');
        if (colon != std::string_view::npos)
            request.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    // The last recv may have brought part of the body with the head; the loop below fetches the
    // rest. Without a length header nothing more is read.
    request.body = data.substr(head_end + 4);
    std::size_t length = 0;
    if (auto text = request.header("content-length"))
        length = std::strtoul(text->c_str(), nullptr, 10);
    while (request.body.size() < length) {
        auto got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return std::nullopt;
        request.body.append(buffer, static_cast<std::size_t>(got));
    }
    return request;
}

} // namespace

std::optional<std::string> FakeRequest::header(std::string_view name) const
{
    for (auto const& [key, value] : headers) {
        if (same_ignoring_case(key, name))
            return value;
    }
    return std::nullopt;
}

// Counts the client once, however many calls fail afterwards, so `gone_clients_` counts
// connections and not failed writes. The caller must not hold `mutex_`, which `client_gone` takes.
bool FakeResponse::gone()
{
    if (!gone_) {
        gone_ = true;
        server_.client_gone();
    }
    return false;
}

bool FakeResponse::write(std::string_view bytes)
{
    if (gone_ || server_.stopping_)
        return false;
    while (!bytes.empty()) {
        // send may take only part of the bytes, hence the loop. Without MSG_NOSIGNAL a closed
        // connection would raise SIGPIPE and end the test process.
        auto sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return gone();
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool FakeResponse::head(int status, std::string_view reason, FakeHeaders const& headers)
{
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    for (auto const& [name, value] : headers)
        text += name + ": " + value + "\r\n";
    text += "Connection: close\r\n\r\n";
    return write(text);
}

bool FakeResponse::send(int status, std::string_view reason, std::string_view body, FakeHeaders headers)
{
    headers.emplace_back("Content-Length", std::to_string(body.size()));
    return head(status, reason, headers) && write(body);
}

bool FakeResponse::redirect(int status, std::string_view location)
{
    return send(status, "Redirect", "moved", { { "Location", std::string(location) } });
}

// The size line is hexadecimal: 26 bytes give "1a". `bytes` must not be empty, since a size of 0
// ends the body.
bool FakeResponse::chunk(std::string_view bytes)
{
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return write(size) && write(bytes) && write("\r\n");
}

bool FakeResponse::last_chunk()
{
    return write("0\r\n\r\n");
}

bool FakeResponse::wait(std::chrono::milliseconds time)
{
    auto const until = std::chrono::steady_clock::now() + time;
    while (!gone_ && !server_.stopping_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero())
            return true;
        pollfd watched { .fd = socket_, .events = POLLRDHUP, .revents = 0 };
        // Polls in slices of at most 10 ms so that `stopping_` is checked in between: a wait of 25
        // ms takes about 10, 10 and 5. POLLRDHUP shows the client's close without reading from the
        // socket.
        if (::poll(&watched, 1, static_cast<int>(std::min<long>(left.count(), 10))) > 0)
            return gone();
    }
    return false;
}

FakeHttpServer::FakeHttpServer(Handler handler, std::uint16_t port)
    : handler_(std::move(handler))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0
        || ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        std::abort();
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
}

FakeHttpServer::~FakeHttpServer()
{
    // Set before the shutdown that makes the blocked accept4 fail, so that the loop sees the flag
    // and ends. After the join no new connection thread can appear.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        for (int socket : open_)
            ::shutdown(socket, SHUT_RDWR);
        // Moved out so that the joins run without the lock: `serve` needs it to finish, and
        // joining under it would deadlock.
        connections.swap(connections_);
    }
    for (auto& connection : connections)
        connection.join();
}

std::string FakeHttpServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<FakeRequest> FakeHttpServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

bool FakeHttpServer::wait_for_requests(std::size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

bool FakeHttpServer::wait_for_gone_clients(int count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return gone_clients_ >= count; });
}

void FakeHttpServer::client_gone()
{
    std::lock_guard lock(mutex_);
    ++gone_clients_;
    changed_.notify_all();
}

void FakeHttpServer::accept_loop()
{
    while (!stopping_) {
        int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        std::lock_guard lock(mutex_);
        if (stopping_) {
            ::close(socket);
            return;
        }
        open_.push_back(socket);
        connections_.emplace_back([this, socket] { serve(socket); });
    }
}

void FakeHttpServer::serve(int socket)
{
    if (auto request = read_request(socket)) {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(*request);
            // Signalled before the handler runs, so a test can wait for a request whose answer is
            // still held back.
            changed_.notify_all();
        }
        FakeResponse response(*this, socket);
        handler_(*request, response);
    }
    // Erasing and closing under one lock keeps the destructor from shutting down a descriptor
    // number that has already been closed and reused.
    std::lock_guard lock(mutex_);
    std::erase(open_, socket);
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
}

} // namespace quonda_ai_lib::testing

// One session per connection on its own strand: requests are read one after another (keep-alive); an /ipc
// call answers when the bridge resolves it, an event stream keeps the connection until the page goes.
#include "server.hpp"

#include "core/error_text.hpp"
#include "shell/assets/asset_protocol.hpp"
#include "shell/assets/page_protocol.hpp"
#include "shell/assets/percent.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <memory>
#include <deque>

#include <fcntl.h>

namespace quonda_ai_lib::host {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

using namespace std::chrono_literals;

// Listens on the loopback address and serves each accepted connection with a Session on its own
// strand, so a session's state needs no lock. A session loops: read puts a request together piece
// by piece, handle checks origin, method and token and picks a branch, the reply goes out through
// write_some, and that starts the next read. An ipc call breaks the loop until the bridge resolves
// it and posts the reply back to the strand. An event stream leaves the loop for good and uses an
// outbox instead. Pending handlers own the session, so it ends when none is left.
constexpr std::size_t body_limit = 64 * 1024 * 1024;
// How long a kept-alive connection may wait for its next request: longer than a browser keeps an idle
// connection (Chromium: 5 minutes), so that the browser always closes first and never sends a request on a
// connection that we are closing at that moment (it would fail as "Failed to fetch").
constexpr auto next_request_limit = std::chrono::minutes(10);
// A page that stops reading its event stream is let go rather than buffered without end.
constexpr std::size_t stream_backlog_limit = 10000;

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

struct Target {
    std::string_view path;
    std::string_view query;
};

// Beast may use Boost's own string view type; this re-wraps the same characters without a copy, so
// the result lives only as long as the value it came from.
std::string_view text(beast::string_view value)
{
    return { value.data(), value.size() };
}

// Cuts at the first question mark: "/events?token=a" gives "/events" and "token=a", and a target
// without one gets an empty query. Both parts are views into the request, which must outlive them.
Target split_target(std::string_view target)
{
    auto const question = target.find('?');
    if (question == std::string_view::npos)
        return { target, {} };
    return { target.substr(0, question), target.substr(question + 1) };
}

// Walks the pairs between ampersands and returns the first match, percent-decoded: for
// "a=1&token=xy" and "token" it skips "a=1" and yields "xy". A name without an equals sign counts
// as present with an empty value, while nullopt means the name is absent. Names are compared as
// they stand, without decoding.
std::optional<std::string> query_value(std::string_view query, std::string_view name)
{
    while (!query.empty()) {
        auto const amp = query.find('&');
        std::string_view const pair = query.substr(0, amp);
        auto const equals = pair.find('=');
        // Without an equals sign, equals is npos and substr(0, npos) is the whole pair, so a bare
        // name still matches.
        if (pair.substr(0, equals) == name)
            return assets::percent_decode(equals == std::string_view::npos ? std::string_view {} : pair.substr(equals + 1));
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

// How a page's bytes are encoded, and whether another Accept-Encoding would get other bytes.
struct Encoding {
    // Empty when the bytes go out without a Content-Encoding header.
    std::string_view content_encoding;
    bool varies_with_encoding;
};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, HostContext& host)
        : stream_(std::move(socket))
        , host_(host)
    {
    }

    // Covers sessions that end without passing through end_events. The hub's callback holds only a
    // weak pointer, so an open stream does not keep the session from getting here.
    ~Session()
    {
        if (events_stream_)
            host_.hub.close(*events_stream_);
    }

    void run()
    {
        // The accept handler runs on the acceptor's strand; dispatch moves the first read onto
        // this connection's strand, where the rest of the session runs. The session must already
        // be owned by a shared_ptr, or shared_from_this throws.
        net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::read, shared_from_this()));
    }

private:
    void read()
    {
        // A parser takes in just one message, so each request needs a new one. buffer_ is kept on
        // purpose: it may already hold the first bytes of the following request.
        parser_.emplace();
        // Beast's default limit for request bodies is far smaller. A body above this limit makes
        // the read fail, and on_read then drops the connection without a reply.
        parser_->body_limit(body_limit);
        stream_.expires_after(next_request_limit);
        http::async_read_some(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::on_read, shared_from_this()));
    }

    // NB: the limit is on the time between two pieces, not on the whole request: a large body on a slow link
    // arrives as long as it keeps coming.
    void read_some()
    {
        stream_.expires_after(host_.idle_limit);
        http::async_read_some(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::on_read, shared_from_this()));
    }

    void on_read(beast::error_code error, std::size_t)
    {
        // The peer closed between two requests, which is the normal end of a kept-alive
        // connection. No new operation is started, so the last reference goes and the socket
        // closes with the session.
        if (error == http::error::end_of_stream) {
            beast::error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        if (error)
            return;
        // The header or body is still incomplete. From here on the shorter idle limit applies
        // between pieces instead of the long wait for a new request.
        if (!parser_->is_done())
            return read_some();
        handle(parser_->release());
    }

    // Builds a small text reply that follows the request's HTTP version and keep-alive wish. An
    // empty error reply carries no Content-Type; prepare_payload still gives it a length of 0, so
    // the client knows where it ends.
    Response answer(Request const& request, http::status status, std::string body = {},
        std::string_view type = "text/plain; charset=utf-8")
    {
        Response response { status, request.version() };
        response.keep_alive(request.keep_alive());
        if (!body.empty() || status == http::status::ok)
            response.set(http::field::content_type, beast::string_view(type.data(), type.size()));
        response.body() = std::move(body);
        response.prepare_payload();
        return response;
    }

    void send(Response response, bool head = false)
    {
        // The asynchronous write outlives this call, so the message moves to the heap and is
        // shared with the write handlers.
        auto owned = std::make_shared<Response>(std::move(response));
        if (head) {
            // NB: a reply to HEAD keeps the length of the body it leaves out.
            auto const length = owned->body().size();
            owned->body().clear();
            owned->content_length(length);
        }
        write(std::move(owned));
    }

    template<class Message>
    void write(std::shared_ptr<Message> owned)
    {
        using Serializer = http::serializer<false, typename Message::body_type, typename Message::fields_type>;
        // The serializer keeps a reference to the message, which is why write_some carries both
        // pointers through each step.
        write_some(std::move(owned), std::make_shared<Serializer>(*owned));
    }

    // One piece at a time, the limit armed again before each: a slow reader of a large file (a video seeking
    // over a slow link) gets the whole file as long as it keeps reading.
    template<class Message, class Serializer>
    void write_some(std::shared_ptr<Message> owned, std::shared_ptr<Serializer> serializer)
    {
        stream_.expires_after(host_.idle_limit);
        http::async_write_some(stream_, *serializer,
            [self = shared_from_this(), owned, serializer](beast::error_code error, std::size_t) {
                if (error)
                    return;
                if (!serializer->is_done())
                    return self->write_some(owned, serializer);
                // With a Content-Length set, this is true when the reply is not keep-alive. The
                // sending side is shut down and no further read starts, so the session ends.
                if (owned->need_eof()) {
                    beast::error_code ignored;
                    self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                    return;
                }
                // The next request is read only after the whole reply is out, which keeps replies
                // in the order of their requests.
                self->read();
            });
    }

    void handle(Request request)
    {
        // path and query point into request, so they are valid only while it stays in place; the
        // ipc branch moves it away and uses neither afterwards.
        auto const [path, query] = split_target(text(request.target()));
        bool const get = request.method() == http::verb::get || request.method() == http::verb::head;
        bool const head = request.method() == http::verb::head;

        // This comes before the routing so that it holds for all paths. A request without an
        // Origin header passes on to the checks below.
        if (auto origin = request.find(http::field::origin); origin != request.end() && text(origin->value()) != host_.origin)
            return send(answer(request, http::status::forbidden));

        if (path == "/ipc") {
            if (request.method() != http::verb::post)
                return send(answer(request, http::status::method_not_allowed));
            // The label has to be looked up before request is moved into ipc, because the token is
            // a view into its headers.
            auto label = host_.tokens.label_of(text(request["X-Quonda-Token"]));
            if (!label)
                return send(answer(request, http::status::forbidden));
            return ipc(std::move(request), std::move(*label));
        }
        if (path == "/events") {
            if (!get)
                return send(answer(request, http::status::method_not_allowed));
            auto label = host_.tokens.label_of(query_value(query, "token").value_or(""));
            if (!label)
                return send(answer(request, http::status::forbidden));
            return open_events(*label);
        }
        if (path.starts_with("/asset/")) {
            if (!get)
                return send(answer(request, http::status::method_not_allowed));
            if (!host_.tokens.label_of(query_value(query, "token").value_or("")))
                return send(answer(request, http::status::forbidden));
            // The 7 is the length of "/asset/". The rest is passed on still percent-encoded.
            return asset(request, path.substr(7), head);
        }
        if (path.starts_with("/test/") && host_.test_control != nullptr) {
            if (request.method() != http::verb::post)
                return send(answer(request, http::status::method_not_allowed));
            if (!host_.tokens.label_of(text(request["X-Quonda-Token"])))
                return send(answer(request, http::status::forbidden));
            auto const result = host_.test_control->run(path.substr(6), request.body());
            return send(answer(request, static_cast<http::status>(result.status), result.text,
                result.status == 200 ? "application/json" : "text/plain; charset=utf-8"));
        }
        // Reached only when test control is off, since the branch above returns in each case. It
        // keeps these paths from falling through to the page lookup.
        if (path.starts_with("/test/"))
            return send(answer(request, http::status::not_found));
        if (!get)
            return send(answer(request, http::status::method_not_allowed));

        // NB: a range request gets the file itself, so that its ranges count the file's own bytes.
        auto const range = range_of(request);
        auto const takes = range ? assets::TakesBrotli::No
                                 : assets::takes_brotli(text(request[http::field::accept_encoding]));
        auto page = assets::resolve_page(path, {}, takes);
        if (!page)
            return send(answer(request, http::status::not_found), head);
        return reply(request, assets::ranged_response(std::move(page->bytes), std::string(page->mime), range), head,
            { .content_encoding = page->content_encoding, .varies_with_encoding = page->varies_with_encoding });
    }

    void ipc(Request request, std::string label)
    {
        // Parsing without exceptions: malformed text gives a discarded value, which the next check
        // turns into a 400. An id of -1, 1.5 or "7" is refused too, since only an unsigned integer
        // is accepted.
        json message = json::parse(request.body(), nullptr, false);
        if (message.is_discarded() || !message.is_object() || !message.contains("id") || !message["id"].is_number_unsigned()
            || !message.contains("cmd") || !message["cmd"].is_string())
            return send(answer(request, http::status::bad_request, "a request is {id, cmd, args}"));

        auto const id = message["id"].get<std::uint64_t>();
        // Left-out arguments become an empty object, so {"id": 7, "cmd": "x"} is a complete call.
        json args = message.contains("args") ? std::move(message["args"]) : json::object();
        // Version and keep-alive are copied because the request is gone by the time the bridge
        // resolves the call.
        auto const version = request.version();
        auto const keep_alive = request.keep_alive();
        // No read is pending while the bridge works, so the connection carries one call at a time.
        // The resolve function owns the session and keeps it alive until the answer comes.
        host_.bridge.submit(Call {
            .name = message["cmd"].get<std::string>(),
            .args = std::move(args),
            .window = CallingWindow { std::move(label) },
            .resolve = [self = shared_from_this(), id, version, keep_alive](Answer answer) {
                auto const reply = antwort_nachricht(id, std::move(answer));
                Response response { http::status::ok, version };
                response.keep_alive(keep_alive);
                response.set(http::field::content_type, "application/json");
                // The replace handler puts U+FFFD in place of invalid UTF-8; the default handler
                // would throw and leave the call unanswered.
                response.body() = reply.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
                response.prepare_payload();
                // resolve may be called on another thread, so sending is posted to the strand, the
                // only place where the stream may be touched.
                net::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
                    self->send(std::move(response));
                });
            },
        });
    }

    static std::optional<std::string_view> range_of(Request const& request)
    {
        if (auto it = request.find(http::field::range); it != request.end())
            return text(it->value());
        return std::nullopt;
    }

    void asset(Request const& request, std::string_view encoded_path, bool head)
    {
        auto const range = range_of(request);
        reply(request, assets::asset_response(host_.scope, encoded_path, range), head);
    }

    // A file or a page under the asset protocol's rules: status, type, ranges, and a page's encoding.
    void reply(Request const& request, assets::AssetResponse found, bool head, Encoding encoding = { {}, false })
    {
        // Reads found when it is called, not when it is defined, so it follows the change to 404
        // below. Type and ranges belong to 200 and 206 only, the encoding to 200 only, since a
        // partial reply carries the file's own bytes.
        auto headers = [&](auto& response) {
            response.keep_alive(request.keep_alive());
            if (found.status == 200 || found.status == 206) {
                response.set(http::field::content_type, found.mime);
                response.set(http::field::accept_ranges, "bytes");
                if (!encoding.content_encoding.empty() && found.status == 200)
                    response.set(http::field::content_encoding, std::string(encoding.content_encoding));
            }
            if (encoding.varies_with_encoding)
                response.set(http::field::vary, "Accept-Encoding");
            if (found.content_range)
                response.set(http::field::content_range, *found.content_range);
        };
        if (found.file && !head) {
            // The whole file goes out in the body's own small pieces, never read into memory at once.
            beast::file file;
            // The body gets its own descriptor, closed together with the response, while found
            // keeps and closes the original. CLOEXEC keeps the duplicate out of programs the
            // process starts.
            file.native_handle(::fcntl(found.file->get(), F_DUPFD_CLOEXEC, 0));
            auto response = std::make_shared<http::response<http::file_body>>(http::status::ok, request.version());
            headers(*response);
            beast::error_code error;
            response->body().reset(std::move(file), error);
            if (!error) {
                response->prepare_payload();
                return write(std::move(response));
            }
            // The file could not be handed to the body, so the reply turns into a 404. Dropping
            // the file also keeps the code below from announcing its length.
            found.status = 404;
            found.file.reset();
        }
        Response response { static_cast<http::status>(found.status), request.version() };
        headers(response);
        response.body() = std::move(found.body);
        response.prepare_payload();
        if (found.file) {
            // HEAD of a whole file: its length, no body.
            response.content_length(found.file_length);
            // Goes straight to write: send with head set would replace the file's length with that
            // of the empty body.
            return write(std::make_shared<Response>(std::move(response)));
        }
        send(std::move(response), head);
    }

    void open_events(std::string const& label)
    {
        // An event stream may stay silent for any length of time, so the deadline left over from
        // reading the request has to go.
        stream_.expires_never();
        // The header goes into the outbox before the hub knows this stream, so no event can be
        // written ahead of it. It has no length: the stream ends when the connection closes.
        push(std::string("HTTP/1.1 200 OK\r\n"
                         "Content-Type: text/event-stream\r\n"
                         "Cache-Control: no-cache\r\n"
                         "Connection: keep-alive\r\n\r\n"));
        auto executor = stream_.get_executor();
        // The callback touches nothing of the session directly. It posts to the strand and locks
        // the weak pointer there, so a message that arrives after the session is gone is dropped.
        events_stream_ = host_.hub.open(label, [weak = weak_from_this(), executor](std::string const& message) {
            net::post(executor, [weak, text = "data: " + message + "\n\n"]() mutable {
                if (auto self = weak.lock())
                    self->push(std::move(text));
            });
        });
        watch_events();
    }

    // The page never sends on its event stream; a read that ends means it has gone.
    void watch_events()
    {
        stream_.async_read_some(net::buffer(ignored_),
            [self = shared_from_this()](beast::error_code error, std::size_t) {
                if (error)
                    return self->end_events();
                self->watch_events();
            });
    }

    // Can run more than once, for instance from push and then from the handlers that fail because
    // the socket closed. Resetting the id makes sure that the hub is told only once.
    void end_events()
    {
        if (events_stream_)
            host_.hub.close(*events_stream_);
        events_stream_.reset();
        beast::error_code ignored;
        stream_.socket().close(ignored);
    }

    void push(std::string text)
    {
        // The message being written still counts, as it leaves the outbox only when its write is
        // over.
        if (outbox_.size() >= stream_backlog_limit)
            return end_events();
        outbox_.push_back(std::move(text));
        if (!writing_)
            write_next();
    }

    // Only one write may run at a time, or the bytes of two messages could mix. writing_ stays
    // true along the chain, and push starts a new chain only when it is false.
    void write_next()
    {
        writing_ = true;
        // The buffer points into the front string. Appending to a deque leaves references to its
        // elements valid, so push may add messages during the write.
        net::async_write(stream_, net::buffer(outbox_.front()),
            [self = shared_from_this()](beast::error_code error, std::size_t) {
                self->outbox_.pop_front();
                if (error) {
                    self->writing_ = false;
                    return self->end_events();
                }
                if (self->outbox_.empty())
                    self->writing_ = false;
                else
                    self->write_next();
            });
    }

    beast::tcp_stream stream_;
    // Held by reference and shared by the sessions, so the context must outlive them.
    HostContext& host_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<std::uint64_t> events_stream_;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    std::array<char, 256> ignored_ {};
};

} // namespace

// Members are initialised in the order of their declaration, so acceptor_ is ready when port_ is
// read from it. Asking the bound socket gives the real port even when 0 was requested.
Server::Server(net::io_context& io, HostContext& host, tcp::acceptor acceptor)
    : io_(io)
    , host_(host)
    , acceptor_(std::move(acceptor))
    , port_(acceptor_.local_endpoint().port())
{
}

// Opens, configures, binds and listens; each step runs only if the one before succeeded, so error
// keeps the first failure. reuse_address has to come before bind to have an effect.
Result<std::unique_ptr<Server>> Server::listen(net::io_context& io, HostContext& host, std::uint16_t port)
{
    tcp::acceptor acceptor(net::make_strand(io));
    tcp::endpoint const endpoint(net::ip::make_address_v4("127.0.0.1"), port);
    beast::error_code error;
    acceptor.open(endpoint.protocol(), error);
    if (!error)
        acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error)
        return fail("127.0.0.1:" + std::to_string(port) + ": " + error.message());
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<Server>(new Server(io, host, std::move(acceptor)));
}

// Separate from listen so that the caller can learn the port and fill in the context's origin
// first; handle compares against that origin from the first request on.
void Server::start()
{
    accept();
}

void Server::accept()
{
    // Each socket is created on a new strand, which becomes its session's executor. The handler
    // holds a plain this, so the server must outlive the pending accept.
    acceptor_.async_accept(net::make_strand(io_), [this](beast::error_code error, tcp::socket socket) {
        if (!error)
            std::make_shared<Session>(std::move(socket), host_)->run();
        // A failed accept costs only that connection; the loop goes on until the acceptor is
        // closed.
        if (acceptor_.is_open())
            accept();
    });
}

} // namespace quonda_ai_lib::host

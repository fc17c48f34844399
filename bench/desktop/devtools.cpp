// The DevTools client on Boost.Beast: GET /json/list for the page's socket, then one Runtime.evaluate.
#include "devtools.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>

namespace quonda_bench {

using quonda_ai_lib::fail;
using quonda_ai_lib::json;
using quonda_ai_lib::Result;

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

Result<std::string> page_socket_path(boost::asio::io_context& io, std::uint16_t port, std::string const& url_prefix)
{
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(10));
    stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    http::request<http::empty_body> request { http::verb::get, "/json/list", 11 };
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    // With exceptions switched off, a malformed body parses to a discarded value, which is no
    // array and ends in the error below.
    auto const targets = json::parse(response.body(), nullptr, false);
    if (!targets.is_array())
        return fail("DevTools answered no target list");
    for (auto const& target : targets) {
        // A target without one of these keys reads as "" and is skipped.
        if (target.value("type", "") != "page" || !target.value("url", "").starts_with(url_prefix))
            continue;
        std::string const socket = target.value("webSocketDebuggerUrl", "");
        auto const path = socket.find("/devtools/");
        if (path != std::string::npos)
            return socket.substr(path);
    }
    return fail("no page at " + url_prefix);
}

} // namespace

Result<json> devtools_evaluate(std::uint16_t port, std::string const& url_prefix, std::string const& expression)
{
    // The Boost calls here take no error_code and so throw; the catch below turns that, and JSON
    // type errors, into an error Result.
    try {
        boost::asio::io_context io;
        auto const path = page_socket_path(io, port, url_prefix);
        if (!path)
            return fail(path.error());
        websocket::stream<beast::tcp_stream> socket(io);
        beast::get_lowest_layer(socket).expires_after(std::chrono::seconds(10));
        beast::get_lowest_layer(socket).connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        beast::get_lowest_layer(socket).expires_never();
        socket.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        // The value arrives in a single message, so this caps its size: a larger one makes the
        // read throw.
        socket.read_message_max(64 * 1024 * 1024);
        socket.handshake("127.0.0.1:" + std::to_string(port), *path);
        // awaitPromise delays the reply until the promise settles, and returnByValue sends the
        // value itself as JSON instead of a handle to a remote object. The id is what the loop
        // below recognises the reply by.
        json const call = {
            { "id", 1 },
            { "method", "Runtime.evaluate" },
            { "params", { { "expression", expression }, { "awaitPromise", true }, { "returnByValue", true } } },
        };
        socket.text(true);
        socket.write(boost::asio::buffer(call.dump()));
        // Each pass takes a new buffer, since read appends and leftovers of a skipped message
        // would spoil the next parse.
        for (;;) {
            beast::flat_buffer buffer;
            socket.read(buffer);
            auto const message = json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
            // Protocol events carry no id and read as 0, so they are passed over until the reply
            // to call 1 arrives.
            if (!message.is_object() || message.value("id", 0) != 1)
                continue;
            socket.close(websocket::close_code::normal);
            // Failure has two levels: "error" means the protocol refused the call,
            // "exceptionDetails" below means the expression ran and threw or its promise was
            // rejected.
            if (message.contains("error"))
                return fail(message["error"].dump());
            auto const& result = message["result"];
            if (result.contains("exceptionDetails"))
                return fail(result["exceptionDetails"].dump());
            // An expression that yields undefined has no "value" in its result; it comes back as
            // JSON null, not as an error.
            return result["result"].value("value", json(nullptr));
        }
    } catch (std::exception const& error) {
        return fail(std::string("DevTools: ") + error.what());
    }
}

} // namespace quonda_bench

// The bridge call over Boost.Beast: one connection a call, the request and reply the page's transport uses.
#include "host_ipc.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <regex>

namespace quonda_bench {

using quonda_ai_lib::fail;
using quonda_ai_lib::json;
using quonda_ai_lib::Result;

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

// Takes port and token out of the page address, posts the command and unwraps the envelope: {"ok":
// v} gives v, {"err": e} gives e as JSON text in the error.
Result<json> host_ipc(std::string const& page_url, std::string const& cmd, json args)
{
    std::smatch parts;
    static std::regex const address(R"(^http://127\.0\.0\.1:(\d+)/[^?]*\?(?:.*&)?token=([^&]+))");
    if (!std::regex_search(page_url, parts, address))
        return fail("no port and token in " + page_url);
    auto const port = static_cast<std::uint16_t>(std::stoi(parts[1]));
    try {
        boost::asio::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(30));
        stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        http::request<http::string_body> request { http::verb::post, "/ipc", 11 };
        request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
        request.set(http::field::content_type, "application/json");
        request.set("X-Quonda-Token", parts[2].str());
        request.body() = json { { "id", 1 }, { "cmd", cmd }, { "args", std::move(args) } }.dump();
        // Derives Content-Length from the body, so it must come after the body is set and before
        // the write.
        request.prepare_payload();
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        auto const reply = json::parse(response.body(), nullptr, false);
        // The key decides, not the HTTP status or the value: {"ok": null} is a success that
        // returns null.
        if (reply.is_object() && reply.contains("ok"))
            return reply["ok"];
        if (reply.is_object() && reply.contains("err"))
            return fail(reply["err"].dump());
        // Reached when the reply is not JSON or has neither key; status and raw body are then the
        // only clues.
        return fail("HTTP " + std::to_string(response.result_int()) + ": " + response.body());
    } catch (std::exception const& e) {
        return fail(e.what());
    }
}

} // namespace quonda_bench

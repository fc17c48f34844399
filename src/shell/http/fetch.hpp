// The page's HTTP plugin: the five commands of a request's life, on the request table.
//
//   `plugin:http|fetch`             check the URL, file the request                 → rid
//   `plugin:http|fetch_send`        send it, wait for the head                      → {status, statusText, url, headers}
//   `plugin:http|fetch_read_body`   wait for the next piece                         → Base64 text, or null at the end
//   `plugin:http|fetch_cancel`      stop it; waiting calls fail "Request cancelled"  → null
//   `plugin:http|fetch_cancel_body` the page wants no more of the body              → null
//
// A rid is forgotten when its body ended or failed, when its head failed, and when it is cancelled; a call for
// a rid the calling window does not own (forgotten, never made, or another window's) fails with
// "Request cancelled", except a cancel, which answers null.
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"
#include "shell/bridge/command.hpp"
#include "shell/http/request_table.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quonda_ai_lib {

namespace http_plugin {

// A request body as the page sends it: Base64 text.
struct RequestBody {
    std::vector<std::uint8_t> bytes;
};

Result<std::uint64_t> fetch(RequestTable& table, CallingWindow window, std::string method, std::string url,
    std::vector<Header> headers, std::optional<RequestBody> body);
Result<Head> fetch_send(RequestTable& table, CallingWindow window, std::uint64_t rid);
Result<ordered_json> fetch_read_body(RequestTable& table, CallingWindow window, std::uint64_t rid);
Result<void> fetch_cancel(RequestTable& table, CallingWindow window, std::uint64_t rid);
Result<void> fetch_cancel_body(RequestTable& table, CallingWindow window, std::uint64_t rid);

} // namespace http_plugin

// A header is a pair `[name, value]`.
template<>
struct JsonReader<http_plugin::Header> {
    static constexpr char const* name = "a tuple of size 2";
    static Result<http_plugin::Header> read(json const& value)
    {
        if (!value.is_array())
            return detail::invalid_type(value, name);
        if (value.size() != 2)
            return fail("invalid length " + std::to_string(value.size()) + ", expected " + name);
        return http_plugin::Header { TRY(read_json<std::string>(value[0])), TRY(read_json<std::string>(value[1])) };
    }
};

template<>
struct JsonReader<http_plugin::RequestBody> {
    static constexpr char const* name = "Base64 text";
    static Result<http_plugin::RequestBody> read(json const& value);
};

} // namespace quonda_ai_lib

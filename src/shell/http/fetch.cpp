// The HTTP plugin's command bodies.
#include "fetch.hpp"

#include "core/base64.hpp"
#include "shell/http/texte.hpp"

#include <algorithm>
#include <string_view>

namespace quonda_ai_lib {

// Turns the page's calls into steps on a `Transfer`: `fetch` checks and files a request without
// touching the network, `fetch_send` and `fetch_read_body` look it up by window and rid and wait
// on it, and the cancels drop it. The rid that `fetch` returns links the calls. Bodies travel as
// Base64 text inside JSON in both directions.
Result<http_plugin::RequestBody> JsonReader<http_plugin::RequestBody>::read(json const& value)
{
    auto text = TRY(read_json<std::string>(value));
    return http_plugin::RequestBody { TRY(base64_decode(text)) };
}

namespace http_plugin {

namespace {

// The characters of an HTTP token: methods and header names.
bool is_token(std::string_view text)
{
    constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::ranges::all_of(text, [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || extra.find(c) != std::string_view::npos;
    });
}

// No line breaks or other control characters that would end the header early; tabs are fine.
bool is_header_value(std::string_view text)
{
    // Unsigned, because a byte from 0x80 up can be negative as a plain char and would then count
    // as below 0x20; UTF-8 text passes.
    return std::ranges::none_of(text, [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

std::unexpected<std::string> cancelled()
{
    return fail(texte::request_cancelled);
}

} // namespace

Result<std::uint64_t> fetch(RequestTable& table, CallingWindow window, std::string method, std::string url,
    std::vector<Header> headers, std::optional<RequestBody> body)
{
    auto parsed = TRY(parse_in_scope(url));
    if (!is_token(method))
        return fail(texte::invalid_method);
    for (auto const& header : headers) {
        if (!is_token(header.name))
            return fail(texte::invalid_header_name);
        if (!is_header_value(header.value))
            return fail(texte::invalid_header_value);
    }
    // A body that is present but empty stays distinct from none: `Transfer::run_hop` treats even a
    // GET with one as a request with a body.
    Request request {
        .method = std::move(method),
        .url = std::move(parsed),
        .headers = std::move(headers),
        .body = body ? std::optional(std::move(body->bytes)) : std::nullopt,
    };
    return table.add(std::move(window.label), std::move(request));
}

Result<Head> fetch_send(RequestTable& table, CallingWindow window, std::uint64_t rid)
{
    // The shared pointer keeps the transfer alive through the wait, even if a cancel forgets the
    // rid meanwhile.
    auto transfer = table.find(window.label, rid);
    if (!transfer)
        return cancelled();
    auto head = transfer->head();
    if (!head)
        table.forget(window.label, rid);
    return head;
}

Result<ordered_json> fetch_read_body(RequestTable& table, CallingWindow window, std::uint64_t rid)
{
    auto transfer = table.find(window.label, rid);
    if (!transfer)
        return cancelled();
    auto piece = transfer->next_piece();
    // A failed result and an empty optional both end the rid, so a further read answers "Request
    // cancelled".
    if (!piece || !*piece) {
        table.forget(window.label, rid);
        if (!piece)
            return fail(std::move(piece).error());
        return ordered_json(nullptr);
    }
    return ordered_json(base64_encode(**piece));
}

Result<void> fetch_cancel(RequestTable& table, CallingWindow window, std::uint64_t rid)
{
    // The returned pointer is dropped here; if it is the last one, the transfer's destructor joins
    // its thread before this call returns.
    table.forget(window.label, rid);
    return {};
}

Result<void> fetch_cancel_body(RequestTable& table, CallingWindow window, std::uint64_t rid)
{
    table.forget(window.label, rid);
    return {};
}

} // namespace http_plugin

} // namespace quonda_ai_lib

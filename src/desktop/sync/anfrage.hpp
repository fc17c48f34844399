// The sync protocol's wire format: finding and reading a request head, comparing tokens, writing an answer.
// HTTP/1.1 with one request per connection; only the request line, "Authorization" and "Content-Length" count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::sync {

struct Kopf {
    std::string anfragezeile;
    // "Bearer " prefixes removed; empty without an Authorization header.
    std::string token;
    // 0 without a Content-Length header or with one that is not a number.
    std::uint64_t laenge = 0;
};

// The head's size up to and including the first CR LF CR LF, or none while it is not complete.
std::optional<std::size_t> kopf_ende(std::string_view gelesen);

// Reads a complete head (bytes, not necessarily UTF-8). Header names count in any ASCII case; a header given
// more than once counts with its last occurrence.
Kopf kopf_zerlegen(std::string_view kopf);

// The request line asks for the sync route.
bool sync_route(std::string_view anfragezeile);

// Equal tokens, compared over all their bytes when the lengths agree; an empty stored token matches nothing.
bool token_passt(std::string_view gespeichert, std::string_view gesendet);

// The complete answer: status line, the three headers and the body.
std::string antwort_text(int status, std::string_view grund, std::string_view body);

} // namespace quonda_ai_lib::sync

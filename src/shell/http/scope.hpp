// The addresses the page may reach through the HTTP plugin: http or https to "localhost", "127.0.0.1" or a
// host whose name ends in ".local", on any port. URLs are judged after parsing, never as text, and the parsed
// handle is what the transfer then uses, so the host checked is the host connected to.
#pragma once

#include "core/result.hpp"

#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

namespace quonda_ai_lib::http_plugin {

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlFree>;

// Whether a parsed URL lies inside the scope: scheme http or https, no user name or password, and a host
// that is exactly "localhost" or "127.0.0.1" or ends in ".local" after a label of its own (ASCII case
// ignored).
bool in_scope(CURLU* url);

// Parses an absolute URL and checks it. Anything that does not parse, or lies outside, fails with
// "url not allowed on the configured scope: {url}".
Result<Url> parse_in_scope(std::string_view url);

// Resolves a redirect's Location (absolute or relative) against the URL that answered with it and checks the
// result like `parse_in_scope`; the text names the resolved URL when there is one.
Result<Url> redirect_in_scope(CURLU* from, std::string_view location);

// The URL as text, as the transfer sends it.
std::string url_text(CURLU* url);

// Whether two URLs share scheme, host and port.
bool same_origin(CURLU* a, CURLU* b);

} // namespace quonda_ai_lib::http_plugin

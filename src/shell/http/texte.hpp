// The HTTP plugin's texts, byte for byte as the page receives them.
#pragma once

namespace quonda_ai_lib::http_plugin::texte {

inline constexpr char const* outside_scope = "url not allowed on the configured scope: {}";
inline constexpr char const* request_cancelled = "Request cancelled";
inline constexpr char const* too_many_redirects = "Maximum ({}) redirects followed";
inline constexpr char const* invalid_method = "invalid HTTP method";
inline constexpr char const* invalid_header_name = "invalid HTTP header name";
inline constexpr char const* invalid_header_value = "failed to parse header value";

} // namespace quonda_ai_lib::http_plugin::texte

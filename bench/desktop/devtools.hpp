// A minimal client of Chromium's DevTools protocol on 127.0.0.1: evaluates one expression in a page and
// hands back its value, so the benchmark can time calls inside the browser's page.
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <string>

namespace quonda_bench {

// Evaluates `expression` (awaiting a promise) in the first page target whose address starts with
// `url_prefix`, through the DevTools server on `port`; the value as JSON, or the exception's text.
quonda_ai_lib::Result<quonda_ai_lib::json> devtools_evaluate(std::uint16_t port, std::string const& url_prefix,
    std::string const& expression);

} // namespace quonda_bench

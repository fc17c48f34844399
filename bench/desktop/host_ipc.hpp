// One bridge call to quonda_host as its page makes it: POST /ipc with the page's token, on 127.0.0.1.
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"

#include <string>

namespace quonda_bench {

// Calls `cmd` with `args` through the host whose page address (with its token) is `page_url`; the command's
// value, or its error text.
quonda_ai_lib::Result<quonda_ai_lib::json> host_ipc(std::string const& page_url, std::string const& cmd,
    quonda_ai_lib::json args);

} // namespace quonda_bench

// The HTTP plugin's rows of the command table. Sending and reading wait on the network and run on the worker
// pool; so do the cancels, which may wait for the transfer's thread to let go of its connection.
#include "commands.hpp"

#include "shell/http/fetch.hpp"

#include <string>

namespace quonda_ai_lib {

std::vector<Command> http_commands()
{
    using S = std::string;
    using http_plugin::RequestTable;
    return {
        command("plugin:http|fetch", Mode::Sync, http_plugin::fetch, managed<RequestTable>(), window(),
            json_arg<S>("method"), json_arg<S>("url"), json_arg<std::vector<http_plugin::Header>>("headers"),
            json_arg<std::optional<http_plugin::RequestBody>>("body")),
        command("plugin:http|fetch_cancel", Mode::Async, http_plugin::fetch_cancel, managed<RequestTable>(), window(),
            json_arg<std::uint64_t>("rid")),
        command("plugin:http|fetch_cancel_body", Mode::Async, http_plugin::fetch_cancel_body, managed<RequestTable>(),
            window(), json_arg<std::uint64_t>("rid")),
        command("plugin:http|fetch_read_body", Mode::Async, http_plugin::fetch_read_body, managed<RequestTable>(),
            window(), json_arg<std::uint64_t>("rid")),
        command("plugin:http|fetch_send", Mode::Async, http_plugin::fetch_send, managed<RequestTable>(), window(),
            json_arg<std::uint64_t>("rid")),
    };
}

} // namespace quonda_ai_lib

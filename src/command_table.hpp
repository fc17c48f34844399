// The whole command table and the managed state its bodies receive.
#pragma once

#include "core/app.hpp"
#include "shell/bridge/command.hpp"

#include <vector>

namespace quonda_ai_lib {

// All commands, subsystem by subsystem.
std::vector<Command> command_table();

// Everything the bridge dispatches: the application's commands, the page's secrets and the framework
// operations.
std::vector<Command> dispatcher_table();

// Registers every managed state with its start value, in start-up order.
void manage_state(App& app);

} // namespace quonda_ai_lib

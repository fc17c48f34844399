// The HTTP plugin's rows of the command table.
#pragma once

#include "shell/bridge/command.hpp"

#include <vector>

namespace quonda_ai_lib {

std::vector<Command> http_commands();

} // namespace quonda_ai_lib

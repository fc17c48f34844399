// The application shell's rows of the command table.
#pragma once

#include "shell/bridge/command.hpp"

#include <vector>

namespace quonda_ai_lib {

std::vector<Command> shell_commands();

} // namespace quonda_ai_lib

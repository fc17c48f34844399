// The command-table rows of Studio generation.
#pragma once

#include "shell/bridge/command.hpp"

#include <vector>

namespace quonda_ai_lib {

std::vector<Command> generation_commands();

} // namespace quonda_ai_lib

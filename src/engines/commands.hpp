// The command-table rows of the local language and speech engines.
#pragma once

#include "shell/bridge/command.hpp"

#include <vector>

namespace quonda_ai_lib {

std::vector<Command> engines_commands();

} // namespace quonda_ai_lib

// The command-table rows of the content tools.
#pragma once

#include "shell/bridge/command.hpp"

#include <vector>

namespace quonda_ai_lib {

std::vector<Command> content_commands();

} // namespace quonda_ai_lib

// The command-table rows of the Studio runtime and the model store.
#pragma once

#include "shell/bridge/command.hpp"

#include <vector>

namespace quonda_ai_lib {

std::vector<Command> studio_commands();

} // namespace quonda_ai_lib

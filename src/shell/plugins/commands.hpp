// The framework operations the pages call, as rows of the same command table ("plugin:window|set_focus").
#pragma once

#include "shell/bridge/command.hpp"

#include <vector>

namespace quonda_ai_lib {

std::vector<Command> framework_commands();

} // namespace quonda_ai_lib

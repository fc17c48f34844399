// The command-table rows of the desktop companion, the selection shortcut and the phone sync.
#pragma once

#include "shell/bridge/command.hpp"

#include <vector>

namespace quonda_ai_lib {

std::vector<Command> desktop_commands();

} // namespace quonda_ai_lib

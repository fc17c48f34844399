// The command-table rows of the vault and the profiles.
#pragma once

#include "shell/bridge/command.hpp"

#include <vector>

namespace quonda_ai_lib {

std::vector<Command> vault_commands();

} // namespace quonda_ai_lib

// The framework's process operations: the page ends or restarts the application.
#pragma once

#include "core/app.hpp"

#include <cstdint>

namespace quonda_ai_lib::plugins {

// Asks the application to end with `code`; the answer may not reach the page before it ends.
Result<void> process_exit(std::int64_t code, App& app);
Result<void> process_restart(App& app);

} // namespace quonda_ai_lib::plugins

// Ending and restarting the application on the page's request.
#include "process.hpp"

#include "shell/bridge/command.hpp"

#include <limits>

namespace quonda_ai_lib::plugins {

// Passes the page's exit and restart requests to the platform's lifecycle; an exit code is
// range-checked first, and a refused one never reaches it.
Result<void> process_exit(std::int64_t code, App& app)
{
    if (code < std::numeric_limits<std::int32_t>::min() || code > std::numeric_limits<std::int32_t>::max()) {
        return fail(invalid_args("code", "plugin:process|exit",
            "invalid value: integer `" + std::to_string(code) + "`, expected i32"));
    }
    // Lossless after the check above: 2147483647 arrives here, 2147483648 has already failed.
    app.platform().lifecycle().exit(static_cast<int>(code));
    return {};
}

Result<void> process_restart(App& app)
{
    app.platform().lifecycle().restart();
    return {};
}

} // namespace quonda_ai_lib::plugins

// The framework's event operations: a page sends an event to every window or to one.
#pragma once

#include "core/app.hpp"

#include <optional>
#include <string>

namespace quonda_ai_lib::plugins {

// To every window, the caller's own included. A missing payload is null.
Result<void> event_emit(std::string event, std::optional<json> payload, App& app);
// To the window `target` only; a label with no open page is no error.
Result<void> event_emit_to(std::string target, std::string event, std::optional<json> payload, App& app);

} // namespace quonda_ai_lib::plugins

// Progress events: one payload shape for every installer, download and long task.
#pragma once

#include "core/app.hpp"
#include "core/json.hpp"

#include <optional>
#include <string_view>

namespace quonda_ai_lib {

// {"message": …, "pct": …, "stage": …} in that key order; "pct" is null when absent or not finite, and a
// float even when whole (3 is written 3.0).
ordered_json progress_payload(std::string_view stage, std::string_view message, std::optional<double> pct);

// Sends the progress payload to every window. A failed emit is dropped: progress is never worth failing the
// work for.
void emit_on(App& app, std::string_view event, std::string_view stage, std::string_view message,
             std::optional<double> pct);

} // namespace quonda_ai_lib

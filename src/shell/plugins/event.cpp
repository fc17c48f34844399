// Events from one page to the windows.
#include "event.hpp"

namespace quonda_ai_lib::plugins {

namespace {

// Both emits run their payload through this helper, which moves the parsed value into the ordered
// JSON the application's emit takes, and they return the emit's result unchanged.
ordered_json payload_of(std::optional<json> payload)
{
    return payload ? ordered_json(std::move(*payload)) : ordered_json(nullptr);
}

} // namespace

Result<void> event_emit(std::string event, std::optional<json> payload, App& app)
{
    return app.emit(event, payload_of(std::move(payload)));
}

Result<void> event_emit_to(std::string target, std::string event, std::optional<json> payload, App& app)
{
    return app.emit_to(target, event, payload_of(std::move(payload)));
}

} // namespace quonda_ai_lib::plugins

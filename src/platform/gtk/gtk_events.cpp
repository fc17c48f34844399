// Numbering events and posting them to the windows.
#include "gtk_events.hpp"

#include "platform/gtk/main_thread.hpp"

namespace quonda_ai_lib::platform::gtk {

Result<void> GtkEvents::emit(std::string_view event, ordered_json const& payload, EventTarget const& target)
{
    ordered_json message;
    message["event"] = event;
    message["id"] = next_id_.fetch_add(1);
    message["payload"] = payload;
    message["target"] = target.label ? ordered_json(*target.label) : ordered_json(nullptr);
    auto text = message.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    // NB: posted even on the main thread, so that events from every thread keep one order.
    main_thread::post([this, label = target.label, text = std::move(text)] { windows_.zustellen(label, text); });
    return {};
}

Result<void> GtkEvents::send_channel(std::string_view label, std::uint64_t channel, ordered_json const& payload)
{
    ordered_json message;
    message["channel"] = channel;
    message["payload"] = payload;
    auto text = message.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    main_thread::post([this, label = std::optional<std::string>(std::string(label)), text = std::move(text)] {
        windows_.zustellen(label, text);
    });
    return {};
}

} // namespace quonda_ai_lib::platform::gtk

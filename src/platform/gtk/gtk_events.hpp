// Events to the pages on GTK: numbered here, turned into `{event, id, payload, target}` and handed to the
// main thread, which evaluates them in the target windows' pages in the order they were sent.
#pragma once

#include "platform/events.hpp"
#include "platform/gtk/gtk_windows.hpp"

#include <atomic>
#include <cstdint>

namespace quonda_ai_lib::platform::gtk {

class GtkEvents final : public Events {
public:
    explicit GtkEvents(GtkWindows& windows)
        : windows_(windows)
    {
    }

    // Never fails: a target with no window, or no own page, drops the event quietly.
    Result<void> emit(std::string_view event, ordered_json const& payload, EventTarget const& target) override;
    Result<void> send_channel(std::string_view label, std::uint64_t channel, ordered_json const& payload) override;

private:
    GtkWindows& windows_;
    std::atomic<std::uint64_t> next_id_ { 1 };
};

} // namespace quonda_ai_lib::platform::gtk

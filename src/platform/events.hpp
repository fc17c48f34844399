// Events from the native side to the pages: a name, a JSON payload and a target (all windows or one label).
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::platform {

struct EventTarget {
    std::optional<std::string> label; // none: every window

    static EventTarget all() { return {}; }
    static EventTarget window(std::string label) { return { std::move(label) }; }
    bool operator==(EventTarget const&) const = default;
};

class Events {
public:
    virtual ~Events() = default;
    virtual Result<void> emit(std::string_view event, ordered_json const& payload, EventTarget const& target) = 0;
    // One message on a channel that a call of the page in window `label` opened ("__CHANNEL__:<id>"), as
    // `{channel, payload}` to that page alone, in order with its events.
    virtual Result<void> send_channel(std::string_view label, std::uint64_t channel, ordered_json const& payload)
    {
        (void)label;
        (void)channel;
        (void)payload;
        return fail("channels are not supported here");
    }
};

} // namespace quonda_ai_lib::platform

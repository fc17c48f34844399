// Events from the native side to the pages: a name, a JSON payload and a target (all windows or one label).
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"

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
};

} // namespace quonda_ai_lib::platform

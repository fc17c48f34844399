// The application handle that command bodies, threads and modules share: folders, managed state, the
// platform and the runtime.
#pragma once

#include "core/json.hpp"
#include "core/paths.hpp"
#include "core/runtime.hpp"
#include "core/state.hpp"
#include "platform/platform.hpp"

#include <string_view>

namespace quonda_ai_lib {

class App {
public:
    App(Paths paths, platform::Platform& platform)
        : paths_(std::move(paths))
        , platform_(platform)
    {
    }
    App(App const&) = delete;
    App& operator=(App const&) = delete;

    Paths const& paths() const { return paths_; }
    StateRegistry& state() { return state_; }
    platform::Platform& platform() { return platform_; }
    Runtime& runtime() { return runtime_; }

    template<class T>
    T& managed() { return state_.get<T>(); }

    // Sends an event to every window.
    Result<void> emit(std::string_view event, ordered_json const& payload)
    {
        return platform_.events().emit(event, payload, platform::EventTarget::all());
    }

    Result<void> emit_to(std::string_view label, std::string_view event, ordered_json const& payload)
    {
        return platform_.events().emit(event, payload, platform::EventTarget::window(std::string(label)));
    }

private:
    Paths paths_;
    platform::Platform& platform_;
    StateRegistry state_;
    Runtime runtime_;
};

} // namespace quonda_ai_lib

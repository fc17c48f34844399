// The screen on X11: the root window's picture (every monitor), read with XGetImage on a connection of the
// caller's own.
#pragma once

#include "platform/screen.hpp"

#include <optional>
#include <string>

namespace quonda_ai_lib::platform::gtk {

class X11Screen final : public Screen {
public:
    // `display` names the X display to read; none: the one DISPLAY names.
    explicit X11Screen(std::optional<std::string> display = std::nullopt)
        : display_(std::move(display))
    {
    }

    std::expected<ScreenImage, ScreenError> capture() override;

private:
    std::optional<std::string> display_;
};

} // namespace quonda_ai_lib::platform::gtk

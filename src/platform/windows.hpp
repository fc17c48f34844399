// The application's windows, addressed by label ("dancer", "mini", "studio").
//
// Every operation may be called from any thread. The desktop implementation hands it to the main thread (and
// runs it inline when already there, so that a query made on the main thread cannot wait for itself); an
// operation on a label with no window fails.
#pragma once

#include "core/result.hpp"

#include <string_view>

namespace quonda_ai_lib::platform {

class Windows {
public:
    virtual ~Windows() = default;
    virtual bool exists(std::string_view label) = 0;
    virtual Result<void> show(std::string_view label) = 0;
    virtual Result<void> hide(std::string_view label) = 0;
    // On lets clicks pass through the window to whatever lies below it.
    virtual Result<void> set_ignore_cursor_events(std::string_view label, bool ignore) = 0;

    // Whether the window is shown at this moment; fails when the desktop cannot tell.
    virtual Result<bool> is_visible(std::string_view label) = 0;
    // Gives the window the keyboard focus and raises it above the other windows.
    virtual Result<void> focus(std::string_view label) = 0;
    // On keeps the window above normal windows; off makes it a normal window again.
    virtual Result<void> set_always_on_top(std::string_view label, bool on) = 0;
    // On shows the window on every workspace; off keeps it on the one it is on.
    virtual Result<void> set_visible_on_all_workspaces(std::string_view label, bool on) = 0;
    // Builds the window the application describes for this label, hidden; fails when one with the label
    // exists already or the desktop cannot build it.
    virtual Result<void> build(std::string_view label) = 0;
};

} // namespace quonda_ai_lib::platform

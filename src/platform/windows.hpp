// The application's windows, addressed by label ("dancer", "mini", "studio").
//
// Every operation may be called from any thread. The desktop implementation hands it to the main thread (and
// runs it inline when already there, so that a query made on the main thread cannot wait for itself); an
// operation on a label with no window fails.
#pragma once

#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::platform {

// Logical pixels are physical pixels divided by the window's scale factor.
enum class Units { Logical, Physical };

// A size or position as the page gives it, in either unit.
struct WindowSize {
    Units units = Units::Physical;
    double width = 0;
    double height = 0;
    bool operator==(WindowSize const&) const = default;
};

struct WindowPosition {
    Units units = Units::Physical;
    double x = 0;
    double y = 0;
    bool operator==(WindowPosition const&) const = default;
};

struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(PhysicalPosition const&) const = default;
};

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(PhysicalSize const&) const = default;
};

// A screen of the desktop, in physical pixels of the virtual screen.
struct Monitor {
    std::optional<std::string> name;
    PhysicalPosition position;
    PhysicalSize size;
    double scale_factor = 1.0;
    bool operator==(Monitor const&) const = default;
};

// A rectangle of a window in logical pixels, from the window's top left corner.
struct Flaeche {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool operator==(Flaeche const&) const = default;
};

// A window that shows a page from outside the application (the Studio backend's own page): it gets no
// bridge and no events, and its navigation stays on the page's origin.
struct ExternalWindow {
    std::string label;
    std::string url;
    std::string title;
    WindowSize size; // the inner size
    // The window it belongs to; none for a window of its own.
    std::optional<std::string> parent;
};

class Windows {
public:
    virtual ~Windows() = default;
    virtual bool exists(std::string_view label) = 0;
    virtual Result<void> show(std::string_view label) = 0;
    virtual Result<void> hide(std::string_view label) = 0;
    // On lets clicks pass through the window to whatever lies below it.
    virtual Result<void> set_ignore_cursor_events(std::string_view label, bool ignore) = 0;
    // The parts of the window that take clicks: the union of `flaechen` (clicks elsewhere pass through to
    // whatever lies below), or with none the whole window. This and `set_ignore_cursor_events` replace each
    // other: the last call decides.
    virtual Result<void> set_klick_flaechen(std::string_view label, std::optional<std::vector<Flaeche>> const& flaechen)
        = 0;

    // Whether the window is shown at this moment; fails when the desktop cannot tell.
    virtual Result<bool> is_visible(std::string_view label) = 0;
    // Gives the window the keyboard focus and raises it above the other windows.
    virtual Result<void> focus(std::string_view label) = 0;
    // On keeps the window above normal windows; off makes it a normal window again.
    virtual Result<void> set_always_on_top(std::string_view label, bool on) = 0;
    // Off keeps the window from ever taking the keyboard focus; on lets it take the focus again.
    virtual Result<void> set_focusable(std::string_view label, bool on) = 0;
    // On shows the window on every workspace; off keeps it on the one it is on.
    virtual Result<void> set_visible_on_all_workspaces(std::string_view label, bool on) = 0;
    // Builds the window the application describes for this label, hidden; fails when one with the label
    // exists already or the desktop cannot build it.
    virtual Result<void> build(std::string_view label) = 0;
    // Builds, shows and focuses a window with an outside page; fails when one with the label exists
    // already, the parent is missing or the desktop cannot build it.
    virtual Result<void> build_external(ExternalWindow const& window) = 0;
    // Runs a script in the window's page without waiting for it; fails when the window is gone.
    virtual Result<void> evaluate_script(std::string_view label, std::string const& script) = 0;

    virtual Result<void> minimize(std::string_view label) = 0;
    virtual Result<void> unminimize(std::string_view label) = 0;
    virtual Result<bool> is_fullscreen(std::string_view label) = 0;
    virtual Result<void> set_fullscreen(std::string_view label, bool on) = 0;
    // Off keeps the user from resizing the window; the program still can.
    virtual Result<void> set_resizable(std::string_view label, bool on) = 0;
    // The inner size (the web view's area).
    virtual Result<void> set_size(std::string_view label, WindowSize const& size) = 0;
    // The outer position (the frame's top left corner) on the virtual screen.
    virtual Result<void> set_position(std::string_view label, WindowPosition const& position) = 0;
    virtual Result<PhysicalPosition> outer_position(std::string_view label) = 0;
    virtual Result<PhysicalPosition> inner_position(std::string_view label) = 0;
    virtual Result<PhysicalSize> outer_size(std::string_view label) = 0;
    virtual Result<double> scale_factor(std::string_view label) = 0;
    // The monitor that holds the largest part of the window; none when the window lies on no monitor.
    virtual Result<std::optional<Monitor>> current_monitor(std::string_view label) = 0;
    virtual Result<std::vector<Monitor>> available_monitors() = 0;
    // The zoom factor of the window's web view (1.0 is 100 %).
    virtual Result<void> set_zoom(std::string_view label, double factor) = 0;
};

} // namespace quonda_ai_lib::platform

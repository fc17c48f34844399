// The framework's window and webview operations. Each acts on the window the call came from.
#pragma once

#include "core/app.hpp"
#include "shell/bridge/command.hpp"

#include <optional>
#include <vector>

namespace quonda_ai_lib {

// {"type": "Logical" | "Physical", "width", "height"} with sizes of at least 0.
template<>
struct JsonReader<platform::WindowSize> {
    // Closes the message for an argument that isn't an object, as in "expected struct Size", so
    // changing it changes an error text the page can see.
    static constexpr char const* name = "struct Size";
    // Missing or negative extents fail the read as a whole; no partly filled size is returned.
    static Result<platform::WindowSize> read(json const& value);
};

// {"type": "Logical" | "Physical", "x", "y"}.
template<>
struct JsonReader<platform::WindowPosition> {
    static constexpr char const* name = "struct Position";
    // Unlike sizes, coordinates may be negative.
    static Result<platform::WindowPosition> read(json const& value);
};

namespace platform {

// These overloads stand in the namespace of their types because the JSON library finds them by
// argument-dependent lookup; moved elsewhere, they would no longer be found.
void to_json(ordered_json& out, PhysicalPosition const& position);
void to_json(ordered_json& out, PhysicalSize const& size);
// {name, position, size, scaleFactor}
void to_json(ordered_json& out, Monitor const& monitor);

} // namespace platform

namespace plugins {

Result<void> window_show(CallingWindow caller, App& app);
Result<void> window_hide(CallingWindow caller, App& app);
Result<void> window_minimize(CallingWindow caller, App& app);
Result<void> window_unminimize(CallingWindow caller, App& app);
Result<void> window_set_focus(CallingWindow caller, App& app);
Result<bool> window_is_fullscreen(CallingWindow caller, App& app);
Result<void> window_set_fullscreen(bool value, CallingWindow caller, App& app);
Result<void> window_set_resizable(bool value, CallingWindow caller, App& app);
// The value carries its own units, so the page chooses logical or physical with each call, while
// the size and position queries below answer in physical units.
Result<void> window_set_size(platform::WindowSize value, CallingWindow caller, App& app);
Result<void> window_set_position(platform::WindowPosition value, CallingWindow caller, App& app);
Result<void> window_set_always_on_top(bool value, CallingWindow caller, App& app);
Result<void> window_set_visible_on_all_workspaces(bool value, CallingWindow caller, App& app);
Result<void> window_set_ignore_cursor_events(bool value, CallingWindow caller, App& app);
Result<platform::PhysicalPosition> window_outer_position(CallingWindow caller, App& app);
Result<platform::PhysicalPosition> window_inner_position(CallingWindow caller, App& app);
Result<platform::PhysicalSize> window_outer_size(CallingWindow caller, App& app);
// Links the two units: at a factor of 2, a logical width of 800 is 1600 physical pixels.
Result<double> window_scale_factor(CallingWindow caller, App& app);
// Succeeds with an empty optional when the platform names no monitor for the window.
Result<std::optional<platform::Monitor>> window_current_monitor(CallingWindow caller, App& app);
Result<std::vector<platform::Monitor>> window_available_monitors(App& app);

// Goes through the same platform interface as the window operations, addressed by the window's
// label.
Result<void> webview_set_zoom(double value, CallingWindow caller, App& app);

} // namespace plugins

} // namespace quonda_ai_lib

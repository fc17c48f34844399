// Window and webview operations on the calling window, and the JSON forms of sizes, positions and monitors.
#include "window.hpp"

#include "shell/plugins/fields.hpp"

namespace quonda_ai_lib {

namespace {

// Reads the page's size and position objects into platform values, writes platform positions,
// sizes and monitors back as JSON, and forwards the window calls to the platform. Both readers and
// the units helper report the first problem they meet as a failed result. Apart from the monitor
// list, each window function passes the caller's own label along, so a page's arguments can't pick
// another window here. The functions keep no state and hand back the platform's answer as it is.
Result<platform::Units> read_units(json const& object)
{
    auto type = TRY(plugins::field<std::string>(object, "type"));
    if (type == "Logical")
        return platform::Units::Logical;
    if (type == "Physical")
        return platform::Units::Physical;
    // The comparison is exact, so `logical` in lower case ends here too.
    return fail("unknown variant `" + type + "`, expected `Logical` or `Physical`");
}

// For sizes only. Zero passes; -1 fails with a message that quotes the offending value.
Result<double> read_extent(json const& object, std::string_view key)
{
    double extent = TRY(plugins::field<double>(object, key));
    // A missing key has already failed in `field`, because double is not an optional type, so `at`
    // finds the key here.
    if (extent < 0)
        return detail::invalid_value(object.at(std::string(key)), "a size of at least 0");
    return extent;
}

} // namespace

Result<platform::WindowSize> JsonReader<platform::WindowSize>::read(json const& value)
{
    // Has to come before the field lookups, which take an object for granted. A number passed here
    // fails with "expected struct Size" at the end of its message.
    TRY(plugins::expect_object(value, name));
    // Braced initializers run in the order written, so with several bad fields the units are
    // reported first, then the width, then the height.
    return platform::WindowSize {
        .units = TRY(read_units(value)),
        .width = TRY(read_extent(value, "width")),
        .height = TRY(read_extent(value, "height")),
    };
}

Result<platform::WindowPosition> JsonReader<platform::WindowPosition>::read(json const& value)
{
    TRY(plugins::expect_object(value, name));
    // The coordinates don't go through `read_extent`: a window left of or above the origin has
    // negative ones, so x = -200 is accepted.
    return platform::WindowPosition {
        .units = TRY(read_units(value)),
        .x = TRY(plugins::field<double>(value, "x")),
        .y = TRY(plugins::field<double>(value, "y")),
    };
}

namespace platform {

void to_json(ordered_json& out, PhysicalPosition const& position)
{
    // Each inner list is a pair that starts with a string, so the JSON library builds an object
    // and not an array: {"x":10,"y":20}.
    out = ordered_json { { "x", position.x }, { "y", position.y } };
}

void to_json(ordered_json& out, PhysicalSize const& size)
{
    out = ordered_json { { "width", size.width }, { "height", size.height } };
}

void to_json(ordered_json& out, Monitor const& monitor)
{
    out = ordered_json::object();
    // Both branches are spelled as ordered_json because the conditional needs one common type. A
    // monitor without a name keeps the key, with null as its value.
    out["name"] = monitor.name ? ordered_json(*monitor.name) : ordered_json(nullptr);
    // The position and the size are converted by the two overloads above, so their shape changes
    // here when it changes there.
    out["position"] = monitor.position;
    out["size"] = monitor.size;
    out["scaleFactor"] = monitor.scale_factor;
}

} // namespace platform

namespace plugins {

namespace {

platform::Windows& windows(App& app)
{
    return app.platform().windows();
}

} // namespace

Result<void> window_show(CallingWindow caller, App& app)
{
    return windows(app).show(caller.label);
}

Result<void> window_hide(CallingWindow caller, App& app)
{
    return windows(app).hide(caller.label);
}

Result<void> window_minimize(CallingWindow caller, App& app)
{
    return windows(app).minimize(caller.label);
}

Result<void> window_unminimize(CallingWindow caller, App& app)
{
    return windows(app).unminimize(caller.label);
}

Result<void> window_set_focus(CallingWindow caller, App& app)
{
    return windows(app).focus(caller.label);
}

Result<bool> window_is_fullscreen(CallingWindow caller, App& app)
{
    return windows(app).is_fullscreen(caller.label);
}

Result<void> window_set_fullscreen(bool value, CallingWindow caller, App& app)
{
    return windows(app).set_fullscreen(caller.label, value);
}

Result<void> window_set_resizable(bool value, CallingWindow caller, App& app)
{
    return windows(app).set_resizable(caller.label, value);
}

Result<void> window_set_size(platform::WindowSize value, CallingWindow caller, App& app)
{
    return windows(app).set_size(caller.label, value);
}

Result<void> window_set_position(platform::WindowPosition value, CallingWindow caller, App& app)
{
    return windows(app).set_position(caller.label, value);
}

Result<void> window_set_always_on_top(bool value, CallingWindow caller, App& app)
{
    return windows(app).set_always_on_top(caller.label, value);
}

Result<void> window_set_visible_on_all_workspaces(bool value, CallingWindow caller, App& app)
{
    return windows(app).set_visible_on_all_workspaces(caller.label, value);
}

Result<void> window_set_ignore_cursor_events(bool value, CallingWindow caller, App& app)
{
    return windows(app).set_ignore_cursor_events(caller.label, value);
}

Result<platform::PhysicalPosition> window_outer_position(CallingWindow caller, App& app)
{
    return windows(app).outer_position(caller.label);
}

Result<platform::PhysicalPosition> window_inner_position(CallingWindow caller, App& app)
{
    return windows(app).inner_position(caller.label);
}

Result<platform::PhysicalSize> window_outer_size(CallingWindow caller, App& app)
{
    return windows(app).outer_size(caller.label);
}

Result<double> window_scale_factor(CallingWindow caller, App& app)
{
    return windows(app).scale_factor(caller.label);
}

// An empty optional is a successful answer and not an error; callers have to tell the two apart.
Result<std::optional<platform::Monitor>> window_current_monitor(CallingWindow caller, App& app)
{
    return windows(app).current_monitor(caller.label);
}

// Takes no calling window, since the list is asked for without a label.
Result<std::vector<platform::Monitor>> window_available_monitors(App& app)
{
    return windows(app).available_monitors();
}

Result<void> webview_set_zoom(double value, CallingWindow caller, App& app)
{
    return windows(app).set_zoom(caller.label, value);
}

} // namespace plugins

} // namespace quonda_ai_lib

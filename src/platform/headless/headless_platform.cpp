// Headless events, windows, monitors and cursor.
#include "headless_platform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <type_traits>

namespace quonda_ai_lib::platform::headless {

// Simulates the event bus, the windows with their monitors, and the cursor in memory, each behind
// its own mutex. Events are stored and then handed to listeners. Window changes go through one
// shared template that checks for a forced failure, finds the window, applies a callable and logs
// the operation; most window reads go through a matching template that logs nothing. Sizes and
// positions are stored in physical pixels, converted with the scale of the monitor the window
// overlaps most. Callables passed to these templates run with the lock held, so they must not call
// a method that locks.
Result<void> HeadlessEvents::emit(std::string_view event, ordered_json const& payload, EventTarget const& target)
{
    SentEvent sent { std::string(event), payload, target };
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(mutex_);
        // Stored before the listeners run, so a listener that asks for the sent events already
        // finds this one.
        sent_.push_back(sent);
        listeners = listeners_;
    }
    // Listeners run on the caller's thread after the lock is released, because the mutex is not
    // recursive and a listener may call back into this object. Working on a copy also means that a
    // listener added during delivery first hears the next event.
    for (auto const& listener : listeners)
        listener(sent);
    return {};
}

Result<void> HeadlessEvents::send_channel(std::string_view label, std::uint64_t channel, ordered_json const& payload)
{
    SentChannelMessage sent { std::string(label), channel, payload };
    std::vector<ChannelListener> listeners;
    {
        std::lock_guard lock(mutex_);
        channel_sent_.push_back(sent);
        listeners = channel_listeners_;
    }
    // Called without the lock for the same reason as in `emit`.
    for (auto const& listener : listeners)
        listener(sent);
    return {};
}

void HeadlessEvents::add_channel_listener(ChannelListener listener)
{
    std::lock_guard lock(mutex_);
    channel_listeners_.push_back(std::move(listener));
}

std::vector<SentChannelMessage> HeadlessEvents::channel_messages() const
{
    std::lock_guard lock(mutex_);
    return channel_sent_;
}

void HeadlessEvents::add_listener(Listener listener)
{
    std::lock_guard lock(mutex_);
    listeners_.push_back(std::move(listener));
}

std::vector<SentEvent> HeadlessEvents::sent() const
{
    std::lock_guard lock(mutex_);
    return sent_;
}

std::vector<SentEvent> HeadlessEvents::sent(std::string_view event) const
{
    std::lock_guard lock(mutex_);
    std::vector<SentEvent> out;
    for (auto const& e : sent_)
        if (e.event == event)
            out.push_back(e);
    return out;
}

// Only the recorded messages go; registered listeners stay and keep receiving.
void HeadlessEvents::clear()
{
    std::lock_guard lock(mutex_);
    sent_.clear();
    channel_sent_.clear();
}

bool HeadlessWindows::exists(std::string_view label)
{
    std::lock_guard lock(mutex_);
    return windows_.find(label) != windows_.end();
}

// Shared path of the window changes. `apply` gets the window by reference and returns either
// nothing or text to append to `note`. The log line is operation, label and note, so `note` must
// bring its own leading space: "zoom", "mini" and " 1.5" give "zoom mini 1.5".
template<class Change>
Result<void> HeadlessWindows::change(std::string_view operation, std::string_view label, std::string note, Change const& apply)
{
    std::lock_guard lock(mutex_);
    // The forced failure is tested before the lookup, so it is reported even for an unknown label.
    // Both early returns leave the window and the log untouched.
    if (failing_.contains(operation))
        return fail(std::string(operation) + " failed");
    auto it = windows_.find(label);
    if (it == windows_.end())
        return fail("window not found");
    // A change may add what it applied to the note (the size in physical pixels).
    if constexpr (std::is_void_v<decltype(apply(it->second))>)
        apply(it->second);
    else
        note += apply(it->second);
    operations_.push_back(std::string(operation) + " " + std::string(label) + note);
    return {};
}

namespace {

std::string flag(bool on)
{
    return on ? " true" : " false";
}

// Default stream formatting keeps six significant digits and drops trailing zeros, so 1.0 is
// logged as "1" and 1.25 as "1.25".
std::string number(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// A value in pixels of either unit as whole physical pixels, kept inside the type's range.
template<class Int>
Int physical(double value, Units units, double scale)
{
    // Rounds to the nearest whole pixel, halves away from zero: 101 logical at scale 1.5 is 151.5
    // and becomes 152. Physical values ignore the scale.
    double scaled = std::round(units == Units::Logical ? value * scale : value);
    double low = static_cast<double>(std::numeric_limits<Int>::min());
    double high = static_cast<double>(std::numeric_limits<Int>::max());
    // Converting a double outside the integer's range is undefined, so it is clamped first: a
    // width of -5 becomes 0 for an unsigned type.
    return static_cast<Int>(std::clamp(scaled, low, high));
}

// Length shared by two ranges given as start and length. Starts 100 and 0 with lengths 800 and
// 1920 give min(900, 1920) - max(100, 0) = 800; ranges that only touch or lie apart give 0. The
// 64-bit type keeps start plus length from overflowing for 32-bit inputs.
std::int64_t overlap(std::int64_t a, std::int64_t a_length, std::int64_t b, std::int64_t b_length)
{
    return std::max<std::int64_t>(0, std::min(a + a_length, b + b_length) - std::max(a, b));
}

} // namespace

Result<void> HeadlessWindows::show(std::string_view label)
{
    return change("show", label, "", [](HeadlessWindow& w) { w.visible = true; });
}

Result<void> HeadlessWindows::hide(std::string_view label)
{
    return change("hide", label, "", [](HeadlessWindow& w) {
        w.visible = false;
        w.focused = false;
    });
}

Result<void> HeadlessWindows::set_ignore_cursor_events(std::string_view label, bool ignore)
{
    return change("ignore_cursor_events", label, flag(ignore), [&](HeadlessWindow& w) { w.ignore_cursor_events = ignore; });
}

Result<void> HeadlessWindows::set_klick_flaechen(
    std::string_view label, std::optional<std::vector<Flaeche>> const& flaechen)
{
    // A missing list is logged as "none", while an empty list leaves just a space after the label,
    // so the two stay distinguishable in the log.
    std::string text = " none";
    if (flaechen) {
        text = " ";
        for (std::size_t i = 0; i < flaechen->size(); ++i) {
            auto const& f = (*flaechen)[i];
            text += (i > 0 ? ";" : "") + number(f.x) + "," + number(f.y) + " " + number(f.w) + "x" + number(f.h);
        }
    }
    // Assigning even an empty optional fills the outer one, which separates "set to none" from
    // "never set".
    return change("klick_flaechen", label, text, [&](HeadlessWindow& w) { w.klick_flaechen = flaechen; });
}

Result<bool> HeadlessWindows::is_visible(std::string_view label)
{
    std::lock_guard lock(mutex_);
    if (failing_.contains("is_visible"))
        return fail("is_visible failed");
    auto it = windows_.find(label);
    if (it == windows_.end())
        return fail("window not found");
    return it->second.visible;
}

Result<void> HeadlessWindows::focus(std::string_view label)
{
    // One window has the focus at a time (`change` holds the lock while it applies this).
    return change("focus", label, "", [this](HeadlessWindow& w) {
        // The target is cleared along with the rest and then set again. An unknown label never
        // reaches this point, so a failed request leaves the focus where it was.
        for (auto& [_, other] : windows_)
            other.focused = false;
        w.focused = true;
    });
}

Result<void> HeadlessWindows::set_always_on_top(std::string_view label, bool on)
{
    return change("always_on_top", label, flag(on), [&](HeadlessWindow& w) { w.always_on_top = on; });
}

Result<void> HeadlessWindows::set_focusable(std::string_view label, bool on)
{
    return change("focusable", label, flag(on), [&](HeadlessWindow& w) { w.focusable = on; });
}

Result<void> HeadlessWindows::set_visible_on_all_workspaces(std::string_view label, bool on)
{
    return change("all_workspaces", label, flag(on), [&](HeadlessWindow& w) { w.on_all_workspaces = on; });
}

Result<void> HeadlessWindows::build(std::string_view label)
{
    std::lock_guard lock(mutex_);
    if (failing_.contains("build"))
        return fail("build failed");
    // Leaves an existing window's state alone and reports the duplicate. A new one starts with the
    // defaults of `HeadlessWindow`, so it is hidden until shown.
    auto [_, built] = windows_.try_emplace(std::string(label));
    if (!built)
        return fail("a window with the label " + std::string(label) + " exists already");
    operations_.push_back("build " + std::string(label));
    return {};
}

Result<void> HeadlessWindows::build_external(ExternalWindow const& window)
{
    std::lock_guard lock(mutex_);
    if (failing_.contains("build_external"))
        return fail("build_external failed");
    // All checks come before the first change, so a duplicate label or an unknown parent does not
    // take the focus from another window.
    if (windows_.contains(window.label))
        return fail("a window with the label " + window.label + " exists already");
    if (window.parent && !windows_.contains(*window.parent))
        return fail("window not found");
    HeadlessWindow built;
    built.visible = true;
    // The new window is not in the map yet; this loop clears the others before it takes the focus.
    for (auto& [_, other] : windows_)
        other.focused = false;
    built.focused = true;
    built.size = { physical<std::uint32_t>(window.size.width, window.size.units, 1.0),
        physical<std::uint32_t>(window.size.height, window.size.units, 1.0) };
    built.url = window.url;
    built.title = window.title;
    built.parent = window.parent;
    windows_.emplace(window.label, std::move(built));
    operations_.push_back("build_external " + window.label);
    return {};
}

Result<void> HeadlessWindows::evaluate_script(std::string_view label, std::string const& script)
{
    return change("evaluate_script", label, "", [&](HeadlessWindow& w) { w.scripts.push_back(script); });
}

// Test setup rather than an operation: it is not logged, ignores forced failures, and replaces a
// window of the same label with a fresh one.
void HeadlessWindows::create(std::string label, bool visible)
{
    std::lock_guard lock(mutex_);
    HeadlessWindow window;
    window.visible = visible;
    windows_[std::move(label)] = window;
}

// Not logged, and an unknown label is ignored. The focus does not pass to another window, and
// windows naming this one as parent stay.
void HeadlessWindows::remove(std::string_view label)
{
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(label); it != windows_.end())
        windows_.erase(it);
}

std::vector<std::string> HeadlessWindows::operations() const
{
    std::lock_guard lock(mutex_);
    return operations_;
}

// The name must match the logged operation, not the method: "fullscreen" for `set_fullscreen`,
// "all_workspaces" for `set_visible_on_all_workspaces`. Names add up and are not taken back.
void HeadlessWindows::make_fail(std::string operation)
{
    std::lock_guard lock(mutex_);
    failing_.insert(std::move(operation));
}

// Returns a copy, so later changes to the window do not show in it.
std::optional<HeadlessWindow> HeadlessWindows::window(std::string_view label) const
{
    std::lock_guard lock(mutex_);
    auto it = windows_.find(label);
    if (it == windows_.end())
        return std::nullopt;
    return it->second;
}

// Read counterpart of `change`, with the same order of checks but no log entry. The result type
// follows from what `read` returns.
template<class Read>
auto HeadlessWindows::query(std::string_view operation, std::string_view label, Read const& read)
    -> Result<decltype(read(std::declval<HeadlessWindow const&>()))>
{
    std::lock_guard lock(mutex_);
    if (failing_.contains(operation))
        return fail(std::string(operation) + " failed");
    auto it = windows_.find(label);
    if (it == windows_.end())
        return fail("window not found");
    return read(it->second);
}

std::optional<Monitor> HeadlessWindows::monitor_of(HeadlessWindow const& window) const
{
    std::optional<Monitor> best;
    std::int64_t best_area = 0;
    for (auto const& monitor : monitors_) {
        // For an 800 by 600 window at x 1500 and two 1920-wide monitors side by side, starting at
        // 0 and 1920, the shared widths are 420 and 380. If both cover its full height, the areas
        // are 252000 and 228000, and the first monitor wins.
        std::int64_t area = overlap(window.position.x, window.size.width, monitor.position.x, monitor.size.width)
            * overlap(window.position.y, window.size.height, monitor.position.y, monitor.size.height);
        // Strictly greater, so a tie goes to the monitor listed first and a window without any
        // overlap gets none.
        if (area > best_area) {
            best = monitor;
            best_area = area;
        }
    }
    return best;
}

double HeadlessWindows::scale_of(HeadlessWindow const& window) const
{
    auto monitor = monitor_of(window);
    return monitor ? monitor->scale_factor : 1.0;
}

Result<void> HeadlessWindows::minimize(std::string_view label)
{
    return change("minimize", label, "", [](HeadlessWindow& w) { w.minimized = true; });
}

Result<void> HeadlessWindows::unminimize(std::string_view label)
{
    return change("unminimize", label, "", [](HeadlessWindow& w) { w.minimized = false; });
}

Result<bool> HeadlessWindows::is_fullscreen(std::string_view label)
{
    return query("is_fullscreen", label, [](HeadlessWindow const& w) { return w.fullscreen; });
}

Result<void> HeadlessWindows::set_fullscreen(std::string_view label, bool on)
{
    return change("fullscreen", label, flag(on), [&](HeadlessWindow& w) { w.fullscreen = on; });
}

Result<void> HeadlessWindows::set_resizable(std::string_view label, bool on)
{
    return change("resizable", label, flag(on), [&](HeadlessWindow& w) { w.resizable = on; });
}

Result<void> HeadlessWindows::set_size(std::string_view label, WindowSize const& size)
{
    return change("size", label, "", [&](HeadlessWindow& w) {
        // Read before the size changes, since the new size could shift the largest overlap to
        // another monitor. At scale 1.5 a logical 800 by 600 is stored and logged as 1200x900.
        double scale = scale_of(w);
        w.size = { physical<std::uint32_t>(size.width, size.units, scale),
            physical<std::uint32_t>(size.height, size.units, scale) };
        return " " + std::to_string(w.size.width) + "x" + std::to_string(w.size.height);
    });
}

Result<void> HeadlessWindows::set_position(std::string_view label, WindowPosition const& position)
{
    return change("position", label, "", [&](HeadlessWindow& w) {
        // The scale comes from the monitor the window is leaving, not the one it lands on: logical
        // x 100 set from a monitor at scale 2 is stored as 200.
        double scale = scale_of(w);
        w.position = { physical<std::int32_t>(position.x, position.units, scale),
            physical<std::int32_t>(position.y, position.units, scale) };
        return " " + std::to_string(w.position.x) + "," + std::to_string(w.position.y);
    });
}

Result<PhysicalPosition> HeadlessWindows::outer_position(std::string_view label)
{
    return query("outer_position", label, [](HeadlessWindow const& w) { return w.position; });
}

Result<PhysicalPosition> HeadlessWindows::inner_position(std::string_view label)
{
    return query("inner_position", label, [](HeadlessWindow const& w) { return w.position; });
}

Result<PhysicalSize> HeadlessWindows::outer_size(std::string_view label)
{
    return query("outer_size", label, [](HeadlessWindow const& w) { return w.size; });
}

Result<double> HeadlessWindows::scale_factor(std::string_view label)
{
    return query("scale_factor", label, [this](HeadlessWindow const& w) { return scale_of(w); });
}

Result<std::optional<Monitor>> HeadlessWindows::current_monitor(std::string_view label)
{
    return query("current_monitor", label, [this](HeadlessWindow const& w) { return monitor_of(w); });
}

Result<std::vector<Monitor>> HeadlessWindows::available_monitors()
{
    std::lock_guard lock(mutex_);
    if (failing_.contains("available_monitors"))
        return fail("available_monitors failed");
    return monitors_;
}

Result<void> HeadlessWindows::set_zoom(std::string_view label, double factor)
{
    return change("zoom", label, " " + number(factor), [&](HeadlessWindow& w) { w.zoom = factor; });
}

// Windows keep their physical position and size; their monitor and scale are worked out anew from
// this list when next needed. With an empty list the scale is 1.0.
void HeadlessWindows::set_monitors(std::vector<Monitor> monitors)
{
    std::lock_guard lock(mutex_);
    monitors_ = std::move(monitors);
}

Result<CursorPosition> HeadlessCursor::position()
{
    std::lock_guard lock(mutex_);
    return position_;
}

Result<bool> HeadlessCursor::left_button_down()
{
    std::lock_guard lock(mutex_);
    // The button shares the position's failure, so an unavailable cursor cannot report a button
    // state either.
    if (!position_)
        return fail(position_.error());
    return left_button_;
}

void HeadlessCursor::set_left_button(bool down)
{
    std::lock_guard lock(mutex_);
    left_button_ = down;
}

void HeadlessCursor::move_to(double x, double y)
{
    std::lock_guard lock(mutex_);
    // Also ends an earlier `make_unavailable`, because the position and the error share one field.
    position_ = CursorPosition { x, y };
}

void HeadlessCursor::make_unavailable(std::string why)
{
    std::lock_guard lock(mutex_);
    // Overwrites the last coordinates; the button state is kept and readable again after the next
    // `move_to`.
    position_ = fail(std::move(why));
}

} // namespace quonda_ai_lib::platform::headless

// Headless events, windows and cursor.
#include "headless_platform.hpp"

namespace quonda_ai_lib::platform::headless {

Result<void> HeadlessEvents::emit(std::string_view event, ordered_json const& payload, EventTarget const& target)
{
    SentEvent sent { std::string(event), payload, target };
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(mutex_);
        sent_.push_back(sent);
        listeners = listeners_;
    }
    for (auto const& listener : listeners)
        listener(sent);
    return {};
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

void HeadlessEvents::clear()
{
    std::lock_guard lock(mutex_);
    sent_.clear();
}

bool HeadlessWindows::exists(std::string_view label)
{
    std::lock_guard lock(mutex_);
    return windows_.find(label) != windows_.end();
}

template<class Change>
Result<void> HeadlessWindows::change(std::string_view operation, std::string_view label, std::string note, Change const& apply)
{
    std::lock_guard lock(mutex_);
    if (failing_.contains(operation))
        return fail(std::string(operation) + " failed");
    auto it = windows_.find(label);
    if (it == windows_.end())
        return fail("window not found");
    apply(it->second);
    operations_.push_back(std::string(operation) + " " + std::string(label) + note);
    return {};
}

namespace {

std::string flag(bool on)
{
    return on ? " true" : " false";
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
        for (auto& [_, other] : windows_)
            other.focused = false;
        w.focused = true;
    });
}

Result<void> HeadlessWindows::set_always_on_top(std::string_view label, bool on)
{
    return change("always_on_top", label, flag(on), [&](HeadlessWindow& w) { w.always_on_top = on; });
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
    auto [_, built] = windows_.try_emplace(std::string(label));
    if (!built)
        return fail("a window with the label " + std::string(label) + " exists already");
    operations_.push_back("build " + std::string(label));
    return {};
}

void HeadlessWindows::create(std::string label, bool visible)
{
    std::lock_guard lock(mutex_);
    windows_[std::move(label)] = HeadlessWindow { .visible = visible, .ignore_cursor_events = std::nullopt };
}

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

void HeadlessWindows::make_fail(std::string operation)
{
    std::lock_guard lock(mutex_);
    failing_.insert(std::move(operation));
}

std::optional<HeadlessWindow> HeadlessWindows::window(std::string_view label) const
{
    std::lock_guard lock(mutex_);
    auto it = windows_.find(label);
    if (it == windows_.end())
        return std::nullopt;
    return it->second;
}

Result<CursorPosition> HeadlessCursor::position()
{
    std::lock_guard lock(mutex_);
    return position_;
}

void HeadlessCursor::move_to(double x, double y)
{
    std::lock_guard lock(mutex_);
    position_ = CursorPosition { x, y };
}

void HeadlessCursor::make_unavailable(std::string why)
{
    std::lock_guard lock(mutex_);
    position_ = fail(std::move(why));
}

} // namespace quonda_ai_lib::platform::headless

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

Result<void> HeadlessWindows::show(std::string_view label)
{
    std::lock_guard lock(mutex_);
    auto it = windows_.find(label);
    if (it == windows_.end())
        return fail("window not found");
    it->second.visible = true;
    return {};
}

Result<void> HeadlessWindows::hide(std::string_view label)
{
    std::lock_guard lock(mutex_);
    auto it = windows_.find(label);
    if (it == windows_.end())
        return fail("window not found");
    it->second.visible = false;
    return {};
}

Result<void> HeadlessWindows::set_ignore_cursor_events(std::string_view label, bool ignore)
{
    std::lock_guard lock(mutex_);
    auto it = windows_.find(label);
    if (it == windows_.end())
        return fail("window not found");
    it->second.ignore_cursor_events = ignore;
    return {};
}

void HeadlessWindows::create(std::string label, bool visible)
{
    std::lock_guard lock(mutex_);
    windows_[std::move(label)] = HeadlessWindow { .visible = visible, .ignore_cursor_events = std::nullopt };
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

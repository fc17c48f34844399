// Headless shortcuts and selection.
#include "headless_shortcuts.hpp"

namespace quonda_ai_lib::platform::headless {

// Simulates shortcut registration and key events in memory, along with a selection that holds
// either a content or an error. Registering and unregistering change the set that each press or
// release is checked against before the stored handler is called. Names match only when spelled
// exactly alike, since no shortcut is parsed or normalised. Each class guards its state with a
// mutex of its own.
void HeadlessShortcuts::set_handler(ShortcutHandler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

bool HeadlessShortcuts::is_registered(std::string_view shortcut)
{
    std::lock_guard lock(mutex_);
    return registered_.contains(shortcut);
}

Result<void> HeadlessShortcuts::register_shortcut(std::string_view shortcut)
{
    std::lock_guard lock(mutex_);
    // Checked before the set, so a shortcut that was registered first and held afterwards fails
    // with the stored reason, not as a duplicate.
    if (auto it = held_elsewhere_.find(shortcut); it != held_elsewhere_.end())
        return fail(it->second);
    if (!registered_.emplace(shortcut).second)
        return fail("the shortcut " + std::string(shortcut) + " is registered already");
    operations_.push_back("register " + std::string(shortcut));
    return {};
}

Result<void> HeadlessShortcuts::unregister(std::string_view shortcut)
{
    std::lock_guard lock(mutex_);
    auto it = registered_.find(shortcut);
    if (it == registered_.end())
        return fail("the shortcut " + std::string(shortcut) + " is not registered");
    registered_.erase(it);
    operations_.push_back("unregister " + std::string(shortcut));
    return {};
}

void HeadlessShortcuts::report(std::string_view shortcut, ShortcutState state)
{
    ShortcutHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (!registered_.contains(shortcut))
            return;
        // Copied so that the call below runs without the lock: a handler that registers or
        // unregisters would otherwise lock mutex_ twice on one thread.
        handler = handler_;
    }
    if (handler)
        handler(shortcut, state);
}

void HeadlessShortcuts::press(std::string_view shortcut)
{
    report(shortcut, ShortcutState::Pressed);
}

void HeadlessShortcuts::release(std::string_view shortcut)
{
    report(shortcut, ShortcutState::Released);
}

void HeadlessShortcuts::hold_elsewhere(std::string shortcut, std::string why)
{
    std::lock_guard lock(mutex_);
    // A second call replaces the reason; an existing registration stays and still receives
    // presses.
    held_elsewhere_[std::move(shortcut)] = std::move(why);
}

std::vector<std::string> HeadlessShortcuts::operations() const
{
    std::lock_guard lock(mutex_);
    return operations_;
}

Result<SelectedText> HeadlessSelection::read()
{
    std::lock_guard lock(mutex_);
    // Counts reads that return the error as well.
    ++reads_;
    return content_;
}

void HeadlessSelection::set(SelectedText content)
{
    std::lock_guard lock(mutex_);
    content_ = std::move(content);
}

void HeadlessSelection::make_unavailable(std::string why)
{
    std::lock_guard lock(mutex_);
    content_ = fail(std::move(why));
}

int HeadlessSelection::reads() const
{
    std::lock_guard lock(mutex_);
    return reads_;
}

} // namespace quonda_ai_lib::platform::headless

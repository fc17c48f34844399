// The headless tray and its check items.
#include "headless_tray.hpp"

#include <algorithm>

namespace quonda_ai_lib::platform::headless {

// Keeps a copy of the built menu and a separate shared object for each check item. Later changes
// of a mark reach only that object, so the stored icon still shows the marks it was built with.
// The tray's mutex guards the icon, the handler and the map, while each check item locks its own
// mark.
Result<bool> HeadlessCheckItem::checked()
{
    std::lock_guard lock(mutex_);
    return on_;
}

Result<void> HeadlessCheckItem::set_checked(bool on)
{
    std::lock_guard lock(mutex_);
    on_ = on;
    return {};
}

Result<void> HeadlessTray::build(TrayIcon const& icon, MenuHandler handler)
{
    std::lock_guard lock(mutex_);
    // A second build changes nothing: the first menu, handler and marks stay.
    if (icon_)
        return fail("the tray icon has been built already");
    icon_ = icon;
    handler_ = std::move(handler);
    for (auto const& item : icon.menu) {
        if (item.checked)
            check_items_[item.id] = std::make_shared<HeadlessCheckItem>(*item.checked);
    }
    return {};
}

std::shared_ptr<CheckItem> HeadlessTray::check_item(std::string_view id)
{
    std::lock_guard lock(mutex_);
    auto it = check_items_.find(id);
    return it == check_items_.end() ? nullptr : it->second;
}

std::optional<TrayIcon> HeadlessTray::icon() const
{
    std::lock_guard lock(mutex_);
    return icon_;
}

std::optional<bool> HeadlessTray::checked(std::string_view id)
{
    // check_item locks mutex_ itself, so the lock must not be held here.
    auto item = check_item(id);
    if (!item)
        return std::nullopt;
    return *item->checked();
}

void HeadlessTray::click(std::string_view id)
{
    MenuHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (!icon_ || std::ranges::none_of(icon_->menu, [&](MenuItem const& item) { return item.id == id && item.enabled; }))
            return;
        // The item's mutex is taken inside the tray's; items never call back into the tray, so the
        // order cannot reverse.
        if (auto it = check_items_.find(id); it != check_items_.end())
            (void)it->second->set_checked(!*it->second->checked());
        handler = handler_;
    }
    // The handler runs unlocked, as on the desktop, so that it may set check marks itself.
    handler(id);
}

} // namespace quonda_ai_lib::platform::headless

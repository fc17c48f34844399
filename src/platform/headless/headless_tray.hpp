// A headless tray: keeps the built icon and menu, and lets tests click items as a user would.
#pragma once

#include "platform/tray.hpp"

#include <map>
#include <mutex>

namespace quonda_ai_lib::platform::headless {

class HeadlessCheckItem final : public CheckItem {
public:
    explicit HeadlessCheckItem(bool on)
        : on_(on)
    {
    }
    Result<bool> checked() override;
    Result<void> set_checked(bool on) override;

private:
    std::mutex mutex_;
    bool on_;
};

class HeadlessTray final : public Tray {
public:
    Result<void> build(TrayIcon const& icon, MenuHandler handler) override;
    std::shared_ptr<CheckItem> check_item(std::string_view id) override;

    // The icon as it was built; none before.
    std::optional<TrayIcon> icon() const;
    // The current mark of a check item; none for a plain item or an unknown id.
    std::optional<bool> checked(std::string_view id);
    // A user's click on the item: a check item's mark flips, then the handler runs with the id. An id that is
    // not in the menu, or a disabled item, cannot be clicked and does nothing.
    void click(std::string_view id);

private:
    mutable std::mutex mutex_;
    std::optional<TrayIcon> icon_;
    MenuHandler handler_;
    std::map<std::string, std::shared_ptr<HeadlessCheckItem>, std::less<>> check_items_;
};

} // namespace quonda_ai_lib::platform::headless

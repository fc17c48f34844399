// The tray icon and its menu: built once from a model, clicks reported by item id, and the check items that
// the program can set later.
#pragma once

#include "core/result.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::platform {

struct MenuItem {
    std::string id;
    std::string label;
    bool enabled = true;
    // A check item with this mark at the start; none makes a plain item. No item has a keyboard accelerator.
    std::optional<bool> checked;

    bool operator==(MenuItem const&) const = default;
};

struct TrayIcon {
    std::string id;
    std::string tooltip;
    // The menu's items from top to bottom. The icon's image is the application's default window icon.
    std::vector<MenuItem> menu;

    bool operator==(TrayIcon const&) const = default;
};

// A check item of the tray menu, valid for the application's life.
class CheckItem {
public:
    virtual ~CheckItem() = default;
    virtual Result<bool> checked() = 0;
    // Sets the mark shown in the menu. Must not call the menu handler: only a user's click does (GTK emits
    // "toggled" and "activate" for a programmatic change too, so the desktop side blocks its handler meanwhile).
    virtual Result<void> set_checked(bool on) = 0;
};

class Tray {
public:
    // Called on the main thread with the id of the item the user chose. A check item's mark has flipped
    // before the handler runs.
    using MenuHandler = std::function<void(std::string_view id)>;

    virtual ~Tray() = default;
    // Builds the tray icon with its menu; it stays for the application's life. Fails with the desktop's text
    // when an item, the menu or the icon cannot be made, or when the icon has been built before.
    virtual Result<void> build(TrayIcon const& icon, MenuHandler handler) = 0;
    // The built menu's check item with this id; null before the build, for a plain item and for an unknown id.
    virtual std::shared_ptr<CheckItem> check_item(std::string_view id) = 0;
};

} // namespace quonda_ai_lib::platform

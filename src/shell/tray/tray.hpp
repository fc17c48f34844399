// The tray icon "quonda-tray": its menu, what each item does, and the managed handle of the check item
// "vorne" through which the page keeps the check mark in step with its own setting.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "platform/tray.hpp"

#include <memory>
#include <string_view>

namespace quonda_ai_lib {

// The check item "vorne", registered as managed state once the tray is built.
struct VorneEintrag {
    std::shared_ptr<platform::CheckItem> item;
};

// The icon with its six items: welt, toggle, center, mini, vorne (checked) and quit, all enabled.
platform::TrayIcon tray_icon();

// Builds the tray icon with `tray_menu_handler` behind its menu and registers "vorne"; fails with the
// desktop's text when the icon cannot be built.
Result<void> tray_einrichten(App& app);

// What a click on an item does, by its id; any other id does nothing. Reports no error: a missing "dancer",
// failed window operations and events, and the companion's errors are all ignored.
void tray_menu_handler(App& app, std::string_view id);

} // namespace quonda_ai_lib

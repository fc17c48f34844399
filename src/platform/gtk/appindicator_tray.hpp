// The tray icon on libayatana-appindicator (StatusNotifierItem, menu over D-Bus): the default window icon
// as its image, the title as its tooltip, and a GTK menu whose clicks reach the handler by item id.
//
// A check item's mark flips before the handler runs (GTK toggles it in the item's own "activate" handler,
// which runs first); a mark set by the program never reaches the handler (workarounds.hpp).
#pragma once

#include "platform/gtk/compat.hpp"
#include "platform/tray.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

typedef struct _AppIndicator AppIndicator;

namespace quonda_ai_lib::platform::gtk {

class AppIndicatorTray final : public Tray {
public:
    AppIndicatorTray();
    ~AppIndicatorTray() override;

    // Where the icon's image file goes (the indicator takes an image by file); before `build`.
    void bildordner(std::filesystem::path ordner) { bildordner_ = std::move(ordner); }

    // On the main thread.
    Result<void> build(TrayIcon const& icon, MenuHandler handler) override;
    std::shared_ptr<CheckItem> check_item(std::string_view id) override;

    // The built menu, for tests; null before the build.
    GtkMenu* menu() const { return menu_; }

private:
    struct Eintrag;
    static void on_activate(GtkMenuItem*, gpointer eintrag);

    std::filesystem::path bildordner_;
    MenuHandler handler_;
    GtkMenu* menu_ = nullptr;
    GObjectPtr<AppIndicator> indicator_;
    std::vector<std::unique_ptr<Eintrag>> eintraege_;
    std::map<std::string, std::shared_ptr<CheckItem>, std::less<>> check_items_;
};

} // namespace quonda_ai_lib::platform::gtk

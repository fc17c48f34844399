// Building the indicator and its menu.
#include "appindicator_tray.hpp"

#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/workarounds.hpp"
#include "shell/start/konfiguration.hpp"

#include <libayatana-appindicator/app-indicator.h>

#include <system_error>

namespace quonda_ai_lib::platform::gtk {

namespace {

// Writes the window icon to a PNG file, builds a GTK menu from the icon's description and hands
// both to a new indicator. Each menu item is connected with a small record of its id and the tray,
// so one static callback can pass clicks on to the stored handler. Check items also get a shared
// wrapper that reads and sets their mark on the main thread. `check_item` finds nothing until
// `build` has filled the map, and once an indicator exists `build` refuses to run again.
constexpr char const* bildname = "quonda-tray-icon";

class GtkCheckItem final : public CheckItem {
public:
    // Takes a reference of its own, so the widget outlives the menu while someone still holds this
    // object. The handler id names the "activate" connection made in `build`, which `set_checked`
    // passes on with the new mark.
    GtkCheckItem(GtkCheckMenuItem* item, gulong handler)
        : item_(GTK_CHECK_MENU_ITEM(g_object_ref(item)))
        , handler_(handler)
    {
    }
    ~GtkCheckItem() override { g_object_unref(item_); }

    Result<bool> checked() override
    {
        return main_thread::call<bool>(
            [this]() -> Result<bool> { return gtk_check_menu_item_get_active(item_) == TRUE; });
    }

    Result<void> set_checked(bool on) override
    {
        return main_thread::call<void>([this, on]() -> Result<void> {
            check_item_set::setzen(item_, handler_, on);
            return {};
        });
    }

private:
    GtkCheckMenuItem* item_;
    gulong handler_;
};

// The default window icon as a PNG file in `ordner`, for the indicator to load.
Result<void> bild_schreiben(std::filesystem::path const& ordner)
{
    std::error_code fehler;
    std::filesystem::create_directories(ordner, fehler);
    if (fehler)
        return fail(fehler.message());
    auto const& pixel = start::fenstersymbol();
    // The pixbuf borrows the pixels without copying them, and the null destroy function leaves
    // them with their owner. A row is four bytes (RGBA) per pixel, so a side of 32 would give 128
    // bytes.
    GObjectPtr<GdkPixbuf> bild(gdk_pixbuf_new_from_data(pixel.data(), GDK_COLORSPACE_RGB, TRUE, 8,
        start::fenstersymbol_seite, start::fenstersymbol_seite, start::fenstersymbol_seite * 4, nullptr, nullptr));
    auto const datei = (ordner / (std::string(bildname) + ".png")).string();
    GError* roh = nullptr;
    if (!gdk_pixbuf_save(bild.get(), datei.c_str(), "png", &roh, nullptr)) {
        GErrorPtr fehler_g(roh);
        return fail(text_of(fehler_g.get()));
    }
    return {};
}

} // namespace

// The user data of one item's signal. GTK keeps the bare pointer, so the records sit behind
// unique_ptr, where a growing vector does not move them.
struct AppIndicatorTray::Eintrag {
    AppIndicatorTray* tray;
    std::string id;
};

AppIndicatorTray::AppIndicatorTray() = default;
AppIndicatorTray::~AppIndicatorTray() = default;

void AppIndicatorTray::on_activate(GtkMenuItem*, gpointer data)
{
    auto* eintrag = static_cast<Eintrag*>(data);
    if (eintrag->tray->handler_)
        eintrag->tray->handler_(eintrag->id);
}

Result<void> AppIndicatorTray::build(TrayIcon const& icon, MenuHandler handler)
{
    if (indicator_)
        return fail("the tray icon has been built already");
    auto ordner = bildordner_.empty() ? std::filesystem::path(g_get_tmp_dir()) / "quonda-ai" : bildordner_;
    // Comes before any member changes, so a failed write leaves the tray untouched and `build` can
    // be called again.
    TRY(bild_schreiben(ordner));

    handler_ = std::move(handler);
    menu_ = GTK_MENU(gtk_menu_new());
    for (auto const& item : icon.menu) {
        // `checked` has three cases: unset makes a plain item, false an unticked check item, true
        // a ticked one.
        GtkWidget* widget = item.checked ? gtk_check_menu_item_new_with_label(item.label.c_str())
                                         : gtk_menu_item_new_with_label(item.label.c_str());
        // Setting a mark emits "activate", so this has to come before the signal is connected;
        // otherwise a ticked item would call the handler during the build.
        if (item.checked)
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), *item.checked ? TRUE : FALSE);
        gtk_widget_set_sensitive(widget, item.enabled ? TRUE : FALSE);
        auto& eintrag = eintraege_.emplace_back(std::make_unique<Eintrag>(Eintrag { this, item.id }));
        gulong const verbunden = g_signal_connect(widget, "activate", G_CALLBACK(&AppIndicatorTray::on_activate),
            eintrag.get());
        if (item.checked)
            check_items_.emplace(item.id, std::make_shared<GtkCheckItem>(GTK_CHECK_MENU_ITEM(widget), verbunden));
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_), widget);
    }
    gtk_widget_show_all(GTK_WIDGET(menu_));

    // NB: the image by its absolute path, not by name in an icon theme path of our own: with a theme path the
    // library's fallback status icon reads past the end of GTK's search path list.
    auto const bild = (ordner / (std::string(bildname) + ".png")).string();
    indicator_.reset(app_indicator_new(icon.id.c_str(), bild.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
    if (!indicator_)
        return fail("the tray icon cannot be made");
    // NB: a StatusNotifierItem has no tooltip of its own here; its title is what the tray shows on hover.
    app_indicator_set_title(indicator_.get(), icon.tooltip.c_str());
    // The indicator takes over the new menu's floating reference here; `menu_` stays a plain
    // pointer that owns nothing.
    app_indicator_set_menu(indicator_.get(), menu_);
    // A new indicator starts out passive, which keeps it hidden until this call.
    app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_ACTIVE);
    return {};
}

std::shared_ptr<CheckItem> AppIndicatorTray::check_item(std::string_view id)
{
    auto it = check_items_.find(id);
    // Null for an unknown id and for a plain item, which has no entry in the map.
    return it == check_items_.end() ? nullptr : it->second;
}

} // namespace quonda_ai_lib::platform::gtk

// The tray menu on GTK: its items as the user sees them, a click flips the check mark before the handler
// runs, and a mark set by the program reaches no handler.
#include "desktop.hpp"
#include "shell/tray/tray.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib::testing {
namespace {

struct Punkt {
    std::string label;
    bool check_item;
    bool checked;
    bool enabled;
    bool operator==(Punkt const&) const = default;
};

std::vector<Punkt> punkte(GtkMenu* menu)
{
    std::vector<Punkt> liste;
    GList* kinder = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* k = kinder; k != nullptr; k = k->next) {
        auto* item = GTK_MENU_ITEM(k->data);
        bool const check = GTK_IS_CHECK_MENU_ITEM(item);
        liste.push_back({ gtk_menu_item_get_label(item), check,
            check && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)),
            gtk_widget_get_sensitive(GTK_WIDGET(item)) == TRUE });
    }
    g_list_free(kinder);
    return liste;
}

GtkMenuItem* punkt(GtkMenu* menu, std::size_t index)
{
    GList* kinder = gtk_container_get_children(GTK_CONTAINER(menu));
    auto* item = GTK_MENU_ITEM(g_list_nth_data(kinder, static_cast<guint>(index)));
    g_list_free(kinder);
    return item;
}

json vorne_ereignisse(Desktop& desktop)
{
    return desktop
        .js(desktop.dancer(),
            "return window.seen.filter(e => e.event === 'vordergrund-menue').map(e => e.payload);")
        .value_or(json());
}

TEST(Tray, MenuShowsTheSixItemsInOrder)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    ASSERT_TRUE(tray_einrichten(desktop.app()));
    auto* menu = desktop.platform().tray().menu();
    ASSERT_NE(menu, nullptr);
    std::vector<Punkt> const erwartet {
        { "Vollbildwelt öffnen / schließen", false, false, true },
        { "Quonda zeigen / verstecken", false, false, true },
        { "Quonda zurückholen", false, false, true },
        { "Mini-Quonda am Cursor an / aus", false, false, true },
        { "Immer im Vordergrund", true, true, true },
        { "Quonda beenden", false, false, true },
    };
    EXPECT_EQ(punkte(menu), erwartet);
    EXPECT_FALSE(tray_einrichten(desktop.app())) << "the icon is built once";
}

TEST(Tray, ClickOnVorneReportsTheNewMarkAndTheProgramsMarkReportsNothing)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    ASSERT_TRUE(desktop.geladen(desktop.dancer(), "quonda://localhost/probe.html"));
    ASSERT_TRUE(tray_einrichten(desktop.app()));
    auto* vorne = GTK_CHECK_MENU_ITEM(punkt(desktop.platform().tray().menu(), 4));

    // The page keeps the mark in step: nothing goes back to it.
    ASSERT_TRUE(desktop.call("vordergrund_menue", { { "an", false } }));
    EXPECT_FALSE(gtk_check_menu_item_get_active(vorne));
    ASSERT_TRUE(desktop.call("vordergrund_menue", { { "an", true } }));
    EXPECT_TRUE(gtk_check_menu_item_get_active(vorne));
    desktop.pumpen(300ms);
    EXPECT_EQ(vorne_ereignisse(desktop), json::array());

    // The user's click flips the mark first; the handler reports the new one.
    gtk_menu_item_activate(GTK_MENU_ITEM(vorne));
    EXPECT_FALSE(gtk_check_menu_item_get_active(vorne));
    EXPECT_TRUE(desktop.pumpen_bis([&] { return vorne_ereignisse(desktop) == json::array({ false }); }, 5s));
}

} // namespace
} // namespace quonda_ai_lib::testing

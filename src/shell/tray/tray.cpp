// The tray menu and its handler.
#include "tray.hpp"

#include "desktop/mini/mini.hpp"
#include "shell/texte.hpp"

namespace quonda_ai_lib {

namespace {

constexpr char const* dancer = "dancer";

// Leaving out `checked` makes an item without a check state; only "vorne" passes a value.
platform::MenuItem eintrag(char const* id, char const* label, std::optional<bool> checked = std::nullopt)
{
    return { .id = id, .label = label, .enabled = true, .checked = checked };
}

// Every item but "mini" and "vorne" first switches the companion off and asks for "dancer".
void companion_aus(App& app)
{
    (void)mini::setzen_mit(app, false, true);
}

// Brings "dancer" up ready for input: shown, taking mouse events again and focused, before the
// page hears of it through "quonda-welt".
void welt(App& app, platform::Windows& windows)
{
    companion_aus(app);
    if (!windows.exists(dancer))
        return;
    (void)windows.show(dancer);
    (void)windows.set_ignore_cursor_events(dancer, false);
    (void)windows.focus(dancer);
    (void)app.emit("quonda-welt", nullptr);
}

void toggle(App& app, platform::Windows& windows)
{
    companion_aus(app);
    if (!windows.exists(dancer))
        return;
    // A failed query counts as hidden, so the click then shows the window instead of doing
    // nothing.
    if (windows.is_visible(dancer).value_or(false)) {
        (void)windows.hide(dancer);
        return;
    }
    (void)windows.show(dancer);
    (void)windows.focus(dancer);
}

// Only shows and focuses the window; moving it is left to whoever receives "quonda-center".
void center(App& app, platform::Windows& windows)
{
    companion_aus(app);
    if (!windows.exists(dancer))
        return;
    (void)windows.show(dancer);
    (void)app.emit("quonda-center", nullptr);
    (void)windows.focus(dancer);
}

void mini_umschalten(App& app, platform::Windows& windows)
{
    // Read before the switch, because the branch below needs the state the click found.
    bool war_an = app.managed<mini::Mini>().an.load();
    (void)mini::setzen_mit(app, !war_an, true);
    // Only when the click turned the companion off does "dancer" come back, and then always on
    // top.
    if (war_an && windows.exists(dancer)) {
        (void)windows.show(dancer);
        (void)windows.set_always_on_top(dancer, true);
    }
}

// The page stores the new setting and answers with `vordergrund_setzen`; the window is left alone here.
void vorne(App& app)
{
    // Stands in when the item is not registered or its state cannot be read, and matches the
    // initial check mark from `tray_icon`.
    bool an = true;
    if (auto* eintrag = app.state().try_get<VorneEintrag>())
        an = eintrag->item->checked().value_or(true);
    (void)app.emit("vordergrund-menue", an);
}

} // namespace

// The ids must match those compared in `tray_menu_handler`, where an unknown id falls through
// without effect.
platform::TrayIcon tray_icon()
{
    return {
        .id = "quonda-tray",
        .tooltip = texte::tray_tooltip,
        .menu = {
            eintrag("welt", texte::tray_welt),
            eintrag("toggle", texte::tray_toggle),
            eintrag("center", texte::tray_center),
            eintrag("mini", texte::tray_mini),
            eintrag("vorne", texte::tray_vorne, true),
            eintrag("quit", texte::tray_quit),
        },
    };
}

Result<void> tray_einrichten(App& app)
{
    auto& tray = app.platform().tray();
    // The handler keeps a reference to `app`, so `app` must outlive the tray. If building fails,
    // `TRY` returns here and "vorne" is not registered.
    TRY(tray.build(tray_icon(), [&app](std::string_view id) { tray_menu_handler(app, id); }));
    // The item can be fetched only from a built tray, hence after `build`.
    if (auto item = tray.check_item("vorne"))
        (void)app.state().try_manage<VorneEintrag>(std::move(item));
    return {};
}

void tray_menu_handler(App& app, std::string_view id)
{
    auto& windows = app.platform().windows();
    if (id == "welt")
        welt(app, windows);
    else if (id == "toggle")
        toggle(app, windows);
    else if (id == "center")
        center(app, windows);
    else if (id == "mini")
        mini_umschalten(app, windows);
    else if (id == "vorne")
        vorne(app);
    else if (id == "quit")
        app.platform().lifecycle().exit(0);
}

} // namespace quonda_ai_lib

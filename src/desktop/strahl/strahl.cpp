// The selection shortcut's switch, handler and read.
#include "strahl.hpp"

#include "core/utf8.hpp"
#include "desktop/strahl/texte.hpp"

namespace quonda_ai_lib::strahl {

std::atomic<bool> AN = false;

namespace {

constexpr char const* dancer = "dancer";

} // namespace

void installieren(App& app)
{
    app.platform().shortcuts().set_handler(
        [&app](std::string_view shortcut, platform::ShortcutState state) { plugin(app, shortcut, state); });
}

Result<void> strahl_an(bool an, App& app)
{
    auto& shortcuts = app.platform().shortcuts();
    if (an) {
        if (!shortcuts.is_registered(texte::kuerzel))
            TRY(shortcuts.register_shortcut(texte::kuerzel));
    } else {
        if (shortcuts.is_registered(texte::kuerzel))
            TRY(shortcuts.unregister(texte::kuerzel));
    }
    AN.exchange(an);
    return {};
}

void plugin(App& app, std::string_view, platform::ShortcutState state)
{
    if (state != platform::ShortcutState::Pressed || !AN.load())
        return;
    // NB: the worker pool starts a thread whenever none is idle, so each press runs at once; the runtime
    // joins it at the end, which a detached thread would not allow.
    app.runtime().spawn([&app] { lesen_und_melden(app); });
}

Result<std::string> markierung_lesen(platform::Selection& selection)
{
    // A desktop that cannot be reached has nothing selected as far as the user can tell.
    auto gelesen = selection.read().value_or(platform::SelectedText {});
    if (gelesen.art == platform::SelectedText::Art::KeinText)
        return fail(texte::kein_text);
    auto const text = trim_white_space(gelesen.text);
    if (gelesen.art == platform::SelectedText::Art::Nichts || text.empty())
        return fail(texte::nichts_markiert);
    return std::string(first_scalars(text, hoechstens_zeichen));
}

void lesen_und_melden(App& app)
{
    auto gelesen = markierung_lesen(app.platform().selection());
    auto& fenster = app.platform().windows();
    if (!fenster.exists(dancer))
        return;
    // Failures of the window and of the emit change nothing for the user's selection: ignored.
    (void)fenster.show(dancer);
    (void)fenster.set_ignore_cursor_events(dancer, false);
    (void)fenster.focus(dancer);
    if (gelesen)
        (void)app.emit(texte::ereignis_text, ordered_json(*gelesen));
    else
        (void)app.emit(texte::ereignis_fehler, ordered_json(gelesen.error()));
}

} // namespace quonda_ai_lib::strahl

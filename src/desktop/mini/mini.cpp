// The companion window's size and switching it on and off.
#include "mini.hpp"

#include "shell/start/konfiguration.hpp"

#include <algorithm>
#include <cmath>

namespace quonda_ai_lib::mini {

// With `groesse` 96 and no `platz` this gives 216 × 216; a `platz` of 300 × 100 gives 300 × 224,
// as the height may not fall below 2 × (96 + 16).
Fenstermass fenstermass(Mini const& mini)
{
    double const groesse = mini.masse.lesen().groesse;
    auto const platz = mini.platz.lesen();
    if (!platz)
        return { quadratseite(groesse), quadratseite(groesse) };
    double const mindestens = 2 * (groesse + 16);
    // The NaN test is needed because `std::max` would return its first argument, the NaN, here.
    double const hoehe = std::isnan(platz->hoehe) ? mindestens : std::max(platz->hoehe, mindestens);
    return { platz->breite, hoehe };
}

Fenstermass fenstermass(App& app)
{
    return fenstermass(app.managed<Mini>());
}

double skala(App& app)
{
    auto monitore = app.platform().windows().available_monitors();
    // The negated comparison also turns away a NaN scale, so callers can divide by the result.
    if (!monitore || monitore->empty() || !(monitore->front().scale_factor > 0))
        return 1.0;
    return monitore->front().scale_factor;
}

std::optional<Punkt> cursor_logisch(App& app)
{
    auto position = app.platform().cursor().position();
    if (!position)
        return std::nullopt;
    double const s = skala(app);
    return Punkt { position->x / s, position->y / s };
}

Result<void> setzen_mit(App& app, bool an, bool dancer_verbergen)
{
    auto& mini = app.managed<Mini>();
    mini.an.exchange(an);
    auto& windows = app.platform().windows();
    if (!an) {
        // A window never built is no error; the off event goes out either way.
        if (windows.exists(fenster_label))
            (void)windows.hide(fenster_label);
        (void)app.emit("mini-an", false);
        return {};
    }
    if (!windows.exists(fenster_label)) {
        // The window's description holds the rest of its look; its side follows the size of this moment.
        double const seite = quadratseite(mini.masse.lesen().groesse);
        TRY(windows.build(fenster_label));
        auto const beschrieben = start::fenster(fenster_label);
        if (!beschrieben || beschrieben->width != seite || beschrieben->height != seite)
            (void)windows.set_size(fenster_label, { platform::Units::Logical, seite, seite });
        // A new window must let clicks through before it is shown, so failure here ends the call;
        // the repeat below also covers a window that already existed, and its result is ignored.
        TRY(windows.set_ignore_cursor_events(fenster_label, true));
    }
    (void)windows.set_ignore_cursor_events(fenster_label, true);
    // The position is the top left corner: cursor (500, 400), `groesse` 96 and `abstand` 26 give h
    // = 108 and (392, 266). Without a readable cursor the window keeps its place.
    if (auto c = cursor_logisch(app)) {
        auto const masse = mini.masse.lesen();
        double const h = quadratseite(masse.groesse) / 2;
        (void)windows.set_position(fenster_label, { platform::Units::Logical, double(runden_i32(c->x - h)),
                                                      double(runden_i32(c->y - masse.abstand - h)) });
    }
    // Comes before hiding "dancer": if showing fails, that window stays visible and no "mini-an"
    // is sent.
    TRY(windows.show(fenster_label));
    (void)windows.set_always_on_top(fenster_label, true);
    if (dancer_verbergen && windows.exists("dancer"))
        (void)windows.hide("dancer");
    (void)app.emit("mini-an", true);
    return {};
}

} // namespace quonda_ai_lib::mini

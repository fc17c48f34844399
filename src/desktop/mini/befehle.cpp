// The companion's commands on `mini::Mini` and its window.
#include "befehle.hpp"

#include "desktop/mini/mini.hpp"

#include <algorithm>
#include <string_view>

namespace quonda_ai_lib::mini {

namespace {

// Smaller values take the lower bound, larger ones the upper bound (not-a-number takes the lower bound).
double klemmen(double wert, double unten, double oben)
{
    // Comparisons with not-a-number are false, so `wert < unten` would let it through to
    // `std::min`, which would return it.
    if (!(wert >= unten))
        return unten;
    return std::min(wert, oben);
}

// Works from what is stored in the application, so callers store their new values first. A failed
// resize is dropped and does not fail the command.
void groesse_anpassen(App& app)
{
    auto& windows = app.platform().windows();
    if (!windows.exists(fenster_label))
        return;
    auto const mass = fenstermass(app);
    (void)windows.set_size(fenster_label, { platform::Units::Logical, mass.breite, mass.hoehe });
}

constexpr char const* ungueltige_figur = "Ungültige Figur";

// The page joins the figure's name into the path of its pictures: it names one folder entry or none.
bool figur_gueltig(std::string_view figur)
{
    // The explicit length 3 keeps the zero byte in the set; a view built from the bare literal
    // would end before it.
    return figur != "." && figur != ".." && figur.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

} // namespace

Result<void> mini_setzen(App& app, std::optional<bool> an, std::optional<std::string> figur, std::optional<double> abstand,
    std::optional<double> groesse, std::optional<double> fangen, std::optional<double> flink,
    std::optional<bool> heimplatz)
{
    // Checked before anything is stored, so a refused name leaves all the other settings of the
    // same call untouched too.
    if (figur && !figur_gueltig(*figur))
        return fail(ungueltige_figur);
    auto& mini = app.managed<Mini>();
    if (heimplatz)
        mini.heimplatz.exchange(*heimplatz);
    if (fangen || flink) {
        // Both fields change in one call, and a missing one keeps its value. A `fangen` of 3 is
        // stored as 6 and one of 100 as 60.
        mini.tempo.aendern([&](Tempo& t) {
            if (fangen)
                t.fangen = klemmen(*fangen, 6, 60);
            if (flink)
                t.flink = klemmen(*flink, 0, 1);
        });
    }
    if (figur)
        mini.figur.aendern([&](std::string& f) { f = std::move(*figur); });
    if (abstand || groesse) {
        mini.masse.aendern([&](Masse& m) {
            if (abstand)
                m.abstand = klemmen(*abstand, 0, 120);
            if (groesse)
                m.groesse = klemmen(*groesse, 48, 320);
        });
        groesse_anpassen(app);
    }
    // Comes last so that a companion being switched on finds the new settings. If switching fails,
    // the settings above stay stored.
    if (an)
        return setzen_mit(app, *an, true);
    return {};
}

Result<ordered_json> mini_werte(App& app)
{
    auto& mini = app.managed<Mini>();
    auto const masse = mini.masse.lesen();
    auto const tempo = mini.tempo.lesen();
    ordered_json werte;
    werte["abstand"] = masse.abstand;
    werte["groesse"] = masse.groesse;
    werte["fangen"] = tempo.fangen;
    werte["flink"] = tempo.flink;
    werte["heimplatz"] = mini.heimplatz.load();
    return werte;
}

Result<void> mini_platz(App& app, std::optional<double> breite, std::optional<double> hoehe)
{
    // Stays empty unless both sides are given, so a call with only one of them clears the stored
    // room like a call with none.
    std::optional<Platz> platz;
    if (breite && hoehe)
        platz = Platz { *breite, *hoehe };
    app.managed<Mini>().platz.aendern([&](std::optional<Platz>& p) { p = platz; });
    groesse_anpassen(app);
    return {};
}

Result<void> mini_fest(App& app, bool an)
{
    // While this is set, `Lauf::fangen_schritt` does not release a caught figure for the cursor's
    // distance. It is stored even without a window, and letting go or carrying clears it.
    app.managed<Mini>().fest.exchange(an);
    auto& windows = app.platform().windows();
    if (!windows.exists(fenster_label))
        return {};
    (void)windows.set_focusable(fenster_label, an);
    if (an)
        (void)windows.focus(fenster_label);
    return {};
}

Result<void> mini_ziehen(App& app)
{
    // Only leaves a request. `Lauf::tragen_schritt` reads it on the companion thread and clears it
    // once the left button is up.
    app.managed<Mini>().ziehen.exchange(true);
    return {};
}

Result<void> mini_loslassen(App& app)
{
    app.managed<Mini>().loslassen.exchange(true);
    return {};
}

Result<void> mini_fangen(App& app)
{
    // `Lauf::fangen_schritt` takes this request once, whatever comes of it: it leads to a catch
    // only if the figure is at a place and not already caught.
    app.managed<Mini>().fangen_anfrage.exchange(true);
    return {};
}

Result<void> mini_beistand(App& app, bool an)
{
    return setzen_mit(app, an, false);
}

Result<void> mini_gross(App& app)
{
    // Physical pixels, as the main window's page places itself by them.
    auto position = app.platform().cursor().position();
    // A failure returns here, before "dancer" is touched. The cursor was read beforehand, so its
    // position is the one at the time of the call.
    TRY(setzen_mit(app, false, true));
    auto& windows = app.platform().windows();
    if (!windows.exists("dancer"))
        return {};
    (void)windows.show("dancer");
    (void)windows.set_always_on_top("dancer", true);
    (void)windows.set_ignore_cursor_events("dancer", false);
    (void)windows.focus("dancer");
    // Stays null when the cursor could not be read; the event goes out all the same.
    ordered_json payload = nullptr;
    if (position)
        payload = ordered_json::array({ position->x, position->y });
    (void)app.emit_to("dancer", "quonda-gross", payload);
    return {};
}

} // namespace quonda_ai_lib::mini

// The companion thread and its environment on the platform.
#include "faden.hpp"

#include "desktop/mini/lauf.hpp"

namespace quonda_ai_lib::mini {

// Connects a run of the companion with the real clock, cursor, displays and window. `spawn` starts
// a thread that owns one such environment and, while the companion is on, one `Lauf`, to which it
// passes the environment on each tick. The environment keeps the application by reference, so the
// application must outlive it. Window calls drop their results: a failed one does not stop the
// run.
AppUmgebung::AppUmgebung(App& app)
    : app_(app)
{
}

Mini& AppUmgebung::mini()
{
    return app_.managed<Mini>();
}

Zeitpunkt AppUmgebung::jetzt()
{
    return Uhr::now();
}

std::optional<Punkt> AppUmgebung::cursor()
{
    auto position = app_.platform().cursor().position();
    if (!position)
        return std::nullopt;
    // `skala_` is 1 until `bildschirme` has run, so positions read before that are still physical
    // pixels.
    return Punkt { position->x / skala_, position->y / skala_ };
}

bool AppUmgebung::linke_taste()
{
    // A button state that cannot be read counts as not pressed.
    return app_.platform().cursor().left_button_down().value_or(false);
}

std::vector<Rechteck> AppUmgebung::bildschirme()
{
    skala_ = skala(app_);
    std::vector<Rechteck> liste;
    auto monitore = app_.platform().windows().available_monitors();
    if (!monitore)
        return liste;
    for (auto const& m : *monitore) {
        // Guards the divisions against a zero or negative factor. With factor 2, a display at x
        // 3840 and 3840 wide spans 1920 to 3840.
        double const s = m.scale_factor > 0 ? m.scale_factor : 1.0;
        double const x = m.position.x / s;
        double const y = m.position.y / s;
        liste.push_back({ x, y, x + m.size.width / s, y + m.size.height / s });
    }
    return liste;
}

bool AppUmgebung::fenster_da()
{
    return app_.platform().windows().exists(fenster_label);
}

void AppUmgebung::fenster_position(std::int32_t x, std::int32_t y)
{
    (void)app_.platform().windows().set_position(fenster_label, { platform::Units::Logical, double(x), double(y) });
}

void AppUmgebung::fenster_groesse(double breite, double hoehe)
{
    (void)app_.platform().windows().set_size(fenster_label, { platform::Units::Logical, breite, hoehe });
}

void AppUmgebung::fenster_fokussierbar(bool an)
{
    (void)app_.platform().windows().set_focusable(fenster_label, an);
}

void AppUmgebung::klicks_durchlassen(bool an)
{
    (void)app_.platform().windows().set_ignore_cursor_events(fenster_label, an);
}

void AppUmgebung::senden(std::string_view fenster, std::string_view event, ordered_json const& payload)
{
    (void)app_.emit_to(fenster, event, payload);
}

std::jthread spawn(App& app, Takte takte)
{
    // `app` is captured by reference and must live as long as the thread; `takte` is copied
    // because the parameter ends with this call.
    return std::jthread([&app, takte](std::stop_token stop) {
        AppUmgebung umgebung(app);
        auto& mini = app.managed<Mini>();
        std::optional<Lauf> lauf;
        while (!stop.stop_requested()) {
            if (mini.an.load()) {
                std::this_thread::sleep_for(takte.an);
                // `Lauf::neu` may yield nothing; it is then tried again after the next pause.
                if (!lauf)
                    lauf = Lauf::neu(umgebung);
                if (lauf)
                    lauf->takt(umgebung);
            } else {
                // Dropping the run makes the next switching on start afresh, with nothing left of
                // the old place or catch. A stop request or a switch is noticed only after the
                // current sleep.
                lauf.reset();
                std::this_thread::sleep_for(takte.aus);
            }
        }
    });
}

} // namespace quonda_ai_lib::mini

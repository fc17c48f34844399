// The state report "mini-zustand" to the companion page and the statistics "mini-statistik" to the main
// window.
#include "lauf.hpp"

#include <cmath>
#include <cstdlib>

namespace quonda_ai_lib::mini {

using namespace std::chrono_literals;

// Turns the run's state into messages for the two pages while keeping their number low. `melden`
// builds a rounded snapshot, compares it with the last one sent and sends it only on a change or
// after a pause. `statistik` gathers counters over at least 30 seconds and then takes off what it
// sent. Both keep their times and last values in `Lauf`.
ordered_json zustand_json(Zustand const& z)
{
    ordered_json j;
    j["bewegung"] = z.bewegung;
    j["links"] = z.links;
    j["winkel"] = z.winkel;
    j["klicks"] = z.klicks;
    j["groesse"] = z.groesse;
    j["figur"] = z.figur;
    j["dreh"] = int(z.dreh);
    j["tempo"] = z.tempo;
    j["hv"] = int(z.hv);
    return j;
}

void Lauf::melden(Umgebung& u, std::string_view name, double winkel_grad, double groesse)
{
    auto const jetzt = u.jetzt();
    // Angle and speed are rounded coarsely so that jitter does not count as a change: 46 degrees
    // become 45, a speed of 128 becomes 120.
    Zustand z {
        .bewegung = std::string(name),
        .links = links,
        .winkel = runden_i32(3 * std::round(winkel_grad / 3)),
        .klicks = klicks,
        .groesse = runden_u32(groesse),
        .figur = u.mini().figur.lesen(),
        .dreh = name == "tanzt" ? dreh : std::int8_t(0),
        .tempo = runden_u32(20 * std::round(tempo / 20)),
        .hv = hv,
    };
    bool senden = false;
    if (!letzter_bericht) {
        senden = true;
    } else {
        auto const& l = *letzter_bericht;
        bool const geaendert = z.bewegung != l.bewegung || z.links != l.links || z.klicks != l.klicks
            || z.groesse != l.groesse || z.figur != l.figur || z.dreh != l.dreh || z.hv != l.hv;
        // Speed has to move by two of its steps of 20. The operands are widened first because an
        // unsigned difference would wrap when the speed falls.
        bool const fein = z.winkel != l.winkel || std::llabs(std::int64_t(z.tempo) - std::int64_t(l.tempo)) >= 40;
        // A change in angle or speed alone waits until 70 ms have passed since the last report;
        // any other change goes out at once.
        if (fein)
            senden = geaendert || jetzt - bericht_seit > 70ms;
        else
            senden = geaendert;
        if (!senden)
            senden = jetzt - bericht_seit > 2s;
    }
    if (!senden)
        return;
    u.senden(fenster_label, "mini-zustand", zustand_json(z));
    letzter_bericht = std::move(z);
    bericht_seit = jetzt;
}

void Lauf::statistik(Umgebung& u, Takt const& t)
{
    if (t.jetzt - statistik_seit <= 30s)
        return;
    // Returns without moving `statistik_seit`, so after a quiet time the first countable event is
    // sent without another wait.
    if (pixel < 1 && faenge == 0 && pirouetten < 1 && flug < 1)
        return;
    ordered_json payload;
    payload["faenge"] = faenge;
    payload["flug"] = std::floor(flug);
    payload["pirouetten"] = std::floor(pirouetten);
    payload["pixel"] = std::round(pixel);
    u.senden("dancer", "mini-statistik", payload);
    pixel = 0;
    faenge = 0;
    // Only whole units were sent, so the fraction is kept: of 12.7 seconds, 12 are sent and 0.7
    // counts towards the next message.
    pirouetten -= std::floor(pirouetten);
    flug -= std::floor(flug);
    statistik_seit = t.jetzt;
}

} // namespace quonda_ai_lib::mini

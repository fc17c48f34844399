// Gestures of the cursor: its path cut into segments of 8 points, the turns and reversals between them, and
// from those a wipe or a small circle (a dance) or a big circle (a flight).
#include "lauf.hpp"

#include <cmath>
#include <numbers>

namespace quonda_ai_lib::mini {

using namespace std::chrono_literals;

namespace {

// Shortest cursor movement that closes a segment; smaller movements add up against the same start
// point until they reach it.
constexpr double segment = 8;
// Radians, about 115°. Sharper turns are never added up as part of a circle, and those between
// this and `umkehrwinkel` leave no event at all.
constexpr double drehgrenze = 2.0;
constexpr double umkehrwinkel = 2.6;
constexpr double umkehrweg = 40;
constexpr auto lebensdauer = 1800ms;
constexpr auto wischfenster = 1200ms;
constexpr auto umkehrfenster = 900ms;

} // namespace

void Lauf::gesten_schritt(Takt& t)
{
    auto const jetzt = t.jetzt;
    // While caught, at a place or carried, the path is forgotten and a running dance or flight
    // ends, so recognition afterwards starts from a new first point.
    if (gefangen || ort || trage_versatz) {
        gesten.clear();
        gesten_punkt.reset();
        gesten_richtung.reset();
        tanz_bis.reset();
        flug_bis.reset();
        weg_seit_umkehr = 0;
        dreh = 0;
    } else if (!gesten_punkt) {
        gesten_punkt = t.c;
    } else if (Punkt const v = t.c - *gesten_punkt; v.laenge() >= segment) {
        double const laenge = v.laenge();
        gesten_punkt = t.c;
        Punkt const u { v.x / laenge, v.y / laenge };
        if (gesten_richtung) {
            Punkt const q = *gesten_richtung;
            // Signed angle between the two directions: from right (1, 0) to down (0, 1) the cross
            // product is 1 and the dot product 0, giving +π/2.
            double const drehung = std::atan2(q.kreuz(u), q.skalar(u));
            if (std::abs(drehung) <= drehgrenze) {
                gesten.push_back({ jetzt, drehung, laenge, false });
            } else {
                // A reversal needs 40 points of path since the last sharp turn, so trembling on
                // the spot doesn't count as wiping.
                if (std::abs(drehung) > umkehrwinkel && weg_seit_umkehr >= umkehrweg)
                    gesten.push_back({ jetzt, 0, laenge, true });
                weg_seit_umkehr = 0;
            }
        }
        weg_seit_umkehr += laenge;
        gesten_richtung = u;
        while (!gesten.empty() && jetzt - gesten.front().zeit > lebensdauer)
            gesten.pop_front();

        std::size_t umkehrungen = 0;
        double summe = 0;
        double betrag = 0;
        double weg = 0;
        for (auto const& e : gesten) {
            if (e.umkehr) {
                if (jetzt - e.zeit < wischfenster)
                    ++umkehrungen;
                continue;
            }
            summe += e.drehung;
            betrag += std::abs(e.drehung);
            weg += e.laenge;
        }
        if (umkehrungen >= 3) {
            tanz_bis = jetzt + 2200ms;
            // At least 5.5 rad (about 315°) of net turn, with 80% of all turning in one direction;
            // a wavy line cancels itself out.
            dreh = 0;
        } else if (std::abs(summe) >= 5.5 && betrag > 0 && std::abs(summe) / betrag >= 0.8) {
            // Arc length over angle: 165 points of path across 5.5 rad give radius 30, small
            // enough for a dance.
            double const radius = weg / std::abs(summe);
            Sekunden dauer = gesten.empty() ? Sekunden(0.2) : Sekunden(jetzt - gesten.front().zeit);
            if (dauer < Sekunden(0.2))
                dauer = Sekunden(0.2);
            double const tempo_kreis = weg / dauer.count();
            if (radius >= 8 && radius < 55 && tempo_kreis >= 120) {
                dreh = summe > 0 ? 1 : -1;
                tanz_bis = jetzt + 1800ms;
                // Only the newest turn is added, because the older ones stay queued and are summed
                // again at the next segment.
                auto const& neuestes = gesten.back();
                if (!neuestes.umkehr)
                    pirouetten_neu += std::abs(neuestes.drehung) / (2 * std::numbers::pi);
            } else if (radius >= 55 && radius < 450 && tempo_kreis >= 350) {
                flug_bis = jetzt + 1300ms;
            }
        }
    }

    // Counted on each tick with its own age test, since the queue is pruned only when a segment
    // closes and keeps old events while the cursor rests.
    t.umkehrungen_900 = 0;
    for (auto const& e : gesten)
        if (e.umkehr && jetzt - e.zeit < umkehrfenster)
            ++t.umkehrungen_900;
    bool const frei = !gefangen && !ort;
    t.tanz = tanz_bis && jetzt < *tanz_bis && frei;
    t.flug = flug_bis && jetzt < *flug_bis && frei && !t.steht_auf;
}

} // namespace quonda_ai_lib::mini

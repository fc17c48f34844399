// Carrying and dropping the figure, the figure catching the cursor and letting it go, the window taking
// clicks only near the figure, the home place, the stop at the screen edge and the greeting at a place.
//
//   state          entered by                                        left by
//   following      start of a run; leaving a place                   drop, home place, screen edge, a catch
//   carried        `ziehen` (page)                                   left button up: dropped at a place
//   at a place     drop, home place, screen edge                     click on it away from an edge; end of a
//                                                                    greeting near the cursor (no home place)
//   caught         automatic catch, click on a resting figure,       `loslassen` (page); the cursor 230 points
//                  hover or request at a place                       from the catch point (unless `fest`)
//
// A figure that is let go keeps its `ort`; carrying clears `gefangen` and `fest` and wins over the rest.
#include "lauf.hpp"

#include <algorithm>

namespace quonda_ai_lib::mini {

using namespace std::chrono_literals;

namespace {

double klemmen(double wert, double unten, double oben)
{
    // NB: a display too small for the figure has no room between the bounds; it stays at their middle.
    if (unten > oben)
        return (unten + oben) / 2;
    return std::clamp(wert, unten, oben);
}

double klickradius(double groesse)
{
    return std::max(0.75 * groesse, 70.0);
}

} // namespace

Punkt einklemmen(Rechteck const& r, Punkt p, double groesse)
{
    return { klemmen(p.x, r.x0 + 0.45 * groesse, r.x1 - 0.45 * groesse), klemmen(p.y, r.y0 + groesse, r.y1 - 2) };
}

bool Lauf::am_rand(std::span<Rechteck const> bildschirme, Punkt p)
{
    auto const* r = bildschirm_von(bildschirme, p);
    if (r == nullptr)
        return false;
    if (p.x <= r->x0 + 2 && bildschirm_von(bildschirme, { p.x - 4, p.y }) == nullptr)
        return true;
    if (p.x >= r->x1 - 3 && bildschirm_von(bildschirme, { p.x + 4, p.y }) == nullptr)
        return true;
    if (p.y >= r->y1 - 3 && bildschirm_von(bildschirme, { p.x, p.y + 4 }) == nullptr)
        return true;
    return false;
}

void Lauf::fangen(Umgebung& u, Takt const& t)
{
    gefangen = true;
    klickbar = true;
    schwebe_seit.reset();
    fang_punkt = t.c;
    u.mini().loslassen.exchange(false);
    u.klicks_durchlassen(false);
}

void Lauf::freilassen(Umgebung& u, Takt const& t)
{
    gefangen = false;
    u.mini().fest.exchange(false);
    u.mini().platz.aendern([](std::optional<Platz>& p) { p.reset(); });
    u.fenster_groesse(quadratseite(t.groesse), quadratseite(t.groesse));
    u.fenster_fokussierbar(false);
    u.klicks_durchlassen(true);
    klickbar = false;
}

void Lauf::ort_verlassen(Umgebung& u, Takt const& t)
{
    ort.reset();
    winkt = false;
    zuletzt_aktiv = t.jetzt;
    sprung_bis = t.jetzt + 550ms;
    klickbar = false;
    u.klicks_durchlassen(true);
}

bool Lauf::tragen_schritt(Umgebung& u, Takt& t)
{
    auto& mini = u.mini();
    if (!mini.ziehen.load())
        return false;
    if (!trage_versatz) {
        trage_versatz = pos ? *pos - t.c : Punkt {};
        gefangen = false;
        mini.fest.exchange(false);
        mini.platz.aendern([](std::optional<Platz>& p) { p.reset(); });
        u.fenster_groesse(quadratseite(t.groesse), quadratseite(t.groesse));
        u.fenster_fokussierbar(false);
    }
    Punkt p = t.c + *trage_versatz;
    if (t.taste) {
        pos = p;
        fenster_setzen(u, p);
        melden(u, "getragen", 0, t.groesse);
        return true;
    }
    mini.ziehen.exchange(false);
    trage_versatz.reset();
    if (auto const* r = bildschirm_von(bildschirme, t.c))
        p = einklemmen(*r, p, t.groesse);
    ort = p;
    letzter_ort = p;
    gruss_bereit = false;
    zuletzt_aktiv = t.jetzt;
    u.klicks_durchlassen(true);
    klickbar = false;
    return false;
}

void Lauf::fangen_schritt(Umgebung& u, Takt& t)
{
    auto& mini = u.mini();
    auto const jetzt = t.jetzt;
    schnelle_takte = t.r > t.fangen ? schnelle_takte + 1 : 0;
    bool const anfrage = mini.fangen_anfrage.exchange(false);
    Punkt const versatz { 0, t.groesse / 2 };

    if (gefangen) {
        double const weg = (t.c - fang_punkt).laenge();
        bool const los = mini.loslassen.exchange(false);
        if (los || (weg > 230 && !mini.fest.load()))
            freilassen(u, t);
    } else if (anfrage && ort) {
        fangen(u, t);
    } else {
        bool nah_genug = !ort;
        Punkt richtung = seite;
        double schwelle = 0.8;
        if (ort) {
            nah_genug = false;
            if (pos) {
                Punkt const mitte = *pos - versatz;
                nah_genug = (t.c - mitte).laenge() < 150;
                richtung = einheit(mitte - t.c);
                schwelle = 0.85;
            }
        }
        Punkt const h = t.r > 0 ? t.d * (1 / t.r) : Punkt {};
        if (schnelle_takte >= 2 && nah_genug && h.skalar(richtung) > schwelle && (!t.tanz || t.steht_auf)
            && t.umkehrungen_900 < 2 && !t.flug) {
            fangen(u, t);
            ++faenge;
        }
    }

    // Following: the window takes clicks only near a resting (or just rested) figure.
    if (!ort && !gefangen) {
        bool const klickfaehig = pos
            && (ruht || t.steht_auf || (zuletzt_ruhend && jetzt - *zuletzt_ruhend < 3s));
        if (klickfaehig) {
            bool const nah = (t.c - (*pos - versatz)).laenge() < klickradius(t.groesse);
            if (nah != klickbar) {
                klickbar = nah;
                u.klicks_durchlassen(!nah);
            }
            if (t.klick && nah) {
                fangen(u, t);
                steht_auf_bis.reset();
                t.steht_auf = false;
                ruht = false;
            }
        } else if (klickbar) {
            klickbar = false;
            u.klicks_durchlassen(true);
        }
    }

    // Home place, once per run.
    if (t.heimplatz && !letzter_ort && !ort && !gefangen) {
        if (auto const* r = bildschirm_von(bildschirme, t.c)) {
            Punkt const heim { r->x1 - 0.45 * t.groesse - 40, r->y1 - 40 };
            ort = heim;
            letzter_ort = heim;
            gruss_bereit = false;
            u.klicks_durchlassen(true);
        }
    }

    if (gefangen)
        return;

    if (ort) {
        Punkt const f = pos ? *pos : *ort;
        double const d1 = (t.c - (f - versatz)).laenge();
        double const d2 = (t.c - *ort).laenge();
        bool const nah = d1 < klickradius(t.groesse);
        if (nah != klickbar) {
            klickbar = nah;
            u.klicks_durchlassen(!nah);
        }
        if (nah && gruss_bereit && !t.klick && t.s < 0.8) {
            if (!schwebe_seit)
                schwebe_seit = jetzt;
            if (jetzt - *schwebe_seit >= 550ms) {
                // NB: a figure that hangs neither greets nor leaves its place.
                fangen(u, t);
                return;
            }
        } else {
            schwebe_seit.reset();
        }
        if (d2 > 416 && !gruss_bereit)
            gruss_bereit = true;
        if (t.klick) {
            if (nah && !am_rand(bildschirme, t.c)) {
                ort_verlassen(u, t);
                seite = { 0, -1 };
                return;
            }
        } else if (t.s > 0.5 && d2 < 260 && !winkt && gruss_bereit && jetzt > gruss_pause_bis) {
            winkt = true;
            winken_bis = jetzt + 2100ms;
        } else if (t.heimplatz && winkt && (d2 > 416 || jetzt - zuletzt_aktiv > 12s)) {
            winkt = false;
            gruss_pause_bis = jetzt + 5s;
        }
        if (t.heimplatz) {
            // A click away from the figure at home ends its greeting for a while.
            if (t.klick) {
                winkt = false;
                gruss_pause_bis = jetzt + 5s;
            }
            return;
        }
        // After the greeting the figure follows a cursor that came close.
        if (winkt && (!winken_bis || jetzt >= *winken_bis) && (t.c - f).laenge() <= 54 + t.abstand)
            ort_verlassen(u, t);
        return;
    }

    // Following: the figure stops where the cursor leaves the screen.
    if (am_rand(bildschirme, t.c)) {
        if (!rand_seit)
            rand_seit = jetzt;
        if (jetzt - *rand_seit > 250ms || spitze >= 16) {
            ort = einklemmen(*bildschirm_von(bildschirme, t.c), t.c, t.groesse);
            letzter_ort = ort;
            rand_seit.reset();
            gruss_bereit = true;
        }
    } else {
        rand_seit.reset();
    }
}

} // namespace quonda_ai_lib::mini

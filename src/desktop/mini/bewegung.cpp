// The figure's motion: beside the cursor while it follows, behind it while it flies, catching up with a far
// cursor, walking to its place, hanging at the catch point; and the angle, facing and speed it reports.
#include "lauf.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quonda_ai_lib::mini {

using namespace std::chrono_literals;

namespace {

// Moves the figure by one tick. `bewegung_schritt` finds the target of a placed figure, decides
// whether the figure hurries, turns the smoothed directions `seite` and `blick`, derives facing
// and angle from them, and finally adds a limited or spring-like step to `pos`. What must last
// between ticks (directions, chase, running, swing) lives in `Lauf`; `Takt` brings the tick's
// input and carries `zum_ort`, `schnell` and `rennend` out. The order matters: angle and goal
// depend on the hurry flags, and the point `g` beside the cursor depends on the new `seite`.
constexpr double grad = 180 / std::numbers::pi;

// The value a + 360 n nearest to `vorher`.
double entfalten(double a, double vorher)
{
    // Keeps a turn from jumping at the full circle: 10 after 350 becomes 370, so the angle moves
    // on by 20 instead of back by 340.
    return a + 360 * std::round((vorher - a) / 360);
}

// Moves the share `k` of the way to `ziel` and restores unit length, so repeated calls turn the
// direction gradually.
Punkt glaetten(Punkt v, double k, Punkt ziel)
{
    return einheit(v + k * (ziel - v));
}

} // namespace

void Lauf::bewegung_schritt(Takt& t)
{
    auto const jetzt = t.jetzt;
    bool const platziert = ort && !gefangen;
    bool const folgt = !ort;
    bool const tanz_ohne_aufstehen = t.tanz && !t.steht_auf;
    double const spur_abstand = t.abstand + std::min(0.6 * t.groesse, 100.0);

    // Target of a placed figure; a greeting figure walks up to the cursor.
    Punkt ziel_ort;
    double e = 0;
    if (platziert) {
        ziel_ort = *ort;
        if (winkt) {
            Punkt const f = pos ? *pos : *ort;
            double const rand = 40 + t.abstand;
            // The figure stops short of the cursor. With `abstand` 20 the margin is 60: from 200
            // away it aims for the point 60 from the cursor on the line between them, and within
            // 60 it stays where it is.
            ziel_ort = (f - t.c).laenge() <= rand ? f : t.c + rand * einheit(f - t.c);
        }
        if (pos) {
            e = (ziel_ort - *pos).laenge();
            if (e > 6) {
                t.zum_ort = true;
                Punkt const u = einheit(ziel_ort - *pos);
                blick = glaetten(blick, 0.25, u);
                if (u.x < -0.2)
                    links = true;
                else if (u.x > 0.2)
                    links = false;
            }
        }
    }
    bool const fern = platziert && e > 220;

    // Chase of a fast cursor.
    if (jagd) {
        // Start and end use different speeds so the chase does not flicker: it starts after more
        // than 120 ms above 22 and ends after more than 450 ms below 9.9. Speeds in between leave
        // a running chase on.
        if (t.s < 9.9) {
            if (!langsam_seit)
                langsam_seit = jetzt;
            if (jetzt - *langsam_seit > 450ms) {
                jagd = false;
                jagd_seit.reset();
            }
        } else {
            langsam_seit.reset();
        }
    } else if (t.s > 22) {
        if (!jagd_seit)
            jagd_seit = jetzt;
        if (jetzt - *jagd_seit > 120ms) {
            jagd = true;
            langsam_seit.reset();
        }
    } else {
        jagd_seit.reset();
    }

    if (gefangen || t.tanz || t.steht_auf)
        t.schnell = false;
    else if (platziert)
        t.schnell = fern;
    else
        t.schnell = t.flug || jagd;

    // Side: above the cursor, or beside its path while it moves.
    Punkt gewuenscht { 0, -1 };
    if (!tanz_ohne_aufstehen && t.bewegt && (hv == 0 || t.s > 22)) {
        Punkt const v = einheit(maus_v);
        Punkt const p1 { v.y, -v.x };
        Punkt const p2 { -v.y, v.x };
        // Of the two normals to the cursor's path, the one nearer the present side wins, with a
        // bias upwards (y grows downwards). For a cursor moving right and a figure at its right,
        // `q` is (1, -0.32), so `p1`, the upper side, is chosen.
        Punkt const q { seite.x, seite.y - 0.32 };
        gewuenscht = p1.skalar(q) >= 0 ? p1 : p2;
    }
    seite = glaetten(seite, 0.16 * (0.6 + 0.9 * t.flink), gewuenscht);

    if (t.s > 1)
        blick = glaetten(blick, 0.25, einheit(maus_v));

    Punkt const g = t.c + t.abstand * seite;

    // Catching up with a far cursor.
    if (folgt && !gefangen && pos) {
        double const m = (t.c - *pos).laenge();
        // Running also starts farther out than it stops. While `wach` is set the limits are 220
        // and 140; otherwise, with size 96 and `abstand` 20, they are 396.8 and 157.6.
        if (!t.steht_auf && m > (wach ? 220 : 0.8 * t.groesse + 320))
            rennt = true;
        else if (wach ? m < 140 : m < std::min(0.6 * t.groesse, 100.0) + t.abstand + 80)
            rennt = false;
        if (wach && m < 70 + t.abstand)
            wach = false;
        if (rennt)
            blick = glaetten(blick, 0.3, einheit(g - *pos));
    } else {
        rennt = false;
    }

    t.rennend = rennt && !t.steht_auf && !t.tanz;
    if (t.bewegt)
        zuletzt_aktiv = jetzt;
    bool const eilig = t.schnell || t.rennend;

    double const vorher = seitenwinkel;
    // The 90 degrees make a figure straight above the cursor upright: (0, -1) gives -90, hence 0.
    seitenwinkel = entfalten(std::atan2(seite.y, seite.x) * grad + 90, vorher);

    double w = 0;
    if (gefangen || (platziert && !fern) || tanz_ohne_aufstehen) {
        w = 0;
    } else if (eilig) {
        if (blick.x < -0.15)
            links = true;
        else if (blick.x > 0.15)
            links = false;
        // The picture is mirrored when facing left, so the angle is taken from the reversed
        // direction: running straight left gives 0, not 180.
        w = links ? std::atan2(-blick.y, -blick.x) * grad : std::atan2(blick.y, blick.x) * grad;
    } else {
        double const theta = seitenwinkel / grad;
        double const delta = (seitenwinkel - vorher) / grad;
        // A fading sum of the way swung around the cursor and the cursor's speed along that arc.
        // Facing flips only beyond 6 either way, so small wobbles do not turn the figure.
        schwung = 0.9 * schwung + delta * (10 + t.abstand) + (std::cos(theta) * maus_v.x + std::sin(theta) * maus_v.y);
        if (schwung > 6)
            links = false;
        else if (schwung < -6)
            links = true;
        w = seitenwinkel;
    }
    winkel = entfalten(w, winkel);

    // Goal.
    Punkt ziel;
    // `pos` lies half a size below the figure's middle, so this puts the middle on the catch
    // point.
    if (gefangen)
        ziel = { fang_punkt.x, fang_punkt.y + t.groesse / 2 };
    else if (platziert)
        ziel = ziel_ort;
    else if (t.rennend)
        ziel = g;
    else if (t.schnell)
        ziel = t.c - spur_abstand * blick;
    else
        ziel = g;
    // Without a position the figure starts at its goal; the code below relies on `pos` being set.
    if (!pos)
        pos = ziel;

    double feder = 0.4 + 0.45 * t.flink;
    if (gefangen || eilig)
        feder = 0.35;
    else if (tanz_ohne_aufstehen)
        feder = 0.15;
    else if (jetzt < sprung_bis)
        feder = 0.15;
    Punkt const federschritt = feder * (ziel - *pos);

    Punkt schritt;
    if (t.steht_auf) {
        schritt = {};
    } else if (platziert && winkt && winken_bis && jetzt < *winken_bis) {
        schritt = {};
    } else if (platziert) {
        double const abstand_ziel = (ziel - *pos).laenge();
        double const vmax = fern ? 20 : winkt ? 8 : 6;
        // The walk slows near the goal without overshooting: 100 away steps 6, 30 away 3.6, 5 away
        // 1.5 and 1 away 1. At distance zero there is no direction to take, hence the other
        // branch.
        schritt = abstand_ziel > 0
            ? std::min(abstand_ziel, std::min(vmax, std::max(1.5, 0.12 * abstand_ziel))) * einheit(ziel - *pos)
            : federschritt;
    } else if (wach && !gefangen) {
        double const abstand_ziel = (g - *pos).laenge();
        double const sekunden = Sekunden(jetzt - wach_seit).count();
        // The limit grows with the time since `wach_seit`: after half a second it is 16 when
        // running and 11 otherwise. `schritt_tempo` closes a quarter of the gap per tick, so the
        // start is soft.
        double const vmax = t.rennend ? std::min(20 * sekunden + 6, 34.0) : std::min(12 * sekunden + 5, 15.0);
        schritt_tempo += 0.25 * (std::min(vmax, std::max(3.0, 0.1 * abstand_ziel)) - schritt_tempo);
        schritt = abstand_ziel > 0 ? std::min(abstand_ziel, schritt_tempo) * einheit(g - *pos) : federschritt;
    } else {
        schritt = federschritt;
    }

    // The cap keeps a long pause between ticks from adding much to `flug`. A zero duration skips
    // the speed below, which divides by it.
    double const dt = std::min(t.dt.count(), 0.2);
    if (t.rennend && !wach && schritt.laenge() > 45)
        schritt = schritt * (45 / schritt.laenge());

    *pos += schritt;

    if (dt > 0)
        tempo += 0.25 * (schritt.laenge() / dt - tempo);

    if (!platziert && !gefangen)
        pixel += schritt.laenge();
    if (eilig && !gefangen)
        flug += dt;
}

} // namespace quonda_ai_lib::mini

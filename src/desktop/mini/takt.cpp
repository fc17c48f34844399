// The run's start and the order of a tick: cursor sampling, steep motion, the stand-up, clicks, the window
// and the state name.
#include "lauf.hpp"

#include <cmath>

namespace quonda_ai_lib::mini {

using namespace std::chrono_literals;

std::optional<Lauf> Lauf::neu(Umgebung& u)
{
    if (!u.fenster_da())
        return std::nullopt;
    Lauf lauf;
    lauf.bildschirme = u.bildschirme();
    auto const jetzt = u.jetzt();
    // Left at their defaults, these would hold the clock's epoch, and the first tick would measure
    // idle and tick times from there.
    for (Zeitpunkt* z : { &lauf.spitze_seit, &lauf.wach_seit, &lauf.zuletzt_aktiv, &lauf.gruss_pause_bis,
             &lauf.sprung_bis, &lauf.statistik_seit, &lauf.bericht_seit, &lauf.takt_zuletzt })
        *z = jetzt;
    return lauf;
}

void Lauf::takt(Umgebung& u)
{
    auto const c = u.cursor();
    // Returns before `takt_zuletzt` is touched, so the next tick with a cursor gets a `dt`
    // spanning the whole gap.
    if (!c)
        return;
    Takt t;
    t.c = *c;
    t.jetzt = u.jetzt();
    t.dt = t.jetzt - takt_zuletzt;
    takt_zuletzt = t.jetzt;

    auto& mini = u.mini();
    auto const masse = mini.masse.lesen();
    auto const tempo_werte = mini.tempo.lesen();
    t.abstand = masse.abstand;
    t.groesse = masse.groesse;
    t.fangen = tempo_werte.fangen;
    t.flink = tempo_werte.flink;
    t.heimplatz = mini.heimplatz.load();

    // Speeds.
    t.d = maus ? t.c - *maus : Punkt {};
    maus = t.c;
    // Exponential smoothing: from rest, a steady 10 points per tick reads as 3, then 5.1, then
    // 6.57.
    maus_v += 0.3 * (t.d - maus_v);
    t.s = maus_v.laenge();
    t.r = t.d.laenge();
    // A higher speed replaces the peak at once; a lower one only after the peak has stood for more
    // than 140 ms.
    if (t.r >= spitze || t.jetzt - spitze_seit > 140ms) {
        spitze = t.r;
        spitze_seit = t.jetzt;
    }

    // Trail and curved path.
    spur.push_back({ t.jetzt, t.c });
    while (!spur.empty() && t.jetzt - spur.front().zeit > 400ms)
        spur.pop_front();
    bool gekruemmt = false;
    // Compares the direction of the trail's first half with that of its second. Points (0, 0),
    // (20, 0) and (40, 10) bend by about 0.46 rad, which is curved; halves under 12 points are too
    // short to judge.
    if (spur.size() >= 6) {
        Punkt const a = spur.front().punkt;
        Punkt const m = spur[spur.size() / 2].punkt;
        Punkt const e = spur.back().punkt;
        Punkt const am = m - a;
        Punkt const me = e - m;
        gekruemmt = am.laenge() >= 12 && me.laenge() >= 12 && std::abs(std::atan2(am.kreuz(me), am.skalar(me))) > 0.25;
    }

    // Steep motion and the moving flag.
    bool const fliegt = flug_bis && t.jetzt < *flug_bis;
    // Both deadlines come from earlier ticks, since the gestures of this one are evaluated further
    // down.
    bool const tanzt = tanz_bis && t.jetzt < *tanz_bis;
    bool hv_aus = false;
    if (gekruemmt || fliegt) {
        t.bewegt = t.s > 0.8;
        hv_aus = t.bewegt;
    } else if (t.s <= 0.8) {
        t.bewegt = false;
    } else if (tanzt) {
        t.bewegt = true;
        hv_aus = true;
    } else {
        t.bewegt = true;
        double const vx = maus_v.x;
        double const vy = maus_v.y;
        double const verhaeltnis = std::abs(vy) / std::max(std::abs(vx), 0.01);
        // Two thresholds keep `hv` from flickering: it is set after the ratio stays above 1.5 for
        // 200 ms and cleared below 0.8. With vy = −6, vx = 3 (ratio 2) leads to −1, vx = 6 (ratio
        // 1) keeps it, and vx = 8 (0.75) clears it.
        if (hv == 0) {
            if (verhaeltnis > 1.5) {
                if (!hv_seit)
                    hv_seit = t.jetzt;
                if (t.jetzt - *hv_seit >= 200ms)
                    hv = vy < 0 ? -1 : 1;
            } else {
                hv_seit.reset();
            }
        } else if (verhaeltnis < 0.8) {
            hv = 0;
            hv_seit.reset();
        } else if ((vy < 0 && hv == 1) || (vy >= 0 && hv == -1)) {
            // A change between up and down skips the 200 ms wait if the motion is still clearly
            // steep; otherwise `hv` falls back to 0.
            hv = verhaeltnis > 1.5 ? (vy < 0 ? -1 : 1) : 0;
            hv_seit.reset();
        }
    }
    // Between 0.3 and 0.8 the figure counts as not moving but keeps `hv`, so a brief slowdown
    // doesn't lose the steep pose.
    if (hv_aus || (!t.bewegt && t.s < 0.3)) {
        hv = 0;
        hv_seit.reset();
    }

    // Stand-up.
    if (!gefangen && ruht && t.s > 1.5 && !ort && !steht_auf_bis) {
        // `ruht` still holds the result of the last completed tick's state name; clearing it marks
        // the rest as over.
        steht_auf_bis = t.jetzt + 900ms;
        ruht = false;
    }
    if (steht_auf_bis) {
        if (ort || gefangen) {
            steht_auf_bis.reset();
        } else if (t.jetzt < *steht_auf_bis) {
            t.steht_auf = true;
        } else {
            // Only a stand-up that ran its full 900 ms sets `wach`; one cut short by a place or a
            // catch is dropped above.
            steht_auf_bis.reset();
            wach = true;
            wach_seit = t.jetzt;
            schritt_tempo = 0;
        }
    }
    if (ort || gefangen)
        wach = false;

    // Must follow the stand-up, because `t.flug` is withheld while `t.steht_auf` is set.
    gesten_schritt(t);

    // Clicks.
    t.taste = u.linke_taste();
    // Counts the press, not the holding; `taste_unten` is updated before carrying can end the
    // tick, so a held button isn't counted again.
    t.klick = t.taste && !taste_unten;
    if (t.klick)
        ++klicks;
    taste_unten = t.taste;

    if (tragen_schritt(u, t))
        return;
    fangen_schritt(u, t);
    bewegung_schritt(t);

    if (pos)
        fenster_setzen(u, *pos);

    auto const bewegung = name(t);
    ruht = bewegung == "sitzt" || bewegung == "schlaeft";
    if (ruht)
        zuletzt_ruhend = t.jetzt;

    melden(u, bewegung, winkel, t.groesse);
    // Added before the statistics step, then zeroed so that no turn is counted twice.
    pirouetten += pirouetten_neu;
    pirouetten_neu = 0;

    statistik(u, t);
}

void Lauf::fenster_setzen(Umgebung& u, Punkt mitte)
{
    auto const mass = fenstermass(u.mini());
    std::int32_t const x = runden_i32(mitte.x - mass.breite / 2);
    std::int32_t const y = runden_i32(mitte.y - mass.hoehe / 2);
    // The cached position starts at the lowest 32-bit value, so the first real position differs
    // and is sent.
    if (x == fenster_x && y == fenster_y)
        return;
    u.fenster_position(x, y);
    fenster_x = x;
    fenster_y = y;
}

// The first match wins, so being caught outranks everything and a dance outranks flying. Idle time
// decides only when nothing above applies.
std::string Lauf::name(Takt const& t) const
{
    auto const untaetig = t.jetzt - zuletzt_aktiv;
    bool const gruesst = winkt && winken_bis && t.jetzt < *winken_bis;
    if (gefangen)
        return "haengt";
    // The greeting's last 1100 ms are the wave; before that the figure stands.
    if (ort && gruesst)
        return *winken_bis - t.jetzt > 1100ms ? "steht" : "winkt";
    if (t.steht_auf)
        return "steht_auf";
    if (t.tanz)
        return "tanzt";
    if (t.schnell || t.rennend)
        return "fliegt";
    if (ort) {
        if (t.zum_ort)
            return "geht";
        if (winkt)
            return "steht";
        // At a place the figure sits without standing first; elsewhere it stands from 250 ms of
        // idleness and sits from 20 s.
        return untaetig > 90s ? "schlaeft" : "sitzt";
    }
    if (untaetig < 250ms)
        return "geht";
    if (untaetig < 20s)
        return "steht";
    if (untaetig < 90s)
        return "sitzt";
    return "schlaeft";
}

} // namespace quonda_ai_lib::mini

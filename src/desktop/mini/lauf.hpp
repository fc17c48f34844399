// One run of the companion: the record `mini::Lauf` that the companion thread keeps from switch-on to
// switch-off, its tick `takt`, and the state report `mini::Zustand`.
//
// A tick, in this order (each step's file in brackets):
//    1. read the cursor; none ends the tick                                  (takt.cpp)
//    2. tick time; 3. copy the settings; 4. cursor speeds and peak           (takt.cpp)
//    5. trail and curved path; 6. steep motion and the moving flag           (takt.cpp)
//    7. stand-up of a resting figure                                         (takt.cpp)
//    8. gestures: wipes, small and big circles                               (gesten.cpp)
//    9. clicks of the left button                                            (takt.cpp)
//   10. carrying; while the button is down it ends the tick                  (fangen.cpp)
//   11. catching, letting go, clickability, home place, greeting, edges      (fangen.cpp)
//   12. motion: goal, step, angle, facing, speed, walked points              (bewegung.cpp)
//   13. window position, only when the rounded position changed             (takt.cpp)
//   14. state name; 15. state report; 16. statistics                         (takt.cpp, bericht.cpp)
//
// Invariants:
//   1. The record belongs to the companion thread alone; `mini::Mini` is read one group at a time.
//   2. The tick never waits: it takes no lock across a window operation or an emit.
//   3. `pos` is present from the first tick on that read a cursor; the window's centre follows it.
#pragma once

#include "desktop/mini/umgebung.hpp"

#include <deque>
#include <limits>
#include <span>
#include <string>

namespace quonda_ai_lib::mini {

// What the companion page draws, as "mini-zustand" sends it.
struct Zustand {
    std::string bewegung;
    bool links = false;
    std::int32_t winkel = 0;
    std::uint32_t klicks = 0;
    std::uint32_t groesse = 0;
    std::string figur;
    std::int8_t dreh = 0;
    std::uint32_t tempo = 0;
    std::int8_t hv = 0;

    bool operator==(Zustand const&) const = default;
};

ordered_json zustand_json(Zustand const& z);

// A turn or a reversal of the cursor's path, one per segment.
struct Gestenereignis {
    Zeitpunkt zeit;
    // Signed turn from the previous segment in radians (clockwise on the screen is positive); 0 for a
    // reversal.
    double drehung = 0;
    double laenge = 0;
    bool umkehr = false;
};

struct Spurpunkt {
    Zeitpunkt zeit;
    Punkt punkt;
};

// The values of one tick that the steps hand on to each other.
struct Takt {
    Zeitpunkt jetzt;
    Punkt c;
    Sekunden dt { 0 };
    double abstand = 0;
    double groesse = 0;
    double fangen = 0;
    double flink = 0;
    bool heimplatz = false;
    // Raw displacement, raw speed and smoothed speed (points per tick).
    Punkt d;
    double r = 0;
    double s = 0;
    bool bewegt = false;
    bool steht_auf = false;
    bool klick = false;
    bool taste = false;
    // From the gestures.
    bool tanz = false;
    bool flug = false;
    std::size_t umkehrungen_900 = 0;
    // From the motion.
    bool schnell = false;
    bool rennend = false;
    bool zum_ort = false;
};

struct Lauf {
    std::vector<Rechteck> bildschirme;
    std::optional<Punkt> maus;
    Punkt maus_v;
    std::deque<Spurpunkt> spur;
    double spitze = 0;
    Zeitpunkt spitze_seit;
    std::int8_t hv = 0;
    std::optional<Zeitpunkt> hv_seit;
    bool ruht = false;
    std::optional<Zeitpunkt> steht_auf_bis;
    bool wach = false;
    Zeitpunkt wach_seit;
    std::optional<Zeitpunkt> zuletzt_ruhend;
    Zeitpunkt zuletzt_aktiv;
    std::uint32_t klicks = 0;
    bool taste_unten = false;
    std::optional<Punkt> pos;
    std::optional<Punkt> ort;
    std::optional<Punkt> letzter_ort;
    std::optional<Punkt> trage_versatz;
    bool gefangen = false;
    Punkt fang_punkt;
    bool klickbar = false;
    std::uint32_t schnelle_takte = 0;
    bool gruss_bereit = true;
    bool winkt = false;
    std::optional<Zeitpunkt> winken_bis;
    Zeitpunkt gruss_pause_bis;
    std::optional<Zeitpunkt> schwebe_seit;
    std::optional<Zeitpunkt> rand_seit;
    Zeitpunkt sprung_bis;
    std::optional<Punkt> gesten_punkt;
    std::optional<Punkt> gesten_richtung;
    std::deque<Gestenereignis> gesten;
    double weg_seit_umkehr = 0;
    std::optional<Zeitpunkt> tanz_bis;
    std::optional<Zeitpunkt> flug_bis;
    double pirouetten_neu = 0;
    std::int8_t dreh = 0;
    Punkt seite { 0, -1 };
    Punkt blick { 1, 0 };
    double seitenwinkel = 0;
    double winkel = 0;
    double schwung = 0;
    bool links = false;
    bool rennt = false;
    bool jagd = false;
    std::optional<Zeitpunkt> jagd_seit;
    std::optional<Zeitpunkt> langsam_seit;
    double schritt_tempo = 0;
    double tempo = 0;
    std::int32_t fenster_x = std::numeric_limits<std::int32_t>::min();
    std::int32_t fenster_y = std::numeric_limits<std::int32_t>::min();
    double pixel = 0;
    std::uint32_t faenge = 0;
    double pirouetten = 0;
    double flug = 0;
    Zeitpunkt statistik_seit;
    std::optional<Zustand> letzter_bericht;
    Zeitpunkt bericht_seit;
    Zeitpunkt takt_zuletzt;

    // A new run when the window "mini" exists: the displays read once, every timer started now.
    static std::optional<Lauf> neu(Umgebung& u);
    void takt(Umgebung& u);
    // Sends "mini-zustand" to "mini" when the report changed visibly, at most every 70 ms for angle and speed
    // alone, and at least every 2 s.
    void melden(Umgebung& u, std::string_view name, double winkel, double groesse);
    // The point lies at an outer left, right or bottom edge of the displays (never the top, never an edge
    // with a neighbouring display beyond it).
    static bool am_rand(std::span<Rechteck const> bildschirme, Punkt p);

private:
    void gesten_schritt(Takt& t);
    // True when the figure is carried and the tick ends here.
    bool tragen_schritt(Umgebung& u, Takt& t);
    void fangen_schritt(Umgebung& u, Takt& t);
    void bewegung_schritt(Takt& t);
    void fenster_setzen(Umgebung& u, Punkt mitte);
    std::string name(Takt const& t) const;
    void statistik(Umgebung& u, Takt const& t);

    void fangen(Umgebung& u, Takt const& t);
    void freilassen(Umgebung& u, Takt const& t);
    void ort_verlassen(Umgebung& u, Takt const& t);
};

// A point clamped into a display: 0.45 × groesse from the sides, groesse from the top, 2 from the bottom.
Punkt einklemmen(Rechteck const& r, Punkt p, double groesse);

} // namespace quonda_ai_lib::mini

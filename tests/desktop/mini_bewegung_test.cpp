// The figure's motion on the simulated desktop: its side of the cursor, the spring, walking to a place,
// the stand-up walk and the capped tick time.
#include "mini_simulator.hpp"

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::mini;
using namespace quonda_ai_lib::mini::testing;

namespace {

// A tall desktop, so that long strokes meet no screen edge.
void weit(Simulator& sim)
{
    sim.displays = { { 0, 0, 20000, 20000 } };
}

Punkt normiert(Punkt v)
{
    return v * (1 / v.laenge());
}

} // namespace

TEST(MiniBewegung, ARestingCursorTurnsTheSideBackUpAndTheFigureSettlesAbstandAboveIt)
{
    Simulator sim;
    auto lauf = sim.starten();
    sim.takt(lauf, { 500, 400 });
    lauf.seite = { 1, 0 };
    sim.takt(lauf, { 500, 400 });
    double const k = 0.16 * (0.6 + 0.9 * 0.5);
    Punkt const erwartet = normiert({ 1 - k, -k });
    EXPECT_NEAR(lauf.seite.x, erwartet.x, 1e-12);
    EXPECT_NEAR(lauf.seite.y, erwartet.y, 1e-12);
    sim.warten(lauf, 3s);
    EXPECT_NEAR(lauf.pos->x, 500, 1e-6);
    EXPECT_NEAR(lauf.pos->y, 374, 1e-6);
}

TEST(MiniBewegung, TheFigureKeepsToTheSideOfTheCursorsPath)
{
    struct Case {
        char const* what;
        Punkt schritt;
        std::int8_t hv;
        Punkt seite_vorher;
        Punkt seite_danach;
    };
    Case const cases[] = {
        { "moving right it stays above", { 5, 0 }, 0, { 0, -1 }, { 0, -1 } },
        { "moving left it stays above", { -5, 0 }, 0, { 0, -1 }, { 0, -1 } },
        { "moving steeply down at 3 points per tick it stays above", { 0, 3 }, 1, { 0, -1 }, { 0, -1 } },
        { "moving down faster than 22 it swings to the side it leans to", { 0, 25 }, 1, { 0.1, -1 }, { 1, 0 } },
        { "the same leaning left", { 0, 25 }, 1, { -0.1, -1 }, { -1, 0 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Simulator sim;
        weit(sim);
        auto lauf = sim.starten();
        Punkt p { 10000, 1000 };
        sim.takt(lauf, p);
        lauf.seite = normiert(c.seite_vorher);
        for (int i = 0; i < 120; ++i) {
            p = p + c.schritt;
            sim.takt(lauf, p);
        }
        EXPECT_EQ(lauf.hv, c.hv);
        EXPECT_NEAR(lauf.seite.x, c.seite_danach.x, 0.02);
        EXPECT_NEAR(lauf.seite.y, c.seite_danach.y, 0.02);
    }
}

TEST(MiniBewegung, LivelinessSetsTheSideSmoothingAndTheSpring)
{
    struct Case {
        char const* what;
        double flink;
        double seitenglaettung;
        double feder;
    };
    Case const cases[] = {
        { "flink 0: leisurely", 0, 0.096, 0.4 },
        { "flink 1: quick", 1, 0.24, 0.85 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Simulator sim;
        sim.figur_daten.tempo.aendern([&](Tempo& t) { t.flink = c.flink; });
        auto lauf = sim.starten();
        sim.takt(lauf, { 500, 400 });
        // A cursor nudged by 2 points does not count as moving: the figure springs after the side point.
        sim.takt(lauf, { 502, 400 });
        EXPECT_NEAR(lauf.pos->x, 500 + 2 * c.feder, 1e-9);
        lauf.seite = { 1, 0 };
        sim.takt(lauf, { 502, 400 });
        Punkt const erwartet = normiert({ 1 - c.seitenglaettung, -c.seitenglaettung });
        EXPECT_NEAR(lauf.seite.x, erwartet.x, 1e-9);
    }
}

TEST(MiniBewegung, APlacedFigureWalksToItsPlaceSlowingDownOnArrival)
{
    Simulator sim;
    auto lauf = sim.starten();
    sim.takt(lauf, { 500, 400 });
    // The cursor far off (no greeting, no hover), the place 100 points right of the figure.
    sim.takt(lauf, { 100, 800 });
    sim.warten(lauf, 3s);
    Punkt const start = *lauf.pos;
    lauf.ort = start + Punkt { 100, 0 };
    lauf.letzter_ort = lauf.ort;
    std::vector<double> schritte;
    std::vector<double> erwartet;
    std::vector<std::string> namen;
    for (int i = 0; i < 40 && *lauf.pos != *lauf.ort; ++i) {
        double const x = lauf.pos->x;
        double const rest = lauf.ort->x - x;
        erwartet.push_back(std::min(rest, std::min(6.0, std::max(1.5, 0.12 * rest))));
        sim.takt(lauf, *sim.maus);
        schritte.push_back(lauf.pos->x - x);
        namen.push_back(sim.letzte_bewegung());
    }
    EXPECT_EQ(*lauf.pos, *lauf.ort) << "it reaches the place exactly";
    // 6 points a tick down to 50 points left, then 0.12 of the rest, at least 1.5, at most the rest.
    ASSERT_GT(schritte.size(), 10u);
    EXPECT_DOUBLE_EQ(schritte[8], 6);
    EXPECT_NEAR(schritte[9], 0.12 * 46, 1e-9);
    for (std::size_t i = 0; i < schritte.size(); ++i)
        EXPECT_NEAR(schritte[i], erwartet[i], 1e-9) << i;
    // Named walking while more than 6 points away, sitting from then on, before it arrives.
    auto const erstes_sitzen = std::find(namen.begin(), namen.end(), "sitzt");
    ASSERT_NE(erstes_sitzen, namen.end());
    EXPECT_TRUE(std::all_of(namen.begin(), erstes_sitzen, [](auto const& n) { return n == "geht"; }));
    EXPECT_LT(erstes_sitzen - namen.begin() + 1, std::ptrdiff_t(namen.size()));
}

TEST(MiniBewegung, APlacedFigureFarFromItsPlaceFlies)
{
    Simulator sim;
    auto lauf = sim.starten();
    sim.takt(lauf, { 500, 400 });
    sim.takt(lauf, { 100, 800 });
    sim.warten(lauf, 3s);
    lauf.ort = *lauf.pos + Punkt { 500, 0 };
    lauf.letzter_ort = lauf.ort;
    double const x = lauf.pos->x;
    sim.takt(lauf, *sim.maus);
    EXPECT_DOUBLE_EQ(lauf.pos->x - x, 20);
    EXPECT_EQ(sim.letzte_bewegung(), "fliegt");
}

TEST(MiniBewegung, RightAfterAStandUpTheFigureCatchingUpWalksOneAndAHalfPointsThenFaster)
{
    Simulator sim;
    auto lauf = sim.starten();
    sim.takt(lauf, { 500, 400 });
    sim.warten(lauf, 21s);
    ASSERT_TRUE(lauf.ruht);
    // The stand-up ends with the next tick, in which the cursor is 300 points away.
    lauf.steht_auf_bis = sim.uhr + 10ms;
    lauf.ruht = false;
    Punkt const vorher = *lauf.pos;
    sim.takt(lauf, { 800, 400 });
    ASSERT_TRUE(lauf.wach);
    ASSERT_TRUE(lauf.rennt) << "300 points are beyond the 220 of a figure that just stood up";
    // The ramp starts at 6 points a tick while catching up: a quarter of it in the first tick.
    EXPECT_NEAR((*lauf.pos - vorher).laenge(), 1.5, 1e-9);
    double letzter = 1.5;
    for (int i = 0; i < 5; ++i) {
        Punkt const p = *lauf.pos;
        sim.takt(lauf, { 800, 400 });
        double const schritt = (*lauf.pos - p).laenge();
        EXPECT_GT(schritt, letzter);
        letzter = schritt;
    }
}

TEST(MiniBewegung, TheSpeedIsComputedWithATickOfAtMostPointTwoSeconds)
{
    Simulator sim;
    auto lauf = sim.starten();
    sim.takt(lauf, { 500, 400 });
    sim.warten(lauf, 3s);
    double const tempo_vorher = lauf.tempo;
    Punkt const p = *lauf.pos;
    sim.takt(lauf, { 502, 400 }, 2000ms);
    double const schritt = (*lauf.pos - p).laenge();
    EXPECT_NEAR(lauf.tempo, tempo_vorher + 0.25 * (schritt / 0.2 - tempo_vorher), 1e-9);
}

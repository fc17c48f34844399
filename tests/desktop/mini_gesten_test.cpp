// Gestures on the simulated desktop: segments, turns and reversals, wipes, small and big circles.
#include "mini_simulator.hpp"

#include <numbers>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::mini;
using namespace quonda_ai_lib::mini::testing;

namespace {

constexpr double pi = std::numbers::pi;

// Draws a circle of `radius` around `mitte` at `tempo` points per second, clockwise on the screen when
// `im_uhrzeigersinn`, for `drehungen` turns; one tick every 16 ms.
void kreis(Simulator& sim, Lauf& lauf, Punkt mitte, double radius, double tempo, double drehungen, bool im_uhrzeigersinn = true)
{
    double const schritt = tempo * 0.016 / radius * (im_uhrzeigersinn ? 1 : -1);
    int const takte = int(std::abs(drehungen * 2 * pi / schritt));
    for (int i = 1; i <= takte; ++i) {
        double const a = i * schritt;
        sim.takt(lauf, { mitte.x + radius * std::cos(a), mitte.y + radius * std::sin(a) });
    }
}

// A run whose figure follows a cursor resting at the start of the gesture.
Lauf bereit(Simulator& sim, Punkt start)
{
    auto lauf = sim.starten();
    sim.takt(lauf, start);
    sim.warten(lauf, 500ms);
    return lauf;
}

bool bewegung_gesehen(Simulator const& sim, std::string_view name)
{
    for (auto const& b : sim.berichte())
        if (b["bewegung"] == name)
            return true;
    return false;
}

} // namespace

TEST(MiniGesten, SlowMotionAddsUpToSegmentsOfEightPoints)
{
    Simulator sim;
    auto lauf = bereit(sim, { 500, 400 });
    std::vector<double> punkte;
    for (int i = 1; i <= 6; ++i) {
        sim.takt(lauf, { 500.0 + 7 * i, 400 });
        punkte.push_back(lauf.gesten_punkt->x);
    }
    EXPECT_EQ(punkte, (std::vector<double> { 500, 514, 514, 528, 528, 542 }));
}

TEST(MiniGesten, TurnsUpToTwoRadiansAreRecordedSharperOnesResetTheWayAndReversalsNeedFortyPoints)
{
    struct Case {
        char const* what;
        double vorlauf; // points straight to the right before the turn
        double winkel;  // the next segment's direction
        std::size_t drehungen;
        std::size_t umkehrungen;
        double weg_danach;
    };
    Case const cases[] = {
        { "2.0 rad is a turn", 20, 2.0 - 1e-12, 1, 0, 30 },
        { "2.3 rad is neither, but starts the way afresh", 20, 2.3, 0, 0, 10 },
        { "a reversal after 40 points", 40, pi, 0, 1, 10 },
        { "no reversal after 30 points", 30, pi, 0, 0, 10 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Simulator sim;
        auto lauf = bereit(sim, { 500, 400 });
        Punkt p { 500, 400 };
        for (double weg = 0; weg < c.vorlauf; weg += 10) {
            p = p + Punkt { 10, 0 };
            sim.takt(lauf, p);
        }
        // Only turns between segments count; the first segment gave the direction.
        std::size_t const vorher = lauf.gesten.size();
        ASSERT_EQ(vorher, std::size_t(c.vorlauf / 10 - 1));
        p = p + Punkt { 10 * std::cos(c.winkel), 10 * std::sin(c.winkel) };
        sim.takt(lauf, p);
        std::size_t drehungen = 0;
        std::size_t umkehrungen = 0;
        for (std::size_t i = vorher; i < lauf.gesten.size(); ++i)
            (lauf.gesten[i].umkehr ? umkehrungen : drehungen) += 1;
        EXPECT_EQ(drehungen, c.drehungen);
        EXPECT_EQ(umkehrungen, c.umkehrungen);
        EXPECT_NEAR(lauf.weg_seit_umkehr, c.weg_danach, 1e-9);
    }
}

TEST(MiniGesten, WipingBackAndForthMakesTheFigureDanceButShortStrokesDoNot)
{
    struct Case {
        char const* what;
        double strich;
        bool tanzt;
    };
    Case const cases[] = {
        { "four strokes of 50 points within a second", 50, true },
        { "strokes of 30 points make no reversals", 30, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Simulator sim;
        auto lauf = bereit(sim, { 500, 400 });
        Punkt p { 500, 400 };
        for (int strich = 0; strich < 4; ++strich) {
            double const richtung = strich % 2 == 0 ? 1 : -1;
            for (double weg = 0; weg < c.strich; weg += 10) {
                p = p + Punkt { 10 * richtung, 0 };
                sim.takt(lauf, p);
            }
        }
        EXPECT_EQ(bewegung_gesehen(sim, "tanzt"), c.tanzt);
        EXPECT_EQ(lauf.dreh, 0);
    }
}

TEST(MiniGesten, SmallQuickCirclesDanceAndCountTurnsBigFastCirclesFly)
{
    struct Case {
        char const* what;
        double radius;
        double tempo;
        bool uhrzeigersinn;
        char const* bewegung; // null: neither
        int dreh;
    };
    Case const cases[] = {
        { "radius 30 at 200 points per second, clockwise", 30, 200, true, "tanzt", 1 },
        { "the same counter-clockwise", 30, 200, false, "tanzt", -1 },
        { "radius 30 at 100 points per second is too slow", 30, 100, true, nullptr, 0 },
        { "radius 100 at 400 points per second flies", 100, 400, true, "fliegt", 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Simulator sim;
        Punkt const mitte { 600, 450 };
        auto lauf = bereit(sim, mitte + Punkt { c.radius, 0 });
        sim.gesendet.clear();
        kreis(sim, lauf, mitte, c.radius, c.tempo, 1.5, c.uhrzeigersinn);
        EXPECT_EQ(bewegung_gesehen(sim, "tanzt"), c.bewegung != nullptr && std::string_view(c.bewegung) == "tanzt");
        EXPECT_EQ(bewegung_gesehen(sim, "fliegt"), c.bewegung != nullptr && std::string_view(c.bewegung) == "fliegt");
        EXPECT_EQ(lauf.dreh, c.dreh);
        if (c.dreh != 0) {
            EXPECT_GT(lauf.pirouetten, 0.0);
        }
    }
}

TEST(MiniGesten, ASmallCircleDancesAfterJustUnderOneTurn)
{
    Simulator sim;
    Punkt const mitte { 600, 450 };
    auto lauf = bereit(sim, mitte + Punkt { 30, 0 });
    double const schritt = 200 * 0.016 / 30;
    double gedreht = 0;
    for (int i = 1; !lauf.tanz_bis && i < 200; ++i) {
        gedreht = i * schritt;
        sim.takt(lauf, { mitte.x + 30 * std::cos(gedreht), mitte.y + 30 * std::sin(gedreht) });
    }
    ASSERT_TRUE(lauf.tanz_bis);
    EXPECT_GT(gedreht, 5.5);
    EXPECT_LT(gedreht, 2 * pi);
}

TEST(MiniGesten, ACaughtFigureStopsDancingAtTheNextTick)
{
    Simulator sim;
    Punkt const mitte { 600, 450 };
    auto lauf = bereit(sim, mitte + Punkt { 30, 0 });
    kreis(sim, lauf, mitte, 30, 200, 1.2);
    ASSERT_EQ(sim.letzte_bewegung(), "tanzt");
    lauf.gefangen = true;
    lauf.fang_punkt = *sim.maus;
    auto const pirouetten = lauf.pirouetten;
    sim.takt(lauf, *sim.maus);
    EXPECT_EQ(sim.letzte_bewegung(), "haengt");
    EXPECT_FALSE(lauf.tanz_bis);
    EXPECT_TRUE(lauf.gesten.empty());
    EXPECT_EQ(lauf.dreh, 0);
    EXPECT_EQ(lauf.pirouetten, pirouetten) << "counted turns stay counted";
}

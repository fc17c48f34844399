// The companion's tick on a simulated desktop: the first tick, the idle names, the stand-up, steep motion,
// the window position, and the rules of the state report and the statistics.
#include "mini_simulator.hpp"

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::mini;
using namespace quonda_ai_lib::mini::testing;

namespace {

// The window placements recorded so far, oldest first. The size of the list tells how often the
// window was moved, so a test can compare it before and after a step.
std::vector<std::string> positionen(Simulator const& sim)
{
    std::vector<std::string> liste;
    for (auto const& o : sim.operationen)
        if (o.starts_with("position "))
            liste.push_back(o);
    return liste;
}

// Moves the cursor by `schritt` points per tick for `takte` ticks.
void ziehen(Simulator& sim, Lauf& lauf, Punkt schritt, int takte)
{
    // Each step starts from where the previous tick left the cursor, so 10 ticks of { 4, 0 } go 40
    // points. `sim.maus` must hold a position, as it is dereferenced.
    for (int i = 0; i < takte; ++i)
        sim.takt(lauf, *sim.maus + schritt);
}

} // namespace

TEST(MiniTakt, FirstTickPutsTheFigureAboveTheCursorPlacesTheWindowAndReports)
{
    Simulator sim;
    auto lauf = sim.starten();
    sim.takt(lauf, { 500, 400 });
    ASSERT_TRUE(lauf.pos);
    // The figure sits 26 points above the cursor: 400 - 26 = 374.
    EXPECT_EQ(*lauf.pos, (Punkt { 500, 374 }));
    // The window's corner lies 108 points left of and above the figure: 500 - 108 = 392 and 374 -
    // 108 = 266.
    EXPECT_EQ(positionen(sim), std::vector<std::string> { "position 392,266" });
    ASSERT_EQ(sim.berichte().size(), 1u);
    EXPECT_EQ(sim.gesendet.front().fenster, "mini");
    // Comparing the serialised text also pins the order of the fields and their number types: a
    // floating-point zero would come out as 0.0.
    EXPECT_EQ(sim.berichte().front().dump(),
        R"({"bewegung":"geht","links":false,"winkel":0,"klicks":0,"groesse":96,"figur":"","dreh":0,"tempo":0,"hv":0})");
}

TEST(MiniTakt, NoCursorNoTickAndNoWindowNoRun)
{
    Simulator sim;
    auto lauf = sim.starten();
    // Without a cursor there is no position to hand to `sim.takt`, so the clock is advanced by
    // hand and the run is ticked directly.
    sim.maus.reset();
    sim.uhr += 16ms;
    lauf.takt(sim);
    EXPECT_FALSE(lauf.pos);
    EXPECT_TRUE(sim.gesendet.empty());
    sim.fenster = false;
    EXPECT_FALSE(Lauf::neu(sim));
}

TEST(MiniTakt, AnIdleFollowingFigureStandsSitsAndSleeps)
{
    Simulator sim;
    auto lauf = sim.starten();
    sim.takt(lauf, { 500, 400 });
    ziehen(sim, lauf, { 4, 0 }, 10);
    EXPECT_EQ(sim.letzte_bewegung(), "geht");
    // The smoothed speed decays below the moving threshold a few ticks after the cursor stops.
    auto const halt = sim.uhr;
    // Times count from `halt`, not from the previous call, so the calls must come in rising order:
    // one for a time already passed would run no tick.
    auto bewegung_nach = [&](std::chrono::milliseconds t) {
        while (sim.uhr < halt + t)
            sim.takt(lauf, *sim.maus);
        return sim.letzte_bewegung();
    };
    EXPECT_EQ(bewegung_nach(19s), "steht");
    // The 100 ms above 20 s leave room for the ticks in which the smoothed speed still decays, and
    // so do those above 90 s further down.
    EXPECT_EQ(bewegung_nach(20100ms), "sitzt");
    EXPECT_EQ(bewegung_nach(89s), "sitzt");
    EXPECT_EQ(bewegung_nach(90100ms), "schlaeft");
    EXPECT_TRUE(lauf.ruht);
}

TEST(MiniTakt, ARestingFigureStandsUpOnlyForACursorFasterThanOneAndAHalfPointsPerTick)
{
    // NB: the smoothed speed counts. A cursor that speeds up gently makes the figure walk ("geht", so it no
    // longer rests) once it passes 0.8, before it passes 1.5; only a first move of more than 5 points (0.3 of
    // it above 1.5) wakes a resting figure with a stand-up.
    struct Case {
        char const* what;
        double tempo;
        bool steht_auf;
    };
    // The first move gives a smoothed speed of 0.3, 1.5 and 1.8 in the three cases. Steps of 1
    // point never average above 1, so that case stays below 1.5 however long it runs. At 5 points
    // the figure already walks after the first tick, so the faster ticks that follow find it no
    // longer resting.
    Case const cases[] = {
        { "1 point per tick leaves it without a stand-up", 1, false },
        { "5 points per tick: 1.5 is not above the threshold", 5, false },
        { "6 points per tick make it stand up", 6, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Simulator sim;
        auto lauf = sim.starten();
        sim.takt(lauf, { 500, 400 });
        // 21 s lie between the 20 s after which the figure sits and the 90 s after which it
        // sleeps.
        sim.warten(lauf, 21s);
        ASSERT_EQ(sim.letzte_bewegung(), "sitzt");
        // Drops the reports of the idle time, so the search below sees only what the cursor's
        // motion caused.
        sim.gesendet.clear();
        ziehen(sim, lauf, { c.tempo, 0 }, 30);
        bool gesehen = false;
        for (auto const& b : sim.berichte())
            gesehen = gesehen || b["bewegung"] == "steht_auf";
        EXPECT_EQ(gesehen, c.steht_auf);
    }
}

TEST(MiniTakt, AStandUpLastsNineHundredMillisecondsAndLeavesTheFigureAwake)
{
    Simulator sim;
    auto lauf = sim.starten();
    sim.takt(lauf, { 500, 400 });
    sim.warten(lauf, 21s);
    std::optional<Zeitpunkt> beginn;
    // The bound of 100 ticks ends the loop if the figure never wakes; the assertions below then
    // fail and the test does not hang.
    for (int i = 0; i < 100 && !lauf.wach; ++i) {
        sim.takt(lauf, *sim.maus + Punkt { 6, 0 });
        if (!beginn && lauf.steht_auf_bis)
            beginn = sim.uhr;
    }
    ASSERT_TRUE(beginn);
    EXPECT_TRUE(lauf.wach);
    auto const dauer = sim.uhr - *beginn;
    EXPECT_GE(dauer, 900ms);
    // The end is noticed only on a tick, which adds up to one tick: at 16 ms each, 56 ticks make
    // 896 ms and the 57th ends the stand-up at 912 ms.
    EXPECT_LT(dauer, 900ms + 17ms);
}

TEST(MiniTakt, SteepMotionIsReportedAfterTwoHundredMillisecondsAndEndsWhenTheCursorTurnsSideways)
{
    Simulator sim;
    auto lauf = sim.starten();
    sim.takt(lauf, { 500, 400 });
    sim.takt(lauf, { 500, 403 });
    auto const steil_seit = sim.uhr;
    while (lauf.hv == 0 && sim.uhr < steil_seit + 1s)
        sim.takt(lauf, *sim.maus + Punkt { 0, 3 });
    EXPECT_EQ(lauf.hv, 1);
    EXPECT_GE(sim.uhr - steil_seit, 200ms);
    // The first tick at or after 200 ms must report it: with ticks of 16 ms that is the 13th, at
    // 208 ms.
    EXPECT_LT(sim.uhr - steil_seit, 200ms + 16ms);
    EXPECT_EQ(sim.berichte().back()["hv"], 1);
    // A full trail of straight motion, so that the turn alone does not make the path curved at once.
    while (sim.uhr < steil_seit + 1s)
        sim.takt(lauf, *sim.maus + Punkt { 0, 3 });

    int takte = 0;
    while (lauf.hv != 0 && takte < 20) {
        sim.takt(lauf, *sim.maus + Punkt { 3, 0 });
        ++takte;
    }
    EXPECT_EQ(takte, 3) << "the smoothed ratio first falls below 0.8 on the third sideways tick";
}

TEST(MiniTakt, TheWindowMovesOnlyWhenItsRoundedPositionChanges)
{
    Simulator sim;
    auto lauf = sim.starten();
    sim.takt(lauf, { 500, 400 });
    // Lets the figure come to rest, so that the count of window moves no longer grows by itself.
    sim.warten(lauf, 3s);
    auto const vorher = positionen(sim).size();
    ASSERT_NEAR(lauf.pos->x, 500, 1e-6);
    // A shift of 0.2 takes the window's corner from 392 to at most 392.2 and from 266 to at most
    // 266.2, which round to the same place.
    sim.takt(lauf, { 500.2, 400.2 });
    sim.warten(lauf, 1s);
    EXPECT_NE(lauf.pos->x, 500) << "the figure moved by a fraction";
    EXPECT_EQ(positionen(sim).size(), vorher) << "but the window stayed";
    sim.takt(lauf, { 503, 400 });
    EXPECT_EQ(positionen(sim).size(), vorher + 1);
}

TEST(MiniTakt, TheWindowIsCentredOnTheFigureWithTheRoomThePageAskedFor)
{
    Simulator sim;
    // Set before the run starts, so the first placement already uses it. The width of 300 is taken
    // as asked, while a height of 100 still gives a window 224 high.
    sim.figur_daten.platz.aendern([](std::optional<Platz>& p) { p = Platz { 300, 100 }; });
    auto lauf = sim.starten();
    sim.takt(lauf, { 500, 400 });
    // 300 × 224 around (500, 374).
    EXPECT_EQ(positionen(sim), std::vector<std::string> { "position 350,262" });
}

TEST(MiniBericht, RoundsTheAngleToThreeDegreesAndTheSpeedToTwentyPoints)
{
    struct Case {
        char const* what;
        double winkel;
        double tempo;
        int gemeldet_winkel;
        unsigned gemeldet_tempo;
    };
    // The value is divided by its step, rounded and multiplied again: 4.4 / 3 = 1.47 gives 1 and
    // so 3 degrees, 29.9 / 20 = 1.495 gives 1 and so 20 points.
    Case const cases[] = {
        { "4.4 degrees round down", 4.4, 0, 3, 0 },
        { "4.5 degrees: 1.5 rounds away from zero", 4.5, 0, 6, 0 },
        { "-4.5 degrees round away from zero too", -4.5, 0, -6, 0 },
        { "29.9 points per second", 0, 29.9, 0, 20 },
        { "30 points per second round up", 0, 30, 0, 40 },
        { "9.9 points per second", 0, 9.9, 0, 0 },
        { "not a number is 0", std::nan(""), 0, 0, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Simulator sim;
        auto lauf = sim.starten();
        // Set directly and reported without a tick, so no smoothing changes the speed under test.
        // The first report of a new run is sent at once, hence exactly one.
        lauf.tempo = c.tempo;
        lauf.melden(sim, "steht", c.winkel, 96);
        ASSERT_EQ(sim.berichte().size(), 1u);
        EXPECT_EQ(sim.berichte()[0]["winkel"], c.gemeldet_winkel);
        EXPECT_EQ(sim.berichte()[0]["tempo"], c.gemeldet_tempo);
    }
}

TEST(MiniBericht, SendsChangesAtOnceAngleAndSpeedAtMostEverySeventyMillisecondsAndAHeartbeatAfterTwoSeconds)
{
    struct Schritt {
        char const* what;
        std::chrono::milliseconds spaeter;
        char const* name;
        double winkel;
        double tempo;
        bool gesendet;
    };
    // The steps share one run and build on each other, and `spaeter` counts from the step before.
    // The angle of 9 that waits goes out with the new name. Speeds are compared with the last
    // report sent, not with the last call: 120 against 100 waits, 140 against 100 goes.
    Schritt const schritte[] = {
        { "the first report of a run is sent", 0ms, "geht", 0, 100, true },
        { "the same report is not sent again", 16ms, "geht", 0, 100, false },
        { "a new angle within 70 ms waits", 16ms, "geht", 6, 100, false },
        { "a new angle after more than 70 ms is sent", 40ms, "geht", 6, 100, true },
        { "a new angle 16 ms later waits", 16ms, "geht", 9, 100, false },
        { "a new name is sent at once", 16ms, "fliegt", 9, 100, true },
        { "a speed 20 higher alone is not sent", 100ms, "fliegt", 9, 120, false },
        { "a speed 40 above the last report is, after 70 ms", 100ms, "fliegt", 9, 140, true },
        { "nothing new for 2 s is not sent", 2000ms, "fliegt", 9, 140, false },
        { "just after 2 s the heartbeat goes", 16ms, "fliegt", 9, 140, true },
        { "and only once", 16ms, "fliegt", 9, 140, false },
        { "dreh is 0 in a report that does not dance", 16ms, "fliegt", 9, 140, false },
    };
    Simulator sim;
    auto lauf = sim.starten();
    // A turning sense is set from the start, so the zeros checked in the loop come from the
    // report's own rule and not from an unset field.
    lauf.dreh = 1;
    for (auto const& s : schritte) {
        SCOPED_TRACE(s.what);
        sim.uhr += s.spaeter;
        lauf.tempo = s.tempo;
        auto const vorher = sim.berichte().size();
        lauf.melden(sim, s.name, s.winkel, 96);
        EXPECT_EQ(sim.berichte().size(), vorher + (s.gesendet ? 1 : 0));
        EXPECT_EQ(sim.berichte().back()["dreh"], 0);
    }
    lauf.melden(sim, "tanzt", 9, 96);
    EXPECT_EQ(sim.berichte().back()["dreh"], 1) << "only a dance reports its turning sense";
}

TEST(MiniBericht, StatisticsGoToTheMainWindowAfterThirtySecondsWhenThereIsSomethingToAdd)
{
    struct Case {
        char const* what;
        double pixel;
        double flug;
        double pirouetten;
        std::chrono::milliseconds nach;
        char const* gesendet; // null: nothing
        double pixel_danach;
        double flug_danach;
    };
    // Points are rounded and the remainder dropped, so 1234.6 sends 1235 and leaves 0. Flight and
    // turns send whole units and keep the rest: 3.5 sends 3 and leaves 0.5. An amount that rounds
    // to nothing stays for later.
    Case const cases[] = {
        { "1234.6 points after just over 30 s", 1234.6, 0, 0, 30016ms,
            R"({"faenge":0,"flug":0.0,"pirouetten":0.0,"pixel":1235.0})", 0, 0 },
        { "0.4 points in 40 s are nothing to add", 0.4, 0, 0, 40s, nullptr, 0.4, 0 },
        { "not before 30 s have passed", 500, 0, 0, 30s, nullptr, 500, 0 },
        { "fractions of flight and turns are carried over", 0, 3.5, 1.25, 31s,
            R"({"faenge":0,"flug":3.0,"pirouetten":1.0,"pixel":0.0})", 0, 0.5 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Simulator sim;
        auto lauf = sim.starten();
        sim.takt(lauf, { 500, 400 });
        lauf.pixel = c.pixel;
        lauf.flug = c.flug;
        lauf.pirouetten = c.pirouetten;
        // The first tick has used 16 ms, so this one lands exactly `nach` after the start. The
        // cursor does not move, so the tick adds no points of its own.
        sim.takt(lauf, { 500, 400 }, c.nach - 16ms);
        auto const statistik = sim.berichte("mini-statistik");
        if (c.gesendet == nullptr) {
            EXPECT_TRUE(statistik.empty());
        } else {
            ASSERT_EQ(statistik.size(), 1u);
            EXPECT_EQ(statistik[0].dump(), c.gesendet);
            EXPECT_EQ(sim.gesendet.back().fenster, "dancer");
        }
        EXPECT_NEAR(lauf.pixel, c.pixel_danach, 1e-9);
        EXPECT_NEAR(lauf.flug, c.flug_danach, 1e-9);
    }
}

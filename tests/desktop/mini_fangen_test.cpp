// Catching, carrying, dropping, places, the screen edge and the greeting on the simulated desktop.
#include "mini_simulator.hpp"

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::mini;
using namespace quonda_ai_lib::mini::testing;

namespace {

// A run whose figure has settled above the cursor at `c`.
Lauf folgend(Simulator& sim, Punkt c)
{
    auto lauf = sim.starten();
    sim.takt(lauf, c);
    sim.warten(lauf, 1s);
    return lauf;
}

bool hat(std::vector<std::string> const& liste, std::string_view eintrag)
{
    return std::find(liste.begin(), liste.end(), eintrag) != liste.end();
}

} // namespace

TEST(MiniFangen, ScreenEdgesAreOuterLeftRightAndBottomEdgesOnly)
{
    std::vector<Rechteck> const einer { { 0, 0, 1440, 900 } };
    std::vector<Rechteck> const zwei { { 0, 0, 1440, 900 }, { 1440, 0, 2880, 900 } };
    struct Case {
        char const* what;
        std::vector<Rechteck> const* bildschirme;
        Punkt p;
        bool rand;
    };
    Case const cases[] = {
        { "2 points from the left", &einer, { 2, 400 }, true },
        { "3 points from the left is inside", &einer, { 3, 400 }, false },
        { "3 points from the right", &einer, { 1437, 400 }, true },
        { "4 points from the right is inside", &einer, { 1436, 400 }, false },
        { "3 points from the bottom", &einer, { 700, 897 }, true },
        { "the top never counts", &einer, { 700, 0 }, false },
        { "outside every display", &einer, { 1500, 400 }, false },
        { "the shared edge of two displays side by side", &zwei, { 1439, 400 }, false },
        { "the other display's right edge", &zwei, { 2879, 400 }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Lauf::am_rand(*c.bildschirme, c.p), c.rand);
    }
}

TEST(MiniFangen, ADroppedFigureStaysWhereItWasDroppedInsideItsDisplay)
{
    Simulator sim;
    auto lauf = folgend(sim, { 700, 500 });
    sim.figur_daten.fest = true;
    sim.figur_daten.platz.aendern([](std::optional<Platz>& p) { p = Platz { 400, 400 }; });
    // Carried right at the cursor.
    lauf.pos = Punkt { 700, 500 };
    sim.figur_daten.ziehen = true;
    sim.taste = true;
    sim.gesendet.clear();
    sim.takt(lauf, { 700, 500 });
    EXPECT_TRUE(hat(sim.operationen, "size 216x216"));
    EXPECT_TRUE(hat(sim.operationen, "focusable false"));
    EXPECT_FALSE(sim.figur_daten.fest);
    EXPECT_FALSE(sim.figur_daten.platz.lesen());
    sim.takt(lauf, { 1439, 899 });
    EXPECT_EQ(*lauf.pos, (Punkt { 1439, 899 }));
    EXPECT_EQ(sim.letzte_bewegung(), "getragen");
    EXPECT_EQ(sim.berichte().back()["winkel"], 0);
    sim.taste = false;
    sim.takt(lauf, { 1439, 899 });
    EXPECT_FALSE(sim.figur_daten.ziehen) << "the drop clears the request";
    ASSERT_TRUE(lauf.ort);
    EXPECT_NEAR(lauf.ort->x, 1440 - 43.2, 1e-9);
    EXPECT_EQ(lauf.ort->y, 898);
    EXPECT_TRUE(sim.berichte("mini-statistik").empty());
}

TEST(MiniFangen, WithAHomePlaceTheFigureStartsAtTheBottomRightCorner)
{
    Simulator sim;
    sim.figur_daten.heimplatz = true;
    auto lauf = sim.starten();
    sim.takt(lauf, { 500, 400 });
    ASSERT_TRUE(lauf.ort);
    EXPECT_NEAR(lauf.ort->x, 1356.8, 1e-9);
    EXPECT_EQ(lauf.ort->y, 860);
    EXPECT_EQ(*lauf.pos, *lauf.ort) << "the first tick puts it there";
    EXPECT_EQ(sim.letzte_bewegung(), "sitzt");
}

TEST(MiniFangen, TheFigureStopsWhereTheCursorLeavesTheScreen)
{
    struct Case {
        char const* what;
        Punkt start;
        Punkt schritt;
        int takte;
        bool haelt;
        std::chrono::milliseconds mindestens;
    };
    Case const cases[] = {
        { "20 points per tick into the right edge stop it at once", { 1300, 500 }, { 20, 0 }, 8, true, 0ms },
        { "creeping at 2 points per tick stops it after more than 250 ms at the edge", { 1420, 500 }, { 2, 0 }, 40, true, 251ms },
        { "the top edge is no edge", { 700, 100 }, { 0, -10 }, 30, false, 0ms },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Simulator sim;
        auto lauf = folgend(sim, c.start);
        Punkt p = c.start;
        std::optional<Zeitpunkt> am_rand_seit;
        for (int i = 0; i < c.takte && !lauf.ort; ++i) {
            p = p + c.schritt;
            p.x = std::min(p.x, 1439.0);
            p.y = std::max(p.y, 0.0);
            sim.takt(lauf, p);
            if (!am_rand_seit && Lauf::am_rand(sim.displays, p))
                am_rand_seit = sim.uhr;
        }
        EXPECT_EQ(lauf.ort.has_value(), c.haelt);
        if (c.haelt) {
            EXPECT_GE(sim.uhr - *am_rand_seit, c.mindestens);
            EXPECT_NEAR(lauf.ort->x, 1440 - 43.2, 1e-9);
        }
    }
}

TEST(MiniFangen, AnAutomaticCatchNeedsTwoFastTicksTowardsTheFigure)
{
    struct Case {
        char const* what;
        std::vector<Punkt> schritte;
        bool gefangen;
    };
    Case const cases[] = {
        { "a single jump of 100 points then a stop", { { 0, -100 }, { 0, 0 }, { 0, 0 } }, false },
        { "two fast ticks up at the figure", { { 0, -20 }, { 0, -20 } }, true },
        { "two fast ticks away from it", { { 0, 20 }, { 0, 20 } }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Simulator sim;
        auto lauf = folgend(sim, { 700, 500 });
        Punkt p { 700, 500 };
        for (auto const& s : c.schritte) {
            p = p + s;
            sim.takt(lauf, p);
        }
        EXPECT_EQ(lauf.gefangen, c.gefangen);
        EXPECT_EQ(lauf.faenge, c.gefangen ? 1u : 0u);
        if (c.gefangen) {
            EXPECT_EQ(sim.letzte_bewegung(), "haengt");
            EXPECT_TRUE(hat(sim.operationen, "durchlassen false")) << "the hanging figure takes clicks";
        }
    }
}

TEST(MiniFangen, HoldingFastKeepsTheCursorCaughtUntilThePageLetsGo)
{
    struct Case {
        char const* what;
        bool fest;
        bool losgelassen_nach_weg;
    };
    Case const cases[] = {
        { "without fest the cursor 230 points away is let go", false, true },
        { "with fest it stays caught however far", true, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Simulator sim;
        auto lauf = folgend(sim, { 700, 500 });
        sim.takt(lauf, { 700, 480 });
        sim.takt(lauf, { 700, 460 });
        ASSERT_TRUE(lauf.gefangen);
        sim.figur_daten.fest = c.fest;
        // Away at 15 points a tick, too slow to catch again.
        Punkt p { 700, 460 };
        for (int i = 0; i < 20; ++i) {
            p = p + Punkt { 0, 15 };
            sim.takt(lauf, p);
        }
        EXPECT_EQ(!lauf.gefangen, c.losgelassen_nach_weg);
        sim.figur_daten.loslassen = true;
        auto const vorher = sim.operationen.size();
        sim.takt(lauf, p);
        EXPECT_FALSE(lauf.gefangen) << "mini_loslassen always lets go";
        EXPECT_EQ(sim.figur_daten.loslassen.load(), !c.fest) << "the request is read only while the figure hangs";
        EXPECT_FALSE(sim.figur_daten.fest);
        std::vector<std::string> const danach(sim.operationen.begin() + std::ptrdiff_t(vorher), sim.operationen.end());
        EXPECT_EQ(hat(danach, "durchlassen true"), c.fest) << "a figure still hanging is let go now";
    }
}

TEST(MiniFangen, AClickCatchesOnlyARestingFigure)
{
    struct Case {
        char const* what;
        std::chrono::milliseconds ruhe;
        bool gefangen;
    };
    Case const cases[] = {
        { "a walking figure lets the click through", 1s, false },
        { "a sitting figure is caught", 21s, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Simulator sim;
        auto lauf = folgend(sim, { 700, 500 });
        sim.warten(lauf, c.ruhe);
        // The cursor onto the figure's centre, and a click.
        Punkt const mitte = *lauf.pos - Punkt { 0, 48 };
        sim.taste = true;
        sim.takt(lauf, mitte);
        EXPECT_EQ(lauf.gefangen, c.gefangen);
        EXPECT_EQ(lauf.faenge, 0u) << "a click is no automatic catch";
        EXPECT_EQ(lauf.klicks, 1u);
    }
}

TEST(MiniFangen, TheCatchRequestIsForgottenWhileFollowingAndCatchesAtAPlace)
{
    Simulator sim;
    auto lauf = folgend(sim, { 700, 500 });
    sim.figur_daten.fangen_anfrage = true;
    sim.takt(lauf, { 700, 500 });
    EXPECT_FALSE(lauf.gefangen);
    EXPECT_FALSE(sim.figur_daten.fangen_anfrage);
    lauf.ort = lauf.pos;
    lauf.letzter_ort = lauf.pos;
    sim.figur_daten.fangen_anfrage = true;
    sim.takt(lauf, { 700, 500 });
    EXPECT_TRUE(lauf.gefangen);
    // Let go, it goes back to its place.
    sim.figur_daten.loslassen = true;
    sim.takt(lauf, { 700, 500 });
    EXPECT_FALSE(lauf.gefangen);
    EXPECT_TRUE(lauf.ort);
}

TEST(MiniFangen, AFigureAtAPlaceGreetsTheReturningCursorAndThenFollowsIt)
{
    Simulator sim;
    auto lauf = folgend(sim, { 700, 500 });
    // Dropped where it stands.
    sim.figur_daten.ziehen = true;
    sim.taste = true;
    sim.takt(lauf, { 700, 500 });
    sim.taste = false;
    sim.takt(lauf, { 700, 500 });
    ASSERT_TRUE(lauf.ort);
    EXPECT_FALSE(lauf.gruss_bereit);
    // The cursor goes far away (arming the greeting) and comes back moving.
    sim.takt(lauf, { 1300, 100 });
    sim.warten(lauf, 500ms);
    EXPECT_TRUE(lauf.gruss_bereit);
    Punkt p { 1000, 400 };
    while (!lauf.winkt && p.x > 0) {
        p = p + Punkt { -3, 0 };
        sim.takt(lauf, p);
    }
    ASSERT_TRUE(lauf.winkt);
    EXPECT_LT((p - *lauf.ort).laenge(), 260);
    std::vector<std::string> namen;
    auto const beginn = sim.uhr;
    while (lauf.ort && sim.uhr < beginn + 6s) {
        sim.takt(lauf, p);
        if (namen.empty() || namen.back() != sim.letzte_bewegung())
            namen.push_back(sim.letzte_bewegung());
    }
    EXPECT_FALSE(lauf.ort) << "after the greeting the figure follows again";
    ASSERT_GE(namen.size(), 2u);
    EXPECT_EQ(namen[0], "steht");
    EXPECT_EQ(namen[1], "winkt");
}

TEST(MiniFangen, TheWindowTakesClicksOnlyNearAFigureThatRestsOrJustRested)
{
    Simulator sim;
    auto lauf = folgend(sim, { 700, 500 });
    sim.warten(lauf, 21s);
    ASSERT_TRUE(lauf.ruht);
    sim.operationen.clear();
    // Onto the figure: it stands up and the window takes clicks.
    Punkt const mitte = *lauf.pos - Punkt { 0, 48 };
    sim.takt(lauf, mitte);
    EXPECT_TRUE(lauf.klickbar);
    EXPECT_EQ(sim.operationen.front(), "durchlassen false");
    // Far from it the clicks pass again.
    sim.takt(lauf, mitte + Punkt { 300, 0 });
    EXPECT_FALSE(lauf.klickbar);
    EXPECT_TRUE(hat(sim.operationen, "durchlassen true"));
}

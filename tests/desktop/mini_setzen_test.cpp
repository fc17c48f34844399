// The companion's record at start and its switch.
#include "desktop/mini/mini.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

std::vector<std::string> const einschalten_neu { "build mini", "ignore_cursor_events mini true",
    "ignore_cursor_events mini true", "position mini -108,-134", "show mini", "always_on_top mini true" };
std::vector<std::string> const einschalten_wieder { "ignore_cursor_events mini true", "position mini -108,-134",
    "show mini", "always_on_top mini true" };

std::vector<std::string> verbunden(std::initializer_list<std::vector<std::string>> teile)
{
    std::vector<std::string> alle;
    for (auto const& t : teile)
        alle.insert(alle.end(), t.begin(), t.end());
    return alle;
}

} // namespace

TEST(Mini, StartsWithItsSettingsAndEveryFlagOff)
{
    TestApp t;
    auto& m = t.app().managed<mini::Mini>();
    auto masse = m.masse.lesen();
    auto tempo = m.tempo.lesen();
    EXPECT_EQ(masse.abstand, 26.0);
    EXPECT_EQ(masse.groesse, 96.0);
    EXPECT_EQ(tempo.fangen, 15.0);
    EXPECT_EQ(tempo.flink, 0.5);
    EXPECT_EQ(m.figur.lesen(), "");
    EXPECT_FALSE(m.platz.lesen().has_value());
    for (auto const* flag : { &m.an, &m.fest, &m.loslassen, &m.ziehen, &m.heimplatz, &m.fangen_anfrage })
        EXPECT_FALSE(*flag);
}

TEST(Mini, SetzenMitBuildsOnceShowsHidesAndAnnouncesEveryCall)
{
    struct Schalten {
        bool an;
        bool dancer_verbergen;
    };
    struct Case {
        char const* what;
        std::vector<Schalten> aufrufe;
        std::vector<std::string> fenster;
        std::vector<bool> gemeldet;
        bool dancer_sichtbar;
    };
    Case const cases[] = {
        { "off before the window was ever built touches no window and still announces off",
            { { false, true } }, {}, { false }, true },
        { "on builds the window click-through, places it above the cursor, shows it on top and hides dancer",
            { { true, true } }, verbunden({ einschalten_neu, { "hide dancer" } }), { true }, false },
        { "on without hiding leaves dancer as it is", { { true, false } }, einschalten_neu, { true }, true },
        { "two switch-ons build the window once", { { true, false }, { true, false } },
            verbunden({ einschalten_neu, einschalten_wieder }), { true, true }, true },
        { "off hides the window, and off again announces off again",
            { { true, false }, { false, true }, { false, true } },
            verbunden({ einschalten_neu, { "hide mini", "hide mini" } }), { true, false, false }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        for (auto const& aufruf : c.aufrufe)
            EXPECT_TRUE(mini::setzen_mit(t.app(), aufruf.an, aufruf.dancer_verbergen));
        EXPECT_EQ(t.platform().windows().operations(), c.fenster);
        std::vector<bool> gemeldet;
        for (auto const& e : t.events("mini-an")) {
            gemeldet.push_back(e.payload.get<bool>());
            EXPECT_EQ(e.target, platform::EventTarget::all());
        }
        EXPECT_EQ(gemeldet, c.gemeldet);
        EXPECT_EQ(t.app().managed<mini::Mini>().an.load(), c.aufrufe.back().an);
        EXPECT_EQ(t.platform().windows().window("dancer")->visible, c.dancer_sichtbar);
    }
}

TEST(Mini, SetzenMitPutsTheWindowsCentreAbstandPointsAboveTheCursor)
{
    struct Case {
        char const* what;
        double x, y;
        double skala;
        char const* position;
    };
    Case const cases[] = {
        { "cursor at (500, 400): corner (392, 266)", 500, 400, 1, "position mini 392,266" },
        { "halves round away from zero: -7.5 and -83.5", 100.5, 50.5, 1, "position mini -8,-84" },
        { "a cursor in physical pixels of a doubled display counts in points", 1000, 800, 2, "position mini 784,532" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        t.platform().windows().set_monitors({ platform::Monitor {
            .name = "M", .position = {}, .size = { 2880, 1800 }, .scale_factor = c.skala } });
        t.platform().cursor().move_to(c.x, c.y);
        ASSERT_TRUE(mini::setzen_mit(t.app(), true, false));
        auto ops = t.platform().windows().operations();
        EXPECT_NE(std::find(ops.begin(), ops.end(), c.position), ops.end()) << ::testing::PrintToString(ops);
    }
}

TEST(Mini, WithoutACursorTheWindowIsShownWhereItLies)
{
    TestApp t;
    t.platform().cursor().make_unavailable("no pointer");
    ASSERT_TRUE(mini::setzen_mit(t.app(), true, false));
    EXPECT_EQ(t.platform().windows().operations(),
        (std::vector<std::string> { "build mini", "ignore_cursor_events mini true", "ignore_cursor_events mini true",
            "show mini", "always_on_top mini true" }));
}

TEST(Mini, FailuresOfBuildingOrShowingAreTheErrorsAndLeaveTheFlagOnWithoutAnnouncing)
{
    struct Case {
        char const* what;
        char const* scheitert;
        char const* fehler;
    };
    Case const cases[] = {
        { "the window cannot be built", "build", "build failed" },
        { "the window cannot be made click-through", "ignore_cursor_events", "ignore_cursor_events failed" },
        { "the window cannot be shown", "show", "show failed" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        t.platform().windows().make_fail(c.scheitert);
        auto result = mini::setzen_mit(t.app(), true, true);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.fehler);
        EXPECT_TRUE(t.app().managed<mini::Mini>().an);
        EXPECT_TRUE(t.events("mini-an").empty());
        EXPECT_TRUE(t.platform().windows().window("dancer")->visible);
    }
}

TEST(Mini, AFailedShowIsTheErrorOfTheCommandsToo)
{
    TestApp t;
    t.platform().windows().make_fail("show");
    auto answer = t.call("mini_setzen", { { "an", true }, { "groesse", 100 } });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "show failed");
    EXPECT_EQ(t.app().managed<mini::Mini>().masse.lesen().groesse, 100) << "what was stored stays stored";
}

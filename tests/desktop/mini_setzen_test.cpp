// The companion's record at start and its switch.
#include "desktop/mini/mini.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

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
        { "on builds the window, shows it and hides dancer when asked",
            { { true, true } }, { "build mini", "show mini", "hide dancer" }, { true }, false },
        { "on without hiding leaves dancer as it is",
            { { true, false } }, { "build mini", "show mini" }, { true }, true },
        { "two switch-ons build the window once",
            { { true, false }, { true, false } }, { "build mini", "show mini", "show mini" }, { true, true }, true },
        { "off hides the window, and off again announces off again",
            { { true, false }, { false, true }, { false, true } },
            { "build mini", "show mini", "hide mini", "hide mini" }, { true, false, false }, true },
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

TEST(Mini, AWindowThatCannotBeBuiltIsTheOneErrorAndLeavesTheFlagOn)
{
    TestApp t;
    t.platform().windows().make_fail("build");
    auto result = mini::setzen_mit(t.app(), true, true);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "build failed");
    EXPECT_TRUE(t.app().managed<mini::Mini>().an);
    EXPECT_TRUE(t.events("mini-an").empty());
    EXPECT_TRUE(t.platform().windows().window("dancer")->visible);
}

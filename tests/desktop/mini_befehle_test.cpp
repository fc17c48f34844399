// The companion's commands through the bridge: clamps, nulls, the window's size and focus, the requests, and
// turning back into the main character.
#include "desktop/mini/mini.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// Picks the recorded operations that name the label, in the order in which they happened, so that
// callers can compare whole sequences or look at the last one. The blank in front keeps a word
// that merely ends in the label from matching.
std::vector<std::string> fensteroperationen(TestApp& t, std::string_view label)
{
    std::vector<std::string> liste;
    for (auto const& o : t.platform().windows().operations())
        if (o.find(std::string(" ") + std::string(label)) != std::string::npos)
            liste.push_back(o);
    return liste;
}

} // namespace

// Each row sends one setting through mini_setzen and reads it back through mini_werte. A value out
// of range is no error: the call succeeds and the nearest limit is stored.
TEST(MiniBefehle, SetzenClampsEverySettingIntoItsRange)
{
    struct Case {
        char const* what;
        json args;
        char const* key;
        double stored;
    };
    // The limits are 48 to 320 for groesse, 0 to 120 for abstand, 6 to 60 for fangen and 0 to 1
    // for flink. The last row shows that a fraction is not rounded.
    Case const cases[] = {
        { "groesse 10 becomes 48", { { "groesse", 10 } }, "groesse", 48 },
        { "groesse 1000 becomes 320", { { "groesse", 1000 } }, "groesse", 320 },
        { "abstand -5 becomes 0", { { "abstand", -5 } }, "abstand", 0 },
        { "abstand 500 becomes 120", { { "abstand", 500 } }, "abstand", 120 },
        { "fangen 1 becomes 6", { { "fangen", 1 } }, "fangen", 6 },
        { "fangen 99 becomes 60", { { "fangen", 99 } }, "fangen", 60 },
        { "flink 2 becomes 1", { { "flink", 2 } }, "flink", 1 },
        { "flink -1 becomes 0", { { "flink", -1 } }, "flink", 0 },
        { "a value inside its range is kept", { { "abstand", 33.5 } }, "abstand", 33.5 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new app for each row, so that no setting of an earlier row is left over.
        TestApp t;
        ASSERT_TRUE(t.call("mini_setzen", c.args));
        auto werte = t.call("mini_werte");
        ASSERT_TRUE(werte);
        EXPECT_EQ((*werte)[c.key].get<double>(), c.stored);
    }
}

TEST(MiniBefehle, WerteAnswersTheStartValues)
{
    TestApp t;
    auto werte = t.call("mini_werte");
    ASSERT_TRUE(werte);
    // The comparison by text also fixes the order of the keys, which is not alphabetical, and that
    // whole numbers are written as floats.
    EXPECT_EQ(werte->dump(), R"({"abstand":26.0,"groesse":96.0,"fangen":15.0,"flink":0.5,"heimplatz":false})");
}

// A null counts as a key that was not given. The complete answer of mini_werte is compared in each
// row, so a setting that changes along with another would be noticed.
TEST(MiniBefehle, SetzenStoresWhatIsGivenAndResizesOnlyForDistanceOrSize)
{
    struct Case {
        char const* what;
        json args;
        std::vector<std::string> operationen;
        char const* werte;
        char const* figur;
    };
    // The window's side is 2 × groesse + 24: 216 for 96 and 224 for 100. With abstand alone the
    // window is still told its size, and the number stays 216.
    Case const cases[] = {
        { "no keys change nothing", json::object(), {},
            R"({"abstand":26.0,"groesse":96.0,"fangen":15.0,"flink":0.5,"heimplatz":false})", "" },
        { "only nulls change nothing",
            { { "an", nullptr }, { "figur", nullptr }, { "abstand", nullptr }, { "groesse", nullptr },
                { "fangen", nullptr }, { "flink", nullptr }, { "heimplatz", nullptr } },
            {}, R"({"abstand":26.0,"groesse":96.0,"fangen":15.0,"flink":0.5,"heimplatz":false})", "" },
        { "only figur does not resize", { { "figur", "fuchs" } }, {},
            R"({"abstand":26.0,"groesse":96.0,"fangen":15.0,"flink":0.5,"heimplatz":false})", "fuchs" },
        { "only abstand resizes, although the size does not depend on it", { { "abstand", 40 } },
            { "size mini 216x216" }, R"({"abstand":40.0,"groesse":96.0,"fangen":15.0,"flink":0.5,"heimplatz":false})", "" },
        { "groesse resizes to its square", { { "groesse", 100 } }, { "size mini 224x224" },
            R"({"abstand":26.0,"groesse":100.0,"fangen":15.0,"flink":0.5,"heimplatz":false})", "" },
        { "heimplatz, fangen and flink touch no window", { { "heimplatz", true }, { "fangen", 20 }, { "flink", 0.25 } }, {},
            R"({"abstand":26.0,"groesse":96.0,"fangen":20.0,"flink":0.25,"heimplatz":true})", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        // The window has to exist beforehand, since without one no resize is recorded. Creating it
        // must leave no operation in the list, or the rows that expect none would fail.
        t.platform().windows().create("mini", false);
        ASSERT_TRUE(t.call("mini_setzen", c.args));
        EXPECT_EQ(fensteroperationen(t, "mini"), c.operationen);
        EXPECT_EQ(t.call("mini_werte")->dump(), c.werte);
        // The figure is not part of what mini_werte answers, so it is read from the state itself.
        EXPECT_EQ(t.app().managed<mini::Mini>().figur.lesen(), c.figur);
        // No row gives "an" a value, so the companion must not be announced as switched on or off.
        EXPECT_TRUE(t.events("mini-an").empty());
    }
}

TEST(MiniBefehle, SetzenWithoutAWindowStoresTheSizeForLater)
{
    TestApp t;
    ASSERT_TRUE(t.call("mini_setzen", { { "groesse", 100 } }));
    EXPECT_TRUE(t.platform().windows().operations().empty());
    // Only this call creates the window. It uses the groesse stored before: 2 × 100 + 24 = 224.
    ASSERT_TRUE(t.call("mini_setzen", { { "an", true } }));
    EXPECT_EQ(t.platform().windows().window("mini")->size.width, 224u) << "built with the size of that moment";
}

TEST(MiniBefehle, TheWindowSizeFollowsSizeAndRoom)
{
    struct Case {
        char const* what;
        json platz;
        double breite;
        double hoehe;
    };
    // With a room the width is taken as given, and the height is the larger of the room's and 2 ×
    // (96 + 16) = 224. A room needs both numbers; if one is missing or null, the square applies
    // again.
    Case const cases[] = {
        { "no room: the square 2 × 96 + 24", { { "breite", nullptr } }, 216, 216 },
        { "room lower than the figure needs: 2 × (96 + 16) high", { { "breite", 300 }, { "hoehe", 100 } }, 300, 224 },
        { "room higher than the figure needs", { { "breite", 300 }, { "hoehe", 400 } }, 300, 400 },
        { "only breite clears the room", { { "breite", 300 } }, 216, 216 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        t.platform().windows().create("mini", false);
        // Sets a room first, so that the rows that clear it have something to clear. Otherwise the
        // square would be there even if the second call did nothing.
        ASSERT_TRUE(t.call("mini_platz", { { "breite", 500 }, { "hoehe", 500 } }));
        ASSERT_TRUE(t.call("mini_platz", c.platz));
        auto const mass = mini::fenstermass(t.app());
        EXPECT_EQ(mass, (mini::Fenstermass { c.breite, c.hoehe }));
        // The last operation belongs to the second call. The conversion to int is needed because
        // std::to_string writes a double with six decimals.
        EXPECT_EQ(fensteroperationen(t, "mini").back(),
            "size mini " + std::to_string(int(c.breite)) + "x" + std::to_string(int(c.hoehe)));
    }
}

TEST(MiniBefehle, FestSetsTheFlagAndFocusesTheWindowOnlyWhenHoldingFast)
{
    struct Case {
        char const* what;
        bool an;
        std::vector<std::string> operationen;
    };
    // The order counts: the window is made focusable before it is given the focus. Letting go only
    // takes back the first step.
    Case const cases[] = {
        { "true makes the window focusable and focuses it", true, { "focusable mini true", "focus mini" } },
        { "false makes it unfocusable and does not focus it", false, { "focusable mini false" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        t.platform().windows().create("mini", false);
        ASSERT_TRUE(t.call("mini_fest", { { "an", c.an } }));
        EXPECT_EQ(t.app().managed<mini::Mini>().fest.load(), c.an);
        EXPECT_EQ(fensteroperationen(t, "mini"), c.operationen);
    }
    // Without a window the command still succeeds and keeps the flag.
    TestApp ohne_fenster;
    ASSERT_TRUE(ohne_fenster.call("mini_fest", { { "an", true } }));
    EXPECT_TRUE(ohne_fenster.app().managed<mini::Mini>().fest);
}

TEST(MiniBefehle, TheRequestsRaiseTheirFlags)
{
    TestApp t;
    // A reference to the app's own state, so the flags that the calls below raise can be seen
    // through it. Raising them doesn't switch the companion on.
    auto& m = t.app().managed<mini::Mini>();
    ASSERT_TRUE(t.call("mini_ziehen"));
    ASSERT_TRUE(t.call("mini_loslassen"));
    ASSERT_TRUE(t.call("mini_fangen"));
    EXPECT_TRUE(m.ziehen && m.loslassen && m.fangen_anfrage);
    EXPECT_FALSE(m.an);
}

// Both commands switch the companion on and show its window. They differ in what happens to
// dancer, which stays visible beside it after mini_beistand.
TEST(MiniBefehle, SwitchingOnHidesTheMainWindowOnlyThroughSetzen)
{
    struct Case {
        char const* what;
        char const* befehl;
        bool dancer_sichtbar;
    };
    Case const cases[] = {
        { "mini_setzen with an true hides dancer", "mini_setzen", false },
        { "mini_beistand with an true keeps it", "mini_beistand", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        ASSERT_TRUE(t.call(c.befehl, { { "an", true } }));
        EXPECT_TRUE(t.app().managed<mini::Mini>().an);
        EXPECT_TRUE(t.platform().windows().window("mini")->visible);
        EXPECT_EQ(t.platform().windows().window("dancer")->visible, c.dancer_sichtbar);
    }
}

// A position that can't be read doesn't stop the change: the event is still sent, with null in
// place of the pair of coordinates.
TEST(MiniBefehle, GrossTurnsTheCompanionOffAndBringsTheMainCharacterToTheCursor)
{
    struct Case {
        char const* what;
        bool cursor_lesbar;
        char const* payload;
    };
    Case const cases[] = {
        { "the cursor in physical pixels", true, "[640.0,360.0]" },
        { "no cursor position: null", false, "null" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        // Switching on first hides dancer and shows mini, so each of the states checked below has
        // to be brought about by mini_gross.
        ASSERT_TRUE(t.call("mini_setzen", { { "an", true } }));
        t.platform().cursor().move_to(640, 360);
        if (!c.cursor_lesbar)
            t.platform().cursor().make_unavailable("no pointer");
        // Makes one window step fail on purpose. The command has to succeed all the same and carry
        // out the others: show, focus and accept the cursor again.
        t.platform().windows().make_fail("always_on_top");
        ASSERT_TRUE(t.call("mini_gross"));
        EXPECT_FALSE(t.app().managed<mini::Mini>().an);
        EXPECT_FALSE(t.platform().windows().window("mini")->visible);
        auto dancer = *t.platform().windows().window("dancer");
        EXPECT_TRUE(dancer.visible && dancer.focused);
        EXPECT_EQ(dancer.ignore_cursor_events, false);
        auto gross = t.events("quonda-gross");
        ASSERT_EQ(gross.size(), 1u);
        // Unlike the progress events, this one is addressed to a single window.
        EXPECT_EQ(gross[0].target, platform::EventTarget::window("dancer"));
        EXPECT_EQ(gross[0].payload.dump(), c.payload);
    }
}

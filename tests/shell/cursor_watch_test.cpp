// The overlay's hit box, the cursor query and the cursor watcher that switches the click-through of "dancer".
#include "shell/overlay/cursor_watch.hpp"
#include "shell/overlay/hit_box.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using P = platform::CursorPosition;

namespace {

// Verkehrt sends a box whose x1 is greater than its x2; Bleibt makes no call, so the box of the
// cycle before stays in force.
enum class Kasten { Bleibt, Setzen, Verkehrt, Leeren };

// What the page and the user do before one cycle, and what that cycle sends.
struct Takt {
    Kasten kasten = Kasten::Bleibt;
    std::optional<P> cursor; // none: the desktop cannot tell where the cursor is
    // The click-through flag the cycle must send to the window. True lets clicks pass through,
    // false makes the window take them, and none means that no window operation may happen.
    std::optional<bool> gesendet = std::nullopt;
    // The inside state the cycle must report as an event; none means that no event may be sent,
    // which is not the same as reporting false.
    std::optional<bool> gemeldet = std::nullopt;
};

// The box is changed through the commands the page uses, not on the HitBox directly. A failed
// assertion leaves only this helper, and the calling test goes on.
void kasten_aendern(TestApp& t, Kasten kasten)
{
    switch (kasten) {
    case Kasten::Bleibt:
        return;
    case Kasten::Setzen:
        ASSERT_TRUE(t.call("set_hit_box", { { "x1", 100 }, { "y1", 100 }, { "x2", 200 }, { "y2", 200 } }));
        return;
    case Kasten::Verkehrt:
        // Only the x values are swapped. The command still accepts the box, and the edges are not
        // put in order: the cases expect even its corners at 100, 100 and 200, 200 to count as
        // outside.
        ASSERT_TRUE(t.call("set_hit_box", { { "x1", 200 }, { "y1", 100 }, { "x2", 100 }, { "y2", 200 } }));
        return;
    case Kasten::Leeren:
        ASSERT_TRUE(t.call("clear_hit_box"));
        return;
    }
}

// Waits for a condition that a running thread brings about; fails the test after ten seconds.
template<class Condition>
void warten_bis(Condition const& condition)
{
    // The steady clock keeps the limit unaffected by changes of the system time. Running out of
    // time ends this helper, not the test that called it.
    auto const deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the watcher did not get there";
        std::this_thread::sleep_for(1ms);
    }
}

} // namespace

// The cycles are run by direct calls without a thread, so each one can be checked exactly and no
// timing is involved.
TEST(CursorWatch, EachCycleSendsTheClickThroughAndReportsTheInsideStateOnlyOnChange)
{
    double const nan = std::nan("");
    struct Case {
        char const* what;
        std::vector<Takt> takte;
    };
    // Sending and reporting are remembered separately. Take the last case: inside, the window
    // already takes clicks, so the unknown position sends nothing, but it does forget the last
    // report. Back at 150, 150 the flag is still false and is not sent again, while true is
    // reported a second time. In the case before it the window was click-through, so there the
    // unknown position has to send false.
    Case const cases[] = {
        { "without a box the first cycle lets the window take clicks and says nothing, later ones stay silent",
            { { .cursor = P { 150, 150 }, .gesendet = false }, { .cursor = P { 10, 10 } }, { .cursor = P { 150, 150 } } } },
        { "the lower-left corner is inside",
            { { .kasten = Kasten::Setzen, .cursor = P { 100, 200 }, .gesendet = false, .gemeldet = true } } },
        { "the upper-right corner is inside",
            { { .kasten = Kasten::Setzen, .cursor = P { 200, 100 }, .gesendet = false, .gemeldet = true } } },
        { "half a pixel right of the box is outside",
            { { .kasten = Kasten::Setzen, .cursor = P { 200.5, 150 }, .gesendet = true, .gemeldet = false } } },
        { "a NaN coordinate is outside",
            { { .kasten = Kasten::Setzen, .cursor = P { nan, 150 }, .gesendet = true, .gemeldet = false } } },
        { "in, out, in: one report and one switch per change, none while the state holds",
            { { .kasten = Kasten::Setzen, .cursor = P { 150, 150 }, .gesendet = false, .gemeldet = true },
                { .cursor = P { 160, 160 } },
                { .cursor = P { 250, 150 }, .gesendet = true, .gemeldet = false },
                { .cursor = P { 260, 150 } },
                { .cursor = P { 150, 150 }, .gesendet = false, .gemeldet = true },
                { .cursor = P { 151, 150 } } } },
        { "clearing the box while outside lets the window take clicks and reports nothing",
            { { .kasten = Kasten::Setzen, .cursor = P { 250, 150 }, .gesendet = true, .gemeldet = false },
                { .kasten = Kasten::Leeren, .cursor = P { 250, 150 }, .gesendet = false },
                { .cursor = P { 150, 150 } } } },
        { "setting the box again reports the state again, though it equals the last report",
            { { .kasten = Kasten::Setzen, .cursor = P { 250, 150 }, .gesendet = true, .gemeldet = false },
                { .kasten = Kasten::Leeren, .cursor = P { 250, 150 }, .gesendet = false },
                { .kasten = Kasten::Setzen, .cursor = P { 250, 150 }, .gesendet = true, .gemeldet = false } } },
        { "a reversed box keeps the window click-through",
            { { .kasten = Kasten::Verkehrt, .cursor = P { 150, 150 }, .gesendet = true, .gemeldet = false },
                { .cursor = P { 100, 100 } },
                { .cursor = P { 200, 200 } } } },
        { "an unknown cursor position lets the window take clicks, and the next known state is reported again",
            { { .kasten = Kasten::Setzen, .cursor = P { 250, 150 }, .gesendet = true, .gemeldet = false },
                { .cursor = std::nullopt, .gesendet = false },
                { .cursor = P { 250, 150 }, .gesendet = true, .gemeldet = false } } },
        { "an unknown position while inside sends nothing, and inside is reported again",
            { { .kasten = Kasten::Setzen, .cursor = P { 150, 150 }, .gesendet = false, .gemeldet = true },
                { .cursor = std::nullopt },
                { .cursor = P { 150, 150 }, .gemeldet = true } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        auto& windows = t.platform().windows();
        // One CursorWache serves the cycles of a case, because what a cycle sends depends on the
        // ones before it. A new one for each case, with a new application, keeps cases
        // independent.
        CursorWache wache;
        for (std::size_t i = 0; i < c.takte.size(); ++i) {
            SCOPED_TRACE("cycle " + std::to_string(i + 1));
            auto const& takt = c.takte[i];
            kasten_aendern(t, takt.kasten);
            if (takt.cursor)
                t.platform().cursor().move_to(takt.cursor->x, takt.cursor->y);
            else
                t.platform().cursor().make_unavailable("kein Zeiger");
            // Both counts are taken after the box and the cursor have been changed, so whatever is
            // added later comes from the cycle alone.
            auto const ops_vorher = windows.operations().size();
            auto const meldungen_vorher = t.events("quonda-cursor").size();

            cursor_takt(t.app(), wache);

            auto ops = windows.operations();
            std::optional<bool> gesendet;
            // A cycle may add one window operation at most. Sending true and then false would end
            // in the right state but still fail here.
            ASSERT_LE(ops.size(), ops_vorher + 1);
            if (ops.size() > ops_vorher) {
                // Only these two texts are let through, so the ending "true" is enough to tell
                // them apart below.
                ASSERT_TRUE(ops.back() == "ignore_cursor_events dancer true" || ops.back() == "ignore_cursor_events dancer false")
                    << ops.back();
                gesendet = ops.back().ends_with("true");
            }
            // Two optionals are compared, so a cycle that stays silent does not pass for one that
            // sends false.
            EXPECT_EQ(gesendet, takt.gesendet);
            auto meldungen = t.events("quonda-cursor");
            std::optional<bool> gemeldet;
            ASSERT_LE(meldungen.size(), meldungen_vorher + 1);
            if (meldungen.size() > meldungen_vorher) {
                gemeldet = meldungen.back().payload.get<bool>();
                EXPECT_EQ(meldungen.back().target, platform::EventTarget::all());
            }
            EXPECT_EQ(gemeldet, takt.gemeldet);
        }
    }
}

TEST(CursorWatch, TheThreadWaitsForDancerThenFollowsTheCursorUntilStopped)
{
    platform::headless::HeadlessPlatform platform;
    // The lookup answers nothing for every variable, which keeps the paths independent of the
    // environment the test runs in.
    App app(Paths::from_environment([](char const*) { return std::optional<std::string> {}; }), platform);
    // The box has to be registered before app.managed<HitBox>() fetches it, here and in the
    // watcher's cycles.
    app.state().manage<HitBox>();
    ASSERT_TRUE(set_hit_box(app.managed<HitBox>(), 100, 100, 200, 200));
    // The cursor is inside the box before the thread starts, so the very first cycle has something
    // to report and the silence checked below means something.
    platform.cursor().move_to(150, 150);
    auto meldungen = [&] { return platform.events().sent("quonda-cursor").size(); };
    {
        // The watcher lives only in this block. It has ended before the recorded events and
        // operations are compared and before the runtime is shut down.
        auto watcher = spawn_cursor_watch(app, { .takt = 2ms, .fenster_suchen = 2ms });
        // Without a "dancer" the watcher only looks for it: a cycle would already have reported the cursor.
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(meldungen(), 0u);
        platform.windows().create("dancer");
        // Each move waits for the report of the one before. If the cursor went out and back
        // between two cycles, the watcher would see no change and the count would never reach
        // three.
        warten_bis([&] { return meldungen() == 1; });
        platform.cursor().move_to(250, 150);
        warten_bis([&] { return meldungen() == 2; });
        platform.cursor().move_to(150, 150);
        warten_bis([&] { return meldungen() == 3; });
    }
    std::vector<bool> payloads;
    for (auto const& e : platform.events().sent("quonda-cursor"))
        payloads.push_back(e.payload.get<bool>());
    EXPECT_EQ(payloads, (std::vector<bool> { true, false, true }));
    // The flags are the reverse of the reports: inside true goes with click-through false.
    EXPECT_EQ(platform.windows().operations(),
        (std::vector<std::string> {
            "ignore_cursor_events dancer false", "ignore_cursor_events dancer true", "ignore_cursor_events dancer false" }));
    app.runtime().shutdown();
}

TEST(CursorWatch, WithoutABoxTheThreadWaitsForOneAndStopsWhileWaiting)
{
    platform::headless::HeadlessPlatform platform;
    App app(Paths::from_environment([](char const*) { return std::optional<std::string> {}; }), platform);
    app.state().manage<HitBox>();
    platform.windows().create("dancer");
    platform.cursor().move_to(150, 150);
    {
        auto watcher = spawn_cursor_watch(app, { .takt = 2ms, .fenster_suchen = 2ms });
        // The single operation is the first cycle making the window take clicks, which happens
        // without a box too.
        warten_bis([&] { return platform.windows().operations().size() == 1; });
        std::this_thread::sleep_for(30ms);
        // The cursor already stands at 150, 150, but without a box there is no inside or outside
        // to report.
        EXPECT_EQ(platform.events().sent("quonda-cursor").size(), 0u);
        ASSERT_TRUE(set_hit_box(app.managed<HitBox>(), 100, 100, 200, 200));
        // Setting the box is enough to get the watcher going again. It reports inside, but sends
        // no flag, since the window already takes clicks; the operations therefore stay at one
        // until the cursor leaves.
        warten_bis([&] { return platform.events().sent("quonda-cursor").size() == 1; });
        platform.cursor().move_to(250, 150);
        warten_bis([&] { return platform.windows().operations().size() == 2; });
        ASSERT_TRUE(clear_hit_box(app.managed<HitBox>()));
        // Clearing the box while the cursor is outside turns the click-through off again. Once
        // this third operation is seen, the watcher has noticed that the box is gone.
        warten_bis([&] { return platform.windows().operations().size() == 3; });
        // The stop reaches the watcher while it waits for a box: the join below returns.
        auto const anfang = std::chrono::steady_clock::now();
        watcher.request_stop();
        watcher.join();
        // The limit is far above the 2 ms cycle, so a slow machine passes, while a wait that
        // ignores the stop does not.
        EXPECT_LT(std::chrono::steady_clock::now() - anfang, 1s);
    }
    EXPECT_EQ(platform.windows().operations(),
        (std::vector<std::string> {
            "ignore_cursor_events dancer false", "ignore_cursor_events dancer true", "ignore_cursor_events dancer false" }));
    app.runtime().shutdown();
}

TEST(HitBox, CursorPosAnswersThePositionOrTheDesktopsText)
{
    TestApp t;
    t.platform().cursor().move_to(-12.5, 1080);
    // Both coordinates are written as floating-point numbers, so 1080 appears as 1080.0. Negative
    // and fractional positions pass through without rounding or clamping.
    EXPECT_EQ(t.call("cursor_pos")->dump(), "[-12.5,1080.0]");
    t.platform().cursor().make_unavailable("Zeigerposition unbekannt");
    auto answer = t.call("cursor_pos");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "Zeigerposition unbekannt");
}

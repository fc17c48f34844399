// The companion thread on the headless desktop: it starts a run when the companion is on, moves the window
// with the cursor and reports to "mini", and starts afresh after being switched off.
#include "desktop/mini/faden.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

template<class Bedingung>
bool warten_bis(Bedingung bedingung, std::chrono::milliseconds zeit = 5s)
{
    auto const ende = std::chrono::steady_clock::now() + zeit;
    while (std::chrono::steady_clock::now() < ende) {
        if (bedingung())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return bedingung();
}

} // namespace

TEST(MiniFaden, MovesTheWindowWithTheCursorWhileOnAndStartsANewRunAfterOff)
{
    TestApp t;
    auto faden = mini::spawn(t.app(), { .an = 2ms, .aus = 2ms });
    t.platform().cursor().move_to(300, 300);
    ASSERT_TRUE(t.call("mini_setzen", { { "an", true } }));
    t.platform().cursor().move_to(700, 500);
    // The figure settles `abstand` above the cursor; the 216-point window is centred on it.
    EXPECT_TRUE(warten_bis([&] {
        auto w = t.platform().windows().window("mini");
        return w && w->position == platform::PhysicalPosition { 592, 366 };
    }));
    // Reports are throttled, so the first may follow the window's move by a few ticks.
    ASSERT_TRUE(warten_bis([&] { return !t.events("mini-zustand").empty(); }, 1500ms));
    auto berichte = t.events("mini-zustand");
    EXPECT_EQ(berichte.front().target, platform::EventTarget::window("mini"));

    ASSERT_TRUE(t.call("mini_setzen", { { "an", false } }));
    std::this_thread::sleep_for(50ms);
    t.platform().events().clear();
    ASSERT_TRUE(t.call("mini_beistand", { { "an", true } }));
    EXPECT_TRUE(warten_bis([&] { return !t.events("mini-zustand").empty(); }, 1500ms))
        << "a new run reports at once, long before the 2 s heartbeat of the old one";
    ASSERT_TRUE(t.call("mini_setzen", { { "an", false } }));
}

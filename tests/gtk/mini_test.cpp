// The companion on X11: its thread reads the pointer that xdotool moves and carries the real window "mini"
// along, the window keeping clear of clicks.
#include "desktop.hpp"
#include "desktop/mini/faden.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib::testing {
namespace {

void maus(int x, int y)
{
    werkzeug({ "xdotool", "mousemove", std::to_string(x), std::to_string(y) });
}

TEST(MiniDesktop, TheCompanionThreadFollowsTheRealCursorWithTheRealWindow)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    auto faden = mini::spawn(desktop.app(), { .an = 5ms, .aus = 5ms });
    maus(800, 600);
    ASSERT_TRUE(desktop.call("mini_setzen", { { "an", true } }));
    auto* fenster = desktop.platform().windows().finden("mini");
    ASSERT_NE(fenster, nullptr);
    auto& windows = desktop.platform().windows();
    auto ecke = [&] { return windows.inner_position("mini").value_or(platform::PhysicalPosition { -1, -1 }); };
    // The 216-point window is centred on the figure, 26 points above the cursor.
    EXPECT_TRUE(desktop.pumpen_bis([&] { return ecke() == platform::PhysicalPosition { 692, 466 }; }, 10s))
        << ecke().x << "," << ecke().y;
    EXPECT_TRUE(windows.is_visible("mini").value_or(false));

    maus(400, 300);
    EXPECT_TRUE(desktop.pumpen_bis([&] { return ecke() == platform::PhysicalPosition { 292, 166 }; }, 10s))
        << ecke().x << "," << ecke().y;

    ASSERT_TRUE(desktop.call("mini_setzen", { { "an", false } }));
    EXPECT_FALSE(windows.is_visible("mini").value_or(true));
    // NB: the thread may wait for the main thread; it is let go before the join.
    faden.request_stop();
    desktop.pumpen(300ms);
}

} // namespace
} // namespace quonda_ai_lib::testing

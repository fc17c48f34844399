// Start-up's pieces that need no display: the generated context on its own thread, and the exit hook that
// stops the Studio backend's child.
#include "shell/assets/asset_table.hpp"
#include "shell/start/beenden.hpp"
#include "shell/start/konfiguration.hpp"
#include "shell/start/kontext.hpp"
#include "studio/studio_proc.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <thread>

namespace quonda_ai_lib::testing {
namespace {

bool lebt(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

TEST(Start, ContextIsBuiltOnAThreadOfItsOwn)
{
    auto kontext = start::kontext_auf_eigenem_thread();
    ASSERT_TRUE(kontext) << kontext.error().text;
    EXPECT_EQ(kontext->assets, assets::asset_keys().size());
    EXPECT_EQ(kontext->berechtigungen.size(), acl::entries().size());
    EXPECT_EQ(kontext->konfiguration.dancer.label, "dancer");
    EXPECT_EQ(kontext->konfiguration.dancer.url, "index.html");
}

TEST(Start, ExitKillsTheStudioChildWhateverStateItIsIn)
{
    struct Case {
        char const* what;
        bool child;
        bool ended_by_itself;
    };
    Case const cases[] = {
        { "a running backend is killed and reaped", true, false },
        { "a backend that ended by itself is only reaped", true, true },
        { "no backend: nothing happens", false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp test;
        auto& studio = test.app().managed<StudioProc>();
        pid_t pid = -1;
        if (c.child) {
            auto child = process::Child::spawn({ .argv = { c.ended_by_itself ? "true" : "sleep", "60" } });
            ASSERT_TRUE(child) << child.error();
            pid = child->pid();
            if (c.ended_by_itself)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            studio.child = std::move(*child);
        }
        start::beim_beenden(test.app());
        EXPECT_FALSE(studio.child.has_value());
        if (c.child) {
            EXPECT_FALSE(lebt(pid));
        }
    }
}

TEST(Start, ExitWithoutStudioStateDoesNothing)
{
    TestApp test(std::vector<Command> {});
    start::beim_beenden(test.app());
    EXPECT_EQ(test.app().state().try_get<StudioProc>(), nullptr);
}

} // namespace
} // namespace quonda_ai_lib::testing

namespace quonda_ai_lib::testing {
namespace {

TEST(Start, WindowIconIsTheDrawnOneFromTheAssetTable)
{
    auto const bytes = assets::get("/assets/brand/fenster-32.rgba");
    ASSERT_TRUE(bytes.has_value()) << "the figures are drawn before the web build";
    auto const& symbol = start::fenstersymbol();
    ASSERT_EQ(bytes->size(), symbol.size());
    EXPECT_EQ(0, std::memcmp(bytes->data(), symbol.data(), symbol.size()));
    // A round badge: transparent corners, an opaque middle.
    EXPECT_EQ(symbol[3], 0);
    EXPECT_EQ(symbol[(16 * 32 + 16) * 4 + 3], 255);
}

} // namespace
} // namespace quonda_ai_lib::testing

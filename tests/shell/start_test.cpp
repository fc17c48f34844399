// Start-up's exit hook, which stops the Studio backend's child (the pieces that read the asset table:
// tests/asset_table/).
#include "shell/start/beenden.hpp"
#include "studio/studio_proc.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <thread>

namespace quonda_ai_lib::testing {
namespace {

// Checks that the exit hook empties the Studio slot in the app's state and leaves no child process
// behind. The cases put a real process, or none, into StudioProc, run start::beim_beenden and then
// ask the system about the pid. A zombie still counts as existing, so the pid disappears only once
// the child has been reaped as well as ended.
bool lebt(pid_t pid)
{
    // Signal 0 delivers nothing and only tests the pid. Any error but ESRCH, such as a missing
    // permission, still means the process exists.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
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
            // true ignores the argument 60 and ends at once; sleep would outlast the test unless
            // killed.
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
    // The hook must not create the state while looking for it.
    EXPECT_EQ(test.app().state().try_get<StudioProc>(), nullptr);
}

} // namespace
} // namespace quonda_ai_lib::testing

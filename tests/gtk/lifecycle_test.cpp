// The end of the application on GTK: the loop stops on request with its code, and the exit hook kills the
// Studio backend's child; a termination signal asks for the same end.
#include "desktop.hpp"
#include "shell/start/beenden.hpp"
#include "studio/studio_proc.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <thread>

namespace quonda_ai_lib::testing {
namespace {

bool lebt(pid_t pid)
{
    // Signal 0 delivers nothing and only tests the pid. A refusal such as EPERM still means the
    // process exists, so only ESRCH counts as gone. A killed child that nobody has waited for
    // keeps its pid, so false also shows that it was reaped.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

TEST(Lifecycle, ExitStopsTheLoopAndTheHookKillsTheStudioChild)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    auto child = process::Child::spawn({ .argv = { "sleep", "60" } });
    ASSERT_TRUE(child) << child.error();
    pid_t const pid = child->pid();
    {
        auto& studio = desktop.app().managed<StudioProc>();
        // The guard's scope closes before the exit hook runs on this same thread, so the hook
        // finds the mutex free.
        std::lock_guard lock(studio.mutex);
        studio.child = std::move(*child);
    }
    // From the command thread, as the page's `plugin:process|exit` would.
    std::jthread anfrage([&] {
        // Gives run() below time to start, so that the request normally meets a running loop.
        std::this_thread::sleep_for(200ms);
        desktop.app().platform().lifecycle().exit(3);
    });
    auto const ende = desktop.platform().run();
    EXPECT_EQ(ende.code, 3);
    EXPECT_FALSE(ende.neustart);
    // The end of the loop alone leaves the child running, which ties its death below to the hook.
    EXPECT_TRUE(lebt(pid));

    start::beim_beenden(desktop.app());
    EXPECT_FALSE(lebt(pid)) << "killed and reaped";
    EXPECT_FALSE(desktop.app().managed<StudioProc>().child.has_value());
    // Repeating the hook with the child already gone must do no harm.
    start::beim_beenden(desktop.app());
}

TEST(Lifecycle, ATerminationSignalEndsTheLoopWithCodeZeroAndTheWholeExitRuns)
{
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(::strsignal(signal));
        Desktop desktop({ .dancer_seite = "probe.html" });
        auto child = process::Child::spawn({ .argv = { "sleep", "60" } });
        ASSERT_TRUE(child) << child.error();
        pid_t const pid = child->pid();
        {
            auto& studio = desktop.app().managed<StudioProc>();
            std::lock_guard lock(studio.mutex);
            studio.child = std::move(*child);
        }
        // The runtime's thread writes this through a reference, so it has to end before this scope
        // does.
        std::atomic<bool> gestoppt = false;
        ASSERT_TRUE(desktop.app().runtime().spawn_thread([&] {
            while (!desktop.app().runtime().stop_requested())
                std::this_thread::sleep_for(10ms);
            gestoppt = true;
        }));
        // The signal goes to the whole process, not to this sending thread in particular.
        std::jthread senden([signal] {
            std::this_thread::sleep_for(200ms);
            ::kill(::getpid(), signal);
        });
        auto const ende = desktop.platform().run();
        EXPECT_EQ(ende.code, 0);
        EXPECT_FALSE(ende.neustart);
        EXPECT_TRUE(start::beenden(desktop.app(), 5s)) << "every thread of the runtime ends";
        EXPECT_TRUE(gestoppt) << "a long task stops at its next step";
        EXPECT_FALSE(lebt(pid)) << "the backend is killed and reaped";
    }
}

TEST(Lifecycle, WaitingCallersAreAnsweredWhenTheLoopEnds)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    // Requested before run() starts: the request must be kept, or run() would never return.
    desktop.platform().lifecycle().exit(0);
    EXPECT_EQ(desktop.platform().run().code, 0);
    // The loop is over: a query from another thread must not wait for it.
    Result<bool> sichtbar = fail("not asked");
    // Nothing pumps the loop during join(), so a query that waited for it would hang here. The
    // initial "not asked" tells an unassigned result from a real refusal.
    std::thread([&] { sichtbar = desktop.platform().windows().is_visible("dancer"); }).join();
    ASSERT_FALSE(sichtbar);
    EXPECT_EQ(sichtbar.error(), "the application is ending");
}

} // namespace
} // namespace quonda_ai_lib::testing

// The runtime: a task that throws leaves its thread serving, and the end stops and joins every thread it
// owns, or says that it could not within its time.
#include "core/runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <stdexcept>

using namespace quonda_ai_lib;
using namespace std::chrono_literals;

// Each kind of thread gets a throwing task and then one that fulfils a promise. An exception that
// left a thread's function would end the whole process through std::terminate.
TEST(Runtime, ATaskThatThrowsLeavesItsThreadServing)
{
    Runtime runtime;
    std::promise<void> serial;
    std::promise<void> worker;
    runtime.post_serial([] { throw std::runtime_error("kaputt"); });
    runtime.post_serial([&] { serial.set_value(); });
    // An int is no std::exception, so a handler for that type alone would miss it.
    runtime.spawn([] { throw 42; });
    runtime.spawn([&] { worker.set_value(); });
    // The limit turns a dead thread into a failed expectation instead of a test that hangs.
    EXPECT_EQ(serial.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(worker.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(runtime.shutdown(5s));
}

TEST(Runtime, TheEndStopsAndJoinsEveryThreadItOwns)
{
    Runtime runtime;
    // Atomic because three threads raise it, possibly at the same moment.
    std::atomic<int> ended = 0;
    auto until_stopped = [&](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(5ms);
        ++ended;
    };
    ASSERT_TRUE(runtime.spawn_thread([&] { until_stopped(runtime.stop_token()); }));
    // A jthread passes its own stop token to the function, not the runtime's, so this one ends
    // only when shutdown asks the adopted thread itself to stop.
    runtime.adopt(std::jthread(until_stopped));
    runtime.spawn([&] { until_stopped(runtime.stop_token()); });
    EXPECT_TRUE(runtime.shutdown(5s));
    EXPECT_EQ(ended, 3);
    EXPECT_FALSE(runtime.spawn_thread([] { })) << "no new thread once it ends";
}

TEST(Runtime, AThreadThatDoesNotStopIsReportedAfterTheLimit)
{
    Runtime runtime;
    // Waiting on the latch takes no notice of a stop request, so the first shutdown must run into
    // its 100 ms. Once the latch is released, a second call can still finish the join.
    std::latch release(1);
    ASSERT_TRUE(runtime.spawn_thread([&] { release.wait(); }));
    EXPECT_FALSE(runtime.shutdown(100ms));
    release.count_down();
    EXPECT_TRUE(runtime.shutdown(5s));
}

// Calls per second through the bridge for a trivial synchronous and a trivial asynchronous command.
#include "platform/headless/headless_platform.hpp"
#include "shell/bridge/bridge.hpp"

#include <benchmark/benchmark.h>

#include <future>

using namespace quonda_ai_lib;

namespace {

// Measures two commands that add two doubles, along two paths. One goes through Bridge::submit and
// blocks on a future until the callback delivers the answer; the other calls the dispatcher
// directly on the benchmark's own thread. Each benchmark builds its Setup and arguments before the
// timed loop, so their construction stays out of the result.
Result<double> summe(double a, double b)
{
    return a + b;
}

// Member order matters: app is built from platform, and bridge from app and dispatcher, so bridge
// is destroyed first.
struct Setup {
    platform::headless::HeadlessPlatform platform;
    App app { Paths::from_environment(), platform };
    Dispatcher dispatcher { {
        command("summe_sync", Mode::Sync, summe, json_arg<double>("a"), json_arg<double>("b")),
        command("summe_async", Mode::Async, summe, json_arg<double>("a"), json_arg<double>("b")),
    } };
    Bridge bridge { app, dispatcher };
};

void call_through_bridge(benchmark::State& state, char const* name)
{
    Setup setup;
    json args = { { "a", 1.5 }, { "b", 2 } };
    for (auto _ : state) {
        // A promise can be fulfilled only once, so each iteration needs its own.
        std::promise<Answer> promise;
        auto answer = promise.get_future();
        setup.bridge.submit(Call { name, args, CallingWindow { "dancer" },
            [&promise](Answer value) { promise.set_value(std::move(value)); } });
        benchmark::DoNotOptimize(answer.get());
    }
    state.SetItemsProcessed(state.iterations());
}

// Lookup, argument extraction and the body alone, without the hand-over to the command thread.
void BM_dispatch_inline(benchmark::State& state)
{
    Setup setup;
    json args = { { "a", 1.5 }, { "b", 2 } };
    for (auto _ : state) {
        Answer answer = fail("");
        Call call { "summe_sync", args, CallingWindow { "dancer" }, [&answer](Answer value) { answer = std::move(value); } };
        // Nothing waits after this call: the answer is read as soon as dispatch returns, which
        // suits the Sync command.
        setup.dispatcher.dispatch(setup.app, call);
        benchmark::DoNotOptimize(answer);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_sync_call(benchmark::State& state) { call_through_bridge(state, "summe_sync"); }
void BM_async_call(benchmark::State& state) { call_through_bridge(state, "summe_async"); }

} // namespace

BENCHMARK(BM_dispatch_inline);
// Wall time is needed because this thread mostly blocks in get(), and its CPU time would miss work
// done elsewhere.
BENCHMARK(BM_sync_call)->UseRealTime();
BENCHMARK(BM_async_call)->UseRealTime();
BENCHMARK_MAIN();

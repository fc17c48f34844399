// Temporary home, headless platform and bridge calls for tests.
#include "test_app.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <system_error>

namespace quonda_ai_lib::testing {

// Runs the application inside a throw-away home, so that a test can call it as a page would.
// `paths_in` derives the paths from that home, the constructor stacks app, dispatcher and bridge
// on the headless platform, and the call variants go through `start` and then `wait`. `start`
// turns the bridge's callback into a future, which lets a test run several calls side by side.
std::filesystem::path make_home(std::string_view prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr)
        std::abort();
    return std::filesystem::path(made);
}

Paths paths_in(std::filesystem::path const& home)
{
    // Variables other than HOME look unset, so the settings of the user running the tests cannot
    // redirect a path.
    return Paths::from_environment([home](char const* name) -> std::optional<std::string> {
        if (std::string_view(name) == "HOME")
            return home.string();
        return std::nullopt;
    });
}

TestApp::TestApp()
    : TestApp(dispatcher_table())
{
    manage_state(*app_);
}

TestApp::TestApp(std::vector<Command> table)
    : home_(make_home())
    , app_(std::make_unique<App>(paths_in(home_), platform_))
    , dispatcher_(std::make_unique<Dispatcher>(std::move(table)))
    , bridge_(std::make_unique<Bridge>(*app_, *dispatcher_))
{
    // The label matches the default `window` of `start`, so plain calls come from a window that
    // exists.
    platform_.windows().create("dancer");
    // The trash of the temporary home, never the one of the user running the tests.
    platform_.trash().use_folder(app_->paths().data_dir()->parent_path() / "Trash");
}

TestApp::~TestApp()
{
    // Comes before the home is removed, and while bridge and dispatcher still exist, as members
    // are destroyed after this body.
    app_->runtime().shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}

std::shared_future<Answer> TestApp::start(std::string const& name, Payload args, std::string window)
{
    // Shared with the callback, so an answer that comes after `wait` has given up still finds its
    // promise.
    auto promise = std::make_shared<std::promise<Answer>>();
    std::shared_future<Answer> answer = promise->get_future().share();
    auto answered = std::make_shared<std::atomic<int>>(0);
    bridge_->submit(Call {
        .name = name,
        .args = std::move(args),
        .window = CallingWindow { std::move(window) },
        .resolve = [promise, answered](Answer value) {
            // A second answer would be a bridge fault; the first one stands.
            if (answered->fetch_add(1) == 0)
                promise->set_value(std::move(value));
            else
                ADD_FAILURE() << "a call was answered twice";
        },
    });
    return answer;
}

Answer TestApp::call(std::string const& name, json args, std::chrono::milliseconds timeout)
{
    return wait(start(name, std::move(args)), name, timeout);
}

Answer TestApp::call_from(std::string window, std::string const& name, json args, std::chrono::milliseconds timeout)
{
    return wait(start(name, std::move(args), std::move(window)), name, timeout);
}

Answer TestApp::call_bytes(std::string const& name, Bytes bytes, std::chrono::milliseconds timeout)
{
    return wait(start(name, std::move(bytes)), name, timeout);
}

Answer TestApp::wait(std::shared_future<Answer> const& answer, std::string const& name, std::chrono::milliseconds timeout)
{
    // A time-out does not cancel the call, which may still change the application's state
    // afterwards.
    if (answer.wait_for(timeout) != std::future_status::ready) {
        ADD_FAILURE() << "no answer to " << name << " within " << timeout.count() << " ms";
        return fail("no answer within the time-out");
    }
    return answer.get();
}

} // namespace quonda_ai_lib::testing

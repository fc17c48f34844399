// `TestApp`: the real application library on the headless platform, in a temporary home that is removed
// afterwards, with calls through the bridge and a record of every event.
#pragma once

#include "command_table.hpp"
#include "platform/headless/headless_platform.hpp"
#include "shell/bridge/bridge.hpp"

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>

namespace quonda_ai_lib::testing {

// A fresh temporary folder to serve as a test's home ("<prefix>-XXXXXX"), and the application's paths in it.
std::filesystem::path make_home(std::string_view prefix = "quonda-test");
Paths paths_in(std::filesystem::path const& home);

using namespace std::chrono_literals;

class TestApp {
public:
    // The application's own table (with the framework operations) and managed state.
    TestApp();
    // A table of the test's own; no managed state is registered.
    explicit TestApp(std::vector<Command> table);
    ~TestApp();
    TestApp(TestApp const&) = delete;
    TestApp& operator=(TestApp const&) = delete;

    App& app() { return *app_; }
    platform::headless::HeadlessPlatform& platform() { return platform_; }
    std::filesystem::path const& home() const { return home_; }

    // Calls through the bridge as a page would and waits for the answer. A call that is not answered
    // within `timeout` fails the test and answers "no answer within the time-out".
    Answer call(std::string const& name, json args = json::object(), std::chrono::milliseconds timeout = 60s);
    Answer call_bytes(std::string const& name, Bytes bytes, std::chrono::milliseconds timeout = 60s);
    // The same from the page in the window `window` (the label the transport reports).
    Answer call_from(std::string window, std::string const& name, json args = json::object(),
        std::chrono::milliseconds timeout = 60s);

    // Starts a call and returns at once; the future holds the answer.
    std::shared_future<Answer> start(std::string const& name, Payload args, std::string window = "dancer");

    std::vector<platform::headless::SentEvent> events(std::string_view name)
    {
        return platform_.events().sent(name);
    }

private:
    Answer wait(std::shared_future<Answer> const& answer, std::string const& name, std::chrono::milliseconds timeout);

    std::filesystem::path home_;
    platform::headless::HeadlessPlatform platform_;
    std::unique_ptr<App> app_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<Bridge> bridge_;
};

} // namespace quonda_ai_lib::testing

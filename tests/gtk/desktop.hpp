// `Desktop`: the application on the real GTK platform inside the test's own display, in a temporary home:
// GTK and WebKit set up, the managed state registered, "dancer" built with the embedded pages (or a probe
// page of the test's), calls through the bridge, and the main loop pumped while a test waits.
#pragma once

#include "command_table.hpp"
#include "platform/gtk/gtk_platform.hpp"
#include "shell/bridge/bridge.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace quonda_ai_lib::testing {

using namespace std::chrono_literals;

// A page of the test's own at "quonda://localhost/probe.html": it keeps every event it receives in
// `window.seen` (those that came before its script ran included).
inline constexpr char const* probe_seite = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Probe</title></head>
<body style="background: rgba(40, 120, 220, 0.85); color: white; font: 32px sans-serif">
<p>Probe</p>
<script>
  const hook = window.__QUONDA__;
  window.seen = hook && Array.isArray(hook.pending) ? hook.pending.slice() : [];
  if (hook) hook.event = (m) => { window.seen.push(m); };
</script>
</body></html>)";

struct DesktopOptionen {
    // The page "dancer" loads.
    std::string dancer_seite = "index.html";
};

class Desktop {
public:
    explicit Desktop(DesktopOptionen optionen = {});
    ~Desktop();
    Desktop(Desktop const&) = delete;
    Desktop& operator=(Desktop const&) = delete;

    App& app() { return *app_; }
    platform::gtk::GtkPlatform& platform() { return *platform_; }
    platform::gtk::WebviewWindow& dancer();
    std::filesystem::path const& home() const { return home_; }

    // Runs the main loop until `fertig` holds or `zeit` has passed; answers whether it holds.
    bool pumpen_bis(std::function<bool()> const& fertig, std::chrono::milliseconds zeit = 15s);
    void pumpen(std::chrono::milliseconds zeit);

    // Waits until the window shows a page at `uri` that has finished loading.
    bool geladen(platform::gtk::WebviewWindow& fenster, std::string const& uri);

    // Runs `koerper` as the body of an async function in the window's page; its value as JSON, or the
    // exception's text.
    Result<json> js(platform::gtk::WebviewWindow& fenster, std::string const& koerper);

    // A call through the bridge as the page of `fenster` would make it, with the main loop pumped meanwhile.
    Answer call(std::string const& name, json args = json::object(), std::string fenster = "dancer");
    // The same, started only: the answer comes while the test pumps.
    std::shared_future<Answer> start(std::string const& name, json args, std::string fenster = "dancer");
    // Pumps until the answer is there; fails after the time-out.
    Answer answer(std::shared_future<Answer> const& answer);

    // The X window of a GTK window.
    unsigned long xid(platform::gtk::WebviewWindow& fenster);

private:
    std::filesystem::path home_;
    std::unique_ptr<platform::gtk::GtkPlatform> platform_;
    std::unique_ptr<App> app_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<Bridge> bridge_;
};

// Runs a tool to its end and answers its standard output; fails the test when it does not succeed.
std::string werkzeug(std::vector<std::string> argv);

} // namespace quonda_ai_lib::testing

// The desktop application beside Debian's Chromium in --app mode showing the same pages through quonda_host:
// memory when idle, start-up to the first painted page, and the round trip of a trivial command. Runs on a
// display of its own with a window manager and a session bus (scripts/bench starts it in tests/gtk/run-on-xvfb).
//
//   desktop_bench [--runs N] [--executable PATH]
//                                   N launches of each (default 3); the figures are their medians. PATH: another
//                                   build of the executable to measure (an earlier one, for a comparison)
//
//   1. start-up and memory, alternately for each run:
//      - the real executable in a fresh home;
//      - quonda_host in a fresh home, and Chromium with a fresh profile on the host's main page.
//      Start-up is the time from launch until the window first shows a painted page (screen.hpp judges both
//      by the same pixels). Then the processes are left until they are idle (under 5 % of one core for a
//      second, at most 30 s) and two seconds more, and the proportional set size of every process of each
//      is summed: the executable and its WebKit processes; Chromium's browser, renderer, GPU and utility
//      processes, its helpers, and the host.
//   2. command round trip: `system_ram_gb` (no arguments, a number back) called 500 times from the page,
//      one after the other, timed in the page: in a desktop window of this process (the GTK platform, the
//      shared web context, the bridge and the embedded main page, as the executable builds them) through the
//      script message handler, and in Chromium through the host's loopback call (POST /ipc), read over
//      DevTools (a launch of its own, so that the DevTools server weighs on no other figure).
#include "command_table.hpp"
#include "core/child_process.hpp"
#include "desktop/devtools.hpp"
#include "desktop/process_tree.hpp"
#include "desktop/screen.hpp"
#include "platform/gtk/gtk_platform.hpp"
#include "platform/gtk/main_thread.hpp"
#include "shell/bridge/bridge.hpp"
#include "shell/start/kontext.hpp"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace quonda_ai_lib;
using namespace quonda_bench;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr char const* chromium = "/usr/bin/chromium";
constexpr char const* trivial_command = "system_ram_gb";

// The timing loop both pages run, given `call(id)` that makes one call and fails unless it was answered.
constexpr char const* round_trip_loop = R"(
    for (let i = 0; i < 50; i++) await call(i);
    const n = 500;
    const start = performance.now();
    for (let i = 0; i < n; i++) await call(1000 + i);
    return (performance.now() - start) / n;
)";

std::string webkit_round_trip()
{
    return std::string(R"(
        const handler = window.webkit.messageHandlers.quonda;
        const call = async (id) => {
            let reply = await handler.postMessage(JSON.stringify({ id, cmd: ")")
        + trivial_command + R"(", args: {} }));
            if (typeof reply === "string") reply = JSON.parse(reply);
            if (!("ok" in reply)) throw new Error(JSON.stringify(reply));
        };)"
        + round_trip_loop;
}

std::string host_round_trip()
{
    return std::string(R"((async () => {
        const token = new URLSearchParams(location.search).get("token");
        const call = async (id) => {
            const response = await fetch("/ipc", {
                method: "POST",
                headers: { "Content-Type": "application/json", "X-Quonda-Token": token },
                body: JSON.stringify({ id, cmd: ")")
        + trivial_command + R"(", args: {} }),
            });
            const reply = JSON.parse(await response.text());
            if (!response.ok || !("ok" in reply)) throw new Error(JSON.stringify(reply));
        };)"
        + round_trip_loop + "})()";
}

[[noreturn]] void abort_with(std::string const& text)
{
    std::fprintf(stderr, "desktop_bench: %s\n", text.c_str());
    std::exit(1);
}

std::filesystem::path make_folder(std::filesystem::path const& parent, std::string const& name)
{
    auto const folder = parent / name;
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    return folder;
}

// A fresh home: the application's folders all derive from it.
std::vector<process::EnvChange> home_env(std::filesystem::path const& home)
{
    return { { "HOME", home.string() }, { "XDG_DATA_HOME" }, { "XDG_CONFIG_HOME" }, { "XDG_CACHE_HOME" },
        { "XDG_STATE_HOME" } };
}

process::Child start(process::Command command, std::filesystem::path const& log)
{
    auto child = process::Child::spawn(command,
        { .in = process::Stdio::null(), .out = process::Stdio::append_to(log), .err = process::Stdio::append_to(log) });
    if (!child)
        abort_with(command.argv.front() + ": " + child.error());
    return std::move(*child);
}

// Asks politely, then the child's destructor kills what is left; helpers that outlived it are ended by id.
void stop(process::Child& child, std::vector<pid_t> const& helpers)
{
    ::kill(child.pid(), SIGTERM);
    auto const end = Clock::now() + 5s;
    while (Clock::now() < end && !child.try_wait().value_or(std::nullopt))
        std::this_thread::sleep_for(50ms);
    (void)child.kill();
    (void)child.wait();
    for (pid_t pid : helpers)
        ::kill(pid, SIGKILL);
}

struct Sample {
    double first_paint_ms = 0;
    double pss_mib = 0;
    bool idle = false;
    std::vector<ProcessMemory> processes;
};

// Waits for the first painted page of `window_pid`'s window, then for idle, then sums the PSS of `processes`.
Sample observe(DisplayView& screen, pid_t window_pid, Clock::time_point launched,
    std::function<std::vector<pid_t>()> const& processes, std::function<bool()> const& alive)
{
    Sample sample;
    auto const deadline = launched + 90s;
    for (;;) {
        if (Clock::now() > deadline || !alive())
            abort_with("no painted window of process " + std::to_string(window_pid));
        if (auto window = screen.window_of(window_pid); window && screen.painted(*window))
            break;
        std::this_thread::sleep_for(5ms);
    }
    sample.first_paint_ms = std::chrono::duration<double, std::milli>(Clock::now() - launched).count();

    auto const ticks = [&] {
        std::uint64_t sum = 0;
        for (pid_t pid : processes())
            sum += cpu_ticks(pid);
        return sum;
    };
    long const per_second = ::sysconf(_SC_CLK_TCK);
    auto const idle_deadline = Clock::now() + 30s;
    while (Clock::now() < idle_deadline) {
        auto const before = ticks();
        std::this_thread::sleep_for(1s);
        if ((ticks() - before) * 20 <= static_cast<std::uint64_t>(per_second)) {
            sample.idle = true;
            break;
        }
    }
    std::this_thread::sleep_for(2s);
    for (pid_t pid : processes()) {
        auto memory = memory_of(pid);
        sample.pss_mib += static_cast<double>(memory.pss_kib) / 1024.0;
        sample.processes.push_back(std::move(memory));
    }
    return sample;
}

std::vector<pid_t> merged(std::vector<pid_t> a, std::vector<pid_t> const& b)
{
    std::set<pid_t> seen(a.begin(), a.end());
    for (pid_t pid : b) {
        if (seen.insert(pid).second)
            a.push_back(pid);
    }
    return a;
}

Sample run_desktop(DisplayView& screen, std::filesystem::path const& scratch, int run, std::string const& executable)
{
    auto const home = make_folder(scratch, "desktop-home-" + std::to_string(run));
    auto const launched = Clock::now();
    auto child = start({ .argv = { executable }, .working_dir = {}, .env = home_env(home) },
        scratch / ("desktop-" + std::to_string(run) + ".log"));
    pid_t const pid = child.pid();
    auto sample = observe(screen, pid, launched, [pid] { return process_tree(pid); },
        [&child] { return !child.try_wait().value_or(std::nullopt); });
    stop(child, process_tree(pid));
    return sample;
}

struct Host {
    process::Child child;
    std::string dancer_url;
};

Host start_host(std::filesystem::path const& scratch, std::string const& name)
{
    auto const home = make_folder(scratch, name + "-home");
    auto const out = scratch / (name + ".out");
    auto child = start({ .argv = { QUONDA_HOST_EXE }, .working_dir = {}, .env = home_env(home) }, out);
    auto const deadline = Clock::now() + 30s;
    while (Clock::now() < deadline) {
        std::ifstream printed(out);
        std::string line;
        if (std::getline(printed, line) && line.starts_with("http://") && printed.good())
            return { std::move(child), line };
        std::this_thread::sleep_for(20ms);
    }
    abort_with("quonda_host printed no page address");
}

process::Command chromium_command(std::filesystem::path const& profile, std::string const& url,
    std::vector<std::string> extra = {})
{
    process::Command command {
        .argv = { chromium, "--no-sandbox", "--disable-gpu", "--enable-unsafe-swiftshader",
            "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
            "--no-default-browser-check", "--password-store=basic", "--window-position=0,0",
            "--window-size=940,1000", "--user-data-dir=" + profile.string(), "--app=" + url },
        .working_dir = {},
        .env = home_env(profile.parent_path() / (profile.filename().string() + "-home")),
    };
    std::filesystem::create_directories(profile.parent_path() / (profile.filename().string() + "-home"));
    command.argv.insert(command.argv.end() - 1, extra.begin(), extra.end());
    return command;
}

Sample run_chromium(DisplayView& screen, std::filesystem::path const& scratch, int run)
{
    auto host = start_host(scratch, "host-" + std::to_string(run));
    auto const profile = make_folder(scratch, "chromium-" + std::to_string(run));
    auto const launched = Clock::now();
    auto child = start(chromium_command(profile, host.dancer_url), scratch / ("chromium-" + std::to_string(run) + ".log"));
    pid_t const pid = child.pid();
    pid_t const host_pid = host.child.pid();
    auto const all = [pid, host_pid, profile] {
        return merged(merged(process_tree(pid), processes_mentioning(profile.string())), process_tree(host_pid));
    };
    auto sample = observe(screen, pid, launched, all, [&child] { return !child.try_wait().value_or(std::nullopt); });
    stop(child, merged(process_tree(pid), processes_mentioning(profile.string())));
    stop(host.child, {});
    return sample;
}

// The round trip in Chromium: a launch of its own with a DevTools server, once the page has settled.
double chromium_round_trip(DisplayView& screen, std::filesystem::path const& scratch)
{
    auto host = start_host(scratch, "host-round-trip");
    auto const profile = make_folder(scratch, "chromium-round-trip");
    auto child = start(chromium_command(profile, host.dancer_url, { "--remote-debugging-port=0" }),
        scratch / "chromium-round-trip.log");
    auto const launched = Clock::now();
    auto const deadline = launched + 60s;
    std::optional<std::uint16_t> port;
    while (!port && Clock::now() < deadline) {
        std::ifstream active(profile / "DevToolsActivePort");
        int number = 0;
        if (active >> number && number > 0)
            port = static_cast<std::uint16_t>(number);
        else
            std::this_thread::sleep_for(20ms);
    }
    if (!port)
        abort_with("Chromium opened no DevTools port");
    pid_t const pid = child.pid();
    while (!(screen.window_of(pid) && screen.painted(*screen.window_of(pid))) && Clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(3s);
    auto const origin = host.dancer_url.substr(0, host.dancer_url.find('/', std::string("http://").size()));
    auto const value = devtools_evaluate(*port, origin, host_round_trip());
    stop(child, merged(process_tree(pid), processes_mentioning(profile.string())));
    stop(host.child, {});
    if (!value || !value->is_number())
        abort_with("round trip in Chromium: " + (value ? value->dump() : value.error()));
    return value->get<double>();
}

// The round trip in a desktop window of this process, built as the executable builds "dancer".
double desktop_round_trip(std::filesystem::path const& scratch)
{
    auto const home = make_folder(scratch, "round-trip-home");
    auto* platform = new platform::gtk::GtkPlatform();
    auto* app = new App(Paths::from_environment([home](char const* name) -> std::optional<std::string> {
        if (std::string_view(name) == "HOME")
            return home.string();
        return std::nullopt;
    }),
        *platform);
    manage_state(*app);
    auto* dispatcher = new Dispatcher(dispatcher_table());
    auto* bridge = new Bridge(*app, *dispatcher);
    if (auto init = platform->init(); !init)
        abort_with(init.error());
    auto kontext = start::kontext_erzeugen();
    if (!kontext)
        abort_with(kontext.error());
    if (auto built = platform->build(*app, *bridge, *kontext, platform::gtk::BauOptionen { .sandbox = true, .debug = false, .entwicklung = false, .seiten = {} }); !built)
        abort_with(built.error());
    auto* dancer = platform->windows().finden("dancer");
    if (dancer == nullptr)
        abort_with("no window \"dancer\"");

    auto const pump_until = [](std::function<bool()> const& done, std::chrono::seconds limit) {
        auto const end = Clock::now() + limit;
        while (!done() && Clock::now() < end) {
            if (!g_main_context_iteration(nullptr, FALSE))
                std::this_thread::sleep_for(1ms);
        }
        return done();
    };
    if (!pump_until([dancer] { return !webkit_web_view_is_loading(dancer->view()); }, 60s))
        abort_with("the main page did not load");
    pump_until([] { return false; }, 3s);

    struct Waiting {
        bool done = false;
        std::optional<double> value;
        std::string error;
    } waiting;
    auto const body = webkit_round_trip();
    webkit_web_view_call_async_javascript_function(dancer->view(), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* w = static_cast<Waiting*>(data);
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result,
                &error);
            if (value != nullptr && jsc_value_is_number(value))
                w->value = jsc_value_to_double(value);
            else
                w->error = error != nullptr ? error->message : "no number";
            if (error != nullptr)
                g_error_free(error);
            if (value != nullptr)
                g_object_unref(value);
            w->done = true;
        },
        &waiting);
    if (!pump_until([&waiting] { return waiting.done; }, 120s) || !waiting.value)
        abort_with("round trip in the desktop window: " + waiting.error);
    // NB: like the executable, the application's objects are left to the end of the process.
    return *waiting.value;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    auto const n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Processes summed by name, largest first: where the memory goes.
void print_breakdown(char const* title, std::vector<ProcessMemory> const& processes)
{
    struct Row {
        std::uint64_t pss_kib = 0;
        std::uint64_t anon_kib = 0;
        int count = 0;
    };
    std::map<std::string, Row> by_name;
    for (auto const& p : processes) {
        auto& row = by_name[p.name];
        row.pss_kib += p.pss_kib;
        row.anon_kib += p.pss_anon_kib;
        ++row.count;
    }
    std::vector<std::pair<std::string, Row>> rows(by_name.begin(), by_name.end());
    std::sort(rows.begin(), rows.end(), [](auto const& a, auto const& b) { return a.second.pss_kib > b.second.pss_kib; });
    std::printf("  %s (last run), PSS by process (anonymous part):\n", title);
    for (auto const& [name, row] : rows)
        std::printf("    %-44s %2d × %8.1f MiB (%6.1f MiB)\n", name.c_str(), row.count,
            static_cast<double>(row.pss_kib) / 1024.0, static_cast<double>(row.anon_kib) / 1024.0);
}

void print_row(char const* what, double ours, double theirs, char const* format, double target)
{
    std::string const line = std::string("  %-34s ") + format + "  " + format + "   %5.3f   <= %.2f\n";
    std::printf(line.c_str(), what, ours, theirs, ours / theirs, target);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    std::string executable = QUONDA_AI_EXE;
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--executable" && i + 1 < argc) {
            executable = argv[++i];
        } else {
            std::fputs("usage: desktop_bench [--runs N] [--executable PATH]\n", stderr);
            return 2;
        }
    }
    // NB: before any Xlib call, as the desktop platform needs it.
    XInitThreads();
    auto screen = DisplayView::open();
    if (!screen)
        abort_with("no display (run it in tests/gtk/run-on-xvfb)");
    if (::access(chromium, X_OK) != 0)
        abort_with(std::string(chromium) + " is missing (scripts/setup installs it)");

    std::string pattern = (std::filesystem::temp_directory_path() / "quonda-desktop-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        abort_with("no scratch folder");
    std::filesystem::path const scratch = pattern;

    std::vector<Sample> desktop;
    std::vector<Sample> browser;
    for (int run = 0; run < runs; ++run) {
        desktop.push_back(run_desktop(*screen, scratch, run, executable));
        browser.push_back(run_chromium(*screen, scratch, run));
        std::printf("run %d: desktop %.1f MiB, %.0f ms%s; Chromium %.1f MiB, %.0f ms%s\n", run + 1,
            desktop.back().pss_mib, desktop.back().first_paint_ms, desktop.back().idle ? "" : " (not idle)",
            browser.back().pss_mib, browser.back().first_paint_ms, browser.back().idle ? "" : " (not idle)");
        std::fflush(stdout);
    }
    auto const chromium_call = chromium_round_trip(*screen, scratch);
    auto const desktop_call = desktop_round_trip(scratch);

    auto const pick = [](std::vector<Sample> const& samples, double Sample::*field) {
        std::vector<double> values;
        for (auto const& s : samples)
            values.push_back(s.*field);
        return median(values);
    };
    std::printf("Quonda.ai desktop beside Chromium --app through quonda_host (median of %d runs)\n", runs);
    std::printf("  %-34s %9s  %9s   %5s   %s\n", "", "Quonda.ai", "Chromium", "ratio", "target");
    print_row("memory when idle (MiB PSS)", pick(desktop, &Sample::pss_mib), pick(browser, &Sample::pss_mib),
        "%9.1f", 0.6);
    print_row("start-up to first paint (ms)", pick(desktop, &Sample::first_paint_ms),
        pick(browser, &Sample::first_paint_ms), "%9.0f", 1.0);
    print_row("command round trip (ms)", desktop_call, chromium_call, "%9.3f", 0.5);
    print_breakdown("Quonda.ai", desktop.back().processes);
    print_breakdown("Chromium and quonda_host", browser.back().processes);
    std::fflush(stdout);

    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    std::_Exit(0);
}

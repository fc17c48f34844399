// The desktop application beside Debian's Chromium in --app mode showing the same pages through quonda_host:
// what it costs at rest, its start-up, and the round trip of a trivial command. Runs on a display of its own
// with a window manager and a session bus (scripts/bench starts it in tests/gtk/run-on-xvfb). Neither side
// gets an environment variable of the benchmark's choosing.
//
//   desktop_bench [--runs N] [--seconds S] [--executable PATH] [--host PATH] [--env NAME=VALUE]...
//       N launches of each side in each state (default 5); S seconds of measured rest (default 60); PATH
//       another build of the executable or of quonda_host (an earlier one, for a comparison); --env sets a
//       variable for the executable only, to compare WebKit's renderers (not for the figures that count).
//
//   1. Three states, each run alternately for the real executable and for quonda_host with Chromium:
//      - the first-start screen: a fresh home;
//      - the main view: a home after the first start (consent and onboarding done, as the first run by
//        hand leaves them; written through quonda_host's bridge), the figure asleep and the interface closed;
//      - the interface open: the same home, the pointer resting on the figure.
//      Launch: the time from the start until the window first shows a painted page (screen.hpp judges both
//      by the same pixels). Then two seconds to settle, S seconds untouched in which the CPU time of every
//      process of each side is summed (in cores: CPU seconds per second), and at their end the proportional
//      set size of every process: the executable and its WebKit processes; Chromium's browser, renderer,
//      GPU and utility processes, its helpers, and the host.
//   2. Command round trip: `system_ram_gb` (no arguments, a number back) called 500 times from the page,
//      one after the other, timed in the page: in a desktop window of this process (the GTK platform, the
//      shared web context, the bridge and the embedded main page, as the executable builds them) through the
//      script message handler, and in Chromium through the host's loopback call (POST /ipc), read over
//      DevTools (a launch of its own, so that the DevTools server weighs on no other figure).
//   Each figure is printed as min, median and max over the runs, and the ratio of the medians.
#include "command_table.hpp"
#include "core/child_process.hpp"
#include "desktop/devtools.hpp"
#include "desktop/host_ipc.hpp"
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
#include <iterator>
#include <optional>
#include <regex>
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

// The three states a side is measured in.
enum class State { FirstStart, MainView, InterfaceOpen };

constexpr State states[] = { State::FirstStart, State::MainView, State::InterfaceOpen };

char const* state_name(State state)
{
    switch (state) {
    case State::FirstStart:
        return "first-start screen";
    case State::MainView:
        return "main view, interface closed";
    case State::InterfaceOpen:
        return "main view, interface open";
    }
    return "";
}

struct Sample {
    double first_paint_ms = 0;
    double idle_cores = 0;
    double pss_mib = 0;
    std::vector<ProcessMemory> processes;
};

struct Options {
    int runs = 5;
    int seconds = 60;
    std::string executable = QUONDA_AI_EXE;
    std::vector<process::EnvChange> env;
};

// The host the Chromium side and the first starts use (--host), set once from the options.
std::string host_executable = QUONDA_HOST_EXE;

// CPU ticks of each process alive now.
std::map<pid_t, std::uint64_t> ticks_of(std::vector<pid_t> const& pids)
{
    std::map<pid_t, std::uint64_t> ticks;
    for (pid_t pid : pids)
        ticks[pid] = cpu_ticks(pid);
    return ticks;
}

// The pointer onto the figure: the figure stands at the middle of the page, its body at 62 % of the page's
// height (where the overlay puts it at the first start); the pointer then rests there.
void rest_pointer_on_figure(DisplayView& screen, unsigned long window)
{
    screen.warp_pointer(window, 0.5, 0.62);
}

// Waits for the first painted page of `window_pid`'s window, lets it settle, then measures `seconds` of rest
// and the PSS of `processes` at its end.
Sample observe(DisplayView& screen, pid_t window_pid, Clock::time_point launched, State state, int seconds,
    std::function<std::vector<pid_t>()> const& processes, std::function<bool()> const& alive)
{
    Sample sample;
    auto const deadline = launched + 90s;
    std::optional<unsigned long> window;
    for (;;) {
        if (!alive())
            abort_with("process " + std::to_string(window_pid) + " ended before it painted a window");
        if (Clock::now() > deadline)
            abort_with("no painted window of process " + std::to_string(window_pid));
        if (window = screen.window_of(window_pid); window && screen.painted(*window))
            break;
        std::this_thread::sleep_for(5ms);
    }
    sample.first_paint_ms = std::chrono::duration<double, std::milli>(Clock::now() - launched).count();
    if (state == State::InterfaceOpen) {
        // NB: the page is up but still starting; the pointer comes once it is ready for it.
        std::this_thread::sleep_for(5s);
        rest_pointer_on_figure(screen, *window);
    } else {
        screen.warp_pointer_away();
    }
    std::this_thread::sleep_for(2s);

    auto const before = ticks_of(processes());
    auto const start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    auto const pids = processes();
    auto const after = ticks_of(pids);
    auto const elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::uint64_t used = 0;
    for (auto const& [pid, ticks] : after) {
        auto const it = before.find(pid);
        used += ticks - (it != before.end() && it->second <= ticks ? it->second : 0);
    }
    sample.idle_cores = static_cast<double>(used) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / elapsed;
    for (pid_t pid : pids) {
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

struct Host {
    process::Child child;
    std::string dancer_url;
};

Host start_host(std::filesystem::path const& home, std::filesystem::path const& out)
{
    auto child = start({ .argv = { host_executable }, .working_dir = {}, .env = home_env(home) }, out);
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

// The version of the terms the interface shows ("Stand d.m.yyyy"), from their source.
std::string terms_version()
{
    std::ifstream source(QUONDA_TERMS_SOURCE);
    std::string const text { std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>() };
    std::smatch found;
    if (!std::regex_search(text, found, std::regex(R"(Stand (\d{1,2}\.\d{1,2}\.\d{4}))")))
        abort_with(std::string("no version of the terms in ") + QUONDA_TERMS_SOURCE);
    return found[1];
}

// The first start done in `home` as the first run by hand leaves it: the current terms agreed to and the
// onboarding finished, written through a quonda_host of its own on that home (the application keeps them in
// the profile's settings, which the desktop reads the same).
void first_run_done(std::filesystem::path const& home, std::filesystem::path const& scratch)
{
    static int count = 0;
    auto host = start_host(home, scratch / ("seed-" + std::to_string(count++) + ".out"));
    auto const call = [&](std::string const& cmd, json args) {
        auto answer = host_ipc(host.dancer_url, cmd, std::move(args));
        if (!answer)
            abort_with("first start through quonda_host: " + cmd + ": " + answer.error());
        return *answer;
    };
    auto const db = call("sql_laden", { { "db", call("profil_db_url", json::object()) } });
    auto const stand = terms_version();
    auto const setting = [&](std::string const& key, std::string const& value) {
        call("sql_execute",
            { { "db", db },
                { "query",
                    "INSERT INTO app_settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2" },
                { "values", json::array({ key, value }) } });
    };
    setting("nutzung_zustimmung",
        json { { "stand", stand }, { "antwort", "ja" }, { "am", "2026-01-01T00:00:00.000Z" } }.dump());
    setting("onboarding_done", "1");
    stop(host.child, {});
}

std::filesystem::path fresh_home(std::filesystem::path const& scratch, std::string const& name, State state)
{
    auto const home = make_folder(scratch, name);
    if (state != State::FirstStart)
        first_run_done(home, scratch);
    return home;
}

Sample run_desktop(DisplayView& screen, std::filesystem::path const& scratch, std::string const& tag, State state,
    Options const& options)
{
    auto const home = fresh_home(scratch, "desktop-home-" + tag, state);
    auto env = home_env(home);
    env.insert(env.end(), options.env.begin(), options.env.end());
    auto const launched = Clock::now();
    auto child = start({ .argv = { options.executable }, .working_dir = {}, .env = env },
        scratch / ("desktop-" + tag + ".log"));
    pid_t const pid = child.pid();
    auto sample = observe(screen, pid, launched, state, options.seconds, [pid] { return process_tree(pid); },
        [&child] { return !child.try_wait().value_or(std::nullopt); });
    stop(child, process_tree(pid));
    return sample;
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

Sample run_chromium(DisplayView& screen, std::filesystem::path const& scratch, std::string const& tag, State state,
    Options const& options)
{
    auto const home = fresh_home(scratch, "host-home-" + tag, state);
    auto host = start_host(home, scratch / ("host-" + tag + ".out"));
    auto const profile = make_folder(scratch, "chromium-" + tag);
    auto const launched = Clock::now();
    auto child = start(chromium_command(profile, host.dancer_url), scratch / ("chromium-" + tag + ".log"));
    pid_t const pid = child.pid();
    pid_t const host_pid = host.child.pid();
    auto const all = [pid, host_pid, profile] {
        return merged(merged(process_tree(pid), processes_mentioning(profile.string())), process_tree(host_pid));
    };
    auto sample = observe(screen, pid, launched, state, options.seconds, all,
        [&child] { return !child.try_wait().value_or(std::nullopt); });
    stop(child, merged(process_tree(pid), processes_mentioning(profile.string())));
    stop(host.child, {});
    return sample;
}

// The round trip in Chromium: a launch of its own with a DevTools server, once the page has settled.
double chromium_round_trip(DisplayView& screen, std::filesystem::path const& scratch)
{
    auto host = start_host(make_folder(scratch, "host-round-trip-home"), scratch / "host-round-trip.out");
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

struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    auto const n = values.size();
    double const middle = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return { values.front(), middle, values.back() };
}

Spread spread_of(std::vector<Sample> const& samples, double Sample::*field)
{
    std::vector<double> values;
    for (auto const& s : samples)
        values.push_back(s.*field);
    return spread(values);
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

// One figure: each side's min / median / max, the ratio of the medians, and the goals.
void print_row(char const* what, Spread ours, Spread theirs, char const* format, std::string const& goal)
{
    auto const triple = [format](Spread s) {
        char text[96];
        std::string const f = std::string(format) + " / " + format + " / " + format;
        std::snprintf(text, sizeof text, f.c_str(), s.min, s.median, s.max);
        return std::string(text);
    };
    double const ratio = theirs.median > 0 ? ours.median / theirs.median : 0;
    std::printf("  %-30s %-26s %-26s %7.3f   %s\n", what, triple(ours).c_str(), triple(theirs).c_str(), ratio, goal.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            options.runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--seconds" && i + 1 < argc) {
            options.seconds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--executable" && i + 1 < argc) {
            options.executable = argv[++i];
        } else if (arg == "--host" && i + 1 < argc) {
            host_executable = argv[++i];
        } else if (arg == "--env" && i + 1 < argc) {
            std::string const change = argv[++i];
            auto const equals = change.find('=');
            if (equals == std::string::npos || equals == 0)
                abort_with("--env takes NAME=VALUE");
            options.env.push_back({ change.substr(0, equals), change.substr(equals + 1) });
        } else {
            std::fputs("usage: desktop_bench [--runs N] [--seconds S] [--executable PATH] [--host PATH] [--env NAME=VALUE]...\n", stderr);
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

    std::map<State, std::vector<Sample>> desktop;
    std::map<State, std::vector<Sample>> browser;
    for (int run = 0; run < options.runs; ++run) {
        for (State state : states) {
            auto const tag = std::to_string(static_cast<int>(state)) + "-" + std::to_string(run);
            auto const& ours = desktop[state].emplace_back(run_desktop(*screen, scratch, tag, state, options));
            auto const& theirs = browser[state].emplace_back(run_chromium(*screen, scratch, tag, state, options));
            std::printf("run %d, %s: Quonda.ai %.0f ms, %.3f cores, %.1f MiB; Chromium %.0f ms, %.3f cores, %.1f MiB\n",
                run + 1, state_name(state), ours.first_paint_ms, ours.idle_cores, ours.pss_mib, theirs.first_paint_ms,
                theirs.idle_cores, theirs.pss_mib);
            std::fflush(stdout);
        }
    }
    auto const chromium_call = chromium_round_trip(*screen, scratch);
    auto const desktop_call = desktop_round_trip(scratch);

    std::printf("\nQuonda.ai desktop beside Chromium --app through quonda_host: min / median / max of %d runs, "
                "%d s untouched\n",
        options.runs, options.seconds);
    for (auto const& change : options.env)
        std::printf("  (the executable ran with %s=%s)\n", change.name.c_str(), change.value ? change.value->c_str() : "");
    std::printf("  %-30s %-26s %-26s %7s   %s\n", "", "Quonda.ai", "Chromium", "ratio", "goal");
    std::string const idle_goals[] = { "<= 0.05 cores", "<= 0.02 cores", "<= 0.05 cores" };
    for (State state : states) {
        std::printf(" %s\n", state_name(state));
        auto const& ours = desktop[state];
        auto const& theirs = browser[state];
        print_row("idle CPU (cores)", spread_of(ours, &Sample::idle_cores), spread_of(theirs, &Sample::idle_cores),
            "%.3f", idle_goals[static_cast<int>(state)]);
        print_row("PSS at the end (MiB)", spread_of(ours, &Sample::pss_mib), spread_of(theirs, &Sample::pss_mib),
            "%.0f", state == State::MainView ? "<= 0.6x, <= 200 MiB" : "");
        print_row("launch to first paint (ms)", spread_of(ours, &Sample::first_paint_ms),
            spread_of(theirs, &Sample::first_paint_ms), "%.0f", "<= 1.0x");
    }
    print_row("command round trip (ms)", spread({ desktop_call }), spread({ chromium_call }), "%.3f", "<= 0.5x");
    print_breakdown("Quonda.ai, main view", desktop[State::MainView].back().processes);
    print_breakdown("Chromium and quonda_host, main view", browser[State::MainView].back().processes);
    std::fflush(stdout);

    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    std::_Exit(0);
}

// Child processes: arguments passed unchanged, captured output, start failures, time limits, held and
// detached processes, and that none of them is ever left behind as our zombie.
#include "core/child_process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quonda_ai_lib::process {
namespace {

using namespace std::chrono_literals;

// Starts real programs in the three ways on offer: run_captured collects output until the child
// ends, Child holds a running process, and spawn_detached lets one go. Most checks have two
// halves: what the program saw or wrote, and what the kernel still knows about its pid afterwards.
// The fixture supplies a temporary folder for scripts and log files. The checks for any remaining
// child look at the whole test process, so a child leaked by one test can fail a later one.
class ChildProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quonda-process-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // The mode is set by chmod after writing, so the umask does not alter it. An existing file is
    // overwritten, which lets a loop reset its log.
    std::filesystem::path write_file(std::string const& name, std::string const& content, mode_t mode)
    {
        auto path = dir_ / name;
        std::ofstream(path) << content;
        ::chmod(path.c_str(), mode);
        return path;
    }

    std::filesystem::path dir_;
};

std::string read_file(std::filesystem::path const& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// For commands that are expected to start. A failed start is recorded but does not end the test;
// the caller goes on with an empty Output.
Output run(std::vector<std::string> argv, CaptureOptions const& options = {})
{
    auto result = run_captured(Command { .argv = std::move(argv) }, options);
    EXPECT_TRUE(result.has_value()) << result.error();
    return result.value_or(Output {});
}

// Whether `pid` is no child of ours: neither running nor left as a zombie for us to reap.
bool not_our_child(pid_t pid)
{
    int raw;
    // With WNOHANG a running child gives 0 and an ended one its pid, which also reaps it. Only -1
    // with ECHILD means no such child. Passing -1 as the pid asks about all children at once.
    return ::waitpid(pid, &raw, WNOHANG) == -1 && errno == ECHILD;
}

// Signal 0 delivers nothing and only looks the pid up. A zombie is still found, so true also means
// that the process was reaped.
bool gone(pid_t pid) { return ::kill(pid, 0) == -1 && errno == ESRCH; }

TEST_F(ChildProcess, ArgumentsReachTheProgramUnchanged)
{
    struct Case {
        char const* what;
        std::vector<std::string> args;
    };
    Case const cases[] = {
        { "blanks stay inside one argument", { "zwei Worte", "  vorne und hinten  " } },
        { "quotes are not taken apart", { "\"doppelt\"", "'einfach'", "halb\"offen" } },
        { "shell operators are plain text", { "a; rm -rf /tmp/nie", "x && y", "a | b", "> datei", "`id`" } },
        { "variables and globs are not expanded", { "$HOME", "${PATH}", "$(id)", "*", "?.txt", "~" } },
        { "backslashes stay as written", { "a\\b", "\\n", "C:\\Pfad\\" } },
        { "an empty argument is kept", { "", "danach", "" } },
        { "a leading dash is an argument, not an option", { "-n", "--help" } },
        { "UTF-8 and control bytes pass through", { "Grüße — ✓", "tab\there" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // printf itself turns the backslash and n into a line break, and it repeats the format for
        // each argument: "", "danach", "" print as [], [danach] and [], one per line.
        std::vector<std::string> argv { "printf", "[%s]\\n" };
        std::string expected;
        for (auto const& arg : c.args) {
            argv.push_back(arg);
            expected += "[" + arg + "]\n";
        }
        auto output = run(argv);
        EXPECT_EQ(output.out, expected);
        EXPECT_EQ(output.err, "");
        EXPECT_TRUE(output.status.success());
    }
}

TEST_F(ChildProcess, ExitStatusTellsCodeOrSignal)
{
    struct Case {
        char const* what;
        char const* script;
        ExitStatus status;
    };
    Case const cases[] = {
        { "success", "exit 0", { .code = 0, .signal = std::nullopt } },
        { "a failure code", "exit 3", { .code = 3, .signal = std::nullopt } },
        { "the largest code", "exit 255", { .code = 255, .signal = std::nullopt } },
        { "ended by SIGTERM", "kill -TERM $$", { .code = std::nullopt, .signal = SIGTERM } },
        { "ended by SIGKILL", "kill -KILL $$", { .code = std::nullopt, .signal = SIGKILL } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto output = run({ "/bin/sh", "-c", c.script });
        EXPECT_EQ(output.status, c.status);
        // For a child ended by a signal the code is empty, and an empty optional does not equal 0,
        // so success is expected to be false.
        EXPECT_EQ(output.status.success(), c.status.code == 0);
        EXPECT_FALSE(output.timed_out);
    }
}

TEST_F(ChildProcess, StdoutAndStderrAreCapturedApart)
{
    auto output = run({ "/bin/sh", "-c", "echo eins; echo zwei >&2; printf 'drei'; printf '\\0' >&2" });
    EXPECT_EQ(output.out, "eins\ndrei");
    // The length of 6 keeps the final NUL, which the constructor from a plain literal would drop.
    EXPECT_EQ(output.err, std::string("zwei\n\0", 6));
}

TEST_F(ChildProcess, InputBytesAreDelivered)
{
    struct Case {
        char const* what;
        std::optional<std::string_view> input;
        std::string out;
    };
    // An empty view is still an input that is present, unlike nullopt; cat sees an immediate end
    // of file either way. The lengths of 14 carry the text past its NUL.
    Case const cases[] = {
        { "bytes, including a NUL, arrive as given", std::string_view("eins\nzwei\0drei", 14),
          std::string("eins\nzwei\0drei", 14) },
        { "empty input is an immediate end of file", std::string_view(), "" },
        { "without input the child reads /dev/null", std::nullopt, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto output = run({ "cat" }, { .input = c.input, .time_limit = 30s });
        EXPECT_EQ(output.out, c.out);
        EXPECT_TRUE(output.status.success());
        EXPECT_FALSE(output.timed_out);
    }
}

// A child that echoes its input while it also fills standard error stalls any caller that writes all the
// input first or drains one pipe before the other. The time limit only turns a hang into a failure.
TEST_F(ChildProcess, LargeStreamsInAllThreeDirectionsDoNotDeadlock)
{
    std::string input(5 << 20, '\0');
    // 251 is prime and divides no power of two, so blocks of a usual buffer size that get lost or
    // swapped shift the pattern and show up in the comparison.
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<char>(i % 251);
    auto output = run({ "/bin/sh", "-c", "head -c 3145728 /dev/zero >&2; cat; head -c 3145728 /dev/zero >&2" },
        { .input = input, .time_limit = 60s });
    EXPECT_FALSE(output.timed_out);
    EXPECT_TRUE(output.status.success());
    EXPECT_EQ(output.out.size(), input.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of binary data.
    EXPECT_TRUE(output.out == input);
    // Two runs of 3145728 bytes, one before and one after the echo, make 6 << 20.
    EXPECT_EQ(output.err, std::string(6 << 20, '\0'));
}

TEST_F(ChildProcess, ChildThatStopsReadingItsInputIsNoError)
{
    // Without care, writing into the closed pipe raises SIGPIPE and ends the test program itself.
    std::string input(4 << 20, 'x');
    // The 4 MiB are far more than a pipe holds by default, so the writer is still busy when the
    // child exits after its 10 bytes.
    auto output = run({ "/bin/sh", "-c", "head -c 10 >/dev/null; echo fertig" }, { .input = input });
    EXPECT_EQ(output.out, "fertig\n");
    EXPECT_TRUE(output.status.success());

    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    // A SIGPIPE that was blocked rather than consumed would stay pending and strike once it is
    // unblocked.
    EXPECT_FALSE(sigismember(&pending, SIGPIPE)) << "no SIGPIPE is left pending behind";
}

TEST_F(ChildProcess, ProgramThatCannotBeStartedIsAnErrorFromEveryKindOfStart)
{
    auto not_executable = write_file("nur-lesbar", "#!/bin/sh\necho nie\n", 0644);
    // Executable, but without a #! line. execvp would pass such a file to /bin/sh, so this row
    // fails if the start relies on that fallback.
    auto no_binary = write_file("kein-programm", "echo nie\n", 0755);
    struct Case {
        char const* what;
        Command command;
        std::string error;
    };
    // The last two rows hold values that would change meaning unnoticed: as a C string "a\0b"
    // shrinks to "a", and the name "A=B" with value "c" would set A to "B=c".
    Case const cases[] = {
        { "a name not on PATH", { .argv = { "quonda-gibt-es-nicht" } }, "No such file or directory (os error 2)" },
        { "a missing path", { .argv = { "/nonexistent/quonda" } }, "No such file or directory (os error 2)" },
        { "a file without execute permission", { .argv = { not_executable.string() } },
          "Permission denied (os error 13)" },
        { "a folder", { .argv = { dir_.string() } }, "Permission denied (os error 13)" },
        { "a text file without #! is never handed to a shell", { .argv = { no_binary.string() } },
          "Exec format error (os error 8)" },
        { "a missing working folder", { .argv = { "/bin/true" }, .working_dir = dir_ / "fehlt" },
          "No such file or directory (os error 2)" },
        { "no program at all", { .argv = {} }, "Invalid argument (os error 22)" },
        { "an argument with a NUL byte", { .argv = { "/bin/true", std::string("a\0b", 3) } },
          "Invalid argument (os error 22)" },
        { "an environment name with '='", { .argv = { "/bin/true" }, .env = { { "A=B", "c" } } },
          "Invalid argument (os error 22)" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto captured = run_captured(c.command);
        ASSERT_FALSE(captured.has_value());
        EXPECT_EQ(captured.error(), c.error);
        // The same command goes through all three ways of starting, which must agree on the error
        // text. For the detached start the failure has to come back from a process that is not a
        // direct child.
        auto child = Child::spawn(c.command);
        ASSERT_FALSE(child.has_value());
        EXPECT_EQ(child.error(), c.error);
        auto detached = spawn_detached(c.command);
        ASSERT_FALSE(detached.has_value());
        EXPECT_EQ(detached.error(), c.error);
    }
    EXPECT_TRUE(not_our_child(-1)) << "every failed start was reaped";
}

TEST_F(ChildProcess, TimeLimitKillsAndReapsTheChild)
{
    // The limit leaves the shell time to print even on a busy machine.
    auto output = run({ "/bin/sh", "-c", "echo $$; exec sleep 30" }, { .time_limit = 3s });
    EXPECT_TRUE(output.timed_out);
    EXPECT_EQ(output.status, (ExitStatus { .code = std::nullopt, .signal = SIGKILL }));
    ASSERT_FALSE(output.out.empty()) << "what came before the time-out is kept";
    // exec keeps the pid, so the number printed by the shell is that of the sleep that was killed;
    // stoi stops at the line break.
    pid_t pid = std::stoi(output.out);
    EXPECT_TRUE(not_our_child(pid));
    EXPECT_TRUE(gone(pid));
}

TEST_F(ChildProcess, WorkingFolderAndEnvironmentAreHonoured)
{
    ::setenv("QUONDA_PROBE_WEG", "geerbt", 1);
    ::setenv("QUONDA_PROBE_BLEIBT", "geerbt", 1);
    // ${NAME-fehlt} prints "fehlt" only for an unset variable and not for an empty one, so a
    // removed variable must be truly absent.
    write_file("quonda-probe", "#!/bin/sh\npwd\necho \"${QUONDA_PROBE_NEU-fehlt}\"\n"
                               "echo \"${QUONDA_PROBE_WEG-fehlt}\"\necho \"${QUONDA_PROBE_BLEIBT-fehlt}\"\n",
        0755);
    // The program is looked up in the child's PATH, which the command replaces.
    auto result = run_captured({
        .argv = { "quonda-probe" },
        .working_dir = dir_,
        .env = { { "QUONDA_PROBE_NEU", "zuerst" }, { "PATH", dir_.string() }, { "QUONDA_PROBE_WEG", std::nullopt },
            { "QUONDA_PROBE_NEU", "gesetzt" } },
    });
    ::unsetenv("QUONDA_PROBE_WEG");
    ::unsetenv("QUONDA_PROBE_BLEIBT");
    // Checked after the unsetenv calls, because a failing ASSERT leaves the test at once and would
    // leave both variables set for later tests.
    ASSERT_TRUE(result.has_value()) << result.error();
    // QUONDA_PROBE_NEU is given twice and the later value counts. The folder is compared in
    // canonical form because the temporary path may itself contain links.
    EXPECT_EQ(result->out, std::filesystem::canonical(dir_).string() + "\ngesetzt\nfehlt\ngeerbt\n");
    EXPECT_EQ(result->err, "");
}

TEST_F(ChildProcess, ChildStartsWithoutOurDescriptorsAndWithDefaultSigpipe)
{
    // A descriptor some other part of the process opened without O_CLOEXEC.
    int stray = ::fcntl(::open("/dev/null", O_RDONLY), F_DUPFD, 100);
    // F_DUPFD returns the lowest free descriptor from 100 upwards, clear of the low numbers a
    // shell uses itself, and the copy does not carry the close-on-exec flag.
    ASSERT_GE(stray, 100);
    struct sigaction ignore {}, old {};
    // An ignored signal stays ignored across exec, so the child would inherit this setting unless
    // the start resets it.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);

    auto output = run({ "/bin/sh", "-c",
        "if [ -e /dev/fd/" + std::to_string(stray) + " ]; then echo offen; else echo zu; fi; yes | head -n 1" });

    ::sigaction(SIGPIPE, &old, nullptr);
    ::close(stray);
    // head leaves after one line while yes keeps writing. With SIGPIPE ignored, yes would get a
    // write error and report it on standard error.
    EXPECT_EQ(output.out, "zu\ny\n");
    EXPECT_EQ(output.err, "") << "yes ends by SIGPIPE instead of complaining about a broken pipe";
}

TEST_F(ChildProcess, DetachedProcessRunsOnAndIsNotOurChild)
{
    auto pid = spawn_detached({ .argv = { "sleep", "30" } });
    ASSERT_TRUE(pid.has_value()) << pid.error();
    EXPECT_EQ(::kill(*pid, 0), 0) << "still running after the call returned";
    EXPECT_TRUE(not_our_child(*pid));
    EXPECT_TRUE(not_our_child(-1)) << "the intermediate child was reaped";
    // In a separate session the process is not tied to our controlling terminal.
    EXPECT_NE(::getsid(*pid), ::getsid(0)) << "it runs in a session of its own";
    ::kill(*pid, SIGKILL);
}

TEST_F(ChildProcess, DetachedProcessAppendsItsOutputToTheLogFile)
{
    auto log = write_file("ollama.log", "alt\n", 0644);
    // read fails at once on an empty standard input, so "eof" in the log shows that the detached
    // process does not wait on our input.
    auto pid = spawn_detached({ .argv = { "/bin/sh", "-c", "echo aus; echo fehler >&2; read x || echo eof" } },
        Stdio::append_to(log));
    ASSERT_TRUE(pid.has_value()) << pid.error();
    std::string const expected = "alt\naus\nfehler\neof\n";
    // The process is no child of ours and cannot be waited for, so the log is polled, for up to
    // about ten seconds.
    for (int i = 0; i < 1000 && read_file(log) != expected; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(read_file(log), expected);
    ::kill(*pid, SIGKILL);
}

TEST_F(ChildProcess, HeldChildIsWaitedForAndKilled)
{
    auto child = Child::spawn({ .argv = { "sleep", "30" } });
    ASSERT_TRUE(child.has_value()) << child.error();
    auto running = child->try_wait();
    ASSERT_TRUE(running.has_value()) << running.error();
    // Two layers: the call itself succeeded, and the empty optional inside says that the child has
    // not ended yet.
    EXPECT_EQ(*running, std::nullopt);

    EXPECT_TRUE(child->kill().has_value());
    auto status = child->wait();
    ASSERT_TRUE(status.has_value()) << status.error();
    EXPECT_EQ(*status, (ExitStatus { .code = std::nullopt, .signal = SIGKILL }));
    EXPECT_TRUE(not_our_child(child->pid()));
    // Once the child is reaped, the system may give its pid to another process, so the handle has
    // to know that its child has ended.
    EXPECT_TRUE(child->kill().has_value()) << "killing an ended child is no error";
    auto again = child->try_wait();
    ASSERT_TRUE(again.has_value());
    // The kernel hands out an exit status once; later calls must answer from what the handle
    // remembers.
    EXPECT_EQ(*again, *status);

    auto exits = Child::spawn({ .argv = { "/bin/sh", "-c", "exit 4" } });
    ASSERT_TRUE(exits.has_value()) << exits.error();
    EXPECT_EQ(exits->wait().value_or(ExitStatus {}).code, 4);
}

// Runs `body` on a thread of its own: whether it came back within `limit`. A body that hangs is left behind.
bool returns_within(std::function<void()> body, std::chrono::seconds limit)
{
    // The promise is shared because the detached thread may outlive this function and still set it
    // after the time limit has passed.
    auto done = std::make_shared<std::promise<void>>();
    auto returned = done->get_future();
    std::thread([body = std::move(body), done] {
        body();
        done->set_value();
    }).detach();
    return returned.wait_for(limit) == std::future_status::ready;
}

TEST_F(ChildProcess, DroppedChildIsKilledAndReaped)
{
    // This sleep does not end by itself, so a handle that waits without killing would hang.
    auto first = Child::spawn({ .argv = { "sleep", "infinity" } });
    auto second = Child::spawn({ .argv = { "sleep", "infinity" } });
    ASSERT_TRUE(first.has_value()) << first.error();
    ASSERT_TRUE(second.has_value()) << second.error();
    // Both pids are noted before the moves, since a moved-from handle no longer knows its own.
    pid_t const moved = first->pid();
    pid_t const replaced = second->pid();
    // Should a handle fail to kill, this lets its wait end once the test has failed.
    struct KillOnFailure {
        std::vector<pid_t> pids;
        ~KillOnFailure()
        {
            // Signals are sent only after a failure. In a passing run both children are already
            // reaped, and their pids could belong to other processes.
            if (::testing::Test::HasFailure())
                for (pid_t pid : pids)
                    ::kill(pid, SIGKILL);
        }
    } kill_on_failure { { moved, replaced } };

    struct Held {
        std::optional<Child> one;
        std::optional<Child> other;
    };
    // Each body run on a thread copies this pointer, so the handles stay alive for a thread that
    // hangs and is left behind.
    auto held = std::make_shared<Held>(Held { std::move(*first), std::move(*second) });
    EXPECT_EQ(first->pid(), -1) << "a moved-from handle holds nothing";
    EXPECT_EQ(held->one->pid(), moved);

    // The time limits only turn a handle that waits without killing into a failure instead of a hang.
    EXPECT_TRUE(returns_within([held] { *held->other = std::move(*held->one); }, 20s))
        << "the child held before a move-assignment is let go first";
    // The assignment has to end the process that "other" held before taking over the new one; the
    // moved child stays alive until the reset below.
    EXPECT_TRUE(not_our_child(replaced));
    EXPECT_TRUE(gone(replaced));
    EXPECT_TRUE(returns_within([held] { held->other.reset(); }, 20s));
    EXPECT_TRUE(not_our_child(moved));
    EXPECT_TRUE(gone(moved));
}

TEST_F(ChildProcess, HeldChildWritesItsStreamsToAFile)
{
    struct Case {
        char const* what;
        bool own_descriptor;
    };
    Case const cases[] = {
        { "appended to a file by name", false },
        { "through a descriptor the caller opened", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto log = write_file("comfyui.log", "alt\n", 0644);
        // O_APPEND is needed to keep "alt", since writing would otherwise start at offset 0.
        // O_CLOEXEC means the child gets the file only as its redirected streams.
        int fd = c.own_descriptor ? ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
        Stdio to_log = c.own_descriptor ? Stdio::file(fd) : Stdio::append_to(log);
        auto child = Child::spawn({ .argv = { "/bin/sh", "-c", "echo aus; echo fehler >&2; read x || echo eof" } },
            { .in = Stdio::null(), .out = to_log, .err = to_log });
        // Closed before the child is waited for: it writes through its own copies, so the caller's
        // descriptor has to stay open only until the start returns.
        if (fd >= 0)
            ::close(fd);
        ASSERT_TRUE(child.has_value()) << child.error();
        EXPECT_TRUE(child->wait().value_or(ExitStatus {}).success());
        // No polling is needed here, because wait returns after the shell has ended and its writes
        // are done. Both streams append to one file, so the lines keep the order in which they
        // were written.
        EXPECT_EQ(read_file(log), "alt\naus\nfehler\neof\n");
    }
}

} // namespace
} // namespace quonda_ai_lib::process

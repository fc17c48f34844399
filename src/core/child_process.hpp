// Child processes: started from an argument vector (never through a shell), and always reaped.
//
// Three ways to start a program, one for each kind of life it has:
//   1. `run_captured` runs a tool to its end and hands back its exit status and both output streams.
//   2. `Child` holds a long-running process that we stop later; dropping it kills and reaps the process.
//   3. `spawn_detached` starts a process that keeps running on its own, in a session of its own, and is
//      never our child (it is re-parented at once), so it can neither become our zombie nor die with us.
// A program that cannot be started is an error text ("No such file or directory (os error 2)"), not an
// exit code. Every descriptor we open is close-on-exec, and the child closes whatever else it inherited.
#pragma once

#include "result.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace quonda_ai_lib::process {

// One change to the inherited environment: set `name` to `value`, or remove `name` when there is no value.
struct EnvChange {
    std::string name;
    std::optional<std::string> value = {};
};

// What to start. `argv[0]` is the program: looked up in the child's PATH when it holds no slash (the
// inherited PATH unless `env` changes it), otherwise taken as a path. Programs are executed directly; a file
// that is neither a binary nor a "#!" script fails with "Exec format error" instead of going to a shell.
struct Command {
    std::vector<std::string> argv = {};
    std::optional<std::filesystem::path> working_dir = {};
    std::vector<EnvChange> env = {}; // applied in order over the inherited environment
};

// How a process ended: `code` when it exited, `signal` when a signal ended it.
struct ExitStatus {
    std::optional<int> code = {};
    std::optional<int> signal = {};

    bool success() const { return code == 0; }
    bool operator==(ExitStatus const&) const = default;
};

// Where one standard stream of a child goes.
class Stdio {
public:
    static Stdio inherit() { return Stdio(Kind::Inherit); }
    static Stdio null() { return Stdio(Kind::Null); }
    // The file is created if missing (0666 before the umask) and written at its end.
    static Stdio append_to(std::filesystem::path file);
    // A descriptor the caller owns and keeps open until the start has returned.
    static Stdio file(int fd);

    enum class Kind { Inherit, Null, Append, Fd };
    Kind kind() const { return kind_; }
    std::filesystem::path const& path() const { return path_; }
    int fd() const { return fd_; }

private:
    explicit Stdio(Kind kind)
        : kind_(kind)
    {
    }
    Kind kind_;
    std::filesystem::path path_;
    int fd_ = -1;
};

struct CaptureOptions {
    // Bytes written to the child's standard input, which is then closed; without them it reads /dev/null.
    std::optional<std::string_view> input = {};
    // After this long the child is killed (SIGKILL) and reaped, and the result says it timed out.
    std::optional<std::chrono::milliseconds> time_limit = {};
};

struct Output {
    ExitStatus status;
    std::string out; // standard output, byte for byte
    std::string err; // standard error, byte for byte
    bool timed_out = false; // the time limit ended it; `out` and `err` hold what came before
};

// Runs the program to its end. Both output streams are read at the same time as the input is written, so a
// child that fills one pipe while we wait on another cannot stall either side. A child that stops reading
// its input early is not an error.
Result<Output> run_captured(Command const& command, CaptureOptions const& options = {});

// Starts the program in a new session with standard input on /dev/null and standard output and error both
// sent to `output`, and returns once it has been started. The process is not our child: we never wait for it
// and never stop it. The returned pid is for information only; the process may be gone by the time it is read.
Result<pid_t> spawn_detached(Command const& command, Stdio const& output = Stdio::null());

// The standard streams of a held child.
struct ChildStreams {
    Stdio in = Stdio::inherit();
    Stdio out = Stdio::inherit();
    Stdio err = Stdio::inherit();
};

// A process that we started and own until it has ended and been reaped.
class Child {
public:
    static Result<Child> spawn(Command const& command, ChildStreams const& streams = {});

    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    Child(Child const&) = delete;
    Child& operator=(Child const&) = delete;
    // Kills a process that is still running and reaps it, so it never lingers as a zombie.
    ~Child();

    pid_t pid() const { return pid_; }

    // Without blocking: the status once the process has ended (it is reaped then), nothing while it runs.
    Result<std::optional<ExitStatus>> try_wait();
    // Sends SIGKILL; a process that has already ended is no error. Does not wait.
    Result<void> kill();
    // Blocks until the process has ended, and reaps it.
    Result<ExitStatus> wait();

private:
    explicit Child(pid_t pid)
        : pid_(pid)
    {
    }
    void kill_and_reap();

    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;

    friend Result<Output> run_captured(Command const&, CaptureOptions const&);
};

} // namespace quonda_ai_lib::process

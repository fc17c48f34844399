// Starting, capturing, holding and detaching child processes with fork and execve.
//
// Everything the child needs (argument and environment arrays, the candidate paths of the program, the
// descriptors for its standard streams) is built before fork, because between fork and exec the child of a
// multi-threaded process may only make async-signal-safe calls. The child reports a failed exec through a
// close-on-exec pipe: end of file means the exec succeeded, an errno value means it did not.
#include "child_process.hpp"

#include "core/unique_fd.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <map>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace quonda_ai_lib::process {

namespace {

// "No such file or directory (os error 2)"
std::string os_error_text(int error)
{
    return std::error_code(error, std::system_category()).message() + " (os error " + std::to_string(error) + ")";
}

std::unexpected<std::string> os_failure(int error) { return fail(os_error_text(error)); }

using Fd = UniqueFd;

struct Pipe {
    Fd read;
    Fd write;
};

Result<Pipe> make_pipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return os_failure(errno);
    return Pipe { Fd(fds[0]), Fd(fds[1]) };
}

Result<Fd> open_fd(char const* path, int flags)
{
    int fd;
    do
        fd = ::open(path, flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return os_failure(errno);
    return Fd(fd);
}

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The command turned into the plain arrays that execve takes.
struct Prepared {
    std::vector<std::string> args;
    std::vector<char*> argv;
    std::vector<std::string> env;
    std::vector<char*> envp;
    std::vector<std::string> candidates; // tried in order, as execvp would
    std::string working_dir;
    bool has_working_dir = false;
    int fd_limit = 0; // for closing inherited descriptors where close_range is missing
};

std::vector<std::string> program_candidates(std::string const& program, std::optional<std::string> const& path)
{
    if (program.empty() || program.find('/') != std::string::npos)
        return { program };
    // NB: the same default as the C library's execvp.
    std::string_view dirs = path ? std::string_view(*path) : std::string_view("/bin:/usr/bin");
    std::vector<std::string> candidates;
    while (true) {
        auto colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        // An empty entry means the working folder.
        candidates.push_back((dir.empty() ? std::string(".") : std::string(dir)) + "/" + program);
        if (colon == std::string_view::npos)
            break;
        dirs.remove_prefix(colon + 1);
    }
    return candidates;
}

Result<Prepared> prepare(Command const& command)
{
    if (command.argv.empty())
        return os_failure(EINVAL);
    Prepared p;
    for (auto const& arg : command.argv) {
        if (holds_nul(arg))
            return os_failure(EINVAL);
        p.args.push_back(arg);
    }
    for (auto& arg : p.args)
        p.argv.push_back(arg.data());
    p.argv.push_back(nullptr);

    // Later changes of the same name win.
    std::map<std::string, std::optional<std::string>, std::less<>> changes;
    for (auto const& change : command.env) {
        if (change.name.empty() || change.name.find('=') != std::string::npos || holds_nul(change.name)
            || (change.value && holds_nul(*change.value)))
            return os_failure(EINVAL);
        changes.insert_or_assign(change.name, change.value);
    }
    std::optional<std::string> path;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        std::string_view name = text.substr(0, text.find('='));
        if (changes.contains(name))
            continue;
        if (name == "PATH" && text.size() > name.size())
            path = std::string(text.substr(name.size() + 1));
        p.env.emplace_back(text);
    }
    for (auto const& [name, value] : changes) {
        if (name == "PATH")
            path = value;
        if (value)
            p.env.push_back(name + "=" + *value);
    }
    for (auto& entry : p.env)
        p.envp.push_back(entry.data());
    p.envp.push_back(nullptr);

    p.candidates = program_candidates(p.args[0], path);

    if (command.working_dir) {
        p.working_dir = command.working_dir->string();
        if (holds_nul(p.working_dir))
            return os_failure(EINVAL);
        p.has_working_dir = true;
    }

    rlimit limit {};
    p.fd_limit = (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        ? static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20))
        : 1 << 16;
    return p;
}

// The descriptors that become the child's fd 0, 1 and 2; -1 leaves ours in place.
struct Redirects {
    int fds[3] = { -1, -1, -1 };
};

// The descriptors a `Stdio` asks for, opened in the parent; `opened` keeps them until the start has returned.
Result<int> stdio_fd(Stdio const& stdio, int target, std::vector<Fd>& opened)
{
    switch (stdio.kind()) {
    case Stdio::Kind::Inherit:
        return -1;
    case Stdio::Kind::Null:
        opened.push_back(TRY(open_fd("/dev/null", target == 0 ? O_RDONLY : O_WRONLY)));
        return opened.back().get();
    case Stdio::Kind::Append:
        opened.push_back(TRY(open_fd(stdio.path().c_str(), O_WRONLY | O_CREAT | O_APPEND)));
        return opened.back().get();
    case Stdio::Kind::Fd:
        if (stdio.fd() < 0)
            return os_failure(EBADF);
        return stdio.fd();
    }
    return -1;
}

[[noreturn]] void report_and_exit(int report_fd, int error)
{
    ssize_t ignored = ::write(report_fd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// Runs in the forked child: only async-signal-safe calls from here on.
[[noreturn]] void exec_child(Prepared const& p, Redirects const& redirects, int report_fd)
{
    // A process that had closed its own standard streams may have been given the report pipe as one of them.
    if (report_fd < 3)
        report_fd = ::fcntl(report_fd, F_DUPFD_CLOEXEC, 3);

    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // NB: we may ignore SIGPIPE ourselves; the programs we start expect the default.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &default_action, nullptr);

    // First lift every source above 2, so that moving one into place cannot overwrite another.
    int lifted[3] = { -1, -1, -1 };
    for (int i = 0; i < 3; ++i) {
        if (redirects.fds[i] < 0)
            continue;
        lifted[i] = ::fcntl(redirects.fds[i], F_DUPFD_CLOEXEC, 3);
        if (lifted[i] < 0)
            report_and_exit(report_fd, errno);
    }
    for (int i = 0; i < 3; ++i) {
        if (lifted[i] >= 0 && ::dup2(lifted[i], i) < 0)
            report_and_exit(report_fd, errno);
    }

    // Whatever else we inherited (descriptors other threads opened without O_CLOEXEC) ends at the exec.
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < p.fd_limit; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }

    if (p.has_working_dir && ::chdir(p.working_dir.c_str()) != 0)
        report_and_exit(report_fd, errno);

    int error = ENOENT;
    bool denied = false;
    for (auto const& candidate : p.candidates) {
        ::execve(candidate.c_str(), p.argv.data(), p.envp.data());
        error = errno;
        // As execvp: a candidate that is missing or not permitted lets the search go on.
        if (error == EACCES)
            denied = true;
        else if (error != ENOENT && error != ENOTDIR && error != ESTALE && error != ENODEV && error != ETIMEDOUT)
            break;
    }
    if (denied && (error == ENOENT || error == ENOTDIR || error == ESTALE || error == ENODEV || error == ETIMEDOUT))
        error = EACCES;
    report_and_exit(report_fd, error);
}

Result<ExitStatus> decode(int raw)
{
    if (WIFEXITED(raw))
        return ExitStatus { .code = WEXITSTATUS(raw), .signal = std::nullopt };
    if (WIFSIGNALED(raw))
        return ExitStatus { .code = std::nullopt, .signal = WTERMSIG(raw) };
    return os_failure(EINVAL);
}

// Blocking waitpid that survives signals.
int wait_raw(pid_t pid, int& raw, int flags)
{
    int got;
    do
        got = ::waitpid(pid, &raw, flags);
    while (got < 0 && errno == EINTR);
    return got;
}

ssize_t read_retrying(int fd, void* buffer, std::size_t size)
{
    ssize_t got;
    do
        got = ::read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

// Forks and execs; returns once the exec has succeeded, or its error after reaping the failed child.
Result<pid_t> start(Prepared const& p, Redirects const& redirects)
{
    auto report = TRY(make_pipe());
    pid_t pid = ::fork();
    if (pid < 0)
        return os_failure(errno);
    if (pid == 0)
        exec_child(p, redirects, report.write.get());
    report.write.reset();

    int error = 0;
    ssize_t got = read_retrying(report.read.get(), &error, sizeof error);
    if (got <= 0)
        return pid;
    int raw;
    wait_raw(pid, raw, 0);
    return os_failure(got == sizeof error ? error : EIO);
}

// Blocks SIGPIPE on this thread while we write to a child's input, so a child that has stopped reading gives
// us EPIPE instead of ending the whole process. The signal raised by our own write is taken back.
class SigpipeBlock {
public:
    SigpipeBlock()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
        sigset_t pending;
        sigemptyset(&pending);
        ::sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeBlock()
    {
        if (raised_ && !was_pending_) {
            timespec zero {};
            while (::sigtimedwait(&pipe_, nullptr, &zero) < 0 && errno == EINTR) { }
        }
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeBlock(SigpipeBlock const&) = delete;
    SigpipeBlock& operator=(SigpipeBlock const&) = delete;

    void raised() { raised_ = true; }

private:
    sigset_t pipe_;
    sigset_t old_;
    bool was_pending_ = false;
    bool raised_ = false;
};

void set_nonblocking(int fd)
{
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

} // namespace

Stdio Stdio::append_to(std::filesystem::path file)
{
    Stdio stdio(Kind::Append);
    stdio.path_ = std::move(file);
    return stdio;
}

Stdio Stdio::file(int fd)
{
    Stdio stdio(Kind::Fd);
    stdio.fd_ = fd;
    return stdio;
}

Result<Output> run_captured(Command const& command, CaptureOptions const& options)
{
    using Clock = std::chrono::steady_clock;
    bool const limited = options.time_limit.has_value();
    auto const deadline = limited ? Clock::now() + *options.time_limit : Clock::time_point::max();

    auto prepared = TRY(prepare(command));
    auto out = TRY(make_pipe());
    auto err = TRY(make_pipe());
    Pipe in;
    Fd null_in;
    if (options.input)
        in = TRY(make_pipe());
    else
        null_in = TRY(open_fd("/dev/null", O_RDONLY));

    Redirects redirects;
    redirects.fds[0] = options.input ? in.read.get() : null_in.get();
    redirects.fds[1] = out.write.get();
    redirects.fds[2] = err.write.get();
    // From here on the child is held: an early return kills and reaps it.
    Child child(TRY(start(prepared, redirects)));
    in.read.reset();
    null_in.reset();
    out.write.reset();
    err.write.reset();

    Output result;
    std::string_view input = options.input.value_or(std::string_view());
    if (in.write && input.empty())
        in.write.reset();
    if (in.write)
        set_nonblocking(in.write.get());

    SigpipeBlock sigpipe;
    std::string buffer(64 * 1024, '\0');
    auto remaining_ms = [&]() -> int {
        if (!limited)
            return -1;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
    };
    auto time_is_up = [&] { return limited && Clock::now() >= deadline; };
    auto timed_out = [&]() -> Result<Output> {
        (void)child.kill();
        result.status = TRY(child.wait());
        result.timed_out = true;
        return std::move(result);
    };

    while (in.write || out.read || err.read) {
        if (time_is_up())
            return timed_out();
        pollfd fds[3];
        nfds_t count = 0;
        for (auto [fd, events] : { std::pair { &in.write, POLLOUT }, { &out.read, POLLIN }, { &err.read, POLLIN } }) {
            if (*fd)
                fds[count++] = { fd->get(), static_cast<short>(events), 0 };
        }
        int ready = ::poll(fds, count, remaining_ms());
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return os_failure(errno);
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0)
                continue;
            if (in.write && fds[i].fd == in.write.get()) {
                ssize_t wrote = ::write(in.write.get(), input.data(), std::min<std::size_t>(input.size(), 64 * 1024));
                if (wrote > 0) {
                    input.remove_prefix(static_cast<std::size_t>(wrote));
                    if (input.empty())
                        in.write.reset();
                } else if (wrote < 0 && errno == EPIPE) {
                    // The child stopped reading; what it did not take is dropped.
                    sigpipe.raised();
                    in.write.reset();
                } else if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
                    return os_failure(errno);
                } else if (fds[i].revents & (POLLERR | POLLHUP)) {
                    in.write.reset();
                }
                continue;
            }
            Fd& source = (out.read && fds[i].fd == out.read.get()) ? out.read : err.read;
            std::string& sink = &source == &out.read ? result.out : result.err;
            ssize_t got = read_retrying(source.get(), buffer.data(), buffer.size());
            if (got > 0)
                sink.append(buffer.data(), static_cast<std::size_t>(got));
            else if (got == 0)
                source.reset();
            else if (errno != EAGAIN)
                return os_failure(errno);
        }
    }

    if (!limited) {
        result.status = TRY(child.wait());
        return result;
    }
    // Both pipes are closed, so the child has normally ended already; one that closed them and runs on is
    // looked at in short steps until the time is up.
    auto step = std::chrono::milliseconds(1);
    while (true) {
        if (auto status = TRY(child.try_wait())) {
            result.status = *status;
            return result;
        }
        if (time_is_up())
            return timed_out();
        std::this_thread::sleep_for(std::min<Clock::duration>(step, deadline - Clock::now()));
        step = std::min(step * 2, std::chrono::milliseconds(50));
    }
}

Result<pid_t> spawn_detached(Command const& command, Stdio const& output)
{
    auto prepared = TRY(prepare(command));
    std::vector<Fd> opened;
    opened.reserve(3);
    Redirects redirects;
    redirects.fds[0] = TRY(stdio_fd(Stdio::null(), 0, opened));
    redirects.fds[1] = TRY(stdio_fd(output, 1, opened));
    redirects.fds[2] = redirects.fds[1];

    // The intermediate child starts the grandchild in a new session, waits only for the outcome of its exec
    // and exits at once, which leaves the grandchild to the init process. It reports either the grandchild's
    // pid or the errno of whatever failed.
    struct Message {
        pid_t pid;
        int error;
    };
    auto report = TRY(make_pipe());
    pid_t middle = ::fork();
    if (middle < 0)
        return os_failure(errno);
    if (middle == 0) {
        ::setsid();
        Message m { -1, 0 };
        int exec_report[2];
        if (::pipe2(exec_report, O_CLOEXEC) != 0) {
            m.error = errno;
        } else {
            pid_t grandchild = ::fork();
            if (grandchild == 0) {
                ::close(exec_report[0]);
                exec_child(prepared, redirects, exec_report[1]);
            }
            ::close(exec_report[1]);
            if (grandchild < 0) {
                m.error = errno;
            } else {
                int error = 0;
                ssize_t got;
                do
                    got = ::read(exec_report[0], &error, sizeof error);
                while (got < 0 && errno == EINTR);
                if (got == sizeof error)
                    m.error = error;
                else
                    m.pid = grandchild;
            }
        }
        ssize_t ignored = ::write(report.write.get(), &m, sizeof m);
        (void)ignored;
        ::_exit(0);
    }
    report.write.reset();
    int raw;
    wait_raw(middle, raw, 0);

    Message m { -1, 0 };
    if (read_retrying(report.read.get(), &m, sizeof m) != sizeof m)
        return os_failure(ECHILD);
    if (m.error != 0)
        return os_failure(m.error);
    return m.pid;
}

Result<Child> Child::spawn(Command const& command, ChildStreams const& streams)
{
    auto prepared = TRY(prepare(command));
    std::vector<Fd> opened;
    opened.reserve(3);
    Redirects redirects;
    redirects.fds[0] = TRY(stdio_fd(streams.in, 0, opened));
    redirects.fds[1] = TRY(stdio_fd(streams.out, 1, opened));
    redirects.fds[2] = TRY(stdio_fd(streams.err, 2, opened));
    return Child(TRY(start(prepared, redirects)));
}

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1))
    , status_(std::exchange(other.status_, std::nullopt))
{
}

Child& Child::operator=(Child&& other) noexcept
{
    if (this != &other) {
        kill_and_reap();
        pid_ = std::exchange(other.pid_, -1);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

Child::~Child() { kill_and_reap(); }

void Child::kill_and_reap()
{
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int raw;
        wait_raw(pid_, raw, 0);
    }
    pid_ = -1;
    status_.reset();
}

Result<std::optional<ExitStatus>> Child::try_wait()
{
    if (status_)
        return status_;
    int raw;
    pid_t got = wait_raw(pid_, raw, WNOHANG);
    if (got < 0)
        return os_failure(errno);
    if (got == 0)
        return std::optional<ExitStatus>();
    status_ = TRY(decode(raw));
    return status_;
}

Result<void> Child::kill()
{
    // NB: once reaped, the pid may already belong to someone else.
    if (status_)
        return {};
    if (::kill(pid_, SIGKILL) != 0 && errno != ESRCH)
        return os_failure(errno);
    return {};
}

Result<ExitStatus> Child::wait()
{
    if (status_)
        return *status_;
    int raw;
    if (wait_raw(pid_, raw, 0) < 0)
        return os_failure(errno);
    status_ = TRY(decode(raw));
    return *status_;
}

} // namespace quonda_ai_lib::process

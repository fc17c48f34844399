// The Studio backend's process lifecycle.
#include "backend.hpp"

#include "einstellungen.hpp"
#include "texte.hpp"
#include "umgebung.hpp"

#include "core/error_text.hpp"
#include "core/unique_fd.hpp"
#include "core/numbers.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace quonda_ai_lib::studio {

namespace fs = std::filesystem;

namespace {

// Runs the backend, ComfyUI's main.py under the Studio folder's Python, and reports on it.
// `studio_running` tries a TCP connection, and start, status and restart build on its answer. The
// child handle in `StudioProc` is shared between start and stop and is touched only under its
// mutex. Leftover backends are found through Linux's /proc, from the port to socket inodes to
// process ids. An unreadable file yields empty text here, which the /proc readers take as no rows
// or an empty command line.
std::string datei_text(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// The socket inodes of listeners on `port` in one of /proc/net/tcp and /proc/net/tcp6.
void lauschende_inodes(fs::path const& tabelle, std::uint16_t port, std::set<std::string>& inodes)
{
    std::istringstream zeilen(datei_text(tabelle));
    std::string zeile;
    std::getline(zeilen, zeile); // the heading
    while (std::getline(zeilen, zeile)) {
        auto const felder = split_white_space(zeile);
        // Field 1 is the local address, 3 the state and 9 the inode; the count is tested first so
        // that index 9 exists.
        if (felder.size() < 10 || felder[3] != "0A") // 0A: LISTEN
            continue;
        auto const lokal = felder[1];
        auto const doppelpunkt = lokal.rfind(':');
        if (doppelpunkt == std::string_view::npos)
            continue;
        auto const port_hex = std::string(lokal.substr(doppelpunkt + 1));
        // The port is hexadecimal: "0100007F:1FFC" means port 8188. The inode is stored in the
        // form "socket:[12345]", just as the links under /proc/<pid>/fd read, so the two can be
        // compared as text.
        if (std::strtoul(port_hex.c_str(), nullptr, 16) == port)
            inodes.insert("socket:[" + std::string(felder[9]) + "]");
    }
}

// The command line of a process with its arguments joined by blanks.
std::string befehlszeile(pid_t pid)
{
    auto text = datei_text(fs::path("/proc") / std::to_string(pid) / "cmdline");
    // The kernel separates the arguments with NUL bytes.
    for (auto& c : text) {
        if (c == '\0')
            c = ' ';
    }
    return utf8_lossy(text);
}

// Returns the first match in directory order, which is unspecified, so with several checkpoints
// the choice is not by name. A missing folder gives no model.
std::optional<std::string> erster_checkpoint(fs::path const& studio)
{
    std::error_code error;
    fs::directory_iterator it(studio / "ComfyUI" / "models" / "checkpoints", error);
    if (error)
        return std::nullopt;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            return std::nullopt;
        auto const name = path_text_lossy(it->path().filename());
        if (name.ends_with(".safetensors"))
            return name;
    }
    return std::nullopt;
}

bool probe_laufen_lassen(fs::path const& studio)
{
    auto output = process::run_captured(
        { .argv = { venv_bin(studio, "python").string(), "-c",
              "import sys;print(sys.version_info[0], sys.version_info[1])" } },
        { .time_limit = studio_einstellungen().probe_limit });
    // A probe that gives no output to judge counts as too old, so a broken Python environment is
    // reported as needing repair.
    if (!output)
        return true;
    return python_zu_alt(output->out);
}

} // namespace

ordered_json StudioStatus::to_json() const
{
    ordered_json out = ordered_json::object();
    out["installed"] = installed;
    out["running"] = running;
    // The key stays present as null when no checkpoint was found.
    out["model"] = model ? ordered_json(*model) : ordered_json(nullptr);
    out["reparatur_noetig"] = reparatur_noetig;
    return out;
}

process::Command backend_befehl(fs::path const& studio)
{
    auto const einstellungen = studio_einstellungen();
    std::vector<std::string> argv { venv_bin(studio, "python").string(), "main.py", "--listen", einstellungen.host,
        "--port", std::to_string(einstellungen.port), "--use-split-cross-attention" };
    if (!nvidia_vorhanden())
        argv.push_back("--cpu");
    // "main.py" is a relative path and is found only through this working directory.
    return { .argv = std::move(argv), .working_dir = studio / "ComfyUI" };
}

// Connects without blocking, so that a silent host costs at most about `verbindung_limit` instead
// of the system's long connect timeout.
bool studio_running()
{
    auto const einstellungen = studio_einstellungen();
    UniqueFd socket { ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0) };
    if (!socket)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(einstellungen.port);
    // Takes a numeric IPv4 address only; a host name such as "localhost" is not resolved and gives
    // false.
    if (::inet_pton(AF_INET, einstellungen.host.c_str(), &address.sin_addr) != 1)
        return false;
    if (::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    pollfd warten { .fd = socket.get(), .events = POLLOUT, .revents = 0 };
    if (::poll(&warten, 1, static_cast<int>(einstellungen.verbindung_limit.count())) != 1)
        return false;
    // A refused connection also makes the socket writable, so `SO_ERROR` has to tell success (0)
    // from failure.
    int fehler = 0;
    socklen_t laenge = sizeof fehler;
    return ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &fehler, &laenge) == 0 && fehler == 0;
}

Result<void> studio_start(App& app, StudioProc& proc)
{
    if (studio_running())
        return {};
    auto const studio = TRY(studio_dir(app));

    std::lock_guard lock(proc.mutex);
    if (proc.child) {
        // A child that is alive but not yet answering on its port is still starting up; this
        // counts as success and prevents a second spawn. If it has ended, or its state can't be
        // read, the old handle is dropped.
        auto ended = proc.child->try_wait();
        if (ended && !*ended)
            return {};
        proc.child.reset();
    }

    // Opened only after the check above, because `O_TRUNC` would otherwise empty the log of a
    // child that is still starting. Output and errors share one descriptor and so one file
    // position, which keeps them from overwriting each other.
    UniqueFd log { ::open((studio / "comfyui.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) };
    if (!log)
        return fail(io_fehler_text(last_os_error()));
    auto child = process::Child::spawn(backend_befehl(studio),
        { .in = process::Stdio::inherit(), .out = process::Stdio::file(log.get()), .err = process::Stdio::file(log.get()) });
    if (!child)
        return fail(format_text(texte::start_fehlgeschlagen, { child.error() }));
    proc.child = std::move(*child);
    return {};
}

Result<void> studio_stop(StudioProc& proc)
{
    // Declared outside the locked block, so the handle is destroyed after the mutex is released
    // and nobody waits on the lock during the reaping. Without a child the stop still succeeds.
    std::optional<process::Child> child;
    {
        std::lock_guard lock(proc.mutex);
        child.swap(proc.child);
        if (child)
            (void)child->kill();
    }
    // Dropping the handle reaps the killed process.
    return {};
}

// Collects the numbers among the tokens and judges the first two: "3 11" is fine, "3 9" and "2 7"
// are too old. Fewer than two numbers count as too old.
bool python_zu_alt(std::string_view ausgabe)
{
    std::vector<std::uint32_t> zahlen;
    for (auto token : split_white_space(utf8_lossy(ausgabe))) {
        if (auto zahl = parse_unsigned<std::uint32_t>(token))
            zahlen.push_back(*zahl);
    }
    if (zahlen.size() < 2)
        return true;
    return (zahlen[0] == 3 && zahlen[1] < 10) || zahlen[0] < 3;
}

Result<StudioStatus> studio_status(App& app)
{
    auto const studio = TRY(studio_dir(app));
    StudioStatus status;
    std::error_code error;
    status.installed = fs::exists(studio / "ComfyUI" / "main.py", error);
    status.model = erster_checkpoint(studio);
    // Without an installation no Python is started and `reparatur_noetig` stays false.
    if (status.installed)
        status.reparatur_noetig = PYTHON_ALT.holen([&] { return probe_laufen_lassen(studio); });
    status.running = studio_running();
    return status;
}

std::vector<pid_t> lauscher_auf_port(std::uint16_t port)
{
    std::set<std::string> inodes;
    lauschende_inodes("/proc/net/tcp", port, inodes);
    // A listener on an IPv6 socket appears only in this table, even when it also accepts IPv4.
    lauschende_inodes("/proc/net/tcp6", port, inodes);
    std::vector<pid_t> pids;
    if (inodes.empty())
        return pids;
    std::error_code error;
    for (fs::directory_iterator it("/proc", error); !error && it != fs::directory_iterator(); it.increment(error)) {
        // Process folders are the ones with numeric names; entries such as "net" are skipped.
        auto const pid = parse_unsigned<std::uint32_t>(it->path().filename().string());
        if (!pid)
            continue;
        std::error_code fd_error;
        // A process that has ended or whose descriptors may not be read sets `fd_error`, and the
        // search goes on with the next one.
        for (fs::directory_iterator fd(it->path() / "fd", fd_error); !fd_error && fd != fs::directory_iterator();
             fd.increment(fd_error)) {
            std::error_code link_error;
            auto const ziel = fs::read_symlink(fd->path(), link_error);
            if (!link_error && inodes.contains(ziel.string())) {
                pids.push_back(static_cast<pid_t>(*pid));
                // One match is enough, so a process holding the socket under several descriptors
                // is listed once.
                break;
            }
        }
    }
    return pids;
}

// True means that a signal was sent, not that the process is gone: `SIGTERM` only asks it to end.
bool studio_waise_beenden()
{
    auto const port = std::to_string(studio_einstellungen().port);
    bool beendet = false;
    for (auto pid : lauscher_auf_port(studio_einstellungen().port)) {
        auto const zeile = befehlszeile(pid);
        // Both texts must occur: a server started as "python -m http.server 8188" has the port but
        // no "main.py" and is left alone.
        if (zeile.find("main.py") != std::string::npos && zeile.find(port) != std::string::npos) {
            if (::kill(pid, SIGTERM) == 0)
                beendet = true;
        }
    }
    return beendet;
}

Result<void> studio_neustart_intern(App& app, StudioProc& proc)
{
    (void)studio_stop(proc);
    (void)studio_waise_beenden();
    auto const einstellungen = studio_einstellungen();
    // The old listener may need a moment to go. Starting while it still answers would make
    // `studio_start` return at once without spawning, so this waits, but for no more than
    // `neustart_runden` pauses.
    for (int runde = 0; runde < einstellungen.neustart_runden; ++runde) {
        if (!studio_running())
            break;
        std::this_thread::sleep_for(einstellungen.neustart_pause);
    }
    return studio_start(app, proc);
}

// Looks in status.messages for the first entry of the form ["execution_error", {...}]. With type
// "ValueError" and message " bad size\n" the result is "ValueError: bad size". Any missing or
// oddly typed part leads to a general text instead of an exception.
std::string studio_fehlertext(json const& eintrag)
{
    json const* meldungen = nullptr;
    if (eintrag.is_object()) {
        auto status = eintrag.find("status");
        if (status != eintrag.end() && status->is_object()) {
            auto it = status->find("messages");
            if (it != status->end())
                meldungen = &*it;
        }
    }
    if (meldungen == nullptr || !meldungen->is_array())
        return texte::unbekannter_fehler;
    for (auto const& meldung : *meldungen) {
        if (!meldung.is_array() || meldung.empty() || meldung[0] != "execution_error")
            continue;
        // An entry without a second element is treated as null, which leaves the default type and
        // an empty message.
        json const daten = meldung.size() > 1 ? meldung[1] : json(nullptr);
        std::string typ = texte::fehler;
        std::string text;
        if (daten.is_object()) {
            if (auto it = daten.find("exception_type"); it != daten.end() && it->is_string())
                typ = it->get<std::string>();
            if (auto it = daten.find("exception_message"); it != daten.end() && it->is_string())
                text = std::string(trim_white_space(it->get<std::string>()));
        }
        return text.empty() ? typ : format_text("{}: {}", { typ, text });
    }
    return texte::unbekannter_fehler;
}

} // namespace quonda_ai_lib::studio

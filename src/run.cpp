// Start-up of the desktop application, its event loop and its end.
//
//   1. the linked SQLite must be SQLCipher, or nothing starts
//   2. the managed state (the migrations in `tresor::Tresor`, `StudioProc`, `HitBox`, `mini::Mini`, …)
//   3. the command dispatcher and the bridge the pages call through
//   4. the generated context, on a thread of its own with a stack of 8 MiB
//   5. the build: GTK, the web context and "dancer", then the setup step
//   6. the event loop on this thread, until exit or restart is asked for (the tray, the page, or SIGTERM,
//      SIGINT and SIGHUP through the loop)
//   7. the exit hook: the Studio backend is killed, open requests cancelled, every thread of the runtime
//      joined and the databases closed; then `run` returns the exit code, or the process starts anew
//
// Every failure up to step 5 ends the process with exit code 101 and a line on standard error. The
// application's objects are never destroyed: the platform's own threads may still hold them. Should a thread
// of the runtime not end within `ende_frist`, the process ends at once and says so on standard error.
#include "run.hpp"

#include "command_table.hpp"
#include "core/error_text.hpp"
#include "desktop/strahl/strahl.hpp"
#include "platform/gtk/gtk_platform.hpp"
#include "shell/bridge/bridge.hpp"
#include "shell/start/beenden.hpp"
#include "shell/start/einrichten.hpp"
#include "shell/start/kontext.hpp"
#include "vault/tresor/verbindung.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace quonda_ai_lib {

namespace {

constexpr int start_fehlgeschlagen = 101;

// How long the end waits for the runtime's threads before it gives up on them.
constexpr std::chrono::seconds ende_frist { 5 };

#ifdef NDEBUG
constexpr bool debug_build = false;
#else
constexpr bool debug_build = true;
#endif

int abbrechen(std::string const& zeile)
{
    std::fprintf(stderr, "%s\n", zeile.c_str());
    return start_fehlgeschlagen;
}

// NB: WebKit loads the plain libsqlite3 with the same symbols; a database opened by it would not be
// encrypted. Opening an in-memory database through the vault refuses a library without SQLCipher.
Result<void> sqlcipher_pruefen()
{
    TRY(tresor::Verbindung::oeffnen(":memory:", std::nullopt));
    return {};
}

// The same program with the same arguments, in place of this process.
[[noreturn]] void neu_starten(int code)
{
    std::ifstream datei("/proc/self/cmdline", std::ios::binary);
    std::string const zeile((std::istreambuf_iterator<char>(datei)), std::istreambuf_iterator<char>());
    std::vector<std::string> teile;
    for (std::size_t anfang = 0; anfang < zeile.size();) {
        auto ende = zeile.find('\0', anfang);
        if (ende == std::string::npos)
            ende = zeile.size();
        teile.push_back(zeile.substr(anfang, ende - anfang));
        anfang = ende + 1;
    }
    std::vector<char*> argv;
    for (auto& teil : teile)
        argv.push_back(teil.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "Quonda.ai: Neustart fehlgeschlagen: %s\n", io_fehler_text(last_os_error()).c_str());
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace

int run()
{
    if (auto geprueft = sqlcipher_pruefen(); !geprueft)
        return abbrechen("Fehler beim Start von Quonda.ai: " + geprueft.error());

    auto* platform = new platform::gtk::GtkPlatform();
    auto* app = new App(Paths::from_environment(), *platform);
    manage_state(*app);
    auto* dispatcher = new Dispatcher(dispatcher_table());
    auto* bridge = new Bridge(*app, *dispatcher);

    auto kontext = start::kontext_auf_eigenem_thread();
    if (!kontext) {
        if (kontext.error().art == start::KontextFehler::Art::Thread)
            return abbrechen("Quonda.ai: the context thread cannot be started: " + kontext.error().text);
        return abbrechen("Quonda.ai: the generated application context failed during its creation: "
            + kontext.error().text);
    }

    char const* entwicklung = std::getenv("QUONDA_DEV_SERVER");
    platform::gtk::BauOptionen const optionen {
        .sandbox = true,
        .debug = debug_build,
        .entwicklung = debug_build && entwicklung != nullptr && std::string(entwicklung) == "1",
        .seiten = {},
    };
    // The one handler of the global shortcuts; nothing is registered until the page switches the selection
    // shortcut on.
    strahl::installieren(*app);
    auto gebaut = [&]() -> Result<void> {
        TRY(platform->init());
        TRY(platform->build(*app, *bridge, *kontext, optionen));
        return start::einrichten(*app);
    }();
    if (!gebaut)
        return abbrechen("Fehler beim Start von Quonda.ai: " + gebaut.error());

    auto const ende = platform->run();
    bool const sauber = start::beenden(*app, ende_frist);
    if (ende.neustart)
        neu_starten(ende.code);
    if (!sauber) {
        std::fprintf(stderr, "Quonda.ai: threads still running %lld s after the end was asked for; ending now\n",
            static_cast<long long>(ende_frist.count()));
        std::fflush(nullptr);
        std::_Exit(ende.code);
    }
    std::fflush(nullptr);
    return ende.code;
}

} // namespace quonda_ai_lib

/*
 * Runs the Studio backend as a real child process, with a fake ComfyUI script in place of the real
 * one, and checks start, stop, restart, status and the search for orphaned listeners. The fixture
 * builds a Studio folder, picks a free port and publishes both through the settings. The held
 * child lives in StudioProc behind a mutex, while "running" is judged by the port, so the tests
 * look at both. The fake is steered by environment variables, which the child inherits and which
 * must therefore be set before the start. Two table tests at the end cover the reading of the
 * Python version and of error texts.
 */
#include "studio/backend.hpp"
#include "studio/einstellungen.hpp"
#include "studio/umgebung.hpp"

#include "core/http_client.hpp"
#include "fakes/fakes.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>

namespace quonda_ai_lib::studio {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TestApp;

// Signal 0 delivers nothing and only asks whether the process exists. A child that has ended but
// was not waited for still exists, so false also means that it was reaped.
bool lebt(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}

// Polls up to 500 times with pauses of 10 ms, so it gives up after about five seconds. It is meant
// for a process whose end is not awaited by the call under test.
bool warte_bis_tot(pid_t pid)
{
    for (int i = 0; i < 500; ++i) {
        if (!lebt(pid))
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// A Studio folder with the fake backend as ComfyUI/main.py and a real Python as the environment's "python",
// started through the real command line on a free port.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variables may come from the surrounding environment or an earlier test, and the
        // child would inherit them. PYTHON_ALT below is cleared for the same reason: it keeps the
        // result of a version probe across tests.
        for (auto name : { "FAKE_COMFY_START_DELAY", "FAKE_COMFY_CRASH", "FAKE_TOOL_STDOUT" })
            ::unsetenv(name);
        PYTHON_ALT.setzen(std::nullopt);
        test = std::make_unique<TestApp>();
        studio = *studio_dir(test->app());
        fs::create_directories(studio / "ComfyUI");
        fs::create_symlink(testing::fakes_dir() / "comfyui" / "main.py", studio / "ComfyUI" / "main.py");
        fs::create_directories(studio / "venv" / "bin");
        fs::create_symlink(testing::echtes_python(), venv_bin(studio, "python"));
        einstellungen.port = testing::freier_port();
        // The marker names a file that does not exist, so the backend is started with --cpu
        // whatever graphics card the machine has. The expected command line in the log depends on
        // it.
        einstellungen.nvidia_marker = test->home() / "keine-nvidia";
        einstellungen.neustart_pause = 50ms;
        // The settings take effect only with this call. A test that changes a field of
        // einstellungen afterwards has to call it again.
        studio_einstellungen_setzen(einstellungen);
    }
    void TearDown() override
    {
        for (auto name : { "FAKE_COMFY_START_DELAY", "FAKE_COMFY_CRASH", "FAKE_TOOL_STDOUT" })
            ::unsetenv(name);
        // Destroying the app also ends a backend that is still held. This comes before the
        // settings are reset, while they still name the port on which it was started.
        test.reset();
        studio_einstellungen_setzen({});
        PYTHON_ALT.setzen(std::nullopt);
    }

    StudioProc& proc() { return test->app().managed<StudioProc>(); }
    // Copies the pid out under the lock, so that callers can compare it later without holding the
    // mutex. No value means that no child is held, even if something else listens on the port.
    std::optional<pid_t> held_pid()
    {
        std::lock_guard lock(proc().mutex);
        return proc().child ? std::optional(proc().child->pid()) : std::nullopt;
    }

    StudioEinstellungen einstellungen;
    std::unique_ptr<TestApp> test;
    fs::path studio;
};

TEST_F(BackendTest, StartStatusAndStopThroughTheCommands)
{
    ASSERT_TRUE(test->call("studio_start"));
    // The command returns once the process is started, not when it listens. Without the wait the
    // log and the status could be read too early.
    ASSERT_TRUE(testing::warte_auf_port(einstellungen.port));
    // The fake writes its arguments to the log, so this compares the whole command line, including
    // the address that limits it to the local machine.
    EXPECT_EQ(testing::datei_inhalt(studio / "comfyui.log"),
        "fake-comfyui --listen 127.0.0.1 --port " + std::to_string(einstellungen.port)
            + " --use-split-cross-attention --cpu\n");

    auto status = test->call("studio_status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->dump(), R"({"installed":true,"running":true,"model":null,"reparatur_noetig":false})");

    // The pid has to be taken before the stop, because afterwards no child is held that could be
    // asked for it.
    auto const pid = *held_pid();
    EXPECT_TRUE(test->call("studio_stop"));
    EXPECT_FALSE(held_pid());
    EXPECT_FALSE(lebt(pid)); // killed and reaped, no zombie
    EXPECT_TRUE(testing::warte_auf_port(einstellungen.port, false));
    // Stopping with nothing running counts as success.
    EXPECT_TRUE(test->call("studio_stop"));
    EXPECT_FALSE(test->call("studio_status")->at("running").get<bool>());
}

TEST_F(BackendTest, WithAnNvidiaGpuTheBackendRunsWithoutCpuSwitch)
{
    std::ofstream(test->home() / "nvidia") << "NVRM\n";
    einstellungen.nvidia_marker = test->home() / "nvidia";
    studio_einstellungen_setzen(einstellungen);
    // With the marker present --cpu is no longer appended, so the switch before it becomes the
    // last argument.
    EXPECT_EQ(backend_befehl(studio).argv.back(), "--use-split-cross-attention");
    EXPECT_EQ(backend_befehl(studio).working_dir, studio / "ComfyUI");
}

TEST_F(BackendTest, ASecondStartWhileTheFirstIsStartingSpawnsNothing)
{
    ::setenv("FAKE_COMFY_START_DELAY", "1", 1);
    // The fake waits a second before it listens, so at the second call the port is still closed.
    // Only the held child can tell that a start is already under way.
    ASSERT_TRUE(studio_start(test->app(), proc()));
    auto const erster = held_pid();
    ASSERT_TRUE(studio_start(test->app(), proc()));
    EXPECT_EQ(held_pid(), erster);
    EXPECT_TRUE(testing::warte_auf_port(einstellungen.port));
}

TEST_F(BackendTest, AForeignListenerCountsAsRunningAndBlocksTheStart)
{
    int fremd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(einstellungen.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A plain listener without any HTTP behaviour takes the port. For the start an open port is
    // enough to count as running, so it reports success, holds no child and creates no log.
    ASSERT_EQ(::bind(fremd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fremd, 4), 0);

    EXPECT_TRUE(studio_start(test->app(), proc()));
    EXPECT_FALSE(held_pid());
    EXPECT_FALSE(fs::exists(studio / "comfyui.log"));
    // Not ours and not a backend: the orphan search leaves it alone.
    EXPECT_FALSE(studio_waise_beenden());
    EXPECT_TRUE(testing::port_offen(einstellungen.port));
    ::close(fremd);
}

TEST_F(BackendTest, AStartWithoutEnvironmentFails)
{
    // Without the folder there is no Python to execute. The system's error reaches the caller as
    // text, and no half-started child is kept.
    fs::remove_all(studio / "venv");
    auto result = test->call("studio_start");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Studio konnte nicht starten: No such file or directory (os error 2)");
    EXPECT_FALSE(held_pid());
}

TEST_F(BackendTest, AStartAfterACrashStartsAgainWithAnEmptyLog)
{
    ::setenv("FAKE_COMFY_CRASH", "3", 1);
    ASSERT_TRUE(studio_start(test->app(), proc()));
    auto const erster = *held_pid();
    // Waits up to five seconds for the crash. try_wait can fail, and it can succeed without a
    // status while the process is still running, so both levels are tested before the loop ends.
    for (int i = 0; i < 500; ++i) {
        std::lock_guard lock(proc().mutex);
        if (auto ended = proc().child->try_wait(); ended && *ended)
            break;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_NE(testing::datei_inhalt(studio / "comfyui.log").find("crash"), std::string::npos);

    ::unsetenv("FAKE_COMFY_CRASH");
    // The ended child is still held at this moment. The start must notice that it is dead and not
    // treat it as a start in progress, as the delayed one above was.
    ASSERT_TRUE(studio_start(test->app(), proc()));
    EXPECT_NE(held_pid(), erster);
    ASSERT_TRUE(testing::warte_auf_port(einstellungen.port));
    // The word written by the first run is gone, so the log is begun anew and not appended to.
    EXPECT_EQ(testing::datei_inhalt(studio / "comfyui.log").find("crash"), std::string::npos);
}

TEST_F(BackendTest, SofortStoppenKillsReapsEndsOrphansAndStartsAgain)
{
    // A backend of an earlier run: listening on the port, not held by us.
    auto waise = process::spawn_detached(backend_befehl(studio));
    ASSERT_TRUE(waise);
    ASSERT_TRUE(testing::warte_auf_port(einstellungen.port));
    ASSERT_TRUE(test->call("studio_start"));
    EXPECT_FALSE(held_pid()); // the orphan answers, so nothing was started

    auto answer = test->call("studio_sofort_stoppen", json::object(), 20s);
    // The orphan occupies the port but is not held. Only if it is ended first can the new backend
    // bind the same port, which is why the command may take far longer than a plain start.
    ASSERT_TRUE(answer) << answer.error();
    auto const neu = held_pid();
    ASSERT_TRUE(neu);
    EXPECT_TRUE(warte_bis_tot(*waise));
    EXPECT_TRUE(testing::warte_auf_port(einstellungen.port));

    // The second round starts from a held child instead of an orphan. It is checked without
    // polling, because the command has to reap its own child before it returns.
    ASSERT_TRUE(test->call("studio_sofort_stoppen", json::object(), 20s));
    EXPECT_NE(held_pid(), neu);
    EXPECT_FALSE(lebt(*neu));
}

TEST_F(BackendTest, TheOrphanSearchFindsOnlyTheListenersOnThePort)
{
    // With nothing listening there is nothing to end, and the answer is false.
    EXPECT_FALSE(studio_waise_beenden());
    ASSERT_TRUE(studio_start(test->app(), proc()));
    ASSERT_TRUE(testing::warte_auf_port(einstellungen.port));
    auto const pid = *held_pid();
    EXPECT_EQ(lauscher_auf_port(einstellungen.port), std::vector<pid_t> { pid });
    // The search goes by the port and not by StudioProc, so it also finds and ends the backend
    // that this app holds itself.
    EXPECT_TRUE(studio_waise_beenden());
    EXPECT_TRUE(testing::warte_auf_port(einstellungen.port, false));
}

TEST_F(BackendTest, TheApplicationsExitKillsTheBackend)
{
    ASSERT_TRUE(test->call("studio_start"));
    ASSERT_TRUE(testing::warte_auf_port(einstellungen.port));
    auto const pid = *held_pid();
    // Destroying the test app stands for the exit of the application. The pid is checked directly
    // afterwards, so the child must have been killed and reaped by then.
    test.reset();
    EXPECT_FALSE(lebt(pid));
    EXPECT_TRUE(testing::warte_auf_port(einstellungen.port, false));
}

TEST_F(BackendTest, StatusReportsTheFirstCheckpointAndTheProbesAnswer)
{
    auto const checkpoints = studio / "ComfyUI" / "models" / "checkpoints";
    fs::create_directories(checkpoints);
    std::ofstream(checkpoints / "a.ckpt") << "";
    // Neither the other extension nor the one in capitals is accepted, so the model stays empty
    // until the file in lower case appears.
    std::ofstream(checkpoints / "B.SAFETENSORS") << "";
    EXPECT_EQ(studio_status(test->app())->model, std::nullopt);
    std::ofstream(checkpoints / "bild.safetensors") << "";
    EXPECT_EQ(studio_status(test->app())->model, "bild.safetensors");

    // With both the script and the Python gone there is no installation. A repair is then not
    // reported either, since that would need something to be repaired.
    fs::remove(studio / "ComfyUI" / "main.py");
    fs::remove(venv_bin(studio, "python"));
    PYTHON_ALT.setzen(std::nullopt);
    auto status = studio_status(test->app());
    EXPECT_FALSE(status->installed);
    EXPECT_FALSE(status->reparatur_noetig);
    EXPECT_FALSE(PYTHON_ALT.lesen()); // no probe without an installation
}

TEST_F(BackendTest, TheVersionProbeIsMadeOnceAndCached)
{
    // The script is still there, so this counts as an installation whose Python cannot be run. The
    // failed probe is cached as "too old".
    fs::remove(venv_bin(studio, "python"));
    EXPECT_TRUE(studio_status(test->app())->reparatur_noetig);
    testing::fake_tool_an(venv_bin(studio, "python"));
    ::setenv("FAKE_TOOL_STDOUT", "3 12", 1);
    EXPECT_TRUE(studio_status(test->app())->reparatur_noetig); // cached until the next build
    // Clearing the cached value forces a new probe, which now runs the fake tool and reads "3 12".
    // The same step is repeated below for "3 9", because a changed output alone would not be
    // noticed.
    PYTHON_ALT.setzen(std::nullopt);
    EXPECT_FALSE(studio_status(test->app())->reparatur_noetig);
    ::setenv("FAKE_TOOL_STDOUT", "3 9", 1);
    PYTHON_ALT.setzen(std::nullopt);
    EXPECT_TRUE(studio_status(test->app())->reparatur_noetig);
}

TEST_F(BackendTest, TheFakeBackendAnswersItsScenarioAndLogsTheRequests)
{
    auto const szenario = test->home() / "szenario.json";
    std::ofstream(szenario) << R"({"http": {"GET /history/1": {"status": 200, "body": {"1": {"status": {}}}}}})";
    auto const anfragen = test->home() / "anfragen.log";
    ::setenv("FAKE_COMFY_SCENARIO", szenario.c_str(), 1);
    ::setenv("FAKE_COMFY_LOG", anfragen.c_str(), 1);
    // The child takes its copy of the environment at this call. The variables can be removed
    // directly afterwards and do not reach processes started later.
    ASSERT_TRUE(studio_start(test->app(), proc()));
    ::unsetenv("FAKE_COMFY_SCENARIO");
    ::unsetenv("FAKE_COMFY_LOG");
    ASSERT_TRUE(testing::warte_auf_port(einstellungen.port));

    auto client = http::Client::create();
    auto const basis = "http://127.0.0.1:" + std::to_string(einstellungen.port);
    auto history = client->fetch({ .url = basis + "/history/1" });
    ASSERT_TRUE(history) << history.error();
    EXPECT_EQ(history->status, 200);
    EXPECT_EQ(json::parse(history->body), json::parse(R"({"1": {"status": {}}})"));
    EXPECT_EQ(client->fetch({ .url = basis + "/gibt-es-nicht" })->status, 404);
    // Exactly the two fetches are logged, in their order, and the unknown path as well. Waiting
    // for the port leaves no line, so the log can be compared as a whole.
    EXPECT_EQ(testing::datei_inhalt(anfragen), "GET /history/1\nGET /gibt-es-nicht\n");
}

TEST_F(BackendTest, TheFakeBackendSpeaksWebSocketOnTheSamePort)
{
    auto const szenario = test->home() / "szenario.json";
    std::ofstream(szenario) << R"({"ws": [{"type": "status"}]})";
    ::setenv("FAKE_COMFY_SCENARIO", szenario.c_str(), 1);
    ASSERT_TRUE(studio_start(test->app(), proc()));
    ::unsetenv("FAKE_COMFY_SCENARIO");
    ASSERT_TRUE(testing::warte_auf_port(einstellungen.port));

    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(einstellungen.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The key is the sample value from the WebSocket standard. Its matching accept value is well
    // known and can be compared below without computing a hash here.
    std::string const anfrage = "GET /ws?clientId=x HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                "Sec-WebSocket-Version: 13\r\n\r\n";
    ASSERT_EQ(::write(fd, anfrage.data(), anfrage.size()), static_cast<ssize_t>(anfrage.size()));
    std::string antwort;
    char puffer[4096];
    // Reads until the other side closes the connection, which the fake does after its last
    // message. One read might return only the handshake or part of a frame.
    for (ssize_t n; (n = ::read(fd, puffer, sizeof puffer)) > 0;)
        antwort.append(puffer, static_cast<std::size_t>(n));
    ::close(fd);
    EXPECT_TRUE(antwort.starts_with("HTTP/1.1 101"));
    EXPECT_NE(antwort.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos);
    std::string const nachricht = R"({"type": "status"})";
    // The expected frame has three parts: 0x81 for a final text frame, one length byte and the
    // text. The message has 18 bytes, below the limit of 126 from which a longer length field is
    // needed, and frames from a server carry no mask.
    EXPECT_TRUE(antwort.ends_with(std::string("\x81") + static_cast<char>(nachricht.size()) + nachricht));
}

TEST(PythonZuAlt, ReadsMajorAndMinorFromTheProbesOutput)
{
    // The first two usable numbers count as major and minor, and anything else is skipped.
    // "4294967296 3 11" drops the value that does not fit 32 bits and reads 3.11, while "-3 3 9"
    // drops the signed one and reads 3.9. Output with fewer than two numbers counts as too old, so
    // a failed probe leads to a repair.
    struct Case {
        char const* what;
        char const* ausgabe;
        bool alt;
    };
    Case const cases[] = {
        { "3.9 is too old", "3 9\n", true },
        { "3.10 is fine", "3 10\n", false },
        { "3.12 is fine", "3 12\n", false },
        { "2.7 is too old", "2 7\n", true },
        { "a major above 3 is fine", "4 0\n", false },
        { "a leading plus is a number", "+3 +11\n", false },
        { "words between the numbers are skipped", "Python 3 und 8\n", true },
        { "words between the numbers are skipped, new enough", "v 3 x 12", false },
        { "one number is not enough", "3\n", true },
        { "nothing is unusable", "", true },
        { "a number of 2^32 or more is no number", "4294967296 3 11", false },
        { "a minus sign is no number", "-3 3 9", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(python_zu_alt(c.ausgabe), c.alt);
    }
}

TEST(StudioFehlertext, TakesTheFirstExecutionError)
{
    // The rows separate two fallbacks. "Fehler" stands for an execution error without a type,
    // "unbekannter Fehler" for an entry in which no such error is found. A bare string
    // "execution_error" is not a pair and does not count. Trimming also removes the wide blank
    // U+3000, so a message made only of blanks leaves the type alone, without a colon.
    struct Case {
        char const* what;
        char const* eintrag;
        char const* text;
    };
    Case const cases[] = {
        { "type and trimmed message",
            R"({"status":{"messages":[["execution_start",{}],["execution_error",{"exception_type":"OOM","exception_message":"  kein Speicher \n"}]]}})",
            "OOM: kein Speicher" },
        { "without a message the type alone",
            R"({"status":{"messages":[["execution_error",{"exception_type":"OOM"}]]}})", "OOM" },
        { "a message of blanks only is none",
            R"({"status":{"messages":[["execution_error",{"exception_type":"OOM","exception_message":" \u3000"}]]}})",
            "OOM" },
        { "without type and message", R"({"status":{"messages":[["execution_error",{}]]}})", "Fehler" },
        { "an error pair without its data", R"({"status":{"messages":[["execution_error"]]}})", "Fehler" },
        { "only the first error counts",
            R"({"status":{"messages":[["execution_error",{"exception_type":"A"}],["execution_error",{"exception_type":"B"}]]}})",
            "A" },
        { "no status", R"({})", "unbekannter Fehler" },
        { "messages not a list", R"({"status":{"messages":{}}})", "unbekannter Fehler" },
        { "only other kinds of message", R"({"status":{"messages":[["execution_start",{}],"execution_error"]}})",
            "unbekannter Fehler" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(studio_fehlertext(json::parse(c.eintrag)), c.text);
    }
}

} // namespace
} // namespace quonda_ai_lib::studio

/*
 * Drives the studio's install, repair and GGUF-extension commands through a test app and checks
 * the progress events, the files on disk and the backend process. A fake hub serves the archives
 * and fake tools stand in for uv and pip, while the settings that lead there are process-wide and
 * set up and reset around each test. Installing and repairing answer at once and go on in the
 * background, so those tests poll "studio-progress" until its last event is "installed" or
 * "error". The extension command answers only when its work is done, so its result and events can
 * be checked right after the call. Tests that run several cases on one app must clear or count
 * past the events of the earlier case.
 */
#include "studio/backend.hpp"
#include "studio/baum_tausch.hpp"
#include "studio/einstellungen.hpp"
#include "studio/gguf.hpp"
#include "studio/installation.hpp"
#include "studio/modell_einstellungen.hpp"
#include "studio/umgebung.hpp"

#include "fake_modell_hub.hpp"
#include "fakes/fakes.hpp"
#include "support/test_app.hpp"
#include "support/test_archive.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <cstdlib>

namespace quonda_ai_lib::studio {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ArchiveEntry;
using testing::ArchiveFormat;
using testing::FakeModellHub;
using testing::HubArt;
using testing::TestApp;

// The zips wrap their content in one top folder named after repository and commit, as GitHub's
// source archives do. The archive builders below put their files under these names.
std::string const comfy_top = std::string("ComfyUI-") + comfyui_commit;
std::string const gguf_top = std::string("ComfyUI-GGUF-") + gguf_commit;

// Clears the fake tools' switches both before and after a test, so a test that returns early from
// a failed assertion cannot pass a fault on to the next one.
struct Umgebungsvariablen {
    Umgebungsvariablen() { aufraeumen(); }
    ~Umgebungsvariablen() { aufraeumen(); }
    // Unsetting a variable that does not exist is no error, so this may run at both ends whatever
    // the test has set.
    static void aufraeumen()
    {
        for (auto name : { "FAKE_TOOL_LOG", "FAKE_TOOL_FAIL", "FAKE_COMFY_START_DELAY", "FAKE_COMFY_CRASH" })
            ::unsetenv(name);
    }
};

class InstallationTest : public ::testing::Test {
protected:
    // Runs before each test and points the process-wide settings at this test's own paths, port
    // and server. The studio folder has to be known first, because the fake uv is placed inside
    // it.
    void SetUp() override
    {
        studio = *studio_dir(test.app());
        // A test that wipes the studio folder also loses this tool and has to put it back before
        // it installs.
        testing::fake_tool_an(studio / "werkzeuge" / "uv");
        log = test.home() / "tool.log";
        ::setenv("FAKE_TOOL_LOG", log.c_str(), 1);
        StudioEinstellungen einstellungen;
        // Nothing here creates this path, so the outcome does not depend on the graphics card of
        // the machine that runs the tests.
        einstellungen.nvidia_marker = test.home() / "keine-nvidia";
        // A free port keeps the tests apart from a backend that may already be running on this
        // machine.
        einstellungen.port = testing::freier_port();
        einstellungen.neustart_pause = 50ms;
        studio_einstellungen_setzen(einstellungen);
        ModellEinstellungen modelle;
        // Both download sources lead to the fake hub, which also records the requests. The paths
        // below these prefixes are registered by comfy_archiv() and gguf_archiv().
        modelle.comfyui_repository = hub.url("/comfy");
        modelle.gguf_archiv_basis = hub.url("/gguf");
        modell_einstellungen_setzen(modelle);
        PYTHON_ALT.setzen(std::nullopt);
    }
    // Stops the backend while the settings still name its port, and only then puts the defaults
    // back. The result of the stop is dropped, since many tests have no backend running at this
    // point.
    void TearDown() override
    {
        (void)studio_stop(test.app().managed<StudioProc>());
        studio_einstellungen_setzen({});
        modell_einstellungen_setzen({});
        PYTHON_ALT.setzen(std::nullopt);
    }

    // Builds the archive on disk and answers its bytes. The file is only a stopover: once its
    // content is read back, the next call can use the same path.
    std::string zip(std::vector<ArchiveEntry> const& eintraege)
    {
        auto const pfad = test.home() / "archiv.zip";
        testing::write_archive(pfad, ArchiveFormat::Zip, eintraege);
        return testing::datei_inhalt(pfad);
    }

    // Registers the source archive under the pinned commit. Its main.py prints 'neu', which tells
    // it from an older tree, and the two placeholder files under models show later whether the new
    // version's own folders survived a merge with the user's.
    void comfy_archiv(HubArt art = HubArt::Normal)
    {
        hub.datei("/comfy/archive/" + std::string(comfyui_commit) + ".zip",
            { .inhalt = zip({ { .name = comfy_top + "/main.py", .content = "print('neu')" },
                  { .name = comfy_top + "/requirements.txt", .content = "aiohttp\n" },
                  { .name = comfy_top + "/models/checkpoints/put_checkpoints_here", .content = "" },
                  { .name = comfy_top + "/models/vae/put_vae_here", .content = "" } }),
                .art = art, .stueck = 200, .pause = 30ms });
    }

    // The archive holds no list of requirements, so the package names that the pip test sees
    // cannot come from it.
    void gguf_archiv()
    {
        hub.datei("/gguf/zip/" + std::string(gguf_commit),
            { .inhalt = zip({ { .name = gguf_top + "/nodes.py", .content = "# nodes" },
                  { .name = gguf_top + "/__init__.py", .content = "" } }) });
    }

    // Waits for the final event of an installer thread and answers every event as "stage|message|pct".
    std::vector<std::string> bis_zum_ende()
    {
        // Gives up after 6000 rounds of 20 ms, about two minutes. The events seen so far are
        // answered even then, so a stuck installer shows up as a failed comparison instead of a
        // test that hangs.
        for (int i = 0; i < 6000; ++i) {
            auto const events = test.events("studio-progress");
            if (!events.empty()) {
                // Only the newest event counts. An "installed" left over from an earlier run would
                // end the wait at once, which is why tests that install repeatedly clear the
                // events first.
                auto const stage = events.back().payload["stage"];
                if (stage == "installed" || stage == "error")
                    break;
            }
            std::this_thread::sleep_for(20ms);
        }
        return meldungen();
    }

    // Flattens the events so that a whole run can be compared as one list, order included. The
    // percentage is dumped as JSON: a missing value reads "null" and a finished one "100.0", so
    // the two cannot be confused.
    std::vector<std::string> meldungen()
    {
        std::vector<std::string> out;
        for (auto const& event : test.events("studio-progress"))
            out.push_back(event.payload["stage"].get<std::string>() + "|" + event.payload["message"].get<std::string>()
                + "|" + event.payload["pct"].dump());
        return out;
    }

    // The fake backend as ComfyUI/main.py, run by a real Python as the environment's python.
    void backend_bereit()
    {
        fs::create_directories(studio / "ComfyUI");
        // Creating a symlink fails if the name is taken, so this helper works once per studio
        // folder. Tests that need the setup again remove the old links themselves.
        fs::create_symlink(testing::fakes_dir() / "comfyui" / "main.py", studio / "ComfyUI" / "main.py");
        fs::create_directories(venv_bin(studio, "python").parent_path());
        fs::create_symlink(testing::echtes_python(), venv_bin(studio, "python"));
        // Only pip is faked here. The python beside it is a real one, because it has to run the
        // fake backend.
        testing::fake_tool_an(venv_bin(studio, "pip"));
    }

    // Takes the lock because the commands can replace or drop the child while a test looks at it.
    // Nothing is answered when the application holds no backend, which also covers one that was
    // started outside of StudioProc.
    std::optional<pid_t> backend_pid()
    {
        auto& proc = test.app().managed<StudioProc>();
        std::lock_guard lock(proc.mutex);
        return proc.child ? std::optional(proc.child->pid()) : std::nullopt;
    }

    // Declared first and therefore destroyed last: the variables are cleared once more after the
    // app and the hub are gone.
    Umgebungsvariablen variablen;
    TestApp test;
    FakeModellHub hub;
    fs::path studio;
    fs::path log;
};

// The stages that a first installation and a repair have in common, in order. Two of them share
// the name "venv" and differ only in their message, so a comparison by stage alone would miss one
// of them.
std::vector<std::string> const umgebung_stufen {
    "venv|Hole Quondas eigenes Python (uv) …|null",
    "venv|Richte die Python-Umgebung ein …|null",
    "torch|Installiere PyTorch (~2,5 GB — dauert ein paar Minuten) …|null",
    "deps|Installiere ComfyUI-Abhängigkeiten …|null",
};

TEST_F(InstallationTest, AnInstallationAnswersAtOnceAndReportsEveryStageUpToInstalled)
{
    // The archive arrives in delayed pieces, so the download is still going on when the command
    // answers.
    comfy_archiv(HubArt::Gestaffelt);

    auto const antwort = test.call("studio_install");

    ASSERT_TRUE(antwort) << antwort.error();
    EXPECT_EQ(*antwort, nullptr);
    // A complete run reports seven events: two for download and unpacking, four for the
    // environment and one at the end. Fewer than three at this point means that the environment
    // steps had not begun when the command returned.
    EXPECT_LT(meldungen().size(), 3u) << "the command waited for the work";
    std::vector<std::string> erwartet { "download|Lade ComfyUI (Open Source) von GitHub …|null",
        "extract|Entpacke ComfyUI …|null" };
    erwartet.insert(erwartet.end(), umgebung_stufen.begin(), umgebung_stufen.end());
    erwartet.push_back("installed|Studio installiert! Jetzt noch das Bildmodell laden.|null");
    EXPECT_EQ(bis_zum_ende(), erwartet);
    EXPECT_EQ(testing::datei_inhalt(studio / "ComfyUI" / "main.py"), "print('neu')");
    // Both leftovers of the work have to be gone: the downloaded zip and the folder it was
    // unpacked into.
    EXPECT_FALSE(fs::exists(studio / "comfyui.zip"));
    EXPECT_FALSE(fs::exists(studio / comfy_top));
    EXPECT_TRUE(fs::exists(venv_bin(studio, "python")));
}

TEST_F(InstallationTest, AReinstallReplacesTheSourceTreeAndKeepsModelsAndExtensions)
{
    comfy_archiv();
    auto const alt = studio / "ComfyUI";
    fs::create_directories(alt / "models" / "checkpoints");
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the installation starts.
    std::ofstream(alt / "models" / "checkpoints" / "x.safetensors") << "mein Modell";
    fs::create_directories(alt / "custom_nodes" / "ComfyUI-GGUF");
    std::ofstream(alt / "custom_nodes" / "ComfyUI-GGUF" / "nodes.py") << "# meins";
    // A file of the old source that is neither a model nor an extension. It must disappear, which
    // shows that the tree is replaced and not just written over.
    std::ofstream(alt / "alt.py") << "alt";

    ASSERT_TRUE(test.call("studio_install"));

    ASSERT_EQ(bis_zum_ende().back(), "installed|Studio installiert! Jetzt noch das Bildmodell laden.|null");
    EXPECT_EQ(testing::datei_inhalt(alt / "models" / "checkpoints" / "x.safetensors"), "mein Modell");
    EXPECT_EQ(testing::datei_inhalt(alt / "custom_nodes" / "ComfyUI-GGUF" / "nodes.py"), "# meins");
    EXPECT_TRUE(fs::exists(alt / "models" / "vae" / "put_vae_here")) << "folders of the new version stay";
    EXPECT_FALSE(fs::exists(alt / "alt.py"));
    EXPECT_EQ(testing::datei_inhalt(alt / "main.py"), "print('neu')");
}

// Unpacking replaces the files a running backend works with, so the backend has to be down by the
// time the "extract" event is sent. Looking after the installation would not prove that order,
// hence the listener.
TEST_F(InstallationTest, AReinstallStopsTheBackendAndItsOrphanBeforeItUnpacks)
{
    struct Fall {
        char const* what;
        bool eigenes_kind; // started by this application, else an orphan of an earlier run
    };
    Fall const faelle[] = { { "our own backend", true }, { "an orphan on the port", false } };
    // Empty means that the "extract" event never came. Without that third state a missing event
    // would look like a stopped backend.
    std::optional<bool> laeuft_beim_entpacken;
    test.platform().events().add_listener([&](platform::headless::SentEvent const& e) {
        if (e.event == "studio-progress" && e.payload["stage"] == "extract")
            laeuft_beim_entpacken = studio_running();
    });
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        comfy_archiv();
        // The fake backend as ComfyUI/main.py, run by a real Python as the environment's python.
        fs::create_directories(studio / "ComfyUI");
        fs::create_directories(venv_bin(studio, "python").parent_path());
        // Clears the way for the links. Removing a missing file is no error, so this also works in
        // the first round; in the second, main.py is the file that the first installation left.
        fs::remove(studio / "ComfyUI" / "main.py");
        fs::remove(venv_bin(studio, "python"));
        fs::create_symlink(testing::fakes_dir() / "comfyui" / "main.py", studio / "ComfyUI" / "main.py");
        fs::create_symlink(testing::echtes_python(), venv_bin(studio, "python"));
        std::optional<process::Child> waise;
        if (c.eigenes_kind) {
            ASSERT_TRUE(studio_start(test.app(), test.app().managed<StudioProc>()));
        } else {
            // Started past StudioProc, so the application holds no handle to it and can find it
            // only by other means, such as its port.
            waise.emplace(*process::Child::spawn(backend_befehl(studio)));
        }
        // Without this wait the installation could begin before the backend listens, and the check
        // would pass with nothing to stop.
        ASSERT_TRUE(testing::warte_auf_port(studio_einstellungen().port));
        // The first round's "installed" would otherwise be the last event when bis_zum_ende()
        // starts, and the second round would be checked before its work was done.
        test.platform().events().clear();
        laeuft_beim_entpacken.reset();

        ASSERT_TRUE(test.call("studio_install"));

        ASSERT_EQ(bis_zum_ende().back(), "installed|Studio installiert! Jetzt noch das Bildmodell laden.|null");
        ASSERT_TRUE(laeuft_beim_entpacken.has_value());
        EXPECT_FALSE(*laeuft_beim_entpacken) << "the backend still ran while its tree was replaced";
        EXPECT_FALSE(backend_pid());
    }
}

// A reinstall whose swap of the source tree failed or was cut short, followed by another installation: the
// user's files are never lost.
TEST_F(InstallationTest, AReinstallAfterAFailedOrCutSwapKeepsTheUsersFiles)
{
    using Schritt = TauschSchritt;
    auto const aktuell = studio / "ComfyUI";
    auto const vorher = studio / "ComfyUI.vorher";
    // The name appears twice on purpose: the outer folder is the one the archive is unpacked into,
    // the inner one is the top folder that the archive brings along.
    auto const entpackt = studio / comfy_top / comfy_top;
    // The tree of the earlier installation, with the user's files.
    auto alter_baum = [&](fs::path const& baum) {
        fs::create_directories(baum / "models" / "checkpoints");
        std::ofstream(baum / "models" / "checkpoints" / "mein.safetensors") << "mein Modell";
        fs::create_directories(baum / "input");
        std::ofstream(baum / "input" / "foto.png") << "mein Foto";
        fs::create_directories(baum / "output");
        std::ofstream(baum / "output" / "bild.png") << "mein Bild";
        std::ofstream(baum / "main.py") << "print('alt')";
    };
    // A freshly unpacked tree, as the installation leaves it before the swap.
    auto neuer_baum = [&](fs::path const& baum) {
        fs::create_directories(baum / "models" / "checkpoints");
        std::ofstream(baum / "models" / "checkpoints" / "put_checkpoints_here") << "";
        // The new tree has an empty input folder but no output folder. Carrying the user's files
        // over therefore meets both situations, a folder that already exists and one that does
        // not.
        fs::create_directories(baum / "input");
        std::ofstream(baum / "main.py") << "print('neu')";
    };
    struct Fall {
        char const* what;
        std::function<void()> vorbereiten;
    };
    // Builds the preparation for one failing step and runs it later. The step is captured by value
    // because the parameter is gone by then; the trees and paths belong to the test and outlive
    // the closure.
    auto gescheitert_nach = [&](Schritt schritt) {
        return [&, schritt] {
            alter_baum(aktuell);
            neuer_baum(entpackt);
            // The callback is asked at the steps of the swap and fails at the chosen one only.
            // With Schritt::hinein, for example, it lets "beiseite" pass and then reports a full
            // disk, after which the old tree must be back in place.
            auto const getauscht = baum_tauschen(studio, entpackt, [schritt](Schritt s) -> Result<void> {
                if (s == schritt)
                    return fail("No space left on device (os error 28)");
                return {};
            });
            ASSERT_FALSE(getauscht);
            EXPECT_EQ(getauscht.error(), "No space left on device (os error 28)");
            EXPECT_EQ(testing::datei_inhalt(aktuell / "main.py"), "print('alt')") << "the old tree is back";
        };
    };
    // The first three cases fail inside baum_tauschen(), which can still undo its work. The last
    // three build by hand what a killed process leaves behind: the user's files lie in
    // "ComfyUI.vorher", and the next installation has to find them there.
    Fall const faelle[] = {
        { "failed after setting the old tree aside", gescheitert_nach(Schritt::beiseite) },
        { "failed after moving the new tree in", gescheitert_nach(Schritt::hinein) },
        { "failed after carrying the user's folders over", gescheitert_nach(Schritt::mitgenommen) },
        { "cut after setting the old tree aside", [&] { alter_baum(vorher); } },
        { "cut after moving the new tree in", [&] {
             alter_baum(vorher);
             neuer_baum(aktuell);
         } },
        { "cut while carrying over: models moved, the rest still aside", [&] {
             alter_baum(vorher);
             neuer_baum(aktuell);
             // A rename cannot replace a directory that has content, and the new tree's models
             // folder holds a placeholder. After the move the user's models exist only in the new
             // tree, while input and output are still aside.
             fs::remove_all(aktuell / "models");
             fs::rename(vorher / "models", aktuell / "models");
         } },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        // Starts from nothing, so no file of the previous case can satisfy the checks. This takes
        // the fake uv along, which is why it is set up again.
        fs::remove_all(studio);
        testing::fake_tool_an(studio / "werkzeuge" / "uv");
        test.platform().events().clear();
        comfy_archiv();
        c.vorbereiten();

        ASSERT_TRUE(test.call("studio_install"));

        ASSERT_EQ(bis_zum_ende().back(), "installed|Studio installiert! Jetzt noch das Bildmodell laden.|null");
        EXPECT_EQ(testing::datei_inhalt(aktuell / "main.py"), "print('neu')");
        EXPECT_EQ(testing::datei_inhalt(aktuell / "models" / "checkpoints" / "mein.safetensors"), "mein Modell");
        EXPECT_EQ(testing::datei_inhalt(aktuell / "input" / "foto.png"), "mein Foto");
        EXPECT_EQ(testing::datei_inhalt(aktuell / "output" / "bild.png"), "mein Bild");
        // The hand-made new tree has no vae folder, so this file can only come from the archive of
        // the second installation.
        EXPECT_TRUE(fs::exists(aktuell / "models" / "vae" / "put_vae_here")) << "folders of the new version stay";
        // Once the user's folders are carried over, neither the old tree nor the unpack folder may
        // remain.
        EXPECT_FALSE(fs::exists(vorher));
        EXPECT_FALSE(fs::exists(studio / comfy_top));
    }
}

TEST_F(InstallationTest, AFailedStepEndsWithOneErrorAndNothingAfterIt)
{
    struct Fall {
        char const* what;
        // Empty leaves the address unregistered on the server, which makes the download itself
        // fail.
        std::optional<std::string> archiv;
        std::vector<std::string> meldungen;
    };
    std::vector<Fall> const faelle {
        { "no archive on the server", std::nullopt,
            { "download|Lade ComfyUI (Open Source) von GitHub …|null",
                "error|Download fehlgeschlagen — Internetverbindung prüfen.|null" } },
        { "an archive that is no zip", "kein zip",
            { "download|Lade ComfyUI (Open Source) von GitHub …|null", "extract|Entpacke ComfyUI …|null",
                "error|Entpacken fehlgeschlagen.|null" } },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        // A separate app and server per case: the event list starts empty, and an archive
        // registered for one case is not there for another.
        TestApp app;
        FakeModellHub server;
        if (c.archiv)
            server.datei("/comfy/archive/" + std::string(comfyui_commit) + ".zip", { .inhalt = *c.archiv });
        ModellEinstellungen modelle;
        modelle.comfyui_repository = server.url("/comfy");
        modell_einstellungen_setzen(modelle);

        ASSERT_TRUE(app.call("studio_install"));

        // Waits at most 500 rounds of 20 ms, ten seconds, until the expected number of events is
        // there.
        for (int i = 0; i < 500 && app.events("studio-progress").size() < c.meldungen.size(); ++i)
            std::this_thread::sleep_for(20ms);
        // The loop stops as soon as the count is reached. This pause gives a surplus event after
        // the error time to show up and break the comparison.
        std::this_thread::sleep_for(50ms);
        std::vector<std::string> gesehen;
        for (auto const& event : app.events("studio-progress"))
            gesehen.push_back(event.payload["stage"].get<std::string>() + "|"
                + event.payload["message"].get<std::string>() + "|" + event.payload["pct"].dump());
        EXPECT_EQ(gesehen, c.meldungen);
        auto const s = *studio_dir(app.app());
        EXPECT_FALSE(fs::exists(s / "comfyui.zip"));
        EXPECT_FALSE(fs::exists(s / "ComfyUI"));
    }
}

// A repair leaves the source tree alone, so the requirements file is all that this tree needs.
TEST_F(InstallationTest, ARepairStopsTheBackendFirstAndRebuildsTheEnvironment)
{
    fs::create_directories(studio / "ComfyUI");
    std::ofstream(studio / "ComfyUI" / "requirements.txt") << "aiohttp\n";
    auto& proc = test.app().managed<StudioProc>();
    {
        std::lock_guard lock(proc.mutex);
        // A plain sleep stands in for the backend. It opens no port, so the repair can stop it
        // only through the child held here.
        proc.child = *process::Child::spawn({ .argv = { "sleep", "30" } });
    }
    // Remembered now, because StudioProc no longer knows the process once it is stopped.
    auto const pid = *backend_pid();

    auto const antwort = test.call("studio_reparieren");

    ASSERT_TRUE(antwort) << antwort.error();
    EXPECT_EQ(*antwort, nullptr);
    EXPECT_FALSE(backend_pid());
    // Signal 0 delivers nothing and only asks whether the process exists. An ended child that
    // nobody has waited for would still answer 0, so this also proves that it was reaped.
    EXPECT_NE(::kill(pid, 0), 0) << "the backend still runs";
    // The same four stages as an installation, with no download or unpacking before them and a
    // closing message of their own.
    auto erwartet = umgebung_stufen;
    erwartet.push_back("installed|Studio repariert — es läuft jetzt mit Quondas eigenem Python 3.12.|null");
    EXPECT_EQ(bis_zum_ende(), erwartet);
}

// The GGUF extension

TEST_F(InstallationTest, AnInstalledExtensionIsLeftAloneWithoutEventsOrRequests)
{
    fs::create_directories(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF");
    // The content does not matter: an empty nodes.py is enough for the extension to count as
    // installed.
    std::ofstream(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF" / "nodes.py") << "";

    auto const antwort = test.call("studio_gguf_knoten");

    ASSERT_TRUE(antwort) << antwort.error();
    EXPECT_EQ(*antwort, nullptr);
    EXPECT_TRUE(meldungen().empty());
    EXPECT_TRUE(hub.anfragen().empty());
    EXPECT_FALSE(backend_pid());
}

// Failures of this command come back as its answer, not as an "error" event. After each one the
// folder must be empty, so that the next call does not take a half-finished extension for an
// installed one.
TEST_F(InstallationTest, AFailedExtensionInstallLeavesNothingInstalledAndALaterCallRetries)
{
    backend_bereit();
    auto const knoten = studio / "ComfyUI" / "custom_nodes";
    struct Fall {
        char const* what;
        std::optional<std::string> archiv;
        char const* pip_fehler;
        std::string fehler;
        // How many events the case adds: one for the download, and a second once the pip step is
        // announced.
        std::size_t meldungen;
    };
    // The order matters, since an archive stays registered on the hub for the following cases. The
    // case without one must therefore come first.
    std::vector<Fall> const faelle {
        { "no archive", std::nullopt, nullptr, "Download fehlgeschlagen (HTTP 404 Not Found)", 1 },
        { "no zip", "kein zip", nullptr, "Die GGUF-Erweiterung ließ sich nicht entpacken.", 1 },
        { "pip fails", zip({ { .name = gguf_top + "/nodes.py", .content = "# nodes" } }), "protobuf",
            "Die Python-Pakete für GGUF ließen sich nicht installieren (pip).", 2 },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        // The first case finds nothing on the server.
        if (c.archiv)
            hub.datei("/gguf/zip/" + std::string(gguf_commit), { .inhalt = *c.archiv });
        if (c.pip_fehler)
            ::setenv("FAKE_TOOL_FAIL", c.pip_fehler, 1);
        // The events pile up over the cases, so only the difference belongs to this one.
        auto const vorher = meldungen().size();

        auto const antwort = test.call("studio_gguf_knoten");

        ::unsetenv("FAKE_TOOL_FAIL");
        ASSERT_FALSE(antwort);
        EXPECT_EQ(antwort.error(), c.fehler);
        EXPECT_EQ(meldungen().size() - vorher, c.meldungen);
        EXPECT_FALSE(gguf_knoten_da(test.app()));
        EXPECT_FALSE(fs::exists(knoten / "ComfyUI-GGUF.zip"));
        std::vector<fs::path> reste;
        // Also requires that custom_nodes itself exists after the failure, because iterating over
        // a missing folder throws.
        for (auto const& eintrag : fs::directory_iterator(knoten))
            reste.push_back(eintrag.path());
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(reste.empty()) << reste.front();
        EXPECT_FALSE(backend_pid());
    }
    // One request per case. A call that had taken the remains of an earlier failure for a finished
    // extension would have asked for nothing.
    EXPECT_EQ(hub.anfragen().size(), faelle.size()) << "every call tried again";
}

TEST_F(InstallationTest, AnExtensionInstallSetsUpThePackagesAndRestartsTheBackend)
{
    backend_bereit();
    gguf_archiv();
    // The backend has to run beforehand, so that the restart can be recognised by a changed
    // process id.
    ASSERT_TRUE(studio_start(test.app(), test.app().managed<StudioProc>()));
    auto const vorher = *backend_pid();

    // The answer comes only after download, pip and restart, hence the longer time limit.
    auto const antwort = test.call("studio_gguf_knoten", json::object(), 30s);

    ASSERT_TRUE(antwort) << antwort.error();
    EXPECT_EQ(meldungen(), (std::vector<std::string> { "model|Lade die GGUF-Erweiterung für ComfyUI …|null",
                               "model|Installiere Python-Pakete für GGUF …|null", "model|Starte das Studio neu …|null",
                               "installed|GGUF-Erweiterung ist bereit.|100.0" }));
    EXPECT_TRUE(gguf_knoten_da(test.app()));
    EXPECT_EQ(testing::datei_inhalt(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF" / "nodes.py"), "# nodes");
    EXPECT_FALSE(fs::exists(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF.zip"));
    auto const aufrufe = testing::json_zeilen(log);
    // A single entry shows that pip ran once, with all packages in one call, and that no other
    // logging tool was used.
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0]["name"], "pip");
    EXPECT_EQ(aufrufe[0]["argv"].get<std::vector<std::string>>(),
        (std::vector<std::string> { "install", "-c", (studio / "studio-constraints.txt").string(), "gguf>=0.13.0",
            "sentencepiece", "protobuf" }));
    auto const nachher = backend_pid();
    ASSERT_TRUE(nachher);
    EXPECT_NE(*nachher, vorher);
    bool laeuft = false;
    // The new process exists before it accepts connections. Up to 250 rounds of 20 ms, five
    // seconds, are allowed for that.
    for (int i = 0; i < 250 && !laeuft; ++i) {
        laeuft = studio_running();
        if (!laeuft)
            std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(laeuft);
}

} // namespace
} // namespace quonda_ai_lib::studio

// Starting, installing and updating Ollama: "serve" started detached and the port probed; the installation's
// stages in order; the release archive checked against its published checksum and unpacked safely; the update
// ending only servers of the own copy.
#include "ollama_fixture.hpp"

#include "support/fake_http_server.hpp"
#include "support/test_archive.hpp"

#include "core/child_process.hpp"
#include "core/digest.hpp"

#include <csignal>
#include <latch>
#include <sstream>

namespace quonda_ai_lib::testing {
namespace {

using namespace std::chrono_literals;

// A file that can't be opened reads as empty text, so a missing file shows up as a failed
// comparison and not as an exception.
std::string read_file(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// With the error code passed in, a missing folder gives an empty list, just like an empty one. The
// names are sorted because the order of directory entries is unspecified.
std::vector<std::string> names_in(fs::path const& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (auto const& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// These are whole "stage: message" lines as setup_until_final() builds them, so the stage and the
// exact wording are both checked.
std::string const laeuft_bereits = "fertig: Ollama läuft bereits.";
std::string const ist_da = "start: Ollama ist da — starte es …";
std::string const lade = "download: Lade Ollama (Open Source, MIT) …";
std::string const entpacke = "extract: Entpacke Ollama …";
std::string const starte = "start: Starte Ollama …";
std::string const laeuft = "fertig: Ollama läuft.";

// Adds a local release server to the fixture. release() fills the archive and its checksum list,
// the handler serves whatever is set at the time of the request, and tests break a release by
// changing one of the two afterwards.
class OllamaStartTest : public OllamaTest {
protected:
    void SetUp() override
    {
        // Must come first, because it replaces all settings; einstellen() then changes just the
        // two addresses. The "?v=1" is there to show that the query doesn't become part of the
        // name looked up in the checksum list.
        OllamaTest::SetUp();
        einstellen([&](OllamaEinstellungen& e) {
            e.archiv_url = release_server_.url("/release/ollama-linux-amd64.tar.gz?v=1");
            e.pruefsummen_url = release_server_.url("/release/sha256sum.txt");
        });
    }

    // Serves a release whose archive holds `entries`, with a checksum list that names it by its true hash.
    void release(std::vector<ArchiveEntry> const& entries)
    {
        // Lies outside ordner(), so it doesn't appear when a test lists what an installation left
        // there.
        auto file = t.home() / "release.tar.gz";
        write_archive(file, ArchiveFormat::TarGz, entries);
        archive_ = read_file(file);
        // The first line is a decoy: a similar name with a different hash. Taking the first hash,
        // or matching just the beginning of the name, would pick the wrong one.
        list_ = hex_lower(sha256("andere")) + "  ./ollama-linux-amd64-rocm.tar.gz\n" + hex_lower(sha256(*archive_))
            + "  ./ollama-linux-amd64.tar.gz\n";
    }

    static std::vector<ArchiveEntry> good_release()
    {
        return {
            { .name = "./", .kind = ArchiveEntry::Kind::Folder, .mode = 0755 },
            { .name = "./bin/ollama", .content = fake_ollama_script({ "ollama version is 0.9.1\n" }), .mode = 0755 },
            { .name = "./lib/ollama/libggml-base.so", .content = "so" },
        };
    }

    // An error comes back as its text, so a failed call shows its cause in the comparison.
    std::string status()
    {
        auto answer = t.call("ollama_status");
        return answer ? answer->dump() : answer.error();
    }

    void TearDown() override
    {
        // A test that stops early may leave the handler waiting on the latch, which would keep the
        // server from finishing. The check is needed because counting a latch below zero is
        // undefined.
        if (!hold_archive_.try_wait())
            hold_archive_.count_down();
        OllamaTest::TearDown();
    }

    // Empty means not published: the server then answers 404 for that file.
    std::optional<std::string> archive_;
    std::optional<std::string> list_;
    // With `holding_` set, the archive is answered only once the latch is counted down.
    std::latch hold_archive_ { 1 };
    std::atomic<bool> holding_ = false;
    // Declared last on purpose: it is built after the archive, the list and the latch and
    // destroyed before them, so its handler finds them alive.
    FakeHttpServer release_server_ { [this](FakeRequest const& request, FakeResponse& response) {
        std::string path = request.target.substr(0, request.target.find('?'));
        if (path == "/release/sha256sum.txt" && list_) {
            response.send(200, "OK", *list_);
        } else if (path == "/release/ollama-linux-amd64.tar.gz" && archive_) {
            // Holds back just the archive. The checksum list is still answered, so a run gets as
            // far as its second request and stays there.
            if (holding_)
                hold_archive_.wait();
            response.send(200, "OK", *archive_);
        } else {
            response.send(404, "Not Found", "");
        }
    } };
};

// The opened port merely listens and sends nothing, so a connection that succeeds already counts
// as a running server. The program is installed here so that the missing ".serve" file proves it
// was left alone.
TEST_F(OllamaStartTest, StartDoesNothingWhenTheServerAnswers)
{
    ollama_port_.open();
    write_fake_ollama(eigene(), { "0.5.7" });
    auto answer = t.call("ollama_start");
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ(*answer, nullptr);
    EXPECT_FALSE(served(eigene()));
}

TEST_F(OllamaStartTest, StartRunsServeAndWaitsUntilThePortAnswers)
{
    write_fake_ollama(eigene(), { "0.5.7" });
    port_open_after_serve(eigene());
    auto answer = t.call("ollama_start");
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ(*answer, nullptr);
    // The script writes its arguments to this file, so the text also shows that "serve" was the
    // only one.
    EXPECT_EQ(read_file(fs::path(eigene()) += ".serve"), "serve\n");
}

TEST_F(OllamaStartTest, StartFailuresNameTheirCause)
{
    struct Case {
        char const* what;
        std::optional<FakeOllama> installed;
        std::string error;
        bool served;
    };
    // Mode 0644 makes the start itself fail with error 13. In the last case the script does run,
    // but nothing opens the port after it, so the probes run out.
    Case const cases[] = {
        { "nothing installed", std::nullopt, "Ollama ist nicht installiert.", false },
        { "the executable cannot be run", FakeOllama { "0.5.7", "", 0644 },
            "Ollama liess sich nicht starten: Permission denied (os error 13)", false },
        { "the port never answers after serve", FakeOllama { "0.5.7" }, "Ollama wurde gestartet, antwortet aber nicht.", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the program together with its ".serve" file, which would otherwise make served()
        // true in a later case. The reset after it keeps what was found in one case from reaching
        // the next.
        fs::remove_all(ordner());
        ollama_wahl_zuruecksetzen();
        if (c.installed)
            write_fake_ollama(eigene(), *c.installed);
        auto answer = t.call("ollama_start");
        ASSERT_FALSE(answer.has_value());
        EXPECT_EQ(answer.error(), c.error);
        EXPECT_EQ(served(eigene()), c.served);
    }
}

TEST_F(OllamaStartTest, InstallOnlyReportsWhenTheServerAnswers)
{
    ollama_port_.open();
    auto answer = t.call("ollama_install");
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ(*answer, nullptr);
    EXPECT_EQ(setup_until_final(), (std::vector<std::string> { laeuft_bereits }));
    EXPECT_EQ(t.events("ollama-setup").at(0).payload.dump(), R"({"message":"Ollama läuft bereits.","stage":"fertig"})");
    EXPECT_TRUE(release_server_.requests().empty());
}

// The program lies in the last candidate place, so the search has to pass the empty ones first.
// The second half repeats the call with a port that stays closed.
TEST_F(OllamaStartTest, InstallStartsAnInstalledOllamaWithoutDownloading)
{
    write_fake_ollama(usr(), { "0.5.7" });
    port_open_after_serve(usr());
    ASSERT_TRUE(t.call("ollama_install").has_value());
    EXPECT_EQ(setup_until_final(), (std::vector<std::string> { ist_da, laeuft }));
    EXPECT_TRUE(release_server_.requests().empty());

    // The old "fertig" has to go, or setup_until_final() would take it for the end of the second
    // run.
    t.platform().events().clear();
    watcher_ = {};
    LatePort silent;
    // `silent` is bound but never opened, so every probe is refused; three probes keep the wait
    // short.
    einstellen([&](OllamaEinstellungen& e) { e.port = silent.port(); e.start_proben = 3; });
    ASSERT_TRUE(t.call("ollama_install").has_value());
    EXPECT_EQ(setup_until_final(), (std::vector<std::string> { ist_da, "fehler: Ollama wurde gestartet, antwortet aber nicht." }));
}

TEST_F(OllamaStartTest, FreshInstallationDownloadsChecksUnpacksAndStarts)
{
    release(good_release());
    // The program doesn't exist yet. The watcher polls for its ".serve" file, so the port opens
    // only after the unpacked copy has been started.
    port_open_after_serve(eigene());
    auto answer = t.call("ollama_install");
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ(*answer, nullptr);

    EXPECT_EQ(setup_until_final(), (std::vector<std::string> { lade, entpacke, starte, laeuft }));
    auto requests = release_server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/release/sha256sum.txt") << "the checksum list comes first";
    EXPECT_EQ(requests[1].target, "/release/ollama-linux-amd64.tar.gz?v=1");
    EXPECT_EQ(names_in(ordner()), (std::vector<std::string> { "Ollama" })) << "the archive is gone afterwards";
    // The program sits in "bin" of the copy, so two steps up lead to its root, where "lib" must
    // have been unpacked as well.
    EXPECT_EQ(read_file(eigene().parent_path().parent_path() / "lib/ollama/libggml-base.so"), "so");
    EXPECT_EQ(status(), R"({"installed":true,"running":true,"eigene_kopie":true,"fassung":"0.9.1"})");
}

TEST_F(OllamaStartTest, DownloadsThatFailTheirChecksInstallNothing)
{
    std::string const kaputt = "fehler: Download fehlgeschlagen — Internetverbindung prüfen.";
    std::string const falsch = "fehler: Der Download von Ollama ist beschädigt oder verändert (Prüfsumme stimmt nicht) — er wird nicht verwendet.";
    std::string const fehlt = "fehler: Für den Download von Ollama ist keine Prüfsumme veröffentlicht — er wird nicht verwendet.";
    std::string const entpacken = "fehler: Entpacken fehlgeschlagen.";

    // Appends the bad entry after the good ones, so an unpacker that works in order has already
    // written files when it meets it. They must be gone again at the end.
    auto with_entry = [](ArchiveEntry extra) {
        auto entries = good_release();
        entries.push_back(std::move(extra));
        return entries;
    };
    enum Change { Nichts, SummeFalsch, SummeNichtGelistet, KeineListe, KeinArchiv, KeinServer, NurHttps, KeinArchivFormat };
    struct Case {
        char const* what;
        Change change;
        std::vector<ArchiveEntry> entries;
        std::vector<std::string> events;
        bool archive_left;
    };
    // "entpacke" appears only where the checksum matched. A download that fails its check leaves
    // no file behind, whereas one that fails to unpack leaves the archive in place.
    Case const cases[] = {
        { "the checksum differs", SummeFalsch, good_release(), { lade, falsch }, false },
        { "the checksum list does not name the archive", SummeNichtGelistet, good_release(), { lade, fehlt }, false },
        { "no checksum list is published", KeineListe, good_release(), { lade, fehlt }, false },
        { "the archive is missing", KeinArchiv, good_release(), { lade, kaputt }, false },
        { "the download site cannot be reached", KeinServer, good_release(), { lade, kaputt }, false },
        { "plain http while https is required", NurHttps, good_release(), { lade, kaputt }, false },
        { "an archive entry leaves the folder with \"..\"", Nichts,
            with_entry({ .name = "../../boese", .content = "x" }), { lade, entpacke, entpacken }, true },
        { "an archive entry with an absolute name", Nichts,
            with_entry({ .name = (t.home() / "boese").string(), .content = "x" }), { lade, entpacke, entpacken }, true },
        { "the file is no archive at all", KeinArchivFormat, good_release(), { lade, entpacke, entpacken }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(ordner());
        t.platform().events().clear();
        // Restores a sound archive and list, so the change made for the previous case is gone. The
        // switch below has to come after it.
        release(c.entries);
        LatePort nowhere;
        // Sets both addresses and the https rule anew for each case, since KeinServer and NurHttps
        // would otherwise carry over into the cases after them.
        einstellen([&](OllamaEinstellungen& e) {
            e.archiv_url = release_server_.url("/release/ollama-linux-amd64.tar.gz");
            e.pruefsummen_url = release_server_.url("/release/sha256sum.txt");
            if (c.change == KeinServer)
                e.archiv_url = e.pruefsummen_url = "http://127.0.0.1:" + std::to_string(nowhere.port()) + "/sha256sum.txt";
            e.nur_https = c.change == NurHttps;
        });
        switch (c.change) {
        case SummeFalsch: list_ = hex_lower(sha256("etwas anderes")) + "  ollama-linux-amd64.tar.gz\n"; break;
        // The hash is right but stands beside another name, so a matching hash alone must not be
        // accepted.
        case SummeNichtGelistet: list_ = hex_lower(sha256(*archive_)) + "  ./ollama-linux-arm64.tar.gz\n"; break;
        case KeineListe: list_.reset(); break;
        case KeinArchiv: archive_.reset(); break;
        // The hash is taken from the broken content, so the check passes and the failure comes
        // from unpacking. The " *" before the name is the binary form of a sha256sum line.
        case KeinArchivFormat:
            archive_ = "kein Archiv";
            list_ = hex_lower(sha256(*archive_)) + " *ollama-linux-amd64.tar.gz\n";
            break;
        case Nichts:
        case KeinServer:
        case NurHttps: break;
        }

        // The call succeeds even when the installation fails; the failure is reported through the
        // events alone.
        ASSERT_TRUE(t.call("ollama_install").has_value());
        EXPECT_EQ(setup_until_final(), c.events);
        std::vector<std::string> left;
        if (c.archive_left)
            left.push_back("ollama-linux-amd64.tar.gz");
        EXPECT_EQ(names_in(ordner()), left) << "no own copy, nothing unpacked";
        // The absolute name would land here. "../../boese", taken from a folder directly inside
        // ordner(), would land beside ordner(), which the next check covers.
        EXPECT_FALSE(fs::exists(t.home() / "boese"));
        EXPECT_FALSE(fs::exists(ordner().parent_path() / "boese"));
        EXPECT_FALSE(served(eigene()));
    }
}

TEST_F(OllamaStartTest, SecondInstallWhileOneRunsJoinsIt)
{
    release(good_release());
    port_open_after_serve(eigene());
    holding_ = true;
    ASSERT_TRUE(t.call("ollama_install").has_value());
    // The two requests are the list and the held archive. Waiting for both makes sure that the
    // second call meets a run that can't have finished.
    ASSERT_TRUE(release_server_.wait_for_requests(2, 5s)) << "the first run is downloading";
    ASSERT_TRUE(t.call("ollama_install").has_value());
    hold_archive_.count_down();
    // One sequence of stages for two calls: the second call adds no events of its own.
    EXPECT_EQ(setup_until_final(), (std::vector<std::string> { lade, entpacke, starte, laeuft }));
    EXPECT_EQ(release_server_.requests().size(), 2u) << "no second download";
}

TEST_F(OllamaStartTest, UpdateEndsOnlyServersOfTheOwnCopyAndInstallsAfresh)
{
    // A server of the own copy (a program whose executable is the own copy's file), and a bystander whose
    // command line merely names that file.
    fs::create_directories(eigene().parent_path());
    // A real program is needed here. A fake script would run with the shell as its executable, not
    // with this file.
    fs::copy_file("/bin/sleep", eigene());
    process::ChildStreams const quiet { .in = process::Stdio::null(), .out = process::Stdio::null(), .err = process::Stdio::null() };
    // Sleeps far longer than the test should take, so an early end has to come from outside.
    auto own = process::Child::spawn({ .argv = { eigene().string(), "60" } }, quiet);
    ASSERT_TRUE(own.has_value()) << own.error();
    // Has the same path among its arguments and even holds the file open, but its executable is
    // tail.
    auto bystander = process::Child::spawn({ .argv = { "tail", "-f", "-n", "0", eigene().string() } }, quiet);
    ASSERT_TRUE(bystander.has_value()) << bystander.error();
    std::this_thread::sleep_for(50ms); // both have executed their programs
    release(good_release());
    port_open_after_serve(eigene());

    auto answer = t.call("ollama_aktualisieren");
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ(*answer, nullptr);

    auto ended = own->wait();
    ASSERT_TRUE(ended.has_value()) << ended.error();
    // Shows that the server was ended by a termination request and didn't just exit by itself or
    // get killed outright.
    EXPECT_EQ(ended->signal, SIGTERM);
    auto still = bystander->try_wait();
    ASSERT_TRUE(still.has_value()) << still.error();
    EXPECT_EQ(*still, std::nullopt) << "a matching command line is not enough";

    EXPECT_EQ(setup_until_final(), (std::vector<std::string> { lade, entpacke, starte, laeuft }));
    EXPECT_EQ(status(), R"({"installed":true,"running":true,"eigene_kopie":true,"fassung":"0.9.1"})");
}

// The open port stands for a server that doesn't belong to the own copy. The copy is removed, then
// the installation finds the port answering and stops with "läuft bereits", without any download.
TEST_F(OllamaStartTest, UpdateWhileAnotherServerRunsOnlyRemovesTheOwnCopy)
{
    write_fake_ollama(eigene(), { "0.5.7" });
    ollama_port_.open();
    ASSERT_TRUE(t.call("ollama_aktualisieren").has_value());
    EXPECT_EQ(setup_until_final(), (std::vector<std::string> { laeuft_bereits }));
    EXPECT_FALSE(fs::exists(eigene_kopie(ordner())));
    EXPECT_TRUE(release_server_.requests().empty());
}

} // namespace
} // namespace quonda_ai_lib::testing

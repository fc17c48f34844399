/*
 * Builds the studio's Python environment with a fake uv and fetches uv itself from a local server,
 * so that no test needs the real tools or the internet. The fake uv writes each call with its
 * arguments and environment to a log, and the tests compare that log with the expected steps,
 * messages and error texts. Small Python servers stand in for the package indexes and the release
 * downloads; each reports its port through a file that the tests wait for. Settings, environment
 * variables and PYTHON_ALT are shared by the whole process, so the fixtures reset the first two
 * around each test.
 */
#include "studio/einstellungen.hpp"
#include "studio/umgebung.hpp"

#include "core/child_process.hpp"
#include "core/digest.hpp"
#include "fakes/fakes.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

namespace quonda_ai_lib::studio {
namespace {

namespace fs = std::filesystem;
using testing::TestApp;

// The fake tools read their behaviour from the environment they inherit.
struct Umgebungsvariablen {
    // Clears before the test as well, since a value from the calling shell, such as PIP_INDEX_URL,
    // would otherwise change what the tools do.
    Umgebungsvariablen() { aufraeumen(); }
    ~Umgebungsvariablen() { aufraeumen(); }
    static void aufraeumen()
    {
        // A variable that a test sets has to be listed here, or it stays set for the tests that
        // follow in the same process.
        for (auto name : { "FAKE_TOOL_LOG", "FAKE_TOOL_FAIL", "FAKE_TOOL_STDOUT", "FAKE_TOOL_SLEEP",
                 "FAKE_TOOL_PIP_DRY_RUN", "PIP_INDEX_URL" })
            ::unsetenv(name);
    }
};

class UmgebungTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        studio = *studio_dir(test.app());
        // The build hands this requirements file to uv with "-r", so it has to exist before each
        // build.
        fs::create_directories(studio / "ComfyUI");
        std::ofstream(studio / "ComfyUI" / "requirements.txt") << "aiohttp\n";
        // Placed where uv_holen() looks first, so the build uses the fake and downloads nothing.
        testing::fake_tool_an(studio / "werkzeuge" / "uv");
        log = test.home() / "tool.log";
        ::setenv("FAKE_TOOL_LOG", log.c_str(), 1);
        StudioEinstellungen einstellungen;
        // Points to a file that does not exist, which selects the CPU build even on a machine with
        // an NVIDIA card.
        einstellungen.nvidia_marker = test.home() / "keine-nvidia";
        studio_einstellungen_setzen(einstellungen);
    }
    void TearDown() override { studio_einstellungen_setzen({}); }

    // Declared first, so the variables are cleared before the app is created and again after it is
    // gone.
    Umgebungsvariablen variablen;
    TestApp test;
    fs::path studio;
    fs::path log;
    std::vector<std::pair<std::string, std::string>> meldungen;
    Fortschritt fortschritt = [this](std::string_view stage, std::string_view message) {
        meldungen.emplace_back(stage, message);
    };
};

TEST(StudioConstraints, AreTheExactPinnedList)
{
    std::string_view const text = studio_constraints;
    // The size counts UTF-8 bytes, not characters. An intended change to the list has to update
    // size, digest and, where touched, the header, the last entries and the line count together.
    EXPECT_EQ(text.size(), 2069u);
    EXPECT_EQ(hex_lower(sha256(text)), "59fd5c648a10be522f01f63656c0f57ad419955a3d18b5f7bbc6219c7b83256a");
    EXPECT_TRUE(text.starts_with("# Geprüfter Paketstand des Studios (ComfyUI v0.41.3, Python 3.12, PyTorch 2.13) — "));
    EXPECT_TRUE(text.ends_with("\nurllib3==2.7.0\nyarl==1.24.2\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 90);
}

TEST(VenvBin, IsAPathBelowTheEnvironment)
{
    // "/s" need not exist: the path is only put together, not looked up.
    EXPECT_EQ(venv_bin("/s", "python"), fs::path("/s/venv/bin/python"));
    EXPECT_EQ(venv_bin("/s", "pip"), fs::path("/s/venv/bin/pip"));
}

TEST_F(UmgebungTest, FullBuildRunsEveryUvStepWithItsEnvironmentAndReportsInOrder)
{
    fs::create_directories(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF");
    // The nodes.py of this custom node is what brings in the fifth step with the GGUF packages;
    // the next test leaves it out and sees four calls.
    std::ofstream(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF" / "nodes.py") << "";
    // The build has to replace this text with the built-in list, otherwise the edited version
    // would decide what gets installed.
    std::ofstream(studio / "studio-constraints.txt") << "torch==1.0\n"; // edited by hand
    // Set here so that the check after the build shows that a successful build clears it.
    PYTHON_ALT.setzen(true);

    ASSERT_TRUE(studio_umgebung(studio, fortschritt));

    EXPECT_EQ(testing::datei_inhalt(studio / "studio-constraints.txt"), studio_constraints);
    EXPECT_FALSE(PYTHON_ALT.lesen().has_value());
    EXPECT_TRUE(fs::exists(venv_bin(studio, "python")));

    auto const python = venv_bin(studio, "python").string();
    auto const constraints = (studio / "studio-constraints.txt").string();
    // Every install step shares this beginning, with the constraints file, so that no step can
    // move away from the pinned versions.
    std::vector<std::string> pip { "pip", "install", "--quiet", "--python", python, "-c", constraints };
    auto mit = [&](std::vector<std::string> rest) {
        auto argv = pip;
        argv.insert(argv.end(), rest.begin(), rest.end());
        return argv;
    };
    // Whole argument lists in call order. "--no-deps" keeps the CPU index to the three PyTorch
    // packages; what they depend on is left to the later steps, which name no index.
    std::vector<std::vector<std::string>> const erwartet {
        { "python", "install", "3.12" },
        { "venv", "--seed", "--python", "3.12", (studio / "venv").string() },
        mit({ "--index-url", "https://download.pytorch.org/whl/cpu", "--no-deps", "torch", "torchvision", "torchaudio" }),
        mit({ "-r", (studio / "ComfyUI" / "requirements.txt").string() }),
        mit({ "gguf", "sentencepiece", "protobuf" }),
    };
    // Cache and Python installation stay inside the studio folder, and UV_NO_CONFIG keeps uv from
    // reading configuration files of the machine.
    json const umgebung { { "UV_CACHE_DIR", (studio / "uv-cache").string() }, { "UV_NO_CONFIG", "1" },
        { "UV_PYTHON_INSTALL_DIR", (studio / "python").string() } };
    auto const aufrufe = testing::json_zeilen(log);
    // An ASSERT, because the loop below indexes both lists with the same i.
    ASSERT_EQ(aufrufe.size(), erwartet.size());
    for (std::size_t i = 0; i < erwartet.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(aufrufe[i]["name"], "uv");
        EXPECT_EQ(aufrufe[i]["argv"].get<std::vector<std::string>>(), erwartet[i]);
        EXPECT_EQ(aufrufe[i]["env"], umgebung);
    }

    // Four messages for five calls: the GGUF packages are installed under the "deps" message and
    // get none of their own.
    std::vector<std::pair<std::string, std::string>> const stufen {
        { "venv", "Hole Quondas eigenes Python (uv) …" },
        { "venv", "Richte die Python-Umgebung ein …" },
        { "torch", "Installiere PyTorch (~2,5 GB — dauert ein paar Minuten) …" },
        { "deps", "Installiere ComfyUI-Abhängigkeiten …" },
    };
    EXPECT_EQ(meldungen, stufen);
}

TEST_F(UmgebungTest, WithAnNvidiaGpuAndWithoutGgufTorchComesFromTheDefaultIndexAndNoGgufPackages)
{
    // The existence of this file stands for the graphics card.
    std::ofstream(test.home() / "nvidia") << "NVRM version\n";
    auto einstellungen = studio_einstellungen();
    einstellungen.nvidia_marker = test.home() / "nvidia";
    studio_einstellungen_setzen(einstellungen);

    ASSERT_TRUE(studio_umgebung(studio, fortschritt));
    auto const aufrufe = testing::json_zeilen(log);
    ASSERT_EQ(aufrufe.size(), 4u);
    auto const torch = aufrufe[2]["argv"].get<std::vector<std::string>>();
    // The last four arguments show that "torch" follows the constraints path directly, so neither
    // "--index-url" nor "--no-deps" was put between them.
    EXPECT_EQ(std::vector<std::string>(torch.end() - 4, torch.end()),
        (std::vector<std::string> { (studio / "studio-constraints.txt").string(), "torch", "torchvision", "torchaudio" }));
}

// A package index of tests/fakes on a port of its own, serving the given "name==version[:dependency,…]".
class PaketIndex {
public:
    // Starts the server and returns once the port file exists, waiting up to 1500 × 20 ms = 30 s.
    // The name keeps the port files of two indexes in one folder apart.
    PaketIndex(fs::path const& ordner, std::string const& name, std::vector<std::string> const& pakete)
    {
        auto const port_datei = ordner / (name + ".port");
        std::vector<std::string> argv { "python3", (testing::fakes_dir() / "paket_index.py").string(), port_datei.string() };
        argv.insert(argv.end(), pakete.begin(), pakete.end());
        prozess_.emplace(*process::Child::spawn({ .argv = argv }));
        for (int i = 0; i < 1500 && !fs::exists(port_datei); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Tests that need the bare server address cut the seven characters of "/simple" off again.
        url_ = "http://127.0.0.1:" + testing::datei_inhalt(port_datei) + "/simple";
    }
    std::string const& url() const { return url_; }

private:
    // Optional because the process can be started only after its argument list has been put
    // together in the constructor body.
    std::optional<process::Child> prozess_;
    std::string url_;
};

// pip stands in for uv's resolver: both take packages from the one index "--index-url" names, and from the
// default index otherwise.
TEST_F(UmgebungTest, WithoutAnNvidiaGpuPyTorchComesFromTheCpuIndexAndEverythingElseFromTheDefaultIndex)
{
    std::ofstream(studio / "ComfyUI" / "requirements.txt") << "numpy\n";
    // Both indexes offer numpy 2.5.1, so the version alone does not tell where it came from; the
    // check has to look at the address.
    PaketIndex const standard(test.home(), "standard",
        { "torch==2.13.0:filelock", "torchvision==0.28.0:numpy", "torchaudio==2.11.0", "numpy==2.5.1", "filelock==3.29.7" });
    // The CPU index mirrors numpy, in the pinned version and a newer one.
    PaketIndex const cpu(test.home(), "cpu",
        { "torch==2.13.0+cpu:filelock", "torchvision==0.28.0+cpu:numpy,torch==2.13.0+cpu",
            "torchaudio==2.11.0+cpu:torch==2.13.0+cpu", "numpy==2.5.1", "numpy==2.6.0", "filelock==3.29.7" });
    // The fake tool passes the install steps to pip as a dry run, and what pip would install is
    // read back from this file.
    auto const aufgeloest = test.home() / "aufgeloest.log";
    ::setenv("FAKE_TOOL_PIP_DRY_RUN", aufgeloest.c_str(), 1);
    ::setenv("PIP_INDEX_URL", standard.url().c_str(), 1);
    auto einstellungen = studio_einstellungen();
    einstellungen.torch_cpu_index = cpu.url();
    studio_einstellungen_setzen(einstellungen);

    auto const gebaut = studio_umgebung(studio, fortschritt);

    ASSERT_TRUE(gebaut) << gebaut.error();
    auto const schritte = testing::json_zeilen(aufgeloest);
    // One entry for PyTorch and one for the requirements. Without the GGUF folder there is no
    // third install step.
    ASSERT_EQ(schritte.size(), 2u);
    auto pakete = [](json const& schritt) {
        std::vector<std::string> out;
        for (auto const& paket : schritt["install"])
            out.push_back(paket["name"].get<std::string>() + "==" + paket["version"].get<std::string>() + " from "
                + paket["url"].get<std::string>().substr(0, paket["url"].get<std::string>().find("/files/")));
        return out;
    };
    // Seven is the length of "/simple", leaving the server address in the same form as above.
    auto const von_cpu = cpu.url().substr(0, cpu.url().size() - 7);
    auto const von_standard = standard.url().substr(0, standard.url().size() - 7);
    EXPECT_EQ(pakete(schritte[0]), (std::vector<std::string> { "torch==2.13.0+cpu from " + von_cpu,
                                       "torchvision==0.28.0+cpu from " + von_cpu, "torchaudio==2.11.0+cpu from " + von_cpu }));
    // filelock is absent because the requirements name just numpy, and the PyTorch step ignored
    // its dependencies.
    EXPECT_EQ(pakete(schritte[1]), (std::vector<std::string> { "numpy==2.5.1 from " + von_standard }));
}

TEST_F(UmgebungTest, EachFailingStepEndsTheBuildWithItsText)
{
    struct Case {
        char const* what;
        char const* fail_word;
        char const* text;
        std::size_t aufrufe;
        bool venv_bleibt;
    };
    // Each word turns up first in the call that is meant to fail, so the expected number of calls
    // is the position of that step: "-r" first occurs in the fourth. The environment is removed
    // between the first and the second call, which is why an old one survives a failed Python
    // installation but not a failed creation. Later failures leave the new one in place.
    Case const cases[] = {
        { "python install fails: the old environment is not yet touched", "python", "Python 3.12 ließ sich nicht einrichten.", 1, true },
        { "environment creation fails: no venv is left", "venv", "Python-Umgebung konnte nicht angelegt werden.", 2, false },
        { "PyTorch fails", "torch", "PyTorch-Installation fehlgeschlagen.", 3, true },
        { "requirements fail", "-r", "Abhängigkeiten konnten nicht installiert werden.", 4, true },
        { "GGUF packages fail", "gguf", "Die Pakete für GGUF ließen sich nicht installieren.", 5, true },
    };
    fs::create_directories(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF");
    std::ofstream(studio / "ComfyUI" / "custom_nodes" / "ComfyUI-GGUF" / "nodes.py") << "";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The log grows with each call, so it starts anew to count the calls of this case alone.
        fs::remove(log);
        // The case with the failed creation removes the folder, so it is made again for every
        // round.
        fs::create_directories(studio / "venv"); // left by an earlier build
        ::setenv("FAKE_TOOL_FAIL", c.fail_word, 1);
        auto result = studio_umgebung(studio, fortschritt);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.text);
        EXPECT_EQ(testing::json_zeilen(log).size(), c.aufrufe);
        EXPECT_EQ(fs::exists(studio / "venv"), c.venv_bleibt);
        EXPECT_FALSE(PYTHON_ALT.lesen().has_value());
    }
}

TEST_F(UmgebungTest, AConstraintsFileThatCannotBeWrittenFailsWithTheIoText)
{
    // A folder in the file's place makes opening it for writing fail with EISDIR, which is error
    // 21 on Linux.
    fs::create_directories(studio / "studio-constraints.txt");
    auto result = studio_umgebung(studio, fortschritt);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Is a directory (os error 21)");
}

TEST_F(UmgebungTest, QuondaVenvMakesABareEnvironmentAtAnyFolder)
{
    auto const ziel = test.home() / "stimme" / "venv";
    // Installs Python and creates the environment but no packages, hence two calls. The result is
    // the path of uv, with which the caller can go on installing.
    auto uv = quonda_venv(studio, ziel);
    ASSERT_TRUE(uv) << uv.error();
    EXPECT_EQ(*uv, studio / "werkzeuge" / "uv");
    auto const aufrufe = testing::json_zeilen(log);
    ASSERT_EQ(aufrufe.size(), 2u);
    EXPECT_EQ(aufrufe[1]["argv"].get<std::vector<std::string>>(),
        (std::vector<std::string> { "venv", "--seed", "--python", "3.12", ziel.string() }));
    EXPECT_TRUE(fs::exists(ziel / "bin" / "python"));
}

TEST_F(UmgebungTest, ASecondBuildWhileOneRunsIsRefused)
{
    ::setenv("FAKE_TOOL_SLEEP", "1", 1);
    // The build on the other thread gets an empty callback of its own, so it does not touch
    // meldungen.
    auto erster = std::async(std::launch::async, [&] { return studio_umgebung(studio, [](auto, auto) {}); });
    // The log appears once the first build has called a tool, so the second attempt surely meets a
    // running build.
    while (!fs::exists(log))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Uses the other entry point on purpose: the refusal covers both functions, and it applies
    // even though the target folder is a different one.
    auto zweiter = quonda_venv(studio, test.home() / "stimme");
    ASSERT_FALSE(zweiter);
    EXPECT_EQ(zweiter.error(), "Eine Python-Umgebung wird gerade schon eingerichtet — bitte warten.");
    ::unsetenv("FAKE_TOOL_SLEEP");
    // Waits for the first build, which has to succeed in spite of the refused one.
    EXPECT_TRUE(erster.get());
}

// uv from a release server on 127.0.0.1.
class UvHolenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        studio = *studio_dir(test.app());
        dateien = test.home() / "releases";
        fs::create_directories(dateien);
        auto const port_datei = test.home() / "port";
        anfragen = test.home() / "anfragen.log";
        // Serves the files in dateien and writes the path of each request to anfragen, where the
        // tests read what was asked for.
        server = std::move(*process::Child::spawn({ .argv = { "python3",
            (testing::fakes_dir() / "release_server.py").string(), dateien.string(), port_datei.string(),
            anfragen.string() } }));
        // Python can take a while to start on a busy machine.
        for (int i = 0; i < 6000 && !fs::exists(port_datei); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::exists(port_datei)) << "the release server did not start";
        StudioEinstellungen einstellungen;
        // Sends uv_holen() to the local server; the part after the port keeps the path layout that
        // the request checks expect.
        einstellungen.uv_repository = "http://127.0.0.1:" + testing::datei_inhalt(port_datei) + "/astral-sh/uv";
        studio_einstellungen_setzen(einstellungen);
    }
    void TearDown() override { studio_einstellungen_setzen({}); }

    // An archive in the release folder; answers its digest.
    std::string archiv(std::vector<std::string> eintraege)
    {
        // An entry is "name=content", a name ending in "/" is a folder, and "=@link:" makes a
        // link. Each call writes the same archive name, so the digest belongs to the latest call.
        std::vector<std::string> argv { "python3", (testing::fakes_dir() / "make_archive.py").string(),
            (dateien / "uv-test.tar.gz").string() };
        argv.insert(argv.end(), eintraege.begin(), eintraege.end());
        // An EXPECT, since ASSERT_TRUE cannot be used in a function that returns a value.
        EXPECT_TRUE(process::run_captured({ .argv = argv }));
        return hex_lower(sha256(testing::datei_inhalt(dateien / "uv-test.tar.gz")));
    }

    TestApp test;
    fs::path studio;
    fs::path dateien;
    fs::path anfragen;
    // Declared after test, so the handle is destroyed before the app whose home folder the server
    // works in.
    std::optional<process::Child> server;
    std::string digest;
};

TEST_F(UvHolenTest, AnExistingUvIsUsedWithoutAnyRequest)
{
    fs::create_directories(studio / "werkzeuge");
    // The content is no program at all: an existing file is taken as it is, without a check or a
    // request.
    std::ofstream(studio / "werkzeuge" / "uv") << "not even uv";
    auto uv = uv_holen(studio);
    ASSERT_TRUE(uv);
    EXPECT_EQ(*uv, studio / "werkzeuge" / "uv");
    EXPECT_FALSE(fs::exists(anfragen));
}

TEST_F(UvHolenTest, DownloadsChecksAndUnpacks)
{
    struct Case {
        char const* what;
        std::vector<std::string> eintraege;
        bool richtige_pruefsumme;
        char const* fehler; // nullptr: success
    };
    // The archive has to hold uv inside the folder "uv-test", named after the target; a uv at the
    // top level does not count. The last two cases must fail as a whole, although one of them also
    // holds a proper uv entry.
    Case const cases[] = {
        { "a good archive gives the executable", { "uv-test/", "uv-test/uv=#!/bin/sh\n", "uv-test/uvx=x" }, true, nullptr },
        { "a digest mismatch is refused before unpacking", { "uv-test/uv=x" }, false,
            "Die geladene uv-Datei hat eine falsche Prüfsumme — abgebrochen." },
        { "an archive without uv in its folder", { "uv-test/uvx=x", "uv=x" }, true, "uv fehlt nach dem Entpacken." },
        { "an entry leaving the target is refused", { "uv-test/uv=x", "../boese=x" }, true, "uv ließ sich nicht entpacken." },
        { "a link leaving the target is refused", { "uv-test/uv=@link:/etc/passwd" }, true, "uv ließ sich nicht entpacken." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the uv of the case before, which would otherwise be taken at once without a
        // download. It also shows that uv_holen() creates the folders it needs.
        fs::remove_all(studio);
        auto const richtig = archiv(c.eintraege);
        // Kept in a member because the release stores just a pointer to the text. The pointer is
        // taken anew each round, after the assignment that may move the characters.
        digest = c.richtige_pruefsumme ? richtig : std::string(64, '0');
        UvRelease const release { "test", "uv-test.tar.gz", digest.c_str() };
        auto uv = uv_holen(studio, release);
        if (c.fehler == nullptr) {
            ASSERT_TRUE(uv) << uv.error();
            EXPECT_EQ(*uv, studio / "werkzeuge" / "uv");
            // uv is placed directly in werkzeuge, while the unpacked folder with uvx stays beside
            // it.
            EXPECT_EQ(testing::datei_inhalt(*uv), "#!/bin/sh\n");
            EXPECT_TRUE(fs::exists(studio / "werkzeuge" / "uv-test" / "uvx"));
        } else {
            ASSERT_FALSE(uv);
            EXPECT_EQ(uv.error(), c.fehler);
            // After a failure no uv may remain, since the next call would use it without any
            // check.
            EXPECT_FALSE(fs::exists(studio / "werkzeuge" / "uv"));
        }
        // The downloaded archive goes away on success and on failure alike.
        EXPECT_FALSE(fs::exists(studio / "werkzeuge" / "uv-test.tar.gz"));
        // "../boese" would land in the studio folder or in the home folder, depending on where the
        // archive is unpacked, so both are checked.
        EXPECT_FALSE(fs::exists(test.home() / "boese"));
        EXPECT_FALSE(fs::exists(studio / "boese"));
    }
    // Position 0 means the log begins with this request. The "test" in the release names the
    // target; the version in the path does not come from the argument.
    EXPECT_EQ(testing::datei_inhalt(anfragen).find("/astral-sh/uv/releases/download/0.12.24/uv-test.tar.gz\n"), 0u);
}

TEST_F(UvHolenTest, AMissingReleaseFailsWithTheDownloadText)
{
    // No such file lies in the release folder, so the download itself fails and the digest is not
    // reached.
    auto uv = uv_holen(studio, { "test", "uv-fehlt.tar.gz", "" });
    ASSERT_FALSE(uv);
    EXPECT_EQ(uv.error(), "uv ließ sich nicht laden — Internetverbindung prüfen.");
    // Compares the whole log, so a second attempt after the failed request would be noticed.
    EXPECT_EQ(testing::datei_inhalt(anfragen), "/astral-sh/uv/releases/download/0.12.24/uv-fehlt.tar.gz\n");
}

TEST(UvRelease, ThisPlatformsRowIsPinned)
{
    auto const& row = uv_release();
    // Archive name and target have to agree because the folder inside the archive follows the same
    // pattern: "test" goes with "uv-test.tar.gz".
    EXPECT_EQ(std::string(row.archiv), std::string("uv-") + row.target + ".tar.gz");
    // A SHA-256 digest has 32 bytes, which is 64 hex digits. This checks the length, not whether
    // the digest fits the archive.
    EXPECT_EQ(std::string_view(row.sha256).size(), 64u);
}

} // namespace
} // namespace quonda_ai_lib::studio

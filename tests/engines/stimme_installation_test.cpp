// The voice catalogue and `voice_status`, and the installation of the engine: its events, pip's exact
// arguments and the ways it fails.
#include "stimme_fixture.hpp"

#include "engines/stimme/installation.hpp"

namespace quonda_ai_lib::testing {
namespace {

// Reply and error text are compared through one string. The engine is absent throughout, so
// "installed" stays false while "voiceReady" depends on the files of the voice asked for.
TEST_F(StimmeTest, VoiceStatusChoosesTheVoiceByItsExactId)
{
    struct Case {
        char const* what;
        json args;
        char const* answer; // the reply, or the error text
    };
    stimme_da("de_DE-thorsten-medium");
    // A missing or null voice falls back to the first entry, whose files exist here. A known voice
    // without files answers false, and an unknown one is an error that repeats the text unchanged;
    // the leading blank therefore shows as two blanks after the colon.
    Case const cases[] = {
        { "no voice asks for entry 1", json::object(), R"({"installed":false,"voiceReady":true})" },
        { "null counts as not given", { { "stimme", nullptr } }, R"({"installed":false,"voiceReady":true})" },
        { "another catalogue id", { { "stimme", "de_DE-mls-medium" } }, R"({"installed":false,"voiceReady":false})" },
        { "the persona voice", { { "stimme", "quonda-stimme" } }, R"({"installed":false,"voiceReady":false})" },
        { "the empty text is unknown", { { "stimme", "" } }, "Unbekannte Stimme: " },
        { "a leading blank is not trimmed", { { "stimme", " de_DE-mls-medium" } }, "Unbekannte Stimme:  de_DE-mls-medium" },
        { "case is not folded", { { "stimme", "Quonda-Stimme" } }, "Unbekannte Stimme: Quonda-Stimme" },
        { "a voice outside the catalogue", { { "stimme", "en_US-lessac-medium" } }, "Unbekannte Stimme: en_US-lessac-medium" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = t.call("voice_status", c.args);
        EXPECT_EQ(answer ? answer->dump() : answer.error(), c.answer);
    }
}

TEST_F(StimmeTest, TheCatalogueHoldsSevenVoicesAndTakesItsPublishedIdsFromTheSettings)
{
    auto const ids = stimme::katalog();
    EXPECT_EQ(ids[0], "de_DE-thorsten-medium");
    EXPECT_EQ(ids[5], "de_DE-mls-medium");
    EXPECT_EQ(ids[6], "quonda-stimme");
    // Choosing by a catalogue id must answer the same id.
    for (auto const& id : ids)
        EXPECT_EQ(*stimme::stimme_waehlen(id), id);

    // Replacing the first published id changes the default voice, and the id that stood there
    // before becomes unknown.
    stimme::StimmeEinstellungen e;
    e.veroeffentlicht[0] = "de_DE-test-medium";
    stimme::stimme_einstellungen_setzen(e);
    EXPECT_EQ(*stimme::stimme_waehlen(std::nullopt), "de_DE-test-medium");
    EXPECT_FALSE(stimme::stimme_waehlen(std::string("de_DE-thorsten-medium")));
}

TEST_F(StimmeTest, InstalledMeansPipersProgramExistsAndABrokenLinkDoesNot)
{
    engine_installiert(false);
    // The link itself exists but its target does not. The check has to follow the link to answer
    // false.
    fs::create_symlink(t.home() / "nirgends", studio::venv_bin(voice, "piper"));
    EXPECT_EQ(t.call("voice_status")->dump(), R"({"installed":false,"voiceReady":false})");
    // The link has to go first. Writing through it would create its target and leave a working
    // link instead of a plain file.
    fs::remove(studio::venv_bin(voice, "piper"));
    // An empty file without the execute bit is enough, because the status looks at existence and
    // does not start the program.
    schreiben(studio::venv_bin(voice, "piper"), "");
    EXPECT_EQ(t.call("voice_status")->dump(), R"({"installed":true,"voiceReady":false})");
}

// Starts with uv alone in the tools folder of the Studio; the voice environment is left for the
// installation to make.
class StimmeInstallationTest : public StimmeTest {
protected:
    void SetUp() override
    {
        StimmeTest::SetUp();
        studio = *studio::studio_dir(t.app());
        fs::create_directories(studio / "werkzeuge");
        fs::create_symlink(fake_piper(), studio / "werkzeuge" / "uv");
    }

    // The call itself answers null even when the installation fails. The outcome comes through the
    // events, so the helper waits for the final one.
    std::vector<std::string> installieren()
    {
        auto answer = t.call("voice_install");
        EXPECT_TRUE(answer && answer->is_null());
        return fortschritt_bis_ende();
    }

    fs::path studio;
};

TEST_F(StimmeInstallationTest, BuildsAFreshEnvironmentAndInstallsThePinnedPackages)
{
    // A leftover inside the old environment shows later whether the folder was rebuilt or merely
    // reused.
    schreiben(voice / "venv" / "alt.txt", "left by an earlier installation");
    EXPECT_EQ(installieren(), (std::vector<std::string> {
        "venv: Richte Sprachausgabe ein …",
        "voice: Lade Sprachmodul (piper-tts) …",
        "installed: Sprachausgabe bereit! Jetzt noch die Stimme laden.",
    }));
    EXPECT_FALSE(fs::exists(voice / "venv" / "alt.txt"));

    // The order is fixed: uv provides Python, uv creates the environment with pip seeded into it,
    // then that environment's pip installs the packages.
    auto const calls = aufrufe();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]["argv"], json({ "python", "install", "3.12" }));
    EXPECT_EQ(calls[1]["argv"], json({ "venv", "--seed", "--python", "3.12", (voice / "venv").string() }));
    EXPECT_EQ(calls[2]["name"], "pip");
    // The markers on the three onnxruntime lines exclude each other, so exactly one applies on any
    // platform. Linux takes 1.30.0; an arm64 Mac with kernel release 22 fails the first line's ">=
    // '23'" and takes 1.23.2; any Mac below release 22 takes 1.19.2. Each line is one argument, so
    // its blanks and quotes reach pip intact.
    EXPECT_EQ(calls[2]["argv"], json({
        "install",
        "--quiet",
        "piper-tts==1.8.0",
        "certifi==2026.7.22",
        "numpy==2.5.3",
        "onnxruntime==1.30.0; sys_platform != 'darwin' or (platform_machine == 'arm64' and platform_release >= '23')",
        "onnxruntime==1.23.2; sys_platform == 'darwin' and platform_release >= '22' and (platform_machine != 'arm64' or platform_release < '23')",
        "onnxruntime==1.19.2; sys_platform == 'darwin' and platform_release < '22'",
    }));
    EXPECT_EQ(t.call("voice_status")->dump(), R"({"installed":true,"voiceReady":false})");
}

TEST_F(StimmeInstallationTest, EachFailureEndsWithOneErrorEvent)
{
    struct Case {
        char const* what;
        std::vector<std::pair<char const*, char const*>> env;
        char const* last;
    };
    // In the first case the blank lines at the end are skipped and the line before them is
    // trimmed, which leaves the text from "ERROR:" onwards. An exit code of 0 does not count as
    // success by itself: piper's program has to exist afterwards.
    Case const cases[] = {
        { "pip fails: its last stderr line, trimmed", { { "FAKE_PIPER_PIP", "fehler" }, { "FAKE_PIPER_STDERR", "Collecting piper-tts\n  ERROR: No matching distribution found for piper-tts==1.8.0  \r\n\n  \n" } },
            "error: Sprachmodul konnte nicht installiert werden: ERROR: No matching distribution found for piper-tts==1.8.0" },
        { "pip fails silently", { { "FAKE_PIPER_PIP", "fehler" } }, "error: Sprachmodul konnte nicht installiert werden." },
        { "pip exits 0 but piper is missing", { { "FAKE_PIPER_PIP", "leer" } }, "error: Sprachmodul konnte nicht installiert werden." },
        { "pip cannot be started", { { "FAKE_PIPER_NO_PIP", "1" } }, "error: Sprachmodul konnte nicht installiert werden: No such file or directory (os error 2)" },
        { "the environment cannot be made", { { "FAKE_PIPER_FAIL", "venv" } }, "error: Python-Umgebung konnte nicht angelegt werden." },
        { "Python cannot be installed", { { "FAKE_PIPER_FAIL", "install" } }, "error: Python 3.12 ließ sich nicht einrichten." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The final event of the previous case would otherwise end the wait before this
        // installation has reported anything.
        t.platform().events().clear();
        for (auto [name, value] : c.env)
            ::setenv(name, value, 1);
        auto const events = installieren();
        // Cleared at once, so that the fault of one case does not add to the next.
        for (auto [name, value] : c.env)
            ::unsetenv(name);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), c.last);
        EXPECT_EQ(std::ranges::count_if(events, [](auto const& e) { return e.starts_with("error: "); }), 1);
    }
}

TEST_F(StimmeInstallationTest, AnUnwritableDataFolderIsReportedAsError)
{
    // With a plain file at this path no folder can be created below it, and the system answers
    // error 20.
    schreiben(voice, "a file where the voice folder belongs");
    auto const events = installieren();
    // The failure comes before the first stage is announced, so the error is the single event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "error: Not a directory (os error 20)");
}

} // namespace
} // namespace quonda_ai_lib::testing

// Loading voices: published voices through Piper's downloader, the persona voice from its download host with
// its digest and marker, and the loading thread behind `voice_download`.
#include "stimme_fixture.hpp"

#include "core/digest.hpp"

namespace quonda_ai_lib::testing {
namespace {

// The engine is installed on purpose: a needless start of python or pip would then show up in the
// log. Both files being present ends the load early.
TEST_F(StimmeTest, APresentPublishedVoiceLoadsWithoutRunningPython)
{
    engine_installiert();
    stimme_da("de_DE-kerstin-low");
    EXPECT_TRUE(stimme::stimme_laden(voice, "de_DE-kerstin-low"));
    EXPECT_TRUE(aufrufe().empty());
}

// Checks the three steps before a voice arrives: pip installs certifi, python is asked where its
// bundle lies, and the downloader runs with that path.
TEST_F(StimmeTest, APublishedVoiceComesThroughPipersDownloaderWithTheCertificateBundle)
{
    engine_installiert();
    ::setenv("FAKE_PIPER_CERT", "/venv/certifi/cacert.pem", 1);
    ASSERT_TRUE(stimme::stimme_laden(voice, "de_DE-ramona-low"));
    EXPECT_TRUE(fs::exists(models / "de_DE-ramona-low.onnx"));
    EXPECT_TRUE(fs::exists(models / "de_DE-ramona-low.onnx.json"));

    auto const calls = aufrufe();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]["name"], "pip");
    EXPECT_EQ(calls[0]["argv"], json({ "install", "--quiet", "certifi" }));
    EXPECT_EQ(calls[1]["argv"], json({ "-c", "import certifi; print(certifi.where())" }));
    EXPECT_EQ(calls[2]["name"], "python");
    EXPECT_EQ(calls[2]["argv"], json({ "-m", "piper.download_voices", "de_DE-ramona-low", "--data-dir", models.string() }));
    // The path printed by the second call must arrive in both variables, since the fake logs the
    // environment it was really given.
    EXPECT_EQ(calls[2]["env"], json({ { "REQUESTS_CA_BUNDLE", "/venv/certifi/cacert.pem" }, { "SSL_CERT_FILE", "/venv/certifi/cacert.pem" } }));
}

// The mode "-" leaves the loader without a bundle path. Both certificate variables are cleared
// beforehand, because a value inherited from the machine would appear in the log and spoil the
// comparison with an empty object.
TEST_F(StimmeTest, WithoutCertifiTheDownloaderRunsOnTheInheritedEnvironment)
{
    engine_installiert();
    ::setenv("FAKE_PIPER_CERT", "-", 1);
    ::unsetenv("SSL_CERT_FILE");
    ::unsetenv("REQUESTS_CA_BUNDLE");
    ASSERT_TRUE(stimme::stimme_laden(voice, "de_DE-ramona-low"));
    EXPECT_EQ(aufrufe().back()["env"], json::object());
}

TEST_F(StimmeTest, APublishedVoiceThatDoesNotArriveFailsWithPipersLastLine)
{
    struct Case {
        char const* what;
        char const* mode;
        char const* err;
        char const* out;
        char const* text; // none: success
    };
    // The files decide, not the exit code: with both present the load succeeds despite exit 1.
    // Otherwise the last line of standard error that is not blank is reported, then standard
    // output, then a fixed text. URLError and ConnectionRefusedError lead to the question about
    // the internet connection; a KeyError does not.
    Case const cases[] = {
        { "files present despite exit 1", "ok-exit1", "", "", nullptr },
        { "a network failure on stderr", "fehler", "Traceback\nurllib.error.URLError: <urlopen error [Errno -3] Temporary failure in name resolution>\n", "",
            "Die Stimme ließ sich nicht herunterladen — besteht eine Internetverbindung? (urllib.error.URLError: <urlopen error [Errno -3] Temporary failure in name resolution>)" },
        { "a refused connection", "fehler", "ConnectionRefusedError: [Errno 111]\n", "", "Die Stimme ließ sich nicht herunterladen — besteht eine Internetverbindung? (ConnectionRefusedError: [Errno 111])" },
        { "any other last line", "fehler", "KeyError: 'de_DE-ramona-low'\n", "", "Die Stimme ließ sich nicht laden: KeyError: 'de_DE-ramona-low'" },
        { "stdout when stderr is blank", "fehler", "  \n", "voice not found\n", "Die Stimme ließ sich nicht laden: voice not found" },
        { "no output at all", "fehler", "", "", "Die Stimme ließ sich nicht laden (keine Fehlermeldung von piper)." },
    };
    // Stays outside the loop, because the links can be created once only.
    engine_installiert();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves both files behind. With them still there, the later cases would
        // succeed without running the downloader.
        fs::remove_all(models);
        ::setenv("FAKE_PIPER_DOWNLOAD", c.mode, 1);
        ::setenv("FAKE_PIPER_STDERR", c.err, 1);
        ::setenv("FAKE_PIPER_STDOUT", c.out, 1);
        auto result = stimme::stimme_laden(voice, "de_DE-ramona-low");
        if (c.text == nullptr)
            EXPECT_TRUE(result);
        else
            EXPECT_EQ(result ? std::string("success") : result.error(), c.text);
    }
}

TEST_F(StimmeTest, APublishedVoiceNeedsTheEngine)
{
    auto result = stimme::stimme_laden(voice, "de_DE-ramona-low");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Das Sprachmodul (piper) fehlt — bitte zuerst „Sprachausgabe einrichten“.");
    // The folder for the models is created before the engine is looked for, so it exists even
    // after this failure.
    EXPECT_TRUE(fs::is_directory(models));
}

TEST_F(StimmeTest, TheModelsFolderThatCannotBeMadeFailsWithItsText)
{
    // A plain file in place of the voice folder makes it impossible to create "models" below it.
    // The end of the message comes from the system, so just its beginning is compared.
    schreiben(voice, "");
    auto result = stimme::stimme_laden(voice, "de_DE-ramona-low");
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with("Ordner für Stimmen nicht anlegbar: ")) << result.error();
}

// The files arrive under names ending in ".neu" and take their final names once both digests
// match. The marker holds the digest of the model alone, and it is what later tells a current
// voice from a stale one.
TEST_F(PersonaTest, AGoodDownloadIsPutInPlaceWithItsMarker)
{
    ASSERT_TRUE(stimme::stimme_laden(voice, "quonda-stimme"));
    EXPECT_EQ(datei_inhalt(models / "quonda-stimme.onnx"), modell);
    EXPECT_EQ(datei_inhalt(models / "quonda-stimme.onnx.json"), konfiguration);
    EXPECT_EQ(datei_inhalt(models / "quonda-stimme.stand"), hex_lower(sha256(modell)));
    EXPECT_FALSE(fs::exists(models / "quonda-stimme.onnx.neu"));
    EXPECT_TRUE(stimme::quonda_stimme_aktuell(models));
    // One request for the model and one for the configuration. The count must stay at 2 after the
    // second load.
    EXPECT_EQ(anfragen(), 2u);

    // Current now: no second download; a marker with a line break still counts.
    schreiben(models / "quonda-stimme.stand", hex_lower(sha256(modell)) + "\n");
    EXPECT_TRUE(stimme::stimme_laden(voice, "quonda-stimme"));
    EXPECT_EQ(anfragen(), 2u);
}

TEST_F(PersonaTest, AStaleMarkerFetchesBothFilesAgain)
{
    stimme_da("quonda-stimme");
    // Has the length of a real digest but differs from the expected one, so the voice counts as
    // stale although both its files exist.
    schreiben(models / "quonda-stimme.stand", std::string(64, 'a'));
    ASSERT_TRUE(stimme::stimme_laden(voice, "quonda-stimme"));
    EXPECT_EQ(anfragen(), 2u);
    EXPECT_EQ(datei_inhalt(models / "quonda-stimme.onnx"), modell);
}

// In the second case the model arrives intact and the configuration does not. The new model must
// not be put in place then, or it would stand beside an old configuration.
TEST_F(PersonaTest, AWrongDigestLeavesTheOldVoiceAndRemovesTheDownloads)
{
    struct Case {
        char const* what;
        std::string modell;
        std::string konfiguration;
    };
    Case const cases[] = {
        { "a tampered model", "a tampered model", konfiguration },
        { "a tampered configuration", modell, R"({"speaker_id_map":{"boese":1}})" },
    };
    // A copy of the good contents. The expected digests were fixed in SetUp, so changing the
    // served contents is enough to cause a mismatch.
    auto const echt = std::pair(modell, konfiguration);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        stimme_da("quonda-stimme", "old configuration");
        schreiben(models / "quonda-stimme.stand", "old marker");
        modell = c.modell;
        konfiguration = c.konfiguration;
        auto result = stimme::stimme_laden(voice, "quonda-stimme");
        // Restored before the assertions and after the load has returned, so that the next case
        // starts from good contents.
        std::tie(modell, konfiguration) = echt;
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "Quondas Stimme kam mit falscher Prüfsumme an — die bisherige bleibt.");
        // All three old files must be unchanged, marker included: a new marker beside the old
        // model would make the stale voice look current.
        EXPECT_EQ(datei_inhalt(models / "quonda-stimme.onnx"), "onnx");
        EXPECT_EQ(datei_inhalt(models / "quonda-stimme.onnx.json"), "old configuration");
        EXPECT_EQ(datei_inhalt(models / "quonda-stimme.stand"), "old marker");
        EXPECT_FALSE(fs::exists(models / "quonda-stimme.onnx.neu"));
        EXPECT_FALSE(fs::exists(models / "quonda-stimme.onnx.json.neu"));
    }
}

// Address and both digests are needed together. If one is missing, the voice counts as absent even
// with its files on disk, and speech falls back to the default voice.
TEST_F(PersonaTest, WithoutAnAddressOrDigestsThePersonaVoiceIsNotOffered)
{
    struct Case {
        char const* what;
        std::function<void(stimme::StimmeEinstellungen&)> aendern;
    };
    Case const cases[] = {
        { "no download address", [](auto& e) { e.persona_basis.clear(); } },
        { "no digest of the model", [](auto& e) { e.persona_sha256.clear(); } },
        { "no digest of the configuration", [](auto& e) { e.persona_konfig_sha256.clear(); } },
    };
    auto const gesetzt = stimme::stimme_einstellungen();
    stimme_da("quonda-stimme"); // left by an earlier build
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the complete settings and clears one value, so a single gap has to
        // be enough.
        auto e = gesetzt;
        c.aendern(e);
        stimme::stimme_einstellungen_setzen(e);

        auto const laden = stimme::stimme_laden(voice, "quonda-stimme");
        ASSERT_FALSE(laden);
        EXPECT_EQ(laden.error(), "Quondas Stimme ist in dieser Fassung nicht verfügbar.");
        auto const status = t.call("voice_status", { { "stimme", "quonda-stimme" } });
        ASSERT_TRUE(status) << status.error();
        EXPECT_EQ((*status)["voiceReady"], false);
        EXPECT_EQ(stimme::persona_pruefen(t.app(), voice), "de_DE-thorsten-medium");
    }
    // Counted over all cases: neither the load nor the check may have contacted the server.
    EXPECT_EQ(anfragen(), 0u);
    EXPECT_FALSE(stimme::QUONDA_STIMME_NEU_VERSUCHT.load()) << "no refresh was started";
}

TEST_F(PersonaTest, AFailedDownloadNamesTheHostAndLeavesNoDownloads)
{
    status = 404;
    auto result = stimme::stimme_laden(voice, "quonda-stimme");
    ASSERT_FALSE(result);
    // The message names the host without port or path, as host_von cuts it from the address.
    EXPECT_EQ(result.error(), "Quondas Stimme ließ sich nicht von 127.0.0.1 laden.");
    EXPECT_FALSE(fs::exists(models / "quonda-stimme.onnx.neu"));
    EXPECT_FALSE(fs::exists(models / "quonda-stimme.onnx"));
}

// Needs no fixture, because the function works on the text of the address alone.
TEST(PersonaHost, IsTheHostPartOfTheAddress)
{
    struct Case {
        char const* what;
        char const* address;
        char const* host;
    };
    // The part up to "@" is dropped, then a port. In "[::1]:80" the colons inside the brackets
    // belong to the host, so the port starts after the closing bracket.
    Case const cases[] = {
        { "a plain https address", "https://quonda.ai/downloads/stimme/", "quonda.ai" },
        { "a port is not part of the host", "http://127.0.0.1:8080/downloads/stimme/", "127.0.0.1" },
        { "user information is not part of it", "https://a:b@dl.quonda.ai/downloads/stimme/", "dl.quonda.ai" },
        { "an IPv6 literal loses its brackets", "http://[::1]:80/downloads/stimme/", "::1" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stimme::host_von(c.address), c.host);
    }
}

// Shows the two ways of failing. A known voice is accepted with null and its failure follows as an
// event; an unknown one is refused in the reply itself.
TEST_F(PersonaTest, VoiceDownloadReportsLoadingAndTheOutcome)
{
    auto answer = t.call("voice_download", { { "stimme", "quonda-stimme" } });
    ASSERT_TRUE(answer && answer->is_null());
    EXPECT_EQ(fortschritt_bis_ende(), (std::vector<std::string> { "voicemodel: Lade Stimme (quonda-stimme) …", "installed: Stimme bereit!" }));

    // Otherwise the "installed" event of the persona voice would end the next wait at once.
    t.platform().events().clear();
    // Without a voice the default one is loaded. The engine was not set up in this test, so the
    // load ends in an error event.
    ASSERT_TRUE(t.call("voice_download"));
    EXPECT_EQ(fortschritt_bis_ende(), (std::vector<std::string> { "voicemodel: Lade Stimme (de_DE-thorsten-medium) …",
        "error: Das Sprachmodul (piper) fehlt — bitte zuerst „Sprachausgabe einrichten“." }));

    // Differs from a catalogue id by one capital letter, which is enough to make it unknown.
    auto unknown = t.call("voice_download", { { "stimme", "de_DE-Thorsten-medium" } });
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "Unbekannte Stimme: de_DE-Thorsten-medium");
}

} // namespace
} // namespace quonda_ai_lib::testing

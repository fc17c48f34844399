// Speech recognition: the recording's decoding, the model check on every call, loading once per run with a
// retry after a failed load, segment joining, the language, and the model's status and download. The engine
// is a test double behind the engine interface.
#include "support/fake_http_server.hpp"
#include "support/test_app.hpp"

#include "engines/whisper/einstellungen.hpp"
#include "engines/whisper/modell.hpp"
#include "engines/whisper/transkription.hpp"
#include "engines/whisper/whisper_ctx.hpp"

#include "core/base64.hpp"
#include "studio/modell_einstellungen.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace quonda_ai_lib::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the double was asked, shared with the test.
struct Protokoll {
    // The doubles hold it around each write to the three lists.
    std::mutex mutex;
    // One path for each load attempt, failed ones included.
    std::vector<std::string> geladen;
    std::vector<std::string> sprachen;
    // Grows together with `sprachen`, one entry for each transcription that reaches the double, so
    // equal indexes belong to the same call.
    std::vector<std::size_t> sample_zahlen;
};

// Answers with the segments it was built with, whatever the samples are. The tests therefore check
// what is passed in through the log and what comes out through the joined text.
class DoppelKontext final : public whisper::WhisperKontext {
public:
    DoppelKontext(std::shared_ptr<Protokoll> protokoll, std::vector<std::optional<std::string>> segmente)
        : protokoll_(std::move(protokoll))
        , segmente_(std::move(segmente))
    {
    }
    Result<std::vector<std::optional<std::string>>> transkribieren(std::span<float const> samples, std::string const& sprache) override
    {
        std::lock_guard lock(protokoll_->mutex);
        protokoll_->sprachen.push_back(sprache);
        protokoll_->sample_zahlen.push_back(samples.size());
        return segmente_;
    }

private:
    std::shared_ptr<Protokoll> protokoll_;
    std::vector<std::optional<std::string>> segmente_;
};

// Loads a model file whose content is the text "gut"; any other content fails like a bad magic number.
class DoppelEngine final : public whisper::WhisperEngine {
public:
    DoppelEngine(std::shared_ptr<Protokoll> protokoll, std::vector<std::optional<std::string>> segmente)
        : protokoll_(std::move(protokoll))
        , segmente_(std::move(segmente))
    {
    }
    Result<std::unique_ptr<whisper::WhisperKontext>> laden(std::string const& modell) override
    {
        // A file that can't be opened reads as empty text and so fails below like a bad one.
        std::ifstream in(modell);
        std::string inhalt((std::istreambuf_iterator<char>(in)), {});
        std::lock_guard lock(protokoll_->mutex);
        // Logged before the content is checked, so that a failed load counts as an attempt too.
        protokoll_->geladen.push_back(modell);
        if (inhalt != "gut")
            return fail("whisper_model_load: invalid model data (bad magic)");
        // The pointer is converted to the interface type first, which is the type the result
        // holds. The context gets the same log as the engine, so loads and transcriptions end up
        // in one place.
        return std::unique_ptr<whisper::WhisperKontext>(std::make_unique<DoppelKontext>(protokoll_, segmente_));
    }

private:
    std::shared_ptr<Protokoll> protokoll_;
    std::vector<std::optional<std::string>> segmente_;
};

// Zero bytes are enough, because the double looks only at the number of samples. Four bytes become
// "AAAAAA==", which is one float.
std::string pcm_base64(std::size_t bytes)
{
    std::string daten(bytes, '\0');
    return base64_encode(daten);
}

// Each test gets its own app, log and double. No model file is written until a test calls
// `modell`, so a test that expects text must do that first.
class WhisperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ordner = *whisper::whisper_dir(t.app());
        // The leading blanks are deliberate: joined and trimmed, the two segments give "Hallo
        // Welt.", the answer most tests expect.
        doppel({ " Hallo", " Welt." });
    }

    void doppel(std::vector<std::optional<std::string>> segmente)
    {
        auto& ctx = t.app().managed<WhisperCtx>();
        // A context that is already loaded would go on answering and the new engine would never be
        // asked, so it has to go when the engine changes. The log is kept, so its counts run on
        // across doubles.
        ctx.kontext.reset();
        ctx.engine = std::make_shared<DoppelEngine>(protokoll, std::move(segmente));
    }

    void modell(std::string_view inhalt)
    {
        fs::create_directories(ordner);
        // The stream is a temporary and closes at the end of the statement, so the content is on
        // disk before the next call reads it. Truncating lets a second call replace a bad model
        // with a good one.
        std::ofstream(ordner / "ggml-small.bin", std::ios::trunc) << inhalt;
    }

    // Folds text and error into one string so that tables can compare either. The "= " in front
    // marks success and keeps a recognised text from passing for an error message.
    std::string transkribieren(json args)
    {
        auto answer = t.call("transcribe_audio", std::move(args));
        return answer ? "= " + answer->get<std::string>() : answer.error();
    }

    TestApp t;
    fs::path ordner;
    std::shared_ptr<Protokoll> protokoll = std::make_shared<Protokoll>();
};

TEST_F(WhisperTest, TheRecordingIsStrictBase64OfWholeFloats)
{
    struct Case {
        char const* what;
        std::string pcm;
        char const* answer;
        std::size_t samples;
    };
    modell("gut");
    // The sample count is the byte count divided by 4, rounded down: 3 bytes give 0 and are
    // refused, 5 give 1, 8 give 2. A count of 0 in the table means that the double must not be
    // reached.
    Case const cases[] = {
        { "missing padding is the decoder's error", "AAAAAA", "Invalid padding", 0 },
        { "a blank is refused", "AAAA AAA=", "Invalid symbol 32, offset 4.", 0 },
        { "3 bytes are no recording", pcm_base64(3), "Keine Sprachaufnahme empfangen.", 0 },
        { "nothing at all", "", "Keine Sprachaufnahme empfangen.", 0 },
        { "4 bytes are one sample", pcm_base64(4), "= Hallo Welt.", 1 },
        { "5 bytes are one sample, the rest dropped", pcm_base64(5), "= Hallo Welt.", 1 },
        { "8 bytes are two", pcm_base64(8), "= Hallo Welt.", 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The log grows from case to case, so each case is measured against the size before its
        // call.
        auto const vorher = protokoll->sample_zahlen.size();
        EXPECT_EQ(transkribieren({ { "pcmBase64", c.pcm } }), c.answer);
        if (c.samples > 0) {
            ASSERT_EQ(protokoll->sample_zahlen.size(), vorher + 1);
            EXPECT_EQ(protokoll->sample_zahlen.back(), c.samples);
        } else {
            EXPECT_EQ(protokoll->sample_zahlen.size(), vorher);
        }
    }
}

TEST(WhisperSamples, AreLittleEndianFloats)
{
    // Lowest byte first, the groups are 0x3f800000, which is 1.0, and 0xbf000000, which is -0.5.
    // The ninth byte makes no whole float and is dropped.
    std::vector<std::uint8_t> const bytes { 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0xbf, 0x01 };
    EXPECT_EQ(whisper::samples_lesen(bytes), (std::vector<float> { 1.0f, -0.5f }));
}

TEST(WhisperSegmente, AreTrimmedJoinedByOneBlankAndTrimmedAsAWhole)
{
    struct Case {
        char const* what;
        std::vector<std::optional<std::string>> segmente;
        char const* text;
    };
    // An empty text and a missing one differ: "Hallo", "  ", "Welt" keeps the blanks on both sides
    // of the emptied segment and gives two, while a missing or invalid segment adds neither text
    // nor blank.
    Case const cases[] = {
        { "no segments", {}, "" },
        { "two segments", { " Hallo", " Welt. " }, "Hallo Welt." },
        { "an empty segment still adds its blank", { "Hallo", "  ", "Welt" }, "Hallo  Welt" },
        { "a segment without text is skipped", { "Hallo", std::nullopt, "Welt" }, "Hallo Welt" },
        { "invalid UTF-8 is skipped", { "Hallo", "\xff\xfe", "Welt" }, "Hallo Welt" },
        { "Unicode white space is trimmed", { "\u3000Grüß Gott\u00a0" }, "Grüß Gott" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(whisper::segmente_verbinden(c.segmente), c.text);
    }
}

TEST_F(WhisperTest, TheLanguageIsGermanUnlessGivenAndIsHandedOnUnchanged)
{
    modell("gut");
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(8) } }), "= Hallo Welt.");
    // An explicit null counts as not given and leads to "de" as well.
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(8) }, { "lang", nullptr } }), "= Hallo Welt.");
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(8) }, { "lang", "en" } }), "= Hallo Welt.");
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(8) }, { "lang", "auto" } }), "= Hallo Welt.");
    EXPECT_EQ(protokoll->sprachen, (std::vector<std::string> { "de", "de", "en", "auto" }));
    // The length of 3 keeps the zero byte in the string; without it the code would be just "d" and
    // would be accepted.
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(8) }, { "lang", std::string("d\0e", 3) } }),
        "Ungültiger Sprachcode: er enthält ein Nullzeichen.");
    // All the accepted calls shared one load.
    EXPECT_EQ(protokoll->geladen.size(), 1u);
}

TEST_F(WhisperTest, TheModelFileIsCheckedOnEveryCallAndLoadedOncePerRun)
{
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(8) } }), "Noch kein Spracherkennungs-Modell geladen.");
    // A directory under the model's name is no model and gets the same answer as a missing file.
    // It has to be removed again before `modell` can write a file there.
    fs::create_directories(ordner / "ggml-small.bin");
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(8) } }), "Noch kein Spracherkennungs-Modell geladen.");
    fs::remove(ordner / "ggml-small.bin");

    // A bad file leaves the state empty; the good file that replaces it loads without a restart.
    modell("kaputt");
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(8) } }),
        "Modell konnte nicht geladen werden: whisper_model_load: invalid model data (bad magic)");
    modell("gut");
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(8) } }), "= Hallo Welt.");
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(8) } }), "= Hallo Welt.");
    // The two loads are the bad file and the good one. The second successful call used the context
    // already held and added none.
    ASSERT_EQ(protokoll->geladen.size(), 2u);
    EXPECT_EQ(protokoll->geladen[1], (ordner / "ggml-small.bin").string());

    // The loaded context does not stand in for a missing file.
    fs::remove(ordner / "ggml-small.bin");
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(8) } }), "Noch kein Spracherkennungs-Modell geladen.");
}

TEST_F(WhisperTest, ALinkToTheModelCounts)
{
    fs::create_directories(ordner);
    std::ofstream(t.home() / "anderswo.bin") << "gut";
    // The check follows the link to its target, so a model kept elsewhere is accepted by both
    // recognition and status.
    fs::create_symlink(t.home() / "anderswo.bin", ordner / "ggml-small.bin");
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(4) } }), "= Hallo Welt.");
    EXPECT_EQ(t.call("whisper_status")->dump(), "true");
}

// A double whose decoding throws: the held model may be broken, so recognition stays blocked for the run.
class WerfenderKontext final : public whisper::WhisperKontext {
public:
    Result<std::vector<std::optional<std::string>>> transkribieren(std::span<float const>, std::string const&) override
    {
        // An exception, not an error result: this is the path that blocks recognition, unlike a
        // load that fails.
        throw std::runtime_error("ggml: out of memory");
    }
};

// Loading succeeds for any path, so the exception can come only from the transcription and not
// from the load.
class WerfendeEngine final : public whisper::WhisperEngine {
public:
    Result<std::unique_ptr<whisper::WhisperKontext>> laden(std::string const&) override
    {
        return std::unique_ptr<whisper::WhisperKontext>(std::make_unique<WerfenderKontext>());
    }
};

TEST_F(WhisperTest, AnAbnormalEndBlocksRecognitionForTheRestOfTheRun)
{
    modell("gut");
    // No context needs resetting here, since nothing has been loaded yet in this test.
    t.app().managed<WhisperCtx>().engine = std::make_shared<WerfendeEngine>();
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(4) } }), "Spracherkennung ist blockiert.");
    // A new engine and an empty context don't lift the block, so it doesn't depend on either of
    // them.
    doppel({ "Hallo" });
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(4) } }), "Spracherkennung ist blockiert.");
}

// Throws while loading until `reparieren` is called, then loads like the double.
class WerfenderLader final : public whisper::WhisperEngine {
public:
    explicit WerfenderLader(std::shared_ptr<whisper::WhisperEngine> danach)
        : danach_(std::move(danach))
    {
    }
    Result<std::unique_ptr<whisper::WhisperKontext>> laden(std::string const& modell) override
    {
        // Thrown before `danach_` is asked, so the log of the inner double shows no load for these
        // attempts.
        if (!repariert)
            throw std::runtime_error("unexpected end of model file");
        return danach_->laden(modell);
    }
    bool repariert = false;

private:
    std::shared_ptr<whisper::WhisperEngine> danach_;
};

TEST_F(WhisperTest, ALoadThatThrowsLeavesTheStateEmptyAndTheNextCallLoadsAgain)
{
    modell("gut");
    // The test keeps the pointer in its concrete type, because the engine interface that the app
    // holds has no `repariert` to switch.
    auto lader = std::make_shared<WerfenderLader>(std::make_shared<DoppelEngine>(protokoll, std::vector<std::optional<std::string>> { "Hallo" }));
    t.app().managed<WhisperCtx>().engine = lader;
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(4) } }),
        "Modell konnte nicht geladen werden: unexpected end of model file");
    // No half-loaded context may stay behind, or the next call would use it instead of loading
    // again. That retry is what sets a throwing load apart from a throwing transcription.
    EXPECT_FALSE(t.app().managed<WhisperCtx>().kontext);
    lader->repariert = true;
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(4) } }), "= Hallo");
}

TEST_F(WhisperTest, WithoutTheEngineBuiltInRecognitionNamesWhatIsMissing)
{
    // The message exists only in a build without whisper.cpp. With it, the standard engine would
    // try to read "gut" as a real model.
    if (whisper::engine_eingebaut())
        GTEST_SKIP() << "whisper.cpp is built in";
    modell("gut");
    t.app().managed<WhisperCtx>().engine = whisper::standard_engine();
    EXPECT_EQ(transkribieren({ { "pcmBase64", pcm_base64(4) } }),
        "Modell konnte nicht geladen werden: Die Spracherkennung (whisper.cpp) ist in dieser Fassung nicht eingebaut.");
}

TEST_F(WhisperTest, StatusIsTrueOnlyForARegularFile)
{
    EXPECT_EQ(t.call("whisper_status")->dump(), "false");
    fs::create_directories(ordner / "ggml-small.bin");
    EXPECT_EQ(t.call("whisper_status")->dump(), "false");
    fs::remove(ordner / "ggml-small.bin");
    modell("gut");
    EXPECT_EQ(t.call("whisper_status")->dump(), "true");
}

class WhisperDownloadTest : public WhisperTest {
protected:
    void SetUp() override
    {
        // The base part comes first: it sets `ordner` and the double that the download tests use
        // too.
        WhisperTest::SetUp();
        whisper::WhisperEinstellungen e;
        // Points the download at the local server, so the test needs no network and can check the
        // requested path.
        e.modell_url = server.url("/ggerganov/whisper.cpp/resolve/main/ggml-small.bin");
        whisper::whisper_einstellungen_setzen(e);
    }
    // The settings are set without an app and so outlive the test. Without this reset, later tests
    // would ask for the model at a server that has stopped.
    void TearDown() override { whisper::whisper_einstellungen_setzen({}); }

    // The payloads are compared as text, so key order and number format count as well: 100.0 is
    // not 100.
    std::vector<std::string> fortschritt()
    {
        std::vector<std::string> zeilen;
        for (auto const& event : t.events("listen-progress"))
            zeilen.push_back(event.payload.dump());
        return zeilen;
    }

    // Declared before `server`, whose handler reads it, so it is built first and destroyed last.
    std::string const inhalt = std::string(1000, 'w');
    FakeHttpServer server { [this](FakeRequest const&, FakeResponse& response) { response.send(200, "OK", inhalt); } };
};

TEST_F(WhisperDownloadTest, APresentModelAnswersAtOnceWithoutARequest)
{
    modell("gut");
    auto answer = t.call("whisper_download_model");
    ASSERT_TRUE(answer && answer->is_null());
    // The file's presence alone decides: "gut" is not what the server would send, yet nothing is
    // fetched.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(fortschritt(), (std::vector<std::string> {
        R"({"message":"Spracherkennung (whisper, mehrsprachig) ist bereit.","pct":100.0,"stage":"installed"})" }));
}

TEST_F(WhisperDownloadTest, AMissingModelIsDownloadedWithListenProgress)
{
    auto answer = t.call("whisper_download_model");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(ordner / "ggml-small.bin").rdbuf()), {}), inhalt);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/ggerganov/whisper.cpp/resolve/main/ggml-small.bin");
    auto const events = fortschritt();
    // Only the first and last events are fixed; the number of progress events in between is left
    // open.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front(), R"({"message":"Lade Spracherkennung (whisper, mehrsprachig) …","pct":0.0,"stage":"model"})");
    EXPECT_EQ(events.back(), R"({"message":"Spracherkennung (whisper, mehrsprachig) ist bereit.","pct":100.0,"stage":"installed"})");
    EXPECT_EQ(t.call("whisper_status")->dump(), "true");
}

} // namespace
} // namespace quonda_ai_lib::testing

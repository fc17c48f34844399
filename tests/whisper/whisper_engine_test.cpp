// The whisper.cpp adapter against a double of the engine's C functions: loading on the CPU after the
// backends, the engine's error texts, no context kept that cannot decode, the decoding parameters and the
// segments handed back.
#include "whisper_doppel.hpp"

#include "engines/whisper/engine.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quonda_ai_lib::testing {
namespace {

namespace fs = std::filesystem;
namespace doppel = whisper_doppel;

// Each test gets a new fixture object and with it a fresh script, an own folder and a newly
// requested engine. What the double keeps for the whole process, such as the count of backend
// loads, carries over between tests.
class WhisperEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        doppel::zuruecksetzen();
        // mkdtemp writes the folder's final name over the X's, so this must be a writable array
        // and not a pointer to a literal.
        char muster[] = "/tmp/quonda-whisper-XXXXXX";
        ordner = ::mkdtemp(muster);
    }
    void TearDown() override { fs::remove_all(ordner); }

    std::string modell(std::string_view inhalt)
    {
        // The stream is a temporary, closed at the end of the statement, so the content is on disk
        // before the path is used. The name is the same each time, so a new model replaces the one
        // before.
        std::ofstream(ordner / "ggml-small.bin", std::ios::trunc | std::ios::binary) << inhalt;
        return (ordner / "ggml-small.bin").string();
    }

    std::unique_ptr<whisper::WhisperKontext> geladen()
    {
        auto kontext = engine->laden(modell(doppel::gut));
        // ASSERT_ can't be used in a function that returns a value. A failed load is noted here
        // and gives null, which the calling test then has to assert on.
        EXPECT_TRUE(kontext) << (kontext ? "" : kontext.error());
        return kontext ? std::move(*kontext) : nullptr;
    }

    fs::path ordner;
    std::shared_ptr<whisper::WhisperEngine> engine = whisper::whisper_cpp_engine();
};

TEST_F(WhisperEngine, LoadsOnTheCpuAfterTheBackendsAndKeepsNoContextThatCannotDecode)
{
    struct Case {
        char const* what;
        std::optional<std::string> inhalt; // none: no file
        std::string fehler; // empty: it loads
    };
    // The expected errors are the engine's log lines without their line end, or the text of the
    // exception. The broken model logs two error lines, and the first one is to be reported.
    Case const cases[] = {
        { "a good model", doppel::gut, "" },
        { "a second load in the same run", doppel::gut, "" },
        { "a file that is no model: the first error line", "kaputt", "whisper_model_load: invalid model data (bad magic)" },
        { "a loader that throws", doppel::wirft, "unexpected end of file" },
        { "a model on which no state can be made is freed", doppel::ohne_state,
            "whisper_init_state: failed to allocate memory for the KV cache" },
        { "no file", std::nullopt, "whisper_init_from_file_with_params_no_state: failed to open '" + (ordner / "fehlt.bin").string() + "'" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The record starts empty for each case, so exactly one load is expected below, whatever
        // ran before.
        doppel::zuruecksetzen();
        // The missing file has a name that modell() never writes, so an earlier case's model can't
        // be found by mistake.
        auto const pfad = c.inhalt ? modell(*c.inhalt) : (ordner / "fehlt.bin").string();
        {
            // The block ends the context's life before the open counts are read; a good load would
            // otherwise still count as 1.
            auto kontext = engine->laden(pfad);
            if (c.fehler.empty()) {
                EXPECT_TRUE(kontext) << kontext.error();
            } else {
                ASSERT_FALSE(kontext);
                EXPECT_EQ(kontext.error(), c.fehler);
            }
            // Fatal, because the next line takes element 0.
            ASSERT_EQ(doppel::protokoll().kontext_parameter.size(), 1u);
            auto const& p = doppel::protokoll().kontext_parameter[0];
            EXPECT_FALSE(p.use_gpu);
            EXPECT_FALSE(p.flash_attn);
            EXPECT_EQ(p.gpu_device, 0);
            EXPECT_FALSE(p.dtw_token_timestamps);
            EXPECT_EQ(doppel::protokoll().modelle, std::vector<std::string> { pfad });
        }
        // Reached by good and failed loads alike. With "ohne-state" the context count goes to 1 at
        // the load and must be back at 0 although the caller never got a context.
        EXPECT_EQ(doppel::protokoll().offene_kontexte, 0);
        EXPECT_EQ(doppel::protokoll().offene_states, 0);
    }
    // The double has no CPU until the backends are loaded: every good load above proves they were, once.
    EXPECT_EQ(doppel::backend_ladungen(), 1);
}

TEST_F(WhisperEngine, AFailedLoadLeavesNothingBehindAndTheReplacedFileLoads)
{
    // All three loads use the same path with new content, so a result remembered by path would
    // show up here.
    auto kaputt = engine->laden(modell("kaputt"));
    ASSERT_FALSE(kaputt);
    auto ohne_state = engine->laden(modell(doppel::ohne_state));
    ASSERT_FALSE(ohne_state);
    // The broken file never opened a context; the one without a state opened one, which must have
    // been freed.
    EXPECT_EQ(doppel::protokoll().offene_kontexte, 0);
    auto gut = engine->laden(modell(doppel::gut));
    ASSERT_TRUE(gut) << gut.error();
    EXPECT_EQ(doppel::protokoll().offene_kontexte, 1);
    // The arrow reaches the owning pointer inside the result, so this destroys the context and the
    // count goes from 1 to 0.
    gut->reset();
    EXPECT_EQ(doppel::protokoll().offene_kontexte, 0);
}

TEST_F(WhisperEngine, DecodesGreedilyInTheGivenLanguageWithPrintingOffAndHandsBackEverySegment)
{
    auto kontext = geladen();
    ASSERT_TRUE(kontext);
    // The middle segment has no text, for which the double hands out a null pointer.
    doppel::drehbuch().segmente = { { " Hallo" }, { std::nullopt }, { " Welt. " } };
    std::vector<float> const samples { 0.5f, -0.25f, 1.0f };
    auto segmente = kontext->transkribieren(samples, "en");
    ASSERT_TRUE(segmente) << segmente.error();
    // Blanks at the edges stay as they are, and the segment without text keeps its place as an
    // empty optional, so the positions still match the engine's.
    EXPECT_EQ(*segmente, (std::vector<std::optional<std::string>> { " Hallo", std::nullopt, " Welt. " }));

    // A reference to the live record, so the checks after the second call see that call too.
    auto const& p = doppel::protokoll();
    ASSERT_EQ(p.full_parameter.size(), 1u);
    auto const& f = p.full_parameter[0];
    EXPECT_EQ(f.strategy, WHISPER_SAMPLING_GREEDY);
    // The double's default is 5, so the 1 can only have been set by the adapter.
    EXPECT_EQ(f.best_of, 1);
    EXPECT_EQ(f.language, "en");
    EXPECT_FALSE(f.print_special);
    EXPECT_FALSE(f.print_progress);
    EXPECT_FALSE(f.print_realtime);
    EXPECT_FALSE(f.print_timestamps);
    EXPECT_EQ(f.n_threads, doppel::standard_threads) << "the engine's own default stays";
    EXPECT_EQ(p.letzte_samples, samples);
    EXPECT_EQ(p.offene_states, 0) << "each call frees its state";

    // A second call decodes on a fresh state of the same context.
    ASSERT_TRUE(kontext->transkribieren(samples, "de"));
    // "en" is also the double's default language; "de" is what shows that the argument is really
    // passed on.
    EXPECT_EQ(p.full_parameter.back().language, "de");
    EXPECT_EQ(p.offene_states, 0);
    // Still one path after two calls: the model was not loaded again.
    EXPECT_EQ(p.modelle.size(), 1u);
}

TEST_F(WhisperEngine, DecodingFailuresAnswerTheEnginesTextAndFreeTheState)
{
    auto kontext = geladen();
    ASSERT_TRUE(kontext);
    struct Case {
        char const* what;
        doppel::Drehbuch drehbuch;
        std::string fehler;
    };
    // A missing state is reported with the engine's line alone. Once decoding has begun, the text
    // gets "Spracherkennung fehlgeschlagen: " in front, whether the engine logged an error or
    // threw.
    Case const cases[] = {
        { "no state can be made", { .state_fehlt = true }, "whisper_init_state: failed to allocate memory for the KV cache" },
        { "decoding fails", { .full_fehlt = true }, "Spracherkennung fehlgeschlagen: whisper_full_with_state: failed to encode" },
        { "decoding throws", { .full_wirft = true }, "Spracherkennung fehlgeschlagen: vector::_M_default_append" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole script is replaced, so the failure set by the case before is switched off
        // again.
        doppel::drehbuch() = c.drehbuch;
        auto segmente = kontext->transkribieren(std::vector<float>(16, 0.0f), "de");
        ASSERT_FALSE(segmente);
        EXPECT_EQ(segmente.error(), c.fehler);
        // In the first case no state was ever opened; in the other two the count went to 1 and
        // must come back to 0, after the exception as well.
        EXPECT_EQ(doppel::protokoll().offene_states, 0);
    }
    // The context itself is still good.
    doppel::drehbuch() = { .segmente = { { "wieder da" } } };
    auto segmente = kontext->transkribieren(std::vector<float>(16, 0.0f), "de");
    ASSERT_TRUE(segmente) << segmente.error();
    EXPECT_EQ(*segmente, std::vector<std::optional<std::string>> { "wieder da" });
}

} // namespace
} // namespace quonda_ai_lib::testing

// Sound clips: the clip length, the graph, the two-part model check, the text encoder test and the stored file.
#include "studio_fixture.hpp"

#include "generation/texte.hpp"
#include "generation/ton.hpp"

namespace quonda_ai_lib::generation {
namespace {

// An absent wish gives the default of 10 seconds, while a given one is held to 1 to 47: -3 and 0
// become 1, 60 becomes 47, and 12.5 passes through without rounding. EXPECT_EQ on doubles works
// here because these values have an exact binary form.
TEST(TonSekunden, TheLengthIsTenByDefaultAndStaysWithinOneToFortySeven)
{
    struct Case {
        char const* what;
        std::optional<double> wunsch;
        double sekunden;
    };
    Case const cases[] = {
        { "absent", std::nullopt, 10.0 },
        { "zero", 0.0, 1.0 },
        { "negative", -3.0, 1.0 },
        { "the upper end", 47.0, 47.0 },
        { "sixty", 60.0, 47.0 },
        { "a fraction stays", 12.5, 12.5 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ton_sekunden(c.wunsch), c.sekunden);
    }
}

TEST(TonGraph, TheGraphIsBuiltAsWritten)
{
    // Comparing the dump also fixes the number types: 10.0 keeps its fraction, whereas a
    // comparison of json values would accept a plain 10. The keys come out in string order, hence
    // "10" before "3". A pair such as ["10",0] links to output 0 of node 10, so both text nodes
    // take their encoder from the CLIPLoader and not from the checkpoint.
    EXPECT_EQ(ton_graph("stable-audio.safetensors", "Regen auf Blech", 10.0, 123).dump(),
        R"({"10":{"class_type":"CLIPLoader","inputs":{"clip_name":"t5_base.safetensors","device":"default","type":"stable_audio"}},)"
        R"("3":{"class_type":"KSampler","inputs":{"cfg":6.5,"denoise":1.0,"latent_image":["5",0],"model":["4",0],"negative":["7",0],"positive":["6",0],"sampler_name":"dpmpp_3m_sde","scheduler":"exponential","seed":123,"steps":50}},)"
        R"("4":{"class_type":"CheckpointLoaderSimple","inputs":{"ckpt_name":"stable-audio.safetensors"}},)"
        R"("5":{"class_type":"EmptyLatentAudio","inputs":{"batch_size":1,"seconds":10.0}},)"
        R"("6":{"class_type":"CLIPTextEncode","inputs":{"clip":["10",0],"text":"Regen auf Blech"}},)"
        R"("7":{"class_type":"CLIPTextEncode","inputs":{"clip":["10",0],"text":""}},)"
        R"("8":{"class_type":"VAEDecodeAudio","inputs":{"samples":["3",0],"vae":["4",2]}},)"
        R"("9":{"class_type":"SaveAudioMP3","inputs":{"audio":["8",0],"filename_prefix":"quonda_audio","quality":"V0"}}})");
}

class Ton : public StudioFixture {
protected:
    fs::path encoder() { return studio / "ComfyUI" / "models" / "text_encoders" / "t5_base.safetensors"; }
    void encoder_anlegen()
    {
        fs::create_directories(encoder().parent_path());
        std::ofstream(encoder()) << "t5";
    }
};

TEST_F(Ton, TheModelCheckAnswersAfterTheUnloadAndSendsNothing)
{
    struct Case {
        char const* what;
        std::optional<std::string> marker;
        bool encoder;
        std::string text;
    };
    // The first three rows have the encoder in place, so the marker alone causes the refusal; the
    // last has a marker naming the installed checkpoint and lacks the encoder.
    Case const cases[] = {
        { "no marker", std::nullopt, true, texte::kein_tonmodell },
        { "a marker of white space", " \n\t", true, texte::kein_tonmodell },
        { "a marker naming no checkpoint", "fehlt.safetensors", true, texte::kein_tonmodell },
        { "no text encoder", "audio.safetensors", false, texte::text_encoder_fehlt },
    };
    checkpoint("audio.safetensors");
    backend();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts without marker and encoder, whatever the one before left. fs::remove
        // returns false on an absent file and does not throw, so the first round needs no special
        // case.
        fs::remove(studio / "active_audio_model.txt");
        fs::remove(encoder());
        if (c.marker)
            marker("active_audio_model.txt", *c.marker);
        if (c.encoder)
            encoder_anlegen();
        auto const vorher = entladungen();
        auto answer = test->call("studio_generate_audio", { { "prompt", "Regen" }, { "nodeId", "wiese" } });
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.text);
        // The request count runs on across calls, so it is read afresh each round. Two further
        // requests on a refused call show that the unload comes before the model check.
        EXPECT_EQ(entladungen(), vorher + 2);
    }
    EXPECT_TRUE(eingereicht().empty());
}

TEST_F(Ton, TheTextEncoderIsReadyOnlyAsARegularFile)
{
    EXPECT_EQ(test->call("audio_clip_ready")->get<bool>(), false);
    // This makes a directory of the encoder's own path, which must not count as ready. It is
    // empty, so fs::remove can clear it, and its parent stays for the symlink, which does count
    // because it leads to a regular file.
    fs::create_directories(encoder());
    EXPECT_EQ(test->call("audio_clip_ready")->get<bool>(), false);
    fs::remove(encoder());
    std::ofstream(test->home() / "t5") << "t5";
    fs::create_symlink(test->home() / "t5", encoder());
    EXPECT_EQ(test->call("audio_clip_ready")->get<bool>(), true);
    EXPECT_FALSE(fs::exists(daten() / "media"));
}

TEST_F(Ton, TheClipIsStoredUnderTheSeedInTheNodesMediaFolder)
{
    checkpoint("audio.safetensors");
    marker("active_audio_model.txt", "audio.safetensors");
    encoder_anlegen();
    backend({ { "prompt_id", "ton-1" } });
    fs::create_directories(daten() / "media" / "wiese");

    for (auto const& dauer : { json(nullptr), json(12.5) }) {
        SCOPED_TRACE(dauer.dump());
        auto answer = test->call("studio_generate_audio", { { "prompt", "Regen" }, { "nodeId", "wiese" }, { "durationSeconds", dauer } });
        ASSERT_TRUE(answer) << answer.error();
        auto const gesendet = eingereicht().back();
        // The command picks the seed, so the test reads it back from the submitted graph and then
        // expects the same number in the client id and the file name.
        auto const seed = gesendet["prompt"]["3"]["inputs"]["seed"].get<std::uint64_t>();
        EXPECT_EQ(gesendet["client_id"], "quonda-" + std::to_string(seed));
        EXPECT_EQ(gesendet["prompt"]["5"]["inputs"]["seconds"], dauer.is_null() ? 10.0 : 12.5);
        // Needed beside the comparison above: json treats 10 and 10.0 as equal, so an integer
        // would pass there.
        EXPECT_TRUE(gesendet["prompt"]["5"]["inputs"]["seconds"].is_number_float());
        auto const pfad = daten() / "media" / "wiese" / ("audio_" + std::to_string(seed) + ".mp3");
        EXPECT_EQ(answer->get<std::string>(), pfad.string());
        EXPECT_EQ(testing::datei_inhalt(pfad), "fake audio of ton-1 node 9");
    }
    EXPECT_EQ(backend_anfragen().back(), "GET /view?filename=quonda_audio_00002_.mp3&subfolder=&type=output");
}

TEST_F(Ton, AFailedJobAnswersTheSoundFailureText)
{
    checkpoint("audio.safetensors");
    marker("active_audio_model.txt", "audio.safetensors");
    encoder_anlegen();
    // The answer joins the exception type and message of this history entry with a colon, after
    // the command's own sentence.
    backend({ { "history", json::array({ fehler_eintrag("RuntimeError", "CUDA out of memory") }) } });
    auto answer = test->call("studio_generate_audio", { { "prompt", "Regen" }, { "nodeId", "wiese" } });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "ComfyUI meldet einen Fehler bei der Tonerzeugung: RuntimeError: CUDA out of memory");
}

} // namespace
} // namespace quonda_ai_lib::generation

// Text-to-video: the model status, the graph, the job description and the completion wait with its limits.
#include "studio_fixture.hpp"

#include "generation/video.hpp"
#include "generation/video_texte.hpp"
#include "generation/video_warten.hpp"
#include "studio/auftrag.hpp"

namespace quonda_ai_lib::generation {
namespace {

// Checks video generation from its graph up to the stored file, against scripted backend answers.
// The graph test compares plain JSON. The generation tests put model files in place, start
// `backend()` with its answers, run the command through the application and then look at what was
// submitted, which events came and which requests the backend saw. History and queue together tell
// the wait whether a job has ended, and a replaceable clock lets hours pass at once. A test with
// several cases stops the studio and waits for its port before the next backend starts.
TEST(TextZuVideoGraph, HasTheTenNodesWithTheirClassesAndTexts)
{
    auto const graph = text_zu_video_graph("", 123);
    std::vector<std::string> klassen;
    // Asked by id, not by iteration: as text "10" sorts before "2", so a walk over sorted keys
    // would give another order. `at` throws when a node is missing, so the const `[]` lookups of
    // the nodes below find their keys.
    for (auto const& id : { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" })
        klassen.push_back(graph.at(id).at("class_type").get<std::string>());
    EXPECT_EQ(graph.size(), 10u);
    EXPECT_EQ(klassen, (std::vector<std::string> { "UNETLoader", "CLIPLoader", "VAELoader", "CLIPTextEncode", "CLIPTextEncode",
                           "EmptyHunyuanLatentVideo", "KSampler", "VAEDecode", "CreateVideo", "SaveVideo" }));
    EXPECT_EQ(graph["4"]["inputs"]["text"], "");
    auto const negativ = graph["5"]["inputs"]["text"].get<std::string>();
    // Bytes, not characters: in UTF-8 each of the seven characters of the prefix below takes
    // three, so that prefix alone is 21 bytes.
    EXPECT_EQ(negativ.size(), 403u);
    EXPECT_TRUE(negativ.starts_with("色调艳丽，过曝"));
    EXPECT_TRUE(negativ.ends_with("倒着走"));
    EXPECT_EQ(graph["2"]["inputs"].dump(), R"({"clip_name":"umt5_xxl_fp8_e4m3fn_scaled.safetensors","type":"wan"})");
    // Comparing the dumped text also pins the number types: `cfg` must be the float 6.0 and
    // `steps` the integer 20. A pair such as ["6",0] links to output 0 of node "6", so renumbering
    // a node means changing its links too.
    EXPECT_EQ(graph["7"]["inputs"].dump(),
        R"({"cfg":6.0,"denoise":1.0,"latent_image":["6",0],"model":["1",0],"negative":["5",0],"positive":["4",0],"sampler_name":"uni_pc","scheduler":"simple","seed":123,"steps":20})");
    EXPECT_EQ(graph["6"]["inputs"].dump(), R"({"batch_size":1,"height":480,"length":49,"width":480})");
    EXPECT_EQ(graph["10"]["inputs"].dump(), R"({"codec":"h264","filename_prefix":"quonda_video","format":"mp4","video":["9",0]})");
}

class Video : public StudioFixture {
protected:
    // The last job and graph live outside the fixture and would carry over from the test before,
    // so they are emptied here.
    void SetUp() override
    {
        StudioFixture::SetUp();
        studio::LETZTER_AUFTRAG.setzen(std::nullopt);
        studio::LETZTER_GRAPH.setzen(std::nullopt);
    }
    // The clock set by `uhr` is global as well; without the reset a later test would run on the
    // stepped time.
    void TearDown() override
    {
        video_takt_setzen(std::nullopt);
        StudioFixture::TearDown();
    }
    // The content is a placeholder: the status test counts such a file as present, so neither size
    // nor format matters.
    void datei(char const* ordner, char const* name)
    {
        fs::create_directories(studio / "ComfyUI" / "models" / ordner);
        std::ofstream(studio / "ComfyUI" / "models" / ordner / name) << "weights";
    }
    void modelle()
    {
        datei("diffusion_models", "wan2.1_t2v_1.3B_fp16.safetensors");
        datei("text_encoders", "umt5_xxl_fp8_e4m3fn_scaled.safetensors");
        datei("vae", "wan_2.1_vae.safetensors");
    }
    // A clock that moves by `schritt` with each pause; the watcher's still time is the clock's or `still`.
    void uhr(std::chrono::seconds schritt, bool still_waechst)
    {
        // Shared, because the three functions below outlive this call and must see the same time.
        // It starts at the clock's epoch, that is at zero.
        auto zeit = std::make_shared<std::chrono::steady_clock::time_point>();
        // A pause returns at once and moves the time by `schritt`, whatever length was asked for.
        video_takt_setzen(VideoTakt {
            .jetzt = [zeit] { return *zeit; },
            .schlafen = [zeit, schritt](std::chrono::milliseconds) { *zeit += schritt; },
            .still_seit = [zeit, still_waechst](studio::StudioLauf const&) {
                // As the time starts at zero, its distance from the epoch is the time passed since
                // `uhr`. The other branch reports progress just now, which keeps the progress
                // limit out of play.
                return still_waechst ? *zeit - std::chrono::steady_clock::time_point() : std::chrono::steady_clock::duration();
            },
        });
    }
    std::size_t history_abfragen()
    {
        std::size_t n = 0;
        for (auto const& zeile : backend_anfragen())
            n += zeile.starts_with("GET /history/") ? 1 : 0;
        return n;
    }
    // The close may be logged after the command has answered, so the log is read up to 500 times
    // with 10 ms between, about 5 s in total, before this gives up.
    bool beobachter_weg(std::string const& client)
    {
        for (int i = 0; i < 500; ++i) {
            for (auto const& zeile : backend_anfragen()) {
                if (zeile == "CLOSE /ws?clientId=" + client)
                    return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
};

TEST_F(Video, TheStatusNamesEachOfTheThreeFiles)
{
    EXPECT_EQ(test->call("video_status")->dump(), R"({"unet":false,"clip":false,"vae":false})");
    datei("vae", "wan_2.1_vae.safetensors");
    datei("diffusion_models", "umt5_xxl_fp8_e4m3fn_scaled.safetensors"); // in the wrong folder
    // A directory with the right name is no model file, so `unet` stays false.
    fs::create_directories(studio / "ComfyUI" / "models" / "diffusion_models" / "wan2.1_t2v_1.3B_fp16.safetensors");
    EXPECT_EQ(test->call("video_status")->dump(), R"({"unet":false,"clip":false,"vae":true})");
    std::ofstream(test->home() / "clip") << "x";
    fs::create_directories(studio / "ComfyUI" / "models" / "text_encoders");
    // A link counts through its target: it points to a regular file, so `clip` becomes true.
    fs::create_symlink(test->home() / "clip", studio / "ComfyUI" / "models" / "text_encoders" / "umt5_xxl_fp8_e4m3fn_scaled.safetensors");
    EXPECT_EQ(test->call("video_status")->dump(), R"({"unet":false,"clip":true,"vae":true})");
}

TEST_F(Video, AnIncompleteModelIsRefusedAfterTheUnloadAndNothingIsSubmitted)
{
    // The VAE file is left out, so two of the three are there and the command must still refuse.
    datei("diffusion_models", "wan2.1_t2v_1.3B_fp16.safetensors");
    datei("text_encoders", "umt5_xxl_fp8_e4m3fn_scaled.safetensors");
    backend();
    auto answer = test->call("studio_generate_video", { { "prompt", "Wiese" }, { "nodeId", "wiese" } });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "Videomodell noch nicht vollständig geladen.");
    // The unloads are counted although the job is refused, which fixes the order: first unload,
    // then look at the model files.
    EXPECT_EQ(entladungen(), 2u);
    EXPECT_TRUE(eingereicht().empty());
    EXPECT_TRUE(test->events("studio-auftrag").empty());
}

TEST_F(Video, AFinishedJobIsRecordedWatchedAndStoredUnderItsSeed)
{
    modelle();
    fs::create_directories(studio / "ComfyUI" / "output");
    std::ofstream(studio / "ComfyUI" / "output" / "quonda_video_00001_.mp4") << "mp4 bytes";
    // The file is listed under "10", the id of the SaveVideo node in the graph, and under `images`
    // although it is a video.
    json fertig = { { "status", { { "status_str", "success" } } },
        { "outputs", { { "10", { { "images", json::array({ { { "filename", "quonda_video_00001_.mp4" } } }) } } } } } };
    // The first poll finds no history entry, so the queue decides: "v1" stands in the pending
    // list, at index 1 of its entry, and the wait goes on. The second poll gets the finished
    // entry.
    backend({ { "prompt_id", "v1" }, { "history", json::array({ nullptr, fertig }) },
        { "http", { { "GET /queue", { { "status", 200 }, { "body", { { "queue_running", json::array() }, { "queue_pending", json::array({ json::array({ 2, "v1", json::object() }) }) } } } } } } },
        { "ws", json::array({ { { "_hold", true } } }) } });
    auto answer = test->call("studio_generate_video", { { "prompt", "Eine Wiese" }, { "nodeId", "wiese" } }, 20s);
    ASSERT_TRUE(answer) << answer.error();
    // The command picks the seed, so it is read back from the submitted graph; client id, file
    // name and job description must carry the same number.
    auto const seed = eingereicht().back()["prompt"]["7"]["inputs"]["seed"].get<std::uint64_t>();
    EXPECT_EQ(eingereicht().back()["client_id"], "quonda-" + std::to_string(seed));
    auto const pfad = daten() / "media" / "wiese" / ("video_" + std::to_string(seed) + ".mp4");
    EXPECT_EQ(answer->get<std::string>(), pfad.string());
    EXPECT_EQ(testing::datei_inhalt(pfad), "mp4 bytes");

    auto const auftraege = test->events("studio-auftrag");
    ASSERT_EQ(auftraege.size(), 1u);
    // A copy, since `beginn` is erased from it. That value changes with each run, so it is only
    // checked to be above zero and then taken out before the exact comparison.
    auto auftrag = auftraege[0].payload;
    EXPECT_GT(auftrag["beginn"].get<std::uint64_t>(), 0u);
    auftrag.erase("beginn");
    // The raw string needs its own delimiter `j`: the model name ends in `)"`, which would close a
    // plain one.
    EXPECT_EQ(auftrag.dump(),
        R"j({"art":"Text zu Video","bilder":49,"breite":480,"fps":16,"hoehe":480,"modell":"Wan 2.1 (1.3B)","prompt":"Eine Wiese","prompt_id":"v1","schritte":20,"seed":)j"
            + std::to_string(seed) + R"(,"startbild":null})");
    EXPECT_TRUE(beobachter_weg("quonda-" + std::to_string(seed)));
    // The socket said nothing of the end: the command's end closes the job's line.
    auto const laeufe = test->events("studio-lauf");
    ASSERT_FALSE(laeufe.empty());
    EXPECT_EQ(laeufe.back().payload.dump(), R"({"prompt_id":"v1","stufe":"Fertig","schritt":0,"von":0,"sek_pro_schritt":0.0,"fertig":true})");
}

TEST_F(Video, EachEndOfAnUnfinishedJobIsItsText)
{
    // `status_str` is "error" here too, yet the expected text is that of a cancelled job: the
    // `execution_interrupted` message makes the difference, and it need not be the first in the
    // list.
    json abgebrochen = { { "status", { { "status_str", "error" }, { "messages", json::array({ json::array({ "execution_start", json::object() }), json::array({ "execution_interrupted", { { "prompt_id", "v1" } } }) }) } } }, { "outputs", json::object() } };
    struct Case {
        char const* what;
        json history;
        json queue;
        std::string text;
    };
    // In the first two cases the history stays empty and the queue decides; an answer without
    // lists counts as a job that is gone, not as a failed request. In the last two the history
    // entry itself gives the end.
    Case const cases[] = {
        { "gone from both queues", json::array({ nullptr }), json { { "queue_running", json::array() }, { "queue_pending", json::array() } },
            "Die Videoerzeugung wurde abgebrochen." },
        { "a queue answer without either list", json::array({ nullptr }), json::object(), "Die Videoerzeugung wurde abgebrochen." },
        { "interrupted", json::array({ abgebrochen }), json::object(), "Die Videoerzeugung wurde abgebrochen." },
        { "failed", json::array({ fehler_eintrag("OOM", "kein Speicher") }), json::object(),
            "ComfyUI meldet einen Fehler bei der Videoerzeugung: OOM: kein Speicher" },
    };
    modelle();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        (void)studio::studio_stop(proc());
        // The next backend needs the same port, so the one of the previous case must have let go
        // of it first.
        ASSERT_TRUE(testing::warte_auf_port(studio::studio_einstellungen().port, false));
        backend({ { "prompt_id", "v1" }, { "history", c.history }, { "http", { { "GET /queue", { { "status", 200 }, { "body", c.queue } } } } } });
        auto answer = test->call("studio_generate_video", { { "prompt", "Wiese" }, { "nodeId", "wiese" } }, 20s);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.text);
        EXPECT_EQ(studio::LETZTER_AUFTRAG.lesen()->at("prompt_id"), "v1"); // the description stays
        auto const laeufe = test->events("studio-lauf");
        ASSERT_FALSE(laeufe.empty());
        // The job's line closes with this stage for a failure as well as for a cancellation; only
        // the command's error text tells them apart.
        EXPECT_EQ(laeufe.back().payload["stufe"], "Abgebrochen");
        EXPECT_EQ(laeufe.back().payload["fertig"], true);
    }
}

TEST_F(Video, TheLimitsEndTheWaitOnlyOnceTheyArePassedAndStopTheWatcher)
{
    struct Case {
        char const* what;
        std::chrono::seconds schritt;
        bool still_waechst;
        std::size_t abfragen;
        char const* anfang;
    };
    // The limits are compared with "greater than" and before the poll, so the check that ends the
    // wait asks nothing more: four checks make three polls in the first case, five make four in
    // the second. The first ends at 1800 s, far below the 21600 s of the other limit.
    Case const cases[] = {
        // checks at 0, 600, 1200 (not yet), 1800: three polls
        { "no progress for more than 1200 s", std::chrono::seconds(600), true, 3, "Seit 20 Minuten kein Fortschritt mehr" },
        // checks at 0, 7200, 14400, 21600 (not yet), 28800: four polls
        { "more than 6 hours", std::chrono::seconds(7200), false, 4, "Die Videoerzeugung läuft seit über 6 Stunden" },
    };
    modelle();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        (void)studio::studio_stop(proc());
        ASSERT_TRUE(testing::warte_auf_port(studio::studio_einstellungen().port, false));
        // The expected polls are per case, 3 and then 4 rather than a sum of 7, so the log left by
        // an earlier case goes first.
        fs::remove(test->home() / "comfy.log");
        // No history entry ever comes and "v1" stays in the running list, so each poll finds the
        // job alive and only a limit can end the wait.
        backend({ { "prompt_id", "v1" }, { "history", json::array({ nullptr }) },
            { "http", { { "GET /queue", { { "status", 200 }, { "body", { { "queue_running", json::array({ json::array({ 1, "v1" }) }) } } } } } } },
            { "ws", json::array({ { { "_hold", true } } }) } });
        uhr(c.schritt, c.still_waechst);
        auto answer = test->call("studio_generate_video", { { "prompt", "Wiese" }, { "nodeId", "wiese" } }, 20s);
        ASSERT_FALSE(answer);
        EXPECT_TRUE(answer.error().starts_with(c.anfang)) << answer.error();
        EXPECT_TRUE(answer.error().ends_with("(Auftrag v1).")) << answer.error();
        EXPECT_EQ(history_abfragen(), c.abfragen);
        auto const seed = eingereicht().back()["prompt"]["7"]["inputs"]["seed"].get<std::uint64_t>();
        EXPECT_TRUE(beobachter_weg("quonda-" + std::to_string(seed)));
    }
}

} // namespace
} // namespace quonda_ai_lib::generation

// The request pipeline against the fake ComfyUI, driven through the cover and sound commands: the checks
// before anything is sent, the submission, the poll flow, the fetch through "/view" and the stored file.
#include "studio_fixture.hpp"

#include "generation/texte.hpp"

#include <algorithm>

namespace quonda_ai_lib::generation {
namespace {

// Follows a generation request from the first checks to the stored file, using a fake backend
// whose history answers are scripted in order. The order it pins is node id, reachable backend,
// unload, submission, polling, fetch and storing, and a failure at one step must leave the later
// ones undone. The tests judge this by the backend's request list, the unload count and the
// folders on disk. The cover arguments here are shared by the tests that need one valid request.
json const cover_args = { { "prompt", "Ein Leuchtturm" }, { "nodeId", "insel" } };

using PipelineAblauf = StudioFixture;

TEST_F(PipelineAblauf, WithTheBackendDownNothingIsUnloadedOrSubmitted)
{
    checkpoint("modell.safetensors");
    // Both commands go through the same check for a running backend. The checkpoint is present, so
    // a missing model cannot be the reason for the refusal.
    for (auto const& [name, args] : { std::pair { "studio_generate_cover", cover_args },
             std::pair { "studio_generate_audio", json { { "prompt", "Regen" }, { "nodeId", "wiese" } } } }) {
        SCOPED_TRACE(name);
        auto answer = test->call(name, args);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), texte::studio_aus);
    }
    EXPECT_EQ(entladungen(), 0u);
}

TEST_F(PipelineAblauf, AnUnusableNodeIdIsRefusedBeforeAnythingElse)
{
    checkpoint("modell.safetensors");
    backend();
    // One id climbs a folder, one contains a separator and one is empty. None of them could serve
    // as a single file or folder name.
    for (auto id : { "..", "a/b", "" }) {
        SCOPED_TRACE(id);
        // The text "AAAA" is valid base64, so the node id is the only thing save_media_cover can
        // object to.
        for (auto const& [name, args] : { std::pair { "studio_generate_cover", json { { "prompt", "x" }, { "nodeId", id } } },
                 std::pair { "studio_generate_audio", json { { "prompt", "x" }, { "nodeId", id } } },
                 std::pair { "save_media_cover", json { { "nodeId", id }, { "base64Png", "AAAA" } } } }) {
            auto answer = test->call(name, args);
            ASSERT_FALSE(answer);
            EXPECT_EQ(answer.error(), texte::knoten_id_ungueltig);
        }
    }
    EXPECT_EQ(entladungen(), 0u);
    // The backend is running, so an empty list shows that nothing was sent, not that nothing could
    // be received.
    EXPECT_TRUE(backend_anfragen().empty());
    EXPECT_FALSE(fs::exists(daten() / "media"));
    EXPECT_FALSE(fs::exists(daten() / "covers"));
}

TEST_F(PipelineAblauf, TheWaitPassesOverUnfinishedEntriesAndFailedPollsThenFetchesTheOutput)
{
    checkpoint("modell.safetensors");
    // Each poll takes the next history answer: no entry yet, an entry without outputs, a failed
    // poll, an empty image list and at last the finished job. Four of the five must not end the
    // wait.
    backend({ { "prompt_id", "job-1" },
        { "history", json::array({ nullptr, json::parse(R"({"outputs":{}})"), "broken",
                         json::parse(R"({"outputs":{"9":{"images":[]}}})"), "done" }) } });

    auto answer = test->call("studio_generate_cover", cover_args);
    ASSERT_TRUE(answer) << answer.error();
    auto const pfad = fs::path(answer->get<std::string>());
    EXPECT_EQ(pfad.parent_path(), daten() / "covers");
    // The fake names the job and the node in the bytes it serves, so this ties the stored file to
    // the right output.
    EXPECT_EQ(testing::datei_inhalt(pfad), "fake images of job-1 node 9");

    auto const anfragen = backend_anfragen();
    // The five history requests match the five scripted answers. The comparison also fixes the
    // order and rules out further requests.
    std::vector<std::string> const erwartet { "POST /prompt", "GET /history/job-1", "GET /history/job-1",
        "GET /history/job-1", "GET /history/job-1", "GET /history/job-1",
        "GET /view?filename=quonda_cover_00001_.png&subfolder=&type=output" };
    EXPECT_EQ(anfragen, erwartet);
    EXPECT_EQ(entladungen(), 2u); // the list and one unload
}

TEST_F(PipelineAblauf, TheOutputOfTheLastNodeIsFetchedWithTheDefaultType)
{
    checkpoint("modell.safetensors");
    fs::create_directories(ausgabe_ordner() / "unter");
    // Both files exist, so choosing the wrong node would show up as "zehn" in the stored file and
    // not as a failed fetch.
    std::ofstream(ausgabe_ordner() / "zehn.png") << "zehn";
    std::ofstream(ausgabe_ordner() / "neun mit blank.png") << "neun";
    backend({ { "prompt_id", "job-2" },
        { "history",
            json::array({ json::parse(R"({"status":{"status_str":"success"},"outputs":{
                "10":{"images":[{"filename":"zehn.png","subfolder":"","type":"output"}]},
                "9":{"images":[{"filename":"neun mit blank.png"}]}}})") }) } });

    auto answer = test->call("studio_generate_cover", cover_args);
    ASSERT_TRUE(answer) << answer.error();
    // Node "9" sorts after "10" as text, so its file is the one fetched.
    EXPECT_EQ(testing::datei_inhalt(answer->get<std::string>()), "neun");
    // The blanks in the name must be encoded, here as plus signs. The entry gave neither folder
    // nor type, so the query carries an empty folder and "output".
    EXPECT_EQ(backend_anfragen().back(), "GET /view?filename=neun+mit+blank.png&subfolder=&type=output");
}

TEST_F(PipelineAblauf, FailuresAfterTheSubmissionAnswerTheirTexts)
{
    struct Case {
        char const* what;
        json scenario;
        std::string text;
    };
    // These failures come from different stages: the submission, the job, the wait and the fetch.
    // The job's message "  kaputt \n" is trimmed before it joins the error type. An unexpected
    // answer to the submission is quoted whole, and a numeric job id such as 7 is refused, not
    // converted to text.
    Case const cases[] = {
        { "the job failed", { { "history", json::array({ nullptr, fehler_eintrag("ValueError", "  kaputt \n") }) } },
            "Das Bildstudio meldet einen Fehler: ValueError: kaputt" },
        { "the polls run out", { { "history", json::array({ nullptr }) } }, texte::bild_zeitueberschreitung },
        { "failed polls run out as well", { { "history", json::array({ "broken" }) } }, texte::bild_zeitueberschreitung },
        { "the file is gone from the backend",
            { { "history", json::array({ json::parse(R"({"outputs":{"9":{"images":[{"filename":"weg.png"}]}}})") }) } },
            "Das Studio lieferte die fertige Datei nicht aus: 404 Not Found" },
        { "a rejected graph", { { "http", { { "POST /prompt", { { "status", 400 }, { "body", { { "error", "kaputt" }, { "node_errors", json::object() } } } } } } } },
            R"(Unerwartete Studio-Antwort: {"error":"kaputt","node_errors":{}})" },
        { "an answer without a text job id", { { "http", { { "POST /prompt", { { "body", { { "prompt_id", 7 } } } } } } } },
            R"(Unerwartete Studio-Antwort: {"prompt_id":7})" },
    };
    checkpoint("modell.safetensors");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        (void)studio::studio_stop(proc());
        // The scenario is handed over when the backend starts, so each case needs a fresh one, and
        // the old one must have left the port first.
        ASSERT_TRUE(testing::warte_auf_port(studio::studio_einstellungen().port, false));
        // The log of the previous case must not carry over into this one.
        fs::remove(test->home() / "comfy.log");
        backend(c.scenario);
        auto answer = test->call("studio_generate_cover", cover_args);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.text);
        // Whatever the stage of the failure, no cover folder may appear.
        EXPECT_FALSE(fs::exists(daten() / "covers"));
        for (auto const& zeile : backend_anfragen()) // nothing cancels or deletes the job
            EXPECT_TRUE(zeile == "POST /prompt" || zeile.starts_with("GET /")) << zeile;
    }
}

TEST_F(PipelineAblauf, ThePollLimitCountsEveryPoll)
{
    checkpoint("modell.safetensors");
    auto g = generierungs_einstellungen();
    // The limit equals the number of scripted answers, and the failed poll stands in the middle.
    // If it were not counted, a fourth request would follow.
    g.bild_abfragen = 3;
    generierungs_einstellungen_setzen(g);
    backend({ { "prompt_id", "lang" }, { "history", json::array({ nullptr, "broken", nullptr }) } });
    auto answer = test->call("studio_generate_cover", cover_args);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), texte::bild_zeitueberschreitung);
    auto const anfragen = backend_anfragen();
    // The exact count guards both sides: giving up early and asking once too often.
    EXPECT_EQ(std::count(anfragen.begin(), anfragen.end(), "GET /history/lang"), 3);
}

} // namespace
} // namespace quonda_ai_lib::generation

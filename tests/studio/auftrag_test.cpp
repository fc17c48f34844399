/*
 * Checks how a ComfyUI graph becomes a job description and how the command "studio_auftrag"
 * chooses between the backend's queue and the remembered job. The fixture runs a fake backend
 * whose queue a test can replace, and points the Studio settings at its port. Remembering a job
 * fills two process-wide values and sends an event. The command then reads the queue: the
 * remembered job keeps its stored description, a foreign one is described from its graph and
 * watched, and an unusable queue leads back to memory. Since these values and the watcher outlive
 * a single test, the fixture clears them on both sides.
 */
#include "fake_studio.hpp"

#include "studio/auftrag.hpp"
#include "studio/studio_lauf.hpp"

#include "support/fake_http_server.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib::studio {
namespace {

using namespace std::chrono_literals;
using testing::FakeHttpServer;
using testing::TestApp;

// The plain layout: the size sits in node "6", steps and seed both in node "7", and there is no
// start picture. Several cases below remove or replace single nodes of this graph.
json const wan21 = json::parse(R"({
    "1": {"class_type": "UNETLoader", "inputs": {"unet_name": "wan2.1_t2v_1.3B_fp16.safetensors"}},
    "4": {"class_type": "CLIPTextEncode", "inputs": {"text": "Ein Fuchs im Schnee"}},
    "6": {"class_type": "EmptyHunyuanLatentVideo", "inputs": {"width": 832, "height": 480, "length": 33}},
    "7": {"class_type": "KSampler", "inputs": {"seed": 42, "steps": 20}},
    "9": {"class_type": "CreateVideo", "inputs": {"fps": 16}}
})");

// Node "6" is present here but holds only a link to another node, so the size has to come from
// node "11". Node "12" supplies the start picture.
json const wan22_gguf = json::parse(R"({
    "1": {"class_type": "UnetLoaderGGUF", "inputs": {"unet_name": "Wan2.2-TI2V-5B-Q4_K_M.gguf"}},
    "4": {"class_type": "CLIPTextEncode", "inputs": {"text": "Wellen"}},
    "6": {"class_type": "Wan22ImageToVideoLatent", "inputs": {"vae": ["3", 0]}},
    "7": {"class_type": "KSampler", "inputs": {"seed": 7, "steps": 30}},
    "9": {"class_type": "CreateVideo", "inputs": {"fps": 24}},
    "11": {"class_type": "Wan22ImageToVideoLatent", "inputs": {"width": 1280, "height": 704, "length": 121}},
    "12": {"class_type": "LoadImage", "inputs": {"image": "start.png"}}
})");

// The seed is 2^64 - 1, which fits neither a signed 64-bit integer nor a double, so any detour
// through those types would change it. The rate is written 24.0 and has to stay a floating-point
// number in the answer.
json const ltx = json::parse(R"({
    "1": {"class_type": "CheckpointLoaderSimple", "inputs": {"ckpt_name": "ltxv-2b-0.9.8-distilled.safetensors"}},
    "4": {"class_type": "CLIPTextEncode", "inputs": {"text": "A fox in the snow, cinematic"}},
    "7": {"class_type": "SamplerCustom", "inputs": {"noise_seed": 18446744073709551615}},
    "9": {"class_type": "CreateVideo", "inputs": {"fps": 24.0}},
    "11": {"class_type": "LTXVImgToVideo", "inputs": {"width": 768, "height": 512, "length": 97}},
    "15": {"class_type": "LTXVScheduler", "inputs": {"steps": 8}}
})");

TEST(AuftragAusGraph, DescribesAJobByItsNodeIds)
{
    json wan22_fp16 = wan22_gguf;
    wan22_fp16["1"] = { { "class_type", "UNETLoader" }, { "inputs", { { "unet_name", "wan2.2_ti2v_5B_fp16.safetensors" } } } };
    wan22_fp16.erase("11"); // the size sits in node "6" in this one
    wan22_fp16["6"]["inputs"] = { { "width", 640 }, { "height", 352 }, { "length", 49 } };
    json ohne_lader = wan21;
    ohne_lader.erase("1");
    json null_knoten = wan21;
    // Each of these nodes would change the answer if its mere presence counted: "11" would take
    // over the size, "12" would make it a picture job and "15" would supply the steps. As nulls
    // they must leave the description of wan21 as it was.
    null_knoten["11"] = nullptr;
    null_knoten["12"] = nullptr;
    null_knoten["15"] = nullptr;
    json leeres_bild = wan21;
    // A bare number has no inputs to read. The job still becomes "Bild zu Video", but the name of
    // its start picture is null.
    leeres_bild["12"] = 0;

    struct Case {
        char const* what;
        json graph;
        char const* auftrag;
    };
    // The expected answers are complete texts, so a missing key, a changed order or a changed
    // number format fails. "beginn" is 0 throughout because a graph holds no start time. The LTX
    // text uses its own raw string delimiter, since the model name ends in a bracket followed by a
    // quote, which would close the plain form.
    Case const cases[] = {
        { "Wan 2.1: size from node 6, steps and seed from the sampler", wan21,
            R"({"art":"Text zu Video","beginn":0,"bilder":33,"breite":832,"fps":16,"hoehe":480,"modell":"wan2.1_t2v_1.3B_fp16","prompt":"Ein Fuchs im Schnee","prompt_id":"j","schritte":20,"seed":42,"startbild":null})" },
        { "Wan 2.2 GGUF: size from node 11, quantisation from the file, start picture", wan22_gguf,
            R"({"art":"Bild zu Video","beginn":0,"bilder":121,"breite":1280,"fps":24,"hoehe":704,"modell":"Wan 2.2 Q4_K_M","prompt":"Wellen","prompt_id":"j","schritte":30,"seed":7,"startbild":"start.png"})" },
        { "Wan 2.2 fp16: the file name without its extension, size from node 6", wan22_fp16,
            R"({"art":"Bild zu Video","beginn":0,"bilder":49,"breite":640,"fps":24,"hoehe":352,"modell":"wan2.2_ti2v_5B_fp16","prompt":"Wellen","prompt_id":"j","schritte":30,"seed":7,"startbild":"start.png"})" },
        { "LTX-Video: noise seed, steps from the scheduler, values as they stand", ltx,
            R"j({"art":"Text zu Video","beginn":0,"bilder":97,"breite":768,"fps":24.0,"hoehe":512,"modell":"LTX-Video 2B (distilled)","prompt":"A fox in the snow, cinematic","prompt_id":"j","schritte":8,"seed":18446744073709551615,"startbild":null})j" },
        { "no node 1: the model is a question mark", ohne_lader,
            R"({"art":"Text zu Video","beginn":0,"bilder":33,"breite":832,"fps":16,"hoehe":480,"modell":"?","prompt":"Ein Fuchs im Schnee","prompt_id":"j","schritte":20,"seed":42,"startbild":null})" },
        { "null nodes count as missing", null_knoten,
            R"({"art":"Text zu Video","beginn":0,"bilder":33,"breite":832,"fps":16,"hoehe":480,"modell":"wan2.1_t2v_1.3B_fp16","prompt":"Ein Fuchs im Schnee","prompt_id":"j","schritte":20,"seed":42,"startbild":null})" },
        { "any non-null node 12 makes it a picture job", leeres_bild,
            R"({"art":"Bild zu Video","beginn":0,"bilder":33,"breite":832,"fps":16,"hoehe":480,"modell":"wan2.1_t2v_1.3B_fp16","prompt":"Ein Fuchs im Schnee","prompt_id":"j","schritte":20,"seed":42,"startbild":null})" },
        { "nodes without inputs: every key, null values",
            json::parse(R"({"1": {"class_type": "UNETLoader"}, "4": {}, "6": {"inputs": {}}, "7": {"inputs": 3}, "9": []})"),
            R"({"art":"Text zu Video","beginn":0,"bilder":null,"breite":null,"fps":null,"hoehe":null,"modell":"?","prompt":null,"prompt_id":"j","schritte":null,"seed":null,"startbild":null})" },
        { "not a graph at all", json(nullptr),
            R"({"art":"Text zu Video","beginn":0,"bilder":null,"breite":null,"fps":null,"hoehe":null,"modell":"?","prompt":null,"prompt_id":"j","schritte":null,"seed":null,"startbild":null})" },
        { "a GGUF loader without a file name", json::parse(R"({"1": {"class_type": "UnetLoaderGGUF", "inputs": {"unet_name": 5}}})"),
            R"({"art":"Text zu Video","beginn":0,"bilder":null,"breite":null,"fps":null,"hoehe":null,"modell":"Wan 2.2 ","prompt":null,"prompt_id":"j","schritte":null,"seed":null,"startbild":null})" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer crosses the bridge as an ordered object: the keys must already be in ascending order.
        EXPECT_EQ(ordered_json(auftrag_aus_graph("j", c.graph)).dump(), c.auftrag);
    }
}

// A backend whose queue the test sets: "/queue" answers `queue`, everything else 404.
class AuftragTest : public ::testing::Test {
protected:
    // The server is a member and already listens at this point, so its port can go into the
    // settings before the first command. Clearing the two remembered values keeps a job of an
    // earlier test from being answered.
    void SetUp() override
    {
        LETZTER_AUFTRAG.setzen(std::nullopt);
        LETZTER_GRAPH.setzen(std::nullopt);
        StudioEinstellungen einstellungen;
        einstellungen.port = server.port();
        studio_einstellungen_setzen(einstellungen);
    }
    void TearDown() override
    {
        // The watcher is ended first, while the app and the settings it was started with still
        // exist. Only then do the app, the settings and the remembered values go.
        beobachter_beenden();
        test.reset();
        studio_einstellungen_setzen({});
        LETZTER_AUFTRAG.setzen(std::nullopt);
        LETZTER_GRAPH.setzen(std::nullopt);
    }
    // Puts one job into the running list in the form of a real queue entry: number, id, graph,
    // extra data, output nodes. The id at index 1 and the graph at index 2 are what the tests
    // below depend on. The lock is needed because the server's handler reads the queue
    // concurrently.
    void laeuft(std::string id, json graph)
    {
        std::lock_guard lock(mutex);
        queue = { { "queue_running", json::array({ json::array({ 3, std::move(id), std::move(graph), json::object(), json::array({ "10" }) }) }) },
            { "queue_pending", json::array() } };
    }

    std::mutex mutex;
    // The mutex and the queue are declared before the server whose handler uses them. Members are
    // destroyed in reverse order, so both outlive the server.
    json queue = { { "queue_running", json::array() }, { "queue_pending", json::array() } };
    FakeHttpServer server { [this](testing::FakeRequest const& request, testing::FakeResponse& response) {
        if (request.target != "/queue") {
            response.send(404, "Not Found", "");
            return;
        }
        std::lock_guard lock(mutex);
        response.send(200, "OK", queue.dump(), { { "Content-Type", "application/json" } });
    } };
    std::unique_ptr<TestApp> test = std::make_unique<TestApp>();
};

TEST_F(AuftragTest, NothingRunningAndNothingRememberedIsNull)
{
    // Having no job is a successful answer of JSON null and not an error.
    EXPECT_EQ(test->call("studio_auftrag")->dump(), "null");
}

TEST_F(AuftragTest, RememberingTellsEveryWindowAndIsAnsweredAfterTheJobEnded)
{
    json auftrag = auftrag_aus_graph("p1", wan21);
    // The start time is set by hand, as auftrag_aus_graph leaves it at 0. Its return in the answer
    // below shows that the description comes from memory.
    auftrag["beginn"] = 1765000000000;
    auftrag_merken(test->app(), auftrag, wan21);
    auto const events = test->events("studio-auftrag");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload, ordered_json(auftrag));
    EXPECT_EQ(events[0].target, platform::EventTarget::all());
    EXPECT_EQ(LETZTER_GRAPH.lesen(), wan21);
    // The queue is still empty here, so the job counts as ended, and the command answers with what
    // was remembered.
    EXPECT_EQ(*test->call("studio_auftrag"), ordered_json(auftrag));
    EXPECT_FALSE(beobachteter_job());
}

TEST_F(AuftragTest, TheRunningRememberedJobKeepsItsDescriptionAndGetsNoSecondWatcher)
{
    json auftrag = auftrag_aus_graph("p1", ltx);
    // auftrag_aus_graph does not produce this key. If the command described the running job again
    // from its graph, the key and the start time would be missing from the answer.
    auftrag["modell_prompt"] = "A fox, detailed";
    auftrag["beginn"] = 1765000000000;
    auftrag_merken(test->app(), auftrag, ltx);
    laeuft("p1", ltx);
    EXPECT_EQ(*test->call("studio_auftrag"), ordered_json(auftrag));
    EXPECT_FALSE(beobachteter_job());
}

TEST_F(AuftragTest, AskingForTheRunningJobSendsItsLastReportAgainUntilAFinalOne)
{
    // A page reloaded during the job finds it again at once: its last report comes again, to every window.
    auftrag_merken(test->app(), auftrag_aus_graph("p1", wan21), wan21);
    laeuft("p1", wan21);
    lauf_melden(test->app(), { .prompt_id = "p1", .stufe = "Video berechnen", .schritt = 2, .von = 4 });
    ASSERT_TRUE(test->call("studio_auftrag"));
    auto laeufe = test->events("studio-lauf");
    // One event comes from lauf_melden itself and the second from the command, with the same
    // payload.
    ASSERT_EQ(laeufe.size(), 2u);
    EXPECT_EQ(laeufe[1].payload, laeufe[0].payload);
    EXPECT_EQ(laeufe[1].target, platform::EventTarget::all());

    // Another job's report, or a final one, is not sent again.
    lauf_melden(test->app(), { .prompt_id = "p1", .stufe = "Fertig", .fertig = true });
    ASSERT_TRUE(test->call("studio_auftrag"));
    lauf_melden(test->app(), { .prompt_id = "anderer", .stufe = "Video berechnen", .schritt = 1, .von = 4 });
    ASSERT_TRUE(test->call("studio_auftrag"));
    // Two events from above, one for the final report and one for the other job's report make
    // four. The two calls in between have added none.
    EXPECT_EQ(test->events("studio-lauf").size(), 4u);
    EXPECT_FALSE(beobachteter_job());
}

TEST_F(AuftragTest, AForeignRunningJobIsDescribedFromItsGraphAndWatched)
{
    // Memory holds "alt" while the queue runs "p2", so the ids differ and the stored description
    // must not be used.
    auftrag_merken(test->app(), auftrag_aus_graph("alt", wan21), wan21);
    laeuft("p2", ltx);
    EXPECT_EQ(*test->call("studio_auftrag"), ordered_json(auftrag_aus_graph("p2", ltx)));
    EXPECT_EQ(beobachteter_job(), "p2"); // adopted under the LTX job's noise seed
    // The first request is the one for the queue, the second the watcher's WebSocket connection.
    // The test has to wait for it, because the command may answer before the watcher has
    // connected.
    EXPECT_TRUE(server.wait_for_requests(2, 5s));
    auto const anfragen = server.requests();
    // The client id contains all 20 digits of the seed, so the number has not been rounded or read
    // as negative on its way from the graph.
    EXPECT_EQ(anfragen.back().target, "/ws?clientId=quonda-18446744073709551615");
    EXPECT_EQ(LETZTER_AUFTRAG.lesen()->at("prompt_id"), "alt"); // memory is left as it was
}

TEST_F(AuftragTest, AnUnreadableQueueAnswersFromMemory)
{
    // Each queue is valid JSON without a usable running entry. In the first one a job is waiting,
    // which does not count as running.
    struct Case {
        char const* what;
        json queue;
    };
    Case const cases[] = {
        { "no running entry", json::parse(R"({"queue_running": [], "queue_pending": [[1, "w", {}]]})") },
        { "entry too short", json::parse(R"({"queue_running": [[1]]})") },
        { "id not text", json::parse(R"({"queue_running": [[1, 2, {}]]})") },
        { "entry not a list", json::parse(R"({"queue_running": [{"1": "p"}]})") },
        { "not an object", json::array() },
    };
    auftrag_merken(test->app(), auftrag_aus_graph("p1", wan21), wan21);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The lock ends with this block, before the command is called. If it were still held,
            // the handler could not answer the request for the queue and the command would wait
            // for it.
            std::lock_guard lock(mutex);
            queue = c.queue;
        }
        EXPECT_EQ(test->call("studio_auftrag")->at("prompt_id"), "p1");
    }
    EXPECT_FALSE(beobachteter_job());
}

} // namespace
} // namespace quonda_ai_lib::studio

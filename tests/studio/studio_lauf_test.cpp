/*
 * Scripted WebSocket messages from a FakeStudio drive StudioLauf watchers, and the tests compare
 * the "studio-lauf" events that reach the TestApp. A script is JSON text keyed by client id; the
 * watcher connects under that id, picks out the messages of its own prompt id and sends events,
 * which laeufe() reads back per job and lauf_text() flattens for comparison. The adoption test
 * goes through the free functions instead, which pick the client id from the sampler seed in the
 * graph. The watched job and the studio settings live outside the fixture, so a test that changes
 * them has to put them back.
 */
#include "fake_studio.hpp"

#include "studio/studio_lauf.hpp"

#include "support/fake_http_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace quonda_ai_lib::studio {
namespace {

using namespace std::chrono_literals;
using testing::TestApp;

// Gives for example "Video berechnen 1/3", with " fertig" added on the last event. The rate stays
// out because it depends on timing and would make exact text comparison impossible.
std::string lauf_text(ordered_json const& e)
{
    return e["stufe"].get<std::string>() + " " + std::to_string(e["schritt"].get<std::uint64_t>()) + "/"
        + std::to_string(e["von"].get<std::uint64_t>()) + (e["fertig"].get<bool>() ? " fertig" : "");
}

class StudioLaufTest : public ::testing::Test {
protected:
    // The order matters: the adopted watcher may still hold a connection to the backend and send
    // to the app, so it ends first. The backend was built on the app and goes before it.
    void TearDown() override
    {
        beobachter_beenden();
        backend.reset();
        test.reset();
    }
    // Has to run before backend->basis() is used. Tests that need no scripted backend leave the
    // pointer null, which reset() accepts.
    void starten(std::string const& szenario) { backend = std::make_unique<FakeStudio>(*test, szenario); }

    std::unique_ptr<TestApp> test = std::make_unique<TestApp>();
    std::unique_ptr<FakeStudio> backend;
};

TEST_F(StudioLaufTest, AScriptedJobYieldsItsStagesProgressAndRatesAndNothingElse)
{
    // NB: the second progress goes out only when the test says so, at least 0.1 s after the first arrived: a
    // pause on the backend's side alone would shrink on a busy machine when the first arrives late.
    auto const weiter = test->home() / "weiter";
    // Messages for "fremd", the binary frame, the broken JSON, the status and the numeric type
    // must all pass without an event and without ending the watcher. Node 8 comes after the null
    // node that finishes the job, so it must not show up either.
    starten(R"({"ws_clients": {"quonda-7": [
        {"type": "execution_start", "data": {"prompt_id": "p1", "timestamp": 1}},
        {"type": "executing", "data": {"node": "12", "display_node": "12", "prompt_id": "p1"}},
        {"type": "progress", "data": {"value": 2, "max": 9, "prompt_id": "fremd", "node": "7"}},
        {"type": "executing", "data": {"node": "5", "prompt_id": "fremd"}},
        {"_binary": "PNG-Vorschau"},
        {"_raw": "{kein json"},
        {"type": "status", "data": {"status": {"exec_info": {"queue_remaining": 1}}}},
        {"type": 7, "data": {"node": null}},
        {"type": "executing", "data": {"node": "7", "prompt_id": "p1"}},
        {"type": "progress", "data": {"value": 1, "max": 3, "prompt_id": "p1", "node": "7"}},
        {"_until": ")" + weiter.string() + R"("},
        {"type": "progress", "data": {"value": 3, "max": 3, "prompt_id": "p1", "node": "7"}},
        {"type": "progress", "data": {"value": 1, "max": 3, "prompt_id": "p1", "node": "7"}},
        {"type": "progress", "data": {"value": "x", "max": -3, "prompt_id": "p1"}},
        {"type": "executing", "data": {"node": "10", "prompt_id": "p1"}},
        {"type": "executing", "data": {"node": null, "prompt_id": "p1"}},
        {"type": "executing", "data": {"node": "8", "prompt_id": "p1"}}
    ]}})");
    auto lauf = StudioLauf::starten(test->app(), backend->basis(), "quonda-7", "p1");
    // Four events are waiting, both stages, and the first progress, which is index 3 below.
    // Releasing the second progress earlier would leave the time between the two without a lower
    // bound.
    ASSERT_TRUE(warte_bis([&] { return laeufe(*test, "p1").size() == 4; }));
    std::this_thread::sleep_for(100ms);
    // Creating the empty file releases the "_until" step. The braces make this a temporary; with
    // parentheses it would declare a second variable called weiter.
    std::ofstream { weiter };
    ASSERT_TRUE(warte_bis([&] { return lauf.beendet(); }));

    auto const alle = laeufe(*test, "p1");
    std::vector<std::string> texte;
    for (auto const& e : alle)
        texte.push_back(lauf_text(e));
    // The first entry comes from the connection itself, before any scripted message. The progress
    // with value "x" and max -3 is still reported, but as 0/0, which explains the entry before
    // "Speichern".
    EXPECT_EQ(texte, (std::vector<std::string> { "Warten auf das Studio 0/0", "Modelle laden 0/0", "Video berechnen 0/0",
                         "Video berechnen 1/3", "Video berechnen 3/3", "Video berechnen 1/3", "Video berechnen 0/0",
                         "Speichern 0/0", "Fertig 0/0 fertig" }));
    EXPECT_EQ(test->events("studio-lauf").size(), alle.size()); // nothing for the other job
    // Comparing the dumped text also fixes the order of the keys, which a comparison of JSON
    // values need not notice.
    EXPECT_EQ(alle.front().dump(),
        R"({"prompt_id":"p1","stufe":"Warten auf das Studio","schritt":0,"von":0,"sek_pro_schritt":0.0,"fertig":false})");
    EXPECT_EQ(alle[3]["sek_pro_schritt"], 0.0); // the first progress has no rate yet
    double const rate = alle[4]["sek_pro_schritt"].get<double>();
    // Going from step 1 to step 3 takes at least 0.1 s, so the rate is at least 0.1 / 2 = 0.05 s
    // per step. The upper bound allows up to two seconds for the same two steps.
    EXPECT_GE(rate, 0.05); // at least 0.1 s over two steps
    EXPECT_LT(rate, 1.0);
    for (std::size_t i = 5; i < alle.size(); ++i)
        EXPECT_EQ(alle[i]["sek_pro_schritt"].get<double>(), rate) << i; // a lower step keeps the rate
}

TEST_F(StudioLaufTest, NothingListeningSendsNothingAndTheStillTimeGrows)
{
    // The port is free, so the connection is refused. Even "Warten auf das Studio" must stay away,
    // since it stands for a connection that was made.
    auto lauf = StudioLauf::starten(test->app(), "http://127.0.0.1:" + std::to_string(testing::freier_port()),
        "quonda-1", "p1");
    std::this_thread::sleep_for(150ms);
    // The still time already runs from the start of the watcher, without any connection or
    // message.
    auto const erst = lauf.still_seit();
    EXPECT_GE(erst, 150ms);
    std::this_thread::sleep_for(50ms);
    EXPECT_GE(lauf.still_seit(), erst + 50ms);
    EXPECT_TRUE(test->events("studio-lauf").empty());
}

TEST_F(StudioLaufTest, AListenerThatNeverAnswersEndsTheWatcherWithoutEvents)
{
    auto einstellungen = studio_einstellungen();
    // Shortened so that the watcher gives up within the test; the other settings keep their
    // current values.
    einstellungen.lauf_verbindung_limit = 300ms;
    studio_einstellungen_setzen(einstellungen);
    // The 20 s exceed the 10 s allowed below, so a client that is gone within that time left by
    // its own limit and not because the server finished.
    testing::FakeHttpServer stumm([](testing::FakeRequest const&, testing::FakeResponse& response) {
        response.wait(20s); // takes the upgrade request and never answers it
    });

    auto lauf = StudioLauf::starten(test->app(), "http://127.0.0.1:" + std::to_string(stumm.port()), "quonda-1", "p1");

    EXPECT_TRUE(stumm.wait_for_gone_clients(1, 10s)) << "the watcher still waits for the upgrade";
    EXPECT_TRUE(test->events("studio-lauf").empty());
    EXPECT_GE(lauf.still_seit(), 300ms);
    // The settings outlive the fixture, and TearDown does not restore them. The checks above are
    // EXPECTs, so this line is reached even when one of them fails.
    studio_einstellungen_setzen({});
}

TEST_F(StudioLaufTest, ProgressAndNamedNodesAreActivity)
{
    auto const weiter = test->home() / "weiter";
    // "_hold" keeps the socket open after the progress, so the still time is read while the
    // watcher is still connected.
    starten(R"({"ws_clients": {"quonda-2": [
        {"_until": ")" + weiter.string() + R"("},
        {"type": "progress", "data": {"value": 1, "max": 3, "prompt_id": "p2"}},
        {"_hold": true}
    ]}})");
    auto lauf = StudioLauf::starten(test->app(), backend->basis(), "quonda-2", "p2");
    ASSERT_TRUE(warte_bis([&] { return laeufe(*test, "p2").size() == 1; }));
    std::this_thread::sleep_for(300ms);
    EXPECT_GE(lauf.still_seit(), 300ms); // the greeting and the first event are no activity

    // The progress goes out only after this moment, so the activity it makes lies after it too.
    auto const freigegeben = std::chrono::steady_clock::now();
    std::ofstream { weiter };
    ASSERT_TRUE(warte_bis([&] { return laeufe(*test, "p2").size() == 2; }));
    // Read before the clock on the next line. The activity lies after freigegeben and this reading
    // before now(), so the still time cannot exceed their difference, however slow the machine is.
    auto const still = lauf.still_seit();
    EXPECT_LE(still, std::chrono::steady_clock::now() - freigegeben);
    // The script holds the socket open, so the watcher would not end by itself.
    lauf.abbrechen();
}

TEST_F(StudioLaufTest, EachEndingOfAJobIsReportedOnce)
{
    struct Case {
        char const* what;
        char const* client;
        char const* job;
        std::vector<std::string> texte;
    };
    // client and job have to match the script below: the client id selects the messages, the job
    // id selects the events to compare.
    Case const cases[] = {
        { "an error ends with one Abgebrochen", "quonda-1", "e1",
            { "Warten auf das Studio 0/0", "Video berechnen 0/0", "Abgebrochen 0/0 fertig" } },
        { "an interruption ends with one Abgebrochen", "quonda-2", "e2",
            { "Warten auf das Studio 0/0", "Abgebrochen 0/0 fertig" } },
        { "a socket that closes early ends without a last event", "quonda-3", "e3",
            { "Warten auf das Studio 0/0", "Video berechnen 0/0" } },
    };
    // The first two scripts send a second ending after the first, which must add neither another
    // "Abgebrochen" nor a "Fertig". The third simply runs out, and the socket closes without any
    // ending for its job.
    starten(R"({"ws_clients": {
        "quonda-1": [{"type": "executing", "data": {"node": "7", "prompt_id": "e1"}},
                     {"type": "execution_error", "data": {"prompt_id": "e1", "node_id": "7", "exception_message": "OOM"}},
                     {"type": "execution_interrupted", "data": {"prompt_id": "e1"}}],
        "quonda-2": [{"type": "execution_interrupted", "data": {"prompt_id": "e2", "node_id": "7"}},
                     {"type": "executing", "data": {"node": null, "prompt_id": "e2"}}],
        "quonda-3": [{"type": "executing", "data": {"node": "7", "prompt_id": "e3"}}]
    }})");
    std::vector<StudioLauf> laeufer;
    for (auto const& c : cases)
        laeufer.push_back(StudioLauf::starten(test->app(), backend->basis(), c.client, c.job));
    // Every watcher ends by itself; once ended, none sends anything more.
    ASSERT_TRUE(warte_bis([&] { return std::ranges::all_of(laeufer, &StudioLauf::beendet); }));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> texte;
        for (auto const& e : laeufe(*test, c.job))
            texte.push_back(lauf_text(e));
        EXPECT_EQ(texte, c.texte);
    }
}

TEST_F(StudioLaufTest, AnAbortedWatcherFallsSilentAtOnceAndLeaves)
{
    std::string nachrichten;
    // 400 messages with 5 ms between them stretch over at least two seconds, so the abort after
    // five events lands in the middle of the stream.
    for (int i = 1; i <= 400; ++i)
        nachrichten += R"({"type": "progress", "data": {"value": )" + std::to_string(i)
            + R"(, "max": 400, "prompt_id": "p5"}}, {"_wait": 0.005},)";
    // Each generated message ends with a comma, so the "_hold" element is also what makes the
    // array valid JSON.
    starten(R"({"ws_clients": {"quonda-5": [)" + nachrichten + R"({"_hold": true}]}})");
    auto lauf = StudioLauf::starten(test->app(), backend->basis(), "quonda-5", "p5");
    ASSERT_TRUE(warte_bis([&] { return laeufe(*test, "p5").size() >= 5; }));
    lauf.abbrechen();
    // Counted right after abbrechen() returns: from then on not even an event for a message
    // already on its way may appear.
    auto const gesehen = laeufe(*test, "p5").size();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(laeufe(*test, "p5").size(), gesehen);
    EXPECT_TRUE(warte_bis([&] { return backend->anzahl("CLOSE /ws?clientId=quonda-5") == 1; }));
}

// A graph with a single sampler. The seed is passed as json so that a test can also give it as
// text, and the field name is free so that the seed can be left out.
json graph_mit(char const* seed_feld, json seed)
{
    return json { { "7", { { "class_type", "KSampler" }, { "inputs", { { seed_feld, seed }, { "steps", 4 } } } } } };
}

TEST_F(StudioLaufTest, AdoptionKeepsOneConnectionPerJobAndSwitchesOnANewOne)
{
    // Under "ws" the script serves both client ids used here, unlike "ws_clients", which names
    // them.
    starten(R"({"ws": [{"_hold": true}]})");
    laufenden_job_beobachten(test->app(), "a", graph_mit("seed", 11));
    ASSERT_TRUE(warte_bis([&] { return laeufe(*test, "a").size() == 1; }));
    // The same job again must keep its connection; the single GET counted for quonda-11 at the end
    // proves it.
    laufenden_job_beobachten(test->app(), "a", graph_mit("seed", 11));
    laufenden_job_beobachten(test->app(), "b", graph_mit("seed", "12"));      // no unsigned seed: no watcher
    laufenden_job_beobachten(test->app(), "b", json::object());               // no sampler at all
    laufenden_job_beobachten(test->app(), "b", graph_mit("steps", 3));        // neither seed nor noise seed
    // The three calls for "b" give no usable seed, and so must also leave the watcher of "a" in
    // place.
    EXPECT_EQ(beobachteter_job(), "a");

    laufenden_job_beobachten(test->app(), "c", graph_mit("noise_seed", 13)); // LTX-Video's sampler
    EXPECT_EQ(beobachteter_job(), "c");
    // The client id is "quonda-" and the seed, so 11 belongs to job "a" and 13 to job "c".
    // Switching has to close the old connection.
    ASSERT_TRUE(warte_bis([&] { return backend->anzahl("CLOSE /ws?clientId=quonda-11") == 1; }));
    // Waiting for the first event makes sure the new connection stands before it is counted.
    ASSERT_TRUE(warte_bis([&] { return laeufe(*test, "c").size() == 1; }));
    EXPECT_EQ(backend->anzahl("GET /ws?clientId=quonda-11"), 1u);
    EXPECT_EQ(backend->anzahl("GET /ws?clientId=quonda-13"), 1u);
    EXPECT_EQ(backend->anzahl("CLOSE /ws?clientId=quonda-13"), 0u);
}

TEST(StufeFuerKnoten, NamesTheStageOfEachNode)
{
    struct Case {
        char const* what;
        char const* knoten;
        char const* stufe;
    };
    // Ids that match no known node fall to "Speichern", the same stage as nodes 9 and 10. "07"
    // shows that ids are compared as text: read as a number it would be the sampler.
    Case const cases[] = {
        { "model loader", "1", "Modelle laden" },
        { "start picture", "12", "Modelle laden" },
        { "text encoder", "5", "Text verstehen" },
        { "Wan 2.2 latent", "11", "Vorbereiten" },
        { "LTX scheduler", "15", "Vorbereiten" },
        { "sampler", "7", "Video berechnen" },
        { "decoder", "8", "Video zusammensetzen" },
        { "video assembly", "9", "Speichern" },
        { "save node", "10", "Speichern" },
        { "ids are whole texts", "07", "Speichern" },
        { "empty id", "", "Speichern" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stufe_fuer_knoten(c.knoten), c.stufe);
    }
}

} // namespace
} // namespace quonda_ai_lib::studio

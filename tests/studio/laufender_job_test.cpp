/*
 * Checks how the studio cancels work, opens its window and loads a graph into the editor, using a
 * fake HTTP backend and, for the script itself, Node. The fixture's server answers from a queue
 * and a status that a test sets before it calls a command, and the scripts that reach the window
 * are read back from the test platform. Scripts are sent in the background and repeated while the
 * window is open, so tests wait for them and remove the window to end them. The last submitted
 * job, its graph and the settings are process-wide and are reset around the fixture's tests.
 */
#include "fake_studio.hpp"

#include "studio/auftrag.hpp"
#include "studio/laufender_job.hpp"

#include "core/child_process.hpp"
#include "support/fake_http_server.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib::studio {
namespace {

using namespace std::chrono_literals;
using testing::FakeHttpServer;
using testing::TestApp;

// A backend on a `FakeHttpServer`: "/queue" answers `queue` to a GET, the cancel requests answer `status`.
class LaufenderJobTest : public ::testing::Test {
protected:
    // The server is a member and already has its port here. Job and graph are emptied, since a
    // remembered graph alone is enough to make the window command send scripts.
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
        test->platform().windows().remove("studio"); // ends the script's retries
        // The app goes before the process-wide values are reset, so it never runs with the
        // defaults in place of the fake server's port.
        test.reset();
        studio_einstellungen_setzen({});
        LETZTER_AUFTRAG.setzen(std::nullopt);
        LETZTER_GRAPH.setzen(std::nullopt);
    }
    // Changes both values under the lock that the server's handler takes, so a request sees either
    // the old pair or the new one.
    void setzen(json neue_queue, int neuer_status = 200)
    {
        std::lock_guard lock(mutex);
        queue = std::move(neue_queue);
        status = neuer_status;
    }
    // A missing window and a window without scripts both give an empty list. Tests that care about
    // the difference look at the window itself.
    std::vector<std::string> skripte()
    {
        auto fenster = test->platform().windows().window("studio");
        return fenster ? fenster->scripts : std::vector<std::string> {};
    }

    // The mutex, queue and status stand before the server because its handler uses them: they
    // exist before the first request and outlast the server.
    std::mutex mutex;
    json queue = { { "queue_running", json::array() }, { "queue_pending", json::array() } };
    int status = 200;
    FakeHttpServer server { [this](testing::FakeRequest const& request, testing::FakeResponse& response) {
        std::lock_guard lock(mutex);
        // Reading the queue succeeds whatever the status is set to; only the other requests, such
        // as those for cancelling, take it over.
        if (request.method == "GET" && request.target == "/queue")
            response.send(200, "OK", queue.dump(), { { "Content-Type", "application/json" } });
        else
            response.send(status, status == 200 ? "OK" : "Internal Server Error", "");
    } };
    std::unique_ptr<TestApp> test = std::make_unique<TestApp>();
};

TEST_F(LaufenderJobTest, CancellingClearsTheQueueFirstThenInterrupts)
{
    // Clearing comes first so that the backend finds no waiting job to start once the current one
    // is interrupted. With status 500 both requests must still go out and the answer stays null: a
    // refusal by the backend does not count as an error.
    for (int status : { 200, 500 }) {
        SCOPED_TRACE(status);
        setzen(queue, status);
        // The server keeps the requests of the earlier round, so this round's two begin at this
        // index.
        auto const vorher = server.requests().size();
        EXPECT_EQ(test->call("studio_abbrechen")->dump(), "null");
        auto const anfragen = server.requests();
        ASSERT_EQ(anfragen.size(), vorher + 2);
        EXPECT_EQ(anfragen[vorher].method, "POST");
        EXPECT_EQ(anfragen[vorher].target, "/queue");
        EXPECT_EQ(json::parse(anfragen[vorher].body), json::parse(R"({"clear": true})"));
        EXPECT_EQ(anfragen[vorher + 1].method, "POST");
        EXPECT_EQ(anfragen[vorher + 1].target, "/interrupt");
        EXPECT_EQ(anfragen[vorher + 1].body, "");
    }
}

TEST(StudioAbbrechen, ABackendThatIsDownIsTheClientsError)
{
    StudioEinstellungen einstellungen;
    // Nothing listens on a free port, so the connection itself fails. That is the difference from
    // the status 500 above, which is still an answer.
    einstellungen.port = testing::freier_port();
    studio_einstellungen_setzen(einstellungen);
    TestApp test;
    auto antwort = test.call("studio_abbrechen");
    // Reset before the assertions, because a failed ASSERT leaves the test at once and would leave
    // the port set for the tests after it.
    studio_einstellungen_setzen({});
    ASSERT_FALSE(antwort);
    // Leaves out the first letter so that both "Connect" and "connect" match.
    EXPECT_NE(antwort.error().find("onnect"), std::string::npos) << antwort.error();
}

TEST(StudioFenster, ABackendThatIsDownOpensNothing)
{
    StudioEinstellungen einstellungen;
    einstellungen.port = testing::freier_port();
    studio_einstellungen_setzen(einstellungen);
    TestApp test;
    auto antwort = test.call("studio_fenster");
    studio_einstellungen_setzen({});
    ASSERT_FALSE(antwort);
    EXPECT_EQ(antwort.error(), "Das Studio läuft gerade nicht.");
    EXPECT_FALSE(test.platform().windows().window("studio"));
}

TEST_F(LaufenderJobTest, TheWindowShowsTheBackendsPageBelowDancerAndLoadsNothingWithoutAJob)
{
    ASSERT_TRUE(test->call("studio_fenster"));
    auto fenster = test->platform().windows().window("studio");
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->url, server.url("/"));
    EXPECT_EQ(fenster->title, "Quonda Studio (ComfyUI)");
    EXPECT_EQ(fenster->size, (platform::PhysicalSize { 1280, 820 }));
    EXPECT_EQ(fenster->parent, "dancer");
    EXPECT_TRUE(fenster->visible);
    EXPECT_TRUE(fenster->focused);

    // Hides the window and gives the focus away, so the second call has to undo both. The value()
    // calls make the test fail if the preparation itself does not work.
    test->platform().windows().minimize("studio").value();
    test->platform().windows().focus("dancer").value();
    ASSERT_TRUE(test->call("studio_fenster")); // a second call raises the same window
    fenster = test->platform().windows().window("studio");
    EXPECT_FALSE(fenster->minimized);
    EXPECT_TRUE(fenster->focused);
    // Scripts arrive in the background, so an empty list right after the call would prove nothing.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(skripte().empty());
}

TEST_F(LaufenderJobTest, WithoutDancerTheWindowHasNoParentAndAFailedBuildIsTheFrameworksText)
{
    test->platform().windows().remove("dancer");
    ASSERT_TRUE(test->call("studio_fenster"));
    EXPECT_EQ(test->platform().windows().window("studio")->parent, std::nullopt);

    // An open window would only be raised again. It has to be gone for the next call to build one
    // and run into the failure.
    test->platform().windows().remove("studio");
    test->platform().windows().make_fail("build_external");
    auto antwort = test->call("studio_fenster");
    ASSERT_FALSE(antwort);
    EXPECT_EQ(antwort.error(), "build_external failed");
}

TEST_F(LaufenderJobTest, TheScriptLoadsTheRunningJobElseTheLastSubmittedOne)
{
    json const graph = { { "7", { { "inputs", { { "seed", 1 } } } } } };
    // Two sources compete here: the queue's running job, and the remembered description with its
    // graph. The second case fills both and expects "lauf" with null, so a running job wins even
    // when it brings no graph. In the last case the id is the number 5, not a string, and counts
    // as empty.
    struct Case {
        char const* what;
        json queue;
        std::optional<json> auftrag;
        std::optional<json> gemerkt;
        std::string skript;
    };
    Case const cases[] = {
        { "the running job with its graph", { { "queue_running", { { 1, "lauf", graph } } } }, std::nullopt, std::nullopt,
            graph_skript("lauf", graph) },
        { "a running job listed without a graph loads null", { { "queue_running", { { 1, "lauf" } } } },
            json { { "prompt_id", "alt" } }, graph, graph_skript("lauf", nullptr) },
        { "no job: the last submitted graph under the last id", json::object(), json { { "prompt_id", "alt" } }, graph,
            graph_skript("alt", graph) },
        { "no job and a description without an id: the empty id", json::object(), json { { "prompt_id", 5 } }, graph,
            graph_skript("", graph) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        setzen(c.queue);
        LETZTER_AUFTRAG.setzen(c.auftrag);
        LETZTER_GRAPH.setzen(c.gemerkt);
        ASSERT_TRUE(test->call("studio_fenster"));
        // The command returns before the script is sent, so the first one has to be waited for.
        ASSERT_TRUE(warte_bis([&] { return !skripte().empty(); }));
        EXPECT_EQ(skripte().front(), c.skript);
        test->platform().windows().remove("studio"); // closed: the retries stop
    }
}

TEST_F(LaufenderJobTest, TheScriptIsRetriedUntilTheWindowIsClosed)
{
    // An empty object is still a remembered graph, unlike no value, and so it starts the scripts.
    LETZTER_GRAPH.setzen(json::object());
    ASSERT_TRUE(test->call("studio_fenster"));
    ASSERT_TRUE(warte_bis([&] { return skripte().size() >= 2; }, 3s));
    test->platform().windows().remove("studio");
    std::this_thread::sleep_for(900ms);
    // A new window of the same name would receive the scripts if the old retries were still
    // waiting for it. The pause before it lets them notice that the window is gone; the one after
    // it gives a surviving retry time to show itself.
    test->platform().windows().create("studio");
    std::this_thread::sleep_for(900ms);
    EXPECT_TRUE(skripte().empty());
}

// Runs the graph script twice in Node against a page with (or without) the editor's `app.loadApiJson`, and
// answers what the page saw: {"guard": __quondaGraph, "calls": [[graph, label], …]}.
json im_browser(std::string const& skript, bool mit_app)
{
    std::string const seite = std::string("globalThis.window = globalThis; const calls = [];")
        + (mit_app ? "window.app = {loadApiJson: (g, l) => calls.push([g, l])};" : "")
        + "const s = require('fs').readFileSync(process.argv[1], 'utf8'); eval(s); eval(s);"
          "console.log(JSON.stringify({guard: window.__quondaGraph === undefined ? null : window.__quondaGraph, calls}));";
    // The process id keeps test processes that run at the same time from overwriting each other's
    // file.
    auto const datei = std::filesystem::temp_directory_path() / ("graph-skript-" + std::to_string(::getpid()) + ".js");
    std::ofstream(datei, std::ios::binary) << skript;
    // With "-e" there is no script path among Node's arguments, so the file is argv[1]. Passing
    // the script as a file keeps its quotation marks and control characters out of the command
    // line.
    auto aus = process::run_captured({ .argv = { "node", "-e", seite, datei.string() } });
    std::filesystem::remove(datei);
    EXPECT_TRUE(aus) << aus.error();
    return aus ? json::parse(aus->out) : json();
}

TEST(GraphSkript, LoadsTheGraphOncePerIdWithTheIdKeptLiterally)
{
    // The graph's text carries a line break, a line separator, quotation marks and a script end as
    // well, so the escaping is tested for the graph and not just for the id.
    json const graph = json::parse(R"({"4": {"inputs": {"text": "Zeile\nzwei \u2028 \"zitiert\" </script>"}}})");
    struct Case {
        char const* what;
        std::string id;
    };
    Case const cases[] = {
        { "a plain id", "5f0c" },
        { "quotation marks", "a\"b'c" },
        { "backslashes", "a\\b\\\\" },
        { "a newline and control characters", "a\nb\r\t\x01" },
        { "line and paragraph separators", "a\u2028b\u2029c" },
        { "a script end", "</script><script>" },
        { "the empty id", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const skript = graph_skript(c.id, graph);
        EXPECT_EQ(skript.find('\n'), std::string::npos);
        auto const seite = im_browser(skript, true);
        // Comparing the value the page ended up with, not the script's text, shows that the id
        // survives escaping and evaluation unchanged.
        EXPECT_EQ(seite["guard"], c.id);
        ASSERT_EQ(seite["calls"].size(), 1u); // the guard keeps the second run from loading again
        EXPECT_EQ(seite["calls"][0], json::array({ graph, "Quonda-Auftrag" }));
    }
    // A null graph is still handed to the editor; the script does not skip the call.
    EXPECT_EQ(im_browser(graph_skript("x", nullptr), true)["calls"], json::parse(R"([[null, "Quonda-Auftrag"]])"));
    // While the editor's function is not there yet, the guard stays unset. Otherwise a later
    // attempt would take the graph for loaded and never load it.
    EXPECT_EQ(im_browser(graph_skript("x", graph), false), json::parse(R"({"guard": null, "calls": []})"));
}

} // namespace
} // namespace quonda_ai_lib::studio

// Pulling a model: the progress payload computed from one line, lines reassembled across any chunking, the
// final event, and the ways a pull fails.
#include "ollama_fixture.hpp"

#include "support/fake_http_server.hpp"

#include "engines/ollama/pull.hpp"

namespace quonda_ai_lib::testing {
namespace {

using namespace std::chrono_literals;

// Compares the dumped payload as text, so key order and number form count as well: "pct" stands
// before "status", and 50 of 200 must read 25.0, not 25.
TEST(OllamaPull, ProgressPayloadFromOneLine)
{
    struct Case {
        char const* what;
        char const* line;
        char const* payload;
    };
    // The expected pct is completed / total * 100, so 300 of 200 gives 150.0. It is null, not 0,
    // where total is missing or zero or completed is text. A status that can't be used turns into
    // an empty text and doesn't spoil the pct.
    Case const cases[] = {
        { "a status alone has no percentage", R"({"status":"pulling manifest"})", R"({"pct":null,"status":"pulling manifest"})" },
        { "completed over total", R"({"status":"pulling 6a0746a1ec1a","digest":"sha256:6a","total":200,"completed":50})", R"({"pct":25.0,"status":"pulling 6a0746a1ec1a"})" },
        { "an unrounded fraction", R"({"status":"s","total":3,"completed":1})", R"({"pct":33.33333333333333,"status":"s"})" },
        { "completed without total", R"({"status":"s","completed":50})", R"({"pct":null,"status":"s"})" },
        { "total zero", R"({"status":"s","completed":0,"total":0})", R"({"pct":null,"status":"s"})" },
        { "completed beyond total is not clamped", R"({"status":"s","completed":300,"total":200})", R"({"pct":150.0,"status":"s"})" },
        { "numbers as text do not count", R"({"status":"s","completed":"50","total":200})", R"({"pct":null,"status":"s"})" },
        { "fractional numbers count", R"({"status":"s","completed":0.5,"total":2.0})", R"({"pct":25.0,"status":"s"})" },
        { "a status that is no text reads empty", R"({"status":5})", R"({"pct":null,"status":""})" },
        { "no status", R"({"completed":1,"total":4})", R"({"pct":25.0,"status":""})" },
        { "a value that is no object", "[1,2]", R"({"pct":null,"status":""})" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pull_fortschritt(json::parse(c.line)).dump(), c.payload);
    }
}

class OllamaPullTest : public OllamaTest {
protected:
    // Serves `handler` on the Ollama port and pulls "gemma3:4b".
    Answer pull(FakeHttpServer::Handler handler)
    {
        // A second pull in the same test first destroys the server of the one before. The port
        // setting therefore has to be taken from the new server before the command is called.
        server_.emplace(std::move(handler));
        einstellen([&](OllamaEinstellungen& e) { e.port = server_->port(); });
        return t.call("ollama_pull", { { "model", "gemma3:4b" } });
    }

    std::vector<std::string> pulled()
    {
        // The tests read this list as soon as the command has returned, so they also require that
        // the events go out before the answer does.
        std::vector<std::string> payloads;
        for (auto const& event : t.events("ollama-pull")) {
            EXPECT_EQ(event.target, platform::EventTarget::all());
            payloads.push_back(event.payload.dump());
        }
        return payloads;
    }

    // Waits until `count` progress events have gone out.
    bool wait_for_events(std::size_t count)
    {
        // 2000 rounds of 5 ms give an event at least 10 seconds to appear. After that the result
        // is false, so a missing event fails the test instead of hanging it.
        for (int i = 0; i < 2000; ++i) {
            if (t.events("ollama-pull").size() >= count)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    // Chunked encoding announces no length, so a handler decides where each piece ends. Leaving
    // out last_chunk() afterwards makes a stream that breaks off.
    static bool stream_head(FakeResponse& response)
    {
        return response.head(200, "OK", { { "Content-Type", "application/x-ndjson" }, { "Transfer-Encoding", "chunked" } });
    }

    // Empty until the first pull, and reset when a case needs no server. As a member of the
    // derived class it is destroyed before the fixture's `t`, which the handlers use.
    std::optional<FakeHttpServer> server_;
};

// The closing event of a successful pull. It comes in addition to the event for the server's own
// "success" line, and no line sent by the server contains it.
std::string const fertig = R"({"pct":100.0,"status":"fertig"})";

TEST_F(OllamaPullTest, LinesAreReassembledWhereverTheChunksEnd)
{
    // Atomic because the server's handler writes it and the test body reads it.
    std::atomic<bool> early_event = false;
    auto answer = pull([&](FakeRequest const& request, FakeResponse& response) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/api/pull");
        EXPECT_EQ(request.body, R"({"model":"gemma3:4b"})");
        stream_head(response);
        // Two whole lines and the start of a third in one chunk.
        response.chunk("{\"status\":\"pulling manifest\"}\n{\"status\":\"pulling a\",\"completed\":50,\"total\":200}\n{\"status\":\"verifying ");
        // A failing ASSERT in here leaves only the handler, not the test. The stream then ends
        // without its last chunk, and the checks below fail too.
        ASSERT_TRUE(wait_for_events(2));
        // The start of the third line has already been sent. The pause gives a wrongly early event
        // time to show up before the count is compared with 2.
        response.wait(30ms);
        early_event = t.events("ollama-pull").size() != 2;
        // The rest of that line, cut inside the two bytes of "ü".
        response.chunk("sha256 digest \xC3");
        // Keeps the two bytes of "ü" (C3, then BC) apart on their way. Text decoded chunk by chunk
        // would damage the letter, while the expected payload has it whole.
        response.wait(30ms);
        response.chunk("\xBC\"}\n");
        ASSERT_TRUE(wait_for_events(3));
        // An empty line, a line that is no JSON, a JSON value that is no object, then success and an
        // unfinished last line.
        response.chunk("\n");
        // "kein json" gives no event, [1,2] gives one with null and an empty status, and "success"
        // gives its own. The last text has no newline and is dropped, although it would be valid
        // JSON.
        response.chunk("kein json\n[1,2]\n{\"status\":\"success\"}\n{\"status\":\"ohne Zeilenende\"}");
        response.last_chunk();
    });
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ(*answer, nullptr);
    EXPECT_FALSE(early_event) << "an unfinished line gives no event";
    EXPECT_EQ(pulled(), (std::vector<std::string> {
                            R"({"pct":null,"status":"pulling manifest"})",
                            R"({"pct":25.0,"status":"pulling a"})",
                            R"({"pct":null,"status":"verifying sha256 digest ü"})",
                            R"({"pct":null,"status":""})",
                            R"({"pct":null,"status":"success"})",
                            fertig,
                        }));
}

// The HTTP status is 200 and the stream ends properly, so the error line alone makes the pull
// fail. All three lines arrive in one chunk, which shows that reading stops at the error line and
// not at the end of the chunk.
TEST_F(OllamaPullTest, AnErrorLineEndsThePullWithItsText)
{
    auto answer = pull([](FakeRequest const&, FakeResponse& response) {
        stream_head(response);
        response.chunk("{\"status\":\"pulling manifest\"}\n{\"error\":\"pull model manifest: file does not exist\"}\n{\"status\":\"danach\"}\n");
        response.last_chunk();
    });
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), "pull model manifest: file does not exist");
    EXPECT_EQ(pulled(), (std::vector<std::string> { R"({"pct":null,"status":"pulling manifest"})" }))
        << "nothing after the error line, and no final event";
}

TEST_F(OllamaPullTest, FailuresBeforeAndDuringTheStream)
{
    struct Case {
        char const* what;
        std::function<void(FakeResponse&)> answer; // none: nobody listens on the port
        std::optional<std::string> error;           // none: the client's own message
        std::vector<std::string> events;
    };
    // The first four cases fail before any line is read and have fixed messages. The last two fail
    // after one complete line, whose event stays sent; their message comes from the client, so it
    // is checked loosely.
    Case const cases[] = {
        { "no server on the port", {}, "Ollama ist nicht erreichbar — läuft es?", {} },
        { "the connection closes without an answer", [](FakeResponse&) {}, "Ollama ist nicht erreichbar — läuft es?", {} },
        { "an error status; its body is not read",
            [](FakeResponse& r) { r.send(500, "Internal Server Error", "{\"status\":\"im Fehler\"}\n{\"error\":\"x\"}\n"); },
            "Ollama-Pull fehlgeschlagen (HTTP 500 Internal Server Error)", {} },
        { "a missing route", [](FakeResponse& r) { r.send(404, "Not Found", ""); }, "Ollama-Pull fehlgeschlagen (HTTP 404 Not Found)", {} },
        { "the stream breaks off",
            [](FakeResponse& r) { stream_head(r); r.chunk("{\"status\":\"pulling manifest\"}\n{\"status\":\"pul"); },
            std::nullopt, { R"({"pct":null,"status":"pulling manifest"})" } },
        { "the stream stands still after a line",
            [](FakeResponse& r) { stream_head(r); r.chunk("{\"status\":\"pulling manifest\"}\n"); r.wait(20s); },
            std::nullopt, { R"({"pct":null,"status":"pulling manifest"})" } },
    };
    // Ends the last case after about a second of silence, well before its handler's 20 s are over.
    // einstellen() changes a copy of the current settings, so the value survives the port changes
    // made for each case.
    einstellen([](OllamaEinstellungen& e) { e.pull_stillstand = 1s; });
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Recorded events pile up across cases, and pulled() reads all of them.
        t.platform().events().clear();
        Answer answer = fail("");
        if (c.answer) {
            answer = pull([&](FakeRequest const&, FakeResponse& response) { c.answer(response); });
        } else {
            // Points the setting at the fixture's port, which is bound but not listening, so the
            // connection is refused at once and no other program can take the port meanwhile.
            server_.reset();
            einstellen([&](OllamaEinstellungen& e) { e.port = ollama_port_.port(); });
            answer = t.call("ollama_pull", { { "model", "gemma3:4b" } });
        }
        ASSERT_FALSE(answer.has_value());
        if (c.error) {
            EXPECT_EQ(answer.error(), *c.error);
        } else {
            EXPECT_FALSE(answer.error().empty());
            EXPECT_NE(answer.error(), "Ollama ist nicht erreichbar — läuft es?");
        }
        EXPECT_EQ(pulled(), c.events);
    }
}

} // namespace
} // namespace quonda_ai_lib::testing

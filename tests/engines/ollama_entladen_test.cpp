// Unloading Ollama's models: one unload request per loaded model in list order, and every failure ending the
// unloading quietly.
#include "ollama_fixture.hpp"

#include "support/fake_http_server.hpp"

#include "engines/ollama/entladen.hpp"

namespace quonda_ai_lib::testing {
namespace {

using namespace std::chrono_literals;

class OllamaEntladenTest : public OllamaTest {
protected:
    // The requests that reached the fake server, as "METHOD target body".
    std::vector<std::string> requests_after_unload(FakeHttpServer::Handler handler)
    {
        FakeHttpServer server(std::move(handler));
        // NB: the time limit ends the requests that are never answered, and every answered one must come in
        // well within it: on a busy machine a loopback answer has taken over 300 ms.
        einstellen([&](OllamaEinstellungen& e) {
            e.port = server.port();
            e.entladen_zeit = 1s;
        });
        ollama_entladen();
        std::vector<std::string> seen;
        for (auto const& request : server.requests()) {
            seen.push_back(request.method + " " + request.target + (request.body.empty() ? "" : " " + request.body));
            if (request.method == "POST") {
                EXPECT_EQ(request.header("content-type"), "application/json");
            }
        }
        return seen;
    }
};

std::string const liste = "GET /api/ps";
std::string unload(std::string const& name)
{
    return "POST /api/generate {\"keep_alive\":0,\"model\":\"" + name + "\"}";
}

TEST_F(OllamaEntladenTest, EveryLoadedModelIsUnloadedInListOrder)
{
    struct Case {
        char const* what;
        int status;
        std::string body;
        std::vector<std::string> requests;
    };
    Case const cases[] = {
        { "two loaded models", 200, R"({"models":[{"name":"gemma3:4b","size":1},{"name":"llama3.2:3b"}]})",
            { liste, unload("gemma3:4b"), unload("llama3.2:3b") } },
        { "entries without a text name are passed over", 200,
            R"({"models":[{"model":"x"},{"name":7},"qwen",{"name":"qwen3:8b"}]})", { liste, unload("qwen3:8b") } },
        { "the name is passed on unchanged", 200, R"({"models":[{"name":"Ä \"b\"/c"}]})", { liste, unload("Ä \\\"b\\\"/c") } },
        { "nothing loaded", 200, R"({"models":[]})", { liste } },
        { "an error status with JSON is read like any answer", 500, R"({"models":[{"name":"m"}]})", { liste, unload("m") } },
        { "an error status without models", 500, R"({"error":"kaputt"})", { liste } },
        { "models is not an array", 200, R"({"models":{"name":"m"}})", { liste } },
        { "the answer is not JSON", 200, "<html>", { liste } },
        { "the answer is not an object", 200, R"([{"name":"m"}])", { liste } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto seen = requests_after_unload([&](FakeRequest const& request, FakeResponse& response) {
            if (request.target == "/api/ps")
                response.send(c.status, c.status == 200 ? "OK" : "Internal Server Error", c.body);
            else
                response.send(200, "OK", "{}");
        });
        EXPECT_EQ(seen, c.requests);
    }
}

TEST_F(OllamaEntladenTest, FailuresEndQuietlyOrSkipOneModel)
{
    struct Case {
        char const* what;
        bool list_hangs;
        std::string failing_model; // its unload is never answered
        bool close_instead;        // the failing unload's connection closes without an answer instead
        std::vector<std::string> requests;
    };
    Case const cases[] = {
        { "the list is never answered", true, "", false, { liste } },
        { "the first unload is never answered", false, "a", false, { liste, unload("a"), unload("b") } },
        { "the first unload's connection is closed", false, "a", true, { liste, unload("a"), unload("b") } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto seen = requests_after_unload([&](FakeRequest const& request, FakeResponse& response) {
            if (request.target == "/api/ps") {
                if (c.list_hangs)
                    response.wait(10s);
                else
                    response.send(200, "OK", R"({"models":[{"name":"a"},{"name":"b"}]})");
                return;
            }
            if (request.body.find("\"" + c.failing_model + "\"") != std::string::npos && !c.failing_model.empty()) {
                if (!c.close_instead)
                    response.wait(10s);
                return;
            }
            response.send(200, "OK", "{}");
        });
        EXPECT_EQ(seen, c.requests);
    }
}

TEST_F(OllamaEntladenTest, NoServerMeansNothingHappens)
{
    // The fixture's port refuses connections: the call simply returns.
    ollama_entladen();
    SUCCEED();
}

} // namespace
} // namespace quonda_ai_lib::testing

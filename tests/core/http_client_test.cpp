// The HTTP client against a fake server: bodies collected and streamed, stopping a stream, statuses as
// answers, time limits, redirects and the protocols it refuses.
#include "core/http_client.hpp"

#include "support/fake_http_server.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib::http {
namespace {

using namespace std::chrono_literals;
using testing::FakeHttpServer;
using testing::FakeRequest;
using testing::FakeResponse;

Client make_client()
{
    auto client = Client::create();
    EXPECT_TRUE(client.has_value());
    return std::move(*client);
}

TEST(HttpClient, FetchCollectsTheBodyAndTakesAnyStatusAsAnAnswer)
{
    FakeHttpServer server([](FakeRequest const& request, FakeResponse& response) {
        if (request.target == "/fehlt")
            response.send(404, "Not Found", "{\"error\":\"weg\"}");
        else
            response.send(200, "OK", request.method + " " + request.body + " " + request.header("content-type").value_or("-"));
    });
    auto client = make_client();

    auto got = client.fetch({ .url = server.url("/a") });
    ASSERT_TRUE(got.has_value()) << got.error();
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "GET  -");

    got = client.fetch(json_post(server.url("/b"), "{\"model\":\"m\"}"));
    ASSERT_TRUE(got.has_value()) << got.error();
    EXPECT_EQ(got->body, "POST {\"model\":\"m\"} application/json");

    got = client.fetch({ .url = server.url("/fehlt") });
    ASSERT_TRUE(got.has_value()) << got.error();
    EXPECT_EQ(got->status, 404);
    EXPECT_EQ(got->body, "{\"error\":\"weg\"}");
}

TEST(HttpClient, StreamHandsOverTheHeadFirstAndStopsQuietlyWhenAsked)
{
    FakeHttpServer server([](FakeRequest const&, FakeResponse& response) {
        response.head(200, "OK", { { "Transfer-Encoding", "chunked" } });
        response.chunk("eins\n");
        response.wait(50ms);
        response.chunk("zwei\n");
        response.wait(50ms);
        response.chunk("drei\n");
        response.last_chunk();
    });
    auto client = make_client();

    std::vector<std::string> seen;
    auto all = client.stream({ .url = server.url("/") }, StreamHandlers {
        .on_head = [&](long status) { seen.push_back("head " + std::to_string(status)); return Flow::Continue; },
        .on_body = [&](std::string_view piece) { seen.emplace_back(piece); return Flow::Continue; },
    });
    EXPECT_EQ(all.status, 200);
    EXPECT_FALSE(all.error.has_value());
    EXPECT_FALSE(all.stopped);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "head 200");
    std::string body;
    for (std::size_t i = 1; i < seen.size(); ++i)
        body += seen[i];
    EXPECT_EQ(body, "eins\nzwei\ndrei\n");

    std::string first;
    auto stopped = client.stream({ .url = server.url("/") }, StreamHandlers {
        .on_body = [&](std::string_view piece) { first = piece; return Flow::Stop; },
    });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.error.has_value()) << *stopped.error;
    EXPECT_EQ(first, "eins\n");

    auto at_head = client.stream({ .url = server.url("/") }, StreamHandlers {
        .on_head = [](long) { return Flow::Stop; },
        .on_body = [&](std::string_view) { ADD_FAILURE() << "no body after a stop at the head"; return Flow::Continue; },
    });
    EXPECT_TRUE(at_head.stopped);
    EXPECT_EQ(at_head.status, 200);
}

TEST(HttpClient, FailuresCarryTheClientsMessage)
{
    FakeHttpServer server([](FakeRequest const& request, FakeResponse& response) {
        if (request.target == "/haengt") {
            response.wait(10s);
        } else if (request.target == "/bricht") {
            response.head(200, "OK", { { "Transfer-Encoding", "chunked" } });
            response.chunk("halb");
        } else if (request.target.starts_with("/weiter")) {
            response.redirect(302, "/weiter" + request.target);
        } else {
            response.send(200, "OK", "da");
        }
    });
    std::uint16_t closed_port;
    {
        FakeHttpServer gone([](FakeRequest const&, FakeResponse&) {});
        closed_port = gone.port();
    }
    auto client = make_client();

    struct Case {
        char const* what;
        Request request;
        long status; // 0: no head arrived
    };
    Case const cases[] = {
        { "nobody listens", { .url = "http://127.0.0.1:" + std::to_string(closed_port) + "/" }, 0 },
        { "the whole-request limit passes", { .url = server.url("/haengt"), .total_timeout = 200ms }, 0 },
        { "the stream breaks off", { .url = server.url("/bricht") }, 200 },
        { "more redirects than allowed", { .url = server.url("/weiter"), .max_redirects = 2 }, 302 },
        { "https only refuses http", { .url = server.url("/"), .protocols = Protocols::HttpsOnly }, 0 },
        { "other protocols are refused", { .url = "file:///etc/hostname" }, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto got = client.stream(c.request, {});
        ASSERT_TRUE(got.error.has_value());
        EXPECT_FALSE(got.error->empty());
        EXPECT_EQ(got.status, c.status);
        EXPECT_FALSE(client.fetch(c.request).has_value());
    }
}

TEST(HttpClient, RedirectsAreFollowedOnlyWhenAllowed)
{
    FakeHttpServer server([](FakeRequest const& request, FakeResponse& response) {
        if (request.target == "/alt")
            response.redirect(302, "/neu");
        else
            response.send(200, "OK", "neu");
    });
    auto client = make_client();

    auto kept = client.fetch({ .url = server.url("/alt") });
    ASSERT_TRUE(kept.has_value()) << kept.error();
    EXPECT_EQ(kept->status, 302);

    auto followed = client.fetch({ .url = server.url("/alt"), .max_redirects = 1 });
    ASSERT_TRUE(followed.has_value()) << followed.error();
    EXPECT_EQ(followed->status, 200);
    EXPECT_EQ(followed->body, "neu");
}

TEST(HttpClient, StatusTextsCarryTheStandardReason)
{
    struct Case {
        char const* what;
        long status;
        char const* text;
    };
    Case const cases[] = {
        { "server error", 500, "500 Internal Server Error" },
        { "not found", 404, "404 Not Found" },
        { "success", 200, "200 OK" },
        { "a code without a reason", 599, "599" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(status_text(c.status), c.text);
    }
}

} // namespace
} // namespace quonda_ai_lib::http

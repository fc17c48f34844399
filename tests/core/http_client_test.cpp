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

// Create can fail, so its result is unpacked here once for all tests. The check is an EXPECT
// because ASSERT works only in functions that return void.
Client make_client()
{
    auto client = Client::create();
    EXPECT_TRUE(client.has_value());
    return std::move(*client);
}

TEST(HttpClient, FetchCollectsTheBodyAndTakesAnyStatusAsAnAnswer)
{
    FakeHttpServer server([](FakeRequest const& request, FakeResponse& response) {
        // Every other target echoes method, body and content type, with "-" for a missing header,
        // so the client's request can be read off the answer. A GET without a body gives "GET  -",
        // with two spaces around the empty body.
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

    // json_post supplies both the method and the content type, as the echoed line shows.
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
        // The pauses between the chunks let the pieces arrive apart, so that the stopping handler
        // further down can see "eins" alone.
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
    // How the body is split into pieces is not fixed, so they are joined before comparing.
    // Counting starts at 1 because seen[0] is the head.
    for (std::size_t i = 1; i < seen.size(); ++i)
        body += seen[i];
    EXPECT_EQ(body, "eins\nzwei\ndrei\n");

    std::string first;
    // Assigning instead of appending makes a late call visible: if a piece were still handed over
    // after Stop, it would replace "eins" and the check below would fail. Leaving out on_head is
    // allowed.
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
    // A stop the caller asked for is reported through stopped, and the status is already known
    // because the head had arrived.
    EXPECT_TRUE(at_head.stopped);
    EXPECT_EQ(at_head.status, 200);
}

TEST(HttpClient, FailuresCarryTheClientsMessage)
{
    FakeHttpServer server([](FakeRequest const& request, FakeResponse& response) {
        if (request.target == "/haengt") {
            response.wait(10s);
        } else if (request.target == "/bricht") {
            // The handler returns without last_chunk, so the chunked body never gets its end mark.
            // The head was fine, which is why the expected status is 200 although the transfer
            // fails.
            response.head(200, "OK", { { "Transfer-Encoding", "chunked" } });
            response.chunk("halb");
        } else if (request.target.starts_with("/weiter")) {
            // Each redirect puts another "/weiter" in front, so the target grows and still matches
            // this branch: the chain has no end. With two redirects allowed, the third answer,
            // again a 302, is the one that ends the request.
            response.redirect(302, "/weiter" + request.target);
        } else {
            response.send(200, "OK", "da");
        }
    });
    // The short-lived server only serves to find a port number. It is gone at the end of the
    // block, before the client connects, so nobody listens there any more.
    std::uint16_t closed_port;
    {
        FakeHttpServer gone([](FakeRequest const&, FakeResponse&) {});
        closed_port = gone.port();
    }
    auto client = make_client();

    struct Case {
        char const* what;
        Request request;
        // The status of the last head received, even when the request failed after it.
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
        // The same request runs a second time through fetch, which has to report a failure even
        // where a status and part of a body had come in, as with "/bricht".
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

    // Without max_redirects no redirect is followed, and the 302 itself is the answer, not an
    // error.
    auto kept = client.fetch({ .url = server.url("/alt") });
    ASSERT_TRUE(kept.has_value()) << kept.error();
    EXPECT_EQ(kept->status, 302);

    auto followed = client.fetch({ .url = server.url("/alt"), .max_redirects = 1 });
    ASSERT_TRUE(followed.has_value()) << followed.error();
    EXPECT_EQ(followed->status, 200);
    EXPECT_EQ(followed->body, "neu");
}

TEST(HttpClient, ARedirectCheckSeesEveryHopBeforeItIsFollowed)
{
    FakeHttpServer server([](FakeRequest const& request, FakeResponse& response) {
        if (request.target == "/eins")
            response.redirect(302, "/zwei");
        else if (request.target == "/zwei")
            response.redirect(301, "/drei");
        else if (request.target == "/verboten")
            response.redirect(307, "/drei?geheim");
        else if (request.target.starts_with("/kreis"))
            response.redirect(302, "/kreis");
        else
            response.send(200, "OK", request.method + " " + request.target);
    });
    auto client = make_client();
    std::vector<std::string> hops;
    // Records each address it is asked about and refuses those containing "geheim". The error it
    // returns is expected to come back unchanged as the error of the whole request.
    auto check = [&](std::string_view url) -> Result<void> {
        hops.emplace_back(url);
        if (url.find("geheim") != std::string_view::npos)
            return fail("Weiterleitung abgelehnt");
        return {};
    };

    auto followed = client.fetch({ .url = server.url("/eins"), .max_redirects = 3, .redirect_check = check });
    ASSERT_TRUE(followed.has_value()) << followed.error();
    EXPECT_EQ(followed->status, 200);
    EXPECT_EQ(followed->body, "GET /drei") << "the redirects' own bodies are not handed over";
    // The check gets complete addresses, although the handler names only paths. The starting
    // address is not among them, since only redirect targets are checked.
    EXPECT_EQ(hops, (std::vector<std::string> { server.url("/zwei"), server.url("/drei") }));

    hops.clear();
    auto refused = client.stream({ .url = server.url("/verboten"), .max_redirects = 3, .redirect_check = check }, {});
    EXPECT_EQ(refused.error, "Weiterleitung abgelehnt");
    // The status stays that of the redirecting answer, because no later head arrived.
    EXPECT_EQ(refused.status, 307);
    EXPECT_EQ(server.requests().back().target, "/verboten") << "the refused address is never asked";

    // The check appends to the same list on every run, so it has to be emptied for the count of
    // three below to hold.
    hops.clear();
    // "/kreis0" leads to "/kreis", which leads to itself. Three redirects are checked and
    // followed; the fourth 302 exceeds the limit and ends the request before the check is asked
    // again, so hops stays at 3.
    auto circle = client.stream({ .url = server.url("/kreis0"), .max_redirects = 3, .redirect_check = check }, {});
    ASSERT_TRUE(circle.error.has_value());
    EXPECT_EQ(*circle.error, "Maximum (3) redirects followed");
    EXPECT_EQ(hops.size(), 3u);

    // The final handler echoes the method it received, which makes the change visible: the POST to
    // "/eins" arrives at "/drei" as a GET.
    auto post = client.fetch({ .method = Method::Post, .url = server.url("/eins"), .body = "x", .max_redirects = 3,
        .redirect_check = check });
    ASSERT_TRUE(post.has_value()) << post.error();
    EXPECT_EQ(post->body, "GET /drei") << "a POST answered with 302 goes on as a GET";
}

TEST(HttpClient, HeadersWithControlCharactersAreNeverSent)
{
    FakeHttpServer server([](FakeRequest const&, FakeResponse& response) { response.send(200, "OK", "da"); });
    auto client = make_client();
    struct Case {
        char const* what;
        std::string name;
        std::string value;
    };
    // The NUL case needs its explicit length of 4. Built from the literal alone, the string would
    // end at the NUL and hold just "ab", a perfectly valid value.
    Case const cases[] = {
        { "a line break in the value", "X-Token", "abc\r\nX-Evil: 1" },
        { "a line feed alone", "X-Token", "abc\ndef" },
        { "a NUL", "X-Token", std::string("ab\0c", 4) },
        { "a line break in the name", "X-A\r\nX-B", "1" },
        { "an empty name", "", "1" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto got = client.fetch({ .url = server.url("/"), .headers = { { c.name, c.value } } });
        ASSERT_FALSE(got.has_value());
        EXPECT_TRUE(got.error().starts_with("invalid HTTP header")) << got.error();
        EXPECT_EQ(got.error().find("abc"), std::string::npos) << "the value is never repeated";
    }
    // All five requests must fail before anything is sent; a request that reached the server with
    // the header merely dropped would show up here.
    EXPECT_TRUE(server.requests().empty());
    // The tab is the exception among the control characters: HTTP allows it inside a header value,
    // so the request has to go through.
    auto tab = client.fetch({ .url = server.url("/"), .headers = { { "X-Token", "a\tb" } } });
    EXPECT_TRUE(tab.has_value());
}

TEST(HttpClient, StatusTextsCarryTheStandardReason)
{
    struct Case {
        char const* what;
        long status;
        char const* text;
    };
    // A code without a known reason gives the bare number, with no blank after it.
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

// The HTTP plugin against a fake server on 127.0.0.1: a request's life through its five commands, redirects
// within and beyond the scope, streamed bodies with back-pressure, cancelling, and requests kept per window.
#include "shell/http/commands.hpp"
#include "shell/http/fetch.hpp"
#include "support/fake_http_server.hpp"
#include "support/test_app.hpp"

#include "core/base64.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <thread>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using http_plugin::RequestTable;

namespace {

std::string outcome(Answer const& answer)
{
    if (!answer)
        return answer.error();
    return answer->is_null() ? "null" : "(resolved with " + answer->dump() + ")";
}

std::string random_bytes(std::size_t size)
{
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    return bytes;
}

std::string base64(std::string_view bytes)
{
    return base64_encode(bytes);
}

class HttpFetch : public ::testing::Test {
protected:
    HttpFetch()
        : t(http_commands())
    {
        t.app().state().manage<RequestTable>();
    }

    RequestTable& table() { return t.app().managed<RequestTable>(); }

    Answer fetch(std::string const& url, std::string const& method = "GET", json headers = json::array(),
        json body = nullptr)
    {
        return t.call("plugin:http|fetch", { { "method", method }, { "url", url }, { "headers", headers }, { "body", body } });
    }

    std::uint64_t start(std::string const& url, std::string const& method = "GET", json headers = json::array(),
        json body = nullptr)
    {
        auto rid = fetch(url, method, std::move(headers), std::move(body));
        EXPECT_TRUE(rid && rid->is_number_unsigned()) << outcome(rid);
        return rid && rid->is_number_unsigned() ? rid->get<std::uint64_t>() : 0;
    }

    Answer send(std::uint64_t rid) { return t.call("plugin:http|fetch_send", { { "rid", rid } }); }
    Answer read(std::uint64_t rid) { return t.call("plugin:http|fetch_read_body", { { "rid", rid } }); }

    // Reads pieces until the end of the body and joins them; counts the pieces.
    std::string read_all(std::uint64_t rid, int* pieces = nullptr)
    {
        std::string body;
        for (;;) {
            auto piece = read(rid);
            if (!piece) {
                ADD_FAILURE() << "reading the body failed: " << piece.error();
                return body;
            }
            if (piece->is_null())
                return body;
            auto bytes = base64_decode(piece->get<std::string>());
            EXPECT_TRUE(bytes && !bytes->empty());
            body.append(bytes->begin(), bytes->end());
            if (pieces != nullptr)
                ++*pieces;
        }
    }

    TestApp t;
};

} // namespace

TEST_F(HttpFetch, ChunkedMegabyteArrivesWholeThroughRepeatedReads)
{
    std::string const body = random_bytes(1 << 20);
    FakeHttpServer server([&](FakeRequest const&, FakeResponse& response) {
        if (!response.head(200, "OK", { { "Transfer-Encoding", "chunked" }, { "X-Probe", "eins" } }))
            return;
        std::size_t size = 1;
        for (std::size_t at = 0; at < body.size(); at += size, size = std::min<std::size_t>(size * 3 + 7, 70000)) {
            if (!response.chunk(std::string_view(body).substr(at, size)))
                return;
        }
        response.last_chunk();
    });

    auto rid = start(server.url("/gross?x=1"));
    auto head = send(rid);
    ASSERT_TRUE(head) << head.error();
    EXPECT_EQ((*head)["status"], 200);
    EXPECT_EQ((*head)["statusText"], "OK");
    EXPECT_EQ((*head)["url"], server.url("/gross?x=1"));
    auto const& headers = (*head)["headers"];
    EXPECT_NE(std::ranges::find(headers, ordered_json { "X-Probe", "eins" }), headers.end()) << headers.dump();
    EXPECT_NE(std::ranges::find(headers, ordered_json { "Transfer-Encoding", "chunked" }), headers.end());

    int pieces = 0;
    auto received = read_all(rid, &pieces);
    EXPECT_EQ(received.size(), body.size());
    EXPECT_TRUE(received == body);
    EXPECT_GT(pieces, 1);
    // The body ended, so the rid is gone.
    EXPECT_EQ(outcome(read(rid)), "Request cancelled");
    EXPECT_EQ(table().size(), 0u);
}

TEST_F(HttpFetch, RequestGoesOutWithItsMethodHeadersAndBody)
{
    struct Case {
        char const* what;
        std::string method;
        json headers;
        std::optional<std::string> body;
        std::optional<std::string> content_type;
    };
    std::string const binary("\0\x01\xfe\xff rest", 8);
    Case const cases[] = {
        { "a JSON POST", "POST", json::array({ json::array({ "Content-Type", "application/json" }), json::array({ "X-Key", "k1" }) }),
            R"({"model":"m"})", "application/json" },
        { "a DELETE with a body", "DELETE", json::array({ json::array({ "Content-Type", "application/json" }) }),
            R"({"model":"alt"})", "application/json" },
        { "bytes without a type get none", "PUT", json::array(), binary, std::nullopt },
        { "a GET", "GET", json::array({ json::array({ "Accept", "text/plain" }) }), std::nullopt, std::nullopt },
    };
    FakeHttpServer server([](FakeRequest const&, FakeResponse& response) { response.send(201, "Created", "ok"); });
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto rid = start(server.url("/api"), c.method, c.headers, c.body ? json(base64(*c.body)) : json(nullptr));
        auto head = send(rid);
        ASSERT_TRUE(head) << head.error();
        EXPECT_EQ((*head)["status"], 201);
        EXPECT_EQ((*head)["statusText"], "Created");
        EXPECT_EQ(read_all(rid), "ok");

        auto seen = server.requests().back();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.target, "/api");
        EXPECT_EQ(seen.body, c.body.value_or(""));
        EXPECT_EQ(seen.header("content-type"), c.content_type);
        EXPECT_EQ(seen.header("expect"), std::nullopt);
        for (auto const& header : c.headers)
            EXPECT_EQ(seen.header(header[0].get<std::string>()), header[1].get<std::string>());
    }
}

TEST_F(HttpFetch, RedirectsAreFollowedWithinTheScopeOnly)
{
    std::uint16_t port = 0;
    FakeHttpServer server([&](FakeRequest const& request, FakeResponse& response) {
        auto const& path = request.target;
        if (path == "/ziel")
            response.send(200, "OK", "angekommen");
        else if (path == "/hop")
            response.redirect(302, "/ziel");
        else if (path == "/zwei-hops")
            response.redirect(301, "hop");
        else if (path == "/see-other")
            response.redirect(303, "/ziel");
        else if (path == "/bleibt")
            response.redirect(307, "/ziel");
        else if (path == "/anderer-host")
            response.redirect(308, "http://localhost:" + std::to_string(port) + "/ziel");
        else if (path == "/weg")
            response.redirect(302, "http://192.168.1.5/");
        else if (path == "/schema")
            response.redirect(302, "ftp://127.0.0.1/x");
        else if (path == "/kreis")
            response.redirect(302, "/kreis");
        else
            response.send(404, "Not Found", "");
    });
    port = server.port();

    struct Case {
        char const* what;
        std::string method;
        std::string path;
        std::string outcome; // the final URL, or the error
        std::string method_at_target;
        bool authorization_at_target;
    };
    Case const cases[] = {
        { "a relative redirect", "GET", "/hop", server.url("/ziel"), "GET", true },
        { "two redirects in a row", "GET", "/zwei-hops", server.url("/ziel"), "GET", true },
        { "303 after a POST turns into a GET", "POST", "/see-other", server.url("/ziel"), "GET", true },
        { "307 keeps the POST and its body", "POST", "/bleibt", server.url("/ziel"), "POST", true },
        { "another local host does not get the credentials", "POST", "/anderer-host",
            "http://localhost:" + std::to_string(port) + "/ziel", "POST", false },
        { "a host outside the scope", "GET", "/weg", "url not allowed on the configured scope: http://192.168.1.5/", "", false },
        { "a scheme outside the scope", "GET", "/schema", "url not allowed on the configured scope: ftp://127.0.0.1/x", "",
            false },
        { "a redirect loop", "GET", "/kreis", "Maximum (10) redirects followed", "", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        bool const post = c.method == "POST";
        json headers = json::array({ json::array({ "Authorization", "Bearer geheim" }) });
        if (post)
            headers.push_back(json::array({ "Content-Type", "text/plain" }));
        auto before = server.requests().size();
        auto rid = start(server.url(c.path), c.method, headers, post ? json(base64("frage")) : json(nullptr));
        auto head = send(rid);
        if (c.outcome.starts_with("http://")) {
            ASSERT_TRUE(head) << head.error();
            EXPECT_EQ((*head)["url"], c.outcome);
            EXPECT_EQ((*head)["status"], 200);
            EXPECT_EQ(read_all(rid), "angekommen");
            auto target = server.requests().back();
            EXPECT_EQ(target.target, "/ziel");
            EXPECT_EQ(target.method, c.method_at_target);
            EXPECT_EQ(target.body, c.method_at_target == "POST" ? "frage" : "");
            EXPECT_EQ(target.header("content-type").has_value(), c.method_at_target == "POST");
            EXPECT_EQ(target.header("authorization").has_value(), c.authorization_at_target);
        } else {
            EXPECT_EQ(outcome(head), c.outcome);
            EXPECT_EQ(outcome(read(rid)), "Request cancelled");
        }
        if (c.path == "/kreis") {
            EXPECT_EQ(server.requests().size() - before, 11u);
        }
        EXPECT_EQ(table().size(), 0u);
    }
}

TEST_F(HttpFetch, CancelFailsTheWaitingCallAndFreesTheTransfer)
{
    FakeHttpServer server([](FakeRequest const& request, FakeResponse& response) {
        // Either no head at all, or a head and a first piece; then nothing until the client goes away.
        if (request.target == "/langsam"
            && !(response.head(200, "OK", { { "Transfer-Encoding", "chunked" } }) && response.chunk("erstes")))
            return;
        while (response.wait(std::chrono::milliseconds(10))) { }
    });
    struct Case {
        char const* what;
        std::string path;
        std::string cancel;
    };
    Case const cases[] = {
        { "cancel while the head is awaited", "/stumm", "plugin:http|fetch_cancel" },
        { "cancel while a piece is awaited", "/langsam", "plugin:http|fetch_cancel" },
        { "the body no longer wanted while a piece is awaited", "/langsam", "plugin:http|fetch_cancel_body" },
    };
    int n = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        auto rid = start(server.url(c.path));
        std::shared_future<Answer> waiting;
        if (c.path == "/langsam") {
            ASSERT_TRUE(send(rid));
            auto first = read(rid);
            ASSERT_TRUE(first) << first.error();
            EXPECT_EQ(*first, base64("erstes"));
            waiting = t.start("plugin:http|fetch_read_body", json { { "rid", rid } });
        } else {
            waiting = t.start("plugin:http|fetch_send", json { { "rid", rid } });
        }
        ASSERT_TRUE(server.wait_for_requests(n, std::chrono::seconds(10)));

        EXPECT_EQ(outcome(t.call(c.cancel, { { "rid", rid } })), "null");
        ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(outcome(waiting.get()), "Request cancelled");
        EXPECT_EQ(outcome(send(rid)), "Request cancelled");
        EXPECT_EQ(outcome(read(rid)), "Request cancelled");
        EXPECT_EQ(table().size(), 0u);
        // The connection is closed: the transfer let go of its handle.
        EXPECT_TRUE(server.wait_for_gone_clients(n, std::chrono::seconds(10)));
    }
    EXPECT_EQ(outcome(t.call("plugin:http|fetch_cancel", { { "rid", 999u } })), "null");
}

TEST_F(HttpFetch, SlowReaderHoldsTheServerBackUntilItReadsOn)
{
    std::size_t const total = 32 << 20;
    std::atomic<std::size_t> written = 0;
    FakeHttpServer server([&](FakeRequest const&, FakeResponse& response) {
        if (!response.head(200, "OK", { { "Content-Length", std::to_string(total) } }))
            return;
        std::string block(64 * 1024, '\0');
        for (std::size_t at = 0; at < total; at += block.size()) {
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<char>((at + i) % 251);
            if (!response.write(block))
                return;
            written += block.size();
        }
    });
    auto rid = start(server.url("/viel"));
    ASSERT_TRUE(send(rid));
    ASSERT_TRUE(read(rid));
    // NB: far more than the socket buffers and the transfer's window hold; unchecked, the server would be
    // done long before this pause ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(written.load(), total / 2);

    auto rest = read_all(rid);
    EXPECT_EQ(written.load(), total);
    ASSERT_GT(rest.size(), 0u);
    std::size_t const offset = total - rest.size();
    bool same = true;
    for (std::size_t i = 0; i < rest.size() && same; ++i)
        same = rest[i] == static_cast<char>((offset + i) % 251);
    EXPECT_TRUE(same);
}

TEST_F(HttpFetch, RefusedConnectionAnswersTheClientsText)
{
    // A port that was free a moment ago and has no listener now.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::close(probe);
    auto const port = std::to_string(ntohs(address.sin_port));

    auto rid = start("http://127.0.0.1:" + port + "/api/tags");
    auto head = send(rid);
    ASSERT_FALSE(head);
    EXPECT_TRUE(head.error().starts_with("Failed to connect to 127.0.0.1 port " + port)) << head.error();
    EXPECT_EQ(outcome(send(rid)), "Request cancelled");
    EXPECT_EQ(table().size(), 0u);
}

TEST_F(HttpFetch, FetchRefusesWhatItMustNotSend)
{
    struct Case {
        char const* what;
        json args;
        std::string error;
    };
    auto args = [](std::string method, std::string url, json headers, json body = nullptr) {
        return json { { "method", method }, { "url", url }, { "headers", headers }, { "body", body } };
    };
    Case const cases[] = {
        { "a URL outside the scope", args("GET", "http://192.168.1.5/", json::array()),
            "url not allowed on the configured scope: http://192.168.1.5/" },
        { "a blank in the method", args("GE T", "http://localhost/", json::array()), "invalid HTTP method" },
        { "a colon in a header name", args("GET", "http://localhost/", json::array({ json::array({ "X:Y", "1" }) })),
            "invalid HTTP header name" },
        { "a line break in a header value",
            args("GET", "http://localhost/", json::array({ json::array({ "X-A", "1\r\nHost: evil" }) })),
            "failed to parse header value" },
        { "a header of three parts", args("GET", "http://localhost/", json::array({ json::array({ "a", "b", "c" }) })),
            "invalid args `headers` for command `plugin:http|fetch`: invalid length 3, expected a tuple of size 2" },
        { "a body that is not Base64", args("POST", "http://localhost/", json::array(), "a b"),
            "invalid args `body` for command `plugin:http|fetch`: Invalid symbol 32, offset 1." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(outcome(t.call("plugin:http|fetch", c.args)), c.error);
    }
    EXPECT_EQ(table().size(), 0u);
}

TEST(HttpFetchWindows, RequestIsVisibleOnlyToTheWindowThatMadeIt)
{
    FakeHttpServer server([](FakeRequest const&, FakeResponse& response) { response.send(200, "OK", "hallo"); });
    RequestTable table;
    CallingWindow const dancer { "dancer" }, mini { "mini" };
    auto rid = http_plugin::fetch(table, dancer, "GET", server.url("/"), {}, std::nullopt);
    ASSERT_TRUE(rid) << rid.error();

    auto foreign_head = http_plugin::fetch_send(table, mini, *rid);
    EXPECT_EQ(foreign_head ? "(a head)" : foreign_head.error(), "Request cancelled");
    auto foreign_piece = http_plugin::fetch_read_body(table, mini, *rid);
    EXPECT_EQ(foreign_piece ? foreign_piece->dump() : foreign_piece.error(), "Request cancelled");
    EXPECT_TRUE(http_plugin::fetch_cancel(table, mini, *rid));
    EXPECT_TRUE(http_plugin::fetch_cancel_body(table, mini, *rid));
    EXPECT_EQ(table.size(), 1u);

    auto head = http_plugin::fetch_send(table, dancer, *rid);
    ASSERT_TRUE(head) << head.error();
    EXPECT_EQ(head->status, 200);
    auto piece = http_plugin::fetch_read_body(table, dancer, *rid);
    ASSERT_TRUE(piece) << piece.error();
    EXPECT_EQ(*piece, base64("hallo"));
}

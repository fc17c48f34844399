// The web search against fake SearXNG, Brave Search and Wikipedia servers on 127.0.0.1: what each request
// carries, how answers become hits, and every failure's text.
#include "content/web/einstellungen.hpp"
#include "support/fake_http_server.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// The query of a request target, form-decoded.
std::vector<std::pair<std::string, std::string>> parameter(std::string const& target)
{
    auto dekodieren = [](std::string_view text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A plus sign means a space in form encoding. A percent sign is decoded only if two
            // more characters follow it; a cut-off "%2" at the end stays as it is.
            if (text[i] == '+')
                out += ' ';
            else if (text[i] == '%' && i + 2 < text.size()) {
                // Turns two hex digits into one byte: "%20" gives 32, a space. A letter like ä
                // arrives as two such bytes, which join up again in the output. A pair such as
                // "zz" would make stoi throw.
                out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else
                out += text[i];
        }
        return out;
    };
    // A list of pairs and not a map, so that the tests can also check the order of the parameters
    // and would notice one sent twice.
    std::vector<std::pair<std::string, std::string>> out;
    auto frage = target.find('?');
    if (frage == std::string::npos)
        return out;
    std::string_view rest = std::string_view(target).substr(frage + 1);
    while (!rest.empty()) {
        auto ende = rest.find('&');
        auto paar = rest.substr(0, ende);
        auto gleich = paar.find('=');
        // The pair is split before it is decoded, so an encoded & or = inside a value does not cut
        // it apart. A name without an equals sign gets an empty value.
        out.emplace_back(dekodieren(paar.substr(0, gleich)), gleich == std::string_view::npos ? "" : dekodieren(paar.substr(gleich + 1)));
        rest = ende == std::string_view::npos ? std::string_view() : rest.substr(ende + 1);
    }
    return out;
}

std::string pfad(std::string const& target)
{
    // Without a question mark find returns npos, and substr then gives back the whole target.
    return target.substr(0, target.find('?'));
}

// Makes an unexpected success readable in the failure message, and avoids asking an answer for an
// error it does not have.
std::string rejection(Answer const& answer)
{
    return answer ? "(answered " + answer->dump() + ")" : answer.error();
}

ordered_json treffer(std::string titel, std::string url, std::string auszug)
{
    return { { "titel", std::move(titel) }, { "url", std::move(url) }, { "auszug", std::move(auszug) } };
}

// Repeats a string and not a single char, because "ä" takes two bytes in UTF-8: 200 of them are
// 400 bytes, which separates a limit in characters from one in bytes.
std::string zeichen(std::string const& eines, int anzahl)
{
    std::string out;
    for (int i = 0; i < anzahl; ++i)
        out += eines;
    return out;
}

using Antwort = std::function<void(FakeRequest const&, FakeResponse&)>;

// One fake server for all three providers: the test sets how it answers.
struct WebSuche : ::testing::Test {
    TestApp t;
    // Guards antwort, which the test replaces through antworten while the server's handler may be
    // reading it. Both must be declared before server: members are built in this order and
    // destroyed in reverse, so the handler finds them alive for as long as the server exists.
    std::mutex mutex;
    Antwort antwort = [](FakeRequest const&, FakeResponse& r) { r.send(200, "OK", "{}"); };
    FakeHttpServer server { [this](FakeRequest const& request, FakeResponse& response) {
        Antwort a;
        {
            // The lock is held just for the copy. The answer itself is sent without it, so a slow
            // one does not keep the test from setting the next.
            std::lock_guard lock(mutex);
            a = antwort;
        }
        a(request, response);
    } };
    // The settings are shared beyond this fixture, so they are saved before the constructor body
    // changes them and put back in the destructor. Otherwise later tests would search at the
    // address of a server that is gone.
    web::SuchEinstellungen vorher = web::such_einstellungen();

    WebSuche()
    {
        // Starts from a copy of the current settings, so that everything except the two base
        // addresses keeps its value.
        auto einstellungen = vorher;
        einstellungen.brave_basis = server.url("");
        einstellungen.wikipedia_basis = server.url("");
        web::such_einstellungen_setzen(einstellungen);
    }
    ~WebSuche() override { web::such_einstellungen_setzen(vorher); }

    void antworten(Antwort a)
    {
        std::lock_guard lock(mutex);
        antwort = std::move(a);
    }
    // The Brave endpoint redirects to `ziel`; any other path answers one result.
    void suche_leitet_um(std::string ziel)
    {
        // The handler is stored and runs after this function has returned, so it has to own the
        // target and not refer to the parameter.
        antworten([ziel = std::move(ziel)](FakeRequest const& request, FakeResponse& r) {
            if (pfad(request.target) == "/res/v1/web/search")
                r.redirect(302, ziel);
            else
                r.send(200, "OK", R"({"web":{"results":[{"url":"https://ziel.example"}]}})");
        });
    }
    void json_antworten(std::string body)
    {
        antworten([body](FakeRequest const&, FakeResponse& r) { r.send(200, "OK", body, { { "Content-Type", "application/json" } }); });
    }

    Answer suche(std::string anbieter, std::string begriff, json extra = json::object())
    {
        json args = { { "anbieter", std::move(anbieter) }, { "begriff", std::move(begriff) } };
        // Adds the provider's own arguments, such as "instanz" or "schluessel". Without them the
        // command gets just the provider and the term, which is how a missing instance is tested.
        args.update(extra);
        return t.call("web_suche", args);
    }
    Answer searxng(std::string begriff = "Katzen") { return suche("searxng", std::move(begriff), { { "instanz", server.url("/") } }); }
};

} // namespace

TEST_F(WebSuche, TheTermIsCollapsedAndCheckedBeforeTheProvider)
{
    // The term has blanks at both ends, a run of three, a double line break and an ideographic
    // space (U+3000). The expected "Katzen und Hunde" shows that inner runs shrink to one blank
    // and that the ends are trimmed beyond ASCII.
    auto gesendet = searxng(" \t Katzen   und\n\nHunde\u3000 ");
    ASSERT_TRUE(gesendet) << gesendet.error();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(parameter(server.requests()[0].target),
        (std::vector<std::pair<std::string, std::string>> { { "q", "Katzen und Hunde" }, { "format", "json" }, { "language", "de" } }));

    EXPECT_TRUE(searxng(zeichen("ä", 200))) << "200 characters, umlauts counting one each";

    struct Case {
        char const* what;
        std::string anbieter;
        std::string begriff;
        char const* fehler;
    };
    // The rows with a blank term and an unusable provider fix the order of the checks: they must
    // complain about the term, although the provider would be refused as well.
    Case const cases[] = {
        { "201 characters", "searxng", zeichen("ä", 201), "Der Suchbegriff ist zu lang (höchstens 200 Zeichen)." },
        { "white space only, SearXNG", "searxng", " \n\t ", "Kein Suchbegriff." },
        { "white space only, provider off", "aus", "\u00A0", "Kein Suchbegriff." },
        { "an empty term, unknown provider", "Brave", "", "Kein Suchbegriff." },
        { "provider off", "aus", "Katzen", "Die Websuche ist ausgeschaltet." },
        { "provider names are compared exactly", "Wikipedia", "Katzen", "Die Websuche ist ausgeschaltet." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rejection(suche(c.anbieter, c.begriff, { { "instanz", server.url("/") } })), c.fehler);
    }
    // The two requests are the accepted searches at the top of the test; the six refused ones must
    // not add any.
    EXPECT_EQ(server.requests().size(), 2u) << "no refused search sends anything";
}

TEST_F(WebSuche, SearxngReplacesThePathKeepsTheQueryAndMakesHits)
{
    std::string const lang = zeichen("T", 141);
    // Nine results, of which the first two are dropped for having no address or an ftp one. Six of
    // the remaining seven are kept and "7" falls off. Were the list cut to six before filtering,
    // four hits would be left.
    json results = json::array({
        { { "title", "Ohne Adresse" }, { "content", "x" } },
        { { "title", "FTP" }, { "url", "ftp://files.example.org/a" } },
        { { "title", "<b>Katzen</b> &amp; Co" }, { "url", "https://a.example/katzen" }, { "content", "Über <i>Katzen</i>\n  alles" } },
        { { "url", "http://b.example/ohne-titel" } },
        { { "title", lang }, { "url", "https://c.example" }, { "content", zeichen("ü", 501) } },
        { { "title", zeichen("T", 140) }, { "url", "https://d.example" }, { "content", nullptr } },
        { { "title", "5" }, { "url", "https://e.example" } },
        { { "title", "6" }, { "url", "https://f.example" } },
        { { "title", "7" }, { "url", "https://g.example" } },
    });
    json_antworten(json { { "results", results } }.dump());

    auto answer = suche("searxng", "Katzen", { { "instanz", server.url("/pfad/weg?token=abc") } });
    ASSERT_TRUE(answer) << answer.error();
    // A missing title is replaced by the address, and missing or null content becomes an empty
    // extract. Titles are cut after 140 characters and extracts after 500, each with an ellipsis
    // added; the title of exactly 140 stays whole.
    EXPECT_EQ(*answer, (ordered_json {
        treffer("Katzen & Co", "https://a.example/katzen", "Über Katzen alles"),
        treffer("http://b.example/ohne-titel", "http://b.example/ohne-titel", ""),
        treffer(zeichen("T", 140) + "…", "https://c.example", zeichen("ü", 500) + "…"),
        treffer(zeichen("T", 140), "https://d.example", ""),
        treffer("5", "https://e.example", ""),
        treffer("6", "https://f.example", ""),
    }));
    auto const request = server.requests().back();
    EXPECT_EQ(pfad(request.target), "/search");
    EXPECT_EQ(parameter(request.target), (std::vector<std::pair<std::string, std::string>> {
        { "token", "abc" }, { "q", "Katzen" }, { "format", "json" }, { "language", "de" } }));
    EXPECT_EQ(request.header("user-agent"), "Quonda (lokale KI; Suchbegriff auf ausdrueckliche Bitte)");

    struct Case {
        char const* what;
        std::string body;
        char const* fehler; // none: no hits
    };
    // An answer without results is a valid empty search, whereas one that is not JSON or has a
    // member of the wrong type gets the hint about the instance's settings. A null error text
    // marks the first kind.
    Case const cases[] = {
        { "no results member", R"({"query":"Katzen"})", nullptr },
        { "an HTML page", "<!DOCTYPE html><html><body>Katzen</body></html>",
            "Diese Instanz liefert kein JSON (in den Einstellungen der Instanz „json“ als Format erlauben)." },
        { "a title of the wrong kind", R"({"results":[{"title":5,"url":"https://a"}]})",
            "Diese Instanz liefert kein JSON (in den Einstellungen der Instanz „json“ als Format erlauben)." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        json_antworten(c.body);
        auto got = searxng();
        if (c.fehler == nullptr) {
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(*got, ordered_json::array());
        } else {
            EXPECT_EQ(rejection(got), c.fehler);
        }
    }
    // The host begins like an address from the private 10.x range but is an ordinary name, so a
    // check on the first characters alone would wrongly let plain http through.
    EXPECT_EQ(rejection(suche("searxng", "Katzen", { { "instanz", "http://10.example.com" } })),
        "Die Instanz muss mit https:// beginnen (http nur im eigenen Netz).");
    EXPECT_EQ(rejection(suche("searxng", "Katzen")), "Die Adresse der Instanz ist ungültig.") << "no instance given";
}

TEST_F(WebSuche, BraveSendsTheKeyAsAHeaderAndTakesAnyUrl)
{
    json_antworten(R"({"web":{"results":[
        {"title":"Katze","url":"https://de.example/katze","description":"Die <strong>Hauskatze</strong>"},
        {"url":"relativ/ohne-http"},
        {"title":"ohne url"}
    ]}})");
    auto answer = suche("brave", "Katzen", { { "schluessel", "  geheim-123 \n" } });
    ASSERT_TRUE(answer) << answer.error();
    // Unlike SearXNG's hits, these may have a relative address, which then also serves as the
    // title. The entry without any address is still dropped.
    EXPECT_EQ(*answer, (ordered_json {
        treffer("Katze", "https://de.example/katze", "Die Hauskatze"),
        treffer("relativ/ohne-http", "relativ/ohne-http", ""),
    }));
    auto const request = server.requests().back();
    EXPECT_EQ(pfad(request.target), "/res/v1/web/search");
    EXPECT_EQ(parameter(request.target), (std::vector<std::pair<std::string, std::string>> {
        { "q", "Katzen" }, { "count", "6" }, { "country", "de" }, { "search_lang", "de" } }));
    EXPECT_EQ(request.header("x-subscription-token"), "geheim-123");
    EXPECT_EQ(request.header("accept"), "application/json");

    struct Case {
        char const* what;
        json schluessel;
        std::string body;
        std::string fehler; // empty: no hits
    };
    // A null key and one made of blanks must both count as missing. The key with a line break in
    // the middle survives trimming and has to be stopped when the header is built, or its second
    // half would become a header of its own.
    Case const cases[] = {
        { "no key", nullptr, "{}", "Für Brave Search fehlt der Schlüssel (Einstellungen → Websuche)." },
        { "a key of blanks", " \t", "{}", "Für Brave Search fehlt der Schlüssel (Einstellungen → Websuche)." },
        { "a key that would add a header line", "abc\r\nX-Evil: 1", "{}",
            "Keine Verbindung: invalid HTTP header: X-Subscription-Token" },
        { "no web member", "k", R"({"type":"search"})", "" },
        { "web without results", "k", R"({"web":{}})", "" },
        { "an array", "k", "[]", "Unerwartete Antwort: invalid type: sequence, expected struct BraveAntwort" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        json_antworten(c.body);
        // Hides the fixture's member of the same name; here it is the number of requests before
        // the search.
        auto const vorher = server.requests().size();
        auto got = suche("brave", "Katzen", { { "schluessel", c.schluessel } });
        if (c.fehler.empty()) {
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(*got, ordered_json::array());
        } else {
            EXPECT_EQ(rejection(got), c.fehler);
            // The body "{}" also marks the cases that must fail before anything is sent. A new
            // case that does reach the server and fails there needs a different body.
            if (c.body == "{}") {
                EXPECT_EQ(server.requests().size(), vorher) << "nothing is sent";
            }
        }
    }
}

TEST_F(WebSuche, TheBraveKeyNeverFollowsARedirectToAnotherOrigin)
{
    // A second server on its own port, and therefore another origin even though the host is the
    // same.
    FakeHttpServer anderer([](FakeRequest const&, FakeResponse& r) {
        r.send(200, "OK", R"({"web":{"results":[{"url":"https://ziel.example"}]}})");
    });
    auto const port = std::to_string(server.port());
    struct Case {
        char const* what;
        std::string ziel;
        // A reference, because the case needs the request log of the running server.
        FakeHttpServer& empfaenger;
        bool mit_schluessel;
    };
    Case const cases[] = {
        { "a path on the same server", "/ziel", server, true },
        { "the same server under another host name", "http://localhost:" + port + "/ziel", server, false },
        { "the same host on another port", "http://127.0.0.1:" + std::to_string(anderer.port()) + "/ziel", anderer, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        suche_leitet_um(c.ziel);
        auto got = suche("brave", "Katzen", { { "schluessel", "geheim-123" } });
        ASSERT_TRUE(got) << got.error();
        // The search endpoint is asked first and redirects, so the last request at the receiver is
        // the one made after the redirect.
        auto const angekommen = c.empfaenger.requests().back();
        EXPECT_EQ(pfad(angekommen.target), "/ziel");
        EXPECT_EQ(angekommen.header("accept"), "application/json") << "other headers go along";
        if (c.mit_schluessel)
            EXPECT_EQ(angekommen.header("x-subscription-token"), "geheim-123");
        else
            EXPECT_EQ(angekommen.header("x-subscription-token"), std::nullopt);
    }
}

TEST_F(WebSuche, WikipediaAsksForThreeExtractsAndFallsBackToSnippets)
{
    // Atomic because the test sets it while the handler reads it during a request.
    std::atomic<bool> auszuege_scheitern = false;
    antworten([&](FakeRequest const& request, FakeResponse& r) {
        auto const p = parameter(request.target);
        // Both Wikipedia requests go to the same path, so they are told apart by their parameters:
        // the search carries list=search, the request for extracts does not.
        if (std::ranges::find(p, std::pair<std::string, std::string> { "list", "search" }) != p.end()) {
            r.send(200, "OK", R"({"batchcomplete":"","query":{"searchinfo":{"totalhits":4},"search":[
                {"ns":0,"title":"Katze","pageid":11,"snippet":"Die <span class=\"searchmatch\">Katze</span> &amp;amp; mehr"},
                {"ns":0,"title":"Hauskatze","pageid":22,"snippet":"zwei"},
                {"ns":0,"title":"Kat<b>ze</b>","pageid":33},
                {"ns":0,"title":"Katzen &amp; Hunde","pageid":44,"snippet":"vier &amp;lt;b&amp;gt;fett"}]}})");
        } else if (auszuege_scheitern) {
            r.send(500, "Internal Server Error", "");
        } else {
            r.send(200, "OK", R"({"query":{"pages":{"11":{"pageid":11,"extract":"Die Katze ist ein Tier."},
                "22":{"pageid":22,"extract":""},"33":{"pageid":33}}}})");
        }
    });

    auto answer = suche("wikipedia", "Katze");
    ASSERT_TRUE(answer) << answer.error();
    auto const basis = server.url("");
    // Extracts are requested for the first three hits, so page 44 shows its snippet. Page 22 has
    // an extract that is empty and keeps it instead of falling back to "zwei"; page 33 has
    // neither. In the last snippet "&amp;lt;b&amp;gt;" turns into a tag in the course of the
    // cleaning and is removed.
    EXPECT_EQ(*answer, (ordered_json {
        treffer("Katze", basis + "/?curid=11", "Die Katze ist ein Tier."),
        treffer("Hauskatze", basis + "/?curid=22", ""),
        treffer("Kat<b>ze</b>", basis + "/?curid=33", ""),
        treffer("Katzen &amp; Hunde", basis + "/?curid=44", "vier fett"),
    })) << "titles as delivered; an empty extract counts; a snippet is cleaned twice";
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(pfad(requests[0].target), "/w/api.php");
    EXPECT_EQ(parameter(requests[0].target), (std::vector<std::pair<std::string, std::string>> {
        { "action", "query" }, { "list", "search" }, { "srsearch", "Katze" }, { "srlimit", "5" }, { "format", "json" }, { "utf8", "1" } }));
    EXPECT_EQ(parameter(requests[1].target), (std::vector<std::pair<std::string, std::string>> {
        { "action", "query" }, { "prop", "extracts" }, { "exintro", "1" }, { "explaintext", "1" }, { "exchars", "700" },
        { "pageids", "11|22|33" }, { "format", "json" }, { "utf8", "1" } }));

    auszuege_scheitern = true;
    answer = suche("wikipedia", "Katze");
    ASSERT_TRUE(answer) << answer.error();
    // "&amp;amp;" becomes "&amp;" in the first round of cleaning and "&" in the second. One round
    // would leave the entity visible.
    EXPECT_EQ((*answer)[0]["auszug"], "Die Katze & mehr") << "the second request failing leaves the snippets";
    EXPECT_EQ((*answer)[1]["auszug"], "zwei");
}

TEST_F(WebSuche, WikipediaWithoutResultsOrWithAnUnreadableAnswer)
{
    json_antworten(R"({"batchcomplete":"","query":{"search":[]}})");
    auto leer = suche("wikipedia", "xyzzy");
    ASSERT_TRUE(leer) << leer.error();
    EXPECT_EQ(*leer, ordered_json::array());
    EXPECT_EQ(server.requests().size(), 1u) << "no second request";

    // The page id is needed for the link and for the second request, so a hit without one makes
    // the whole answer unreadable instead of being skipped.
    json_antworten(R"({"query":{"search":[{"ns":0,"title":"Katze"}]}})");
    EXPECT_EQ(rejection(suche("wikipedia", "Katze")), "Unerwartete Antwort: missing field `pageid`");
}

TEST_F(WebSuche, TheBodyIsCappedWhileItArrives)
{
    std::size_t const grenze = 1'500'000;
    std::string const json_kopf = R"({"results":[]})";
    struct Case {
        char const* what;
        std::size_t bytes;
        bool passt;
    };
    Case const cases[] = {
        { "exactly the cap", grenze, true },
        { "one byte more", grenze + 1, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Blanks after the closing brace are still valid JSON, so the body can be padded to the
        // exact length and size is the sole reason for a refusal. The JSON takes 14 bytes, which
        // leaves 1,499,986 blanks at the cap.
        std::string body = json_kopf + std::string(c.bytes - json_kopf.size(), ' ');
        antworten([body](FakeRequest const&, FakeResponse& r) {
            // Sent in chunks, so no header announces the length and the limit has to be applied by
            // counting what arrives. The body of one byte too many ends with a chunk holding just
            // that byte.
            r.head(200, "OK", { { "Transfer-Encoding", "chunked" } });
            for (std::size_t i = 0; i < body.size(); i += 100'000)
                if (!r.chunk(body.substr(i, 100'000)))
                    return;
            r.last_chunk();
        });
        auto got = searxng();
        if (c.passt)
            EXPECT_TRUE(got) << got.error();
        else
            EXPECT_EQ(rejection(got), "Die Antwort des Suchdienstes ist zu groß.");
    }
}

TEST_F(WebSuche, StatusesRedirectsAndNoAnswer)
{
    // The body would be a valid empty result, so the status alone must cause the error.
    antworten([](FakeRequest const&, FakeResponse& r) { r.send(403, "Forbidden", R"({"results":[]})"); });
    EXPECT_EQ(rejection(searxng()), "Der Suchdienst antwortete mit Fehler 403");

    // The instance's path is replaced, so the chains start at the Brave endpoint's redirect.
    struct Case {
        char const* what;
        std::string ziel;
        bool folgt;
    };
    auto const port = std::to_string(server.port());
    // Plain http may continue to localhost but not to a public name, even one that starts with
    // "10.". The refusals are compared by their common beginning, since the rest of the text
    // depends on the reason.
    Case const cases[] = {
        { "to localhost on plain http", "http://localhost:" + port + "/ziel", true },
        { "to a public host on plain http", "http://10.example.com:" + port + "/ziel", false },
        { "to another scheme", "https://127.0.0.1:" + port + "/ziel", false },
        { "to a file", "file:///etc/passwd", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        suche_leitet_um(c.ziel);
        auto got = suche("brave", "Katzen", { { "schluessel", "k" } });
        if (c.folgt) {
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(got->size(), 1u);
        } else {
            EXPECT_TRUE(rejection(got).starts_with("Keine Verbindung: ")) << rejection(got);
        }
    }

    // The endpoint's own redirect is the first, hence the - 1. With 3 the search passes /kette2
    // and /kette1 and gets its answer from /kette0; with 4 it starts at /kette3 and needs one
    // redirect more than is allowed.
    for (int weiterleitungen : { 3, 4 }) {
        SCOPED_TRACE(weiterleitungen);
        antworten([weiterleitungen](FakeRequest const& request, FakeResponse& r) {
            auto const p = pfad(request.target);
            if (p == "/res/v1/web/search")
                r.redirect(302, "/kette" + std::to_string(weiterleitungen - 1));
            else if (p.starts_with("/kette") && p != "/kette0")
                r.redirect(302, "/kette" + std::to_string(std::stoi(p.substr(6)) - 1));
            else
                r.send(200, "OK", R"({"web":{"results":[{"url":"https://ziel.example"}]}})");
        });
        auto got = suche("brave", "Katzen", { { "schluessel", "k" } });
        if (weiterleitungen == 3)
            EXPECT_TRUE(got) << got.error();
        else
            EXPECT_TRUE(rejection(got).starts_with("Keine Verbindung: ")) << rejection(got);
    }

    // Borrowed from a server that is destroyed at the end of the block, which gives a port that
    // was free to use a moment ago and now has no listener of this test behind it.
    std::uint16_t geschlossen;
    {
        FakeHttpServer weg([](FakeRequest const&, FakeResponse&) {});
        geschlossen = weg.port();
    }
    auto got = suche("searxng", "Katzen", { { "instanz", "http://127.0.0.1:" + std::to_string(geschlossen) } });
    EXPECT_TRUE(rejection(got).starts_with("Keine Verbindung: ")) << rejection(got);
}

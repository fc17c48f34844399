// The pages and the bridge on WebKitGTK: the embedded page loads, calls go and come back, events arrive, and
// nothing but the application's own pages reaches the bridge.
#include "desktop.hpp"
#include "support/fake_http_server.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace quonda_ai_lib::testing {
namespace {

// Drives the real web view with scripts and compares what the page gets back. `anfrage` puts a
// request into this script, `Desktop::js` runs it in the page, and the page posts it to the
// `quonda` message handler; the reply is parsed, while a rejected promise becomes {rejected:
// text}, so both arrive as plain JSON. The event tests use the probe page, which collects what it
// receives in `window.seen`. Each test waits for `geladen` before its first script, because
// otherwise the script could run in a document that is about to be replaced.
constexpr char const* post_message = R"(
    try {
        const answer = await window.webkit.messageHandlers.quonda.postMessage(REQUEST);
        return JSON.parse(answer);
    } catch (e) {
        return {rejected: String(e && e.message || e)};
    })";

// The text goes in as JavaScript source, not as a value, so the cases bring their own quotes:
// '{"id": 7, ...}' makes the page post a string.
std::string anfrage(std::string const& request)
{
    std::string body = post_message;
    body.replace(body.find("REQUEST"), 7, request);
    return body;
}

TEST(Bridge, DancerLoadsTheEmbeddedMainPage)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.geladen(desktop.dancer(), "quonda://localhost/index.html"));
    // The script returns only a text, a boolean and a type name, because its value travels back as
    // JSON and an element or function would not survive that.
    auto seite = desktop.js(desktop.dancer(),
        "return {title: document.title, root: !!document.getElementById('root'), hook: typeof window.__QUONDA__};");
    ASSERT_TRUE(seite) << seite.error();
    EXPECT_EQ((*seite)["title"], "Quonda.ai");
    EXPECT_EQ((*seite)["root"], true);
    EXPECT_EQ((*seite)["hook"], "object");
}

TEST(Bridge, CallsGoAndComeBackAsReplies)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    ASSERT_TRUE(desktop.geladen(desktop.dancer(), "quonda://localhost/probe.html"));
    struct Case {
        char const* what;
        char const* request;
        json reply;
    };
    // Two kinds of failure are kept apart: an unknown command still gets a reply under its id,
    // with `err`, whereas a request without an id has nothing to be answered under and is rejected
    // as a whole.
    Case const cases[] = {
        { "a framework command answers its value", R"('{"id": 7, "cmd": "plugin:app|version"}')",
            { { "id", 7 }, { "ok", "0.40.0" } } },
        { "an application command answers through the dispatcher", R"('{"id": 8, "cmd": "clear_hit_box"}')",
            { { "id", 8 }, { "ok", nullptr } } },
        { "an unknown command answers its error text", R"('{"id": 9, "cmd": "nope", "args": {}}')",
            { { "id", 9 }, { "err", "Command nope not found" } } },
        { "the label is the window's, so mini's refusals do not apply",
            R"('{"id": 10, "cmd": "plugin:window|scale_factor"}')", { { "id", 10 }, { "ok", 1.0 } } },
        { "a request that is not {id, cmd} is refused", R"('{"cmd": 3}')",
            { { "rejected", "a request is the JSON text of {id, cmd, args}" } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto reply = desktop.js(desktop.dancer(), anfrage(c.request));
        ASSERT_TRUE(reply) << reply.error();
        EXPECT_EQ(*reply, c.reply);
    }
}

TEST(Bridge, EventsReachThePageInOrder)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    // Sent before the page exists: they wait in the window, then in the page's `pending`.
    ASSERT_TRUE(desktop.app().emit("frueh", 1));
    ASSERT_TRUE(desktop.geladen(desktop.dancer(), "quonda://localhost/probe.html"));
    ASSERT_TRUE(desktop.app().emit("quonda-test", ordered_json { { "n", 2 } }));
    ASSERT_TRUE(desktop.app().emit_to("dancer", "nur-dancer", "x"));
    // Addressed to another window; the exact list below shows that it does not arrive here.
    ASSERT_TRUE(desktop.app().emit_to("mini", "nur-mini", "y"));
    // The window's own events are filtered out because they would mix with the test's. A failed
    // script reads as an empty list, so the wait simply goes on.
    auto const eigene = [&] {
        return desktop
            .js(desktop.dancer(),
                "return window.seen.filter(e => !e.event.startsWith('window://'))"
                "    .map(e => [e.event, e.payload, e.target]);")
            .value_or(json::array());
    };
    ASSERT_TRUE(desktop.pumpen_bis([&] { return eigene().size() >= 3; }));
    // The three expected events are there by now; this gives a fourth, wrong one the time to show
    // up before the list is compared.
    desktop.pumpen(200ms);
    // The third element is the target: null for an event sent to all windows, the label for one
    // sent with `emit_to`.
    EXPECT_EQ(eigene(),
        json::parse(R"([["frueh", 1, null], ["quonda-test", {"n": 2}, null], ["nur-dancer", "x", "dancer"]])"));
    // The window's own events go to its page, in physical pixels.
    auto const fenster = desktop.js(desktop.dancer(),
        "return window.seen.filter(e => e.event === 'window://resized').map(e => [e.payload, e.target]);");
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->front(), json::parse(R"([{"width": 940, "height": 1000}, "dancer"])"));
}

TEST(Bridge, APageThatIsNotOursGetsNoBridgeAndNoEvents)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    auto& dancer = desktop.dancer();
    ASSERT_TRUE(desktop.geladen(dancer, "quonda://localhost/probe.html"));
    // Without a base address the loaded text gets the address about:blank, which is what the next
    // line waits for.
    webkit_web_view_load_html(dancer.view(), "<!doctype html><title>fremd</title><p>fremd</p>", nullptr);
    ASSERT_TRUE(desktop.geladen(dancer, "about:blank"));
    ASSERT_FALSE(dancer.eigene_seite());

    // The handler still answers on a foreign page, but with a rejection: the decision follows the
    // page now shown, not the window, which had access a moment before.
    auto reply = desktop.js(dancer, anfrage(R"('{"id": 1, "cmd": "plugin:app|version"}')"));
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(*reply, json({ { "rejected", "this page has no access to the application" } }));
    EXPECT_EQ(desktop.js(dancer, "return typeof window.__QUONDA__;").value_or(json()), "undefined");
    // An event sent now must not bring the hook into the foreign page either, hence the second
    // look after a pause.
    ASSERT_TRUE(desktop.app().emit("quonda-test", 1));
    desktop.pumpen(300ms);
    EXPECT_EQ(desktop.js(dancer, "return typeof window.__QUONDA__;").value_or(json()), "undefined");
}

TEST(Bridge, ThePageCannotNavigateAwayFromItsOrigin)
{
    FakeHttpServer server([](FakeRequest const&, FakeResponse& response) {
        response.send(200, "OK", "<p>fremd</p>", { { "Content-Type", "text/html" } });
    });
    Desktop desktop({ .dancer_seite = "probe.html" });
    auto& dancer = desktop.dancer();
    ASSERT_TRUE(desktop.geladen(dancer, "quonda://localhost/probe.html"));
    std::string const fremd = server.url("/");
    struct Case {
        char const* what;
        std::string script;
    };
    // Each script ends with `return 1`, so the assertion in the loop also shows that the page is
    // still alive and answering.
    Case const cases[] = {
        { "a script sets the location", "location.href = '" + fremd + "a'; return 1;" },
        { "a link is followed", "const a = document.createElement('a'); a.href = '" + fremd
              + "b'; document.body.append(a); a.click(); return 1;" },
        { "a frame is opened", "const f = document.createElement('iframe'); f.src = '" + fremd
              + "c'; document.body.append(f); return 1;" },
        { "a new window is opened", "window.open('" + fremd + "d'); return 1;" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(desktop.js(dancer, c.script));
        // A navigation starts only after the script has returned, so it gets time to happen before
        // the address is read.
        desktop.pumpen(500ms);
        EXPECT_STREQ(webkit_web_view_get_uri(dancer.view()), "quonda://localhost/probe.html");
    }
    // The address check sees only the main page; a frame or a new window would leave it unchanged.
    // The untouched server covers those cases too.
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST(Bridge, FilesAndPagesAnswerWholeOrInRangesThroughTheirSchemes)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    ASSERT_TRUE(desktop.geladen(desktop.dancer(), "quonda://localhost/probe.html"));
    auto const datei = *desktop.app().paths().data_dir() / "media" / "lang.bin";
    std::filesystem::create_directories(datei.parent_path());
    // 3 MiB and 7 bytes, so the end does not fall on a round block boundary.
    std::string inhalt(3 * 1024 * 1024 + 7, '\0');
    // The pattern repeats every 251 bytes, a length that does not divide blocks of a power of two,
    // so a lost, doubled or swapped block shifts the values.
    for (std::size_t i = 0; i < inhalt.size(); ++i)
        inhalt[i] = static_cast<char>(i * 7 % 251);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the page fetches it.
    std::ofstream(datei, std::ios::binary) << inhalt;
    std::string summe;
    // Samples one byte in 4099, 768 in total, starting "0,79,"; the script does the same. The cast
    // matters because `char` may be signed, while the page sees 0 to 255.
    for (std::size_t i = 0; i < inhalt.size(); i += 4099)
        summe += std::to_string(static_cast<unsigned char>(inhalt[i])) + ",";

    // `encodeURIComponent` also encodes the slashes, so the whole file path travels as one segment
    // of the address.
    auto const antwort = desktop.js(desktop.dancer(), R"(
        const url = 'asset://localhost/' + encodeURIComponent(')" + datei.string() + R"(');
        const ganz = await fetch(url);
        const bytes = new Uint8Array(await ganz.arrayBuffer());
        let summe = '';
        for (let i = 0; i < bytes.length; i += 4099) summe += bytes[i] + ',';
        const teil = await fetch(url, { headers: { Range: 'bytes=10-19' } });
        const seite = await fetch('quonda://localhost/probe.html', { headers: { Range: 'bytes=0-4' } });
        return { status: ganz.status, laenge: bytes.length, summe,
                 teil: [teil.status, (await teil.arrayBuffer()).byteLength],
                 seite: [seite.status, seite.headers.get('Content-Range'), await seite.text()] };)");
    ASSERT_TRUE(antwort) << antwort.error();
    EXPECT_EQ((*antwort)["status"], 200);
    EXPECT_EQ((*antwort)["laenge"], inhalt.size());
    EXPECT_EQ((*antwort)["summe"], summe) << "the streamed body is the file";
    // Both ends of a range count: 10-19 is ten bytes, and 0-4 on the page below is five.
    EXPECT_EQ((*antwort)["teil"], json::array({ 206, 10 }));
    EXPECT_EQ((*antwort)["seite"][0], 206);
    // The total after the slash is left open, so the probe page can change its length without
    // breaking this test.
    EXPECT_TRUE((*antwort)["seite"][1].get<std::string>().starts_with("bytes 0-4/")) << (*antwort)["seite"][1];
    EXPECT_EQ((*antwort)["seite"][2].get<std::string>().size(), 5u);
}

} // namespace
} // namespace quonda_ai_lib::testing

// The page's window operations on GTK, through the bridge from "dancer": geometry in both units, monitors,
// zoom, full screen, the flags the window manager shows, and the one web context (and one web process) that all
// windows share.
#include "desktop.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

namespace quonda_ai_lib::testing {
namespace {

// An error is simply no match, so a wait built on this goes on until the answer fits or the time
// is up.
bool ist(Answer const& antwort, ordered_json const& wert)
{
    return antwort && *antwort == wert;
}

// The answer as JSON or the bare error message, for failure texts and for comparing a refusal.
std::string text(Answer const& antwort)
{
    return antwort ? antwort->dump() : antwort.error();
}

// The web processes this test program has started (their command name is cut to 15 characters).
std::set<pid_t> web_prozesse()
{
    std::set<pid_t> gefunden;
    for (auto const& eintrag : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(eintrag.path() / "stat");
        std::string zeile;
        // Entries of /proc that are no process have no `stat` below them and drop out here, as
        // does a process that ended meanwhile.
        if (!std::getline(stat, zeile) || zeile.find("(WebKitWebProces)") == std::string::npos)
            continue;
        // The command name stands in parentheses and may itself hold spaces or a ")", so the
        // fields are read after the last one. "4242 (WebKitWebProces) S 4200 ..." gives the state
        // "S" and the parent 4200.
        std::istringstream rest(zeile.substr(zeile.rfind(')') + 1));
        std::string zustand;
        pid_t eltern = 0;
        // Only direct children count, which keeps out the web processes of other programs on the
        // machine. The names that get this far are numeric: "self" leads to this program, whose
        // command name doesn't match.
        if (rest >> zustand >> eltern && eltern == ::getpid())
            gefunden.insert(std::stoi(eintrag.path().filename().string()));
    }
    return gefunden;
}

std::string xprop(Desktop& desktop, char const* eigenschaft)
{
    return werkzeug({ "xprop", "-id", std::to_string(desktop.xid(desktop.dancer())), eigenschaft });
}

TEST(Windows, GeometryInPhysicalAndLogicalPixels)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    ASSERT_TRUE(desktop.geladen(desktop.dancer(), "quonda://localhost/probe.html"));
    // The logical case below rests on this scale: only at 1 do logical and physical pixels agree.
    EXPECT_TRUE(ist(desktop.call("plugin:window|scale_factor"), 1.0));
    struct Case {
        char const* what;
        json size;
        json position;
        ordered_json outer_size;
        ordered_json outer_position;
    };
    // The fractions show rounding to the nearest pixel: 640.4 becomes 640 and 20.6 becomes 21,
    // where cutting off would give 20.
    Case const cases[] = {
        { "physical pixels", { { "type", "Physical" }, { "width", 500 }, { "height", 400 } },
            { { "type", "Physical" }, { "x", 100 }, { "y", 50 } }, { { "width", 500 }, { "height", 400 } },
            { { "x", 100 }, { "y", 50 } } },
        { "logical pixels at scale 1", { { "type", "Logical" }, { "width", 640.4 }, { "height", 480 } },
            { { "type", "Logical" }, { "x", 30 }, { "y", 20.6 } }, { { "width", 640 }, { "height", 480 } },
            { { "x", 30 }, { "y", 21 } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(desktop.call("plugin:window|set_size", { { "value", c.size } }));
        ASSERT_TRUE(desktop.call("plugin:window|set_position", { { "value", c.position } }));
        // The window manager carries out both requests in its own time, so the geometry is polled.
        // The inner position must equal the outer one: no frame lies between them.
        EXPECT_TRUE(desktop.pumpen_bis([&] {
            return ist(desktop.call("plugin:window|outer_size"), c.outer_size)
                && ist(desktop.call("plugin:window|outer_position"), c.outer_position)
                && ist(desktop.call("plugin:window|inner_position"), c.outer_position);
        }, 5s)) << text(desktop.call("plugin:window|outer_size")) << text(desktop.call("plugin:window|outer_position"));
    }
}

TEST(Windows, MonitorsAreTheScreensOfTheDisplay)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    auto monitore = desktop.call("plugin:window|available_monitors");
    ASSERT_TRUE(monitore) << monitore.error();
    // An assertion and not an expectation, because `front()` below needs an element.
    ASSERT_EQ(monitore->size(), 1u);
    auto const& monitor = monitore->front();
    EXPECT_TRUE(monitor["name"].is_string());
    EXPECT_EQ(monitor["position"], ordered_json({ { "x", 0 }, { "y", 0 } }));
    EXPECT_EQ(monitor["size"], ordered_json({ { "width", 1920 }, { "height", 1080 } }));
    EXPECT_EQ(monitor["scaleFactor"], 1.0);
    EXPECT_TRUE(ist(desktop.call("plugin:window|current_monitor"), monitor));
}

TEST(Windows, ZoomFullScreenVisibilityAndTheWindowManagersFlags)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    auto& dancer = desktop.dancer();
    ASSERT_TRUE(desktop.geladen(dancer, "quonda://localhost/probe.html"));

    ASSERT_TRUE(desktop.call("plugin:webview|set_webview_zoom", { { "value", 1.5 } }));
    // Read from the web view itself and not through the bridge, so a command that merely answers
    // without zooming would fail.
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(dancer.view()), 1.5);

    ASSERT_TRUE(desktop.call("plugin:window|set_fullscreen", { { "value", true } }));
    EXPECT_TRUE(desktop.pumpen_bis([&] { return ist(desktop.call("plugin:window|is_fullscreen"), true); }, 5s));
    ASSERT_TRUE(desktop.call("plugin:window|set_fullscreen", { { "value", false } }));
    EXPECT_TRUE(desktop.pumpen_bis([&] { return ist(desktop.call("plugin:window|is_fullscreen"), false); }, 5s));

    // `vordergrund_setzen` off: a normal window on its own workspace; on: above all, on every workspace.
    ASSERT_TRUE(desktop.call("vordergrund_setzen", { { "an", false } }));
    // The whole xprop line is compared, with its line break: a window shown on all workspaces
    // carries 4294967295 there instead of 0.
    EXPECT_TRUE(desktop.pumpen_bis([&] {
        auto const zustand = xprop(desktop, "_NET_WM_STATE");
        return zustand.find("ABOVE") == std::string::npos && zustand.find("STICKY") == std::string::npos
            && xprop(desktop, "_NET_WM_DESKTOP") == "_NET_WM_DESKTOP(CARDINAL) = 0\n";
    }, 5s)) << xprop(desktop, "_NET_WM_STATE") << xprop(desktop, "_NET_WM_DESKTOP");
    ASSERT_TRUE(desktop.call("vordergrund_setzen", { { "an", true } }));
    EXPECT_TRUE(desktop.pumpen_bis([&] {
        auto const zustand = xprop(desktop, "_NET_WM_STATE");
        return zustand.find("_NET_WM_STATE_ABOVE") != std::string::npos
            && zustand.find("_NET_WM_STATE_STICKY") != std::string::npos;
    }, 5s)) << xprop(desktop, "_NET_WM_STATE");

    // Hiding is checked without a wait, since the widget's visible flag is GTK's own state and
    // needs no word from the window manager.
    ASSERT_TRUE(desktop.call("plugin:window|hide"));
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(dancer.window())));
    // Shown from the program's side, because the page itself may not do it, as the refusal below
    // proves.
    ASSERT_TRUE(desktop.platform().windows().show("dancer"));
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(dancer.window())));
    EXPECT_EQ(text(desktop.call("plugin:window|show")), "Command plugin:window|show not allowed by ACL");
}

TEST(Windows, PagesOfAllWindowsShareOneStorageAndOneWebProcess)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    ASSERT_TRUE(desktop.geladen(desktop.dancer(), "quonda://localhost/probe.html"));
    // Taken once the first page has loaded, so its web process is already there. If none were
    // found, the loop at the end would have nothing to compare and would pass without proof.
    auto const vorher = web_prozesse();
    ASSERT_FALSE(vorher.empty());
    ASSERT_TRUE(desktop.platform().windows().build("mini"));
    EXPECT_FALSE(desktop.platform().windows().build("mini")) << "a label is built once";
    EXPECT_FALSE(desktop.platform().windows().build("studio")) << "no description for that label";
    auto* mini = desktop.platform().windows().finden("mini");
    ASSERT_NE(mini, nullptr);
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(mini->window()))) << "built hidden";
    ASSERT_TRUE(desktop.geladen(desktop.dancer(), "quonda://localhost/probe.html"));
    ASSERT_TRUE(desktop.geladen(*mini, "quonda://localhost/mini.html"));

    // A storage event reaches the other documents of the same origin, not the one that writes. So
    // "mini" listens and "dancer" writes, and the listener has to be in place before the write.
    ASSERT_TRUE(desktop.js(*mini,
        "window.__st = []; addEventListener('storage', e => __st.push([e.key, e.newValue])); return 1;"));
    ASSERT_TRUE(desktop.js(desktop.dancer(), "localStorage.setItem('gemeinsam', 'ja'); return 1;"));
    auto const gemeldet = json::parse(R"([["gemeinsam", "ja"]])");
    // A failed script gives null, which differs from the expected list, so the wait goes on. The
    // list must hold exactly one entry: a second event would fail the test too.
    EXPECT_TRUE(desktop.pumpen_bis([&] { return desktop.js(*mini, "return __st;").value_or(json()) == gemeldet; }, 5s));
    EXPECT_EQ(desktop.js(*mini, "return localStorage.getItem('gemeinsam');").value_or(json()), "ja");

    // Only new processes fail the test; one that has ended since the first count doesn't matter.
    for (pid_t pid : web_prozesse())
        EXPECT_TRUE(vorher.contains(pid)) << "\"mini\" started web process " << pid << " of its own";
}

} // namespace
} // namespace quonda_ai_lib::testing

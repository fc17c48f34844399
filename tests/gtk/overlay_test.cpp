// The overlay on X11: the cursor position the watcher and `cursor_pos` read, and the click-through that the
// window's input shape makes.
#include "desktop.hpp"
#include "shell/overlay/cursor_watch.hpp"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace quonda_ai_lib::testing {
namespace {

void maus(int x, int y)
{
    werkzeug({ "xdotool", "mousemove", std::to_string(x), std::to_string(y) });
}

// A shape of an X window (input or bounding) as rectangles (x, y, width, height).
std::vector<std::array<int, 4>> form_von(unsigned long xid, int art)
{
    Display* display = XOpenDisplay(nullptr);
    int anzahl = 0;
    int ordnung = 0;
    XRectangle* rechtecke = XShapeGetRectangles(display, xid, art, &anzahl, &ordnung);
    std::vector<std::array<int, 4>> form;
    for (int i = 0; i < anzahl; ++i)
        form.push_back({ rechtecke[i].x, rechtecke[i].y, rechtecke[i].width, rechtecke[i].height });
    if (rechtecke != nullptr)
        XFree(rechtecke);
    XCloseDisplay(display);
    return form;
}

// The input shape of an X window as rectangles (x, y, width, height).
std::vector<std::array<int, 4>> eingabeform(unsigned long xid)
{
    return form_von(xid, ShapeInput);
}

// The bounding (visible) shape of an X window.
std::vector<std::array<int, 4>> umriss(unsigned long xid)
{
    return form_von(xid, ShapeBounding);
}

TEST(Overlay, CursorPosIsThePointerOnTheXServer)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    struct Case {
        char const* what;
        int x, y;
    };
    Case const cases[] = {
        { "a point inside the screen", 321, 234 },
        { "the top left corner", 0, 0 },
        { "the bottom right corner", 1919, 1079 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        maus(c.x, c.y);
        auto position = desktop.call("cursor_pos");
        ASSERT_TRUE(position) << position.error();
        EXPECT_EQ(*position, ordered_json::array({ double(c.x), double(c.y) }));
    }
}

TEST(Overlay, ButtonsHeldDownAreReported)
{
    platform::gtk::X11Cursor cursor;
    maus(50, 60);
    werkzeug({ "xdotool", "mousedown", "1" });
    auto gedrueckt = cursor.state();
    werkzeug({ "xdotool", "mouseup", "1" });
    auto los = cursor.state();
    ASSERT_TRUE(gedrueckt && los);
    EXPECT_EQ(gedrueckt->buttons, 1u);
    EXPECT_EQ(los->buttons, 0u);
    EXPECT_EQ(los->position.x, 50);
    EXPECT_EQ(los->position.y, 60);
}

TEST(Overlay, InputShapeFollowsTheHitBox)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    auto& dancer = desktop.dancer();
    ASSERT_TRUE(desktop.geladen(dancer, "quonda://localhost/probe.html"));
    auto const xid = desktop.xid(dancer);
    ASSERT_NE(xid, 0u);
    auto watcher = spawn_cursor_watch(desktop.app(), { .takt = 20ms, .fenster_suchen = 20ms });

    auto const ganz = std::vector<std::array<int, 4>> { { 0, 0, 940, 1000 } };
    auto const leer = std::vector<std::array<int, 4>> {};
    maus(10, 10);
    // No box yet: the window takes clicks everywhere.
    EXPECT_TRUE(desktop.pumpen_bis([&] { return eingabeform(xid) == ganz; }, 5s)) << "whole window at the start";

    ASSERT_TRUE(desktop.call("set_hit_box", { { "x1", 600 }, { "y1", 600 }, { "x2", 700 }, { "y2", 700 } }));
    EXPECT_TRUE(desktop.pumpen_bis([&] { return eingabeform(xid) == leer; }, 5s)) << "cursor away from the box";

    maus(650, 650);
    EXPECT_TRUE(desktop.pumpen_bis([&] { return eingabeform(xid) == ganz; }, 5s)) << "cursor inside the box";

    maus(900, 900);
    EXPECT_TRUE(desktop.pumpen_bis([&] { return eingabeform(xid) == leer; }, 5s)) << "cursor out again";

    ASSERT_TRUE(desktop.call("clear_hit_box"));
    EXPECT_TRUE(desktop.pumpen_bis([&] { return eingabeform(xid) == ganz; }, 5s)) << "box cleared";
    // NB: the watcher may wait for the main thread; it is let go before the join.
    watcher.request_stop();
    desktop.pumpen(300ms);
}

TEST(Overlay, ClickRegionsAreTheInputShapeAndWithoutACompositorTheVisibleShape)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    auto& dancer = desktop.dancer();
    ASSERT_TRUE(desktop.geladen(dancer, "quonda://localhost/probe.html"));
    auto const xid = desktop.xid(dancer);
    ASSERT_NE(xid, 0u);
    // Xvfb with fluxbox has no compositor: the regions cut the window's visible shape too.
    ASSERT_FALSE(gdk_screen_is_composited(gdk_screen_get_default()));

    auto const ganz = std::vector<std::array<int, 4>> { { 0, 0, 940, 1000 } };
    auto const leer = std::vector<std::array<int, 4>> {};
    auto flaeche = [](double x, double y, double w, double h) {
        return json { { "x", x }, { "y", y }, { "w", w }, { "h", h } };
    };
    // A dialog, the figure's box and a region on fractional pixels (covered by whole ones), in bands apart.
    auto const regionen = std::vector<std::array<int, 4>> { { 20, 20, 200, 120 }, { 325, 289, 290, 380 }, { 10, 700, 21, 11 } };
    ASSERT_TRUE(desktop.call("fenster_klickflaechen",
        { { "flaechen", { flaeche(20, 20, 200, 120), flaeche(325, 289, 290, 380), flaeche(10.5, 700.2, 20, 10) } } }));
    EXPECT_TRUE(desktop.pumpen_bis([&] { return eingabeform(xid) == regionen; }, 5s)) << "input shape: the regions";
    EXPECT_TRUE(desktop.pumpen_bis([&] { return umriss(xid) == regionen; }, 5s)) << "visible shape: the regions";

    ASSERT_TRUE(desktop.call("fenster_klickflaechen", { { "flaechen", nullptr } }));
    EXPECT_TRUE(desktop.pumpen_bis([&] { return eingabeform(xid) == ganz; }, 5s)) << "null: the whole window takes clicks";
    EXPECT_TRUE(desktop.pumpen_bis([&] { return umriss(xid) == ganz; }, 5s)) << "null: the whole window is shown";

    // The other callers' click-through replaces the regions, and the regions replace it: the last call decides.
    ASSERT_TRUE(desktop.call("fenster_klickflaechen", { { "flaechen", { flaeche(325, 289, 290, 380) } } }));
    EXPECT_TRUE(desktop.pumpen_bis([&] { return eingabeform(xid) == std::vector<std::array<int, 4>> { { 325, 289, 290, 380 } }; }, 5s));
    ASSERT_TRUE(desktop.app().platform().windows().set_ignore_cursor_events("dancer", true));
    EXPECT_TRUE(desktop.pumpen_bis([&] { return eingabeform(xid) == leer; }, 5s)) << "all let through";
    EXPECT_TRUE(desktop.pumpen_bis([&] { return umriss(xid) == ganz; }, 5s)) << "letting all through keeps it shown";
    ASSERT_TRUE(desktop.app().platform().windows().set_ignore_cursor_events("dancer", false));
    EXPECT_TRUE(desktop.pumpen_bis([&] { return eingabeform(xid) == ganz; }, 5s)) << "all taken";
    ASSERT_TRUE(desktop.call("fenster_klickflaechen", { { "flaechen", json::array() } }));
    EXPECT_TRUE(desktop.pumpen_bis([&] { return eingabeform(xid) == leer; }, 5s)) << "an empty list: nowhere";
}

} // namespace
} // namespace quonda_ai_lib::testing

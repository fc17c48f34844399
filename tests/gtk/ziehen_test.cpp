// Dragging the figure in the real overlay window with the real pointer: the first start done through the
// bridge, the page reloaded into the figure's view, then a press on the figure, moves in steps and a release
// by xdotool, with the window's place read from the X server.
#include "desktop.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <regex>
#include <sstream>

namespace quonda_ai_lib::testing {
namespace {

// The version of the terms the interface shows ("Stand d.m.yyyy"), read from its source as the end-to-end
// cases do.
std::string bedingungen_stand()
{
    std::ifstream datei(QUONDA_BEDINGUNGEN);
    std::stringstream text;
    text << datei.rdbuf();
    std::smatch treffer;
    auto const inhalt = text.str();
    if (!std::regex_search(inhalt, treffer, std::regex(R"(Stand (\d{1,2}\.\d{1,2}\.\d{4}))")))
        return {};
    return treffer[1];
}

// The window's top left corner as the X server has it.
std::array<int, 2> position(unsigned long xid)
{
    auto const text = werkzeug({ "xdotool", "getwindowgeometry", std::to_string(xid) });
    std::smatch treffer;
    if (!std::regex_search(text, treffer, std::regex(R"(Position: (-?\d+),(-?\d+))")))
        return { -1, -1 };
    return { std::stoi(treffer[1]), std::stoi(treffer[2]) };
}

void maus(int x, int y)
{
    werkzeug({ "xdotool", "mousemove", std::to_string(x), std::to_string(y) });
}

class FigurZiehen : public ::testing::Test {
protected:
    // The figure's view with the first start done: consent and onboarding stored, the page loaded again.
    void SetUp() override
    {
        auto& dancer = desktop_.dancer();
        ASSERT_TRUE(desktop_.geladen(dancer, "quonda://localhost/index.html"));
        auto url = desktop_.call("profil_db_url");
        ASSERT_TRUE(url) << url.error();
        auto db = desktop_.call("sql_laden", { { "db", *url } });
        ASSERT_TRUE(db) << db.error();
        auto const stand = bedingungen_stand();
        ASSERT_FALSE(stand.empty());
        auto const zustimmung = json { { "stand", stand }, { "antwort", "ja" }, { "am", "2026-12-16T10:00:00.000Z" } }.dump();
        for (auto const& [key, value] : { std::pair<std::string, std::string> { "nutzung_zustimmung", zustimmung },
                 { "onboarding_done", "1" } }) {
            auto gesetzt = desktop_.call("sql_execute",
                { { "db", *db },
                    { "query", "INSERT INTO app_settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2" },
                    { "values", { key, value } } });
            ASSERT_TRUE(gesetzt) << gesetzt.error();
        }
        webkit_web_view_reload(dancer.view());
        ASSERT_TRUE(desktop_.pumpen_bis([&] { return seite("!!document.querySelector('.app .figur')") == json(true); }, 30s))
            << "the figure's view did not come";
        xid_ = desktop_.xid(dancer);
        ASSERT_NE(xid_, 0u);
        // The overlay takes its 940 x 1000 and settles; the test starts from wherever it stands then.
        ASSERT_TRUE(desktop_.pumpen_bis([&] {
            auto const info = werkzeug({ "xwininfo", "-id", std::to_string(xid_) });
            return info.find("Width: 940\n") != std::string::npos && info.find("Height: 1000\n") != std::string::npos;
        })) << "the overlay did not take its size";
    }

    // A value of the page, or null when it did not answer.
    json seite(std::string const& ausdruck)
    {
        auto wert = desktop_.js(desktop_.dancer(), "return " + ausdruck + ";");
        return wert ? *wert : json(nullptr);
    }

    // Pumps until the window stands at `ziel` within `toleranz` pixels on both axes.
    bool steht_bei(std::array<int, 2> ziel, int toleranz, std::chrono::milliseconds zeit = 10s)
    {
        return desktop_.pumpen_bis([&] {
            auto const p = position(xid_);
            return std::abs(p[0] - ziel[0]) <= toleranz && std::abs(p[1] - ziel[1]) <= toleranz;
        }, zeit);
    }

    Desktop desktop_;
    unsigned long xid_ = 0;
};

TEST_F(FigurZiehen, PressAndMoveOnTheFigureMovesTheWindowWithThePointerUntilTheRelease)
{
    // The overlay first stands where a 200 px move in each direction stays on the 1920 x 1080 screen.
    ASSERT_TRUE(desktop_.call("plugin:window|set_position", { { "value", { { "type", "Physical" }, { "x", 400 }, { "y", 40 } } } }));
    ASSERT_TRUE(steht_bei({ 400, 40 }, 0)) << "the window did not take its starting place";
    auto const start = position(xid_);

    // Onto the figure's body (its feet stand 184 px above the window's bottom edge, its box is 360 px high):
    // the overlay takes the pointer and the interface opens, with the bubble above the head.
    int const x0 = start[0] + 470;
    int const y0 = start[1] + 1000 - 184 - 150;
    maus(x0, y0);
    ASSERT_TRUE(desktop_.pumpen_bis([&] { return seite("document.querySelector('.app').classList.contains('idle')") == json(false); }))
        << "hovering the figure did not open the interface";
    auto const unter = seite("(() => { const r = document.querySelector('.app .figur').getBoundingClientRect();"
                             " const p = document.elementFromPoint(470, 1000 - 184 - 150); return !!p && !!p.closest('.figur'); })()");
    EXPECT_EQ(unter, json(true)) << "the press would land on something in front of the figure";

    werkzeug({ "xdotool", "mousedown", "1" });
    int const dx = -200;
    int const dy = 160;
    int const schritte = 10;
    for (int i = 1; i <= schritte; ++i) {
        maus(x0 + dx * i / schritte, y0 + dy * i / schritte);
        // Each step is followed before the next: the window stands where the pointer took the figure.
        EXPECT_TRUE(steht_bei({ start[0] + dx * i / schritte, start[1] + dy * i / schritte }, 2, 5s)) << "step " << i;
    }
    EXPECT_EQ(seite("document.querySelector('.app .figur').dataset.pose"), json("vitruvian")) << "the figure does not dangle";
    werkzeug({ "xdotool", "mouseup", "1" });
    EXPECT_TRUE(desktop_.pumpen_bis([&] { return seite("document.querySelector('.app .figur').dataset.pose") != json("vitruvian"); }))
        << "the dangling pose stayed after the release";

    // Released: moving the pointer on no longer moves the window.
    auto const ende = position(xid_);
    EXPECT_NEAR(ende[0], start[0] + dx, 2);
    EXPECT_NEAR(ende[1], start[1] + dy, 2);
    maus(x0 + dx - 100, y0 + dy - 100);
    desktop_.pumpen(200ms);
    EXPECT_EQ(position(xid_), ende);
}

} // namespace
} // namespace quonda_ai_lib::testing

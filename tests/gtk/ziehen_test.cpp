// Dragging the figure in the real overlay window with the real pointer: the first start done through the
// bridge, the page reloaded into the figure's view, then a press on the figure, moves in steps and a release
// by xdotool, with the window's place read from the X server.
#include "desktop.hpp"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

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

// The window's input shape as text ("x,y wxh" per rectangle), for a failure's message.
std::string eingabeform(unsigned long xid)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return "(no display)";
    int anzahl = 0;
    int ordnung = 0;
    XRectangle* rechtecke = XShapeGetRectangles(display, xid, ShapeInput, &anzahl, &ordnung);
    std::string text = anzahl == 0 ? "(empty)" : "";
    for (int i = 0; i < anzahl; ++i)
        text += std::to_string(rechtecke[i].x) + "," + std::to_string(rechtecke[i].y) + " " + std::to_string(rechtecke[i].width) + "x"
            + std::to_string(rechtecke[i].height) + " ";
    if (rechtecke != nullptr)
        XFree(rechtecke);
    XCloseDisplay(display);
    return text;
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
        // NB: the page that goes keeps answering until the new one has come: it is marked first.
        ASSERT_EQ(seite("(window.alteSeite = true)"), json(true));
        webkit_web_view_reload(dancer.view());
        ASSERT_TRUE(desktop_.pumpen_bis([&] {
            return seite("!window.alteSeite && !!document.querySelector('.app .figur')") == json(true);
        }, 30s))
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
        if (!wert)
            std::fprintf(stderr, "page: %s\n", wert.error().c_str());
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
    // The page centres the overlay when it starts: 490, 40 on the 1920 x 1080 screen, where a move of 200 px
    // to the left and 160 px down keeps the figure on the screen.
    ASSERT_TRUE(steht_bei({ 490, 40 }, 0)) << "the page did not centre its window";
    auto const start = position(xid_);

    // Onto the figure's body (its feet stand 184 px above the window's bottom edge): the overlay takes the
    // pointer and the interface opens, with the bubble above the head.
    maus(start[0] + 470, start[1] + 1000 - 184 - 150);
    ASSERT_TRUE(desktop_.pumpen_bis([&] { return seite("document.querySelector('.app')?.classList.contains('idle')") == json(false); }))
        << "hovering the figure did not open the interface";
    // The stage may have risen with the navigation: the press goes to a point of the figure's box as it
    // stands now where the figure itself is in front (the navigation's icons circle it), nearest its middle.
    auto const punkt = seite("(() => { const r = document.querySelector('.app .figur').getBoundingClientRect();"
                             " const punkte = [];"
                             " for (let y = r.top + 10; y < r.bottom - 10; y += 10) for (let x = r.left + 10; x < r.right - 10; x += 10)"
                             "   punkte.push({ x: Math.round(x), y: Math.round(y), d: Math.hypot(x - (r.left + r.width / 2), y - (r.top + r.height / 2)) });"
                             " punkte.sort((a, b) => a.d - b.d);"
                             " return punkte.find((p) => document.elementFromPoint(p.x, p.y)?.closest('.figur')) ?? null; })()");
    ASSERT_TRUE(punkt.is_object()) << "no point of the figure lies in front: the bubble or the navigation covers it";
    // The bubble stands above the figure's box.
    auto const blase = seite("(() => { const b = document.querySelector('.chat-blase')?.getBoundingClientRect();"
                             " const f = document.querySelector('.app .figur').getBoundingClientRect();"
                             " return b ? b.bottom <= f.top + 1 : null; })()");
    EXPECT_EQ(blase, json(true)) << "the chat bubble covers the figure";
    int const x0 = start[0] + punkt.at("x").get<int>();
    int const y0 = start[1] + punkt.at("y").get<int>();
    maus(x0, y0);

    // Pressed: the drag reads where it starts before the pointer moves on.
    auto const form = eingabeform(xid_);
    werkzeug({ "xdotool", "mousedown", "1" });
    ASSERT_TRUE(desktop_.pumpen_bis([&] { return seite("document.querySelector('.app .figur').hasAttribute('data-zieht')") == json(true); }))
        << "the press on the figure started no drag; the input shape at the press: " << form << "; the page: "
        << seite("(() => { const p = document.elementFromPoint(" + punkt.at("x").dump() + ", " + punkt.at("y").dump() + ");"
                 " return [document.hasFocus(), document.querySelector('.app').className, p && p.className, JSON.stringify(document.querySelector('.app .figur').getBoundingClientRect())]; })()")
               .dump();
    int const dx = -200;
    int const dy = 160;
    int const schritte = 10;
    for (int i = 1; i <= schritte; ++i) {
        maus(x0 + dx * i / schritte, y0 + dy * i / schritte);
        // Each step is followed before the next: the window stands where the pointer took the figure.
        bool const folgt = steht_bei({ start[0] + dx * i / schritte, start[1] + dy * i / schritte }, 2, 5s);
        auto const p = position(xid_);
        EXPECT_TRUE(folgt) << "step " << i << ": the window stands at " << p[0] << ", " << p[1];
        if (!folgt)
            break;
    }
    EXPECT_EQ(seite("document.querySelector('.app .figur').dataset.pose"), json("vitruvian")) << "the figure does not dangle";
    werkzeug({ "xdotool", "mouseup", "1" });
    EXPECT_TRUE(desktop_.pumpen_bis([&] {
        return seite("(() => { const f = document.querySelector('.app .figur'); return !f.hasAttribute('data-zieht') && f.dataset.pose !== 'vitruvian'; })()")
            == json(true);
    })) << "the drag or its dangling pose stayed after the release";

    // Released: moving the pointer on no longer moves the window (nothing to wait for but a moment).
    auto const ende = position(xid_);
    EXPECT_NEAR(ende[0], start[0] + dx, 2);
    EXPECT_NEAR(ende[1], start[1] + dy, 2);
    maus(x0 + dx - 100, y0 + dy - 100);
    desktop_.pumpen(200ms);
    EXPECT_EQ(position(xid_), ende);
}

} // namespace
} // namespace quonda_ai_lib::testing

// The live island in the real window: the world view with the background "welt3d" draws the current
// area's island with WebGL inside WebKitGTK on the test's display, read back from the X window.
#include "desktop.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quonda_ai_lib::testing {
namespace {

// The version of the terms the interface shows, so the consent counts as given.
std::string bedingungen_stand()
{
    std::ifstream datei(QUONDA_WEB_SRC "/features/rechtliches/nutzungsbedingungen.ts");
    std::stringstream text;
    text << datei.rdbuf();
    std::smatch treffer;
    // The matches in `treffer` point into the searched string, so it needs a name that outlives
    // the search. A source that can't be opened gives an empty text, no match and "", which stops
    // the test at its check of `stand`.
    auto const inhalt = text.str();
    return std::regex_search(inhalt, treffer, std::regex(R"(Stand (\d{1,2}\.\d{1,2}\.\d{4}))")) ? treffer[1].str() : "";
}

// Both stay 0 when no image could be read; a window of one flat colour gives 1 and 0.
struct Vielfalt {
    std::size_t farben = 0;
    int spanne = 0;
};

// Distinct colours (4 bits per channel) and the brightness spread of the window's pixels as the X server has them.
Vielfalt fenster_vielfalt(unsigned long xid)
{
    // A connection of its own asks the X server, so the measure doesn't rest on what GTK or the
    // page believes was drawn.
    Display* d = XOpenDisplay(nullptr);
    XWindowAttributes a {};
    XGetWindowAttributes(d, xid, &a);
    XImage* bild = XGetImage(d, xid, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    Vielfalt v;
    if (bild != nullptr) {
        std::set<unsigned long> farben;
        int hell_min = 255;
        int hell_max = 0;
        // Every second pixel on both axes, a quarter of them all: 100 x 100 is read as 50 x 50.
        for (int y = 0; y < a.height; y += 2)
            for (int x = 0; x < a.width; x += 2) {
                unsigned long const p = XGetPixel(bild, x, y);
                // Red is taken from bits 16 to 23, green from 8 to 15, blue from 0 to 7. The pixel
                // 0x12ABCF gives 18, 171 and 207, and a brightness of 396 / 3 = 132.
                int const r = int(p >> 16 & 0xff), g = int(p >> 8 & 0xff), b = int(p & 0xff);
                // The upper half of each channel makes the key: 0x12ABCF becomes 0x1AC. Slight
                // shades fall together, so at most 4096 colours can be counted.
                farben.insert((p >> 20 & 0xf) << 8 | (p >> 12 & 0xf) << 4 | (p >> 4 & 0xf));
                hell_min = std::min(hell_min, (r + g + b) / 3);
                hell_max = std::max(hell_max, (r + g + b) / 3);
            }
        v = { farben.size(), hell_max - hell_min };
        XDestroyImage(bild);
    }
    XCloseDisplay(d);
    return v;
}

TEST(LiveIsland, DrawsInTheRealWindow)
{
    Desktop desktop;
    auto& dancer = desktop.dancer();
    ASSERT_TRUE(desktop.geladen(dancer, "quonda://localhost/index.html"));
    auto url = desktop.call("profil_db_url");
    ASSERT_TRUE(url) << url.error();
    // `sql_laden` answers with the handle that each `sql_execute` below names as its database.
    auto db = desktop.call("sql_laden", { { "db", url->get<std::string>() } });
    ASSERT_TRUE(db) << db.error();
    auto const stand = bedingungen_stand();
    ASSERT_FALSE(stand.empty());
    json const zustimmung = { { "stand", stand }, { "antwort", "ja" }, { "am", "2026-05-04T08:00:00.000Z" } };
    std::pair<char const*, std::string> const einstellungen[] = {
        { "nutzung_zustimmung", zustimmung.dump() },
        { "onboarding_done", "1" },
        { "language", "de" },
        { "background", "welt3d" },
        { "letzter_pfad", R"(["n-inseln","n-startinsel"])" },
    };
    // The upsert works whether or not the page has already stored the key; `$2` serves both the
    // insert and the update.
    for (auto const& [key, value] : einstellungen) {
        auto gesetzt = desktop.call("sql_execute",
            { { "db", db->get<std::string>() },
                { "query", "INSERT INTO app_settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2" },
                { "values", json::array({ key, value }) } });
        ASSERT_TRUE(gesetzt) << key << ": " << gesetzt.error();
    }
    // The settings went in past the running page, so it is loaded again to start with them.
    ASSERT_TRUE(desktop.js(dancer, "location.reload(); return true;"));
    // An error counts as "no", so a wait goes on while the page is reloading and can't answer.
    auto frage = [&](std::string const& koerper) {
        auto wert = desktop.js(dancer, koerper);
        return wert && *wert == json(true);
    };
    ASSERT_TRUE(desktop.pumpen_bis([&] { return frage("return !!document.querySelector('.kontroll-reihe');"); }, 30s));
    // Only the end of the label is compared, so an icon in front of the word does no harm. A
    // missing button fails here and not after the 30 s wait below.
    ASSERT_TRUE(frage(R"(
        const knopf = [...document.querySelectorAll('.kontroll-reihe button')].find((b) => b.textContent.trim().endsWith('Welt'));
        knopf?.click();
        return !!knopf;)"));
    auto lage = [&] {
        auto wert = desktop.js(dancer, R"(
            const h = document.querySelector('.welt-hintergrund');
            return { welt: !!document.querySelector('.welt'), art: h ? h.dataset.art : null,
                leinwand: document.querySelector('.welt3d-hintergrund')?.className ?? null };)");
        return wert ? wert->dump() : wert.error();
    };
    ASSERT_TRUE(desktop.pumpen_bis([&] { return frage("return !!document.querySelector('.welt3d-hintergrund.sichtbar');"); }, 30s))
        << "the live island did not start: " << lage();
    // The background alone: the view's content hidden, the fade-in over.
    ASSERT_TRUE(frage(R"(
        const stil = document.createElement('style');
        stil.textContent = '.welt > :not(.welt-hintergrund) { visibility: hidden !important; }';
        document.head.append(stil);
        return true;)"));
    desktop.pumpen(1500ms);
    // `getContext` hands back the context a canvas already has, and null if that is of another
    // kind; a lost context would leave nothing to draw with.
    auto lebt = desktop.js(dancer, R"(
        const gl = document.querySelector('.welt3d-hintergrund').getContext('webgl2');
        return { gl: !!gl, verloren: gl ? gl.isContextLost() : null, breite: gl ? gl.drawingBufferWidth : 0 };)");
    ASSERT_TRUE(lebt) << lebt.error();
    EXPECT_EQ((*lebt)["gl"], true) << lebt->dump();
    EXPECT_EQ((*lebt)["verloren"], false) << lebt->dump();
    EXPECT_GT((*lebt)["breite"].get<int>(), 0) << lebt->dump();

    // Declared outside the lambda so that the failure message can name the last measurement.
    Vielfalt v;
    EXPECT_TRUE(desktop.pumpen_bis([&] {
        v = fenster_vielfalt(desktop.xid(dancer));
        return v.farben > 40 && v.spanne > 60;
    }, 20s)) << "the window shows " << v.farben << " colours, brightness spread " << v.spanne;
}

} // namespace
} // namespace quonda_ai_lib::testing

// The screen capture on X11: the root window read in process, with "dancer" out of the way and back again.
#include "content/blick/blick.hpp"
#include "content/blick/texte.hpp"
#include "core/base64.hpp"
#include "core/text_format.hpp"
#include "desktop.hpp"
#include "platform/gtk/x11_screen.hpp"

#include <gtest/gtest.h>

#include <random>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quonda_ai_lib::testing {
namespace {

// A window of the test's own over the whole screen, filled with noise (no window manager may move it).
class Rauschen {
public:
    Rauschen()
        : d_(XOpenDisplay(nullptr))
    {
        int const breite = DisplayWidth(d_, DefaultScreen(d_));
        int const hoehe = DisplayHeight(d_, DefaultScreen(d_));
        XSetWindowAttributes attribute {};
        attribute.override_redirect = True;
        w_ = XCreateWindow(d_, DefaultRootWindow(d_), 0, 0, unsigned(breite), unsigned(hoehe), 0, CopyFromParent,
            InputOutput, CopyFromParent, CWOverrideRedirect, &attribute);
        XMapRaised(d_, w_);
        // The window must be mapped on the server before its image can be read.
        XSync(d_, False);
        // Read only to get an image of the window's own depth and layout; the loop overwrites its
        // pixels.
        XImage* bild = XGetImage(d_, w_, 0, 0, unsigned(breite), unsigned(hoehe), AllPlanes, ZPixmap);
        // The fixed seed gives the same noise in each run. The mask keeps 24 bits, one byte for
        // each colour.
        std::mt19937 zufall(11);
        for (int y = 0; y < hoehe; ++y)
            for (int x = 0; x < breite; ++x)
                XPutPixel(bild, x, y, zufall() & 0xffffff);
        XPutImage(d_, w_, DefaultGC(d_, DefaultScreen(d_)), bild, 0, 0, 0, 0, unsigned(breite), unsigned(hoehe));
        // Frees the pixel data together with the structure.
        XDestroyImage(bild);
        // Without this the drawing could still be queued on this connection while the capture
        // reads the screen over another.
        XSync(d_, False);
    }
    ~Rauschen()
    {
        XDestroyWindow(d_, w_);
        XCloseDisplay(d_);
    }

private:
    Display* d_;
    Window w_;
};

// A PNG starts with an 8-byte signature, then the length and type of the IHDR chunk, 4 bytes each;
// the width follows at byte 16 and the height at 20, high byte first. A width of 1600 is 00 00 06
// 40. Fewer than 24 bytes give {0, 0} without a read.
std::pair<std::uint32_t, std::uint32_t> png_groesse(std::vector<std::uint8_t> const& png)
{
    auto zahl = [&](std::size_t at) {
        return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 | std::uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    return png.size() < 24 ? std::pair<std::uint32_t, std::uint32_t> { 0, 0 } : std::pair { zahl(16), zahl(20) };
}

// Asks for GTK's own visible flag, not whether the window is already drawn on the display.
bool sichtbar(Desktop& desktop)
{
    return gtk_widget_get_visible(GTK_WIDGET(desktop.dancer().window()));
}

TEST(Blick, ABlankScreenCameBackEmptyAndDancerIsShownAgain)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    ASSERT_TRUE(desktop.geladen(desktop.dancer(), "quonda://localhost/probe.html"));
    ASSERT_TRUE(desktop.app().platform().windows().show("dancer"));
    desktop.pumpen(300ms);
    auto answer = desktop.call("capture_screen", { { "includeUi", false } });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), blick::texte::leer);
    // The window may come back after the answer, so the loop is pumped for up to 5 s.
    EXPECT_TRUE(desktop.pumpen_bis([&] { return sichtbar(desktop); }, 5s));
    // A refused capture leaves no trace: not even the folder for the copies is made.
    EXPECT_FALSE(std::filesystem::exists(desktop.app().paths().data_dir().value() / "tmp_captures"));
}

TEST(Blick, ANoisyScreenIsAPngOfBoundedSizeWithAScratchCopy)
{
    Desktop desktop({ .dancer_seite = "probe.html" });
    ASSERT_TRUE(desktop.geladen(desktop.dancer(), "quonda://localhost/probe.html"));
    // Must live until the capture is done, since its destructor takes the noise off the screen.
    Rauschen rauschen;
    auto answer = desktop.call("capture_screen", { { "includeUi", true } });
    ASSERT_TRUE(answer) << answer.error();
    // The answer is a pair: the PNG as base64, then the path of the copy on disk.
    auto const png = base64_decode(answer->at(0).get<std::string>()).value();
    EXPECT_EQ(png_groesse(png), (std::pair<std::uint32_t, std::uint32_t> { 1600, 900 }));
    std::filesystem::path const kopie = answer->at(1).get<std::string>();
    EXPECT_EQ(kopie.parent_path(), desktop.app().paths().data_dir().value() / "tmp_captures");
    EXPECT_EQ(std::filesystem::file_size(kopie), png.size());
}

TEST(Blick, NoDisplayIsTheStartText)
{
    // Nothing is expected to serve this display number. The capture is called directly, without a
    // `Desktop`, because only the failed connection matters.
    platform::gtk::X11Screen anderswo(":977");
    auto answer = blick::aufnehmen(anderswo);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), format_text(blick::texte::nicht_gestartet, { "cannot open display :977" }));
}

} // namespace
} // namespace quonda_ai_lib::testing

// The screen capture on the headless desktop: which windows get out of the way and come back, the picture's
// size and its scratch copy, the capture texts, and keeping a scratch copy.
#include "content/blick/bild.hpp"
#include "content/blick/blick.hpp"
#include "content/blick/texte.hpp"
#include "content/tmp_captures.hpp"
#include "core/base64.hpp"
#include "core/text_format.hpp"
#include "desktop/mini/mini.hpp"
#include "support/test_app.hpp"
#include "vault/profil/profil.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <regex>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using platform::ScreenImage;
namespace fs = std::filesystem;

namespace {

// Noise keeps the PNG large, so a capture of it is not taken for an empty screen. The fixed seed
// gives the same picture on every run.
ScreenImage rauschen(std::uint32_t breite, std::uint32_t hoehe)
{
    ScreenImage bild { .width = breite, .height = hoehe, .rgb = std::vector<std::uint8_t>(std::size_t(breite) * hoehe * 3) };
    std::mt19937 zufall(7);
    for (auto& b : bild.rgb)
        b = std::uint8_t(zufall());
    return bild;
}

// Width and height from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> png_groesse(std::vector<std::uint8_t> const& png)
{
    // PNG numbers are big-endian. The width stands at byte 16, after the 8-byte signature and the
    // length and name of the first chunk, and the height at byte 20, so 24 bytes must be present
    // before this is called.
    auto zahl = [&](std::size_t at) {
        return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 | std::uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    // Anything too short or without the signature gives 0 x 0, which no test expects, so a broken
    // picture fails the size comparison instead of being read out of bounds. The name starts at
    // the second byte of the signature.
    if (png.size() < 24 || std::string(png.begin() + 1, png.begin() + 4) != "PNG")
        return { 0, 0 };
    return { zahl(16), zahl(20) };
}

// A file that cannot be opened reads as an empty string, so comparing it with known content fails.
std::string lesen(fs::path const& pfad)
{
    std::ifstream datei(pfad, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(datei)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(Blick, ScalingKeepsProportionsAndNeverGrows)
{
    struct Case {
        char const* what;
        std::uint32_t breite, hoehe, neu_breite, neu_hoehe;
    };
    // The longer side is brought to 1600 and the other follows: 1080 * 1600 / 1920 = 900, and for
    // the tall screen 1200 * 1600 / 3000 = 640. The strip would come to 2 * 1600 / 16000 = 0.2
    // pixels and is held at one, since a picture without height would be none.
    Case const cases[] = {
        { "a full-HD screen", 1920, 1080, 1600, 900 },
        { "a tall screen is bound by its height", 1200, 3000, 640, 1600 },
        { "two 4K screens side by side", 7680, 2160, 1600, 450 },
        { "a small screen stays as it is", 1024, 768, 1024, 768 },
        { "exactly the bound stays", 1600, 1200, 1600, 1200 },
        { "a thin strip keeps one pixel", 16000, 2, 1600, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const klein = blick::verkleinern(ScreenImage { c.breite, c.hoehe, std::vector<std::uint8_t>(std::size_t(c.breite) * c.hoehe * 3) }, 1600);
        EXPECT_EQ(klein.width, c.neu_breite);
        EXPECT_EQ(klein.height, c.neu_hoehe);
        EXPECT_EQ(klein.rgb.size(), std::size_t(c.neu_breite) * c.neu_hoehe * 3);
    }
    // A box filter averages what it covers.
    auto const gemittelt = blick::verkleinern(ScreenImage { 4, 2, { 0, 0, 0, 255, 255, 255, 10, 20, 30, 10, 20, 30, 0, 0, 0, 255, 255, 255, 30, 20, 10, 30, 20, 10 } }, 2);
    // Each of the two result pixels covers a 2x2 block. On the left, (0 + 255 + 0 + 255) / 4 =
    // 127.5 is rounded up to 128; on the right, the red values 10, 10, 30 and 30 average to 20.
    EXPECT_EQ(gemittelt.rgb, (std::vector<std::uint8_t> { 128, 128, 128, 20, 20, 20 }));
}

TEST(Blick, WindowsGetOutOfTheWayAndComeBackByTheRules)
{
    // A companion window that exists but is hidden has to be told apart from one that was never
    // created: neither is moved, and a hidden one must not be shown afterwards.
    enum class Mini { Fehlt, Versteckt, Sichtbar };
    struct Case {
        char const* what;
        bool include_ui;
        Mini mini;
        bool begleiter_an;
        std::vector<std::string> operationen;
    };
    // The companion goes whenever it is visible, whatever `includeUi` says, while the calling
    // window goes only when the page is not wanted on the picture. In the last case the companion
    // is on, so the calling window is hidden and no "show dancer" follows.
    Case const cases[] = {
        { "the page stays on the picture and no companion: nothing moves", true, Mini::Fehlt, false, {} },
        { "a hidden companion is left alone", true, Mini::Versteckt, false, {} },
        { "a visible companion goes and comes back", true, Mini::Sichtbar, false, { "hide mini", "show mini" } },
        { "the calling window goes and comes back", false, Mini::Fehlt, false, { "hide dancer", "show dancer" } },
        { "while the companion is on, the calling window stays hidden", false, Mini::Sichtbar, true,
            { "hide mini", "hide dancer", "show mini" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        // Noise rather than the default screen, which would be answered as empty.
        t.platform().screen().set(rauschen(320, 200));
        if (c.mini != Mini::Fehlt)
            t.platform().windows().create("mini", c.mini == Mini::Sichtbar);
        // Whether the companion is on is a state of its own, apart from whether its window is
        // visible, and it is this state that keeps the calling window hidden.
        t.app().managed<mini::Mini>().an = c.begleiter_an;
        auto answer = t.call("capture_screen", { { "includeUi", c.include_ui } });
        ASSERT_TRUE(answer) << answer.error();
        // The whole list is compared, so an extra hide or show fails as much as a missing one, and
        // the order counts.
        EXPECT_EQ(t.platform().windows().operations(), c.operationen);
    }
}

TEST(Blick, APictureIsAPngOfBoundedSizeWithAScratchCopy)
{
    TestApp t;
    t.platform().screen().set(rauschen(1920, 1080));
    auto answer = t.call("capture_screen", { { "includeUi", false } });
    ASSERT_TRUE(answer) << answer.error();
    // The answer is a pair: the PNG in Base64, then the path of its scratch copy.
    ASSERT_EQ(answer->size(), 2u);
    auto const png = base64_decode(answer->at(0).get<std::string>()).value();
    EXPECT_EQ(png_groesse(png), (std::pair<std::uint32_t, std::uint32_t> { 1600, 900 }));
    fs::path const kopie = answer->at(1).get<std::string>();
    auto const daten = t.app().paths().data_dir().value();
    // The match covers the whole path relative to the data folder, so the copy has to lie directly
    // in tmp_captures, with nothing before or after the expected name.
    EXPECT_TRUE(std::regex_match(kopie.lexically_relative(daten).string(), std::regex(R"(tmp_captures/blick-[0-9]{13}\.png)")))
        << kopie;
    // The copy holds the very bytes that were answered, that is the scaled picture and not the
    // full-size one.
    EXPECT_EQ(lesen(kopie), std::string(png.begin(), png.end()));
}

TEST(Blick, EmptyIsJudgedOnTheFullSizePicture)
{
    // Busy at full size, but every 2x2 block averages to the same grey: scaled to 1600 wide it is one flat
    // colour, a tiny PNG.
    ScreenImage bild { .width = 3200, .height = 1800, .rgb = std::vector<std::uint8_t>(std::size_t(3200) * 1800 * 3) };
    // Both sides are even, so steps of two fill the picture completely and x + 1 and y + 1 stay
    // inside it. Going from 3200 to 1600 is exactly half, which makes these blocks the ones the
    // box filter averages.
    std::mt19937 zufall(11);
    for (std::uint32_t y = 0; y < bild.height; y += 2) {
        for (std::uint32_t x = 0; x < bild.width; x += 2) {
            for (std::size_t k = 0; k < 3; ++k) {
                auto const a = std::uint8_t(zufall());
                auto const b = std::uint8_t(zufall());
                // Gives channel `k` of a pixel by reference, for writing: rows lie one after
                // another, with three bytes to a pixel.
                auto at = [&](std::uint32_t px, std::uint32_t py) -> std::uint8_t& { return bild.rgb[(std::size_t(py) * bild.width + px) * 3 + k]; };
                // Each row of the block sums to 255 per channel: a = 40 is paired with 215. The
                // four values make 510, and a quarter of that is 127.5, the same for every block
                // whatever the random numbers are.
                at(x, y) = a;
                at(x + 1, y) = std::uint8_t(255 - a);
                at(x, y + 1) = b;
                at(x + 1, y + 1) = std::uint8_t(255 - b);
            }
        }
    }
    // Proves the fixture with the program's own scaling and PNG writer. If the scaled PNG were not
    // below the threshold, the capture would succeed wherever the emptiness check stood, and the
    // test would show nothing.
    auto const verkleinert = blick::als_png(blick::verkleinern(bild, blick::hoechstens_pixel)).value();
    ASSERT_LT(verkleinert.size(), blick::mindestens_bytes) << "the fixture must shrink below the threshold";

    TestApp t;
    t.platform().screen().set(bild);
    auto answer = t.call("capture_screen", { { "includeUi", true } });
    // Succeeds only if the picture is judged before scaling, since the PNG sent back is itself
    // below the limit.
    ASSERT_TRUE(answer) << answer.error();
    auto const png = base64_decode(answer->at(0).get<std::string>()).value();
    EXPECT_EQ(png_groesse(png), (std::pair<std::uint32_t, std::uint32_t> { 1600, 900 }));
}

TEST(Blick, FailedCapturesAnswerTheirTextAndShowTheWindowsAgain)
{
    struct Case {
        char const* what;
        // Without an error the screen is left as `TestApp` sets it up, which is the blank one of
        // the first case.
        std::optional<platform::ScreenError> fehler;
        std::string erwartet;
    };
    Case const cases[] = {
        { "a blank screen came back empty", std::nullopt, blick::texte::leer },
        { "a desktop that cannot be reached",
            platform::ScreenError { platform::ScreenError::Art::Unerreichbar, "cannot open display :9" },
            format_text(blick::texte::nicht_gestartet, { "cannot open display :9" }) },
        { "a desktop that hands out no picture, its message trimmed",
            platform::ScreenError { platform::ScreenError::Art::Fehlgeschlagen, " BadMatch \n" },
            format_text(blick::texte::nicht_geschaut, { "BadMatch" }) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        t.platform().windows().create("mini", true);
        if (c.fehler)
            t.platform().screen().make_fail(*c.fehler);
        auto answer = t.call("capture_screen", { { "includeUi", false } });
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.erwartet);
        // The windows come back in the reverse of the order they went, also when the capture
        // fails. The companion is visible here but not on, so the calling window is shown again.
        EXPECT_EQ(t.platform().windows().operations(),
            (std::vector<std::string> { "hide mini", "hide dancer", "show dancer", "show mini" }));
        // A failed capture does not even create the scratch folder.
        EXPECT_FALSE(fs::exists(t.app().paths().data_dir().value() / "tmp_captures"));
    }
}

TEST(Blick, WithoutAScratchCopyThePictureStillComes)
{
    TestApp t;
    t.platform().screen().set(rauschen(400, 300));
    auto const daten = t.app().paths().data_dir().value();
    // The data folder has to exist first, because opening a file for writing does not create its
    // parent folders.
    fs::create_directories(daten);
    // A plain file under the folder's name makes creating the folder fail. The temporary stream is
    // closed at the end of the statement, so the file is there before the capture runs.
    std::ofstream(daten / "tmp_captures") << "a file where the folder should be";
    auto answer = t.call("capture_screen", { { "includeUi", true } });
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(png_groesse(base64_decode(answer->at(0).get<std::string>()).value()),
        (std::pair<std::uint32_t, std::uint32_t> { 400, 300 }));
    // The second entry stays in the answer as an empty string, so the picture keeps its place and
    // a caller can tell that there is no copy.
    EXPECT_EQ(answer->at(1), ordered_json(""));
}

TEST(Blick, KeepMovesOnlyScratchCopiesIntoScreenshots)
{
    TestApp t;
    t.platform().screen().set(rauschen(400, 300));
    auto answer = t.call("capture_screen", { { "includeUi", true } });
    ASSERT_TRUE(answer) << answer.error();
    fs::path const kopie = answer->at(1).get<std::string>();
    // Read before keeping, since the file is moved and this path is gone afterwards.
    auto const inhalt = lesen(kopie);

    auto behalten = t.call("keep_screenshot", { { "path", kopie.string() } });
    ASSERT_TRUE(behalten) << behalten.error();
    fs::path const ziel = behalten->get<std::string>();
    // The target lies under the profile's data folder and keeps the file name of the scratch copy.
    EXPECT_EQ(ziel, profil::datenordner(t.app()).value() / "screenshots" / kopie.filename());
    EXPECT_EQ(lesen(ziel), inhalt);
    EXPECT_FALSE(fs::exists(kopie));

    auto const daten = t.app().paths().data_dir().value();
    auto const zwischen = daten / "tmp_captures";
    fs::create_directories(zwischen / "tief");
    std::ofstream(zwischen / "tief" / "b.png") << "b";
    std::ofstream(t.home() / "draussen.png") << "d";
    // The link's own path lies directly in the scratch folder, so a check of the path's text alone
    // would accept it, although the file behind it is outside.
    fs::create_symlink(t.home() / "draussen.png", zwischen / "verweis.png");
    struct Case {
        char const* what;
        std::string pfad;
    };
    // Only an existing regular file directly in the scratch folder may be kept. The last case is
    // the copy moved above, so keeping the same picture twice is refused.
    Case const cases[] = {
        { "a file outside the scratch folder", (t.home() / "draussen.png").string() },
        { "a way out through ..", (zwischen / ".." / ".." / "draussen.png").string() },
        { "a file in a folder below the scratch folder", (zwischen / "tief" / "b.png").string() },
        { "a link inside the scratch folder", (zwischen / "verweis.png").string() },
        { "the scratch folder itself", zwischen.string() },
        { "a relative path", "tmp_captures/x.png" },
        { "a scratch copy that is gone", kopie.string() },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto refused = t.call("keep_screenshot", { { "path", c.pfad } });
        ASSERT_FALSE(refused);
        // One text answers every refusal, so a caller does not learn whether the path was outside,
        // a link or simply missing.
        EXPECT_EQ(refused.error(), blick::texte::nicht_im_zwischenordner);
    }
    // A refusal must leave the file where it was: the outside file was tried directly and through
    // the link, and the nested one by its own path.
    EXPECT_EQ(lesen(t.home() / "draussen.png"), "d");
    EXPECT_TRUE(fs::exists(zwischen / "tief" / "b.png"));

    // The folder now holds a subfolder and a link, so this also shows that the wipe removes nested
    // content.
    wipe_tmp_captures(t.app());
    EXPECT_FALSE(fs::exists(zwischen));
    EXPECT_EQ(lesen(t.home() / "draussen.png"), "d") << "the wipe does not follow links out";
}

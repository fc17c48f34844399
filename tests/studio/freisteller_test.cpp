#include "studio/freisteller/freisteller.hpp"
#include "studio/modell_einstellungen.hpp"
#include "studio/umgebung.hpp"

#include "fake_modell_hub.hpp"
#include "fakes/fakes.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sys/stat.h>

namespace quonda_ai_lib::studio {
namespace {

namespace fs = std::filesystem;
using testing::FakeModellHub;
using testing::TestApp;
using namespace std::chrono_literals;

fs::path const debian_python = "/usr/bin/python3";

// Goes onto PYTHONPATH, which Python searches before its installed packages, so the script's
// import finds the stub even where a real package exists.
fs::path stub_dir()
{
    return testing::tests_dir() / "studio" / "onnxruntime_stub";
}

// The fake tools and the stub read their behaviour from the environment they inherit.
struct Umgebungsvariablen {
    // Clears on entry as well as on exit, so values from the calling shell cannot change a test's
    // outcome.
    Umgebungsvariablen() { aufraeumen(); }
    ~Umgebungsvariablen() { aufraeumen(); }
    static void aufraeumen()
    {
        for (auto name : { "FAKE_TOOL_LOG", "FAKE_TOOL_FAIL", "ORT_STUB_LOG", "PYTHONPATH" })
            ::unsetenv(name);
    }
};

class FreistellerTest : public ::testing::Test {
protected:
    // Points the model download at the hub before a test can start it. A test that needs another
    // answer registers the same path again, which replaces this 1000-byte file.
    void SetUp() override
    {
        studio = *studio_dir(test.app());
        ordner = *freisteller::ordner(test.app());
        log = test.home() / "tool.log";
        ::setenv("FAKE_TOOL_LOG", log.c_str(), 1);
        ModellEinstellungen einstellungen;
        einstellungen.freisteller_modell_url = hub.url("/birefnet.onnx");
        modell_einstellungen_setzen(einstellungen);
        hub.datei("/birefnet.onnx", { .inhalt = testing::muster(1000) });
    }
    // The settings outlive the fixture, while the hub's address does not, so the defaults are put
    // back before the hub is destroyed.
    void TearDown() override { modell_einstellungen_setzen({}); }

    // Call it at most once per test and not after python_skript: create_symlink throws when the
    // link's path is already taken.
    void studio_umgebung_da()
    {
        testing::fake_tool_an(venv_bin(studio, "pip"));
        fs::create_directories(venv_bin(studio, "python").parent_path());
        fs::create_symlink(debian_python, venv_bin(studio, "python"));
    }

    // A venv python that is a shell script of our own.
    void python_skript(std::string const& rumpf)
    {
        auto const pfad = venv_bin(studio, "python");
        fs::create_directories(pfad.parent_path());
        // Removing first matters when the path is a link: the stream would follow it and write to
        // the system's Python instead of creating a script here.
        fs::remove(pfad);
        std::ofstream(pfad) << "#!/bin/sh\n" << rumpf << "\n";
        fs::permissions(pfad, fs::perms::owner_all);
    }

    // Writes just the model and the marker, not the script or the studio's environment. The
    // model's content is a dummy, which suffices as long as a shell script or the stub stands in
    // for the real runtime.
    void eingerichtet_vortaeuschen()
    {
        fs::create_directories(ordner);
        std::ofstream(ordner / "birefnet-general-lite.onnx") << "modell";
        std::ofstream(ordner / "bereit") << "1";
    }

    // Events are compared as dumped text, so key order and the difference between null and 0.0
    // count too.
    std::vector<std::string> meldungen()
    {
        std::vector<std::string> out;
        for (auto const& event : test.events("freisteller-progress"))
            out.push_back(event.payload.dump());
        return out;
    }

    // Declared first so that it is built before the app and destroyed after it: the variables are
    // cleared before the app exists and stay in place until it is gone.
    Umgebungsvariablen variablen;
    TestApp test;
    FakeModellHub hub;
    fs::path studio;
    fs::path ordner;
    fs::path log;
};

// The marker alone is not enough: with model and marker present but no studio, "bereit" stays
// false. Once the studio is there, removing the marker turns it false again although the model
// file remains.
TEST_F(FreistellerTest, TheStatusFollowsTheEnvironmentAndTheSetUp)
{
    EXPECT_EQ(test.call("freisteller_status")->dump(), R"({"studio":false,"bereit":false})");
    eingerichtet_vortaeuschen();
    EXPECT_EQ(test.call("freisteller_status")->dump(), R"({"studio":false,"bereit":false})");
    studio_umgebung_da();
    EXPECT_EQ(test.call("freisteller_status")->dump(), R"({"studio":true,"bereit":true})");
    fs::remove(ordner / "bereit");
    EXPECT_EQ(test.call("freisteller_status")->dump(), R"({"studio":true,"bereit":false})");
}

// The check has to come before any work: neither the folder nor a progress event may be left
// behind by the refusal.
TEST_F(FreistellerTest, SetUpWithoutTheStudioEnvironmentIsRefusedAndCreatesNothing)
{
    auto const antwort = test.call("freisteller_einrichten");

    ASSERT_FALSE(antwort);
    EXPECT_EQ(antwort.error(), "Zum Freistellen braucht Quonda das Bildstudio — bitte zuerst einrichten.");
    EXPECT_FALSE(fs::exists(ordner));
    EXPECT_TRUE(meldungen().empty());
}

TEST_F(FreistellerTest, AFirstSetUpInstallsFetchesAndMarksAndARepeatFindsItAllInPlace)
{
    studio_umgebung_da();

    auto const erste = test.call("freisteller_einrichten");

    ASSERT_TRUE(erste) << erste.error();
    EXPECT_EQ(*erste, nullptr);
    // The download contributes the events from 0.0 to "installed"; the pip step and the closing
    // "fertig" have no percentage and send null.
    std::vector<std::string> const erwartet {
        R"({"message":"Richte das Freistellen ein …","pct":null,"stage":"pip"})",
        R"({"message":"Lade Freistell-Modell (BiRefNet) …","pct":0.0,"stage":"model"})",
        R"({"message":"Lade Freistell-Modell (BiRefNet) … 100 %","pct":100.0,"stage":"model"})",
        R"({"message":"Freistell-Modell (BiRefNet) ist bereit.","pct":100.0,"stage":"installed"})",
        R"({"message":"Freistellen ist bereit.","pct":null,"stage":"fertig"})",
    };
    EXPECT_EQ(meldungen(), erwartet);
    auto const aufrufe = testing::json_zeilen(log);
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0]["name"], "pip");
    EXPECT_EQ(aufrufe[0]["argv"].get<std::vector<std::string>>(),
        (std::vector<std::string> { "install", "--quiet", "-c", (studio / "studio-constraints.txt").string(), "onnxruntime" }));
    EXPECT_EQ(testing::datei_inhalt(ordner / "birefnet-general-lite.onnx"), testing::muster(1000));
    EXPECT_EQ(testing::datei_inhalt(ordner / "freistellen.py"), freisteller::skript);
    EXPECT_EQ(testing::datei_inhalt(ordner / "bereit"), "1");
    EXPECT_TRUE(freisteller::eingerichtet(test.app()));

    // A stale script stands for one left by an older installation; the repeat has to overwrite it
    // even though the model is kept.
    std::ofstream(ordner / "freistellen.py") << "alt";
    ASSERT_TRUE(test.call("freisteller_einrichten"));

    std::vector<std::string> const wiederholt {
        R"({"message":"Richte das Freistellen ein …","pct":null,"stage":"pip"})",
        R"({"message":"Freistell-Modell (BiRefNet) ist bereit.","pct":100.0,"stage":"installed"})",
        R"({"message":"Freistellen ist bereit.","pct":null,"stage":"fertig"})",
    };
    auto const alle = meldungen();
    // Skips the five events of the first run. The repeat reports "installed" without the two
    // download steps, and the hub's count stays at one request.
    EXPECT_EQ(std::vector(alle.begin() + 5, alle.end()), wiederholt);
    EXPECT_EQ(hub.anfragen().size(), 1u);
    EXPECT_EQ(testing::datei_inhalt(ordner / "freistellen.py"), freisteller::skript);
}

// An empty request list proves the order: pip has to succeed before the model is asked for, and
// the marker is written after both.
TEST_F(FreistellerTest, AFailingPipEndsTheSetUpBeforeTheModel)
{
    studio_umgebung_da();
    ::setenv("FAKE_TOOL_FAIL", "onnxruntime", 1);

    auto const antwort = test.call("freisteller_einrichten");

    ASSERT_FALSE(antwort);
    EXPECT_EQ(antwort.error(), "onnxruntime ließ sich nicht installieren.");
    EXPECT_EQ(meldungen(), (std::vector<std::string> {
                               R"({"message":"Richte das Freistellen ein …","pct":null,"stage":"pip"})",
                               R"({"message":"onnxruntime ließ sich nicht installieren.","pct":null,"stage":"fehler"})",
                           }));
    EXPECT_TRUE(hub.anfragen().empty());
    EXPECT_FALSE(fs::exists(ordner / "bereit"));
}

TEST_F(FreistellerTest, AFailedModelDownloadAnswersItsTextAndLeavesNoMarker)
{
    studio_umgebung_da();
    // Announces 1000 bytes and closes after 400. The partial file can be compared with muster(400)
    // because each byte of the pattern depends on its position alone, not on the total length.
    hub.datei("/birefnet.onnx", { .inhalt = testing::muster(1000), .art = testing::HubArt::Abbruch, .bis = 400 });

    auto const antwort = test.call("freisteller_einrichten");

    ASSERT_FALSE(antwort);
    EXPECT_FALSE(fs::exists(ordner / "bereit"));
    EXPECT_EQ(testing::datei_inhalt(ordner / "birefnet-general-lite.onnx.part"), testing::muster(400));
    // The last event is the download's own "error"; the set-up does not add a "fehler" after it,
    // as it does when pip fails.
    EXPECT_EQ(json::parse(meldungen().back())["stage"], "error");
}

TEST_F(FreistellerTest, RemovalBeforeTheSetUpStartsNoProcess)
{
    // The script leaves a file behind when it runs, so the file's absence shows that no process
    // was started.
    python_skript("echo gerufen > '" + (test.home() / "gerufen").string() + "'");

    auto const antwort = test.call("bild_freistellen_ki", { { "pfad", "/irgendwo/bild.png" } });

    ASSERT_FALSE(antwort);
    EXPECT_EQ(antwort.error(), "Das Freistellen ist noch nicht eingerichtet.");
    EXPECT_FALSE(fs::exists(test.home() / "gerufen"));
}

// An exit code of 0 is not enough for success: without a result file the call fails as well, with
// the last line of error output or, if there is none, "unbekannter Fehler". In the first case the
// output ends in "kaputt\r\n", and both the line feed and the carriage return are gone from the
// message. In the last one, octal 377 is the byte 0xFF, which is not valid UTF-8 and becomes
// U+FFFD.
TEST_F(FreistellerTest, AFailedRemovalNamesTheLastLineOfTheErrorOutput)
{
    eingerichtet_vortaeuschen();
    struct Fall {
        char const* what;
        std::string skript;
        std::string fehler;
    };
    Fall const faelle[] = {
        { "the last line, without its carriage return", "printf 'Traceback\\nValueError: kaputt\\r\\n' >&2; exit 1",
            "Freistellen fehlgeschlagen: ValueError: kaputt" },
        { "a last line without a line feed", "printf 'a\\nb' >&2; exit 2", "Freistellen fehlgeschlagen: b" },
        { "no error output", "exit 1", "Freistellen fehlgeschlagen: unbekannter Fehler" },
        { "success without a result file", "exit 0", "Freistellen fehlgeschlagen: unbekannter Fehler" },
        { "success without a result but with a warning", "echo Warnung >&2; exit 0", "Freistellen fehlgeschlagen: Warnung" },
        { "bytes that are not UTF-8", "printf 'x\\377y\\n' >&2; exit 1", "Freistellen fehlgeschlagen: x\uFFFDy" },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        python_skript(c.skript);
        // No picture exists at this path; the shell scripts never open it, so the answer depends
        // on their output and exit code alone.
        auto const antwort = test.call("bild_freistellen_ki", { { "pfad", "/bild.png" } });
        ASSERT_FALSE(antwort);
        EXPECT_EQ(antwort.error(), c.fehler);
    }
}

// Opening a pipe that has no writer blocks the reader, and a C string ends at the first NUL, so
// such a path would name a different file. Both are turned down before the script starts, with the
// text of EINVAL.
TEST_F(FreistellerTest, APipeOrAPathWithANulByteNeverReachesTheScript)
{
    eingerichtet_vortaeuschen();
    auto const gestartet = test.home() / "gestartet";
    python_skript("touch '" + gestartet.string() + "'");
    ASSERT_EQ(::mkfifo((test.home() / "pipe.png").c_str(), 0600), 0);
    // Appending the char keeps the NUL inside the std::string; a C string literal would lose it.
    for (auto const& pfad : { (test.home() / "pipe.png").string(), (test.home() / "gestartet").string() + '\0' }) {
        auto const antwort = test.call("bild_freistellen_ki", { { "pfad", pfad } }, 20s);
        ASSERT_FALSE(antwort);
        EXPECT_EQ(antwort.error(), "Freistellen fehlgeschlagen: Invalid argument (os error 22)");
    }
    EXPECT_FALSE(fs::exists(gestartet));
}

TEST_F(FreistellerTest, ASuccessKeepsTheTwentyNewestResultsAndLeavesOtherFilesAlone)
{
    eingerichtet_vortaeuschen();
    auto const argv_log = test.home() / "argv";
    // Logs the argument count and then one argument per line, and writes the result to the fourth,
    // which is the output path.
    python_skript("printf '%s\\n' \"$#\" \"$@\" > '" + argv_log.string() + "'; echo PNG > \"$4\"");
    // With these 19, the new result and frei-notes.txt, 21 names start with "frei-". One has to go
    // to reach 20, and it is number 1000000000000; the notes count towards the twenty but are
    // kept.
    for (int i = 0; i < 19; ++i)
        std::ofstream(ordner / ("frei-" + std::to_string(1000000000000 + i) + ".png")) << i;
    std::ofstream(ordner / "frei-notes.txt") << "notes";
    std::ofstream(ordner / "anders.txt") << "anders";

    // The leading and inner spaces check that the path reaches the script untrimmed and as a
    // single argument.
    auto const antwort = test.call("bild_freistellen_ki", { { "pfad", " mein bild.png" } });

    ASSERT_TRUE(antwort) << antwort.error();
    auto const ergebnis = fs::path(antwort->get<std::string>());
    EXPECT_EQ(ergebnis.parent_path(), ordner);
    EXPECT_TRUE(std::regex_match(ergebnis.filename().string(), std::regex("frei-[0-9]{13}\\.png"))) << ergebnis;
    EXPECT_EQ(testing::datei_inhalt(ergebnis), "PNG\n");
    EXPECT_EQ(testing::datei_inhalt(argv_log), "4\n" + (ordner / "freistellen.py").string() + "\n"
            + (ordner / "birefnet-general-lite.onnx").string() + "\n mein bild.png\n" + ergebnis.string() + "\n");

    std::size_t frei = 0;
    for (auto const& eintrag : fs::directory_iterator(ordner))
        frei += eintrag.path().filename().string().starts_with("frei-");
    EXPECT_EQ(frei, 20u);
    EXPECT_FALSE(fs::exists(ordner / "frei-1000000000000.png"));
    EXPECT_TRUE(fs::exists(ordner / "frei-1000000000001.png"));
    EXPECT_TRUE(fs::exists(ordner / "frei-notes.txt"));
    EXPECT_TRUE(fs::exists(ordner / "anders.txt"));
    // Nothing in this test ran the set-up, so the removal itself must have written the script
    // before starting it.
    EXPECT_EQ(testing::datei_inhalt(ordner / "freistellen.py"), freisteller::skript);
}

// The script itself, on Debian's Python with numpy and Pillow and a stub in place of ONNX Runtime.
class FreistellSkriptTest : public FreistellerTest {
protected:
    // The base has to run first, since it fills in the paths the helpers use. The variables are
    // set before a command runs because the script inherits them from this process.
    void SetUp() override
    {
        FreistellerTest::SetUp();
        ASSERT_TRUE(fs::exists(debian_python)) << "python3, python3-numpy and python3-pil are needed";
        studio_umgebung_da();
        eingerichtet_vortaeuschen();
        ::setenv("PYTHONPATH", stub_dir().c_str(), 1);
        ::setenv("ORT_STUB_LOG", (test.home() / "ort.json").c_str(), 1);
    }

    // A picture of one colour as PPM, which Pillow reads.
    fs::path bild(int breite, int hoehe)
    {
        // The name holds the width alone, so a second picture of the same width in one test would
        // overwrite the first.
        auto const pfad = test.home() / ("bild-" + std::to_string(breite) + ".ppm");
        std::ofstream out(pfad, std::ios::binary);
        out << "P6\n" << breite << " " << hoehe << "\n255\n";
        // Three bytes per pixel in the order red, green, blue: 64 by 48 gives 3072 pixels and 9216
        // bytes after the header.
        for (int i = 0; i < breite * hoehe; ++i)
            out << static_cast<char>(200) << static_cast<char>(100) << static_cast<char>(50);
        return pfad;
    }

    // Size, mode and the alpha channel's extremes of a picture, read back with Pillow.
    json untersuchen(fs::path const& pfad)
    {
        // Runs a short Python program whose first argument is the picture. It samples the two
        // upper corners of the alpha channel and the colour at (5,5), so the picture needs at
        // least 6 by 6 pixels and an alpha channel.
        auto const out = process::run_captured({ .argv = { debian_python.string(), "-c",
            "import json,sys\nfrom PIL import Image\nb=Image.open(sys.argv[1])\na=b.getchannel('A')\n"
            "print(json.dumps({'format':b.format,'mode':b.mode,'size':list(b.size),'alpha':list(a.getextrema()),"
            "'links':a.getpixel((0,0)),'rechts':a.getpixel((b.size[0]-1,0)),'farbe':list(b.getpixel((5,5))[:3])}))",
            pfad.string() } });
        EXPECT_TRUE(out && out->status.success()) << (out ? out->err : out.error());
        return json::parse(out ? out->out : "null");
    }
};

TEST_F(FreistellSkriptTest, FeedsTheModelANormalisedSquareAndCutsAtTheInputSize)
{
    auto const antwort = test.call("bild_freistellen_ki", { { "pfad", bild(64, 48).string() } }, 60s);

    ASSERT_TRUE(antwort) << antwort.error();
    auto const gefuettert = json::parse(testing::datei_inhalt(test.home() / "ort.json"));
    EXPECT_EQ(gefuettert["modell"], (ordner / "birefnet-general-lite.onnx").string());
    EXPECT_EQ(gefuettert["providers"], json::array({ "CPUExecutionProvider" }));
    EXPECT_EQ(gefuettert["name"], "input_image");
    // One picture, three colour channels, 1024 by 1024: the 64 by 48 input is stretched to the
    // model's square, while the result further down has its original size again.
    EXPECT_EQ(gefuettert["shape"], json::array({ 1, 3, 1024, 1024 }));
    EXPECT_EQ(gefuettert["dtype"], "float32");
    // Scaled to 0..1, then mean subtracted and divided by deviation, per channel: red 200 / 255 =
    // 0.7843, minus 0.485, divided by 0.229, is about 1.307. Green gives about -0.285 and blue
    // -0.933. One colour throughout means resizing cannot shift these values; the tolerance covers
    // float32 rounding.
    double const erwartet[] = { (200 / 255.0 - 0.485) / 0.229, (100 / 255.0 - 0.456) / 0.224, (50 / 255.0 - 0.406) / 0.225 };
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(gefuettert["pixel"][i].get<double>(), erwartet[i], 1e-4) << i;

    auto const ergebnis = untersuchen(antwort->get<std::string>());
    EXPECT_EQ(ergebnis["format"], "PNG");
    EXPECT_EQ(ergebnis["mode"], "RGBA");
    EXPECT_EQ(ergebnis["size"], json::array({ 64, 48 }));
    EXPECT_EQ(ergebnis["farbe"], json::array({ 200, 100, 50 }));
}

// The picture already has the model's input size, so it needs no scaling on the way in. The two
// corners fix the direction as well: an inverted mask would have the same extremes, 0 and 255, but
// swap left and right.
TEST_F(FreistellSkriptTest, TheMapsLowestScoreBecomesTransparentAndItsHighestOpaque)
{
    auto const antwort = test.call("bild_freistellen_ki", { { "pfad", bild(1024, 1024).string() } }, 60s);

    ASSERT_TRUE(antwort) << antwort.error();
    auto const ergebnis = untersuchen(antwort->get<std::string>());
    EXPECT_EQ(ergebnis["alpha"], json::array({ 0, 255 }));
    EXPECT_EQ(ergebnis["links"], 0);
    EXPECT_EQ(ergebnis["rechts"], 255);
}

// Pillow recognises a picture by its content, so the .png ending does not help. Just the start of
// the message is compared, since the rest names the file.
TEST_F(FreistellSkriptTest, APathThatIsNotAPictureFailsWithTheScriptsExceptionLine)
{
    std::ofstream(test.home() / "text.png") << "kein Bild";

    auto const antwort = test.call("bild_freistellen_ki", { { "pfad", (test.home() / "text.png").string() } }, 60s);

    ASSERT_FALSE(antwort);
    EXPECT_TRUE(antwort.error().starts_with("Freistellen fehlgeschlagen: PIL.UnidentifiedImageError: cannot identify image file"))
        << antwort.error();
}

} // namespace
} // namespace quonda_ai_lib::studio

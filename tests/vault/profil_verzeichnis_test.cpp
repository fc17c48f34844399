// The profile registry file: what the reader accepts, repairs and rejects, and the writer's exact bytes.
#include "support/test_app.hpp"

#include "vault/profil/verzeichnis.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using profil::Verzeichnis;

namespace quonda_ai_lib::profil {
// Failures show the registry as the page would get it.
static void PrintTo(Verzeichnis const& verzeichnis, std::ostream* out)
{
    *out << ordered_json(verzeichnis).dump();
}
} // namespace quonda_ai_lib::profil

namespace {

namespace fs = std::filesystem;

// Dereferences without a check, which needs an app with a known configuration folder. The last
// test therefore asks verzeichnis_datei directly.
fs::path datei(TestApp& t)
{
    return *profil::verzeichnis_datei(t.app());
}

// Bypasses the profile writer, so a test can put down text that the writer would not produce, and
// makes missing parent folders first.
void schreiben(fs::path const& pfad, std::string const& text)
{
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary) << text;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string lesen(fs::path const& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The order of a directory_iterator is unspecified, so the names are sorted before they are
// compared.
std::vector<std::string> namen_in(fs::path const& ordner)
{
    std::vector<std::string> namen;
    for (auto const& eintrag : fs::directory_iterator(ordner))
        namen.push_back(eintrag.path().filename().string());
    std::ranges::sort(namen);
    return namen;
}

// Two blanks per level and no line break after the last brace. The writer must match this exactly,
// and the failed-write test uses it as the content that has to survive.
std::string const standard_text = "{\n"
                                  "  \"aktiv\": \"haupt\",\n"
                                  "  \"liste\": [\n"
                                  "    {\n"
                                  "      \"id\": \"haupt\",\n"
                                  "      \"name\": \"Hauptprofil\"\n"
                                  "    }\n"
                                  "  ]\n"
                                  "}";

} // namespace

// There are two outcomes for a file that is not right. A sound structure is repaired: a missing
// main profile is put in front, an unlisted active id becomes "haupt". A broken structure gives
// the whole default, and no entries are rescued from it.
TEST(ProfilVerzeichnis, ReaderAcceptsRepairsOrFallsBackToTheDefault)
{
    Verzeichnis const standard = Verzeichnis::standard();
    // Several spellings have to give this same value. For example, a list with just p1 gets
    // "haupt" in front, and p1 stays active because it is listed.
    Verzeichnis const mit_p1 { "p1", { { "haupt", "Hauptprofil" }, { "p1", "Eins" } } };
    std::string const gut = R"({"aktiv":"p1","liste":[{"id":"haupt","name":"Hauptprofil"},{"id":"p1","name":"Eins"}]})";
    struct Case {
        char const* what;
        std::string text;
        Verzeichnis erwartet;
    };
    // The cases run from accepted forms through repaired ones to those that give the default.
    // Strictness reaches into ignored parts: an unknown key is fine, but a key given twice inside
    // its value rejects the file.
    Case const cases[] = {
        { "a well-formed file", gut, mit_p1 },
        { "white space around and inside, members in any order",
            " \r\n\t{ \"liste\" : [ { \"name\":\"Hauptprofil\" , \"id\":\"haupt\" },\n{\"id\":\"p1\",\"name\":\"Eins\"} ] ,"
            "\"aktiv\":\"p1\" }\n\t ",
            mit_p1 },
        { "keys other than the fields are ignored at both levels",
            R"({"x":{"a":[1]},"aktiv":"p1","liste":[{"id":"haupt","name":"Hauptprofil","farbe":3},{"id":"p1","name":"Eins"}]})",
            mit_p1 },
        { "the array form", R"(["p1",[["haupt","Hauptprofil"],["p1","Eins"]]])", mit_p1 },
        { "array-form entries inside the object form", R"({"aktiv":"p1","liste":[["haupt","Hauptprofil"],["p1","Eins"]]})",
            mit_p1 },
        { "a list without the main profile gets it in front; the active p1 stays",
            R"({"aktiv":"p1","liste":[{"id":"p1","name":"Eins"}]})", mit_p1 },
        { "an active id not in the list becomes the main profile",
            R"({"aktiv":"p2","liste":[{"id":"p1","name":"Eins"}]})",
            { "haupt", { { "haupt", "Hauptprofil" }, { "p1", "Eins" } } } },
        { "ids are compared case-sensitively: \"HAUPT\" is not the main profile's id, nor any other",
            R"({"aktiv":"HAUPT","liste":[{"id":"HAUPT","name":"Gross"}]})", standard },
        { "an empty list gets the main profile", R"({"aktiv":"haupt","liste":[]})", standard },
        { "a renamed main profile keeps its name", R"({"aktiv":"haupt","liste":[{"id":"haupt","name":"Ich"}]})",
            { "haupt", { { "haupt", "Ich" } } } },
        { "two entries with the same id are both kept, and empty names stay",
            R"({"aktiv":"p1","liste":[{"id":"p1","name":"A"},{"id":"haupt","name":""},{"id":"p1","name":"B"}]})",
            { "p1", { { "p1", "A" }, { "haupt", "" }, { "p1", "B" } } } },
        { "an empty file", "", standard },
        { "only white space", " \t\r\n ", standard },
        { "an empty object", "{}", standard },
        { "an object without liste", R"({"aktiv":"haupt"})", standard },
        { "an object without aktiv", R"({"liste":[{"id":"p1","name":"Eins"}]})", standard },
        { "a byte-order mark before the brace", "\xEF\xBB\xBF" + gut, standard },
        { "text after the object", gut + "x", standard },
        { "a second value after the object", gut + " {}", standard },
        { "a key given twice at the top", R"({"aktiv":"p1","aktiv":"p1","liste":[{"id":"p1","name":"Eins"}]})",
            standard },
        { "a key given twice in an entry", R"({"aktiv":"p1","liste":[{"id":"p1","name":"Eins","name":"Eins"}]})",
            standard },
        { "a key given twice in an ignored value", R"({"x":{"a":1,"a":2},"aktiv":"p1","liste":[{"id":"p1","name":"E"}]})",
            standard },
        { "a number as name", R"({"aktiv":"p1","liste":[{"id":"p1","name":7}]})", standard },
        { "null as aktiv", R"({"aktiv":null,"liste":[]})", standard },
        { "an entry that is not an object", R"({"aktiv":"p1","liste":["p1"]})", standard },
        { "an entry without a name", R"({"aktiv":"p1","liste":[{"id":"p1"}]})", standard },
        { "an array form with a third field", R"(["p1",[["p1","Eins"]],0])", standard },
        { "an array-form entry with a third field", R"(["p1",[["p1","Eins","x"]]])", standard },
        { "a top-level string", R"("haupt")", standard },
        { "not JSON", "aktiv = p1", standard },
        { "a comment", "// x\n" + gut, standard },
        { "bytes that are not UTF-8", R"({"aktiv":"p1","liste":[{"id":"p1","name":"E)" "\xFF" R"("}]})", standard },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        schreiben(datei(t), c.text);
        EXPECT_EQ(profil::laden(t.app()), c.erwartet);
        // Repairs live in memory: the file keeps its old text even when laden answers something
        // else.
        EXPECT_EQ(lesen(datei(t)), c.text) << "reading never writes";
    }
}

// Reading has no error to report, so both a missing file and one that cannot be read give the
// default.
TEST(ProfilVerzeichnis, MissingOrUnreadableFileReadsAsTheDefaultAndIsNotCreated)
{
    TestApp t;
    EXPECT_EQ(profil::laden(t.app()), Verzeichnis::standard());
    EXPECT_FALSE(fs::exists(datei(t)));

    // Creates a folder under the name of the registry file, so the path exists but holds no text
    // to read.
    fs::create_directories(datei(t));
    EXPECT_EQ(profil::laden(t.app()), Verzeichnis::standard());
}

// The whole file is compared as bytes, so indentation, key order and escaping are all fixed.
// Umlauts stay raw UTF-8, while quotes, backslashes and control characters are escaped.
TEST(ProfilVerzeichnis, WriterProducesTheExactBytes)
{
    struct Case {
        char const* what;
        Verzeichnis verzeichnis;
        std::string text;
    };
    // In the second text the literal is split before "e", because a hex escape takes all hex
    // digits that follow and \x9Fe would be one too large value. The third case shows that the
    // writer repairs nothing: an odd active id and an empty list go out as given.
    Case const cases[] = {
        { "the default registry", Verzeichnis::standard(), standard_text },
        { "umlauts and a check mark as raw UTF-8",
            { "p1700000000000", { { "haupt", "Hauptprofil" }, { "p1700000000000", "Grüße ✓" } } },
            "{\n"
            "  \"aktiv\": \"p1700000000000\",\n"
            "  \"liste\": [\n"
            "    {\n"
            "      \"id\": \"haupt\",\n"
            "      \"name\": \"Hauptprofil\"\n"
            "    },\n"
            "    {\n"
            "      \"id\": \"p1700000000000\",\n"
            "      \"name\": \"Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93\"\n"
            "    }\n"
            "  ]\n"
            "}" },
        { "an empty list and escaped characters", { "a\"b\\c\n\x01", {} },
            "{\n"
            "  \"aktiv\": \"a\\\"b\\\\c\\n\\u0001\",\n"
            "  \"liste\": []\n"
            "}" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        ASSERT_TRUE(profil::speichern(t.app(), c.verzeichnis).has_value()) << "creates the missing folder";
        EXPECT_EQ(lesen(datei(t)), c.text);
        // The registry must be alone in its folder, so a helper file used while writing may not
        // stay behind.
        EXPECT_EQ(namen_in(datei(t).parent_path()), std::vector<std::string> { "profile.json" });
    }
}

// A valid file is saved first, then a larger one fails halfway. The old registry must survive
// whole, which rules out writing over it in place.
TEST(ProfilVerzeichnis, FailedWriteLeavesTheOldFileAndNoNewFile)
{
    TestApp t;
    ASSERT_TRUE(profil::speichern(t.app(), Verzeichnis::standard()).has_value());
    Verzeichnis gross = Verzeichnis::standard();
    // A name of 4096 bytes pushes the text well past the limit of 1024 set below, while the
    // default registry fits under it.
    gross.liste.push_back({ "p1", std::string(4096, 'x') });

    // A file-size limit makes the write itself fail, also for root.
    rlimit vorher {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &vorher), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that speichern can report.
    auto signal_vorher = std::signal(SIGXFSZ, SIG_IGN);
    // Copies the old limits and lowers just the soft one. The hard limit stays, so the process may
    // raise the soft limit again without special rights.
    rlimit klein = vorher;
    klein.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &klein), 0);
    auto ergebnis = profil::speichern(t.app(), gross);
    ::setrlimit(RLIMIT_FSIZE, &vorher);
    // Limit and signal handler belong to the whole process. They are put back before the first
    // ASSERT, which would otherwise leave the test early and let later tests run under the small
    // limit.
    std::signal(SIGXFSZ, signal_vorher);

    ASSERT_FALSE(ergebnis.has_value());
    EXPECT_EQ(ergebnis.error(), "File too large (os error 27)");
    EXPECT_EQ(lesen(datei(t)), standard_text);
    EXPECT_EQ(namen_in(datei(t).parent_path()), std::vector<std::string> { "profile.json" });
}

// Unlike the case above, the failure comes before there is a file to write, and the system's
// message has to reach the caller unchanged.
TEST(ProfilVerzeichnis, WriteFailsWithTheFolderError)
{
    TestApp t;
    // The data folder's parent is a file, so the folder cannot be made.
    schreiben(t.home() / ".local" / "share", "");
    auto ergebnis = profil::speichern(t.app(), Verzeichnis::standard());
    ASSERT_FALSE(ergebnis.has_value());
    EXPECT_EQ(ergebnis.error(), "Not a directory (os error 20)");
}

// With no environment there is no path for the registry. Reading still answers the default so the
// app can run, but saving must report an error, or a change would be lost without notice.
TEST(ProfilVerzeichnis, UnknownConfigurationFolderReadsTheDefaultAndRefusesToWrite)
{
    platform::headless::HeadlessPlatform plattform;
    App app(Paths::from_environment([](char const*) { return std::optional<std::string> {}; }), plattform);
    EXPECT_FALSE(profil::verzeichnis_datei(app).has_value());
    EXPECT_EQ(profil::laden(app), Verzeichnis::standard());
    auto ergebnis = profil::speichern(app, Verzeichnis::standard());
    ASSERT_FALSE(ergebnis.has_value());
    EXPECT_EQ(ergebnis.error(), "Kein Konfigurationsordner");
}

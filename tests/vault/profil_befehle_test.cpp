// The profile commands through the bridge, and the active profile's database URL and data folder.
#include "support/test_app.hpp"

#include "vault/profil/profil.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <sstream>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using profil::Verzeichnis;

namespace quonda_ai_lib::profil {
// Failures show the registry as the page would get it.
static void PrintTo(Verzeichnis const& verzeichnis, std::ostream* out)
{
    *out << ordered_json(verzeichnis).dump();
}
// Without this overload a failed comparison of single entries, such as liste.back(), would not
// print the id and name in readable form.
static void PrintTo(Profil const& profil, std::ostream* out)
{
    *out << profil.id << " / " << profil.name;
}
} // namespace quonda_ai_lib::profil

namespace {

namespace fs = std::filesystem;

// Turns both outcomes into one string, so a single comparison covers success and failure. A string
// answer keeps its JSON quotes, and a command without a result gives "null".
std::string antwort(Answer const& a)
{
    return a ? a->dump() : "error: " + a.error();
}

// Builds the text antwort gives for a failure; the prefix must stay the same in both.
std::string fehler(std::string text)
{
    return "error: " + text;
}

// Dereferences without a check, so it needs an app whose folders are known, as with TestApp. The
// app without an environment in the last test must not be passed here.
fs::path daten(TestApp& t)
{
    return *t.app().paths().data_dir();
}

fs::path konfiguration(TestApp& t)
{
    return *t.app().paths().config_dir();
}

// A file that is missing or cannot be opened reads as an empty string, so a comparison with
// expected content fails instead of throwing.
std::string lesen(fs::path const& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the missing parent folders first, because ofstream creates files but no folders. An
// existing file is replaced.
void anlegen(fs::path const& pfad, std::string const& text = "x")
{
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary) << text;
}

// Writes the registry and answers the file's bytes.
std::string einrichten(TestApp& t, Verzeichnis const& verzeichnis)
{
    // Goes through the real writer, so the returned bytes are what a later command would produce
    // for an unchanged registry. Tests keep them to show that a refused command wrote nothing.
    EXPECT_TRUE(profil::speichern(t.app(), verzeichnis).has_value());
    return lesen(*profil::verzeichnis_datei(t.app()));
}

std::string datei_text(TestApp& t)
{
    return lesen(*profil::verzeichnis_datei(t.app()));
}

} // namespace

// Even the configuration folder must stay absent: listing answers the default from memory and does
// not save it.
TEST(ProfilBefehle, ListWithoutFileAnswersTheDefaultAndCreatesNothing)
{
    TestApp t;
    EXPECT_EQ(antwort(t.call("profil_liste")), R"({"aktiv":"haupt","liste":[{"id":"haupt","name":"Hauptprofil"}]})");
    EXPECT_FALSE(fs::exists(konfiguration(t)));
}

// The name has a no-break space in front and blank, tab and line break behind, and just "Arbeit"
// may be stored. The answer is the new id, which the list must then show as active without a
// separate switch.
TEST(ProfilBefehle, NeuStoresTheTrimmedNameLastAndMakesItActive)
{
    TestApp t;
    auto id = t.call("profil_neu", { { "name", "\u00A0 Arbeit \t\n" } });
    ASSERT_TRUE(id.has_value()) << id.error();
    ASSERT_TRUE(id->is_string());
    std::string text = id->get<std::string>();
    // The id has to be "p" and 13 digits, for instance p1700000000001. Deleting accepts this form,
    // so a change to how ids are made must keep to it.
    EXPECT_TRUE(std::regex_match(text, std::regex("p[0-9]{13}"))) << text;
    EXPECT_EQ(antwort(t.call("profil_liste")),
        R"({"aktiv":")" + text + R"(","liste":[{"id":"haupt","name":"Hauptprofil"},{"id":")" + text
            + R"(","name":"Arbeit"}]})");
    // Nothing but the registry is made.
    EXPECT_FALSE(fs::exists(konfiguration(t) / "profile"));
}

// Creating and renaming must treat names alike, so each case runs through both commands. An empty
// gespeichert means the name is refused and the file keeps its bytes.
TEST(ProfilBefehle, NamesAreTrimmedAndCutAtFortyCharactersAndBlankNamesRefused)
{
    // Each "ä" takes two bytes, so 45 of them make 90 bytes. Cutting at 40 characters leaves 80
    // bytes; cutting at 40 bytes would keep just 20 letters.
    std::string zweibyte;
    for (int i = 0; i < 45; ++i)
        zweibyte += "ä";
    struct Case {
        char const* what;
        std::string name;
        std::optional<std::string> gespeichert;
    };
    Case const cases[] = {
        { "blanks, tabs and line breaks only", " \t\r\n ", std::nullopt },
        { "no-break, thin and ideographic spaces only", "\u00A0\u2009\u3000", std::nullopt },
        { "empty", "", std::nullopt },
        { "white space at both ends, no-break spaces included", "\u00A0 Anna Lena \u3000", "Anna Lena" },
        { "41 characters keep the first 40", std::string(41, 'a'), std::string(40, 'a') },
        { "45 two-byte letters keep 40 of them, 80 bytes", zweibyte, zweibyte.substr(0, 80) },
        { "umlauts and a check mark stay as they are", "Grüße ✓", "Grüße ✓" },
    };
    // Entry p1 stands at index 1, where the rename half looks for the new name; the create half
    // looks at the end of the list.
    Verzeichnis const vorher { "haupt", { { "haupt", "Hauptprofil" }, { "p1", "Alt" } } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TestApp t;
            std::string bytes = einrichten(t, vorher);
            auto neu = t.call("profil_neu", { { "name", c.name } });
            if (c.gespeichert) {
                ASSERT_TRUE(neu.has_value()) << neu.error();
                auto liste = profil::laden(t.app()).liste;
                // The stored id must be the one the command answered, since the caller has nothing
                // else to address the new profile by.
                EXPECT_EQ(liste.back(), (profil::Profil { neu->get<std::string>(), *c.gespeichert }));
            } else {
                EXPECT_EQ(antwort(neu), fehler("Bitte einen Namen angeben"));
                EXPECT_EQ(datei_text(t), bytes);
            }
        }
        {
            // A fresh app keeps the profile made above out of the rename check.
            TestApp t;
            std::string bytes = einrichten(t, vorher);
            auto umbenannt = t.call("profil_umbenennen", { { "id", "p1" }, { "name", c.name } });
            if (c.gespeichert) {
                EXPECT_EQ(antwort(umbenannt), "null");
                EXPECT_EQ(profil::laden(t.app()).liste[1], (profil::Profil { "p1", *c.gespeichert }));
            } else {
                EXPECT_EQ(antwort(umbenannt), fehler("Bitte einen Namen angeben"));
                EXPECT_EQ(datei_text(t), bytes);
            }
        }
    }

    // With no registry yet, a refused name must not cause the default one to be written.
    TestApp ohne_datei;
    EXPECT_EQ(antwort(ohne_datei.call("profil_neu", { { "name", "  " } })), fehler("Bitte einen Namen angeben"));
    EXPECT_FALSE(fs::exists(*profil::verzeichnis_datei(ohne_datei.app())));
}

// Unknown ids leave the file untouched. The second half shows what a known id does when the list
// holds it twice: the switch works and the rename changes the first match.
TEST(ProfilBefehle, SwitchAndRenameRefuseIdsNotInTheList)
{
    Verzeichnis const vorher { "haupt", { { "haupt", "Hauptprofil" }, { "p1", "Eins" }, { "p1", "Doppelt" } } };
    struct Case {
        char const* what;
        std::string id;
    };
    Case const cases[] = {
        { "an id of no profile", "p2" },
        { "ids compare case-sensitively", "P1" },
        { "ids compare exactly, blanks included", "p1 " },
        { "the empty id", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        std::string bytes = einrichten(t, vorher);
        EXPECT_EQ(antwort(t.call("profil_wechseln", { { "id", c.id } })), fehler("Unbekanntes Profil"));
        EXPECT_EQ(antwort(t.call("profil_umbenennen", { { "id", c.id }, { "name", "X" } })),
            fehler("Unbekanntes Profil"));
        // Both the id and the name are wrong here, and the name error must win: the name is
        // checked before the id is looked up.
        EXPECT_EQ(antwort(t.call("profil_umbenennen", { { "id", c.id }, { "name", " " } })),
            fehler("Bitte einen Namen angeben"));
        EXPECT_EQ(datei_text(t), bytes);
    }

    TestApp t;
    einrichten(t, vorher);
    EXPECT_EQ(antwort(t.call("profil_wechseln", { { "id", "p1" } })), "null");
    EXPECT_EQ(antwort(t.call("profil_umbenennen", { { "id", "p1" }, { "name", "Erster" } })), "null");
    EXPECT_EQ(antwort(t.call("profil_umbenennen", { { "id", "haupt" }, { "name", "Ich" } })), "null");
    // The second p1 keeps the name "Doppelt". The main profile can be renamed like another one,
    // and the active id is still p1 after both renames.
    EXPECT_EQ(profil::laden(t.app()),
        (Verzeichnis { "p1", { { "haupt", "Ich" }, { "p1", "Erster" }, { "p1", "Doppelt" } } }));
}

// The order shows where two reasons apply: "haupt" while active gets the main-profile message, not
// the one for the open profile. Ids of a wrong form come last, before anything is deleted.
TEST(ProfilBefehle, DeleteChecksMainActiveAndShapeInThatOrder)
{
    std::string const eins = "p1700000000001";
    struct Case {
        char const* what;
        std::string aktiv;
        std::string id;
        // Without a value the delete must succeed, even though no profile or folder with that id
        // exists.
        std::optional<std::string> fehler;
    };
    Case const cases[] = {
        { "the main profile while another is active", eins, "haupt", "Das Hauptprofil kann nicht gelöscht werden" },
        { "the main profile while it is active", "haupt", "haupt", "Das Hauptprofil kann nicht gelöscht werden" },
        { "the active profile", eins, eins, "Das geöffnete Profil kann nicht gelöscht werden" },
        { "an id of another form is never active, even when the file says so", "Konto", "Konto", "Ungültiges Profil" },
        { "more digits than a clock gives", "haupt", "p" + std::string(21, '1'), "Ungültiges Profil" },
        { "a letter after the digits", "haupt", "p123a", "Ungültiges Profil" },
        { "an upper-case P", "haupt", "P1700000000001", "Ungültiges Profil" },
        { "another letter than p", "haupt", "q1700000000001", "Ungültiges Profil" },
        { "the empty id", "haupt", "", "Ungültiges Profil" },
        { "path characters", "haupt", "p1/../..", "Ungültiges Profil" },
        { "digits that are not ASCII", "haupt", "p\u0661\u0662", "Ungültiges Profil" },
        { "p alone is well-formed", "haupt", "p", std::nullopt },
        { "a well-formed id of no profile and no folder", "haupt", "p999", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        Verzeichnis vorher { c.aktiv, { { "haupt", "Hauptprofil" }, { eins, "Eins" } } };
        // Puts the odd active id into the list as well, so that its form alone is what
        // disqualifies it. The reader skips "Konto" and falls back to "haupt", so the answer is
        // about the form and not about an open profile.
        if (c.aktiv != "haupt" && c.aktiv != eins)
            vorher.liste.push_back({ c.aktiv, "Schief" });
        std::string bytes = einrichten(t, vorher);
        auto a = t.call("profil_loeschen", { { "id", c.id } });
        if (c.fehler)
            EXPECT_EQ(antwort(a), fehler(*c.fehler));
        else
            EXPECT_EQ(antwort(a), "null");
        // This holds for the successful cases too: deleting p999, which is not listed, leaves the
        // registry byte for byte as it was.
        EXPECT_EQ(datei_text(t), bytes);
    }
}

// The id p2 is listed twice, and both entries must go along with the nested folder. p3 is the
// control: its entry and its file stay.
TEST(ProfilBefehle, DeleteRemovesTheFoldersAndEveryEntryWithTheId)
{
    TestApp t;
    einrichten(t, { "haupt", { { "haupt", "Hauptprofil" }, { "p2", "Zwei" }, { "p3", "Drei" }, { "p2", "Zwei bis" } } });
    fs::path profile = konfiguration(t) / "profile";
    anlegen(profile / "p2" / "quonda.db");
    anlegen(profile / "p2" / "media" / "tief" / "bild.png");
    anlegen(profile / "p3" / "quonda.db");

    EXPECT_EQ(antwort(t.call("profil_loeschen", { { "id", "p2" } })), "null");
    EXPECT_FALSE(fs::exists(profile / "p2"));
    EXPECT_TRUE(fs::exists(profile / "p3" / "quonda.db"));
    EXPECT_EQ(profil::laden(t.app()), (Verzeichnis { "haupt", { { "haupt", "Hauptprofil" }, { "p3", "Drei" } } }));
}

// Two situations are covered: the profile folder is itself a link, and a real profile folder
// contains links to a folder and to a file. Following a link while deleting would destroy data
// outside the profile.
TEST(ProfilBefehle, DeleteRemovesLinksNeverTheirTargets)
{
    TestApp t;
    einrichten(t, { "haupt", { { "haupt", "Hauptprofil" }, { "p2", "Verlinkt" }, { "p3", "Mit Link innen" } } });
    fs::path profile = konfiguration(t) / "profile";
    anlegen(t.home() / "woanders" / "daten.txt");
    anlegen(t.home() / "extern" / "bild.png");
    fs::create_directories(profile / "p3");
    fs::create_directory_symlink(t.home() / "woanders", profile / "p2");
    fs::create_directory_symlink(t.home() / "extern", profile / "p3" / "media");
    fs::create_symlink(t.home() / "extern" / "bild.png", profile / "p3" / "bild.png");

    EXPECT_EQ(antwort(t.call("profil_loeschen", { { "id", "p2" } })), "null");
    // symlink_status looks at the link itself. A plain exists follows the link and would also
    // answer false for a leftover link whose target had been deleted.
    EXPECT_FALSE(fs::exists(fs::symlink_status(profile / "p2"))) << "the link is gone";
    EXPECT_EQ(lesen(t.home() / "woanders" / "daten.txt"), "x") << "its target stays";

    EXPECT_EQ(antwort(t.call("profil_loeschen", { { "id", "p3" } })), "null");
    EXPECT_FALSE(fs::exists(fs::symlink_status(profile / "p3")));
    EXPECT_EQ(lesen(t.home() / "extern" / "bild.png"), "x");
    // With p2 and p3 gone the main profile is left, which equals the default registry.
    EXPECT_EQ(profil::laden(t.app()), Verzeichnis::standard());
}

TEST(ProfilBefehle, MainProfileUsesTheApplicationFolders)
{
    TestApp t;
    EXPECT_EQ(antwort(t.call("profil_db_url")), R"("sqlite:quonda.db")");
    EXPECT_EQ(profil::aktive_db_url(t.app()), "sqlite:quonda.db");
    EXPECT_EQ(profil::datenordner(t.app()).value(), daten(t));
    EXPECT_FALSE(fs::exists(konfiguration(t))) << "nothing is created for the main profile";
}

// The two URL functions differ: the command answers the text, and after aktive_db_url the folder
// for the database must exist as well. The data folder gets the same "profile/<id>" ending but is
// not created by asking for it.
TEST(ProfilBefehle, AnotherProfileUsesItsOwnFolderAndStartUpCreatesIt)
{
    TestApp t;
    // Creating the profile also makes it active, so no switch is needed before the URL is asked
    // for.
    std::string id = t.call("profil_neu", { { "name", "Zwei" } })->get<std::string>();
    std::string url = "sqlite:profile/" + id + "/quonda.db";

    EXPECT_EQ(antwort(t.call("profil_db_url")), "\"" + url + "\"");
    EXPECT_EQ(profil::datenordner(t.app()).value(), daten(t) / "profile" / id);
    EXPECT_FALSE(fs::exists(daten(t) / "profile" / id)) << "the data folder is not created";

    EXPECT_EQ(profil::aktive_db_url(t.app()), url);
    EXPECT_TRUE(fs::is_directory(konfiguration(t) / "profile" / id));

    // Switching back must show at once in the same app, so neither answer may be remembered from
    // the earlier calls.
    EXPECT_EQ(antwort(t.call("profil_wechseln", { { "id", "haupt" } })), "null");
    EXPECT_EQ(antwort(t.call("profil_db_url")), R"("sqlite:quonda.db")");
    EXPECT_EQ(profil::datenordner(t.app()).value(), daten(t));
}

// Ids become parts of paths, so an id of another form must be dropped on reading and refused by
// the commands. Each case plants one as both the active and a listed id, next to a valid p1 that
// has to survive.
TEST(ProfilBefehle, IdsOfAnotherFormAreSkippedEverywhereAndNeverLeadOutOfTheFolders)
{
    struct Case {
        char const* what;
        std::string id;
    };
    Case const cases[] = {
        { "two dots", ".." },
        { "a step up", "../x" },
        { "many steps up", "../../../../../x" },
        { "an absolute path", "/tmp/quonda-profil-draussen" },
        { "a folder inside", "a/b" },
        { "a p id with a path after it", "p1/../../x" },
        { "empty", "" },
        { "very long", "p" + std::string(300, '7') },
        { "a line break", "p1\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        // The JSON is built by hand and written straight to disk, because the commands make their
        // own ids and offer no way to store one like these.
        ordered_json datei = { { "aktiv", c.id },
            { "liste", { { { "id", "haupt" }, { "name", "Hauptprofil" } }, { { "id", c.id }, { "name", "Fremd" } },
                           { { "id", "p1" }, { "name", "Eins" } } } } };
        anlegen(*profil::verzeichnis_datei(t.app()), datei.dump(2));

        EXPECT_EQ(antwort(t.call("profil_liste")),
            R"({"aktiv":"haupt","liste":[{"id":"haupt","name":"Hauptprofil"},{"id":"p1","name":"Eins"}]})");
        EXPECT_EQ(antwort(t.call("profil_db_url")), R"("sqlite:quonda.db")");
        EXPECT_EQ(profil::aktive_db_url(t.app()), "sqlite:quonda.db");
        EXPECT_EQ(profil::datenordner(t.app()).value(), daten(t));
        // An image import tests a path that writes real data. "eA==" is Base64 for the single byte
        // "x", and the file must land under the main profile's images, not under the planted id.
        auto bild = t.call("import_image_bytes", { { "nodeId", "insel" }, { "base64Png", "eA==" } });
        ASSERT_TRUE(bild) << bild.error();
        EXPECT_TRUE(bild->get<std::string>().starts_with((daten(t) / "images" / "insel").string())) << bild->dump();

        // Switch and rename look the id up in the list, where it was skipped, so they call it
        // unknown. Delete checks the form and therefore gives another message.
        EXPECT_EQ(antwort(t.call("profil_wechseln", { { "id", c.id } })), fehler("Unbekanntes Profil"));
        EXPECT_EQ(antwort(t.call("profil_umbenennen", { { "id", c.id }, { "name", "X" } })), fehler("Unbekanntes Profil"));
        EXPECT_EQ(antwort(t.call("profil_loeschen", { { "id", c.id } })), fehler("Ungültiges Profil"));
        EXPECT_TRUE(lesen(*t.app().paths().log_dir() / "protokoll.log").find("ungültiger Kennung") != std::string::npos);

        // Everything in the home lies in the data folder or the log folder, or on the way to them.
        for (auto const& eintrag : fs::recursive_directory_iterator(t.home())) {
            fs::path const& pfad = eintrag.path();
            bool const erlaubt = std::ranges::any_of(std::array { daten(t), konfiguration(t), *t.app().paths().log_dir() },
                [&](fs::path const& ordner) {
                    // mismatch walks both paths part by part. If the folder ends first or
                    // together, the entry lies in it or is it; if the entry ends first, it is a
                    // parent on the way. With folder /h/a/b, both /h/a/b/c and /h/a pass, but /h/x
                    // stops at a/x and fails.
                    auto const [o, p] = std::mismatch(ordner.begin(), ordner.end(), pfad.begin(), pfad.end());
                    return o == ordner.end() || p == pfad.end();
                });
            EXPECT_TRUE(erlaubt) << pfad;
        }
        // Appending an absolute path with the / operator of std::filesystem replaces the left
        // side, so this id would lead outside the home, where the walk above does not look.
        EXPECT_FALSE(fs::exists("/tmp/quonda-profil-draussen"));
    }
}

// The start needs a URL in any event, so aktive_db_url must still answer when the folder cannot be
// made and when no folder is known at all. The failure then shows up later, on opening.
TEST(ProfilBefehle, StartUpUrlNeverFails)
{
    TestApp t;
    std::string id = t.call("profil_neu", { { "name", "Zwei" } })->get<std::string>();
    // A file where the profiles' folder belongs: the folder cannot be made.
    anlegen(konfiguration(t) / "profile");
    EXPECT_EQ(profil::aktive_db_url(t.app()), "sqlite:profile/" + id + "/quonda.db");

    platform::headless::HeadlessPlatform plattform;
    // The lookup answers no value for each variable, so the paths have nothing to derive a folder
    // from.
    App ohne_ordner(Paths::from_environment([](char const*) { return std::optional<std::string> {}; }), plattform);
    EXPECT_EQ(profil::aktive_db_url(ohne_ordner), "sqlite:quonda.db");
    // Unlike the URL, the data folder has no fallback, and its caller must handle the error.
    auto ordner = profil::datenordner(ohne_ordner);
    ASSERT_FALSE(ordner.has_value());
    EXPECT_EQ(ordner.error(), "unknown path");
}

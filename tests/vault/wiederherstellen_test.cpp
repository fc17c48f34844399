// `tresor_wiederherstellen`: a lost keychain entry put back from the recovery key, only when that key opens
// the database.
#include "umschalten_bau.hpp"

#include <cctype>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

constexpr char const* url = "sqlite:quonda.db";

// A key whose recovery key has an "O", an "I" and a "B" in it.
tresor::Schluessel verwechselbar()
{
    // Alternating 0x00 and 0x1d bytes give a recovery key holding all three look-alike letters.
    // The table test below asserts this before it relies on it, so a change of pattern shows up
    // there.
    tresor::Schluessel s;
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = i % 2 ? 0x1d : 0x00;
    return s;
}

// The recovery key typed with the look-alike digits, in lower case and in groups of another size.
std::string mit_ziffern(std::string const& wiederherstellung)
{
    std::string getippt;
    for (char c : wiederherstellung) {
        // Dashes are dropped before the length check, so they don't count towards the new groups.
        if (c == '-')
            continue;
        // The blanks already added count in size(), so one group is 8 characters plus a blank, 9
        // in all. At size 8 a blank goes in (8 % 9 == 8), next at 17, then at 26. It is added in
        // front of a character, so the text never ends in one.
        if (getippt.size() % 9 == 8)
            getippt += ' ';
        // The capitals are compared before anything is lowered; lowered first, an "O" would become
        // "o" and no longer match.
        getippt += c == 'O' ? '0' : c == 'I' ? '1' : c == 'B' ? '8' : static_cast<char>(std::tolower(c));
    }
    return getippt;
}

Answer wiederherstellen(TestApp& t, std::string const& text, std::string const& db = url)
{
    return t.call("tresor_wiederherstellen", { { "db", db }, { "text", text } });
}

std::optional<std::string> gespeichert(TestApp& t)
{
    // Reads the keychain itself and not the app's own lookup, so the tests see what was really
    // stored.
    auto s = tresor::schluessel_lesen(t.platform().keychain(), url);
    if (!s)
        return std::nullopt;
    // The view points into a temporary hex object, so it is copied into a string before that
    // object goes.
    return std::string(tresor::schluessel_hex(s->bytes()).view());
}

TEST(Wiederherstellen, OnlyAKeyThatOpensTheDatabaseIsStored)
{
    struct Case {
        char const* what;
        bool verschluesselt; // else a plain database
        std::string text;
        char const* antwort;
    };
    std::string const richtig = tresor::wiederherstellungsschluessel(verwechselbar());
    std::string const getippt = mit_ziffern(richtig);
    // Without all three digits in the typed text, the look-alike case would pass without testing
    // the replacement.
    ASSERT_NE(getippt.find('0'), std::string::npos);
    ASSERT_NE(getippt.find('1'), std::string::npos);
    ASSERT_NE(getippt.find('8'), std::string::npos);
    // The first two texts fail on their form, the third is well formed but belongs to another key.
    // Taking 5 characters off the end removes the last dash and its group of four, so 12 of the 13
    // groups remain.
    Case const cases[] = {
        { "junk", true, "hallo welt", "error: Das sieht nicht nach einem Wiederherstellungsschlüssel aus (13 Vierergruppen)." },
        { "one group short", true, richtig.substr(0, richtig.size() - 5),
            "error: Das sieht nicht nach einem Wiederherstellungsschlüssel aus (13 Vierergruppen)." },
        { "another database's key", true, tresor::wiederherstellungsschluessel(schluessel(0x42)),
            "error: Dieser Schlüssel öffnet die Datenbank nicht." },
        { "the right key with 0, 1 and 8 for O, I and B", true, getippt, "null" },
        { "a plain database", false, getippt, "error: Dieser Schlüssel öffnet die Datenbank nicht." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        fs::path const pfad = konfiguration(t) / "quonda.db";
        if (c.verschluesselt)
            verschluesselt_bauen(t, url, pfad, 43, verwechselbar());
        else
            bauen(t, pfad, 43);
        // Building an encrypted database may leave its key in the keychain. With the entry gone,
        // whatever is found later was put there by the command.
        tresor::schluessel_loeschen(t.platform().keychain(), url);
        // The file's bytes before the trial open, compared afterwards: neither a refused key nor
        // the right one may change them.
        std::string const datei = lesen(pfad);
        // A successful command answers "null"; the other answers in the table are error texts.
        bool const erfolg = std::string_view(c.antwort) == "null";

        EXPECT_EQ(antwort(wiederherstellen(t, c.text)), c.antwort);
        EXPECT_EQ(lesen(pfad), datei);
        EXPECT_EQ(gespeichert(t).has_value(), erfolg);
        // The count also catches an entry stored under some other name, which the lookup by URL
        // would miss.
        EXPECT_EQ(t.platform().keychain().item_count(), erfolg ? 1u : 0u);
        EXPECT_EQ(tresor::ist_verschluesselt(pfad), c.verschluesselt);
        // Holds for the successful case too: the command fills the keychain, but the app's own
        // lookup still has no key for this URL.
        EXPECT_FALSE(tresor_von(t).nachschlagen(url));
        if (erfolg) {
            // The text typed with 0, 1 and 8 must lead back to exactly the bytes the database was
            // built with.
            EXPECT_EQ(*gespeichert(t), std::string(tresor::schluessel_hex(verwechselbar()).view()));
        }
    }
}

TEST(Wiederherstellen, AfterTheKeychainEntryIsLostTheDatabaseLoadsAgain)
{
    GeladeneDb d;
    // Taken while the database is still plain, as the reference for the content after encryption,
    // loss and recovery.
    std::string const vorher = d.inhalt();
    std::string const wiederherstellung = d.vorbereiten();
    ASSERT_EQ(antwort(d.einschalten(wiederherstellung)), "null");
    // The restart comes before the failing load, so that load can't lean on something the earlier
    // run still held.
    d.neustart();
    tresor::schluessel_loeschen(d.t.platform().keychain(), d.db);
    EXPECT_EQ(antwort(d.laden()), "error: TRESOR_SCHLUESSEL_FEHLT");
    // The status tells the two facts apart: the file is still known to be encrypted although its
    // key is gone.
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":true,"schluessel_da":false})");

    EXPECT_EQ(antwort(d.wiederherstellen(mit_ziffern(wiederherstellung))), "null");
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":true,"schluessel_da":true})");
    // Fatal on failure, because the content can be compared only once the database is loaded.
    ASSERT_EQ(antwort(d.laden()), "\"sqlite:quonda.db\"");
    EXPECT_EQ(d.inhalt(), vorher);

    // The key still stored: stored again, the same.
    EXPECT_EQ(antwort(d.wiederherstellen(wiederherstellung)), "null");
    // Encoding the stored bytes again gives the original recovery key, so the second store did not
    // alter the entry.
    EXPECT_EQ(tresor::wiederherstellungsschluessel(d.gespeichert()->bytes()), wiederherstellung);
}

TEST(Wiederherstellen, EdgesOfTheTrialOpen)
{
    std::string const text = tresor::wiederherstellungsschluessel(schluessel(0x77));
    {
        SCOPED_TRACE("a missing file: the trial makes an empty one, which any key opens");
        TestApp t;
        EXPECT_EQ(antwort(wiederherstellen(t, text, "sqlite:profile/p1/quonda.db")), "null");
        // The trial leaves the new file behind, inside its profile folders, and the key is stored
        // under the full URL.
        EXPECT_TRUE(fs::exists(konfiguration(t) / "profile" / "p1" / "quonda.db"));
        EXPECT_TRUE(tresor::schluessel_lesen(t.platform().keychain(), "sqlite:profile/p1/quonda.db"));
    }
    {
        SCOPED_TRACE("a swap cut short: the trial opens the data under the rollback name, put back");
        TestApp t;
        fs::path const pfad = konfiguration(t) / "quonda.db";
        bauen(t, pfad, 43, schluessel(0x77));
        // Now no file has the main name. If the trial did not put the old one back, it would make
        // an empty database that any key opens, as in the block above. The refusal of key 0x78
        // therefore shows that the real data was tried.
        fs::rename(pfad, tresor::mit_endung(pfad, "db.alt"));
        EXPECT_EQ(antwort(wiederherstellen(t, tresor::wiederherstellungsschluessel(schluessel(0x78)))),
            "error: Dieser Schlüssel öffnet die Datenbank nicht.");
        EXPECT_EQ(antwort(wiederherstellen(t, text)), "null");
        // Version 43, read under the main name with key 0x77, shows that the built database is
        // back in its place.
        EXPECT_EQ(version_von(pfad, schluessel(0x77)), 43);
    }
    {
        SCOPED_TRACE("an invalid URL, and a keychain that refuses to store");
        TestApp t;
        bauen(t, konfiguration(t) / "quonda.db", 43, schluessel(0x77));
        EXPECT_EQ(antwort(wiederherstellen(t, text, "sqlite:/quonda.db")), "error: Ungültige Datenbank-Adresse");
        // The key does open this database, so the command gets as far as storing, and the error
        // comes from the keychain.
        t.platform().keychain().fail_sets("gesperrt");
        EXPECT_EQ(antwort(wiederherstellen(t, text)), "error: Schlüsselbund: gesperrt");
        EXPECT_EQ(t.platform().keychain().item_count(), 0u);
    }
}

TEST(Wiederherstellen, WaitsWhileALoadOrSwitchHoldsTheFile)
{
    GeladeneDb d;
    std::string const wiederherstellung = d.vorbereiten();
    ASSERT_EQ(antwort(d.einschalten(wiederherstellung)), "null");
    tresor::schluessel_loeschen(d.t.platform().keychain(), d.db);

    // The test takes the file's load lock itself and so plays the part of a running load or
    // switch.
    auto sperre = tresor_von(d.t).laden_sperren(d.pfad);
    auto const wieder = d.t.start("tresor_wiederherstellen", json { { "db", d.db }, { "text", wiederherstellung } });
    // The command runs in the background; a timeout after 200 ms means it is still waiting for the
    // lock.
    EXPECT_EQ(wieder.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_FALSE(d.gespeichert());
    // Must come before get(), which would otherwise wait for a command that is itself waiting for
    // this lock.
    sperre.unlock();
    EXPECT_EQ(antwort(wieder.get()), "null");
    EXPECT_TRUE(d.gespeichert());
}

} // namespace

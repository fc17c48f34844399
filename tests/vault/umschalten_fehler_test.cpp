// Switching encryption when something is wrong: refusals that change nothing, and failures after the
// database was withdrawn, each leaving what the next load opens.
#include "umschalten_bau.hpp"

#include "vault/tresor/schluessel_texte.hpp"

#include <functional>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// What a refusal must leave as it was: the folder's files, the stored key and the registered pool.
struct Stand {
    std::map<std::string, std::string> inhalt;
    // Stays empty when the keychain holds no key, so a key that appears, vanishes or is replaced
    // makes two snapshots differ.
    std::optional<std::string> schluessel;
    std::optional<tresor::Pool> pool;

    explicit Stand(GeladeneDb& d)
        : inhalt(dateien(konfiguration(d.t)))
        , pool(tresor_von(d.t).nachschlagen(d.db))
    {
        if (auto s = d.gespeichert())
            schluessel = std::string(tresor::schluessel_hex(s->bytes()).view());
    }
    // Checks that both pools are present before comparing them; two absent pools count as equal.
    bool operator==(Stand const& other) const
    {
        return inhalt == other.inhalt && schluessel == other.schluessel && pool.has_value() == other.pool.has_value()
            && (!pool || *pool == *other.pool);
    }
};

TEST(UmschaltenFehler, EachRefusalLeavesFilesKeychainAndMapAsTheyWere)
{
    struct Case {
        char const* what;
        // Sets the database up and answers the text to type back.
        std::function<std::string(GeladeneDb&)> vorbereiten;
        std::function<Answer(GeladeneDb&, std::string const&)> aufruf;
        std::string antwort;
    };
    auto const ein = [](GeladeneDb& d, std::string const& text) { return d.einschalten(text); };
    auto const aus = [](GeladeneDb& d, std::string const&) { return d.ausschalten(); };
    auto const vorbereitet = [](GeladeneDb& d) { return d.vorbereiten(); };
    Case const cases[] = {
        { "on: an invalid URL", vorbereitet,
            [](GeladeneDb& d, std::string const& text) {
                // The key is prepared for the right address and its text is typed correctly, so
                // the address is the one thing wrong.
                return d.t.call("tresor_einschalten", { { "db", "sqlite:../quonda.db" }, { "bestaetigung", text } });
            },
            "error: Ungültige Datenbank-Adresse" },
        { "on: no key prepared, refused before the typed text is read", [](GeladeneDb&) { return std::string("?"); },
            ein, "error: Kein vorbereiteter Schlüssel — bitte noch einmal beginnen." },
        { "on: junk typed back",
            [](GeladeneDb& d) {
                // The key must be stored although its text is dropped: without it the call would
                // end at the missing key, as in the case above.
                d.vorbereiten();
                return std::string("ABCD-EFGH");
            },
            ein,
            "error: Der eingegebene Wiederherstellungsschlüssel stimmt nicht — bitte genau abschreiben." },
        { "on: the recovery key of an earlier preparation",
            [](GeladeneDb& d) {
                // The second preparation replaces the stored key, so the first text is well formed
                // but belongs to a key that is gone.
                std::string const frueher = d.vorbereiten();
                d.vorbereiten();
                return frueher;
            },
            ein, "error: Der eingegebene Wiederherstellungsschlüssel stimmt nicht — bitte genau abschreiben." },
        { "on: a database that was not loaded",
            [](GeladeneDb& d) {
                // Only the pool goes. Preparing needs none and the typed text is right, so the
                // refusal comes from the missing pool alone.
                d.neustart();
                return d.vorbereiten();
            },
            ein, "error: Datenbank nicht geöffnet: sqlite:quonda.db" },
        { "off: an invalid URL", vorbereitet,
            [](GeladeneDb& d, std::string const&) { return d.t.call("tresor_ausschalten", { { "db", "quonda.db" } }); },
            "error: Ungültige Datenbank-Adresse" },
        { "off: an encrypted database that was not loaded",
            [](GeladeneDb& d) {
                EXPECT_EQ(antwort(d.einschalten(d.vorbereiten())), "null");
                d.neustart();
                return std::string();
            },
            aus, "error: Datenbank nicht geöffnet: sqlite:quonda.db" },
        { "off: a plain database succeeds at once and keeps its prepared key", vorbereitet, aus, "null" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        GeladeneDb d;
        std::string const text = c.vorbereiten(d);
        // Taken after the setup, which may itself store a key, withdraw the pool or encrypt the
        // file; only what the call changes counts.
        Stand const vorher(d);

        EXPECT_EQ(antwort(c.aufruf(d, text)), c.antwort);
        EXPECT_TRUE(Stand(d) == vorher);
    }
}

TEST(UmschaltenFehler, AFailedRewriteLeavesTheDatabaseAsItWasOpenAndRegistered)
{
    GeladeneDb d;
    std::string const vorher = d.inhalt();
    std::string const wiederherstellung = d.vorbereiten();

    // The encrypted copy is written to quonda.db.tresor-neu, so a folder there makes opening it
    // fail while the original is still in place.
    hindernis(d.neben("db.tresor-neu"));
    auto const ein = d.einschalten(wiederherstellung);
    ASSERT_FALSE(ein);
    EXPECT_TRUE(ein.error().starts_with("unable to open database")) << ein.error();
    EXPECT_TRUE(klartext(d.pfad));
    EXPECT_FALSE(fs::exists(d.markierung()));
    EXPECT_TRUE(d.gespeichert());
    // Reads through the registered pool, so it also proves that one is registered and open after
    // the failure.
    EXPECT_EQ(d.inhalt(), vorher);
    // Adds a fourth row, so `vorher` no longer describes the contents; they are read anew after
    // the switch below.
    EXPECT_TRUE(d.ausfuehren("INSERT INTO notiz (text) VALUES ('danach')"));

    fs::remove_all(d.neben("db.tresor-neu"));
    ASSERT_EQ(antwort(d.einschalten(wiederherstellung)), "null");
    std::string const verschluesselt = d.inhalt();

    // Switching off writes its plain copy under this other name. The key must survive the failure,
    // as the file that stays cannot be opened without it.
    hindernis(d.neben("db.klartext-neu"));
    auto const aus = d.ausschalten();
    ASSERT_FALSE(aus);
    EXPECT_TRUE(aus.error().starts_with("unable to open database")) << aus.error();
    EXPECT_FALSE(klartext(d.pfad));
    EXPECT_EQ(antwort(d.status()), R"({"verschluesselt":true,"schluessel_da":true})");
    EXPECT_EQ(d.inhalt(), verschluesselt);
}

TEST(UmschaltenFehler, AFailedSwapLeavesTheOldFileForTheNextLoadAndDeletesTheCopy)
{
    struct Case {
        char const* what;
        bool ausschalten;
        char const* neu; // the copy the failed swap deletes
        bool verschluesselt; // the file that stays
    };
    Case const cases[] = {
        { "switching on", false, "db.tresor-neu", false },
        { "switching off", true, "db.klartext-neu", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        GeladeneDb d;
        std::string const wiederherstellung = d.vorbereiten();
        if (c.ausschalten) {
            ASSERT_EQ(antwort(d.einschalten(wiederherstellung)), "null");
        }
        std::string const vorher = d.inhalt();

        // This time the copy can be written, and the swap fails on the folder at quonda.db.alt.
        hindernis(d.neben("db.alt"));
        auto const a = c.ausschalten ? d.ausschalten() : d.einschalten(wiederherstellung);
        EXPECT_EQ(antwort(a), "error: Is a directory (os error 21)");

        EXPECT_EQ(klartext(d.pfad), !c.verschluesselt);
        // SQLite can keep side files next to the copy, such as quonda.db.tresor-neu-wal; they have
        // to go with it.
        for (char const* anhang : { "", "-journal", "-wal", "-shm" })
            EXPECT_FALSE(fs::exists(d.neben(std::string(c.neu) + anhang))) << anhang;
        EXPECT_EQ(antwort(d.status()),
            c.verschluesselt ? R"({"verschluesselt":true,"schluessel_da":true})" : R"({"verschluesselt":false,"schluessel_da":true})");
        // Unlike after a failed rewrite, the database stays unregistered, and queries are refused
        // until it is loaded again.
        EXPECT_EQ(antwort(d.auswahl("SELECT 1 AS x")), "error: Datenbank nicht geöffnet: sqlite:quonda.db");

        fs::remove_all(d.neben("db.alt"));
        ASSERT_EQ(antwort(d.laden()), "\"sqlite:quonda.db\"");
        EXPECT_EQ(d.inhalt(), vorher);
        // The next attempt succeeds.
        EXPECT_EQ(antwort(c.ausschalten ? d.ausschalten() : d.einschalten(wiederherstellung)), "null");
        // The retry turns the state round: after switching on, `verschluesselt` and klartext are
        // both false; after switching off, both are true.
        EXPECT_EQ(klartext(d.pfad), c.verschluesselt);
        EXPECT_EQ(d.inhalt(), vorher);
    }
}

TEST(UmschaltenFehler, AMarkerThatCouldNotBeWrittenIsWrittenByTheNextLoad)
{
    GeladeneDb d;
    std::string const vorher = d.inhalt();
    // Blocks only the marker, so the error comes when the file is already encrypted. The plain
    // file does not come back, and the stored key is the one way to open the database.
    hindernis(d.markierung());

    EXPECT_EQ(antwort(d.einschalten(d.vorbereiten())), "error: Is a directory (os error 21)");
    EXPECT_FALSE(klartext(d.pfad));
    EXPECT_EQ(antwort(d.auswahl("SELECT 1 AS x")), "error: Datenbank nicht geöffnet: sqlite:quonda.db");

    fs::remove_all(d.markierung());
    // The load has no marker to go by, yet it opens the encrypted file with the stored key.
    ASSERT_EQ(antwort(d.laden()), "\"sqlite:quonda.db\"");
    EXPECT_EQ(lesen(d.markierung()), tresor::texte::markierung_inhalt);
    EXPECT_EQ(d.inhalt(), vorher);
}

} // namespace

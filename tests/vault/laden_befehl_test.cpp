// `sql_laden` through the bridge: a new database, one already registered, one at the newest version, and the
// answers for encrypted databases without a usable key.
#include "datenbank_bau.hpp"

#include "core/digest.hpp"

#include <regex>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// Runs `sql_laden` as a command against a fresh TestApp and checks what the caller and the disk
// get to see. A test first arranges the database file, its encryption marker and the keychain
// entry, then loads, then compares the answer, the registered pool and the folder's contents. A
// successful load registers a pool under the URL, and later `sql_select` calls find the database
// through it, so a load has to come before any query. Exact folder listings serve as the check for
// backups and stray side files.
constexpr char const* url = "sqlite:quonda.db";

// Upper-case digits, because the result is compared with SQLite's `hex()`: the byte 0xAF gives 10
// and 15, so "AF".
std::string hex(Sha384 const& digest)
{
    static constexpr char ziffern[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : digest) {
        text += ziffern[byte >> 4];
        text += ziffern[byte & 15];
    }
    return text;
}

Answer laden(TestApp& t, std::string const& db)
{
    return t.call("sql_laden", { { "db", db } });
}

// Goes through the registered pool rather than a connection of its own, so it shows the settings
// and data the application itself works with.
Answer auswahl(TestApp& t, std::string const& db, std::string const& sql)
{
    return t.call("sql_select", { { "db", db }, { "query", sql }, { "values", json::array() } });
}

TEST(LadenBefehl, AMissingFileIsCreatedWithAll44MigrationsAndNoBackup)
{
    TestApp t;
    EXPECT_EQ(antwort(laden(t, url)), "\"sqlite:quonda.db\"");
    EXPECT_EQ(ordner(konfiguration(t)), (std::set<std::string> { "quonda.db" }));

    auto const rows = auswahl(t, url,
        "SELECT version, description, installed_on, success, hex(checksum), length(checksum), execution_time "
        "FROM _migrationen ORDER BY version");
    ASSERT_TRUE(rows) << rows.error();
    auto const& migrationen = tresor_von(t).migrationen();
    ASSERT_EQ(rows->size(), 44u);
    std::regex const zeitstempel(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    // Row i belongs to migration i because the query sorts by version; the first check in the loop
    // would expose a gap or a different order.
    for (std::size_t i = 0; i < rows->size(); ++i) {
        auto const& row = (*rows)[i];
        SCOPED_TRACE(row.dump());
        EXPECT_EQ(row["version"], migrationen[i].version);
        EXPECT_EQ(row["description"], std::string(migrationen[i].description));
        EXPECT_TRUE(std::regex_match(row["installed_on"].get<std::string>(), zeitstempel));
        EXPECT_EQ(row["success"], 1);
        EXPECT_EQ(row["hex(checksum)"], hex(migrationen[i].checksum));
        // SHA-384 gives 384 bits, so 48 bytes.
        EXPECT_EQ(row["length(checksum)"], 48);
        EXPECT_GE(row["execution_time"].get<std::int64_t>(), 0);
    }
    // Two of the frozen checksums, written out.
    EXPECT_EQ((*rows)[0]["hex(checksum)"],
        "82AAA6AEF733222C1E94BC2DB72D9D6CFBB56912326F2EA149EC567894EDAD8C36315C73EECE86DD9A10C66F56456B65");
    // The loop compares with the application's own list and would follow any change there; these
    // literals do not. Index 42 counts from zero, so this is the 43rd migration.
    EXPECT_EQ((*rows)[42]["hex(checksum)"],
        "77A457C4C68245A072181F7F22EEEB77F93B90381986DCB9E5939A4DEDAB4DDB039CB7ECEEDD8984983705D733651F17");
    // The schema is there, foreign keys are on.
    EXPECT_EQ(antwort(auswahl(t, url, "SELECT count(*) AS n FROM island_objects")), R"([{"n":0}])");
    // SQLite keeps this setting per connection, not in the file, so the answer shows that the
    // pool's connection was set up with it.
    EXPECT_EQ(antwort(auswahl(t, url, "PRAGMA foreign_keys")), R"([{"foreign_keys":1}])");
}

TEST(LadenBefehl, ARegisteredUrlAnswersAtOnceWithoutLookingAtTheFile)
{
    TestApp t;
    ASSERT_TRUE(laden(t, url));
    auto const pool = tresor_von(t).nachschlagen(url);
    ASSERT_TRUE(pool);
    fs::remove(konfiguration(t) / "quonda.db");
    // Now the file is gone and the marker claims encryption although no key was stored. A load
    // that looked again would have to recreate the file or deal with the missing key.
    tresor::zustand_setzen(konfiguration(t) / "quonda.db", true).value();

    EXPECT_EQ(antwort(laden(t, url)), "\"sqlite:quonda.db\"");
    EXPECT_FALSE(fs::exists(konfiguration(t) / "quonda.db"));
    EXPECT_TRUE(*tresor_von(t).nachschlagen(url) == *pool);
}

TEST(LadenBefehl, ADatabaseAtTheNewestVersionIsCheckedAndRegisteredWithoutBackup)
{
    TestApp t;
    fs::path const pfad = konfiguration(t) / "profile" / "p1" / "quonda.db";
    bauen(t, pfad, 44);
    auto const vorher = zeilen(geoeffnet(pfad), "SELECT * FROM _migrationen ORDER BY version");

    EXPECT_EQ(antwort(laden(t, "sqlite:profile/p1/quonda.db")), "\"sqlite:profile/p1/quonda.db\"");
    EXPECT_EQ(ordner(pfad.parent_path()), (std::set<std::string> { "quonda.db" }));
    // Whole rows are compared, including `installed_on` and `execution_time`, so a migration
    // entered a second time or a rewritten row would show.
    EXPECT_EQ(zeilen(geoeffnet(pfad), "SELECT * FROM _migrationen ORDER BY version"), vorher);
}

TEST(LadenBefehl, EncryptionMarkerAndKeyDecideHowTheFileOpens)
{
    struct Case {
        char const* what;
        // An encrypted file is built with the key filled with 0x11, whatever the keychain holds.
        bool verschluesselte_datei;
        bool markiert;
        // Fill byte of the key put in the keychain: 0x11 matches an encrypted file, 0x22 does not,
        // and nullopt stores none.
        std::optional<std::uint8_t> gespeicherter_schluessel;
        char const* antwort;
    };
    // With no stored key the answer is the bare code. With a wrong one SQLite's own message
    // follows it, because the file was actually tried with that key.
    Case const cases[] = {
        { "marked, right key: opens", true, true, 0x11, "\"sqlite:quonda.db\"" },
        { "marked, no key in the keychain", true, true, std::nullopt, "error: TRESOR_SCHLUESSEL_FEHLT" },
        { "marked, wrong key", true, true, 0x22, "error: TRESOR_SCHLUESSEL_FEHLT: file is not a database" },
        { "marked, plain file with a key: marker deleted, opens", false, true, 0x11, "\"sqlite:quonda.db\"" },
        { "marker lost, the stored key opens it: marker written, opens", true, false, 0x11, "\"sqlite:quonda.db\"" },
        { "marker lost, another key stored: asks for the recovery key", true, false, 0x22,
            "error: TRESOR_SCHLUESSEL_FEHLT: file is not a database" },
        { "plain and unmarked: opens", false, false, std::nullopt, "\"sqlite:quonda.db\"" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        fs::path const pfad = konfiguration(t) / "quonda.db";
        // Version 43 leaves one migration pending, so the cases that open also go through an
        // update, encrypted or plain.
        bauen(t, pfad, 43, c.verschluesselte_datei ? std::optional(schluessel(0x11)) : std::nullopt);
        // Marker and key are set separately, not by `verschluesselt_bauen`, since the cases need
        // combinations in which file, marker and key disagree.
        if (c.markiert) {
            ASSERT_TRUE(tresor::zustand_setzen(pfad, true));
        }
        if (c.gespeicherter_schluessel) {
            ASSERT_TRUE(tresor::schluessel_speichern(t.platform().keychain(), url, schluessel(*c.gespeicherter_schluessel)));
        }

        auto const a = laden(t, url);
        EXPECT_EQ(antwort(a), c.antwort);
        // A refused load must leave no pool behind, and a successful one must register it.
        EXPECT_EQ(tresor_von(t).nachschlagen(url).has_value(), a.has_value());
    }
}

TEST(LadenBefehl, AnEncryptedDatabaseLoadsOnceItsKeyIsBack)
{
    TestApp t;
    fs::path const pfad = konfiguration(t) / "quonda.db";
    verschluesselt_bauen(t, url, pfad, 44, schluessel(0x33));
    // Only the key goes; the file stays encrypted and marked, which is why the next load asks for
    // the key instead of trying the file as plain.
    tresor::schluessel_loeschen(t.platform().keychain(), url);
    EXPECT_EQ(antwort(laden(t, url)), "error: TRESOR_SCHLUESSEL_FEHLT");

    // The same application tries again without a restart, so the failed load must not have left
    // anything that blocks a second one.
    ASSERT_TRUE(tresor::schluessel_speichern(t.platform().keychain(), url, schluessel(0x33)));
    EXPECT_EQ(antwort(laden(t, url)), "\"sqlite:quonda.db\"");
    EXPECT_EQ(antwort(auswahl(t, url, "SELECT max(version) AS v FROM _migrationen")), R"([{"v":44}])");
}

TEST(LadenBefehl, AnInvalidUrlIsRefusedBeforeAnythingOpens)
{
    TestApp t;
    // A path that climbs out of the folder, an absolute path, and a scheme in the wrong case: all
    // three get the same answer.
    for (char const* falsch : { "sqlite:../quonda.db", "sqlite:/tmp/x.db", "SQLITE:quonda.db" }) {
        SCOPED_TRACE(falsch);
        EXPECT_EQ(antwort(laden(t, falsch)), "error: Ungültige Datenbank-Adresse");
    }
}

TEST(LadenBefehl, TwoUrlsOfOneFileLoadedAtOnceShareOnePool)
{
    TestApp t;
    bauen(t, konfiguration(t) / "quonda.db", 43);
    // Six loads are started without waiting for one another, alternating between two spellings of
    // the same file.
    std::vector<std::shared_future<Answer>> laeufe;
    for (int i = 0; i < 3; ++i) {
        laeufe.push_back(t.start("sql_laden", json { { "db", "sqlite:quonda.db" } }));
        laeufe.push_back(t.start("sql_laden", json { { "db", "sqlite:./quonda.db" } }));
    }
    for (std::size_t i = 0; i < laeufe.size(); ++i) {
        // The time limit turns loads that wait on each other into a failure here, before `get()`
        // could block without end.
        ASSERT_EQ(laeufe[i].wait_for(30s), std::future_status::ready);
        // Even positions used the plain spelling, odd ones "./"; each caller gets back the URL it
        // passed in, not a normalised one.
        EXPECT_EQ(antwort(laeufe[i].get()), i % 2 == 0 ? "\"sqlite:quonda.db\"" : "\"sqlite:./quonda.db\"");
    }
    auto const eins = tresor_von(t).nachschlagen("sqlite:quonda.db");
    auto const zwei = tresor_von(t).nachschlagen("sqlite:./quonda.db");
    ASSERT_TRUE(eins && zwei);
    // Both URLs must lead to the same pool, not to two pools on one file.
    EXPECT_TRUE(*eins == *zwei);

    // One backup, taken before the update: the loads did not overwrite it with a copy of the migrated file.
    EXPECT_EQ(ordner(konfiguration(t)), (std::set<std::string> { "quonda.db", "quonda.db.vor-44.sicherung" }));
    EXPECT_EQ(version_von(konfiguration(t) / "quonda.db.vor-44.sicherung"), 43);
    EXPECT_EQ(version_von(konfiguration(t) / "quonda.db"), 44);
}

} // namespace

// Backups before a migration: written through the database (encrypted when it is), older ones pruned to the
// newest, other names left alone, and a backup that cannot be written stops the update.
#include "datenbank_bau.hpp"

#include "vault/tresor/laden.hpp"
#include "vault/tresor/sicherung.hpp"

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// The bridge gets this relative name, while the tests build and inspect the file of the same name
// in the configuration folder, so both sides must keep meaning one file.
constexpr char const* url = "sqlite:quonda.db";

// Files beside the database that pruning must never touch, whatever the versions.
std::set<std::string> const fremde_namen {
    "quonda.db.vor-.sicherung",
    "quonda.db.vor-x1.sicherung",
    "quonda.db.vor-12.sicherung.bak",
    "quonda.db.vor-1 .sicherung",
    "quonda.db.vor-+-3.sicherung",
    "quonda.db.vor-99999999999999999999.sicherung",
    "quonda.db.alt.vor-3.sicherung",
    "andere.db.vor-3.sicherung",
    "xquonda.db.vor-3.sicherung",
};

// The database starts at version 42 and one sql_laden call has to back it up, update it to 44 and
// prune. Of the older backups 40, 35 and -7, the highest number stays beside the new one.
TEST(LadenSicherung, OneVersionBehindGetsExactlyOneNewBackupAndKeepsTheNewestOlderOne)
{
    TestApp t;
    fs::path const ordnerpfad = konfiguration(t);
    fs::path const pfad = ordnerpfad / "quonda.db";
    bauen(t, pfad, 42);
    // This row is the marker looked up later in the backup, which shows that the copy carries the
    // data and not just the version number.
    ausfuehren(geoeffnet(pfad), "INSERT INTO app_settings (key, value) VALUES ('thema', 'dunkel')");
    for (std::string const& name : fremde_namen)
        schreiben(ordnerpfad / name, "fremd");
    // Older backups: 40 is the newest older one and stays; 35 and the signed -7 go, each with its side files.
    for (char const* name : { "quonda.db.vor-40.sicherung", "quonda.db.vor-35.sicherung", "quonda.db.vor-35.sicherung-wal",
             "quonda.db.vor-35.sicherung-shm", "quonda.db.vor-35.sicherung-journal", "quonda.db.vor--7.sicherung",
             "quonda.db.vor--7.sicherung-journal" })
        schreiben(ordnerpfad / name, "alt");

    ASSERT_EQ(antwort(t.call("sql_laden", { { "db", url } })), "\"sqlite:quonda.db\"");

    // Comparing the whole folder, not single files, also catches side files left behind by the
    // database, by the new backup or by a pruned one.
    std::set<std::string> erwartet = fremde_namen;
    erwartet.insert({ "quonda.db", "quonda.db.vor-44.sicherung", "quonda.db.vor-40.sicherung" });
    EXPECT_EQ(ordner(ordnerpfad), erwartet);
    // The old content shows that the kept backup was left as it was and not written anew.
    EXPECT_EQ(lesen(ordnerpfad / "quonda.db.vor-40.sicherung"), "alt");
    EXPECT_EQ(version_von(pfad), 44);

    // The backup is the database as it was before the update, and it opens like the database.
    fs::path const sicherung = ordnerpfad / "quonda.db.vor-44.sicherung";
    EXPECT_TRUE(lesen(sicherung).starts_with("SQLite format 3"));
    // The number in the name is the version the update leads to, not the one inside: vor-44 holds
    // a database at version 42.
    EXPECT_EQ(version_von(sicherung), 42);
    EXPECT_EQ(zeilen(geoeffnet(sicherung), "SELECT value FROM app_settings WHERE key = 'thema'"),
        (std::vector<std::string> { "dunkel" }));
}

TEST(LadenSicherung, AnEncryptedDatabaseGetsAnEncryptedBackup)
{
    TestApp t;
    fs::path const pfad = konfiguration(t) / "profile" / "p7" / "quonda.db";
    verschluesselt_bauen(t, "sqlite:profile/p7/quonda.db", pfad, 40, schluessel(0x44));

    ASSERT_EQ(antwort(t.call("sql_laden", { { "db", "sqlite:profile/p7/quonda.db" } })), "\"sqlite:profile/p7/quonda.db\"");
    fs::path const sicherung = pfad.parent_path() / "quonda.db.vor-44.sicherung";
    // The raw bytes are checked first, because a plain copy would show the SQLite header. Then the
    // file must refuse to open without a key and open with the key of the database itself.
    std::string const bytes = lesen(sicherung);
    ASSERT_FALSE(bytes.empty());
    EXPECT_FALSE(bytes.starts_with("SQLite format 3"));
    EXPECT_EQ(bytes.find("Spielwiese"), std::string::npos);
    EXPECT_FALSE(tresor::oeffnen(sicherung, std::nullopt, 1));
    EXPECT_EQ(version_von(sicherung, schluessel(0x44)), 40);
    EXPECT_EQ(version_von(pfad, schluessel(0x44)), 44);
}

// The first load must fail before it touches the database or the older backups. The second load
// runs in the same app once the obstacle is gone, so the failure must leave no state that blocks a
// retry.
TEST(LadenSicherung, ABackupThatCannotBeWrittenChangesNothingAndTheNextLoadTriesAgain)
{
    TestApp t;
    fs::path const ordnerpfad = konfiguration(t);
    fs::path const pfad = ordnerpfad / "quonda.db";
    bauen(t, pfad, 42);
    schreiben(ordnerpfad / "quonda.db.vor-35.sicherung", "alt");
    schreiben(ordnerpfad / "quonda.db.vor-40.sicherung", "alt");
    // A folder in the backup's place: it can neither be deleted nor opened as a database.
    fs::path const sicherung = ordnerpfad / "quonda.db.vor-44.sicherung";
    schreiben(sicherung / "inhalt", "x");

    auto const a = t.call("sql_laden", { { "db", url } });
    ASSERT_FALSE(a);
    EXPECT_EQ(a.error(), "Sicherung vor dem Datenbank-Update fehlgeschlagen, nichts geändert: unable to open database: "
            + sicherung.string());
    // A refused load registers nothing under the URL.
    EXPECT_FALSE(tresor_von(t).nachschlagen(url));
    EXPECT_EQ(version_von(pfad), 42);
    // Backup 35 would be pruned after a success, since 40 is higher. That it is still there shows
    // that pruning waits for the new backup to be written.
    EXPECT_TRUE(fs::exists(ordnerpfad / "quonda.db.vor-35.sicherung"));

    fs::remove_all(sicherung);
    EXPECT_EQ(antwort(t.call("sql_laden", { { "db", url } })), "\"sqlite:quonda.db\"");
    EXPECT_EQ(version_von(sicherung), 42);
    EXPECT_EQ(version_von(pfad), 44);
    EXPECT_FALSE(fs::exists(ordnerpfad / "quonda.db.vor-35.sicherung"));
    EXPECT_TRUE(fs::exists(ordnerpfad / "quonda.db.vor-40.sicherung"));
}

TEST(LadenSicherung, AFileNameThatIsNotUtf8IsRefusedWhenABackupIsDue)
{
    TestApp t;
    std::string const db = "sqlite:\xff.db";
    fs::path const pfad = konfiguration(t) / "\xff.db";
    bauen(t, pfad, 42);

    // Called directly and not through the bridge, whose arguments are JSON: the byte \xff is not
    // valid UTF-8 and has no place in JSON text.
    auto const a = tresor::sql_laden(db, t.app(), tresor_von(t));
    ASSERT_FALSE(a);
    EXPECT_EQ(a.error(), "Ungültiger Dateiname");
    EXPECT_FALSE(tresor_von(t).nachschlagen(db));
    EXPECT_EQ(version_von(pfad), 42);

    // No backup due: the name does not matter.
    std::string const neu = "sqlite:neu\xfe.db";
    // No database was built under this name, so there is no older version to save and the load
    // answers the URL itself.
    EXPECT_EQ(tresor::sql_laden(neu, t.app(), tresor_von(t)), neu);
}

// Pruning is called alone with 43 as the newest version; no backup is written here. Names are read
// as numbers: with 43, 9 and 10 present, 43 is set aside and 10 beats 9, although "9" sorts after
// "10" as text.
TEST(LadenSicherung, PruningKeepsTheHighestOtherNumberWhateverTheListingOrder)
{
    struct Case {
        char const* what;
        std::vector<char const*> vorher;
        std::set<std::string> nachher;
    };
    Case const cases[] = {
        { "the just written backup does not count", { "q.db.vor-43.sicherung", "q.db.vor-9.sicherung", "q.db.vor-10.sicherung" },
            { "q.db.vor-43.sicherung", "q.db.vor-10.sicherung" } },
        { "a higher number than the newest stays, as the highest other", { "q.db.vor-50.sicherung", "q.db.vor-44.sicherung" },
            { "q.db.vor-50.sicherung" } },
        { "signs and leading zeros are numbers", { "q.db.vor-+41.sicherung", "q.db.vor-042.sicherung", "q.db.vor--1.sicherung" },
            { "q.db.vor-042.sicherung" } },
        { "+43 is the newest version too", { "q.db.vor-+43.sicherung", "q.db.vor-3.sicherung" },
            { "q.db.vor-+43.sicherung", "q.db.vor-3.sicherung" } },
        { "nothing to prune", {}, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        fs::path const ordnerpfad = t.home() / "daten";
        fs::create_directories(ordnerpfad);
        for (char const* name : c.vorher)
            schreiben(ordnerpfad / name, "x");
        // Files whose number equals 43 are kept without taking the place of the highest other one.
        // So "+43" stays and 3 stays too, while with 50 and 44 present just 50 survives.
        tresor::alte_sicherungen_entfernen(ordnerpfad / "q.db", 43);
        EXPECT_EQ(ordner(ordnerpfad), c.nachher);
    }
}

} // namespace

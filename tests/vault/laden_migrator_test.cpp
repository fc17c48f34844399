// The migrator: what it refuses, what a failing script leaves, and that a refused load registers nothing.
#include "datenbank_bau.hpp"

#include "core/digest.hpp"

#include <functional>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// Checks the migrator at two levels. The first test loads through `sql_laden` with the
// application's own migrations, after damaging a database that was built correctly, and compares
// the bookkeeping rows before and after. The other two call `tresor::migrieren` and
// `tresor::stand` directly on a small file of their own, with scripts or tables made up for the
// case. In both, the table `_migrationen` is the record that decides what counts as applied.
constexpr char const* url = "sqlite:quonda.db";

TEST(LadenMigrator, EveryRefusalLeavesTheDatabaseUnregisteredAndUnmigrated)
{
    struct Case {
        char const* what;
        // Version the file is built to before `vorbereitung` damages it.
        std::int64_t version;
        char const* vorbereitung;
        char const* antwort;
        // Whether the backup file must exist after the refusal.
        bool sicherung;
    };
    // The backup follows from pending work: files at 44 have none and are refused without a copy,
    // while those at 40 and 41 still have migrations ahead and are copied before the refusal. In
    // the last case the table made by hand collides with the one script 42 creates.
    Case const cases[] = {
        { "a half-done migration below the newest: backed up, then refused", 40,
            "UPDATE _migrationen SET success = FALSE WHERE version = 40",
            "Migration: Version 40 wurde nicht zu Ende ausgeführt", true },
        { "a half-done row above a database at the newest version: refused without backup", 44,
            "INSERT INTO _migrationen (version, description, success, checksum, execution_time) "
            "VALUES (45, 'Zukunft', FALSE, zeroblob(48), -1)",
            "Migration: Version 45 wurde nicht zu Ende ausgeführt", false },
        { "a database newer than the application", 44,
            "INSERT INTO _migrationen (version, description, success, checksum, execution_time) "
            "VALUES (45, 'Zukunft', TRUE, zeroblob(48), 1)",
            "Migration: Version 45 ist eingetragen, aber dieser Anwendung unbekannt — die Datenbank ist neuer als "
            "die Anwendung", false },
        { "an applied script that changed since", 44,
            "UPDATE _migrationen SET checksum = zeroblob(48) WHERE version = 7",
            "Migration: Version 7 wurde mit einem anderen SQL-Text angewendet", false },
        { "a pending script that fails: backed up, rolled back", 41,
            "CREATE TABLE island_objects (x)",
            "Migration: Version 42 fehlgeschlagen: table island_objects already exists", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        fs::path const pfad = konfiguration(t) / "quonda.db";
        bauen(t, pfad, c.version);
        ausfuehren(geoeffnet(pfad), c.vorbereitung);
        // Read after the preparation, so it includes the damaged row; the comparison below then
        // shows that the load neither repaired it nor added a version.
        auto const vorher = zeilen(geoeffnet(pfad), "SELECT version, success, hex(checksum) FROM _migrationen ORDER BY version");

        auto const a = t.call("sql_laden", { { "db", url } });
        ASSERT_FALSE(a);
        EXPECT_EQ(a.error(), c.antwort);
        EXPECT_FALSE(tresor_von(t).nachschlagen(url));
        // The SQL commands look the URL up among the registered pools, so after a refused load
        // they must report it as not opened.
        EXPECT_EQ(t.call("sql_select", { { "db", url }, { "query", "SELECT 1" }, { "values", json::array() } }).error(),
            "Datenbank nicht geöffnet: sqlite:quonda.db");
        EXPECT_EQ(zeilen(geoeffnet(pfad), "SELECT version, success, hex(checksum) FROM _migrationen ORDER BY version"), vorher);
        EXPECT_EQ(fs::exists(konfiguration(t) / "quonda.db.vor-44.sicherung"), c.sicherung);
    }
}

TEST(LadenMigrator, AFailingScriptRollsBackItselfAndKeepsTheMigrationsBeforeIt)
{
    TestApp t;
    std::string const a = "CREATE TABLE a (x); INSERT INTO a VALUES (1);";
    // The first statement succeeds and the second fails, since `nirgends` does not exist; only a
    // rollback of the whole script removes table b again.
    std::string const b = "CREATE TABLE b (x); INSERT INTO nirgends VALUES (1);";
    std::string const c = "CREATE TABLE c (x);";
    // The checksum is taken from the same text that will run, so each list is consistent in
    // itself.
    auto migration = [](std::int64_t version, std::string const& sql) {
        return tresor::Migration { version, "Test", schema::MigrationKind::Up, sql, sha384(sql), false };
    };
    std::vector<tresor::Migration> const liste { migration(1, a), migration(2, b), migration(3, c) };

    tresor::Pool const pool = geoeffnet(t.home() / "test.db");
    auto const lauf = tresor::migrieren(pool, liste);
    ASSERT_FALSE(lauf);
    EXPECT_EQ(lauf.error(), "Version 2 fehlgeschlagen: no such table: nirgends");
    // Table b is missing although its CREATE had run, and c is missing because the run stops at
    // the first failure.
    EXPECT_EQ(zeilen(pool, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
        (std::vector<std::string> { "_migrationen", "a" }));
    // The last column is a comparison, so "1|Test|1|1" reads as version 1, its description,
    // success, and a run time that is not negative.
    EXPECT_EQ(zeilen(pool, "SELECT version, description, success, execution_time >= 0 FROM _migrationen"),
        (std::vector<std::string> { "1|Test|1|1" }));
    EXPECT_EQ(*tresor::stand(pool), 1);

    // Fixed, the next run applies the rest and leaves the first alone.
    std::string const b_neu = "CREATE TABLE b (x);";
    // Script 2 may change its text because its failed run left no row; a changed text for the
    // applied script 1 would be refused.
    std::vector<tresor::Migration> const repariert { migration(1, a), migration(2, b_neu), migration(3, c) };
    ASSERT_TRUE(tresor::migrieren(pool, repariert));
    EXPECT_EQ(zeilen(pool, "SELECT version FROM _migrationen ORDER BY version"),
        (std::vector<std::string> { "1", "2", "3" }));
    // One row means that script 1, which inserts it, was not run again.
    EXPECT_EQ(zeilen(pool, "SELECT count(*) FROM a"), (std::vector<std::string> { "1" }));
}

TEST(LadenMigrator, TheVersionIsTheHighestSuccessfulRow)
{
    struct Case {
        char const* what;
        char const* sql;
        // The expected version; nullopt where no successful row exists.
        std::optional<std::int64_t> version;
    };
    // In the last case versions 1 and 7 succeeded and 9 did not, so the answer is 7: neither the
    // highest row nor the number of rows.
    Case const cases[] = {
        { "no bookkeeping table", "CREATE TABLE x (y)", std::nullopt },
        { "an empty bookkeeping table",
            "CREATE TABLE _migrationen (version BIGINT PRIMARY KEY, description TEXT NOT NULL, installed_on TIMESTAMP "
            "NOT NULL DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, checksum BLOB NOT NULL, execution_time "
            "BIGINT NOT NULL)",
            std::nullopt },
        { "only a half-done row",
            "CREATE TABLE _migrationen (version, description, installed_on, success, checksum, execution_time);"
            "INSERT INTO _migrationen VALUES (1, 'a', '', FALSE, x'', -1)",
            std::nullopt },
        { "a half-done row above successful ones",
            "CREATE TABLE _migrationen (version, description, installed_on, success, checksum, execution_time);"
            "INSERT INTO _migrationen VALUES (1, 'a', '', TRUE, x'', 1), (7, 'b', '', TRUE, x'', 1), (9, 'c', '', FALSE, x'', -1)",
            7 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        tresor::Pool const pool = geoeffnet(t.home() / "test.db");
        ausfuehren(pool, c.sql);
        auto const version = tresor::stand(pool);
        // Two layers: the call itself must succeed even without a bookkeeping table, and the
        // optional inside then says whether there is a version.
        ASSERT_TRUE(version) << version.error();
        EXPECT_EQ(*version, c.version);
    }
}

} // namespace

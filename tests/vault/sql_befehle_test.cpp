// `sql_execute` and `sql_select` through the bridge: the counters, statements that depend on earlier ones,
// SQLite's own error texts with the pool still usable, and databases that were not loaded.
#include "datenbank_bau.hpp"

#include "core/text_format.hpp"

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// The cases run in order on one table and are not independent: each expected count and id builds
// on the rows that the cases before it left. Inserting, removing or moving a case shifts the
// numbers of those after it.
TEST(SqlBefehle, ExecuteCountsEachChangedRowOnceAndReportsTheLastInsertId)
{
    // One connection, so that the per-connection counters carry from call to call as they would on one.
    SqlDb d(1);
    // The trigger writes two log rows for each row deleted from `t`, so a counter that included
    // trigger changes would answer 6 instead of 2 for the DELETE of two rows below.
    ASSERT_TRUE(d.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, x); CREATE TABLE log (id);"
                          "CREATE TRIGGER doppelt AFTER DELETE ON t BEGIN INSERT INTO log VALUES (old.id);"
                          "INSERT INTO log VALUES (old.id); END"));
    struct Case {
        char const* what;
        char const* query;
        char const* antwort;
    };
    // The ids trace as follows: the first INSERT makes 1, the pair makes 2 and 3, and the
    // transaction makes 4 and 5. An UPDATE, SELECT or DELETE leaves the last id alone, even though
    // the trigger inserts into `log` meanwhile. The id belongs to the connection and not to a
    // table, so the two rows of the new table `u` set it back from 5 to 2, and the empty text
    // still reports that 2.
    Case const cases[] = {
        { "one INSERT: one row and its id", "INSERT INTO t (x) VALUES ($1)", R"({"rowsAffected":1,"lastInsertId":1})" },
        { "two INSERTs: two rows and the second id", "INSERT INTO t (x) VALUES ($1); INSERT INTO t (x) VALUES ($1)",
            R"({"rowsAffected":2,"lastInsertId":3})" },
        { "an UPDATE that matches nothing", "UPDATE t SET x = 0 WHERE id = 99", R"({"rowsAffected":0,"lastInsertId":3})" },
        { "an UPDATE of every row", "UPDATE t SET x = $1", R"({"rowsAffected":3,"lastInsertId":3})" },
        { "BEGIN … COMMIT counts each row once", "BEGIN; INSERT INTO t (x) VALUES (1); INSERT INTO t (x) VALUES (2); COMMIT",
            R"({"rowsAffected":2,"lastInsertId":5})" },
        { "a SELECT changes nothing, its rows are dropped", "SELECT * FROM t", R"({"rowsAffected":0,"lastInsertId":5})" },
        { "rows a trigger changes do not count", "DELETE FROM t WHERE id <= 2", R"({"rowsAffected":2,"lastInsertId":5})" },
        { "a table made in the text is used by the next statement", "CREATE TABLE u (y); INSERT INTO u VALUES (1), (2)",
            R"({"rowsAffected":2,"lastInsertId":2})" },
        { "an empty text runs nothing", "", R"({"rowsAffected":0,"lastInsertId":2})" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The same one-element list goes to each case, also to those whose text has no parameter;
        // where a text names $1 twice, both places take "x".
        EXPECT_EQ(antwort(d.execute(c.query, { "x" })), c.antwort);
    }
    // Two deleted rows times two inserts make 4. This proves that the trigger did run, so the 2
    // answered above is a matter of counting and not of a trigger that never fired.
    EXPECT_EQ(antwort(d.select("SELECT count(*) AS n FROM log")), R"([{"n":4}])");
}

// `sql_select` runs the whole text, including statements that answer no rows, and joins the rows
// of all statements into one flat array.
TEST(SqlBefehle, SelectCollectsTheRowsOfEveryStatement)
{
    SqlDb d;
    struct Case {
        char const* what;
        char const* query;
        char const* antwort;
    };
    // The first case creates the table that the others use, and the second fills ids 1 and 2. The
    // INSERT in the middle of the last case therefore gets id 3, which the SELECT after it reads.
    // That case also shows that rows in one array may have different members, since each statement
    // names its own columns.
    Case const cases[] = {
        { "no rows: an empty array", "CREATE TABLE t (id INTEGER PRIMARY KEY, x); SELECT * FROM t", "[]" },
        { "an INSERT runs and answers no rows", "INSERT INTO t (x) VALUES ('a'), ('b')", "[]" },
        { "rows in SQLite's order, columns in theirs", "SELECT x, id FROM t ORDER BY id DESC",
            R"([{"x":"b","id":2},{"x":"a","id":1}])" },
        { "the rows of several statements one after another", "SELECT id FROM t WHERE id = 1; INSERT INTO t (x) VALUES ('c'); SELECT x AS y FROM t WHERE id = 3",
            R"([{"id":1},{"y":"c"}])" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(antwort(d.select(c.query)), c.antwort);
    }
}

// Each failing text goes through both commands, so whatever a case leaves behind must let the same
// text fail in the same way a second time.
TEST(SqlBefehle, ErrorsAreSQLitesOwnTextsAndThePoolStaysUsable)
{
    SqlDb d;
    // Row 1 is there so that the third case collides with its primary key.
    ASSERT_TRUE(d.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, x TEXT NOT NULL); INSERT INTO t VALUES (1, 'eins')"));
    struct Case {
        char const* what;
        char const* query;
        char const* fehler;
    };
    // INSERT OR REPLACE is needed because the text runs twice: a plain INSERT of id 2 would fail
    // on the second run with a UNIQUE error before it reached the missing table. The plain INSERT
    // of id 3 works twice only because the rollback removed the row of the first run. The NOT NULL
    // case passes an empty list, so $1 is bound as NULL.
    Case const cases[] = {
        { "a syntax error", "SELEC 1", "near \"SELEC\": syntax error" },
        { "a missing table", "SELECT * FROM nirgends", "no such table: nirgends" },
        { "a constraint", "INSERT INTO t VALUES (1, 'zwei')", "UNIQUE constraint failed: t.id" },
        { "NOT NULL with a missing value", "INSERT INTO t (x) VALUES ($1)", "NOT NULL constraint failed: t.x" },
        { "the statements before the failing one have run", "INSERT OR REPLACE INTO t VALUES (2, 'vorher'); SELECT * FROM nirgends",
            "no such table: nirgends" },
        { "a transaction left open by the failure is rolled back", "BEGIN; INSERT INTO t VALUES (3, 'offen'); SELECT * FROM nirgends; COMMIT",
            "no such table: nirgends" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        for (char const* befehl : { "sql_execute", "sql_select" }) {
            auto const a = d.t.call(befehl, { { "db", d.db }, { "query", c.query }, { "values", json::array() } });
            ASSERT_FALSE(a);
            EXPECT_EQ(a.error(), c.fehler);
        }
        // Asked after each case, so that a failure which spoils the pool shows up beside the
        // statement that caused it.
        EXPECT_EQ(antwort(d.select("SELECT 1 AS eins")), R"([{"eins":1}])");
    }
    // Row 2 stays because it was written outside a transaction and so was committed on its own.
    // Row 3 is missing because its transaction never reached COMMIT.
    EXPECT_EQ(antwort(d.select("SELECT id, x FROM t ORDER BY id")), R"([{"id":1,"x":"eins"},{"id":2,"x":"vorher"}])");
    // A failed statement must not unregister the database: its URL still leads to the pool.
    EXPECT_TRUE(tresor_von(d.t).nachschlagen(d.db));
}

TEST(SqlBefehle, OnlyALoadedUrlAsGivenHasADatabase)
{
    SqlDb d;
    for (char const* befehl : { "sql_execute", "sql_select" }) {
        SCOPED_TRACE(befehl);
        // Neither URL was loaded in this app. The error repeats the URL exactly as the caller
        // wrote it.
        for (char const* url : { "sqlite:./sql.db", "sqlite:quonda.db" }) {
            auto const a = d.t.call(befehl, { { "db", url }, { "query", "SELECT 1" }, { "values", json::array() } });
            ASSERT_FALSE(a);
            EXPECT_EQ(a.error(), std::string("Datenbank nicht geöffnet: ") + url);
        }
        // A missing `values` is an error and not an empty list; a caller without parameters has to
        // send an empty array.
        auto const ohne = d.t.call(befehl, { { "db", d.db }, { "query", "SELECT 1" } });
        ASSERT_FALSE(ohne);
        EXPECT_EQ(ohne.error(), std::string("invalid args `values` for command `") + befehl + "`: command " + befehl
                + " missing required key values");
        // The nested braces make the JSON object {"a":1}, because a list of pairs that start with
        // a string becomes an object. Only the start of the error is compared, which leaves the
        // wording of the type error open.
        auto const kein_feld = d.t.call(befehl, { { "db", d.db }, { "query", "SELECT 1" }, { "values", { { "a", 1 } } } });
        ASSERT_FALSE(kein_feld);
        EXPECT_TRUE(kein_feld.error().starts_with(std::string("invalid args `values` for command `") + befehl + "`: "));
    }
}

TEST(SqlBefehle, ALoadedDatabaseTakesTheInterfacesStatements)
{
    TestApp t;
    std::string const db = "sqlite:quonda.db";
    // Loading also prepares the tables: `objects` is used below without a CREATE in this test.
    ASSERT_TRUE(t.call("sql_laden", { { "db", db } }));
    // The fourth value is an object and is stored as its JSON text. The id column holds the text
    // "o-1", so the 1 answered as last id is SQLite's own row number.
    auto const neu = t.call("sql_execute", { { "db", db },
        { "query", "INSERT INTO objects (id, kind, text, meta) VALUES ($1, $2, $3, $4)" },
        { "values", { "o-1", "note", "Notiz", { { "farbe", "gelb" }, { "breite", 200 } } } } });
    EXPECT_EQ(antwort(neu), R"({"rowsAffected":1,"lastInsertId":1})");
    // The INSERT gives no `created_at`, so the database fills it. Only its length is checked, 19
    // characters as in "2024-05-02 10:00:00", which keeps the test independent of the clock. The
    // members of `meta` come back sorted by name, not in the order they were sent.
    EXPECT_EQ(antwort(t.call("sql_select", { { "db", db },
                  { "query", "SELECT id, kind, text, meta, length(created_at) = 19 AS stempel FROM objects WHERE id = $1" },
                  { "values", { "o-1" } } })),
        R"([{"id":"o-1","kind":"note","text":"Notiz","meta":"{\"breite\":200,\"farbe\":\"gelb\"}","stempel":1}])");
}

TEST(SqlBefehle, ThePageMayNotAttachFilesOrTouchTheKey)
{
    // One connection, so that the vault's own rewrite below runs on the very connection the page used.
    SqlDb d(1);
    fs::path const fremd = konfiguration(d.t) / "fremd.db";
    auto fehler = [&](std::string_view was) {
        std::string_view const grund = was.starts_with("PRAGMA")
            ? "die Oberfläche darf den Schlüssel und die Verschlüsselung nicht ändern"
            : "die Oberfläche darf keine Datenbank anhängen oder abhängen";
        return format_text("error: Diese SQL-Anweisung ist nicht erlaubt: {} — {}.", { was, grund });
    };
    ASSERT_TRUE(d.execute("CREATE TABLE t (x); INSERT INTO t VALUES ('a')"));
    struct Case {
        char const* what;
        std::string query;
        std::string antwort;
    };
    Case const cases[] = {
        { "ATTACH of a file", "ATTACH DATABASE '" + fremd.string() + "' AS f", fehler("ATTACH") },
        { "ATTACH after a statement that ran", "INSERT INTO t VALUES ('b'); ATTACH '" + fremd.string() + "' AS f KEY ''",
            fehler("ATTACH") },
        { "DETACH", "DETACH DATABASE main", fehler("DETACH") },
        { "a new key", "PRAGMA rekey = 'neu'", fehler("PRAGMA rekey") },
        { "a new key in hex, any case", "PRAGMA main.HEXREKEY = '00'", fehler("PRAGMA hexrekey") },
        { "the key pragma", "PRAGMA key = 'x'", fehler("PRAGMA key") },
        { "a cipher setting", "PRAGMA cipher_plaintext_header_size = 32", fehler("PRAGMA cipher_plaintext_header_size") },
        { "the cipher's log file", "PRAGMA cipher_log = '" + fremd.string() + "'", fehler("PRAGMA cipher_log") },
        { "allowed pragmas, and reading a cipher setting, still work",
            "PRAGMA foreign_keys = ON; PRAGMA user_version; PRAGMA cipher_version", R"({"rowsAffected":0,"lastInsertId":2})" },
        { "ordinary statements still work", "INSERT INTO t VALUES ('c')", R"({"rowsAffected":1,"lastInsertId":3})" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(antwort(d.execute(c.query)), c.antwort);
        // One row means that only the main database is open on this connection; an attached file
        // would add a second.
        EXPECT_EQ(antwort(d.select("SELECT count(*) AS n FROM pragma_database_list")), R"([{"n":1}])");
    }
    EXPECT_FALSE(fs::exists(fremd));
    EXPECT_EQ(antwort(d.select("SELECT group_concat(x) AS x FROM t")), R"([{"x":"a,b,c"}])");

    // The vault's own ATTACH … KEY on the same connection is not affected.
    auto kopie = tresor::umschreiben(*tresor_von(d.t).nachschlagen(d.db), konfiguration(d.t) / "kopie.db", schluessel(7));
    // The error text is read only if the check fails, because the macro evaluates the streamed
    // part only then.
    EXPECT_TRUE(kopie) << kopie.error();
}

} // namespace

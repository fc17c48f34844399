// What the page's SQL may not do: pragmas outside the allow-list, extensions, VACUUM and direct writes to the
// schema table are refused in our words, before they run, and the connection stays as it was.
#include "umschalten_bau.hpp"

#include "core/text_format.hpp"

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// The page's answer for a refused statement: what it tried, and why it may not.
std::string verweigert(std::string_view was, std::string_view grund)
{
    // The two placeholders are filled in order. The leading "error: " is what `antwort` puts
    // before the text of a failed command, so the result compares directly with its answer.
    return format_text("error: Diese SQL-Anweisung ist nicht erlaubt: {} — {}.", { was, grund });
}

constexpr char const* schema = "das Schema ändert die Oberfläche nur mit CREATE, ALTER und DROP";
constexpr char const* einstellung = "diese Einstellung der Datenbank liest und ändert nur die Anwendung selbst";

// Sends the two steps that together would remove a table from the schema. Each must be refused on
// its own, and the data must be unchanged once the database has been closed and opened again.
TEST(SqlSeitenzugriff, TheWritableSchemaAttackIsRefusedAndTheProfileOpensAfterARestart)
{
    GeladeneDb d;
    ASSERT_TRUE(d.ausfuehren("INSERT INTO conversations (id) VALUES ('c-1');"
                             "INSERT INTO messages (id, conversation_id, role, content) VALUES "
                             "('m-1', 'c-1', 'user', 'Hallo'), ('m-2', 'c-1', 'assistant', 'Guten Tag')"));
    // A function and not a stored answer, so that the same query runs once before the attempt and
    // once after the restart.
    auto const nachrichten = [&] { return antwort(d.auswahl("SELECT id, content FROM messages ORDER BY id")); };
    std::string const vorher = d.inhalt() + nachrichten();

    EXPECT_EQ(antwort(d.ausfuehren("PRAGMA writable_schema = ON")), verweigert("PRAGMA writable_schema", schema));
    EXPECT_EQ(antwort(d.ausfuehren("DELETE FROM sqlite_master WHERE name = 'messages'")),
        verweigert("DELETE sqlite_master", schema));

    // The restart matters: an open SQLite connection works from the schema it has already parsed,
    // so a row missing from the schema table might show only when the file is opened anew.
    d.neustart();
    ASSERT_EQ(antwort(d.laden()), "\"sqlite:quonda.db\"");
    EXPECT_EQ(d.inhalt() + nachrichten(), vorher);
    // SQLite answers a single row "ok" when it finds no damage; otherwise the rows describe the
    // problems.
    EXPECT_EQ(antwort(d.auswahl("PRAGMA integrity_check")), R"([{"integrity_check":"ok"}])");
}

TEST(SqlSeitenzugriff, ThePageRunsOnlyAllowedPragmasAndStatementsAndTheConnectionStaysAsItWas)
{
    // One connection, so that a setting a refused statement left behind would show in the next call.
    SqlDb d(1);
    // Queries sent to the pool directly do not pass the page's check. The loop needs this to read
    // settings such as writable_schema, which the page is refused even for reading.
    auto const pool = *tresor_von(d.t).nachschlagen(d.db);
    fs::path const fremd = konfiguration(d.t) / "fremd.db";
    ASSERT_TRUE(d.execute("CREATE TABLE t (x)"));
    struct Case {
        char const* what;
        std::string query;
        std::string antwort; // of sql_select; an error is the same from sql_execute
    };
    Case const cases[] = {
        { "writable_schema switched on", "PRAGMA writable_schema = ON", verweigert("PRAGMA writable_schema", schema) },
        { "writable_schema of a named schema, any case", "PRAGMA main.Writable_Schema=1", verweigert("PRAGMA writable_schema", schema) },
        { "writable_schema read", "PRAGMA writable_schema", verweigert("PRAGMA writable_schema", schema) },
        { "writable_schema as a table", "SELECT * FROM pragma_writable_schema", verweigert("PRAGMA writable_schema", schema) },
        { "journal_mode off", "PRAGMA journal_mode = OFF", verweigert("PRAGMA journal_mode", einstellung) },
        { "temp_store_directory", "PRAGMA temp_store_directory = '" + konfiguration(d.t).string() + "'",
            verweigert("PRAGMA temp_store_directory", einstellung) },
        { "a pragma not on the list", "PRAGMA synchronous = OFF", verweigert("PRAGMA synchronous", einstellung) },
        { "a reading pragma given a value", "PRAGMA user_version = 3", verweigert("PRAGMA user_version", "diese Einstellung darf die Oberfläche nur lesen") },
        { "load_extension, any case", "SELECT LOAD_EXTENSION('/nirgends/x.so')", verweigert("load_extension", "die Oberfläche darf keine Erweiterung laden") },
        { "VACUUM INTO a file", "VACUUM INTO '" + fremd.string() + "'", verweigert("VACUUM INTO", "die Oberfläche darf die Datenbank nicht in eine andere Datei schreiben") },
        { "VACUUM INTO after a comment, with a schema", "/* a */ -- b\n vacuum main into '" + fremd.string() + "'",
            verweigert("VACUUM INTO", "die Oberfläche darf die Datenbank nicht in eine andere Datei schreiben") },
        { "VACUUM in place", "VACUUM", verweigert("VACUUM", "die Datenbank schreibt nur die Anwendung selbst neu") },
        { "DELETE of the schema table", "DELETE FROM sqlite_master", verweigert("DELETE sqlite_master", schema) },
        { "UPDATE under its other name", "UPDATE main.sqlite_schema SET sql = ''", verweigert("UPDATE sqlite_master", schema) },
        { "INSERT", "INSERT INTO sqlite_master VALUES ('table', 'u', 'u', 0, 'CREATE TABLE u (y)')",
            verweigert("INSERT sqlite_master", schema) },
        { "DELETE after a WITH", "WITH w AS (SELECT 1) DELETE FROM sqlite_master", verweigert("DELETE sqlite_master", schema) },
        { "DELETE of the temporary schema table", "DELETE FROM sqlite_temp_master", verweigert("DELETE sqlite_temp_master", schema) },
        { "ATTACH as before", "ATTACH '" + fremd.string() + "' AS f", verweigert("ATTACH", "die Oberfläche darf keine Datenbank anhängen oder abhängen") },
        { "foreign_keys read", "PRAGMA foreign_keys", R"([{"foreign_keys":1}])" },
        { "foreign_keys set", "PRAGMA foreign_keys = ON", "[]" },
        { "table_info, as a statement and as a table", "PRAGMA table_info(t); SELECT name FROM pragma_table_info('t')",
            R"([{"cid":0,"name":"x","type":"","notnull":0,"dflt_value":null,"pk":0},{"name":"x"}])" },
        { "user_version read", "PRAGMA user_version", R"([{"user_version":0}])" },
        { "VACUUM and INTO in strings and names", "SELECT 'VACUUM INTO x' AS \"vacuum\"", R"([{"vacuum":"VACUUM INTO x"}])" },
        { "CREATE, ALTER and DROP still write the schema",
            "CREATE TABLE u (y); CREATE INDEX u_y ON u (y); ALTER TABLE u ADD COLUMN z; DROP TABLE u; SELECT count(*) AS n FROM sqlite_master",
            R"([{"n":1}])" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(antwort(d.select(c.query)), c.antwort);
        // Only refusals are repeated through `sql_execute`. A text that runs would answer counters
        // there instead of the rows listed in the case.
        if (c.antwort.starts_with("error: ")) {
            EXPECT_EQ(antwort(d.execute(c.query)), c.antwort);
        }
        // The connection is as it was: the next statements run, nothing stayed switched.
        EXPECT_EQ(antwort(d.execute("INSERT INTO t VALUES (1)")).find("\"rowsAffected\":1"), 1u);
        EXPECT_EQ(antwort(d.select("PRAGMA foreign_keys")), R"([{"foreign_keys":1}])");
        // Read after each case and not once at the end, so that a setting left switched on is
        // reported under the case that did it.
        EXPECT_EQ(zeilen(pool, "PRAGMA writable_schema"), std::vector<std::string> { "0" });
        // "delete" is the journal mode before the first case; had the journal_mode case taken
        // effect, this would read "off".
        EXPECT_EQ(zeilen(pool, "PRAGMA journal_mode"), std::vector<std::string> { "delete" });
        // SQLite answers no row at all while no directory is set, hence the empty list.
        EXPECT_EQ(zeilen(pool, "PRAGMA temp_store_directory"), std::vector<std::string> {});
        EXPECT_EQ(zeilen(pool, "SELECT count(*) FROM pragma_database_list"), std::vector<std::string> { "1" });
    }
    // Only the start is compared, so the test does not depend on the version of the cipher
    // library.
    EXPECT_TRUE(antwort(d.select("PRAGMA cipher_version")).starts_with(R"([{"cipher_version":")"));
    EXPECT_FALSE(fs::exists(fremd));
    // Had the refused INSERT into the schema table gone through, "u" would be listed here as well.
    EXPECT_EQ(zeilen(pool, "SELECT name FROM sqlite_master"), std::vector<std::string> { "t" });
}

// With writable_schema off, SQLite itself rejects writes to its schema table. Switching it on
// takes that protection away, so a refusal here can come only from the application's own check.
TEST(SqlSeitenzugriff, DirectWritesToTheSchemaTableAreRefusedEvenWithWritableSchemaOn)
{
    SqlDb d(1);
    auto const pool = *tresor_von(d.t).nachschlagen(d.db);
    ASSERT_TRUE(d.execute("CREATE TABLE t (x)"));
    // Not the page: nothing the page sends can switch it on.
    ausfuehren(pool, "PRAGMA writable_schema = ON");
    struct Case {
        char const* what;
        char const* query;
        std::string antwort;
    };
    // CREATE and DROP also write the schema table, but inside SQLite, so the check must tell them
    // from a statement that names the table itself. Dropping `v` removes its trigger `w` too, and
    // since no row is inserted, both counters stay 0.
    Case const cases[] = {
        { "DELETE", "DELETE FROM sqlite_master WHERE name = 't'", verweigert("DELETE sqlite_master", schema) },
        { "UPDATE", "UPDATE sqlite_schema SET sql = 'CREATE TABLE t (y)' WHERE name = 't'", verweigert("UPDATE sqlite_master", schema) },
        { "INSERT", "INSERT INTO sqlite_master VALUES ('table', 'u', 'u', 0, 'CREATE TABLE u (y)')",
            verweigert("INSERT sqlite_master", schema) },
        { "CREATE and DROP still work", "CREATE TABLE v (z); CREATE TRIGGER w AFTER INSERT ON v BEGIN SELECT 1; END; DROP TABLE v",
            R"({"rowsAffected":0,"lastInsertId":0})" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(antwort(d.execute(c.query)), c.antwort);
    }
    // One comparison covers all cases: a DELETE that ran would leave no row, the UPDATE would show
    // the column y, and the INSERT or a `v` that was not dropped would add a second row.
    EXPECT_EQ(zeilen(pool, "SELECT sql FROM sqlite_master"), std::vector<std::string> { "CREATE TABLE t (x)" });
    ausfuehren(pool, "PRAGMA writable_schema = OFF");
}

} // namespace

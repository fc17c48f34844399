// Binding JSON values to parameters and turning stored values back into JSON.
#include "datenbank_bau.hpp"

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

// Two steps decide what is stored: the JSON type picks the type that is bound, then SQLite's
// column affinity may convert it. The cases differ in one or the other.
TEST(SqlWerte, JsonValuesAreBoundAsTheirTypeSaysAndStoredByTheColumnsAffinity)
{
    SqlDb d;
    // `n` has no declared type and so no affinity: it keeps a value as it was bound. BOOLEAN is no
    // type of SQLite's own and gets numeric affinity, which leaves a text like "false" alone
    // because it is not a number.
    ASSERT_TRUE(d.execute("CREATE TABLE w (t TEXT, i INTEGER, r REAL, n, b BOOLEAN)"));
    struct Case {
        char const* what;
        char const* spalte;
        json wert;
        char const* gespeichert; // typeof and the value as the row answers it
    };
    // Numbers are bound as reals. So 3 becomes the text "3.0" in a TEXT column, 5 turns back into
    // an integer in an INTEGER column, 2.5 cannot and stays a real, and 3 in the untyped column
    // stays 3.0. For the same reason 9007199254740993, which is 2^53 + 1, is rounded to the
    // nearest double and comes back ending in 2.
    Case const cases[] = {
        { "a whole number into TEXT is the real's text", "t", 3, R"([{"art":"text","wert":"3.0"}])" },
        { "a string into TEXT as is", "t", "3", R"([{"art":"text","wert":"3"}])" },
        { "a whole number into INTEGER is an integer", "i", 5, R"([{"art":"integer","wert":5}])" },
        { "a fraction into INTEGER stays a real", "i", 2.5, R"([{"art":"real","wert":2.5}])" },
        { "a whole number without affinity stays a real", "n", 3, R"([{"art":"real","wert":3.0}])" },
        { "a negative fraction into REAL", "r", -0.25, R"([{"art":"real","wert":-0.25}])" },
        { "beyond 2^53 precision is lost", "i", 9007199254740993ull, R"([{"art":"integer","wert":9007199254740992}])" },
        { "true is the text true", "t", true, R"([{"art":"text","wert":"true"}])" },
        { "false into BOOLEAN is the text false", "b", false, R"([{"art":"text","wert":"false"}])" },
        { "an array is its compact JSON text", "t", json::array({ 1, 2 }), R"([{"art":"text","wert":"[1,2]"}])" },
        { "an object's members sorted by name", "t", json { { "b", 1 }, { "a", { true, nullptr } } },
            R"([{"art":"text","wert":"{\"a\":[true,null],\"b\":1}"}])" },
        { "null is NULL", "t", nullptr, R"([{"art":"null","wert":null}])" },
        { "text beyond ASCII unchanged", "t", "Grüße 😀", R"([{"art":"text","wert":"Grüße 😀"}])" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const spalte = c.spalte;
        // The table is emptied first, so the SELECT below finds exactly one row. The value is
        // wrapped in an array of its own; without that, the array case [1,2] would arrive as two
        // values instead of one. The column's name is joined into the text because a parameter can
        // stand only for a value.
        ASSERT_TRUE(d.execute("DELETE FROM w; INSERT INTO w (" + spalte + ") VALUES ($1)", json::array({ c.wert })));
        EXPECT_EQ(antwort(d.select("SELECT typeof(" + spalte + ") AS art, " + spalte + " AS wert FROM w")), c.gespeichert);
    }
}

// Numbered parameters pick a value by position, while bare ones share a counter that runs on
// through all statements of the text.
TEST(SqlWerte, ParametersTakeTheirValuesByNumberOrInTurn)
{
    SqlDb d;
    struct Case {
        char const* what;
        char const* query;
        json werte;
        char const* antwort;
    };
    // In "SELECT ?3 AS c, ? AS a" SQLite gives the bare ? the number 4, yet it takes the first
    // value, because bare ones are counted separately. A number past the list ends the binding for
    // that statement: with one value, "$2 AS b, $1 AS a" leaves $1 NULL too, although its value
    // exists, and the next statement starts afresh. $0 is different: it stays NULL but does not
    // stop $1 after it.
    Case const cases[] = {
        { "$N by number, in any order", "SELECT $2 AS b, $1 AS a, $2 AS c", { "x", "y" }, R"([{"b":"y","a":"x","c":"y"}])" },
        { "?N by number", "SELECT ?2 AS b, ?1 AS a", { "x", "y" }, R"([{"b":"y","a":"x"}])" },
        { "$N counts from the list's start in every statement", "SELECT $2 AS b; SELECT $1 AS a", { "x", "y" },
            R"([{"b":"y"},{"a":"x"}])" },
        { "bare ? in turn, on across statements", "SELECT ? AS a; SELECT ? AS b, ? AS c", { "x", "y", "z" },
            R"([{"a":"x"},{"b":"y","c":"z"}])" },
        { "numbered parameters do not advance the bare ?", "SELECT ? AS a, $3 AS c, ? AS b", { "x", "y", "z" },
            R"([{"a":"x","c":"z","b":"y"}])" },
        { "the slots SQLite leaves below ?N take no value", "SELECT ?3 AS c, ? AS a, ?1 AS z", { "x", "y", "z" },
            R"([{"c":"z","a":"x","z":"x"}])" },
        { "a number past the list: it and what follows are NULL", "SELECT $1 AS a, $2 AS b, $3 AS c", { "x" },
            R"([{"a":"x","b":null,"c":null}])" },
        { "past the list stops the statement, not the next", "SELECT $2 AS b, $1 AS a; SELECT $1 AS a", { "x" },
            R"([{"b":null,"a":null},{"a":"x"}])" },
        { "a bare ? past the list is NULL", "SELECT ? AS a, ? AS b", { "x" }, R"([{"a":"x","b":null}])" },
        { "surplus values are ignored", "SELECT $1 AS a", { "x", "y", "z" }, R"([{"a":"x"}])" },
        { "$0 names no value", "SELECT $0 AS n, $1 AS a", { "x" }, R"([{"n":null,"a":"x"}])" },
        { "? inside strings, names and comments is no parameter",
            "SELECT '?' AS \"?\", ? /* ? */ AS a -- ?\n, ?1 AS b", { "x" }, R"([{"?":"?","a":"x","b":"x"}])" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(antwort(d.select(c.query, c.werte)), c.antwort);
    }
}

// A name the binding does not know is an error and is not bound as NULL, so a mistyped parameter
// cannot store an empty value.
TEST(SqlWerte, UnsupportedParameterNamesFailBeforeTheStatementRuns)
{
    SqlDb d;
    ASSERT_TRUE(d.execute("CREATE TABLE t (x)"));
    struct Case {
        char const* what;
        char const* query;
        char const* fehler;
    };
    // The message quotes the parameter as written, and $ has a different sentence from : and @. In
    // the last case $5 lies past the one-element list, which would otherwise end the binding with
    // NULLs; the names after it are checked all the same.
    Case const cases[] = {
        { "$ with a name", "INSERT INTO t VALUES ($name)", "Parameternamen, die keine Zahl sind, werden nicht unterstützt: $name" },
        { "$ with a number and more", "INSERT INTO t VALUES ($1a)", "Parameternamen, die keine Zahl sind, werden nicht unterstützt: $1a" },
        { "a colon", "INSERT INTO t VALUES (:x)", "Nicht unterstütztes Parameterformat: :x" },
        { "an at sign", "INSERT INTO t VALUES (@x)", "Nicht unterstütztes Parameterformat: @x" },
        { "also past the end of the list", "INSERT INTO t VALUES ($5 || :x)", "Nicht unterstütztes Parameterformat: :x" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const a = d.execute(c.query, { 1 });
        ASSERT_FALSE(a);
        EXPECT_EQ(a.error(), c.fehler);
    }
    // No row at all, not even one with NULL: the refusal came before the INSERT ran.
    EXPECT_EQ(antwort(d.select("SELECT count(*) AS n FROM t")), R"([{"n":0}])");
}

TEST(SqlWerte, BindingsOfACachedStatementDoNotOutliveTheirCall)
{
    // With one connection, the repeated text can meet the statement prepared by the call before
    // it.
    SqlDb d(1);
    std::string const query = "SELECT $1 AS a, $2 AS b";
    EXPECT_EQ(antwort(d.select(query, { "x", "y" })), R"([{"a":"x","b":"y"}])");
    // SQLite keeps bound values when a statement is reset, so they have to be cleared between
    // calls. Otherwise this call would answer "y" for b, and the next one, without values, would
    // repeat "z" and "y".
    EXPECT_EQ(antwort(d.select(query, { "z" })), R"([{"a":"z","b":null}])");
    EXPECT_EQ(antwort(d.select(query)), R"([{"a":null,"b":null}])");
}

TEST(SqlWerte, RowsCarryTheStoredValueOfEveryColumn)
{
    SqlDb d;
    // The values are chosen for the cases below: 1e308 is close to the largest double, so ten
    // times it overflows; x'' is a blob without bytes; and the ids of `b` start at 7, so that the
    // join shows whose id was kept.
    ASSERT_TRUE(d.execute(R"sql(
CREATE TABLE a (id INTEGER PRIMARY KEY, name TEXT, b BOOLEAN, d DATE, n NUMERIC, r REAL, bl BLOB);
CREATE TABLE b (id INTEGER PRIMARY KEY, a_id INTEGER);
INSERT INTO a VALUES (1, 'eins', 1, '2024-05-01', 12, 2.5, x'00FF'), (2, 'zwei', 0, '2024-05-02 10:00:00', 1.5, 1e308, x'');
INSERT INTO b VALUES (7, 1), (8, 2);
)sql"));
    struct Case {
        char const* what;
        char const* query;
        char const* antwort;
    };
    // For the repeated name, `id` keeps the first column's place but holds 7, the value of b.id.
    // JSON has no infinity, so 9e999 and 1e308 * 10 become null. The broken texts are a lead byte
    // without its continuation, an encoded surrogate, a code point above U+10FFFF and an overlong
    // slash; C3A4 is a valid "ä". The literal with the j delimiter is needed because its text
    // contains a parenthesis followed by a quote, which would end a plain raw string.
    Case const cases[] = {
        { "BOOLEAN, DATE and NUMERIC come back as stored", "SELECT b, d, n FROM a ORDER BY id",
            R"([{"b":1,"d":"2024-05-01","n":12},{"b":0,"d":"2024-05-02 10:00:00","n":1.5}])" },
        { "REAL, and BLOB as its bytes", "SELECT r, bl FROM a ORDER BY id", R"([{"r":2.5,"bl":[0,255]},{"r":1e+308,"bl":[]}])" },
        { "computed columns: counts, sums, expressions",
            "SELECT count(*) AS n, sum(n) AS s, max(d) AS m, 2 * 3 AS p, 'a' || 'b' AS t, NULL AS leer FROM a",
            R"([{"n":2,"s":13.5,"m":"2024-05-02 10:00:00","p":6,"t":"ab","leer":null}])" },
        { "a computed column without a name of its own", "SELECT count(*), 1 + 1 FROM b", R"j([{"count(*)":2,"1 + 1":2}])j" },
        { "a repeated name: first position, last value", "SELECT a.id, a.name, b.id FROM a JOIN b ON b.a_id = a.id ORDER BY a.id",
            R"([{"id":7,"name":"eins"},{"id":8,"name":"zwei"}])" },
        { "infinities are null", "SELECT 9e999 AS plus, -9e999 AS minus, r * 10 AS mal FROM a WHERE id = 2",
            R"([{"plus":null,"minus":null,"mal":null}])" },
        { "text that is not UTF-8 is null", "SELECT CAST(x'C328' AS TEXT) AS kaputt, CAST(x'C3A4' AS TEXT) AS heil, "
            "CAST(x'EDA080' AS TEXT) AS surrogat, CAST(x'F4908080' AS TEXT) AS zu_gross, CAST(x'C0AF' AS TEXT) AS ueberlang",
            R"([{"kaputt":null,"heil":"ä","surrogat":null,"zu_gross":null,"ueberlang":null}])" },
        { "extreme integers", "SELECT 9223372036854775807 AS max, -9223372036854775808 AS min",
            R"([{"max":9223372036854775807,"min":-9223372036854775808}])" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison is with the exact text, so it also fixes the order of the members and the
        // way numbers are written, such as 1e+308.
        EXPECT_EQ(antwort(d.select(c.query)), c.antwort);
    }
}

} // namespace

// Rewriting a database through SQLCipher, verifying the copy, swapping files and deleting side files.
#include "support/test_app.hpp"

#include "shell/schema/migrationen.hpp"
#include "vault/tresor/oeffnen.hpp"
#include "vault/tresor/umschreiben.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using tresor::Pool;
using tresor::Schluessel;

namespace {

namespace fs = std::filesystem;

// Gives all bytes of the key the same value, so a test names a key by one number and builds an
// equal one by repeating it: the copy written under schluessel(0x5A) is opened again with another
// schluessel(0x5A).
Schluessel schluessel(std::uint8_t fuellung)
{
    Schluessel s;
    s.fill(fuellung);
    return s;
}

// Reads in binary mode, so two results can be compared byte for byte. A missing file gives the
// same empty string as an empty file, which is why the tests check existence separately with
// fs::exists.
std::string lesen(fs::path const& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held before. The stream is a temporary that is destroyed at the end
// of the statement, so the data is flushed and the file closed before the function returns and
// other code opens it.
void schreiben(fs::path const& pfad, std::string const& text)
{
    std::ofstream(pfad, std::ios::binary) << text;
}

// A failed assertion here leaves this helper alone, not the test that called it, so the test runs
// on with the failure recorded. The connection is held in a local and is free again on return,
// which matters for the tests whose pool has a single one.
void ausfuehren(Pool const& pool, std::string const& sql)
{
    auto v = pool.holen();
    ASSERT_TRUE(v) << v.error();
    auto ergebnis = (*v)->skript(sql);
    ASSERT_TRUE(ergebnis) << ergebnis.error();
}

// Every schema object and every row of every table, one line each, rows sorted within their table.
std::vector<std::string> inhalt(Pool const& pool)
{
    std::vector<std::string> zeilen;
    auto v = pool.holen();
    EXPECT_TRUE(v);
    // The ASSERT macros need a function returning void, so this one records the failure with
    // EXPECT and then leaves by hand before the missing connection is used.
    if (!v)
        return zeilen;
    sqlite3* db = (*v)->roh();
    // Turns each result row into one string, writing every column as its type code, a colon, its
    // text and a bar. The type code keeps NULL apart from an empty string: NULL gives "5:|" and ''
    // gives "3:|".
    auto abfrage = [&](std::string const& sql) {
        std::vector<std::string> ergebnis;
        sqlite3_stmt* stmt = nullptr;
        // If preparing fails, stmt stays null. Stepping a null statement returns an error code
        // instead of SQLITE_ROW, so the loop ends at once, and finalizing null does nothing; the
        // caller gets an empty list plus the recorded failure.
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string zeile;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // The text is fetched before its byte count, because the count refers to the
                // converted text. Copying by count rather than up to the first zero byte keeps
                // values such as x'00FF10' whole.
                auto const* text = reinterpret_cast<char const*>(sqlite3_column_text(stmt, i));
                zeile += std::to_string(sqlite3_column_type(stmt, i)) + ":"
                    + (text ? std::string(text, sqlite3_column_bytes(stmt, i)) : "") + "|";
            }
            ergebnis.push_back(zeile);
        }
        sqlite3_finalize(stmt);
        return ergebnis;
    };
    // Sorting by type and name makes the list independent of the order in which the objects were
    // created, which a rewritten database need not share with its source.
    auto schema = abfrage("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    zeilen.insert(zeilen.end(), schema.begin(), schema.end());
    for (std::string const& tabelle : abfrage("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        // Strips the type prefix and the closing bar that abfrage added: "3:leer|" has 7
        // characters, so substr(2, 4) gives "leer".
        std::string name = tabelle.substr(2, tabelle.size() - 3);
        std::string quoted;
        // Inside a quoted SQL identifier a double quote is written twice, so we"ird becomes
        // we""ird. Without this the SELECT below would not parse for that table.
        for (char c : name)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        auto reihen = abfrage("SELECT * FROM \"" + quoted + "\"");
        // A SELECT without ORDER BY promises no order, so rows are compared as a sorted list.
        // Duplicates stay in it, and a lost or doubled row still shows as a difference.
        std::sort(reihen.begin(), reihen.end());
        // The heading keeps an empty table visible and ties the rows to their table, so rows that
        // ended up in another table would not compare equal.
        zeilen.push_back("== " + name);
        zeilen.insert(zeilen.end(), reihen.begin(), reihen.end());
    }
    return zeilen;
}

// Must stay identical to the first text inserted by the script below. The tests search the raw
// file bytes for it: it has to be absent from an encrypted file and present in a plain one, and
// the second check shows that the first can find something.
constexpr char const* satz = "Vertrauliche Notiz über den Garten";

// Tables with names that need quoting, a child table sorted before its parent, a tree that refers to itself
// with rows inserted before the rows they point at, and a view, an index and a trigger.
constexpr char const* beispiel = R"sql(
CREATE TABLE "we""ird" (id INTEGER PRIMARY KEY, text TEXT);
CREATE TABLE "mit 'Apostroph'" (x);
CREATE TABLE "Grüße aus Köln" (x);
CREATE TABLE leer (x);
CREATE TABLE a_kind (id INTEGER PRIMARY KEY, eltern INTEGER NOT NULL REFERENCES z_eltern(id));
CREATE TABLE z_eltern (id INTEGER PRIMARY KEY);
CREATE TABLE baum (id INTEGER PRIMARY KEY, eltern INTEGER REFERENCES baum(id) ON DELETE CASCADE);
CREATE INDEX baum_eltern ON baum(eltern);
CREATE VIEW blaetter AS SELECT id FROM baum WHERE id NOT IN (SELECT eltern FROM baum WHERE eltern IS NOT NULL);
CREATE TRIGGER we_ird_protokoll AFTER INSERT ON "we""ird" BEGIN INSERT INTO leer VALUES (new.id); DELETE FROM leer; END;
INSERT INTO "we""ird" (text) VALUES ('Vertrauliche Notiz über den Garten'), (NULL), ('zwei');
INSERT INTO "mit 'Apostroph'" VALUES (1), (2.5), (x'00FF10'), ('Text'), (9223372036854775807);
INSERT INTO "Grüße aus Köln" VALUES ('ä');
INSERT INTO z_eltern VALUES (1), (2);
INSERT INTO a_kind (eltern) VALUES (2), (1), (2);
BEGIN;
PRAGMA defer_foreign_keys = ON;
INSERT INTO baum VALUES (1, 3), (2, 3), (4, 2);
INSERT INTO baum VALUES (3, NULL);
COMMIT;
)sql";

// Rewrites the sample plain to encrypted and then encrypted to plain, comparing the full contents
// after both steps. Since the second rewrite starts from the encrypted copy, it also covers a
// source that needs a key.
TEST(TresorUmschreiben, PlainToEncryptedToPlainKeepsEverything)
{
    TestApp t;
    auto quelle = tresor::oeffnen(t.home() / "quelle.db", std::nullopt, 8);
    ASSERT_TRUE(quelle);
    ausfuehren(*quelle, beispiel);
    auto const original = inhalt(*quelle);
    // Guards against comparing empty lists, which would be equal without proving anything. The
    // script yields 10 schema objects, 7 table headings and 18 rows, 35 lines in all; the table
    // leer adds no row because the trigger empties it again.
    ASSERT_GT(original.size(), 20u);

    // A quote in the target's name, and a file left there by an earlier attempt.
    fs::path const geheim = t.home() / "Ziel's Kopie.db";
    schreiben(geheim, "Rest eines abgebrochenen Versuchs");
    auto verschluesselt = tresor::umschreiben(*quelle, geheim, schluessel(0x5A));
    ASSERT_TRUE(verschluesselt) << verschluesselt.error();

    std::string const bytes = lesen(geheim);
    // A plain SQLite file begins with this text, so its absence shows that the header is encrypted
    // too and not just the pages behind it.
    EXPECT_FALSE(bytes.starts_with("SQLite format 3"));
    EXPECT_EQ(bytes.find(satz), std::string::npos);
    // This word occurs in a table name as well, so the search covers the stored schema and not
    // just row data.
    EXPECT_EQ(bytes.find("Apostroph"), std::string::npos);
    // The missing key is reported by the opening itself, not by the first query later, so a caller
    // can rely on a successful result meaning a readable database.
    auto ohne = tresor::oeffnen(geheim, std::nullopt, 1);
    ASSERT_FALSE(ohne);
    EXPECT_EQ(ohne.error(), "file is not a database");

    auto kopie = tresor::oeffnen(geheim, schluessel(0x5A), 1);
    ASSERT_TRUE(kopie) << kopie.error();
    EXPECT_EQ(inhalt(*kopie), original);

    fs::path const klar = t.home() / "klar.db";
    // Passing no key for the target asks for a plain file; the source's own key is already held by
    // its pool.
    auto entschluesselt = tresor::umschreiben(*kopie, klar, std::nullopt);
    ASSERT_TRUE(entschluesselt) << entschluesselt.error();
    EXPECT_TRUE(lesen(klar).starts_with("SQLite format 3"));
    EXPECT_NE(lesen(klar).find(satz), std::string::npos);
    auto zurueck = tresor::oeffnen(klar, std::nullopt, 1);
    ASSERT_TRUE(zurueck) << zurueck.error();
    EXPECT_EQ(inhalt(*zurueck), original);

    EXPECT_EQ(inhalt(*quelle), original) << "the source is never changed";
}

TEST(TresorUmschreiben, TheWholeSchemaRoundTripsEncrypted)
{
    TestApp t;
    auto quelle = tresor::oeffnen(t.home() / "quonda.db", std::nullopt, 8);
    ASSERT_TRUE(quelle);
    // Migrations build on one another, so they run in list order, each inside its own transaction.
    for (auto const& m : schema::migrationen())
        ausfuehren(*quelle, "BEGIN;\n" + std::string(m.sql) + "\nCOMMIT;");
    auto const bestand = tresor::bestand(*quelle);
    ASSERT_TRUE(bestand);
    // Shows that the migrations really created tables; without it, two empty databases would pass
    // the comparison at the end.
    ASSERT_FALSE(bestand->empty());

    fs::path const sicherung = t.home() / "quonda.db.vor-43.sicherung";
    ASSERT_TRUE(tresor::umschreiben(*quelle, sicherung, schluessel(3)));
    auto kopie = tresor::oeffnen(sicherung, schluessel(3), 1);
    ASSERT_TRUE(kopie);
    EXPECT_EQ(inhalt(*kopie), inhalt(*quelle));
}

// Uses the optional last argument of umschreiben, a callback that runs when the copy is written
// but not yet compared, to make the comparison fail on purpose.
TEST(TresorUmschreiben, ACopyThatDiffersIsDeletedAndTheSourceStaysAsItWas)
{
    TestApp t;
    auto quelle = tresor::oeffnen(t.home() / "quelle.db", std::nullopt, 8);
    ASSERT_TRUE(quelle);
    ausfuehren(*quelle, beispiel);
    auto const original = inhalt(*quelle);
    // Keeps the raw bytes as well as the logical contents, so the end of the test can show that
    // the source file itself was not rewritten, even with equal data.
    std::string const datei = lesen(t.home() / "quelle.db");

    fs::path const ziel = t.home() / "quelle.db.tresor-neu";
    auto ergebnis = tresor::umschreiben(*quelle, ziel, schluessel(9), [&] {
        // Someone changes a row count after the export and before the comparison.
        auto kopie = tresor::oeffnen(ziel, schluessel(9), 1);
        ASSERT_TRUE(kopie);
        // Takes one of three rows, so this table counts 3 in the source and 2 in the copy. The
        // table still exists under the same name; the row count alone gives the difference away.
        ausfuehren(*kopie, "DELETE FROM \"we\"\"ird\" WHERE text = 'zwei'");
        // Closes the second pool before the callback returns, so the change is complete and no
        // connection of the test holds the target while umschreiben compares and deletes it.
        kopie->schliessen();
    });
    ASSERT_FALSE(ergebnis);
    EXPECT_EQ(ergebnis.error(), "Die verschlüsselte Kopie stimmt nicht mit dem Original überein — nichts geändert.");
    EXPECT_FALSE(fs::exists(ziel));
    EXPECT_EQ(inhalt(*quelle), original);
    EXPECT_EQ(lesen(t.home() / "quelle.db"), datei);
}

// The source pool has a single connection on purpose: the one inspected at the end must be the one
// umschreiben used, so a leftover attachment could not hide on another connection.
TEST(TresorUmschreiben, AFailedAttachReturnsTheConnectionWithNothingAttached)
{
    TestApp t;
    auto quelle = tresor::oeffnen(t.home() / "quelle.db", std::nullopt, 1);
    ASSERT_TRUE(quelle);
    ausfuehren(*quelle, "CREATE TABLE t (x); INSERT INTO t VALUES (1);");

    // A folder with contents stands where the copy should go.
    fs::path const ziel = t.home() / "ziel.db";
    // Creates the target as a folder and another folder inside it. Being non-empty, it cannot be
    // cleared away like a leftover file, so attaching a database at this path has to fail.
    fs::create_directories(ziel / "inhalt");
    auto ergebnis = tresor::umschreiben(*quelle, ziel, schluessel(1));
    ASSERT_FALSE(ergebnis);
    EXPECT_EQ(ergebnis.error(), "unable to open database: " + ziel.string());

    // The pool's only connection is back, and "ziel" is no longer attached to it.
    auto v = quelle->holen();
    ASSERT_TRUE(v) << v.error();
    // SQLite returns null here when the connection has no database attached under that schema
    // name. The string is the attachment's name in SQL, not the path held by the variable ziel.
    EXPECT_EQ(sqlite3_db_filename((*v)->roh(), "ziel"), nullptr);
}

TEST(TresorUmschreiben, ADatabaseWithoutTablesRewritesToAnEmptyCopy)
{
    TestApp t;
    auto quelle = tresor::oeffnen(t.home() / "leer.db", std::nullopt, 1);
    ASSERT_TRUE(quelle);
    ASSERT_TRUE(tresor::umschreiben(*quelle, t.home() / "leer.db.tresor-neu", schluessel(4)));
    auto kopie = tresor::oeffnen(t.home() / "leer.db.tresor-neu", schluessel(4), 1);
    ASSERT_TRUE(kopie);
    // No tables is a valid result with no entries, not an error, so a rewrite of an empty database
    // passes its own comparison.
    EXPECT_EQ(tresor::bestand(*kopie), tresor::Bestand {});
}

// Checks names, counts and order together. The name we"ird comes back without SQL quoting, and
// AUTOINCREMENT is there because it makes SQLite create its internal table sqlite_sequence.
TEST(TresorBestand, CountsEveryUserTableByNameInByteOrder)
{
    TestApp t;
    auto pool = tresor::oeffnen(t.home() / "a.db", std::nullopt, 1);
    ASSERT_TRUE(pool);
    ausfuehren(*pool, R"sql(
        CREATE TABLE "we""ird" (x); INSERT INTO "we""ird" VALUES (1), (2), (3);
        CREATE TABLE a (x);
        CREATE TABLE B (x); INSERT INTO B VALUES (1);
        CREATE TABLE sqlit (x); INSERT INTO sqlit VALUES (1), (2);
        CREATE TABLE sqliteX (x); INSERT INTO sqliteX VALUES (1);
        CREATE TABLE SQLITEY (x);
        CREATE TABLE mit_index (x INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO mit_index VALUES (NULL);
        CREATE VIEW v AS SELECT * FROM a;
    )sql");
    auto bestand = tresor::bestand(*pool);
    ASSERT_TRUE(bestand) << bestand.error();
    // "sqliteX" and "SQLITEY" match LIKE 'sqlite_%' (any one character, ASCII case ignored) and are left out,
    // like SQLite's own sqlite_sequence; views are not tables.
    tresor::Bestand const erwartet {
        { "B", 1 }, { "a", 0 }, { "mit_index", 1 }, { "sqlit", 2 }, { "we\"ird", 3 },
    };
    EXPECT_EQ(*bestand, erwartet);
}

// Starts with leftovers of an earlier swap under the rollback name as well, so the swap has to
// cope with an occupied name and still leave none of these files behind.
TEST(TresorTauschen, TheNewFileTakesThePlaceAndTheOldOneGoesWithItsSideFiles)
{
    TestApp t;
    fs::path const pfad = t.home() / "quonda.db";
    fs::path const neu = t.home() / "quonda.db.tresor-neu";
    for (char const* name : { "quonda.db", "quonda.db-wal", "quonda.db-shm", "quonda.db-journal",
             "quonda.db.alt", "quonda.db.alt-wal", "quonda.db.alt-journal" })
        schreiben(t.home() / name, std::string("alt: ") + name);
    schreiben(neu, "neu");

    ASSERT_TRUE(tresor::tauschen(pfad, neu));
    EXPECT_EQ(lesen(pfad), "neu");
    EXPECT_FALSE(fs::exists(neu));
    // NB: the old file's journal goes too: replayed into the new file, it would write pages of the old kind.
    for (char const* name : { "quonda.db-wal", "quonda.db-shm", "quonda.db-journal", "quonda.db.alt",
             "quonda.db.alt-wal", "quonda.db.alt-journal" })
        EXPECT_FALSE(fs::exists(t.home() / name)) << name;
}

// Covers the two points where a swap can stop: before the old file has been moved, and after it
// was moved aside but the new one could not take its place. In both the database path must hold
// the old contents again.
TEST(TresorTauschen, AFailedRenameLeavesTheOldFileInPlace)
{
    struct Case {
        char const* what;
        bool neu_da;
        bool ordner_statt_zurueck;
        char const* fehler;
        // Whether the new file exists afterwards. It is false in the first case simply because
        // that file was never there; in the second it must survive the failed swap.
        bool neu_bleibt;
    };
    Case const cases[] = {
        { "the new file is missing: the old one is moved back", false, false,
            "No such file or directory (os error 2)", false },
        { "a folder with contents stands at the rollback name: nothing moves", true, true,
            "Is a directory (os error 21)", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        fs::path const pfad = t.home() / "quonda.db";
        fs::path const neu = t.home() / "quonda.db.tresor-neu";
        schreiben(pfad, "alt");
        if (c.neu_da)
            schreiben(neu, "neu");
        if (c.ordner_statt_zurueck)
            fs::create_directories(t.home() / "quonda.db.alt" / "inhalt");

        auto ergebnis = tresor::tauschen(pfad, neu);
        ASSERT_FALSE(ergebnis);
        EXPECT_EQ(ergebnis.error(), c.fehler);
        EXPECT_EQ(lesen(pfad), "alt");
        EXPECT_EQ(fs::exists(neu), c.neu_bleibt);
        // False both for a missing path and for a folder, so one check fits both cases: the
        // rollback file has been moved back, or the obstructing folder still stands there.
        EXPECT_EQ(fs::is_regular_file(t.home() / "quonda.db.alt"), false);
    }
}

// Removal goes by exact suffix, not by prefix: x.db-wal2 and x.dbx begin like the database's name
// and must stay, and so must the rollback file x.db.alt.
TEST(TresorEntfernen, ADatabaseFileGoesWithItsSideFilesAndNothingElse)
{
    TestApp t;
    for (char const* name : { "x.db", "x.db-wal", "x.db-shm", "x.db-journal", "x.db.alt", "x.db-wal2", "x.dbx" })
        schreiben(t.home() / name, name);
    tresor::datei_mit_nebendateien_entfernen(t.home() / "x.db");
    std::vector<std::string> uebrig;
    for (auto const& eintrag : fs::directory_iterator(t.home()))
        if (eintrag.path().filename().string().starts_with("x."))
            uebrig.push_back(eintrag.path().filename().string());
    // A directory iterator delivers entries in no fixed order, so the names are sorted before
    // comparing.
    std::sort(uebrig.begin(), uebrig.end());
    EXPECT_EQ(uebrig, (std::vector<std::string> { "x.db-wal2", "x.db.alt", "x.dbx" }));

    // Side files without their file, and nothing at all, are fine.
    schreiben(t.home() / "y.db-shm", "");
    tresor::datei_mit_nebendateien_entfernen(t.home() / "y.db");
    tresor::datei_mit_nebendateien_entfernen(t.home() / "nichts.db");
    EXPECT_FALSE(fs::exists(t.home() / "y.db-shm"));
}

// For quonda.db, appending ".alt" and replacing the extension give the same name, so the other
// rows decide: b.c.d loses ".d" and becomes b.c.db.alt. The new ending is passed without a leading
// dot, which mit_endung puts in.
TEST(TresorEntfernen, TheRollbackAndNewFileNamesReplaceTheExtension)
{
    struct Case {
        char const* what;
        fs::path pfad;
        fs::path erwartet;
    };
    Case const cases[] = {
        { "the database's own extension is replaced", "/a/quonda.db", "/a/quonda.db.alt" },
        { "only the last extension is replaced", "/a/b.c.d", "/a/b.c.db.alt" },
        { "a name without extension gets one", "/a/quonda", "/a/quonda.db.alt" },
        { "a name ending in a dot has an empty extension", "/a/quonda.", "/a/quonda.db.alt" },
        { "a leading dot is not an extension", "/a/.quonda", "/a/.quonda.db.alt" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tresor::mit_endung(c.pfad, "db.alt"), c.erwartet);
    }
}

} // namespace

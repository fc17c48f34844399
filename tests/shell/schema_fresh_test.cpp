// A new database after all migrations: its tables, columns, keys and indexes, read back by introspection, and
// exactly the rows it starts with.
#include "support/code_points.hpp"
#include "support/schema_db.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace quonda_ai_lib::testing {
namespace {

// Opens a database and brings it to version 44 before each test. GoogleTest builds a new fixture
// object per test, and the tests read the result through db() with plain SQL, so they check what
// the scripts produced and not how they are written.
class SchemaFresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto opened = SchemaDb::open();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test gets to
        // dereference an unset db_. The same holds for the migration check below.
        ASSERT_TRUE(opened) << opened.error();
        db_.emplace(std::move(*opened));
        // 44 is the last version in the frozen list of the golden test. When a migration is added,
        // this number has to follow, or these tests go on describing the older schema.
        auto migrated = db_->migrate_to(44);
        ASSERT_TRUE(migrated) << migrated.error();
    }

    SchemaDb& db() { return *db_; }

private:
    // Optional because opening can fail, which is known only in SetUp, after the fixture has been
    // constructed.
    std::optional<SchemaDb> db_;
};

// Gives one text line per row, with " | " between the fields, as in "c-tut-start | Startinsel".
// Comparing lists of such lines checks content, number and order of rows together and keeps a
// mismatch readable.
std::vector<std::string> shown(std::vector<Row> const& rows)
{
    std::vector<std::string> lines;
    for (Row const& row : rows)
        lines.push_back(show(row));
    return lines;
}

// Compares the list of table names first, then each table's columns as lines of text. Both are
// compared as whole lists, so an extra table, a missing column or a changed column order fails
// just like a wrong type or default.
TEST_F(SchemaFresh, TablesHaveTheirColumnsInOrderWithTypesConstraintsAndDefaults)
{
    // "name TYPE [primary key] [not null] [default <expression as declared>]"
    std::map<std::string, std::vector<std::string>> const expected = {
        { "conversations",
            { "id TEXT primary key",
              "title TEXT not null default 'Neues Gespr\u00e4ch'",
              "created_at TEXT not null default datetime('now')" } },
        { "messages",
            { "id TEXT primary key",
              "conversation_id TEXT not null",
              "role TEXT not null",
              "content TEXT not null",
              "created_at TEXT not null default datetime('now')",
              "speaker TEXT",
              "audio_path TEXT",
              "audio_title TEXT",
              "video_path TEXT",
              "video_title TEXT",
              "image_path TEXT" } },
        { "orbit_nodes",
            { "id TEXT primary key",
              "parent_id TEXT",
              "label TEXT not null",
              "type TEXT not null",
              "icon TEXT not null default '\u25cf'",
              "color TEXT not null default 'blue'",
              "position INTEGER not null default 0",
              "world TEXT",
              "conversation_id TEXT",
              "cover_path TEXT",
              "favorite INTEGER not null default 0",
              "tag TEXT" } },
        { "area_images",
            { "id TEXT primary key",
              "node_id TEXT not null",
              "path TEXT not null",
              "prompt TEXT",
              "created_at TEXT not null default datetime('now')",
              "source TEXT not null default 'generated'",
              "source_path TEXT",
              "description TEXT" } },
        { "app_settings",
            { "key TEXT primary key",
              "value TEXT not null" } },
        { "whiteboard_notes",
            { "id TEXT primary key",
              "node_id TEXT not null",
              "x REAL not null default 60",
              "y REAL not null default 60",
              "w REAL not null default 200",
              "h REAL not null default 160",
              "color TEXT not null default 'yellow'",
              "text TEXT not null default ''",
              "z INTEGER not null default 0",
              "created_at TEXT not null default datetime('now')",
              "group_id TEXT" } },
        { "whiteboard_images",
            { "id TEXT primary key",
              "node_id TEXT not null",
              "path TEXT not null",
              "x REAL not null default 80",
              "y REAL not null default 80",
              "w REAL not null default 260",
              "h REAL not null default 200",
              "z INTEGER not null default 0",
              "created_at TEXT not null default datetime('now')",
              "group_id TEXT" } },
        { "whiteboard_strokes",
            { "id TEXT primary key",
              "node_id TEXT not null",
              "color TEXT not null default '#ff3b30'",
              "width REAL not null default 3",
              "points TEXT not null default '[]'",
              "z INTEGER not null default 0",
              "created_at TEXT not null default datetime('now')" } },
        { "whiteboard_connections",
            { "id TEXT primary key",
              "node_id TEXT not null",
              "from_id TEXT not null",
              "to_id TEXT not null",
              "created_at TEXT not null default datetime('now')" } },
        { "image_pool",
            { "id TEXT primary key",
              "path TEXT not null",
              "caption TEXT not null default ''",
              "created_at TEXT not null default datetime('now')" } },
        { "chronicle",
            { "id TEXT primary key",
              "node_id TEXT",
              "area_label TEXT not null",
              "kind TEXT not null",
              "detail TEXT not null default ''",
              "created_at TEXT not null default datetime('now')" } },
        { "objects",
            { "id TEXT primary key",
              "kind TEXT not null",
              "text TEXT not null default ''",
              "path TEXT",
              "meta TEXT not null default '{}'",
              "created_at TEXT not null default datetime('now')",
              "updated_at TEXT not null default datetime('now')" } },
        { "relations",
            { "id TEXT primary key",
              "from_id TEXT not null",
              "to_id TEXT not null",
              "kind TEXT not null",
              "created_at TEXT not null default datetime('now')" } },
        { "placements",
            { "id TEXT primary key",
              "object_id TEXT not null",
              "view_kind TEXT not null",
              "view_id TEXT not null",
              "x REAL not null default 0",
              "y REAL not null default 0",
              "w REAL not null default 210",
              "h REAL not null default 170",
              "rotation REAL not null default 0",
              "z INTEGER not null default 0",
              "color TEXT",
              "visible INTEGER not null default 1",
              "group_id TEXT",
              "props TEXT not null default '{}'",
              "created_at TEXT not null default datetime('now')" } },
        { "island_objects",
            { "id TEXT primary key",
              "node_id TEXT not null",
              "art TEXT not null",
              "x REAL not null default 0",
              "z REAL not null default 0",
              "rot REAL not null default 0",
              "scale REAL not null default 1",
              "farbe TEXT",
              "text TEXT",
              "created_at TEXT not null default datetime('now')" } },
    };

    // The query has no name filter, so a helper table left behind by a migration would show up
    // here as one too many.
    std::vector<std::string> tables;
    for (Row const& row : db().rows("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"))
        tables.push_back(*row[0]);
    // The map yields its keys in byte order, which is also how SQLite sorts text by default, so
    // both lists can be compared without another sort.
    std::vector<std::string> expected_tables;
    for (auto const& [table, columns] : expected)
        expected_tables.push_back(table);
    EXPECT_EQ(tables, expected_tables);

    for (auto const& [table, columns] : expected) {
        SCOPED_TRACE(table);
        std::vector<std::string> actual;
        for (Row const& c : db().rows("SELECT name, type, pk, \"notnull\", dflt_value, hidden FROM pragma_table_xinfo('"
                 + table + "') ORDER BY cid")) {
            std::string line = *c[0] + " " + *c[1];
            // pk is 0 outside the primary key and otherwise the column's place in it, counted from
            // 1. With a key of several columns, each of them would get the mark.
            if (c[2] != "0")
                line += " primary key";
            // SQLite reports this only where NOT NULL was declared. It doesn't imply it for a TEXT
            // primary key, which is why the id columns are expected without "not null".
            if (c[3] != "0")
                line += " not null";
            // The field is null when no default was declared, which differs from a default that is
            // an empty text. The value is the expression's source, so text defaults keep their
            // quotes: 'blue' and not blue.
            if (c[4])
                line += " default " + *c[4];
            EXPECT_EQ(c[5], "0") << "no hidden or generated columns";
            actual.push_back(code_points(line));
        }
        // The expected lines go through the same conversion as the actual ones; converting one
        // side alone would make equal columns differ.
        std::vector<std::string> wanted;
        for (std::string const& column : columns)
            wanted.push_back(code_points(column));
        EXPECT_EQ(actual, wanted);
    }
}

TEST_F(SchemaFresh, ForeignKeysAreDeclaredOnlyForMessagesAndOrbitNodes)
{
    EXPECT_EQ(shown(db().rows(
                  "SELECT m.name, f.\"from\", f.\"table\", f.\"to\", f.on_update, f.on_delete "
                  "FROM sqlite_schema AS m, pragma_foreign_key_list(m.name) AS f "
                  "WHERE m.type = 'table' ORDER BY m.name, f.\"from\"")),
        (std::vector<std::string> {
            "messages | conversation_id | conversations | id | NO ACTION | NO ACTION",
            "orbit_nodes | conversation_id | conversations | id | NO ACTION | NO ACTION",
            "orbit_nodes | parent_id | orbit_nodes | id | NO ACTION | NO ACTION",
        }));
}

TEST_F(SchemaFresh, IndexesCoverTheirColumnsInOrder)
{
    // Every index but those of the primary keys, with its key columns (DESC where descending).
    EXPECT_EQ(shown(db().rows(
                  "SELECT m.name, CASE l.origin WHEN 'u' THEN 'UNIQUE' ELSE l.name END, l.\"unique\", "
                  "  (SELECT group_concat(x.name || CASE x.desc WHEN 1 THEN ' DESC' ELSE '' END, ', ') "
                  "   FROM (SELECT * FROM pragma_index_xinfo(l.name) WHERE key = 1 ORDER BY seqno) AS x) "
                  "FROM sqlite_schema AS m, pragma_index_list(m.name) AS l "
                  "WHERE m.type = 'table' AND l.origin <> 'pk' ORDER BY m.name, l.name")),
        (std::vector<std::string> {
            "area_images | idx_area_images_node | 0 | node_id, created_at",
            "chronicle | idx_chronicle_time | 0 | created_at DESC",
            "island_objects | idx_island_objects_node | 0 | node_id",
            "messages | idx_messages_conversation | 0 | conversation_id, created_at",
            "objects | idx_objects_kind | 0 | kind",
            "orbit_nodes | idx_orbit_parent | 0 | parent_id, position",
            "placements | idx_placements_object | 0 | object_id",
            "placements | idx_placements_view | 0 | view_kind, view_id",
            "placements | UNIQUE | 1 | object_id, view_kind, view_id",
            "relations | idx_relations_from | 0 | from_id",
            "relations | idx_relations_to | 0 | to_id",
            "whiteboard_connections | idx_whiteboard_connections_node | 0 | node_id",
            "whiteboard_images | idx_whiteboard_images_node | 0 | node_id",
            "whiteboard_notes | idx_whiteboard_notes_node | 0 | node_id",
            "whiteboard_strokes | idx_whiteboard_strokes_node | 0 | node_id",
        }));
}

TEST_F(SchemaFresh, OnlyTheRoleOfAMessageIsChecked)
{
    // Searches the stored declarations. LIKE ignores the case of ASCII letters, so a constraint
    // written in lower case would be found too. Automatic indexes have a null sql and drop out.
    EXPECT_EQ(shown(db().rows("SELECT name FROM sqlite_schema WHERE sql LIKE '%CHECK%' ORDER BY name")),
        (std::vector<std::string> { "messages" }));
    // SQLite keeps the constraint as it was written, so spacing and the order of the roles have to
    // match exactly.
    EXPECT_NE(db().value("SELECT sql FROM sqlite_schema WHERE name = 'messages'")
                  ->find("CHECK (role IN ('system', 'user', 'assistant'))"),
        std::string::npos);

    struct Case {
        char const* what;
        char const* role;
        bool accepted;
    };
    static constexpr Case cases[] = {
        { "a user's message", "user", true },
        { "an assistant's message", "assistant", true },
        { "a system message", "system", true },
        { "any other role", "robot", false },
        { "roles are case-sensitive", "User", false },
    };
    // Gives each row its own id, "m-1" to "m-5". With a repeated id the primary key could refuse
    // the row, and the check on the role would not be what is tested.
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const id = "m-" + std::to_string(++n);
        // The conversation is one of the seeded ones and the remaining columns have defaults or
        // may be null, so the role is the one thing that can make this insert fail.
        auto const inserted = db().try_exec("INSERT INTO messages (id, conversation_id, role, content) VALUES ('" + id
            + "', 'c-spielwiese', '" + c.role + "', 'x')");
        // IN compares text byte for byte here, so "User" doesn't match 'user'.
        EXPECT_EQ(inserted.has_value(), c.accepted);
    }
}

TEST_F(SchemaFresh, NoTriggersNoViewsAndNothingTemporaryIsLeft)
{
    EXPECT_EQ(db().value("SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')"), "0");
    // Temporary tables, indexes, triggers and views are kept in a schema of their own that is
    // visible only to the connection that made them. The count therefore has to be taken through
    // the database object that ran the migrations.
    EXPECT_EQ(db().value("SELECT count(*) FROM sqlite_temp_schema"), "0");
}

TEST_F(SchemaFresh, NewRowsGetTheirDefaults)
{
    // Names the id alone, so title and created_at must come from their defaults.
    db().exec("INSERT INTO conversations (id) VALUES ('c-neu')");
    // label and type have to be given because they are NOT NULL without a default; the four
    // columns read back below are left out on purpose.
    db().exec("INSERT INTO orbit_nodes (id, label, type) VALUES ('n-neu', 'Neu', 'branch')");
    EXPECT_EQ(code_points(*db().value("SELECT title FROM conversations WHERE id = 'c-neu'")),
        code_points("Neues Gespr\u00e4ch"));
    // datetime() returns the form "YYYY-MM-DD HH:MM:SS", so equality shows that the default is
    // stored in exactly that form, 19 characters long. The last condition allows 0.01 days, about
    // 14 minutes, between the insert and this query. A null created_at would make the result null
    // and not "1".
    EXPECT_EQ(db().value("SELECT created_at = datetime(created_at) AND length(created_at) = 19 "
                         "AND abs(julianday('now') - julianday(created_at)) < 0.01 FROM conversations WHERE id = 'c-neu'"),
        "1");
    // at(0) throws if the row is missing, instead of reading past the end. Integers come back as
    // text, hence "0" for position and favorite.
    EXPECT_EQ(show(db().rows("SELECT icon, color, position, favorite FROM orbit_nodes WHERE id = 'n-neu'").at(0)),
        show({ "\u25cf", "blue", "0", "0" }));
}

// Compares all twelve columns of all 22 nodes, so a node too many fails as well as a changed
// label. The expected rows are grouped by parent and ordered by position. Positions are sort keys
// and may have gaps: the top level goes from 2 to 4, and the add node under n-inseln has 9 after
// 1.
TEST_F(SchemaFresh, TheNavigationTreeHoldsExactlyTheSeedNodes)
{
    // id, parent, label, type, icon, color, position, world, conversation, cover, favorite, tag
    std::vector<Row> expected = {
        { "n-inseln", std::nullopt, "Inseln", "branch", "\U0001f3dd\ufe0f", "blue", "0", "universum", std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-kontext", std::nullopt, "Kontext-Hilfe", "branch", "\U0001f4d6", "blue", "1", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-einstellungen", std::nullopt, "Einstellungen", "branch", "\u2699\ufe0f", "gold", "2", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-add-root", std::nullopt, "+ Bereich", "add", "\uff0b", "white", "4", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-favoriten", std::nullopt, "Favoriten", "action-fav", "\u2b50", "blue", "5", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-chronik", std::nullopt, "Chronik", "action-chronicle", "\U0001f4dc", "blue", "6", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-spielwiese", std::nullopt, "Spielwiese", "branch", "\U0001f3ae", "gold", "7", std::nullopt, "c-spielwiese", std::nullopt, "0", "Spielwiese" },
        { "n-startinsel", "n-inseln", "Startinsel", "branch", "\U0001f3dd\ufe0f", "red", "0", "startinsel", "c-tut-start", std::nullopt, "0", std::nullopt },
        { "n-meine-themen", "n-inseln", "Meine Themen", "branch", "\U0001f3af", "blue", "1", std::nullopt, std::nullopt, std::nullopt, "0", "Ordner" },
        { "n-add-insel", "n-inseln", "+ Neue Insel", "add", "\uff0b", "white", "9", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-ideenfeuer", "n-startinsel", "Ideenfeuer", "branch", "\U0001f525", "red", "0", "startinsel-innen", "c-tut-feuer", std::nullopt, "0", "Ideensammlung" },
        { "n-ideenpalast", "n-startinsel", "Gedankenpalast", "branch", "\U0001f3f0", "red", "1", "ideenpalast", "c-tut-palast", std::nullopt, "0", "Ideensammlung" },
        { "n-universum", "n-startinsel", "Mein Universum", "branch", "\U0001f30c", "red", "2", "universum", "c-tut-uni", std::nullopt, "0", "Eigener Bereich" },
        { "n-add-start", "n-startinsel", "+ Neuer Bereich", "add", "\uff0b", "white", "3", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-ctx-screenshot", "n-kontext", "Was sehe ich hier?", "action-screenshot", "\U0001f4f8", "blue", "0", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-ctx-pdf", "n-kontext", "PDF-Hilfe", "action-pdf", "\U0001f4c4", "blue", "1", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-set-sprechen", "n-einstellungen", "Sprechen & Modelle", "action-sprechen", "\U0001f9e0", "gold", "0", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-set-studio", "n-einstellungen", "Malen & Bilder", "action-studio", "\U0001f58c\ufe0f", "gold", "1", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-set-g3", "n-einstellungen", "Figur & Aussehen", "action-gruppe", "\U0001f9d1", "gold", "2", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-set-g4", "n-einstellungen", "Du & Profile", "action-gruppe", "\U0001f464", "gold", "3", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-set-g5", "n-einstellungen", "Privatsph\u00e4re & Au\u00dfenwelt", "action-gruppe", "\U0001f512", "gold", "4", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
        { "n-set-g6", "n-einstellungen", "System", "action-gruppe", "\u2699\ufe0f", "gold", "5", std::nullopt, std::nullopt, std::nullopt, "0", std::nullopt },
    };
    // Brings the hand-ordered rows into the id order of the query. It dereferences the first
    // field, so each expected row needs an id there; n-add-insel comes first afterwards.
    std::ranges::sort(expected, {}, [](Row const& row) { return *row[0]; });
    std::vector<std::string> wanted;
    for (Row const& row : expected)
        wanted.push_back(show(row));
    // Columns are named one by one in the order of the expected fields, so the result doesn't
    // depend on the order in which migrations added them to the table.
    EXPECT_EQ(shown(db().rows("SELECT id, parent_id, label, type, icon, color, position, world, conversation_id, "
                              "cover_path, favorite, tag FROM orbit_nodes ORDER BY id")),
        wanted);
}

// Five chats are expected but four messages: c-spielwiese starts without a greeting. These five
// are also the conversations that the seed nodes refer to.
TEST_F(SchemaFresh, FourGreetingsInTheirChatsFromTwoDaysBack)
{
    EXPECT_EQ(shown(db().rows("SELECT id, title FROM conversations ORDER BY id")),
        (std::vector<std::string> {
            "c-spielwiese | Spielwiese",
            "c-tut-feuer | Ideenfeuer",
            "c-tut-palast | Gedankenpalast",
            "c-tut-start | Startinsel",
            "c-tut-uni | Mein Universum",
        }));

    struct Greeting {
        char const* id;
        char const* content;
    };
    // The content is compared in full, down to the line breaks and the straight quote that closes
    // „Meine Themen". Tidying the typography here makes the test fail.
    static constexpr Greeting greetings[] = {
    { "m-tut2-start",
      "Willkommen auf deiner Startinsel! \U0001f3dd\ufe0f\n\n"
      "Das hier ist ein Beispiel-Bereich \u2014 schau dich ruhig um. Die drei Punkte um mich herum zeigen dir, wie unterschiedlich ein Bereich sein kann: ein Ort f\u00fcr rohe Ideen, einer zum Behalten, einer f\u00fcr das Gro\u00dfe.\n\n"
      "Jeder Bereich hat einen eigenen Chat, ein eigenes Whiteboard und eine eigene Bildergalerie. Neue legst du \u00fcber den \uff0b-Punkt an.\n\n"
      "Deine eigenen Themen aus dem Onboarding liegen nebenan unter \u201eMeine Themen\" \U0001f3af" },
    { "m-tut2-feuer",
      "Das Ideenfeuer \U0001f525 \u2014 hier darf alles roh sein.\n\n"
      "Schreib mir einfach, was dir durch den Kopf geht. Kein Sortieren, kein Formulieren. Wenn du magst, \u00f6ffne das Whiteboard (\U0001f4cc) und wirf Zettel hin \u2014 beim Ordnen helfe ich dir sp\u00e4ter.\n\n"
      "Probier mal: Erz\u00e4hl mir eine Idee, an der du gerade herumdenkst." },
    { "m-tut2-palast",
      "Der Gedankenpalast \U0001f3f0 \u2014 dein Ort zum Behalten.\n\n"
      "Was hier landet, findest du wieder: \u00fcber die Suche (Strg+K) oder indem du mich fragst. Ich schaue in allen deinen Bereichen nach und sage dir, wo etwas steht.\n\n"
      "Leg etwas ab, das du nicht vergessen willst \u2014 und frag mich in ein paar Tagen danach." },
    { "m-tut2-uni",
      "Mein Universum \U0001f30c \u2014 der Bereich f\u00fcr das Gro\u00dfe.\n\n"
      "Tr\u00e4ume, Pl\u00e4ne, das \u00dcbergeordnete. Bereiche wachsen \u00fcbrigens: Wenn wir hier l\u00e4nger reden, male ich dir ein Bild dazu, das den Inhalt einf\u00e4ngt \u2014 es wird zum Hintergrund dieser Welt.\n\n"
      "Du kannst mir auch eigene Fotos geben statt KI-Bilder \u2014 unter Einstellungen \u2192 \U0001f5bc Bild-Quelle." },
    };
    // julianday() counts in days, so the difference times 24 is the age in hours. Rounding absorbs
    // the time since the migration ran, as long as it stays under half an hour: 48.01 becomes 48.
    // The cast is needed because round() returns a real number, which would read "48.0".
    std::vector<Row> const messages = db().rows(
        "SELECT id, conversation_id, role, speaker, content, audio_path, audio_title, video_path, video_title, "
        "  CAST(round((julianday('now') - julianday(created_at)) * 24) AS INTEGER) "
        "FROM messages ORDER BY id");
    // Together with the lookup of four different ids below, this proves that no other message
    // exists.
    ASSERT_EQ(messages.size(), std::size(greetings));
    // Ties each greeting to its chat. A greeting added above needs an entry here as well, or
    // chat.at() throws.
    std::map<std::string, std::string> const chat = {
        { "m-tut2-start", "c-tut-start" },
        { "m-tut2-feuer", "c-tut-feuer" },
        { "m-tut2-palast", "c-tut-palast" },
        { "m-tut2-uni", "c-tut-uni" },
    };
    for (Greeting const& greeting : greetings) {
        SCOPED_TRACE(greeting.id);
        // Greetings are listed in reading order, starting with m-tut2-start, while the query sorts
        // m-tut2-feuer first, so rows are found by id and not by position. The id is wrapped in a
        // Value to compare with the field as it is, without dereferencing it.
        auto const found = std::ranges::find(messages, Value(greeting.id), [](Row const& row) { return row[0]; });
        // Has to stop the test here, since the next check dereferences the iterator.
        ASSERT_NE(found, messages.end());
        // The four unset fields are the audio and video columns: a greeting carries neither. "48"
        // is the age in hours, which makes two days.
        EXPECT_EQ(show(*found),
            show({ greeting.id, chat.at(greeting.id), "assistant", "quonda", greeting.content, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt, "48" }));
    }
}

// These twelve tables and the three with seed rows, conversations, messages and orbit_nodes, make
// up the fifteen of the first test. The list is kept by hand, so a new table has to be added here
// to be covered.
TEST_F(SchemaFresh, EveryOtherTableStartsEmpty)
{
    for (char const* table : { "app_settings", "area_images", "chronicle", "image_pool", "island_objects", "objects",
             "placements", "relations", "whiteboard_connections", "whiteboard_images", "whiteboard_notes",
             "whiteboard_strokes" }) {
        SCOPED_TRACE(table);
        // The name is joined into the text because SQL can't bind a table name as a parameter.
        EXPECT_EQ(db().value(std::string("SELECT count(*) FROM ") + table), "0");
    }
}

} // namespace
} // namespace quonda_ai_lib::testing

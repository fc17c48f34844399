// Older databases with a user's data in them: stop at an intermediate version, add what the user had made
// by then, and carry on to the newest version.
#include "support/code_points.hpp"
#include "support/schema_db.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quonda_ai_lib::testing {
namespace {

// Runs the schema migrations over databases that already hold a user's rows and checks where those
// rows end up. The tests open a database at an intermediate version with at_version, insert or
// change rows in plain SQL, and then let finish take it to version 44. Results are read back as
// single values or, through shown, as one text line per row. The starting version is part of each
// scenario: the SQL must fit the schema of that version, and the migration under test must still
// lie ahead. The last test migrates by a single step instead, because that step is meant to fail.
SchemaDb at_version(std::int64_t version)
{
    auto opened = SchemaDb::open();
    if (!opened) {
        ADD_FAILURE() << opened.error();
        // A SchemaDb has to be returned and there is none, so the process ends here. A fatal
        // ASSERT is no way out, as it needs a function that returns void.
        std::abort();
    }
    auto migrated = opened->migrate_to(version);
    // Not fatal: after a failed migration the database is still returned, and the test goes on
    // with whatever state it is in.
    EXPECT_TRUE(migrated) << migrated.error();
    // The dereferenced result is not a plain local variable, so without the move this would ask
    // for a copy of the database.
    return std::move(*opened);
}

// A failure here leaves only this helper; the calling test carries on with its own checks. The
// expected values in the tests describe the schema at this version, so raising the number can
// change them.
void finish(SchemaDb& db)
{
    auto migrated = db.migrate_to(44);
    ASSERT_TRUE(migrated) << migrated.error();
}

// Keeps the order of the query, so the comparisons depend on it; a query that can give several
// rows needs an ORDER BY. In the expected lines an SQL NULL reads NULL, while an empty text leaves
// nothing between the bars.
std::vector<std::string> shown(std::vector<Row> const& rows)
{
    std::vector<std::string> lines;
    for (Row const& row : rows)
        lines.push_back(show(row));
    return lines;
}

TEST(SchemaUpgrade, UserNodesMoveToTheirNewParents)
{
    struct Case {
        char const* what;
        // Decides whether the move still lies ahead: the same island under n-startinsel ends in
        // n-meine-themen when added at 22, but stays where it is when added at 25.
        std::int64_t version;
        char const* parent;
        char const* type;
        // An SQL literal that brings its own quotes, so that a case can also pass a bare NULL.
        char const* tag;
        char const* expected_parent;
    };
    static constexpr Case cases[] = {
        { "an onboarding island under the start island moves to Meine Themen", 22, "n-startinsel", "branch", "NULL",
            "n-meine-themen" },
        { "a point of the start island that is no island stays", 22, "n-startinsel", "action-notiz", "NULL",
            "n-startinsel" },
        { "an island made once the move is done stays on the start island", 25, "n-startinsel", "branch", "NULL",
            "n-startinsel" },
        { "a glance under context help becomes a moon of the screenshot point", 27, "n-kontext", "branch", "'Blick'",
            "n-ctx-screenshot" },
        { "another child of context help stays", 27, "n-kontext", "branch", "'Notiz'", "n-kontext" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SchemaDb db = at_version(c.version);
        // The row must go in before finish runs, since only migrations after c.version see it.
        // Parent and type get their quotes here, the tag does not.
        db.exec(std::string("INSERT INTO orbit_nodes (id, parent_id, label, type, tag) VALUES ('u-bereich', '")
            + c.parent + "', 'Kochen', '" + c.type + "', " + c.tag + ")");
        finish(db);
        EXPECT_EQ(db.value("SELECT parent_id FROM orbit_nodes WHERE id = 'u-bereich'"), c.expected_parent);
        // The user's node is called u-bereich and so falls outside the n-* pattern. That is why
        // the same four built-in points are expected in every case, even where the user's node
        // stays under the start island.
        EXPECT_EQ(shown(db.rows("SELECT id FROM orbit_nodes WHERE parent_id = 'n-startinsel' AND id GLOB 'n-*' "
                                "ORDER BY position")),
            (std::vector<std::string> { "n-ideenfeuer", "n-ideenpalast", "n-universum", "n-add-start" }));
    }
}

TEST(SchemaUpgrade, AStartIslandWithItsOwnChatGetsTheGreetingThere)
{
    SchemaDb db = at_version(23);
    db.exec("INSERT INTO conversations (id, title) VALUES ('c-eigen', 'Meine Insel');"
            "INSERT INTO messages (id, conversation_id, role, content) VALUES ('u-1', 'c-eigen', 'user', 'Hallo');"
            "UPDATE orbit_nodes SET conversation_id = 'c-eigen' WHERE id = 'n-startinsel';");
    // Stops at 25 because the tutorial message can only be checked there: it still belongs to
    // c-tut-start at this point, and after finish no m-tut-* message is left.
    ASSERT_TRUE(db.migrate_to(25));
    EXPECT_EQ(db.value("SELECT conversation_id FROM orbit_nodes WHERE id = 'n-startinsel'"), "c-eigen");
    EXPECT_EQ(db.value("SELECT conversation_id FROM messages WHERE id = 'm-tut-start'"), "c-tut-start");

    finish(db);
    // The age is taken in whole hours: julianday counts days, so the difference times 24, rounded,
    // hides the seconds the test itself takes. The greeting is expected two days back (48), which
    // sorts it before the user's message at 0 hours.
    EXPECT_EQ(shown(db.rows("SELECT id, conversation_id, role, "
                            "CAST(round((julianday('now') - julianday(created_at)) * 24) AS INTEGER) "
                            "FROM messages WHERE conversation_id = 'c-eigen' ORDER BY created_at")),
        (std::vector<std::string> { "m-tut2-start | c-eigen | assistant | 48", "u-1 | c-eigen | user | 0" }));
    // The user's conversation survives next to the built-in ones, while c-tut-start is gone from
    // the list.
    EXPECT_EQ(shown(db.rows("SELECT id FROM conversations ORDER BY id")),
        (std::vector<std::string> { "c-eigen", "c-spielwiese", "c-tut-feuer", "c-tut-palast", "c-tut-uni" }));
    // The new greeting m-tut2-start is not counted, because the pattern wants a hyphen right after
    // m-tut.
    EXPECT_EQ(db.value("SELECT count(*) FROM messages WHERE id GLOB 'm-tut-*'"), "0");
}

TEST(SchemaUpgrade, WhiteboardContentBecomesObjectsPlacementsAndRelations)
{
    SchemaDb db = at_version(29);
    // One note, one image and one connection between them, then six strokes. Only s-linie and
    // s-punkt hold a list of number pairs; the others have an empty list, broken JSON, words in
    // place of numbers, and an object in place of a list.
    db.exec(R"sql(
        INSERT INTO whiteboard_notes (id, node_id, x, y, w, h, color, text, z, created_at, group_id) VALUES
            ('w-notiz', 'n-ideenfeuer', 10, 20, 200, 160, 'pink', 'Idee', 3, '2024-01-02 03:04:05', 'g-1');
        INSERT INTO whiteboard_images (id, node_id, path, x, y, w, h, z, created_at) VALUES
            ('w-bild', 'n-ideenfeuer', '/bilder/a.png', 300, 40, 260, 200, 1, '2024-01-03 00:00:00');
        INSERT INTO whiteboard_connections (id, node_id, from_id, to_id, created_at) VALUES
            ('w-pfeil', 'n-ideenfeuer', 'w-notiz', 'w-bild', '2024-01-04 00:00:00');
        INSERT INTO whiteboard_strokes (id, node_id, color, width, points, z, created_at) VALUES
            ('s-linie', 'n-ideenpalast', '#000000', 5, '[[0, 0], [30, 40], [12.5, 7]]', 2, '2024-02-01 00:00:00'),
            ('s-punkt', 'n-ideenpalast', '#ff3b30', 3, '[[10,20],[10,20]]', 0, '2024-02-02 00:00:00'),
            ('s-leer', 'n-ideenpalast', '#ff3b30', 3, '[]', 0, '2024-02-03 00:00:00'),
            ('s-kaputt', 'n-ideenpalast', '#ff3b30', 3, '[[1,2],', 0, '2024-02-04 00:00:00'),
            ('s-woerter', 'n-ideenpalast', '#ff3b30', 3, '["a", ["b", 1]]', 0, '2024-02-05 00:00:00'),
            ('s-objekt', 'n-ideenpalast', '#ff3b30', 3, '{"x": [1, 2]}', 0, '2024-02-06 00:00:00');
    )sql");
    finish(db);

    // The four unusable strokes produce no object and do not stop the migration. A drawing's size
    // is the extent of its points: s-linie spans x 0 to 30 and y 0 to 40, giving 30 by 40 from
    // origin 0,0. Both points of s-punkt are 10,20, an extent of zero, and the size is then 1 by
    // 1. The ids stay the same, and updated_at starts out equal to the old created_at.
    EXPECT_EQ(shown(db.rows("SELECT id, kind, text, path, meta, created_at, updated_at FROM objects ORDER BY id")),
        (std::vector<std::string> {
            "s-linie | drawing |  | NULL | {\"points\":[[0,0],[30,40],[12.5,7]],\"strokeWidth\":5.0,\"originX\":0,"
            "\"originY\":0,\"naturalW\":30,\"naturalH\":40} | 2024-02-01 00:00:00 | 2024-02-01 00:00:00",
            "s-punkt | drawing |  | NULL | {\"points\":[[10,20],[10,20]],\"strokeWidth\":3.0,\"originX\":10,"
            "\"originY\":20,\"naturalW\":1,\"naturalH\":1} | 2024-02-02 00:00:00 | 2024-02-02 00:00:00",
            "w-bild | image |  | /bilder/a.png | {} | 2024-01-03 00:00:00 | 2024-01-03 00:00:00",
            "w-notiz | note | Idee | NULL | {} | 2024-01-02 03:04:05 | 2024-01-02 03:04:05",
        }));
    // Where and how an object is shown goes here, not into objects: position, size, z, color and
    // group. For strokes the position and size come from the points, so s-punkt sits at 10,20 with
    // size 1 by 1.
    EXPECT_EQ(shown(db.rows("SELECT object_id, view_kind, view_id, x, y, w, h, rotation, z, color, visible, group_id, "
                            "props, created_at FROM placements ORDER BY object_id")),
        (std::vector<std::string> {
            "s-linie | board | n-ideenpalast | 0.0 | 0.0 | 30.0 | 40.0 | 0.0 | 2 | #000000 | 1 | NULL | {} | "
            "2024-02-01 00:00:00",
            "s-punkt | board | n-ideenpalast | 10.0 | 20.0 | 1.0 | 1.0 | 0.0 | 0 | #ff3b30 | 1 | NULL | {} | "
            "2024-02-02 00:00:00",
            "w-bild | board | n-ideenfeuer | 300.0 | 40.0 | 260.0 | 200.0 | 0.0 | 1 | NULL | 1 | NULL | {} | "
            "2024-01-03 00:00:00",
            "w-notiz | board | n-ideenfeuer | 10.0 | 20.0 | 200.0 | 160.0 | 0.0 | 3 | pink | 1 | g-1 | {} | "
            "2024-01-02 03:04:05",
        }));
    // Placements get ids of their own, 32 lowercase hex digits. The negated character class
    // rejects an id with even one other character, and DISTINCT makes the count fall below 4 if
    // two were equal.
    EXPECT_EQ(db.value("SELECT count(DISTINCT id) FROM placements "
                       "WHERE length(id) = 32 AND id NOT GLOB '*[^0-9a-f]*'"),
        "4");
    // The ends of the connection can be carried over as they are because notes and images keep
    // their ids as objects.
    EXPECT_EQ(shown(db.rows("SELECT id, from_id, to_id, kind, created_at FROM relations")),
        (std::vector<std::string> { "w-pfeil | w-notiz | w-bild | verbunden_mit | 2024-01-04 00:00:00" }));

    // The old tables stay as they were.
    EXPECT_EQ(shown(db.rows("SELECT (SELECT count(*) FROM whiteboard_notes), (SELECT count(*) FROM whiteboard_images), "
                            "(SELECT count(*) FROM whiteboard_connections), (SELECT count(*) FROM whiteboard_strokes)")),
        (std::vector<std::string> { "1 | 1 | 1 | 6" }));
}

TEST(SchemaUpgrade, SettingsPointsTheUserChangedEndInTheSixGroups)
{
    struct Case {
        char const* what;
        std::int64_t version;
        char const* user;
        std::vector<std::string> settings; // id | label | type | favorite, by position
        std::vector<std::string> elsewhere; // settings points that survive outside the settings
    };
    // The order matters, since the query sorts by position. The ampersands are plain text, and
    // characters outside ASCII appear as code points in the output of show.
    std::vector<std::string> const six = {
        "n-set-sprechen | Sprechen & Modelle | action-sprechen | 0",
        "n-set-studio | Malen & Bilder | action-studio | 0",
        "n-set-g3 | Figur & Aussehen | action-gruppe | 0",
        "n-set-g4 | Du & Profile | action-gruppe | 0",
        "n-set-g5 | Privatsph<U+00E4>re & Au<U+00DF>enwelt | action-gruppe | 0",
        "n-set-g6 | System | action-gruppe | 0",
    };
    // The two points marked as favorites at version 42 are expected as n-set-g4 and n-set-g6, so
    // only entries 3 and 5 differ from the plain list.
    std::vector<std::string> favourites = six;
    favourites[3] = "n-set-g4 | Du & Profile | action-gruppe | 1";
    favourites[5] = "n-set-g6 | System | action-gruppe | 1";
    Case const cases[] = {
        { "points the user removed before they were renamed are not missed", 32,
            "DELETE FROM orbit_nodes WHERE id IN ('n-set-legal', 'n-set-tidy', 'n-set-restart')", six, {} },
        { "renamed points keep the user's marks under their new ids", 42,
            "UPDATE orbit_nodes SET favorite = 1 WHERE id IN ('n-set-onboarding', 'n-set-update')", favourites, {} },
        { "a point the user moved out of the settings is kept", 42,
            "UPDATE orbit_nodes SET parent_id = NULL WHERE id = 'n-set-legal'", six,
            { "n-set-legal | Transparenz & Recht | action-legal | 0" } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case starts at 32 and so passes through more migrations with its rows missing;
        // the other two change the points just two versions before the end.
        SchemaDb db = at_version(c.version);
        db.exec(c.user);
        finish(db);
        EXPECT_EQ(shown(db.rows("SELECT id, label, type, favorite FROM orbit_nodes WHERE parent_id = 'n-einstellungen' "
                                "ORDER BY position")),
            c.settings);
        // IS NOT also matches a NULL parent, where <> would yield NULL and drop the row. The point
        // moved out of the settings has exactly such a parent, so with <> the last case would find
        // nothing.
        EXPECT_EQ(shown(db.rows("SELECT id, label, type, favorite FROM orbit_nodes "
                                "WHERE id GLOB 'n-set-*' AND parent_id IS NOT 'n-einstellungen'")),
            c.elsewhere);
    }
}

// Messages written before pictures were kept stay as they were and have no picture.
TEST(SchemaUpgrade, MessagesBeforeThePictureColumnKeepTheirFieldsAndHaveNoPicture)
{
    // The last version before image_path is added, so the insert below cannot name that column,
    // while the query after finish can.
    SchemaDb db = at_version(43);
    db.exec("INSERT INTO conversations (id, title) VALUES ('u-c', 'Alt')");
    db.exec("INSERT INTO messages (id, conversation_id, role, content, created_at, speaker, video_path) "
            "VALUES ('u-m', 'u-c', 'assistant', 'Schau mal', '2026-01-02T03:04:05.000Z', 'nova', '/v.mp4')");
    finish(db);
    // The final 1 is the result of image_path IS NULL. The timestamp is expected back in exactly
    // the form it was written, with its T, milliseconds and Z.
    EXPECT_EQ(shown(db.rows("SELECT id, conversation_id, role, content, created_at, speaker, video_path, "
                            "image_path IS NULL FROM messages WHERE id = 'u-m'")),
        (std::vector<std::string> { "u-m | u-c | assistant | Schau mal | 2026-01-02T03:04:05.000Z | nova | /v.mp4 | 1" }));
}

// A migration that fails leaves nothing of itself: here the user has put a point of their own under a
// settings point whose id changes, which the declared foreign key refuses.
TEST(SchemaUpgrade, AFailingMigrationLeavesNothingOfItselfBehind)
{
    SchemaDb db = at_version(42);
    db.exec("INSERT INTO orbit_nodes (id, parent_id, label, type) VALUES ('u-kind', 'n-set-update', 'Mein Punkt', 'add')");
    // Goes one step only, so the error and the state afterwards belong to this one migration.
    auto const migrated = db.migrate_to(43);
    ASSERT_FALSE(migrated);
    EXPECT_NE(migrated.error().find("FOREIGN KEY constraint failed"), std::string::npos) << migrated.error();
    EXPECT_EQ(db.version(), 42);
    // The version alone would not show a half-done migration. Here n-set-sprechen still has its
    // old label, not "Sprechen & Modelle", and n-set-g3 is asked for but expected to be absent.
    EXPECT_EQ(shown(db.rows("SELECT id, label FROM orbit_nodes WHERE id IN ('n-set-sprechen', 'n-set-update', 'n-set-g3') "
                            "ORDER BY id")),
        (std::vector<std::string> { "n-set-sprechen | Sprechen", "n-set-update | Aktualisierungen" }));
}

} // namespace
} // namespace quonda_ai_lib::testing

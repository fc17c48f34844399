// The encryption marker: its place, its exact bytes, and its strict reading.
#include "support/test_app.hpp"

#include "vault/tresor/markierung.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;
using namespace quonda_ai_lib::tresor;

namespace {

namespace fs = std::filesystem;

// Checks the small JSON file beside a database that says whether the database is encrypted.
// `markierung_pfad` derives its place from the database path, `zustand_setzen` writes or removes
// it, and `ist_verschluesselt` reads it back as a plain yes or no. The database file itself plays
// no part: the tests work with paths at which no database exists. Writing can fail with an error
// text, while removing succeeds even without a marker, and whatever cannot be read strictly counts
// as not encrypted.
constexpr std::string_view marker_bytes
    = "{\"verschluesselt\": true, \"verfahren\": \"SQLCipher 4, Schl\xC3\xBCssel im Schl\xC3\xBCsselbund\"}";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so a missing marker fails the comparison instead of throwing.
std::string lesen(fs::path const& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the old content but creates no folders, so the parent folder has to exist.
void schreiben(fs::path const& pfad, std::string_view text)
{
    std::ofstream(pfad, std::ios::binary | std::ios::trunc) << text;
}

} // namespace

TEST(TresorMarkierung, MarkerLiesBesideTheDatabase)
{
    struct Fall {
        char const* what;
        char const* db;
        char const* marker;
    };
    // The expected names follow the extension rules of `std::filesystem`: the last dot of the file
    // name starts the extension, except for a leading dot. So `a.b.db` loses only `.db`, `.quonda`
    // loses nothing, and `quonda.` loses its bare dot.
    Fall const faelle[] = {
        { "main profile", "/c/quonda.db", "/c/quonda.tresor.json" },
        { "profile folder", "/c/profile/p1/quonda.db", "/c/profile/p1/quonda.tresor.json" },
        { "only the last extension", "/c/a.b.db", "/c/a.b.tresor.json" },
        { "no dot", "/c/quonda", "/c/quonda.tresor.json" },
        { "a leading dot only", "/c/.quonda", "/c/.quonda.tresor.json" },
        { "a trailing dot", "/c/quonda.", "/c/quonda.tresor.json" },
        { "a dot in the folder only", "/c.d/quonda", "/c.d/quonda.tresor.json" },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(markierung_pfad(c.db), fs::path(c.marker));
    }
}

TEST(TresorMarkierung, WritesExactlyTheMarkerAndReplacesIt)
{
    TestApp t;
    fs::path db = t.home() / "quonda.db";
    fs::path marker = t.home() / "quonda.tresor.json";
    // The old text is longer than the new one, so a write that did not cut the file would leave a
    // tail behind and fail the byte comparison.
    schreiben(marker, "{\"verschluesselt\": false, \"alt\": \"ein viel längerer Text als der neue Inhalt\"}");

    ASSERT_TRUE(zustand_setzen(db, true).has_value());
    EXPECT_EQ(lesen(marker), marker_bytes);
    // The text has 80 characters, but each of the two `ü` takes two bytes in UTF-8, which makes
    // 82.
    EXPECT_EQ(lesen(marker).size(), 82u);
    EXPECT_TRUE(ist_verschluesselt(db));
    EXPECT_FALSE(fs::exists(db)) << "the database file is not touched";

    // Nothing is left beside it but the database's own marker.
    std::size_t dateien = 0;
    // The prefix also matches names such as `quonda.tresor.json.tmp`, so a leftover temporary file
    // with the marker's name in front would raise the count above 1.
    for (auto const& eintrag : fs::directory_iterator(t.home()))
        dateien += eintrag.path().filename().string().starts_with("quonda.tresor.json");
    EXPECT_EQ(dateien, 1u);
}

TEST(TresorMarkierung, RemovingNeverFails)
{
    TestApp t;
    fs::path db = t.home() / "quonda.db";
    ASSERT_TRUE(zustand_setzen(db, true).has_value());
    ASSERT_TRUE(zustand_setzen(db, false).has_value());
    EXPECT_FALSE(fs::exists(t.home() / "quonda.tresor.json"));
    EXPECT_FALSE(ist_verschluesselt(db));
    EXPECT_TRUE(zustand_setzen(db, false).has_value()) << "missing marker";
    EXPECT_TRUE(zustand_setzen(t.home() / "fehlt" / "quonda.db", false).has_value()) << "missing folder";
}

TEST(TresorMarkierung, WriteFailureIsTheInputOutputText)
{
    TestApp t;
    // Setting the marker does not create the missing folder, whereas clearing it in the same place
    // succeeds.
    auto gesetzt = zustand_setzen(t.home() / "fehlt" / "quonda.db", true);
    ASSERT_FALSE(gesetzt.has_value());
    EXPECT_EQ(gesetzt.error(), "No such file or directory (os error 2)");
}

TEST(TresorMarkierung, OnlyAStrictMarkerReadsAsEncrypted)
{
    struct Fall {
        char const* what;
        std::string inhalt;
        bool verschluesselt;
    };
    std::string const marker(marker_bytes);
    // The file counts only if the whole of it is one valid JSON object whose `verschluesselt` is
    // the boolean true. The text cut at 40 bytes shows why the end matters: it already contains
    // `"verschluesselt": true`, but the object is never closed.
    Fall const faelle[] = {
        { "the marker as written", marker, true },
        { "white space around it", " \n\t" + marker + "\r\n ", true },
        { "only the member that counts", "{\"verschluesselt\":true}", true },
        { "other members around it", "{\"a\": [1, {\"b\": null}], \"verschluesselt\": true, \"z\": 1.5}", true },
        { "false", "{\"verschluesselt\": false}", false },
        { "true as text", "{\"verschluesselt\": \"true\"}", false },
        { "the number 1", "{\"verschluesselt\": 1}", false },
        { "null", "{\"verschluesselt\": null}", false },
        { "member missing", "{\"verfahren\": \"SQLCipher 4\"}", false },
        { "member name in another case", "{\"Verschluesselt\": true}", false },
        { "empty file", "", false },
        { "only white space", " \n", false },
        { "trailing text", marker + "x", false },
        { "a second value after it", marker + " {}", false },
        { "a byte-order mark before it", "\xEF\xBB\xBF" + marker, false },
        { "not an object", "true", false },
        { "an array holding the object", "[" + marker + "]", false },
        { "cut short", marker.substr(0, 40), false },
        { "invalid UTF-8", "{\"verschluesselt\": true, \"x\": \"\xFF\"}", false },
        { "a comment", "{\"verschluesselt\": true} // ja", false },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        TestApp t;
        schreiben(t.home() / "quonda.tresor.json", c.inhalt);
        EXPECT_EQ(ist_verschluesselt(t.home() / "quonda.db"), c.verschluesselt);
    }
}

TEST(TresorMarkierung, MissingOrUnreadableMarkerIsNotEncrypted)
{
    TestApp t;
    EXPECT_FALSE(ist_verschluesselt(t.home() / "quonda.db"));
    // A folder exists under the marker's name but has no content to read. The function returns a
    // plain bool, so this failure comes out as false like a missing file.
    fs::create_directory(t.home() / "quonda.tresor.json");
    EXPECT_FALSE(ist_verschluesselt(t.home() / "quonda.db")) << "a folder in the marker's place";
}

// The embedded asset table against the built web interface it was made from: every file, how each kind is
// stored, the key rules, and Brotli.
#include "embedded/dist_files.hpp"
#include "shell/assets/asset_table.hpp"
#include "shell/assets/brotli.hpp"
#include "shell/scratch_files.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

// Checks both directions: the loop shows that each file on disk is in the table with its exact
// bytes, the set comparison afterwards that the table has no key without a file.
TEST(AssetTable, EveryDistFileRoundTripsByteForByte)
{
    std::filesystem::path const dist = QUONDA_DIST_DIR;
    std::set<std::string> on_disk;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(dist)) {
        if (!entry.is_regular_file())
            continue;
        // `generic_string` writes forward slashes on every platform, and the slash in front
        // matches the form of the table's keys.
        auto const key = "/" + std::filesystem::relative(entry.path(), dist).generic_string();
        on_disk.insert(key);
        SCOPED_TRACE(key);
        auto const bytes = assets::get(key);
        ASSERT_TRUE(bytes.has_value());
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole files, which may
        // be media.
        EXPECT_TRUE(*bytes == *file_text(entry.path()));
    }
    auto const keys = assets::asset_keys();
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), on_disk);
    // An empty build folder and an empty table would agree with each other, so the two pages are
    // asked for by name.
    EXPECT_TRUE(on_disk.contains("/index.html"));
    EXPECT_TRUE(on_disk.contains("/mini.html"));
}

TEST(AssetTable, TextIsStoredCompressedAndMediaAsTheyAre)
{
    // Media are compressed by their own formats: Brotli would only cost time at each lookup.
    struct Case {
        char const* what;
        char const* extension;
        bool brotli;
    };
    Case const cases[] = {
        { "pages", ".html", true },
        { "scripts", ".js", true },
        { "style sheets", ".css", true },
        { "data", ".json", true },
        { "vector pictures", ".svg", true },
        { "drawn frames", ".webp", false },
        { "pictures", ".png", false },
        { "the poster", ".jpg", false },
        { "3D models", ".glb", false },
        { "films", ".mp4", false },
        { "the song", ".m4a", false },
    };
    std::filesystem::path const dist = QUONDA_DIST_DIR;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t seen = 0;
        // Walks the raw entries rather than `get`, because the stored form shows only here: a
        // compressed file has ".br" after its name.
        for (auto const& file : assets::dist_files()) {
            bool const brotli = file.name.ends_with(".br");
            std::string_view name = file.name;
            // Shortens only the local view, by the three characters of ".br": "index.html.br"
            // becomes "index.html", which then matches its extension and its file on disk.
            if (brotli)
                name.remove_suffix(3);
            if (!name.ends_with(c.extension))
                continue;
            ++seen;
            SCOPED_TRACE(std::string(file.name));
            EXPECT_EQ(brotli, c.brotli);
            auto const original = file_text(dist / name);
            ASSERT_TRUE(original.has_value());
            if (brotli) {
                // Two optionals are compared, and two empty ones would be equal; the assertion
                // above that the original was read makes a failed decompression count as a
                // mismatch.
                EXPECT_EQ(assets::brotli_decode(file.bytes), original);
            } else {
                EXPECT_TRUE(file.bytes == *original) << "stored as it is";
            }
        }
        // An extension that matched no entry would have checked nothing, so each kind has to occur
        // at least once.
        EXPECT_GT(seen, 0u) << "the built interface has no such file";
    }
}

TEST(AssetTable, HoldsNoDevelopmentPages)
{
    // The figures' contact sheet is a page for developers; the release table serves the main page instead.
    EXPECT_FALSE(assets::get("/kontaktbogen.html").has_value());
    // Any further HTML page in the table fails here, so a page added on purpose has to be added to
    // this condition as well.
    for (auto const& key : assets::asset_keys()) {
        if (key.ends_with(".html")) {
            EXPECT_TRUE(key == "/index.html" || key == "/mini.html") << key;
        }
    }
}

TEST(AssetTable, KeysAreNormalisedThenMatchedExactly)
{
    // Read once by its exact key; the cases that are found have to give these same bytes, not
    // merely some file.
    auto const index = assets::get("/index.html");
    ASSERT_TRUE(index.has_value());
    struct Case {
        char const* what;
        char const* path;
        bool found;
    };
    // Two changes are made to a path: backslashes turn into slashes, and a slash is added if none
    // leads. "//index.html" already starts with one, so it stays as it is and matches no key.
    Case const cases[] = {
        { "the key itself", "/index.html", true },
        { "a slash is put in front", "index.html", true },
        { "a backslash becomes a slash", "\\index.html", true },
        { "case matters", "/Index.html", false },
        { "no trailing slash is dropped", "/index.html/", false },
        { "no percent-decoding here", "/index%2Ehtml", false },
        { "a doubled slash is another key", "//index.html", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const bytes = assets::get(c.path);
        EXPECT_EQ(bytes.has_value(), c.found);
        if (bytes) {
            EXPECT_EQ(*bytes, *index);
        }
    }
    // Both rules on one path, checked on the key alone without a lookup.
    EXPECT_EQ(assets::asset_key("assets\\brand\\logo.png"), "/assets/brand/logo.png");
}

TEST(AssetTable, DamagedStreamsDoNotDecompress)
{
    // "hallo" compressed by brotli at quality 9.
    std::string const stream("\x0f\x02\x80\x68\x61\x6c\x6c\x6f\x03", 9);
    // The intact stream has to decompress first; otherwise the refusals below could come from a
    // bad fixture instead of the damage.
    ASSERT_EQ(assets::brotli_decode(stream), "hallo");
    struct Case {
        char const* what;
        std::string bytes;
    };
    // The second case holds a complete stream with one byte too many, so a decoder that stops at
    // the end of the stream must also check that no input is left.
    Case const cases[] = {
        { "cut short", stream.substr(0, 5) },
        { "bytes after the end", stream + "x" },
        { "not brotli at all", std::string("\xff\xff\xff\xff", 4) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Damage gives no value at all, never the part that was decompressed before it.
        EXPECT_EQ(assets::brotli_decode(c.bytes), std::nullopt);
    }
}

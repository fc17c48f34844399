// The page protocol over the embedded table: the two pages, and byte ranges of files stored compressed and
// of files stored as they are.
#include "shell/assets/asset_protocol.hpp"
#include "shell/assets/asset_table.hpp"
#include "shell/assets/brotli.hpp"
#include "shell/assets/page_protocol.hpp"
#include "shell/assets/range.hpp"
#include "shell/scratch_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::assets;
using namespace quonda_ai_lib::testing;

// A path without an extension still finds its page: "/" answers with the main page and "/mini"
// with /mini.html. The expected bytes come from the table, and a key missing there gives an empty
// optional, which equals no string, so the comparison fails instead of passing on nothing.
TEST(PageProtocol, ServesTheEmbeddedPages)
{
    auto const root = resolve_page("/");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->bytes, get("/index.html"));
    EXPECT_EQ(root->mime, "text/html");
    // Ties the bytes to the real page: the comparison above would also hold if the table and the
    // protocol shared the same wrong content.
    EXPECT_NE(root->bytes.find("<title>Quonda.ai</title>"), std::string::npos);

    auto const mini = resolve_page("/mini");
    ASSERT_TRUE(mini.has_value());
    EXPECT_EQ(mini->bytes, get("/mini.html"));
    EXPECT_EQ(mini->mime, "text/html");
}

TEST(PageProtocol, RangesOfEmbeddedFilesAreTheFilesOwnBytes)
{
    struct Case {
        char const* what;
        char const* extension;
        char const* range;
        std::uint64_t first;
        std::uint64_t length; // 0: to the end, or as far as one part may reach
        char const* mime;
    };
    // Both ends of a range are inclusive, so "bytes=1000-1999" is 1000 bytes and "bytes=0-11" is
    // 12. The script matters most: its stored form is a Brotli stream, yet the range has to count
    // in the decompressed file.
    Case const cases[] = {
        { "a part of a film, stored as it is", ".mp4", "bytes=1000-1999", 1000, 1000, "video/mp4" },
        { "the open end of the song, stored as it is", ".m4a", "bytes=4096-", 4096, 0, "audio/mp4" },
        { "the first bytes of a model, stored as it is", ".glb", "bytes=0-11", 0, 12, "text/html" },
        { "a part of a script, stored compressed", ".js", "bytes=100-199", 100, 100, "text/javascript" },
    };
    std::filesystem::path const dist = QUONDA_DIST_DIR;
    auto const keys = asset_keys();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes whichever key first has the extension, so the cases do not depend on the file
        // names a build produces.
        auto const key = std::ranges::find_if(keys, [&](std::string_view k) { return k.ends_with(c.extension); });
        ASSERT_NE(key, keys.end()) << "the built interface has no such file";
        // The key's leading slash has to go: joining a path with an absolute one drops the left
        // side, and the lookup would leave the build folder.
        auto const original = file_text(dist / key->substr(1));
        ASSERT_TRUE(original.has_value());
        auto const page = resolve_page(*key);
        ASSERT_TRUE(page.has_value());
        auto const answer = ranged_response(page->bytes, std::string(page->mime), c.range);
        EXPECT_EQ(answer.status, 206);
        EXPECT_EQ(answer.mime, c.mime);
        // An open range ends at the end of the file or at the cap for one part, whichever comes
        // first. A file of 10000 bytes asked from 4096 leaves 5904 bytes, cut further only if that
        // exceeds `range_max_length`.
        auto const length = c.length != 0 ? c.length : std::min(original->size() - c.first, range_max_length);
        EXPECT_EQ(answer.body, original->substr(c.first, length));
        // The last position is inclusive, hence the minus one: 1000 + 1000 - 1 = 1999. The total
        // after the slash is the size of the whole file, not of the part.
        EXPECT_EQ(answer.content_range, "bytes " + std::to_string(c.first) + "-" + std::to_string(c.first + length - 1)
                + "/" + std::to_string(original->size()));
    }
}

TEST(PageProtocol, ReadsWhetherAClientTakesBrotli)
{
    struct Case {
        char const* what;
        char const* header;
        TakesBrotli takes;
    };
    // An entry naming br decides over "*", the name has to match as a whole but in either case,
    // and a weight that is zero or cannot be read counts as a refusal.
    Case const cases[] = {
        { "Chromium's list", "gzip, deflate, br, zstd", TakesBrotli::Yes },
        { "no header", "", TakesBrotli::No },
        { "gzip only", "gzip, deflate", TakesBrotli::No },
        { "a weight above zero", "br;q=0.5, gzip", TakesBrotli::Yes },
        { "refused by weight zero", "gzip, br;q=0", TakesBrotli::No },
        { "refused with blanks and a longer zero", "br ; q = 0.000", TakesBrotli::No },
        { "upper case", "BR", TakesBrotli::Yes },
        { "any coding", "*", TakesBrotli::Yes },
        { "any coding, but br refused", "*, br;q=0", TakesBrotli::No },
        { "a name that only begins with br", "brotli", TakesBrotli::No },
        { "an unreadable weight", "br;q=x", TakesBrotli::No },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(takes_brotli(c.header), c.takes);
    }
}

// Every file: a client that takes Brotli gets the stored stream of a compressed file, which decompresses to
// what any other client gets, with the same type; a file stored as it is goes out the same to both.
TEST(PageProtocol, HandsTheStoredBrotliStreamToAClientThatTakesIt)
{
    // Counts the files that reach the compressed branch; without the check after the loop, a table
    // holding no compressed file would pass unnoticed.
    int compressed = 0;
    for (auto const key : asset_keys()) {
        SCOPED_TRACE(std::string(key));
        auto const plain = resolve_page(key, {}, TakesBrotli::No);
        auto const encoded = resolve_page(key, {}, TakesBrotli::Yes);
        ASSERT_TRUE(plain.has_value() && encoded.has_value());
        EXPECT_EQ(plain->content_encoding, "");
        EXPECT_EQ(encoded->mime, plain->mime);
        EXPECT_EQ(plain->bytes, get(key));
        if (stored(key)->brotli) {
            ++compressed;
            EXPECT_EQ(encoded->content_encoding, "br");
            EXPECT_EQ(brotli_decode(encoded->bytes), plain->bytes);
            // A very small file can grow under Brotli, so the stream may be up to 15 bytes longer
            // than the plain bytes: a 10-byte file may be stored in 25.
            EXPECT_LT(encoded->bytes.size(), plain->bytes.size() + 16);
            // The plain answer carries the flag too, because the same path gives other bytes to
            // another client, and a cache has to know that from either answer.
            EXPECT_TRUE(plain->varies_with_encoding && encoded->varies_with_encoding);
        } else {
            EXPECT_EQ(encoded->content_encoding, "");
            EXPECT_EQ(encoded->bytes, plain->bytes);
            EXPECT_FALSE(plain->varies_with_encoding || encoded->varies_with_encoding);
        }
    }
    EXPECT_GT(compressed, 0);

    // A path with no file of its own answers with the main page, and the encoding and type are
    // those of that page, not of the path asked for.
    auto const fallback = resolve_page("/kein/ort", {}, TakesBrotli::Yes);
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(fallback->content_encoding, "br");
    EXPECT_EQ(fallback->mime, "text/html");
    EXPECT_EQ(brotli_decode(fallback->bytes), get("/index.html"));
}

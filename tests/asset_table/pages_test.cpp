// The page protocol over the embedded table: the two pages, and byte ranges of files stored compressed and
// of files stored as they are.
#include "shell/assets/asset_protocol.hpp"
#include "shell/assets/asset_table.hpp"
#include "shell/assets/page_protocol.hpp"
#include "shell/assets/range.hpp"
#include "shell/scratch_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::assets;
using namespace quonda_ai_lib::testing;

TEST(PageProtocol, ServesTheEmbeddedPages)
{
    auto const root = resolve_page("/");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->bytes, get("/index.html"));
    EXPECT_EQ(root->mime, "text/html");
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
        auto const key = std::ranges::find_if(keys, [&](std::string_view k) { return k.ends_with(c.extension); });
        ASSERT_NE(key, keys.end()) << "the built interface has no such file";
        auto const original = file_text(dist / key->substr(1));
        ASSERT_TRUE(original.has_value());
        auto const page = resolve_page(*key);
        ASSERT_TRUE(page.has_value());
        auto const answer = ranged_response(page->bytes, std::string(page->mime), c.range);
        EXPECT_EQ(answer.status, 206);
        EXPECT_EQ(answer.mime, c.mime);
        auto const length = c.length != 0 ? c.length : std::min(original->size() - c.first, range_max_length);
        EXPECT_EQ(answer.body, original->substr(c.first, length));
        EXPECT_EQ(answer.content_range, "bytes " + std::to_string(c.first) + "-" + std::to_string(c.first + length - 1)
                + "/" + std::to_string(original->size()));
    }
}

// Saving a cover the web interface holds and the folder of the generated covers.
#include "generation/media_cover.hpp"
#include "generation/texte.hpp"

#include "vault/profil/profil.hpp"

#include "core/base64.hpp"
#include "fakes/fakes.hpp"
#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace quonda_ai_lib::generation {
namespace {

namespace fs = std::filesystem;

// Checks two commands that need no image backend: storing a cover handed over as base64, and
// answering the folder of the generated covers. The sample bytes are encoded, sent through
// save_media_cover and read back from the node's media folder. Each test makes its own TestApp, so
// a folder found there comes from that test.
std::string const png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";

TEST(SaveMediaCover, OnlyStrictBase64IsAccepted)
{
    struct Case {
        char const* what;
        std::string text;
    };
    // "QUJDRA==" is the strict form of "ABCD", and four cases each break one rule of it. In "RB=="
    // the B stands for 000001: its upper two bits complete the byte and the other four should be
    // zero, but the last is set.
    Case const cases[] = {
        { "a data-URL prefix", "data:image/png;base64," + base64_encode(png) },
        { "a blank", "QUJD RA==" },
        { "padding missing", "QUJDRA" },
        { "a line break", "QUJD\nRA==" },
        { "trailing bits set", "QUJDRB==" },
    };
    testing::TestApp t;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto answer = t.call("save_media_cover", { { "nodeId", "wiese" }, { "base64Png", c.text } });
        ASSERT_FALSE(answer);
        // The decoder's own error text must reach the caller unchanged.
        EXPECT_EQ(answer.error(), base64_decode(c.text).error());
    }
    // Not even the folder may be created for a text that was refused.
    EXPECT_FALSE(fs::exists(*profil::datenordner(t.app()) / "media"));
}

TEST(SaveMediaCover, EachCallStoresTheBytesUnchangedInAFileOfItsOwn)
{
    testing::TestApp t;
    // Both calls send the same node id and the same bytes, so the names cannot differ by content.
    auto erste = t.call("save_media_cover", { { "nodeId", "wiese" }, { "base64Png", base64_encode(png) } });
    auto zweite = t.call("save_media_cover", { { "nodeId", "wiese" }, { "base64Png", base64_encode(png) } });
    ASSERT_TRUE(erste) << erste.error();
    ASSERT_TRUE(zweite) << zweite.error();
    EXPECT_NE(*erste, *zweite);
    for (auto const& pfad : { fs::path(erste->get<std::string>()), fs::path(zweite->get<std::string>()) }) {
        EXPECT_EQ(pfad.parent_path(), *profil::datenordner(t.app()) / "media" / "wiese");
        auto const name = pfad.filename().string();
        EXPECT_TRUE(name.starts_with("cover_") && name.ends_with(".jpg")) << name;
        // "cover_.jpg" has 10 characters, so a size above 28 means at least 19 characters between
        // the prefix and the extension.
        EXPECT_GT(name.size(), std::string("cover_.jpg").size() + 18); // nanoseconds since 1970
        EXPECT_EQ(testing::datei_inhalt(pfad), png);
    }
}

TEST(CoversDir, ThePathIsAnsweredEvenWhenTheFolderCannotBeMade)
{
    testing::TestApp t;
    auto const ordner = *profil::datenordner(t.app()) / "covers";
    auto answer = t.call("covers_dir");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get<std::string>(), ordner.string());
    EXPECT_TRUE(fs::is_directory(ordner));

    // This removes the folder only because it is still empty. The plain file put in its place then
    // blocks the creation of a folder with that name.
    fs::remove(ordner);
    std::ofstream(ordner) << "im Weg";
    answer = t.call("covers_dir");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get<std::string>(), ordner.string());
}

} // namespace
} // namespace quonda_ai_lib::generation

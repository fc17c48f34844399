// Start-up's pieces that read the embedded asset table: the context built on its own thread, which needs the
// two pages, and the window icon drawn with the figures.
#include "shell/assets/asset_table.hpp"
#include "shell/start/konfiguration.hpp"
#include "shell/start/kontext.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace quonda_ai_lib::testing {
namespace {

TEST(Start, ContextIsBuiltOnAThreadOfItsOwn)
{
    auto kontext = start::kontext_auf_eigenem_thread();
    ASSERT_TRUE(kontext) << kontext.error().text;
    EXPECT_EQ(kontext->assets, assets::asset_keys().size());
    EXPECT_EQ(kontext->berechtigungen.size(), acl::entries().size());
    EXPECT_EQ(kontext->konfiguration.dancer.label, "dancer");
    EXPECT_EQ(kontext->konfiguration.dancer.url, "index.html");
}

TEST(Start, WindowIconIsTheDrawnOneFromTheAssetTable)
{
    auto const bytes = assets::get("/assets/brand/fenster-32.rgba");
    ASSERT_TRUE(bytes.has_value()) << "the figures are drawn before the web build";
    auto const& symbol = start::fenstersymbol();
    ASSERT_EQ(bytes->size(), symbol.size());
    EXPECT_EQ(0, std::memcmp(bytes->data(), symbol.data(), symbol.size()));
    // A round badge: transparent corners, an opaque middle.
    EXPECT_EQ(symbol[3], 0);
    EXPECT_EQ(symbol[(16 * 32 + 16) * 4 + 3], 255);
}

} // namespace
} // namespace quonda_ai_lib::testing

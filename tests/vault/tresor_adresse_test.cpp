// Database URLs to file paths, and the raw-key literal.
#include "support/test_app.hpp"

#include "platform/headless/headless_platform.hpp"
#include "vault/tresor/adresse.hpp"
#include "vault/tresor/pragma.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::testing;

namespace {

namespace fs = std::filesystem;

TEST(TresorAdresse, ValidUrlsResolveUnderTheConfigurationFolderAndCreateTheirFolders)
{
    TestApp t;
    fs::path const konfiguration = *t.app().paths().config_dir();
    struct Case {
        char const* what;
        std::string_view url;
        fs::path pfad;
    };
    // Paths compare element by element, so `./quonda.db` and `quonda.db` are unequal here. The
    // last case holds only if the resolver joins the name as given, without normalising it.
    Case const cases[] = {
        { "the main profile's file lies directly in the folder", "sqlite:quonda.db", konfiguration / "quonda.db" },
        { "a profile's file gets its folder and the folder's parent", "sqlite:profile/p1700000000000/quonda.db",
            konfiguration / "profile/p1700000000000/quonda.db" },
        { "a single dot is a name like any other", "sqlite:./quonda.db", konfiguration / "./quonda.db" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto pfad = tresor::db_pfad(t.app(), c.url);
        ASSERT_TRUE(pfad) << pfad.error();
        EXPECT_EQ(*pfad, c.pfad);
        EXPECT_TRUE(fs::is_directory(pfad->parent_path()));
        EXPECT_FALSE(fs::exists(*pfad)) << "the file itself is not touched";
    }
}

TEST(TresorAdresse, EverythingElseIsAnInvalidAddress)
{
    TestApp t;
    struct Case {
        char const* what;
        std::string_view url;
    };
    // Two dots are refused anywhere in the text, even in `a..b.db`, which would be an ordinary
    // file name. The NUL case passes its length, 7 + 4 + 1 + 1 = 13, because a view made from the
    // bare literal would end at the NUL and be the valid `sqlite:a.db`.
    Case const cases[] = {
        { "climbing out of the folder", "sqlite:../quonda.db" },
        { "climbing back inside the rest", "sqlite:profile/../quonda.db" },
        { "two dots inside a name", "sqlite:a..b.db" },
        { "an absolute path", "sqlite:/tmp/x.db" },
        { "the prefix in upper case", "SQLITE:quonda.db" },
        { "the prefix in mixed case", "Sqlite:quonda.db" },
        { "no prefix", "quonda.db" },
        { "the scheme without its colon", "sqlite" },
        { "another scheme", "file:quonda.db" },
        { "an empty URL", "" },
        { "a NUL byte that would cut the path short", std::string_view("sqlite:a.db\0b", 13) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto pfad = tresor::db_pfad(t.app(), c.url);
        ASSERT_FALSE(pfad);
        EXPECT_EQ(pfad.error(), "Ungültige Datenbank-Adresse");
    }
    // `sqlite:profile/../quonda.db` has to be refused before folders are made, or `profile` would
    // be left behind.
    EXPECT_FALSE(fs::exists(*t.app().paths().config_dir() / "profile"));
}

TEST(TresorAdresse, AFileWhereTheFolderShouldBeAnswersTheIoError)
{
    TestApp t;
    fs::path const konfiguration = *t.app().paths().config_dir();
    fs::create_directories(konfiguration);
    // The temporary stream closes at the end of this statement, so a regular file named `profile`
    // is in place before the call needs a folder of that name.
    std::ofstream(konfiguration / "profile") << "kein Ordner";

    auto pfad = tresor::db_pfad(t.app(), "sqlite:profile/p1/quonda.db");
    ASSERT_FALSE(pfad);
    EXPECT_EQ(pfad.error(), "Not a directory (os error 20)");
}

TEST(TresorAdresse, AnUnknownConfigurationFolderAnswersTheResolversText)
{
    platform::headless::HeadlessPlatform platform;
    // A lookup that finds no variable leaves the configuration folder unknown.
    App app(Paths::from_environment([](char const*) { return std::optional<std::string>(); }), platform);

    auto pfad = tresor::db_pfad(app, "sqlite:quonda.db");
    ASSERT_FALSE(pfad);
    EXPECT_EQ(pfad.error(), app.paths().config_dir().error());
}

TEST(TresorPragma, TheKeyLiteralIsSixtyFourUppercaseHexDigitsInQuotes)
{
    tresor::Schluessel null {};
    tresor::Schluessel folge;
    // Ascending bytes 0 to 31 reveal a reversed order or a dropped leading zero, which a key of
    // equal bytes would hide.
    std::iota(folge.begin(), folge.end(), std::uint8_t { 0 });
    tresor::Schluessel hoch;
    hoch.fill(0xAB);
    std::string ab;
    for (int i = 0; i < 32; ++i)
        ab += "AB";
    struct Case {
        char const* what;
        tresor::Schluessel schluessel;
        std::string literal;
    };
    Case const cases[] = {
        { "32 zero bytes", null, "\"x'" + std::string(64, '0') + "'\"" },
        { "bytes in key order, high digit first", folge,
            "\"x'000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F'\"" },
        { "letters are upper case", hoch, "\"x'" + ab + "'\"" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tresor::pragma_wert(c.schluessel), c.literal);
        // The double quotes belong to the value: 3 characters before the digits, 64 digits and 2
        // after them make 69.
        EXPECT_EQ(tresor::pragma_wert(c.schluessel).size(), 69u);
    }
}

} // namespace

// The browser host's page tokens.
#include "host/tokens.hpp"

#include <gtest/gtest.h>

using namespace quonda_ai_lib::host;

TEST(Tokens, EachLabelHasItsOwnRandomTokenAndOnlyAWholeTokenNamesIt)
{
    auto const tokens = Tokens::make({ "dancer", "mini" });
    auto const& dancer = tokens.token_of("dancer");
    auto const& mini = tokens.token_of("mini");
    EXPECT_EQ(dancer.size(), 64u);
    // Lower-case hex digits only, which the "another case" entry below relies on.
    EXPECT_EQ(dancer.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(dancer, mini);
    // A second set gives the same label another token, so the token isn't derived from the label.
    EXPECT_NE(Tokens::make({ "dancer" }).token_of("dancer"), dancer);

    struct Case {
        char const* what;
        std::string token;
        std::optional<std::string> label;
    };
    // The near misses differ from the real token in length by one or in case alone. Upper-casing
    // changes nothing in a token made of digits only, so that entry then expects "dancer" and not
    // an empty result.
    Case const cases[] = {
        { "dancer's token", dancer, "dancer" },
        { "mini's token", mini, "mini" },
        { "empty", "", std::nullopt },
        { "a prefix", dancer.substr(0, 63), std::nullopt },
        { "one more character", dancer + "0", std::nullopt },
        { "another case", [&] { auto t = dancer; for (auto& c : t) c = static_cast<char>(std::toupper(c)); return t; }(),
            dancer.find_first_of("abcdef") == std::string::npos ? std::optional<std::string>("dancer") : std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tokens.label_of(c.token), c.label);
    }
}

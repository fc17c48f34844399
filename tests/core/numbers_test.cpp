// Unsigned integers from text.
#include "core/numbers.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace quonda_ai_lib {
namespace {

// Every row goes through the 64-bit instance, which gives a number only if the whole text is an
// optional plus followed by digits. Otherwise the answer is nullopt, so a rejected text can't be
// mistaken for the number 0.
TEST(Numbers, UnsignedTakesDigitsWithOneOptionalPlus)
{
    struct Case {
        char const* what;
        std::string_view text;
        std::optional<std::uint64_t> value;
    };
    // 18446744073709551615 is 2^64 - 1; one more has to be refused, not wrapped round to 0. "-0"
    // is refused as well, although its value would fit.
    Case const cases[] = {
        { "plain digits", "42", 42 },
        { "one leading plus", "+3", 3 },
        { "leading zeros", "007", 7 },
        { "zero", "0", 0 },
        { "the largest value", "18446744073709551615", UINT64_MAX },
        { "overflow", "18446744073709551616", std::nullopt },
        { "empty", "", std::nullopt },
        { "a plus alone", "+", std::nullopt },
        { "two pluses", "++3", std::nullopt },
        { "a minus", "-3", std::nullopt },
        { "minus zero", "-0", std::nullopt },
        { "plus then minus", "+-3", std::nullopt },
        { "a leading blank", " 3", std::nullopt },
        { "a trailing blank", "3 ", std::nullopt },
        { "a blank after the plus", "+ 3", std::nullopt },
        { "a fraction", "3.0", std::nullopt },
        { "hexadecimal", "0x10", std::nullopt },
        { "trailing letters", "12ab", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse_unsigned<std::uint64_t>(c.text), c.value);
    }
}

TEST(Numbers, UnsignedRespectsTheWidthOfItsType)
{
    // The limit follows the template argument: 65535 is 2^16 - 1 and fits, with the plus not
    // counting as a digit, while 65536 would wrap to 0 in 16 bits.
    EXPECT_EQ(parse_unsigned<std::uint16_t>("+65535"), std::uint16_t { 65535 });
    EXPECT_EQ(parse_unsigned<std::uint16_t>("65536"), std::nullopt);
}

} // namespace
} // namespace quonda_ai_lib

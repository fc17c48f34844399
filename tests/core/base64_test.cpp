// Standard Base64: padded encoding, strict decoding.
#include "core/base64.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib {
namespace {

// Compares the encoder and decoder with fixed pairs, with each other, and with malformed texts.
// The helper turns text into the byte vector that the decoder returns, so both sides can be
// compared directly. Decoding yields either bytes or an exact error text.
std::vector<std::uint8_t> bytes_of(std::string_view text)
{
    return { text.begin(), text.end() };
}

TEST(Base64, EncodesAndDecodesTheStandardVectors)
{
    struct Case {
        char const* what;
        std::string_view bytes;
        std::string_view text;
    };
    // FB FF splits into the six-bit groups 62, 63 and 60, which are written "+", "/" and "8" plus
    // one pad. The NUL row gives its length because a plain literal would count as empty.
    Case const cases[] = {
        { "empty", "", "" },
        { "one byte, two pads", "f", "Zg==" },
        { "two bytes, one pad", "fo", "Zm8=" },
        { "three bytes, no pad", "foo", "Zm9v" },
        { "four bytes", "foob", "Zm9vYg==" },
        { "five bytes", "fooba", "Zm9vYmE=" },
        { "six bytes", "foobar", "Zm9vYmFy" },
        { "the two last symbols are + and /", "\xFB\xFF", "+/8=" },
        { "zero bytes", std::string_view("\0\0\0", 3), "AAAA" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base64_encode(c.bytes), c.text);
        auto decoded = base64_decode(c.text);
        ASSERT_TRUE(decoded.has_value()) << decoded.error();
        EXPECT_EQ(*decoded, bytes_of(c.bytes));
    }
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::vector<std::uint8_t> all;
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    // 254, 255 and 256 leave remainders of 2, 0 and 1 when divided by three, so one, no and two
    // pads all occur.
    for (std::size_t length = 254; length <= 256; ++length) {
        std::span<std::uint8_t const> part(all.data(), length);
        auto decoded = base64_decode(base64_encode(part));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, std::vector<std::uint8_t>(part.begin(), part.end()));
    }
}

TEST(Base64, DecodingRefusesWhatNoEncoderWrites)
{
    struct Case {
        char const* what;
        std::string_view text;
        std::string_view error;
    };
    // Offsets count from zero and symbols are given as byte values. In "Zh==" the h stands for 33,
    // whose low four bits belong to no byte and must be zero; g, which is 32, would pass. The
    // non-ASCII row expects 195, so bytes are reported unsigned.
    Case const cases[] = {
        { "padding left off", "Zg", "Invalid padding" },
        { "padding left off a longer text", "Zm9vYmE", "Invalid padding" },
        { "one pad short", "Zg=", "Invalid padding" },
        { "one pad too many", "Zg===", "Invalid padding" },
        { "only padding", "====", "Invalid padding" },
        { "a single symbol in the last group", "Zm9vZ===", "Invalid input length: 8" },
        { "trailing bits after one byte", "Zh==", "Invalid last symbol 104, offset 1." },
        { "trailing bits after two bytes", "Zm9=", "Invalid last symbol 57, offset 2." },
        { "a blank", "Zm9v Zg==", "Invalid symbol 32, offset 4." },
        { "a line break", "Zm9v\nZg==", "Invalid symbol 10, offset 4." },
        { "a data-URL prefix", "data:image/png;base64,iVBO", "Invalid symbol 58, offset 4." },
        { "the URL-safe alphabet", "-_8=", "Invalid symbol 45, offset 0." },
        { "padding in the middle", "Zg==Zg==", "Invalid symbol 61, offset 2." },
        { "a non-ASCII byte", "Zm9\xC3\xA4", "Invalid symbol 195, offset 3." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto decoded = base64_decode(c.text);
        ASSERT_FALSE(decoded.has_value());
        EXPECT_EQ(decoded.error(), c.error);
    }
}

} // namespace
} // namespace quonda_ai_lib

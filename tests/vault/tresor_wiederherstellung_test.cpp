// The recovery key: its form for a known key, the round trip, and the forgiving reading of typed keys.
#include "vault/tresor/wiederherstellung.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quonda_ai_lib;
using namespace quonda_ai_lib::tresor;

namespace {

// The key whose bytes are 0, 1, 2 … 31, and its recovery key (RFC 4648 Base32 of those bytes).
Schluessel zaehlschluessel()
{
    Schluessel schluessel {};
    for (std::size_t i = 0; i < schluessel.size(); ++i)
        schluessel[i] = static_cast<std::uint8_t>(i);
    return schluessel;
}
// 32 bytes are 256 bits, and at 5 bits a character they need 52 characters, shown as 13 groups of
// four. The first 20 bits of 0, 1, 2 are 00000 00000 00000 10000, which gives AAAQ. The last
// character carries one key bit and four zero bits; byte 31 ends in 1, so it is 10000, or Q.
constexpr char const* zaehlschluessel_text = "AAAQ-EAYE-AUDA-OCAJ-BIFQ-YDIO-B4IB-CEQT-CQKR-MFYY-DENB-WHA5-DYPQ";

// Reduces the result to plain bytes or nothing, so the tests can compare it directly with an
// expected key or with std::nullopt.
std::optional<Schluessel> gelesen(std::string const& text)
{
    auto schluessel = wiederherstellung_lesen(text);
    if (!schluessel)
        return std::nullopt;
    return schluessel->bytes();
}

} // namespace

TEST(TresorWiederherstellung, KnownKeysGiveTheirRecoveryKeys)
{
    EXPECT_EQ(wiederherstellungsschluessel(zaehlschluessel()), zaehlschluessel_text);

    Schluessel alle_bits {};
    // With all bits set, the first 51 characters are 11111, written 7, and the last one is the
    // remaining 1 followed by four zeros, written Q.
    alle_bits.fill(0xFF);
    EXPECT_EQ(wiederherstellungsschluessel(alle_bits),
        "7777-7777-7777-7777-7777-7777-7777-7777-7777-7777-7777-7777-777Q");
    EXPECT_EQ(wiederherstellungsschluessel(Schluessel {}),
        "AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA");
}

TEST(TresorWiederherstellung, RandomKeysReadBack)
{
    for (int i = 0; i < 200; ++i) {
        auto schluessel = schluessel_erzeugen();
        ASSERT_TRUE(schluessel.has_value()) << schluessel.error();
        std::string text = wiederherstellungsschluessel(schluessel->bytes());
        // 52 characters and 12 dashes between the 13 groups make 64.
        ASSERT_EQ(text.size(), 64u);
        // Only the top bit of the last character belongs to the key, so it can take two values:
        // 00000 is A and 10000 is Q.
        ASSERT_TRUE(text.back() == 'A' || text.back() == 'Q') << text;
        // Dashes stand at positions 4, 9, 14 and so on up to 59, after every fourth character.
        for (std::size_t g = 4; g < text.size(); g += 5)
            ASSERT_EQ(text[g], '-') << text;
        EXPECT_EQ(gelesen(text), schluessel->bytes()) << text;
    }
}

// Every spelling must give the same key. Replacing 0, 1 and 8 is unambiguous because Base32 uses A
// to Z and 2 to 7, so these digits never occur in an issued key. In the last two rows 7 is 11111
// and R is 10001: both share the top bit with Q, and the four padding bits are ignored.
TEST(TresorWiederherstellung, TypedKeysAreNormalised)
{
    struct Fall {
        char const* what;
        std::string text;
    };
    Fall const faelle[] = {
        { "exactly as issued", zaehlschluessel_text },
        { "lower case", "aaaq-eaye-auda-ocaj-bifq-ydio-b4ib-ceqt-cqkr-mfyy-denb-wha5-dypq" },
        { "no dashes", "AAAQEAYEAUDAOCAJBIFQYDIOB4IBCEQTCQKRMFYYDENBWHA5DYPQ" },
        { "blanks between groups", "AAAQ EAYE AUDA OCAJ BIFQ YDIO B4IB CEQT CQKR MFYY DENB WHA5 DYPQ" },
        { "line breaks and tabs", "AAAQ-EAYE-AUDA-OCAJ\r\nBIFQ-YDIO-B4IB-CEQT\n\tCQKR-MFYY-DENB-WHA5-DYPQ\n" },
        { "grouped differently", "AAAQEA-YEAUDA-OCAJBI-FQYDIO-B4IBCE-QTCQKR-MFYYDE-NBWHA5-DYPQ" },
        { "0, 1 and 8 for O, I and B", "AAAQ-EAYE-AUDA-0CAJ-81FQ-YD10-B4I8-CEQT-CQKR-MFYY-DEN8-WHA5-DYPQ" },
        { "punctuation and letters outside ASCII dropped", "AAAQ.EAYE/AUDA_OCAJ ü BIFQ–YDIO·B4IB,CEQT;CQKR MFYY DENB WHA5 DYPQ!" },
        { "last character differs in its low four bits", "AAAQ-EAYE-AUDA-OCAJ-BIFQ-YDIO-B4IB-CEQT-CQKR-MFYY-DENB-WHA5-DYP7" },
        { "last character R instead of Q", "AAAQ-EAYE-AUDA-OCAJ-BIFQ-YDIO-B4IB-CEQT-CQKR-MFYY-DENB-WHA5-DYPR" },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gelesen(c.text), zaehlschluessel());
    }
}

// The count after clean-up must be exactly 52. A doubled key has 104 characters and is refused as
// a whole, not cut down to its first half, and 64 hexadecimal digits are too many as well. The
// digit 9 is outside the alphabet and, unlike 0, 1 and 8, has no letter to stand for.
TEST(TresorWiederherstellung, WrongLengthsAndForeignCharactersReadAsNone)
{
    struct Fall {
        char const* what;
        std::string text;
    };
    Fall const faelle[] = {
        { "empty", "" },
        { "51 letters and digits", "AAAQ-EAYE-AUDA-OCAJ-BIFQ-YDIO-B4IB-CEQT-CQKR-MFYY-DENB-WHA5-DYP" },
        { "53 letters and digits", "AAAQ-EAYE-AUDA-OCAJ-BIFQ-YDIO-B4IB-CEQT-CQKR-MFYY-DENB-WHA5-DYPQA" },
        { "twice the key", std::string(zaehlschluessel_text) + zaehlschluessel_text },
        { "the digit 9", "AAAQ-EAYE-AUDA-OCAJ-BIFQ-YDIO-B4IB-CEQT-CQKR-MFYY-DENB-WHA9-DYPQ" },
        { "the digit 9 at the end", "AAAQ-EAYE-AUDA-OCAJ-BIFQ-YDIO-B4IB-CEQT-CQKR-MFYY-DENB-WHA5-DYP9" },
        { "only separators", "----    \n" },
        { "the 64 hexadecimal digits of a key", "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F" },
    };
    for (auto const& c : faelle) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gelesen(c.text), std::nullopt);
    }
}

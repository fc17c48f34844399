// Lossy decoding, Unicode white space and scalar counting.
#include "core/utf8.hpp"

#include <gtest/gtest.h>

namespace quonda_ai_lib {
namespace {

// The UTF-8 bytes of U+FFFD. As a macro for a literal it joins with the literals next to it, which
// a constant could not do.
#define FFFD "\xEF\xBF\xBD"

// A sequence that begins correctly and then breaks off is replaced as one piece. Bytes that can't
// belong to any valid sequence are replaced one at a time.
TEST(Utf8, LossyDecodingReplacesEachMaximalInvalidSubpart)
{
    struct Case {
        char const* what;
        std::string_view bytes;
        std::string_view text;
    };
    // F0 90 80 could still have become a character, so "World" follows a single replacement. After
    // F0 the byte 80 is not allowed, so F0 80 80 80 gives four. Some literals are split because a
    // hex escape swallows every hex digit after it: "\x82A" would be read as one number. The NUL
    // row states its length, as the text would otherwise end at the NUL.
    Case const cases[] = {
        { "valid text stays as it is", "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80", "Grüße 😀" },
        { "empty stays empty", "", "" },
        { "a truncated four-byte sequence is one replacement", "Hello\xF0\x90\x80World", "Hello" FFFD "World" },
        { "a truncated sequence at the end is one replacement", "a\xE2\x82", "a" FFFD },
        { "the byte that breaks a sequence starts afresh", "\xE2\x82" "A", FFFD "A" },
        { "a lone continuation byte each", "\x80\x80", FFFD FFFD },
        { "bytes that never lead", "\xC0\xAF\xF5\xFF", FFFD FFFD FFFD FFFD },
        { "an overlong three-byte form byte by byte", "\xE0\x80\x80", FFFD FFFD FFFD },
        { "an overlong four-byte form byte by byte", "\xF0\x80\x80\x80", FFFD FFFD FFFD FFFD },
        { "a surrogate byte by byte", "\xED\xA0\x80", FFFD FFFD FFFD },
        { "beyond U+10FFFF byte by byte", "\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD },
        { "the highest scalar value is kept", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF" },
        { "a NUL byte is text", std::string_view("a\0b", 3), std::string_view("a\0b", 3) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8_lossy(c.bytes), c.text);
    }
}

TEST(Utf8, PathTextReplacesBytesThatAreNotUtf8)
{
    // The bad byte is replaced in the middle of the path, and the directory separator and the name
    // after it survive.
    EXPECT_EQ(path_text_lossy(std::filesystem::path("/tmp/a\xFF" "b/\xC3\xA4.png")), "/tmp/a" FFFD "b/ä.png");
}

TEST(Utf8, WhiteSpaceIsTheUnicodeProperty)
{
    struct Case {
        char const* what;
        char32_t c;
        bool white;
    };
    // U+2000 and U+200A are the two ends of a run of spaces, and U+200B comes directly after it,
    // so a range that is one too long shows up here. The last rows hold characters that are
    // invisible or separate something without having the property.
    Case const cases[] = {
        { "tab", U'\t', true },
        { "line feed", U'\n', true },
        { "vertical tab", U'\v', true },
        { "form feed", U'\f', true },
        { "carriage return", U'\r', true },
        { "blank", U' ', true },
        { "next line", U'\u0085', true },
        { "no-break space", U'\u00A0', true },
        { "ogham space mark", U'\u1680', true },
        { "en quad", U'\u2000', true },
        { "hair space", U'\u200A', true },
        { "line separator", U'\u2028', true },
        { "paragraph separator", U'\u2029', true },
        { "narrow no-break space", U'\u202F', true },
        { "medium mathematical space", U'\u205F', true },
        { "ideographic space", U'\u3000', true },
        { "information separators are not", U'\x1C', false },
        { "zero width space is not", U'\u200B', false },
        { "mongolian vowel separator is not", U'\u180E', false },
        { "byte order mark is not", U'\uFEFF', false },
        { "a letter is not", U'a', false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(is_white_space(c.c), c.white);
    }
}

// The end of the text needs as much care as its start: U+3000 takes three bytes there, and they
// have to go together or not at all.
TEST(Utf8, TrimRemovesUnicodeWhiteSpaceAtBothEnds)
{
    struct Case {
        char const* what;
        std::string_view text;
        std::string_view trimmed;
    };
    // An invalid byte stops the trimming and is kept as it is. Unlike in the lossy decoding, FF is
    // not replaced here.
    Case const cases[] = {
        { "ASCII blanks, tabs and line ends", " \t\r\nab c\r\n", "ab c" },
        { "no-break and ideographic spaces", "\u00A0x\u3000", "x" },
        { "inner white space stays", "\u2003a\u2003b\u2003", "a\u2003b" },
        { "only white space", " \u2028\t", "" },
        { "empty", "", "" },
        { "zero width space is kept", "\u200Bx", "\u200Bx" },
        { "invalid bytes are not white space", " \xFF ", "\xFF" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trim_white_space(c.text), c.trimmed);
    }
}

// A run is never empty: neighbouring white space counts as one gap, and white space at the ends
// adds no word. A text without words therefore gives an empty list, not a list with one empty
// word.
TEST(Utf8, SplitYieldsTheRunsBetweenWhiteSpace)
{
    struct Case {
        char const* what;
        std::string_view text;
        std::vector<std::string_view> words;
    };
    Case const cases[] = {
        { "mixed white space between and around", "  a\u2003b\t\nc  ", { "a", "b", "c" } },
        { "one word", "wort", { "wort" } },
        { "empty", "", {} },
        { "only white space", " \u00A0 ", {} },
        { "multi-byte words", "grün\u3000blau", { "grün", "blau" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(split_white_space(c.text), c.words);
    }
}

// "äöü" has six bytes but three scalar values, so taking two cuts after the fourth byte and never
// inside a letter.
TEST(Utf8, CountsAndCutsByScalarValuesNotBytes)
{
    struct Case {
        char const* what;
        std::string_view text;
        std::size_t count;
        // May be larger than the count; the whole text is the answer then.
        std::size_t take;
        std::string_view first;
    };
    Case const cases[] = {
        { "two-byte letters", "äöü", 3, 2, "äö" },
        { "a four-byte emoji is one", "😀x", 2, 1, "😀" },
        { "a shorter text is whole", "ab", 2, 5, "ab" },
        { "none taken", "ab", 2, 0, "" },
        { "empty", "", 0, 3, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(count_scalars(c.text), c.count);
        EXPECT_EQ(first_scalars(c.text, c.take), c.first);
    }
}

} // namespace
} // namespace quonda_ai_lib

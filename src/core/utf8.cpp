// UTF-8 decoding with replacement of invalid sequences, and the scalar-wise text operations built on it.
#include "utf8.hpp"

namespace quonda_ai_lib {

namespace {

// Walks text one decoder step at a time. `decode_at` is the base of the replacement, trimming,
// splitting and counting functions, so they agree on where a scalar or an invalid sequence ends.
// Each step covers at least one byte, which is what lets their loops end. Functions that return
// views point into the caller's text, which must outlive them.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

// One step of the decoder: a scalar value, or an invalid sequence of `length` bytes.
struct Step {
    // 0 for an invalid sequence, so `valid` must be checked to tell it from a real U+0000.
    char32_t scalar;
    std::size_t length;
    bool valid;
};

// Decodes at `at` (< text.size()). An invalid sequence is the longest prefix that could still have begun a
// valid one, or the single offending byte: so "\xE2\x82" followed by "A" is one invalid sequence, then "A".
Step decode_at(std::string_view text, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80)
        return { lead, 1, true };

    std::size_t needed = 0;
    // The range allowed for the next byte. Some lead bytes narrow it for the second byte.
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    char32_t scalar = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        scalar = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        scalar = lead & 0x0F;
        if (lead == 0xE0)
            lower = 0xA0; // overlong
        if (lead == 0xED)
            upper = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        scalar = lead & 0x07;
        if (lead == 0xF0)
            lower = 0x90; // overlong
        if (lead == 0xF4)
            upper = 0x8F; // beyond U+10FFFF
    } else {
        // A stray continuation byte or an impossible lead is an invalid sequence of its own.
        return { 0, 1, false };
    }

    std::size_t length = 1;
    for (std::size_t k = 0; k < needed; ++k) {
        if (at + length >= text.size())
            return { 0, length, false };
        unsigned char next = byte(at + length);
        // The offending byte is not consumed and is decoded afresh in the next step.
        // "\xED\xA0\x80" thus gives three invalid steps, as 0xA0 exceeds the 0x9F limit and
        // neither later byte can lead.
        if (next < lower || next > upper)
            return { 0, length, false };
        // The narrowed range holds for the second byte only.
        lower = 0x80;
        upper = 0xBF;
        // Each continuation byte adds six bits: "\xE2\x82\xAC" goes from 2 to 130 to 8364, which
        // is U+20AC.
        scalar = (scalar << 6) | (next & 0x3F);
        ++length;
    }
    return { scalar, length, true };
}

} // namespace

std::string utf8_lossy(std::string_view bytes)
{
    std::string out;
    // A first guess only: one invalid byte becomes three, so the result can outgrow the input.
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        Step step = decode_at(bytes, at);
        if (step.valid)
            out.append(bytes.substr(at, step.length));
        else
            out.append(replacement);
        at += step.length;
    }
    return out;
}

std::string utf8_lossy(std::span<std::uint8_t const> bytes)
{
    return utf8_lossy(std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

std::string path_text_lossy(std::filesystem::path const& path)
{
    return utf8_lossy(path.native());
}

bool is_white_space(char32_t c)
{
    switch (c) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        // The range ends before U+200B, so the zero width space does not count as white space.
        return c >= 0x2000 && c <= 0x200A;
    }
}

namespace {

bool is_white_space_step(Step const& step)
{
    return step.valid && is_white_space(step.scalar);
}

} // namespace

std::string_view trim_white_space(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        Step step = decode_at(text, begin);
        if (!is_white_space_step(step))
            break;
        begin += step.length;
    }
    // Scans forward and moves `end` past each step that is not white, so inner white space is
    // kept. For " a b  " `begin` is 1 and `end` stops at 4, giving "a b"; all-white text leaves
    // both equal and the result empty.
    std::size_t end = begin;
    for (std::size_t at = begin; at < text.size();) {
        Step step = decode_at(text, at);
        at += step.length;
        if (!is_white_space_step(step))
            end = at;
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string_view> split_white_space(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t word_begin = 0;
    bool in_word = false;
    for (std::size_t at = 0; at < text.size();) {
        Step step = decode_at(text, at);
        bool white = is_white_space_step(step);
        // A word closes only on the change from word to white space, so runs of white space yield
        // no empty words.
        if (white && in_word)
            words.push_back(text.substr(word_begin, at - word_begin));
        else if (!white && !in_word)
            word_begin = at;
        in_word = !white;
        at += step.length;
    }
    // The last word has no white space after it to close it.
    if (in_word)
        words.push_back(text.substr(word_begin));
    return words;
}

std::size_t count_scalars(std::string_view text)
{
    std::size_t count = 0;
    // An invalid sequence counts as one, matching the single replacement character `utf8_lossy`
    // writes for it.
    for (std::size_t at = 0; at < text.size(); ++count)
        at += decode_at(text, at).length;
    return count;
}

std::string_view first_scalars(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    // Stops early when the text has fewer than `count` scalars, and then returns all of it.
    for (std::size_t taken = 0; taken < count && at < text.size(); ++taken)
        at += decode_at(text, at).length;
    return text.substr(0, at);
}

} // namespace quonda_ai_lib

// Reading a picture's size from its header structures.
#include "bildmasse.hpp"

#include "core/regular_file.hpp"

#include <string>

namespace quonda_ai_lib::generation {

namespace {

using Masse = std::pair<std::uint32_t, std::uint32_t>;

// The cast to unsigned char comes first because char may be signed: 0xFF would otherwise widen to
// 0xFFFFFFFF and spoil every shift built on it. Nothing here checks bounds, so callers compare the
// length before they read.
std::uint32_t byte_an(std::string_view b, std::size_t i)
{
    return static_cast<unsigned char>(b[i]);
}

std::uint32_t be16(std::string_view b, std::size_t i)
{
    return byte_an(b, i) << 8 | byte_an(b, i + 1);
}

std::uint32_t be32(std::string_view b, std::size_t i)
{
    return be16(b, i) << 16 | be16(b, i + 2);
}

std::uint32_t le16(std::string_view b, std::size_t i)
{
    return byte_an(b, i) | byte_an(b, i + 1) << 8;
}

std::uint32_t le24(std::string_view b, std::size_t i)
{
    return le16(b, i) | byte_an(b, i + 2) << 16;
}

std::uint32_t le32(std::string_view b, std::size_t i)
{
    return le24(b, i) | byte_an(b, i + 3) << 24;
}

// The frame headers: 0xC0 to 0xCF but the Huffman (0xC4), reserved (0xC8) and arithmetic-coding (0xCC) tables.
bool ist_sof(std::uint32_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<Masse> jpeg(std::string_view b)
{
    std::size_t const n = b.size();
    // Starts behind the two bytes FF D8 that `bildmasse_aus` has matched.
    std::size_t p = 2;
    // The furthest byte read below is p + 8, the low half of the width, so this bound covers each
    // read in the loop.
    while (p + 9 < n) {
        // Between segments, stray bytes are stepped over one at a time until the next 0xFF.
        if (byte_an(b, p) != 0xFF) {
            ++p;
            continue;
        }
        auto const marker = byte_an(b, p + 1);
        // Behind marker (2), length (2) and precision (1) comes the height at p + 5, then the
        // width at p + 7; the pair is returned the other way round.
        if (ist_sof(marker))
            return Masse { be16(b, p + 7), be16(b, p + 5) };
        // The length counts its own two bytes but not the marker: a length of 16 moves p by 18.
        // Even a length of 0 moves it by 2, so the loop ends.
        p += 2 + be16(b, p + 2);
    }
    return std::nullopt;
}

std::optional<Masse> webp(std::string_view b)
{
    std::size_t const n = b.size();
    if (n < 16 || b.substr(12, 3) != "VP8")
        return std::nullopt;
    switch (b[15]) {
    case 'X':
        if (n < 30)
            return std::nullopt;
        // Stored as size minus one in 24 bits: the bytes 7F 07 00 read as 1919, which gives 1920.
        return Masse { 1 + le24(b, 24), 1 + le24(b, 27) };
    case 'L': {
        if (n < 25)
            return std::nullopt;
        // Byte 20 is the lossless signature; the next 32 bits hold width minus one in the low 14
        // bits and height minus one in the 14 above.
        auto const wert = le32(b, 21);
        return Masse { 1 + (wert & 0x3FFF), 1 + ((wert >> 14) & 0x3FFF) };
    }
    case ' ':
        if (n < 30)
            return std::nullopt;
        // The lossy header stores the size itself, without the minus one; the top two bits of each
        // field are a scaling hint and are masked off.
        return Masse { le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF };
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<Masse> bildmasse_aus(std::string_view b)
{
    std::size_t const n = b.size();
    if (n >= 4 && b.substr(0, 4) == "\x89PNG") {
        if (n < 24)
            return std::nullopt;
        // The IHDR chunk comes first in a PNG: 8 bytes of signature, 4 of length and 4 of type put
        // the width at 16 and the height at 20.
        return Masse { be32(b, 16), be32(b, 20) };
    }
    if (n < 2)
        return std::nullopt;
    if (byte_an(b, 0) == 0xFF && byte_an(b, 1) == 0xD8)
        return jpeg(b);
    if (n >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP")
        return webp(b);
    return std::nullopt;
}

std::optional<Masse> bildmasse(std::string_view pfad)
{
    // NB: only a regular file is read: a pipe or a device would block or never end.
    auto const bytes = read_regular_file(pfad);
    if (!bytes)
        return std::nullopt;
    return bildmasse_aus(*bytes);
}

} // namespace quonda_ai_lib::generation

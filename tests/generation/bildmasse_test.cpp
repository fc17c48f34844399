// A picture's size from its header: PNG, the JPEG segment scan, the three WebP variants, and nothing for the
// rest.
#include "generation/bildmasse.hpp"

#include "support/test_app.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace quonda_ai_lib::generation {
namespace {

namespace fs = std::filesystem;
using Masse = std::optional<std::pair<std::uint32_t, std::uint32_t>>;

// Takes ints so that values above 127, such as 0x89, can be listed without a narrowing error. Zero
// bytes are kept, which a C string literal would lose.
std::string bytes(std::initializer_list<int> werte)
{
    std::string out;
    for (int w : werte)
        out += static_cast<char>(w);
    return out;
}

// Width and height are stored highest byte first at offsets 16 and 20, so the size is complete
// after 24 bytes: 1920 is 00 00 07 80. The five bytes after it only fill the header.
std::string png(std::uint32_t breite, std::uint32_t hoehe)
{
    return bytes({ 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
        int(breite >> 24), int(breite >> 16 & 0xFF), int(breite >> 8 & 0xFF), int(breite & 0xFF),
        int(hoehe >> 24), int(hoehe >> 16 & 0xFF), int(hoehe >> 8 & 0xFF), int(hoehe & 0xFF), 8, 6, 0, 0, 0 });
}

// A segment with a length field and `laenge - 2` bytes of content.
std::string segment(int marker, int laenge)
{
    // The length counts its own two bytes, so `laenge` must be at least 2; below that, the
    // unsigned count of zero bytes would become huge. 67 gives 65 bytes of content.
    return bytes({ 0xFF, marker, laenge >> 8, laenge & 0xFF }) + std::string(laenge - 2, '\0');
}

// A frame header of `marker` for a picture of 1024 x 768, then some scan bytes.
std::string frame(int marker)
{
    // Height comes before width in a frame header: 0x0300 is 768, then 0x0400 is 1024.
    return bytes({ 0xFF, marker, 0, 17, 8, 0x03, 0x00, 0x04, 0x00, 3 }) + std::string(12, '\x11');
}

std::string const jpeg_anfang = bytes({ 0xFF, 0xD8 });

// `variante` completes the four-character chunk name, and `kopf` starts at offset 16 with the
// chunk's size. Both size fields may stay zero in these cases.
std::string webp(char variante, std::string const& kopf)
{
    std::string out = "RIFF" + std::string(4, '\0') + "WEBPVP8" + variante + kopf;
    return out;
}

TEST(Bildmasse, HeadersOfTheThreeFormatsAreRead)
{
    std::string const app0 = bytes({ 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0 }) + std::string(9, '\0');
    // Lossless: 799 in bits 0-13 and 599 in bits 14-27 of the 32-bit value at offset 21.
    std::uint32_t const l = 799 | 599u << 14;
    std::string const vp8l = webp('L', bytes({ 0, 0, 0, 0, 0x2F, int(l & 0xFF), int(l >> 8 & 0xFF), int(l >> 16 & 0xFF), int(l >> 24) }));
    // Extended: 3999 in bytes 24-26 and 2999 in bytes 27-29.
    std::string const vp8x = webp('X', bytes({ 10, 0, 0, 0, 0, 0, 0, 0, 0x9F, 0x0F, 0, 0xB7, 0x0B, 0 }));
    // Lossy: the frame's 16-bit width 0x8002 (scale bits set) at offset 26 and height 0x0003 at offset 28.
    std::string const vp8 = webp(' ', bytes({ 0, 0, 0, 0, 0, 0, 0, 0x9D, 0x01, 0x2A, 0x02, 0x80, 0x03, 0x00 }));

    struct Case {
        char const* what;
        std::string inhalt;
        Masse masse;
    };
    // The cuts lie on the borders: a PNG needs 24 bytes, lossless WebP 25 and extended WebP 30.
    // The JPEG of 11 bytes gives nothing although its size fields, 4 x 3, are complete. For lossy
    // WebP, 0x8002 without its two top bits is 2. C4, C8 and CC lie among the frame markers but
    // must be skipped.
    Case const cases[] = {
        { "PNG", png(1920, 1080), std::pair(1920u, 1080u) },
        { "PNG cut to 24 bytes", png(1920, 1080).substr(0, 24), std::pair(1920u, 1080u) },
        { "PNG cut to 23 bytes", png(1920, 1080).substr(0, 23), std::nullopt },
        { "JPEG with APP0 and DQT before SOF0", jpeg_anfang + app0 + segment(0xDB, 67) + frame(0xC0), std::pair(1024u, 768u) },
        { "progressive JPEG", jpeg_anfang + frame(0xC2), std::pair(1024u, 768u) },
        { "bytes between segments are skipped", jpeg_anfang + bytes({ 0x00, 0x12 }) + frame(0xC1), std::pair(1024u, 768u) },
        { "a Huffman table is no frame", jpeg_anfang + segment(0xC4, 20) + frame(0xCF), std::pair(1024u, 768u) },
        { "C8 and CC are no frames", jpeg_anfang + segment(0xC8, 12) + segment(0xCC, 12) + frame(0xC3), std::pair(1024u, 768u) },
        { "JPEG without a frame header", jpeg_anfang + app0 + segment(0xDB, 67), std::nullopt },
        { "JPEG of 11 bytes", jpeg_anfang + bytes({ 0xFF, 0xC0, 0, 17, 8, 0, 3, 0, 4 }), std::nullopt },
        { "just the JPEG start", jpeg_anfang, std::nullopt },
        { "lossless WebP", vp8l, std::pair(800u, 600u) },
        { "lossless WebP cut to 24 bytes", vp8l.substr(0, 24), std::nullopt },
        { "extended WebP", vp8x, std::pair(4000u, 3000u) },
        { "extended WebP cut to 29 bytes", vp8x.substr(0, 29), std::nullopt },
        { "lossy WebP without the scale bits", vp8, std::pair(2u, 3u) },
        { "WebP of another variant", webp('Y', std::string(20, '\0')), std::nullopt },
        { "RIFF of another kind", "RIFF" + std::string(4, '\0') + "WAVEfmt " + std::string(30, '\0'), std::nullopt },
        { "a declared size of zero", png(0, 0), std::pair(0u, 0u) },
        { "GIF", "GIF89a" + bytes({ 1, 0, 1, 0 }) + std::string(20, '\0'), std::nullopt },
        { "BMP", "BM" + std::string(40, '\0'), std::nullopt },
        { "empty", "", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares the optionals themselves, so a declared size of 0 x 0 stays distinct from no
        // size at all.
        EXPECT_EQ(bildmasse_aus(c.inhalt), c.masse);
    }
}

TEST(Bildmasse, FilesAreReadWholeAndTheUnreadableGiveNothing)
{
    testing::TestApp t;
    // The temporary stream closes at the end of the statement, so the picture is fully written
    // before it is read.
    std::ofstream(t.home() / "bild.png", std::ios::binary) << png(640, 896);
    std::ofstream(t.home() / "leer.png", std::ios::binary) << "";
    EXPECT_EQ(bildmasse((t.home() / "bild.png").string()), std::pair(640u, 896u));
    EXPECT_EQ(bildmasse((t.home() / "leer.png").string()), std::nullopt);
    // A directory gives nothing, just like an empty or a missing file.
    EXPECT_EQ(bildmasse(t.home().string()), std::nullopt);
    EXPECT_EQ(bildmasse((t.home() / "fehlt.png").string()), std::nullopt);
}

} // namespace
} // namespace quonda_ai_lib::generation

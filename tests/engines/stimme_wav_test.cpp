// Loudness of speech files: golden sample values, the gain's bounds, silence, and the RIFF walk that leaves
// everything but plain 16-bit audio alone.
#include "stimme_fixture.hpp"

#include "engines/stimme/wav_lauter.hpp"

#include <cstdint>

namespace quonda_ai_lib::testing {
namespace {

// Writes the lowest byte first, as RIFF stores its numbers; each cast keeps just the low eight
// bits. 22050 is 0x5622 and becomes 22 56 00 00.
std::string le32(std::uint32_t v)
{
    return { static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24) };
}

std::string pcm(std::vector<std::int16_t> const& samples)
{
    std::string out;
    for (auto s : samples) {
        // The cast to unsigned comes before the shift below, so a negative sample moves no sign
        // bits into its high byte: -2 is 0xfffe and is stored as fe ff.
        out += static_cast<char>(static_cast<std::uint16_t>(s) & 0xff);
        out += static_cast<char>(static_cast<std::uint16_t>(s) >> 8);
    }
    return out;
}

// `size` overrides the declared length, so a test can build a chunk whose header disagrees with
// its data. The pad byte after odd data is not counted in the length: "abc" declares 3 and takes 8
// + 3 + 1 = 12 bytes.
std::string chunk(std::string_view id, std::string_view data, std::optional<std::uint32_t> size = {})
{
    std::string out = std::string(id) + le32(size.value_or(static_cast<std::uint32_t>(data.size()))) + std::string(data);
    if (data.size() % 2 == 1)
        out += '\0';
    return out;
}

// The body is 16 bytes, 24 with the chunk header: PCM, one channel, 22050 Hz. Only the bit depth
// varies; byte rate and block size stay those of 16-bit mono.
std::string fmt(std::uint16_t bits)
{
    // The explicit lengths are needed because the literals contain zero bytes, where a plain C
    // string would end.
    std::string body = std::string("\x01\x00\x01\x00", 4) + le32(22050) + le32(44100) + std::string("\x02\x00", 2);
    body += static_cast<char>(bits);
    body += static_cast<char>(bits >> 8);
    return chunk("fmt ", body);
}

// The RIFF size counts "WAVE" and the chunks, but not the first eight bytes.
std::string riff(std::string const& chunks)
{
    return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// The samples start at offset 12 + 24 + 8 = 44, which the tests rely on when they read them back.
std::string wav(std::vector<std::int16_t> const& samples)
{
    return riff(fmt(16) + chunk("data", pcm(samples)));
}

// The caller must make sure that `anfang + 2 * anzahl` lies within `bytes`; nothing is checked
// here.
std::vector<std::int16_t> samples_von(std::string const& bytes, std::size_t anfang, std::size_t anzahl)
{
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i < anzahl; ++i)
        out.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[anfang + 2 * i]) | static_cast<unsigned char>(bytes[anfang + 2 * i + 1]) << 8));
    return out;
}

TEST(WavLauter, LoudSpeechKeepsGainOneAndIsSoftLimitedAboveTheKnee)
{
    struct Case {
        char const* what;
        std::int16_t ein;
        std::int16_t aus;
    };
    // The knee is at 0.8 of full scale: 26214 / 32768 is 0.79999 and 26215 / 32768 is 0.80002. The
    // step at 16417 fits single precision: 16416 / 32768 * 32767 becomes 16415.5 and rounds up to
    // 16416, while 16417 gives 16416.498 and rounds down.
    Case const cases[] = {
        { "below 16417 a sample keeps its value", 16416, 16416 },
        { "from 16417 it loses one step (output scale 32767)", 16417, 16416 },
        { "just below the knee", 26214, 26213 },
        { "just above the knee", 26215, 26214 },
        { "full scale is limited", 32767, 31204 },
        { "negative full scale", -32768, -31205 },
        { "negative values round away from zero alike", -16417, -16416 },
        { "a small sample", 100, 100 },
        { "zero", 0, 0 },
    };
    // All cases share one file, so its rms of about 0.67 sets a single gain for them. A target of
    // 0.28 would ask for 0.42, but the gain stays 1. Changing the cases shifts the rms, and too
    // quiet a set would raise every value.
    std::vector<std::int16_t> ein;
    for (auto const& c : cases)
        ein.push_back(c.ein);
    auto bytes = wav(ein);
    ASSERT_TRUE(stimme::wav_lauter_puffer(bytes));
    auto const aus = samples_von(bytes, 44, ein.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(aus[i], cases[i].aus);
    }
}

TEST(WavLauter, QuietSpeechIsRaisedAtMostFourfold)
{
    // rms 0.05 asks for gain 5.6; 4.0 is the most.
    auto bytes = wav({ 1638, -1638, 1638, -1638 });
    ASSERT_TRUE(stimme::wav_lauter_puffer(bytes));
    EXPECT_EQ(samples_von(bytes, 44, 4), (std::vector<std::int16_t> { 6552, -6552, 6552, -6552 }));
}

TEST(WavLauter, FilesThatAreNotPlain16BitAudioOrSilentStayUnchanged)
{
    struct Case {
        char const* what;
        std::string bytes;
    };
    // Its rms of 0.084 would ask for a gain of 3.35, so an unchanged result shows that the header
    // was refused, not that the samples needed nothing.
    std::string const laut = pcm({ 1000, -2000, 3000, -4000 });
    Case const cases[] = {
        { "all zero", wav({ 0, 0, 0, 0, 0, 0 }) },
        { "rms below 0.0001", wav({ 1, -1, 1, 0 }) },
        { "8-bit samples", riff(fmt(8) + chunk("data", laut)) },
        { "32-bit samples", riff(fmt(32) + chunk("data", laut)) },
        { "data before fmt", riff(chunk("data", laut) + fmt(16)) },
        { "no data chunk", riff(fmt(16) + chunk("LIST", laut) + chunk("junk", laut)) },
        { "a chunk size that leaves the file", riff(fmt(16) + chunk("LIST", "x", 4000) + chunk("data", laut)) },
        { "a data chunk of one byte", riff(fmt(16) + chunk("data", "\x7f") + std::string(8, '\0')) },
        { "shorter than 44 bytes", std::string("RIFF\0\0\0\0WAVEfmt ", 16) },
        { "not RIFF", "RIFX" + wav({ 1000, 2000 }).substr(4) },
        { "not WAVE", wav({ 1000, 2000 }).replace(8, 4, "AVI ") },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The call works on the buffer in place, so it gets a copy and the case keeps the bytes to
        // compare with.
        auto bytes = c.bytes;
        EXPECT_FALSE(stimme::wav_lauter_puffer(bytes));
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(WavLauter, TheWalkSkipsOddChunksWithTheirPadAndCutsAnOverlongDataChunk)
{
    // A "LIST" chunk of odd size with its pad byte, then "data" declaring more than the file holds and ending
    // in an odd byte that is left alone.
    std::string bytes = riff(fmt(16) + chunk("LIST", "abc") + "data" + le32(1000) + pcm({ 1000, -2000, 3000, -4000 }) + "\x55");
    auto const vorher = bytes;
    ASSERT_TRUE(stimme::wav_lauter_puffer(bytes));
    // RIFF header, "fmt ", "LIST" with its pad byte, and the header of "data": the samples start
    // at 56.
    std::size_t const anfang = 12 + 24 + 12 + 8;
    // The gain is 0.28 / 0.08358 = 3.35025. For -4000 that gives -13401.0, and the output scale of
    // 32767 makes it -13400.59, rounded to -13401.
    EXPECT_EQ(samples_von(bytes, anfang, 4), (std::vector<std::int16_t> { 3350, -6700, 10050, -13401 }));
    EXPECT_EQ(bytes.back(), '\x55');
    // The headers stay as they were, even the declared data size of 1000.
    EXPECT_EQ(bytes.substr(0, anfang), vorher.substr(0, anfang));
}

TEST(WavLauter, TheFileIsReplacedWholeAndAReadFailureIsTheSystemsMessage)
{
    TestApp t;
    auto const pfad = t.home() / "out" / "sprich_1.wav";
    schreiben(pfad, wav({ 1000, -2000, 3000, -4000 }));
    auto const vorher = fs::status(pfad);
    ASSERT_TRUE(stimme::wav_lauter(pfad));
    EXPECT_EQ(samples_von(datei_inhalt(pfad), 44, 4), (std::vector<std::int16_t> { 3350, -6700, 10050, -13401 }));
    EXPECT_EQ(fs::status(pfad).permissions(), vorher.permissions());
    // A single directory entry means that no temporary file is left beside the result.
    EXPECT_EQ(std::distance(fs::directory_iterator(pfad.parent_path()), fs::directory_iterator()), 1);

    auto fehlt = stimme::wav_lauter(t.home() / "fehlt.wav");
    ASSERT_FALSE(fehlt);
    EXPECT_EQ(fehlt.error(), "No such file or directory (os error 2)");
}

} // namespace
} // namespace quonda_ai_lib::testing

// The RIFF walk, the measurement and the gain with its soft limiter.
#include "wav_lauter.hpp"

#include "engines/stimme/ersetzen.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace quonda_ai_lib::stimme {

namespace {

// Raises quiet speech in two passes over the samples: the first measures the rms, the second
// applies one gain to the whole recording and limits the peaks. `samples_finden` decides
// beforehand whether the buffer may be touched and where its samples lie, so the passes need no
// bounds checks of their own. The header and the length never change, as samples are overwritten
// in place.
constexpr float skala_ein = 3.0517578125e-05f; // 2^-15
constexpr float stille = 0.0001f;
constexpr float ziel_rms = 0.28f;
constexpr float gain_min = 1.0f;
constexpr float gain_max = 4.0f;
constexpr float knie = 0.8f;
// Together with `knie` this makes 1.0, so limited values approach full scale without passing it.
constexpr float knie_breite = 0.2f;
constexpr float skala_aus = 32767.0f;
// The largest float below 0.5. With 0.5 itself, 0.49999997 would add up to 1.0 in float and round
// to 1 instead of 0.
constexpr float halb = 0.49999997f;

std::uint32_t le32(std::string const& bytes, std::size_t at)
{
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

std::int16_t sample(std::string const& bytes, std::size_t at)
{
    auto lo = static_cast<unsigned char>(bytes[at]);
    auto hi = static_cast<unsigned char>(bytes[at + 1]);
    // Low byte first: 0x00 0x80 becomes 0x8000, which is -32768.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
}

// The samples' place in the file: offset of the first and their count; none when nothing may be changed.
struct Samples {
    std::size_t anfang = 0;
    std::size_t anzahl = 0;
};

std::optional<Samples> samples_finden(std::string const& bytes)
{
    std::size_t const groesse = bytes.size();
    // The minimum of 44 bytes also guarantees that the first chunk header at offset 12 can be
    // read.
    if (groesse < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    std::uint16_t bits = 0;
    std::uint64_t pos = 12;
    for (;;) {
        std::uint32_t const laenge = le32(bytes, pos + 4);
        if (bytes.compare(pos, 4, "data") == 0) {
            // `bits` is still 0 if no "fmt " chunk came before "data", so such a file is refused
            // too.
            if (bits != 16)
                return std::nullopt;
            // A length beyond the end of the file is cut to what is there; an odd last byte is
            // dropped, so 5 bytes give 2 samples.
            std::uint64_t const nutzbar = std::min<std::uint64_t>(laenge, groesse - pos - 8);
            if (nutzbar < 2)
                return std::nullopt;
            return Samples { .anfang = static_cast<std::size_t>(pos + 8), .anzahl = static_cast<std::size_t>(nutzbar / 2) };
        }
        if (bytes.compare(pos, 4, "fmt ") == 0 && groesse - pos >= 24)
            bits = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[pos + 22]) | static_cast<unsigned char>(bytes[pos + 23]) << 8);
        // Chunks are padded to even length: one of 5 bytes moves on by 8 + 5 + 1 = 14. The 64-bit
        // sum cannot wrap.
        pos += 8 + static_cast<std::uint64_t>(laenge) + (laenge & 1);
        if (pos + 8 > groesse)
            return std::nullopt;
    }
}

} // namespace

// NB: the golden values depend on every product being rounded to float on its own; a fused multiply-add
// would round once and move some samples by one step.
__attribute__((optimize("fp-contract=off"))) bool wav_lauter_puffer(std::string& bytes)
{
    auto const samples = samples_finden(bytes);
    if (!samples)
        return false;

    float summe = 0.0f;
    for (std::size_t i = 0; i < samples->anzahl; ++i) {
        float const x = static_cast<float>(sample(bytes, samples->anfang + 2 * i)) * skala_ein;
        summe += x * x;
    }
    float const rms = std::sqrt(summe / static_cast<float>(samples->anzahl));
    if (rms < stille)
        return false;
    // An rms of 0.1 gives 2.8, 0.05 gives 5.6 and is held at 4, 0.5 gives 0.56 and is raised to 1.
    float const gain = std::fmin(std::fmax(ziel_rms / rms, gain_min), gain_max);

    for (std::size_t i = 0; i < samples->anzahl; ++i) {
        std::size_t const at = samples->anfang + 2 * i;
        float y = static_cast<float>(sample(bytes, at)) * skala_ein * gain;
        float const betrag = std::fabs(y);
        // Applies even at gain 1. A value of 1.2 becomes 0.8 + 0.2 * tanh(2), about 0.993.
        if (betrag > knie)
            y = std::copysign(1.0f, y) * (knie + knie_breite * std::tanh((betrag - knie) / knie_breite));
        float const v = y * skala_aus;
        float const gerundet = std::trunc(v + std::copysign(halb, v));
        auto const wert = static_cast<std::int16_t>(std::fmin(std::fmax(gerundet, -32768.0f), 32767.0f));
        auto const roh = static_cast<std::uint16_t>(wert);
        bytes[at] = static_cast<char>(roh & 0xff);
        bytes[at + 1] = static_cast<char>(roh >> 8);
    }
    return true;
}

Result<void> wav_lauter(std::filesystem::path const& path)
{
    auto bytes = TRY(datei_lesen(path));
    // Silent or unsupported files count as success and are not rewritten.
    if (!wav_lauter_puffer(bytes))
        return {};
    return datei_ersetzen(path, bytes);
}

} // namespace quonda_ai_lib::stimme

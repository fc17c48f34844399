// Recovery key: Base32 forming and forgiving reading.
#include "wiederherstellung.hpp"

#include <array>
#include <cstdint>
#include <string.h>

namespace quonda_ai_lib::tresor {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr std::size_t zeichen_anzahl = 52; // ceil(256 / 5)
constexpr std::size_t gruppen_laenge = 4;

int alphabet_wert(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= '2' && c <= '7')
        return c - '2' + 26;
    return -1;
}

// Keeps the ASCII letters and digits, upper-cased, with the look-alike digits turned into their letters.
// Anything else is dropped; so is a byte of a multi-byte character, which is never ASCII.
char normalisiert(char c)
{
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    switch (c) {
    case '0':
        return 'O';
    case '1':
        return 'I';
    case '8':
        return 'B';
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return c;
    return 0;
}

} // namespace

std::string wiederherstellungsschluessel(Schluessel const& schluessel)
{
    std::string text;
    text.reserve(zeichen_anzahl + zeichen_anzahl / gruppen_laenge - 1);
    std::uint32_t puffer = 0;
    int bits = 0;
    std::size_t geschrieben = 0;
    auto schreiben = [&](std::uint32_t wert) {
        if (geschrieben > 0 && geschrieben % gruppen_laenge == 0)
            text += '-';
        text += alphabet[wert & 31];
        ++geschrieben;
    };
    for (std::uint8_t byte : schluessel) {
        puffer = puffer << 8 | byte;
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            schreiben(puffer >> bits);
        }
    }
    // The last bit, filled up with four zero bits at its low end.
    if (bits > 0)
        schreiben(puffer << (5 - bits));
    return text;
}

std::optional<Tresorschluessel> wiederherstellung_lesen(std::string_view text)
{
    std::array<char, zeichen_anzahl> zeichen {};
    std::size_t anzahl = 0;
    bool zu_lang = false;
    for (char c : text) {
        char n = normalisiert(c);
        if (n == 0)
            continue;
        if (anzahl == zeichen.size()) {
            zu_lang = true;
            break;
        }
        zeichen[anzahl++] = n;
    }

    std::optional<Tresorschluessel> schluessel;
    if (!zu_lang && anzahl == zeichen.size()) {
        schluessel.emplace();
        std::uint32_t puffer = 0;
        int bits = 0;
        std::size_t bytes = 0;
        for (char c : zeichen) {
            int wert = alphabet_wert(c);
            if (wert < 0) {
                schluessel.reset();
                break;
            }
            puffer = puffer << 5 | static_cast<std::uint32_t>(wert);
            bits += 5;
            if (bits >= 8) {
                bits -= 8;
                schluessel->bytes()[bytes++] = static_cast<std::uint8_t>(puffer >> bits);
            }
        }
    }
    ::explicit_bzero(zeichen.data(), zeichen.size());
    return schluessel;
}

} // namespace quonda_ai_lib::tresor

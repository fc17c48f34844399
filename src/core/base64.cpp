// Base64 encoding and strict decoding.
#include "base64.hpp"

#include <array>

namespace quonda_ai_lib {

namespace {

// Encoding and decoding share this one alphabet, from which the decoding table is built at compile
// time. The encoder turns three bytes into four symbols and pads a rest of one or two bytes. The
// decoder checks symbols, length and padding before it builds any output, and the leftover bits at
// the end, so a caller gets either all the bytes or an error.
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Lies outside the symbol values 0 to 63, so it cannot be mistaken for one.
constexpr std::uint8_t not_a_symbol = 0xFF;

constexpr std::array<std::uint8_t, 256> symbol_values = [] {
    std::array<std::uint8_t, 256> values {};
    values.fill(not_a_symbol);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return values;
}();

std::string byte_at(std::string_view text, std::size_t offset)
{
    // The cast keeps bytes above 127 from being printed as negative numbers.
    return std::to_string(static_cast<unsigned char>(text[offset])) + ", offset " + std::to_string(offset) + ".";
}

} // namespace

std::string base64_encode(std::span<std::uint8_t const> bytes)
{
    std::string out;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 symbols.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += alphabet[(group >> 18) & 0x3F];
        out += alphabet[(group >> 12) & 0x3F];
        out += alphabet[(group >> 6) & 0x3F];
        out += alphabet[group & 0x3F];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // The byte 77 ("M") gives the values 19 and 16, hence "TQ==".
        std::uint32_t group = bytes[i] << 16;
        out += alphabet[(group >> 18) & 0x3F];
        out += alphabet[(group >> 12) & 0x3F];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += alphabet[(group >> 18) & 0x3F];
        out += alphabet[(group >> 12) & 0x3F];
        out += alphabet[(group >> 6) & 0x3F];
        out += '=';
    }
    return out;
}

std::string base64_encode(std::string_view bytes)
{
    return base64_encode(std::span(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size()));
}

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text)
{
    // The symbols run up to the first "="; after it only "=" may follow.
    std::size_t symbols = text.find('=');
    if (symbols == std::string_view::npos)
        symbols = text.size();
    for (std::size_t i = 0; i < symbols; ++i)
        if (symbol_values[static_cast<unsigned char>(text[i])] == not_a_symbol)
            return fail("Invalid symbol " + byte_at(text, i));
    // The message names the first "=", not the character after it: "TQ=x" reports 61, offset 2.
    for (std::size_t i = symbols; i < text.size(); ++i)
        if (text[i] != '=')
            return fail("Invalid symbol " + byte_at(text, symbols));

    // A single leftover symbol carries 6 bits, too few for a byte.
    std::size_t remainder = symbols % 4;
    if (remainder == 1)
        return fail("Invalid input length: " + std::to_string(text.size()));
    std::size_t padding = text.size() - symbols;
    // A remainder of 0, 2 or 3 symbols calls for 0, 2 or 1 "=".
    if (padding != (4 - remainder) % 4)
        return fail("Invalid padding");

    std::vector<std::uint8_t> out;
    out.reserve(symbols / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (std::size_t i = 0; i < symbols; ++i) {
        bits = (bits << 6) | symbol_values[static_cast<unsigned char>(text[i])];
        bit_count += 6;
        // For "TQ==" the two symbols give 19 * 64 + 16 = 1232 in 12 bits; shifting by 4 yields 77
        // and leaves zero bits. "TR==" would leave a 1 and is refused below.
        if (bit_count >= 8) {
            bit_count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> bit_count));
            bits &= (1u << bit_count) - 1;
        }
    }
    // The bits left over after the last whole byte were only filler and must be zero.
    if (bits != 0)
        return fail("Invalid last symbol " + byte_at(text, symbols - 1));
    return out;
}

} // namespace quonda_ai_lib

// Texts shown as code points, so that a test comparing seed texts names the exact character that differs
// (an em dash against a hyphen, a missing variation selector, a full-width plus).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quonda_ai_lib::testing {

// Printable ASCII stays as it is; every other code point becomes <U+XXXX>, invalid bytes <xNN>.
inline std::string code_points(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        auto const byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            out += char(byte);
            ++i;
            continue;
        }
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xe ? 3 : (byte >> 3) == 0x1e ? 4 : 0;
        std::uint32_t code = length == 1 ? byte : length == 2 ? byte & 0x1f : length == 3 ? byte & 0x0f : byte & 0x07;
        bool valid = length != 0 && i + std::size_t(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            auto const next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            valid = (next & 0xc0) == 0x80;
            code = (code << 6) | (next & 0x3f);
        }
        if (!valid) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<x%02X>", unsigned(byte));
            out += hex;
            ++i;
            continue;
        }
        char hex[16];
        std::snprintf(hex, sizeof hex, "<U+%04X>", unsigned(code));
        out += hex;
        i += std::size_t(length);
    }
    return out;
}

} // namespace quonda_ai_lib::testing

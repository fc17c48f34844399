// Database keys as SQLCipher reads them: the raw-key literal of a 32-byte key.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace quonda_ai_lib::tresor {

// A database key: 32 random bytes, used as SQLCipher's raw key (no key derivation).
using Schluessel = std::array<std::uint8_t, 32>;

// The key as SQLCipher's raw-key literal, 69 characters: "x'<64 uppercase hex digits>'" with the double quotes.
// It is the value of the `key` pragma and follows KEY in an ATTACH. Holds the key in the clear: never log it.
std::string pragma_wert(Schluessel const& schluessel);

// A text that holds a key, such as a statement with its literal: wiped before its memory is freed.
struct GeheimerText {
    std::string text;
    GeheimerText() = default;
    explicit GeheimerText(std::string t) : text(std::move(t)) { }
    GeheimerText(GeheimerText const&) = delete;
    GeheimerText& operator=(GeheimerText const&) = delete;
    ~GeheimerText();
};

} // namespace quonda_ai_lib::tresor

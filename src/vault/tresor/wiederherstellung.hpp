// The recovery key: the 32 key bytes in RFC 4648 Base32 without padding, 52 characters in 13 groups of four
// joined by "-". The user writes it down once and types it back to switch encryption on or to restore a lost
// keychain entry.
//
// Reading a typed key forgives what people get wrong when they copy it: case, dashes, blanks, line breaks,
// other grouping, and the digits "0", "1", "8" for the letters "O", "I", "B".
#pragma once

#include "vault/tresor/schluessel.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quonda_ai_lib::tresor {

// "XXXX-XXXX-…" with 13 groups; the last character is always "A" or "Q" (it holds one data bit).
std::string wiederherstellungsschluessel(Schluessel const& schluessel);

// The key a typed recovery key spells, or none when it does not have 52 letters and digits of the alphabet.
// The low four bits of the last character carry no data and are ignored.
std::optional<Tresorschluessel> wiederherstellung_lesen(std::string_view text);

} // namespace quonda_ai_lib::tresor

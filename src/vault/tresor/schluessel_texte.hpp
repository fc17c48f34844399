// The texts of the vault's keys and of the encryption marker, in one place.
#pragma once

#include <string_view>

namespace quonda_ai_lib::tresor::texte {

// Filled with the keychain's own message.
inline constexpr char const* schluesselbund_fehler = "Schlüsselbund: {}";
inline constexpr char const* schon_verschluesselt = "Diese Datenbank ist schon verschlüsselt.";

// The marker file's exact content: UTF-8, no line end.
inline constexpr std::string_view markierung_inhalt
    = "{\"verschluesselt\": true, \"verfahren\": \"SQLCipher 4, Schlüssel im Schlüsselbund\"}";
static_assert(markierung_inhalt.size() == 82);

} // namespace quonda_ai_lib::tresor::texte

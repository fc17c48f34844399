// Database keys: drawn from the operating system's random source, held in memory that is wiped when they go,
// and kept in the user's keychain as 64 uppercase hexadecimal digits, one entry per database URL.
//
// A key is never logged and never written to a file; the page sees it only as the recovery key.
#pragma once

#include "core/result.hpp"
#include "platform/keychain.hpp"
#include "vault/tresor/pragma.hpp"

#include <optional>
#include <string_view>

namespace quonda_ai_lib::tresor {

// The keychain service of every database key. The account is the database URL exactly as the page passed
// it, never normalised: "sqlite:quonda.db" and "sqlite:./quonda.db" are two entries.
inline constexpr std::string_view schluesselbund_dienst = "ai.quonda.desktop.tresor";

// A database key in memory; its bytes are wiped when it goes away (each copy wipes its own).
class Tresorschluessel {
public:
    Tresorschluessel() = default;
    Tresorschluessel(Tresorschluessel const&) = default;
    Tresorschluessel& operator=(Tresorschluessel const&) = default;
    ~Tresorschluessel();

    Schluessel const& bytes() const { return bytes_; }
    Schluessel& bytes() { return bytes_; }

    // Compares all 32 bytes in constant time.
    bool operator==(Tresorschluessel const& other) const;

private:
    Schluessel bytes_ {};
};

// 32 bytes from the operating system's random source; fails with its message.
Result<Tresorschluessel> schluessel_erzeugen();

// The key as 64 uppercase hexadecimal digits, two per byte, high digit first.
platform::SecretText schluessel_hex(Schluessel const& schluessel);

// Exactly 64 hexadecimal digits (either case) as a key; none for anything else, blanks included.
std::optional<Tresorschluessel> schluessel_aus_hex(std::string_view text);

// The keychain entry of the database URL `db`; touches no keychain. Fails with the keychain's message.
Result<platform::KeychainEntry> eintrag(std::string_view db);

// The key stored for `db`: the item's password trimmed of white space must be 64 hexadecimal digits. Every
// failure (no item, a locked or missing keychain, a malformed password) is none, told apart from nothing.
std::optional<Tresorschluessel> schluessel_lesen(platform::Keychain& schluesselbund, std::string_view db);

// Stores the key for `db`, replacing a key stored before. Fails with the entry's text, or with
// "Schlüsselbund: {}" when the password cannot be set.
Result<void> schluessel_speichern(platform::Keychain& schluesselbund, std::string_view db, Schluessel const& schluessel);

// Deletes the key stored for `db`; every failure, a missing item included, is ignored.
void schluessel_loeschen(platform::Keychain& schluesselbund, std::string_view db);

} // namespace quonda_ai_lib::tresor

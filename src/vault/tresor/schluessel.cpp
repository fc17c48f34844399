// Database keys: random source, hexadecimal form, keychain entry.
#include "schluessel.hpp"

#include "core/error_text.hpp"
#include "core/text_format.hpp"
#include "core/utf8.hpp"
#include "vault/tresor/schluessel_texte.hpp"

#include <cerrno>
#include <openssl/crypto.h>
#include <string.h>
#include <sys/random.h>

namespace quonda_ai_lib::tresor {

namespace {

// Accepts both cases, though `schluessel_hex` writes only uppercase. The -1 lies outside 0 to 15,
// so a caller can tell a bad character from the digit 0.
int hex_wert(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// A plain memset of memory about to die may be dropped by the compiler; `explicit_bzero` may not.
Tresorschluessel::~Tresorschluessel()
{
    ::explicit_bzero(bytes_.data(), bytes_.size());
}

bool Tresorschluessel::operator==(Tresorschluessel const& other) const
{
    return CRYPTO_memcmp(bytes_.data(), other.bytes_.data(), bytes_.size()) == 0;
}

Result<Tresorschluessel> schluessel_erzeugen()
{
    Tresorschluessel schluessel;
    std::size_t gezogen = 0;
    // `getrandom` may deliver fewer bytes than asked, so each round continues at offset `gezogen`
    // until the key is full. A call interrupted by a signal is repeated.
    while (gezogen < schluessel.bytes().size()) {
        ssize_t n = ::getrandom(schluessel.bytes().data() + gezogen, schluessel.bytes().size() - gezogen, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(io_fehler_text(last_os_error()));
        }
        gezogen += static_cast<std::size_t>(n);
    }
    return schluessel;
}

platform::SecretText schluessel_hex(Schluessel const& schluessel)
{
    constexpr char ziffern[] = "0123456789ABCDEF";
    // Two digits for each of the 32 key bytes and no terminating zero, so the view built below
    // needs the explicit length.
    char text[64];
    for (std::size_t i = 0; i < schluessel.size(); ++i) {
        // The byte 0xA7 at index 1 puts 'A' at position 2 and '7' at position 3.
        text[2 * i] = ziffern[schluessel[i] >> 4];
        text[2 * i + 1] = ziffern[schluessel[i] & 0x0F];
    }
    platform::SecretText hex(std::string_view(text, sizeof text));
    ::explicit_bzero(text, sizeof text);
    return hex;
}

std::optional<Tresorschluessel> schluessel_aus_hex(std::string_view text)
{
    Tresorschluessel schluessel;
    // Checked first, so that the indexes 2 * i and 2 * i + 1 below stay inside `text`.
    if (text.size() != 2 * schluessel.bytes().size())
        return std::nullopt;
    for (std::size_t i = 0; i < schluessel.bytes().size(); ++i) {
        int hoch = hex_wert(text[2 * i]);
        int tief = hex_wert(text[2 * i + 1]);
        if (hoch < 0 || tief < 0)
            return std::nullopt;
        // Both digits are known to be 0 to 15 here: "A7" gives 10 << 4 | 7 = 167.
        schluessel.bytes()[i] = static_cast<std::uint8_t>(hoch << 4 | tief);
    }
    return schluessel;
}

Result<platform::KeychainEntry> eintrag(std::string_view db)
{
    return platform::keychain_entry(schluesselbund_dienst, db);
}

std::optional<Tresorschluessel> schluessel_lesen(platform::Keychain& schluesselbund, std::string_view db)
{
    auto gefunden = eintrag(db);
    if (!gefunden)
        return std::nullopt;
    auto passwort = schluesselbund.read(*gefunden);
    if (!passwort || !*passwort)
        return std::nullopt;
    // Trimmed here because `schluessel_aus_hex` refuses blanks: 64 digits and a line end would be
    // 65 characters.
    return schluessel_aus_hex(trim_white_space((*passwort)->view()));
}

Result<void> schluessel_speichern(platform::Keychain& schluesselbund, std::string_view db, Schluessel const& schluessel)
{
    platform::KeychainEntry gefunden = TRY(eintrag(db));
    // The temporary hexadecimal text lives until the end of this full expression, so its view
    // stays valid throughout `set`.
    auto gesetzt = schluesselbund.set(gefunden, schluessel_hex(schluessel).view());
    if (!gesetzt)
        return fail(format_text(texte::schluesselbund_fehler, { gesetzt.error() }));
    return {};
}

void schluessel_loeschen(platform::Keychain& schluesselbund, std::string_view db)
{
    if (auto gefunden = eintrag(db))
        (void)schluesselbund.remove(*gefunden);
}

} // namespace quonda_ai_lib::tresor

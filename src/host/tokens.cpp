// Random tokens from OpenSSL, compared with CRYPTO_memcmp.
#include "tokens.hpp"

#include "core/result.hpp"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>

namespace quonda_ai_lib::host {

// Draws 32 random bytes per label, spells them as hex, high nibble first (0xA7 becomes "a7"), and
// stores label and token as a pair that both lookups below walk in order.
Tokens Tokens::make(std::vector<std::string> const& labels)
{
    Tokens tokens;
    for (auto const& label : labels) {
        std::array<unsigned char, 32> random {};
        MUST(RAND_bytes(random.data(), static_cast<int>(random.size())) == 1);
        std::string token;
        for (unsigned char byte : random) {
            constexpr char digits[] = "0123456789abcdef";
            token += digits[byte >> 4];
            token += digits[byte & 0x0F];
        }
        tokens.entries_.emplace_back(label, std::move(token));
    }
    return tokens;
}

std::optional<std::string> Tokens::label_of(std::string_view token) const
{
    std::optional<std::string> found;
    for (auto const& [label, own] : entries_) {
        // The sizes must match first, since CRYPTO_memcmp reads own.size() bytes from both sides.
        // A match does not end the loop, so the time taken does not tell which entry it was.
        if (token.size() == own.size() && CRYPTO_memcmp(token.data(), own.data(), own.size()) == 0)
            found = label;
    }
    return found;
}

std::string const& Tokens::token_of(std::string_view label) const
{
    for (auto const& [own_label, token] : entries_)
        if (own_label == label)
            return token;
    // Callers must pass a label that was given to `make`.
    MUST(false);
    __builtin_unreachable();
}

} // namespace quonda_ai_lib::host

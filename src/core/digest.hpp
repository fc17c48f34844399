// Cryptographic digests of byte strings (OpenSSL libcrypto).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace quonda_ai_lib {

using Sha384 = std::array<std::uint8_t, 48>;
using Sha256 = std::array<std::uint8_t, 32>;

Sha384 sha384(std::string_view bytes);
Sha256 sha256(std::string_view bytes);

// SHA-256 over bytes that arrive piece by piece (a download written to disk as it comes).
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(Sha256Stream const&) = delete;
    Sha256Stream& operator=(Sha256Stream const&) = delete;

    void update(std::string_view bytes);
    // The digest of everything given so far; the stream starts over afterwards.
    Sha256 finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// Lower-case hexadecimal, two digits per byte.
std::string hex_lower(std::span<std::uint8_t const> bytes);

} // namespace quonda_ai_lib

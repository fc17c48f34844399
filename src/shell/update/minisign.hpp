// Checking a file against a minisign signature with OpenSSL: the public key, the signature file, and the
// three checks (key id, signature over the file or its BLAKE2b-512, global signature over the signature and
// the trusted comment).
//
// Invariants:
//   1. A signature counts only when its key id is the key's, its signature verifies, and its global signature
//      verifies over the 64 signature bytes followed by the trusted comment; any other outcome is an error.
//   2. "ED" signs the BLAKE2b-512 of the file, read piece by piece; the legacy "Ed" signs the file itself.
#pragma once

#include "core/result.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quonda_ai_lib::update {

struct MinisignSchluessel {
    std::array<std::uint8_t, 8> id {};
    std::array<std::uint8_t, 32> oeffentlich {};
};

struct MinisignSignatur {
    bool vorab_gehasht = false; // "ED"
    std::array<std::uint8_t, 8> schluessel_id {};
    std::array<std::uint8_t, 64> signatur {};
    std::string vertrauter_kommentar;
    std::array<std::uint8_t, 64> global {};
};

// The key file's text, its Base64 line alone, or the whole file in Base64.
Result<MinisignSchluessel> schluessel_lesen(std::string_view text);
// The signature file's text, or the whole file in Base64.
Result<MinisignSignatur> signatur_lesen(std::string_view text);

// The file at `pfad` against the signature; a legacy signature reads at most `grenze` bytes into memory.
Result<void> datei_pruefen(std::filesystem::path const& pfad, MinisignSignatur const& signatur,
    MinisignSchluessel const& schluessel, std::uint64_t grenze);

} // namespace quonda_ai_lib::update

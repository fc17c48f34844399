// Opening a pool on a database file, with or without key, and proving that the key fits.
#pragma once

#include "core/result.hpp"
#include "vault/tresor/pool.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quonda_ai_lib::tresor {

// A pool of at most `max` connections on the file at `pfad` (created empty when missing), encrypted under
// `schluessel` when one is given. Reads the file once: a wrong key, a missing key for an encrypted file and
// a key for a plain file all fail here with SQLite's "file is not a database". Errors are SQLite's or the
// pool's texts, unchanged; a failed open leaves no pool behind.
Result<Pool> oeffnen(std::filesystem::path const& pfad, std::optional<Schluessel> const& schluessel,
    std::uint32_t max, PoolZeiten const& zeiten = {});

} // namespace quonda_ai_lib::tresor

// The encryption marker: a small file beside a database that says the database is encrypted with the key in
// the keychain. The database file itself is never probed for it.
//
// Invariants:
//   1. The marker is written whole or not at all: a new file beside it is renamed into place.
//   2. Only a marker whose whole text is one JSON object with "verschluesselt": true counts; anything else
//      (no file, unreadable, not UTF-8, a byte-order mark, trailing text, "true" as text, 1, null) reads as
//      not encrypted.
#pragma once

#include "core/result.hpp"

#include <filesystem>

namespace quonda_ai_lib::tresor {

// The database path with its extension replaced by "tresor.json" ("quonda.db" → "quonda.tresor.json"); a name
// without an extension gets ".tresor.json" appended.
std::filesystem::path markierung_pfad(std::filesystem::path const& pfad);

// an true: writes the marker, creating it or replacing it; fails with the input/output error's text.
// an false: deletes the marker; never fails, a missing marker included.
Result<void> zustand_setzen(std::filesystem::path const& pfad, bool an);

// Whether the marker beside the database at `pfad` says it is encrypted.
bool ist_verschluesselt(std::filesystem::path const& pfad);

} // namespace quonda_ai_lib::tresor

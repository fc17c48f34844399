// The migrator: brings a database to the newest schema, one migration per transaction, and records every
// applied migration with the checksum of its script in a bookkeeping table inside the database.
//
// Invariants:
//   1. A migration's script and its bookkeeping row commit together or not at all; the row is written with
//      `success` true and `execution_time` -1, and the time is filled in after the commit.
//   2. A row with `success` false (left by another tool or an older release) stops every later run: the
//      database is in an unknown state.
//   3. Every recorded version must be in the list, with the checksum of the script the application carries;
//      a database that is newer than the application, or whose scripts changed since, is never touched.
//   4. A failing script rolls back its own transaction only; the migrations before it in the same run stay.
#pragma once

#include "core/result.hpp"
#include "vault/tresor/pool.hpp"
#include "vault/tresor/tresor.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quonda_ai_lib::tresor {

// The bookkeeping table, one fixed name in every database.
inline constexpr std::string_view migrationstabelle = "_migrationen";

// The highest version recorded as applied with success; none for a database without the bookkeeping table
// or without such a row. Errors are SQLite's texts.
Result<std::optional<std::int64_t>> stand(Pool const& pool);

// Applies the migrations of `liste` (ascending versions) that the database lacks, on one connection of the
// pool. Errors are the migrator's messages (see texte) or SQLite's text, without the "Migration: " before it.
Result<void> migrieren(Pool const& pool, std::span<Migration const> liste);

} // namespace quonda_ai_lib::tresor

// The backup of a database before its schema changes: a complete copy written through the database itself
// into "{name}.vor-{version}.sicherung" beside it, encrypted when the database is, and the pruning of older
// backups so that only the newest older one stays.
#pragma once

#include "core/result.hpp"
#include "vault/tresor/pool.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace quonda_ai_lib::tresor {

// Writes and verifies the backup of the database at `pfad` (open in `pool`) for the update to `hoechste`,
// then deletes the older backups but the one with the highest number. Fails with "Ungültiger Dateiname" when
// the file name is not UTF-8, or with the backup text around the rewrite's error; the database is unchanged.
Result<void> sichern_vor_update(Pool const& pool, std::filesystem::path const& pfad,
    std::optional<Schluessel> const& schluessel, std::int64_t hoechste);

// The backups beside the database at `pfad`, with their numbers, in listing order: exactly the names
// "{name}.vor-{integer}.sicherung" (a signed decimal that fits in 64 bits). Empty when the folder cannot be
// listed or the file name is not UTF-8.
std::vector<std::pair<std::int64_t, std::filesystem::path>> sicherungen(std::filesystem::path const& pfad);

// Rewrites every plain backup "{name}.vor-{N}.sicherung" of the database at `pfad` encrypted under
// `schluessel`; a backup that cannot be is deleted. Deletes the plain copy a cut-short `sicherungen_entschluesseln`
// left beside a backup. Fails with one text per backup that could not be encrypted, joined by blanks.
Result<void> sicherungen_verschluesseln(std::filesystem::path const& pfad, Schluessel const& schluessel);

// Whether a backup of the database at `pfad` is encrypted (its header is not SQLite's plain one).
bool verschluesselte_sicherungen(std::filesystem::path const& pfad);

// Rewrites plain every encrypted backup of the database at `pfad` that `schluessel` opens, each beside itself
// and renamed over it, so that it still opens once the key is gone. A backup the key does not open is left
// alone; one that cannot be rewritten stays encrypted as it was. Fails with one text per such backup, joined
// by blanks: the key must then be kept.
Result<void> sicherungen_entschluesseln(std::filesystem::path const& pfad, Schluessel const& schluessel);

// Deletes, with their side files, the backups of the database at `pfad` whose number is not `hoechste`,
// except the one with the highest number. Names that are not exactly "{name}.vor-{integer}.sicherung" are
// never touched. Never fails.
void alte_sicherungen_entfernen(std::filesystem::path const& pfad, std::int64_t hoechste);

} // namespace quonda_ai_lib::tresor

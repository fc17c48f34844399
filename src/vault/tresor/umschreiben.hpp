// Writing a database anew through SQLCipher (to encrypt, decrypt or back it up), verifying the copy by the
// row counts of its tables, swapping a new file into place, and deleting a database file with its side files.
//
// File states during `tauschen` (new file e.g. "quonda.db.tresor-neu", rollback file "quonda.db.alt"):
//
//   after step                   database path      rollback path   new file       `Tauschschritt`
//   before                       old database       (leftover gone) new database
//   old file moved aside         absent             old database    new database   beiseite
//   new file moved into place    new database       old database    absent         eingesetzt
//   rollback file deleted        new database       absent          absent
//   moving aside failed          old database       absent          new database
//   moving into place failed     old database       absent          new database   (old one moved back)
//
// The old file's "-wal", "-shm" and "-journal" go once it is aside: its caller has rolled back any journal
// before the copy was taken, and a journal of the old file must never be replayed into the new one, which
// may be of the other kind (plain pages into an encrypted file, or the reverse).
#pragma once

#include "core/result.hpp"
#include "vault/tresor/pool.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_ai_lib::tresor {

// One table of an inventory: its name and its number of rows.
struct Bestandseintrag {
    std::string name;
    std::int64_t zeilen;
    friend bool operator==(Bestandseintrag const&, Bestandseintrag const&) = default;
};
using Bestand = std::vector<Bestandseintrag>;

// Writes the database of `quelle` into a new file at `ziel` (encrypted under `schluessel`, plain without),
// then opens the copy and compares every table's row count with the source's. A file left at `ziel` is
// deleted first, and a copy that fails at any step (the export, its opening, the count, a mismatch) is
// deleted again before the answer, each with its "-journal", "-wal" and "-shm". The source is never changed.
Result<void> umschreiben(Pool const& quelle, std::filesystem::path const& ziel,
    std::optional<Schluessel> const& schluessel);

// The same, calling `nach_export` once the export's connection is back in the source pool and before the
// copy is opened: the moment at which a change by someone else goes unseen by the export.
Result<void> umschreiben(Pool const& quelle, std::filesystem::path const& ziel,
    std::optional<Schluessel> const& schluessel, std::function<void()> const& nach_export);

// The tables of the database (without those whose names SQLite's LIKE 'sqlite_%' matches), by name in byte
// order, with their row counts. Fails with SQLite's text of the first statement that fails.
Result<Bestand> bestand(Pool const& pool);

// The two moments inside `tauschen` at which a cut leaves two files under the rollback name and the path.
enum class Tauschschritt {
    beiseite, // the old file under the rollback name, the path empty
    eingesetzt, // the new file at the path, the old one still under the rollback name
};

// Puts the file `neu` in place of `pfad`, keeping the old file under the rollback name until the new one
// stands. Every pool on both files must be closed. Fails with the input/output error's text when the old
// file cannot be moved aside or the new one cannot be moved into place (the old one is then moved back).
Result<void> tauschen(std::filesystem::path const& pfad, std::filesystem::path const& neu);

// The same, calling `zwischen` at each `Tauschschritt`; an error from it stops the swap right there, as a
// crash would, and is the answer. For tests of what a cut leaves.
Result<void> tauschen(std::filesystem::path const& pfad, std::filesystem::path const& neu,
    std::function<Result<void>(Tauschschritt)> const& zwischen);

// Deletes the file and then its "-wal", "-shm" and "-journal" files; ignores every failure.
void datei_mit_nebendateien_entfernen(std::filesystem::path const& pfad);

// Flushes the file's contents to the disk; fails with the input/output error's text. A file that cannot be
// opened is left to the step that uses it.
Result<void> datei_sichern(std::filesystem::path const& pfad);

// Flushes the folder that holds `pfad`, so that a rename in it lasts; failures are ignored.
void ordner_sichern(std::filesystem::path const& pfad);

// `pfad` with its extension (the text after the last dot of its name) replaced by `endung`, or `endung`
// appended after a dot when the name has none: "quonda.db" → "quonda.db.alt" for "db.alt".
std::filesystem::path mit_endung(std::filesystem::path const& pfad, std::string_view endung);

} // namespace quonda_ai_lib::tresor

// Putting a database in order after a switch of encryption that was cut short (a crash, a power cut): the file
// back from its rollback name, a marker that says what the file really is, and no plain copy left beside an
// encrypted database. `sql_laden` runs them under the file's load lock: the first two before it opens the
// file, the last once the file has opened in the form its marker names.
//
// What a cut-short switch can leave, and what puts it right:
//
//   database path       beside it                       marker   keychain           repair
//   missing or empty    ".db.alt", a regular file       any      any                alte_datei_zurueckholen: renamed back
//   encrypted           any                             missing  a key that opens   markierung_richten: marker written
//   plain               any                             written  any                markierung_richten: marker deleted
//   opened              ".db.alt"                       any      any                reste_entfernen: deleted
//   opened encrypted    ".db.klartext-neu"              written  the key            reste_entfernen: deleted
//   opened encrypted    plain backups ".vor-N.sicherung" written the key            reste_entfernen: rewritten
//                                                                                   encrypted, or deleted
//   opened encrypted    ".vor-N.sicherung.klartext-neu"  written the key            reste_entfernen: deleted
//   opened plain        encrypted backups the key opens missing  the key            sicherungen_nachholen:
//                                                                                   rewritten plain
//
// Invariants:
//   1. Nothing here creates a database: a missing or empty file never stands in for the data under the
//      rollback name, and a rollback file that cannot be put back fails the load instead.
//   2. The marker is changed only to match a file that has just opened the other way: an encrypted file with
//      the stored key, a plain file without a key. A file that opens neither way keeps its marker.
//   3. A copy beside the database is deleted only once the database itself has opened: never is the copy
//      the data's only readable form. A plain copy never outlives a load that opened the encrypted file.
//   4. An encrypted backup beside a plain database is rewritten plain or left as it is, never deleted; and a
//      key stored beside a plain database is never deleted here: it may be one prepared for switching on.
#pragma once

#include "core/result.hpp"
#include "platform/keychain.hpp"
#include "vault/tresor/pool.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace quonda_ai_lib::tresor {

// What the first 16 bytes of a database file say.
enum class Kopf {
    unbekannt, // missing, empty, shorter than the header, or unreadable
    klartext, // "SQLite format 3" and a NUL: a plain database
    verschluesselt, // anything else: SQLCipher encrypts the header too
};
Kopf datei_kopf(std::filesystem::path const& pfad);

// When the file at `pfad` is missing or empty and its rollback file (extension "db.alt") is a regular file,
// deletes the side files of `pfad` and renames the rollback file to `pfad`. Fails with
// "Die Datenbank liegt nach einem abgebrochenen Umschreiben noch unter {} …" when that rename fails.
Result<void> alte_datei_zurueckholen(std::filesystem::path const& pfad);

// Writes the marker of an encrypted, unmarked file that the key stored for `db` opens, and deletes the marker
// of a plain, marked file that opens without a key. Fails only with the input/output error's text of writing
// the marker.
Result<void> markierung_richten(platform::Keychain& schluesselbund, std::string_view db,
    std::filesystem::path const& pfad, PoolZeiten const& zeiten);

// Once the database at `pfad` has opened as its marker says (under `schluessel` when it is encrypted):
// deletes the rollback file and, for an encrypted database, the plain copy of a cut-short switch-off, and
// rewrites its plain backups encrypted (deleting one that cannot be). Fails with the backups' texts; the
// database itself is not touched.
Result<void> reste_entfernen(std::filesystem::path const& pfad, std::optional<Schluessel> const& schluessel);

// Once the database at `pfad` has opened plain: rewrites plain the older backups that the key still stored
// for `db` opens, which a switch-off cut short before it deleted that key left encrypted. Reads the keychain
// only when a backup is encrypted. Fails with the texts of backups that stay encrypted; the key stays.
Result<void> sicherungen_nachholen(platform::Keychain& schluesselbund, std::string_view db,
    std::filesystem::path const& pfad);

} // namespace quonda_ai_lib::tresor

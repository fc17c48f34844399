// `tresor_einschalten` and `tresor_ausschalten`: a loaded database written whole into a new file, encrypted
// under its prepared key or plain, and swapped into place, with the marker, the keychain and the vault's map
// following it.
//
// Invariants:
//   1. One switch at a time per file, and no load of the file meanwhile: a switch holds the file's load lock
//      (`Tresor::laden_sperren`) from before it reads the key and the marker until it answers.
//   2. No write commits to the old file after the copy is taken: the registered pool is withdrawn and closed
//      (waiting for the connections in use) before the rewrite, which reads through a pool of its own. Until
//      the new pool is registered, SQL on the URL answers "Datenbank nicht geöffnet: …".
//   3. After every step the data lies whole in one file that `sql_laden` opens: at the database path, or, cut
//      short inside the swap, under the rollback name, which the load puts back (nach_absturz.hpp).
//   4. The key is stored before the encrypted file takes the database's place, and deleted only after the
//      plain file has. The marker follows the file; one that a cut left wrong is put right by the next load.
//   5. Switching on leaves no copy readable beside the encrypted file: older backups are rewritten encrypted
//      (or deleted, which the answer tells), and a plain copy left by a failed switch-off is deleted.
//   6. A failed rewrite changes nothing: the old file goes back into the map through the pool that read it.
//
// Steps of `einschalten`, and what a cut after each leaves (`Schritt` names the step just done):
//
//   step             function                        files, marker, key                      the next load
//   geprueft         schluessel_lesen, wiederherstellung_lesen, pool_von, oeffnen
//                                                    plain, registered, key stored           opens it plain
//   zurueckgezogen   Tresor::zurueckziehen, Pool::schliessen
//                                                    plain, not registered                   opens it plain
//   umgeschrieben    umschreiben                     plain; encrypted copy ".db.tresor-neu"  opens it plain
//     (in tauschen)                                  path missing or empty, plain ".db.alt"  puts ".db.alt" back
//   getauscht        tauschen                        encrypted, unmarked                     writes the marker
//   markiert         zustand_setzen                  encrypted, marked                       opens it with the key
//   registriert      oeffnen, Tresor::registrieren   registered under the URL                answers at once
//   gesichert        sicherungen_verschluesseln      older backups encrypted, no plain copy  —
//
// Steps of `ausschalten` (nothing to do when the marker says plain):
//
//   step                  function                   files, marker, key                      the next load
//   geprueft              ist_verschluesselt, pool_von, oeffnen
//                                                    encrypted, marked, registered           opens it with the key
//   zurueckgezogen        as above                   encrypted, not registered               opens it with the key
//   umgeschrieben         umschreiben                encrypted; plain copy ".db.klartext-neu" opens it with the key
//     (in tauschen)                                  path missing or empty, ".db.alt"        puts ".db.alt" back
//   getauscht             tauschen                   plain, marked, key stored               deletes the marker
//   entmarkiert           zustand_setzen             plain, unmarked, key stored             opens it plain
//   schluessel_geloescht  schluessel_loeschen        plain, unmarked, no key                 opens it plain
//   registriert           oeffnen, registrieren      registered under the URL                answers at once
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "vault/tresor/tresor.hpp"

#include <filesystem>
#include <functional>
#include <string>

namespace quonda_ai_lib::tresor {

enum class Schritt {
    geprueft,
    zurueckgezogen,
    umgeschrieben,
    getauscht,
    markiert,
    entmarkiert,
    schluessel_geloescht,
    registriert,
    gesichert,
};

// Called after each step. An error stops the switch right there, as a crash would: nothing after it runs and
// nothing is undone; the error is the answer. For tests; the commands pass none.
using Naht = std::function<Result<void>(Schritt)>;

// Encrypts the loaded database `db` under the key prepared for it, once `bestaetigung` reads as that key.
Result<void> tresor_einschalten(std::string const& db, std::string const& bestaetigung, App& app, Tresor& tresor);
Result<void> einschalten(std::string const& db, std::string const& bestaetigung, App& app, Tresor& tresor,
    Naht const& naht);

// Turns the loaded, encrypted database `db` back into a plain one and deletes its key; a database whose marker
// says plain is left as it is.
Result<void> tresor_ausschalten(std::string const& db, App& app, Tresor& tresor);
Result<void> ausschalten(std::string const& db, App& app, Tresor& tresor, Naht const& naht);

// Rewrites every plain backup "{name}.vor-{N}.sicherung" of the database at `pfad` encrypted under
// `schluessel`; a backup that cannot be is deleted. Fails with one text per such backup, joined by blanks.
Result<void> sicherungen_verschluesseln(std::filesystem::path const& pfad, Schluessel const& schluessel);

} // namespace quonda_ai_lib::tresor

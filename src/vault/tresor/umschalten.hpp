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
//   3. The copy is taken from a whole file: a journal that a cut write left is rolled back, or deleted when
//      SQLite does not count it as hot, before the copy, and no journal of the old file survives the swap.
//   4. After every step the data lies whole in one file that `sql_laden` opens: at the database path, or, cut
//      short inside the swap, under the rollback name, which the load puts back (nach_absturz.hpp).
//   5. No plain copy outlives the load after a cut: once the encrypted file has opened with its key, the load
//      deletes ".db.alt" and ".db.klartext-neu" and rewrites plain backups encrypted (`reste_entfernen`).
//   6. The key is stored before the encrypted file takes the database's place, and deleted only after the
//      plain file has and every older backup it opens has been rewritten plain: a backup never outlives what
//      opens it. The marker follows the file; one that a cut left wrong is put right by the next load.
//   7. A failed rewrite changes nothing: the old file goes back into the map through the pool that read it.
//   8. A switch that fails on its own, in the rewrite or the swap, deletes its copy with the copy's "-journal",
//      "-wal" and "-shm" before it answers: no copy in the clear stays beside an encrypted database while the
//      application runs (the next load's clean-up of invariant 5 only backs this up). A full disk answers
//      "Der Speicherplatz ist voll: die Verschlüsselung wurde nicht …". Only a cut leaves the copy.
//
// Steps of `einschalten`, what a cut after each leaves (`Schritt` names the step just done), and what the next
// load makes of it:
//
//   step             function                 files, marker, key                           the next load
//   geprueft         schluessel_lesen, wiederherstellung_lesen, pool_von, oeffnen
//                                             plain, registered, key stored                opens it plain
//   zurueckgezogen   Tresor::zurueckziehen, Pool::schliessen
//                                             plain, not registered                        opens it plain
//   zurueckgerollt   journal_aufloesen        plain, no "-journal"                         opens it plain
//   umgeschrieben    umschreiben              plain; encrypted copy ".db.tresor-neu"       opens it plain
//   beiseite         tauschen                 path missing, plain ".db.alt"                puts ".db.alt" back,
//                                                                                          opens it plain
//   eingesetzt       tauschen                 encrypted, unmarked; plain ".db.alt"         writes the marker,
//                                                                                          opens it with the key,
//                                                                                          deletes ".db.alt",
//                                                                                          encrypts the backups
//   getauscht        tauschen                 encrypted, unmarked                          writes the marker,
//                                                                                          encrypts the backups
//   markiert         zustand_setzen           encrypted, marked                            encrypts the backups
//   registriert      oeffnen, registrieren    registered under the URL                     answers at once
//   gesichert        reste_entfernen          older backups encrypted, no plain copy       —
//
// Steps of `ausschalten` (nothing to do when the marker says plain):
//
//   step                  function            files, marker, key                           the next load
//   geprueft              ist_verschluesselt, pool_von, oeffnen
//                                             encrypted, marked, registered                opens it with the key
//   zurueckgezogen        as above            encrypted, not registered                    opens it with the key
//   zurueckgerollt        journal_aufloesen   encrypted, no "-journal"                     opens it with the key
//   umgeschrieben         umschreiben         encrypted; plain copy ".db.klartext-neu"     opens it with the key,
//                                                                                          deletes the copy
//   beiseite              tauschen            path missing, ".db.alt" encrypted,           puts ".db.alt" back,
//                                             plain ".db.klartext-neu"                     opens it with the key,
//                                                                                          deletes the copy
//   eingesetzt            tauschen            plain, marked, ".db.alt" encrypted           deletes the marker,
//                                                                                          opens it plain,
//                                                                                          deletes ".db.alt"
//   getauscht             tauschen            plain, marked, key stored                    deletes the marker
//   entmarkiert           zustand_setzen      plain, unmarked, key stored,                 opens it plain,
//                                             backups encrypted                            decrypts the backups
//   entschluesselt        sicherungen_entschluesseln                                       opens it plain
//                                             backups plain (each renamed over itself),
//                                             key stored
//   schluessel_geloescht  schluessel_loeschen plain, unmarked, no key                      opens it plain
//   registriert           oeffnen, registrieren  registered under the URL                  answers at once
//
// A backup that the key opens but that cannot be rewritten plain keeps the key stored: the switch registers the
// plain database and answers "Die Verschlüsselung ist ausgeschaltet, aber die ältere Sicherung …", and every
// later load of the plain database tries again with the stored key.
//
// A load that finds an encrypted file but no key that opens it (marked or not) answers with the text that
// begins "TRESOR_SCHLUESSEL_FEHLT", and leaves every copy beside it until the key is back.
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
    zurueckgerollt,
    umgeschrieben,
    beiseite,
    eingesetzt,
    getauscht,
    markiert,
    entmarkiert,
    entschluesselt,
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

// Turns the loaded, encrypted database `db` back into a plain one, its older backups too, and deletes its key;
// a database whose marker says plain is left as it is.
Result<void> tresor_ausschalten(std::string const& db, App& app, Tresor& tresor);
Result<void> ausschalten(std::string const& db, App& app, Tresor& tresor, Naht const& naht);

} // namespace quonda_ai_lib::tresor

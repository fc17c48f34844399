// `sql_laden`: opens a database for the page, with its key when it is marked encrypted, backs it up before
// its schema changes, brings it to the newest migration and registers its pool.
//
// Steps of one load, each failure ending it with nothing registered:
//
//   step                                   function                failure answer
//   URL registered already                 Tresor::nachschlagen    (answers the URL at once)
//   database path                          db_pfad                 its text
//   one load per file from here on         Tresor::laden_sperren
//   data back from a cut-short swap        alte_datei_zurueckholen "Die Datenbank liegt … zurückholen: …"
//   marker to match the file               markierung_richten      the marker's input/output text
//   marked encrypted: key from keychain    schluessel_lesen        "TRESOR_SCHLUESSEL_FEHLT"
//   open and probe, at most 8 connections  oeffnen                 its text; "TRESOR_SCHLUESSEL_FEHLT: …" if marked
//                                                                  or if the file is encrypted all the same
//                                                                  ("TRESOR_SCHLUESSEL_FEHLT" without a key)
//   copies beside it from a cut switch     reste_entfernen         (logged; the load goes on)
//   current version                        stand                   SQLite's text
//   backup when an existing schema ages    sichern_vor_update      "Ungültiger Dateiname", "Sicherung vor …"
//   migrations                             migrieren               "Migration: …"
//   register                               Tresor::registrieren
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"
#include "vault/tresor/tresor.hpp"

#include <string>

namespace quonda_ai_lib::tresor {

// Answers `db` once its database is registered. A URL registered already answers at once, without looking at
// the file.
Result<std::string> sql_laden(std::string const& db, App& app, Tresor& tresor);

} // namespace quonda_ai_lib::tresor

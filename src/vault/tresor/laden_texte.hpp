// The texts of loading a database (migrations, backups) and of the SQL commands, in one place.
#pragma once

#include <string_view>

namespace quonda_ai_lib::tresor::texte {

// The page recognises an encrypted database without a usable key by this beginning; exactly these 23
// characters when no key is stored, followed by ": " and the open error when the stored key does not open it.
inline constexpr std::string_view schluessel_fehlt = "TRESOR_SCHLUESSEL_FEHLT";
static_assert(schluessel_fehlt.size() == 23);
inline constexpr char const* schluessel_fehlt_mit_grund = "TRESOR_SCHLUESSEL_FEHLT: {}";

inline constexpr char const* ungueltiger_dateiname = "Ungültiger Dateiname";
// Filled with the rewrite's error text.
inline constexpr char const* sicherung_fehlgeschlagen
    = "Sicherung vor dem Datenbank-Update fehlgeschlagen, nichts geändert: {}";
// A backup's file name: the database file name and the newest version the application knows.
inline constexpr char const* sicherung_name = "{}.vor-{}.sicherung";

// Filled with one of the migrator's messages below, or with SQLite's text.
inline constexpr char const* migration_fehlgeschlagen = "Migration: {}";
inline constexpr char const* migration_halb = "Version {} wurde nicht zu Ende ausgeführt";
inline constexpr char const* migration_unbekannt
    = "Version {} ist eingetragen, aber dieser Anwendung unbekannt — die Datenbank ist neuer als die Anwendung";
inline constexpr char const* migration_geaendert = "Version {} wurde mit einem anderen SQL-Text angewendet";
inline constexpr char const* migration_skript = "Version {} fehlgeschlagen: {}";

// Parameter names of the SQL commands that are not "?", "?N" or "$N"; filled with the name.
inline constexpr char const* parameter_name = "Parameternamen, die keine Zahl sind, werden nicht unterstützt: {}";
inline constexpr char const* parameter_format = "Nicht unterstütztes Parameterformat: {}";

} // namespace quonda_ai_lib::tresor::texte

// The texts of a statement of the page that the vault refused: what was tried, and why the interface may not,
// one reason for each kind of refusal. The interface translates them by these exact words, so a new reason
// needs its translation there too.
#pragma once

namespace quonda_ai_lib::tresor::texte::verweigert {

// Filled with what was tried ("ATTACH", "PRAGMA journal_mode", "DELETE sqlite_master", …) and a reason below.
inline constexpr char const* vorlage = "Diese SQL-Anweisung ist nicht erlaubt: {} — {}.";

// ATTACH and DETACH.
inline constexpr char const* anhaengen = "die Oberfläche darf keine Datenbank anhängen oder abhängen";
// SQLCipher's key pragmas and cipher settings.
inline constexpr char const* schluessel = "die Oberfläche darf den Schlüssel und die Verschlüsselung nicht ändern";
// load_extension.
inline constexpr char const* erweiterung = "die Oberfläche darf keine Erweiterung laden";
// PRAGMA writable_schema, and writes to the schema table itself.
inline constexpr char const* schema = "das Schema ändert die Oberfläche nur mit CREATE, ALTER und DROP";
// VACUUM INTO.
inline constexpr char const* kopie = "die Oberfläche darf die Datenbank nicht in eine andere Datei schreiben";
// VACUUM in place.
inline constexpr char const* neu_schreiben = "die Datenbank schreibt nur die Anwendung selbst neu";
// A pragma the page may read, given a value.
inline constexpr char const* nur_lesen = "diese Einstellung darf die Oberfläche nur lesen";
// Any other pragma, read or set.
inline constexpr char const* einstellung = "diese Einstellung der Datenbank liest und ändert nur die Anwendung selbst";

} // namespace quonda_ai_lib::tresor::texte::verweigert

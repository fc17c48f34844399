// The texts of switching encryption on and off, of restoring a lost key, and of putting a database back in
// order after a switch that was cut short, in one place.
#pragma once

namespace quonda_ai_lib::tresor::texte {

inline constexpr char const* kein_vorbereiteter_schluessel
    = "Kein vorbereiteter Schlüssel — bitte noch einmal beginnen.";
inline constexpr char const* bestaetigung_stimmt_nicht
    = "Der eingegebene Wiederherstellungsschlüssel stimmt nicht — bitte genau abschreiben.";
inline constexpr char const* kein_wiederherstellungsschluessel
    = "Das sieht nicht nach einem Wiederherstellungsschlüssel aus (13 Vierergruppen).";
inline constexpr char const* schluessel_oeffnet_nicht = "Dieser Schlüssel öffnet die Datenbank nicht.";

// After switching on, a backup from before that could not be rewritten encrypted; filled with its file name
// and the reason. The database itself is encrypted and open when these are answered.
inline constexpr char const* sicherung_geloescht
    = "Die Verschlüsselung ist eingeschaltet, aber die ältere Sicherung {} ließ sich nicht verschlüsseln und wurde "
      "gelöscht: {}";
inline constexpr char const* sicherung_unverschluesselt
    = "Die Verschlüsselung ist eingeschaltet, aber die ältere Sicherung {} ließ sich weder verschlüsseln noch "
      "löschen und liegt unverschlüsselt neben der Datenbank: {}";

// After switching off, a backup from before that the key opens but that could not be rewritten plain; filled
// with its file name and the reason. The database is plain and open; the key stays stored so that the backup
// still opens.
inline constexpr char const* sicherung_verschluesselt_geblieben
    = "Die Verschlüsselung ist ausgeschaltet, aber die ältere Sicherung {} ließ sich nicht entschlüsseln; ihr "
      "Schlüssel bleibt deshalb im Schlüsselbund: {}";

// The database file was missing or empty after a swap that was cut short, and its rollback file could not be
// put back; filled with the rollback file's name and the input/output error's text.
inline constexpr char const* zurueckholen_fehlgeschlagen
    = "Die Datenbank liegt nach einem abgebrochenen Umschreiben noch unter {} und ließ sich nicht zurückholen: {}";

// A switch failed and a file of the copy it wrote could not be deleted; filled with the failure's text and the
// file's name.
inline constexpr char const* kopie_geblieben
    = "{} — die angefangene Kopie {} ließ sich nicht löschen und liegt noch neben der Datenbank.";

} // namespace quonda_ai_lib::tresor::texte

// A full disk as the user reads it: one text of ours, naming what was not done, in place of the libraries'
// "database or disk is full" and "No space left on device (os error 28)". Every subsystem's phrase for it
// lives here, so the text can be translated in one place.
#pragma once

#include "core/result.hpp"

#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace quonda_ai_lib {

namespace texte::speicher_voll {

// Filled with what was not done.
inline constexpr char const* vorlage = "Der Speicherplatz ist voll: {}.";

inline constexpr char const* sql_aenderung = "die Änderung wurde nicht gespeichert";
inline constexpr char const* sql_abfrage = "die Abfrage wurde nicht ausgeführt";
inline constexpr char const* datei = "die Datei wurde nicht gespeichert";
inline constexpr char const* kopie = "die Kopie wurde nicht gespeichert";
inline constexpr char const* protokoll = "die Protokollzeile wurde nicht gespeichert";
inline constexpr char const* profile = "die Änderung an den Profilen wurde nicht gespeichert";
inline constexpr char const* einschalten = "die Verschlüsselung wurde nicht eingeschaltet";
inline constexpr char const* ausschalten = "die Verschlüsselung wurde nicht ausgeschaltet";
inline constexpr char const* download = "der Download wurde nicht gespeichert";
inline constexpr char const* ergebnis = "das Ergebnis wurde nicht gespeichert";

} // namespace texte::speicher_voll

// Our text for a full disk, naming `vorgang` (one of the phrases above).
std::string speicher_voll_text(std::string_view vorgang);

// Whether a system error means the disk (or the user's quota on it) is full: ENOSPC or EDQUOT.
bool ist_speicher_voll(std::error_code const& fehler);

// Whether an error text ends in a full disk's message: SQLite's for SQLITE_FULL, or the input/output text of
// ENOSPC or EDQUOT, alone or after the step that failed ("Umschreiben fehlgeschlagen: database or disk is full").
bool meldet_speicher_voll(std::string_view fehler);

// `ergebnis` as it is, unless its error reports a full disk: then our text naming `vorgang`.
template<class T>
Result<T> bei_vollem_speicher(Result<T> ergebnis, std::string_view vorgang)
{
    if (!ergebnis && meldet_speicher_voll(ergebnis.error()))
        return fail(speicher_voll_text(vorgang));
    return ergebnis;
}

} // namespace quonda_ai_lib

// The speech-recognition texts, byte for byte as the user reads them.
#pragma once

namespace quonda_ai_lib::whisper::texte {

inline constexpr char const* keine_aufnahme = "Keine Sprachaufnahme empfangen.";
inline constexpr char const* kein_modell = "Noch kein Spracherkennungs-Modell geladen.";
inline constexpr char const* blockiert = "Spracherkennung ist blockiert.";
inline constexpr char const* nicht_geladen = "Modell konnte nicht geladen werden: {}";
inline constexpr char const* fehlgeschlagen = "Spracherkennung fehlgeschlagen: {}";
inline constexpr char const* ungueltige_sprache = "Ungültiger Sprachcode: er enthält ein Nullzeichen.";
inline constexpr char const* engine_fehlt = "Die Spracherkennung (whisper.cpp) ist in dieser Fassung nicht eingebaut.";
inline constexpr char const* unbekannter_fehler = "unbekannter Fehler";

// The label of the model download in "listen-progress".
inline constexpr char const* modell_label = "Spracherkennung (whisper, mehrsprachig)";

} // namespace quonda_ai_lib::whisper::texte

// The voice engine's texts and the stages of "voice-progress", byte for byte as the user reads them.
#pragma once

namespace quonda_ai_lib::stimme::texte {

// Stages of "voice-progress".
inline constexpr char const* stufe_venv = "venv";
inline constexpr char const* stufe_voice = "voice";
inline constexpr char const* stufe_installed = "installed";
inline constexpr char const* stufe_voicemodel = "voicemodel";
inline constexpr char const* stufe_error = "error";

// Choosing a voice.
inline constexpr char const* unbekannte_stimme = "Unbekannte Stimme: {}";

// Installing the engine.
inline constexpr char const* richte_ein = "Richte Sprachausgabe ein …";
inline constexpr char const* lade_sprachmodul = "Lade Sprachmodul (piper-tts) …";
// Engine and voice are loaded separately, so this text announces a second step; `speak_text` also
// loads a missing voice by itself.
inline constexpr char const* sprachausgabe_bereit = "Sprachausgabe bereit! Jetzt noch die Stimme laden.";
inline constexpr char const* installation_fehler = "Sprachmodul konnte nicht installiert werden: {}";
// The variant without a placeholder, for a failure that has no detail to show.
inline constexpr char const* installation_fehler_still = "Sprachmodul konnte nicht installiert werden.";

// Loading a voice.
inline constexpr char const* lade_stimme = "Lade Stimme ({}) …";
inline constexpr char const* stimme_bereit = "Stimme bereit!";
inline constexpr char const* ordner_nicht_anlegbar = "Ordner für Stimmen nicht anlegbar: {}";
inline constexpr char const* piper_fehlt = "Das Sprachmodul (piper) fehlt — bitte zuerst „Sprachausgabe einrichten“.";
// Has no placeholder because it covers the case in which Piper left no message to pass on.
inline constexpr char const* keine_meldung = "Die Stimme ließ sich nicht laden (keine Fehlermeldung von piper).";
inline constexpr char const* keine_verbindung = "Die Stimme ließ sich nicht herunterladen — besteht eine Internetverbindung? ({})";
inline constexpr char const* nicht_geladen = "Die Stimme ließ sich nicht laden: {}";
// The placeholder follows "von", so a bare host such as "quonda.ai" reads naturally there.
inline constexpr char const* persona_nicht_geladen = "Quondas Stimme ließ sich nicht von {} laden.";
// Promises that the old voice stays, which holds because downloads are renamed into place only
// after their digests matched.
inline constexpr char const* persona_pruefsumme = "Quondas Stimme kam mit falscher Prüfsumme an — die bisherige bleibt.";
// Belongs to builds whose settings lack the download address or the digests.
inline constexpr char const* persona_nicht_verfuegbar = "Quondas Stimme ist in dieser Fassung nicht verfügbar.";
inline constexpr char const* neue_fassung = "Neue Fassung von Quondas Stimme: {}";

// Speaking.
inline constexpr char const* nicht_eingerichtet = "Noch keine Sprachausgabe eingerichtet.";
// `speak_text` answers this one text whether the input file, the start of Piper, its exit status
// or the missing output was the cause.
inline constexpr char const* sprachausgabe_fehlgeschlagen = "Sprachausgabe fehlgeschlagen.";

} // namespace quonda_ai_lib::stimme::texte

// The texts of the Ollama commands and of their "ollama-setup" stages, as the user reads them.
#pragma once

namespace quonda_ai_lib::ollama_texte {

// "ollama-setup" stages and their messages.
inline constexpr char const* stufe_fertig = "fertig";
inline constexpr char const* stufe_start = "start";
inline constexpr char const* stufe_download = "download";
inline constexpr char const* stufe_extract = "extract";
inline constexpr char const* stufe_fehler = "fehler";

inline constexpr char const* laeuft_bereits = "Ollama läuft bereits.";
// For a program that is present but still has to be started, whereas `laeuft_bereits` speaks of a
// server that is already up.
inline constexpr char const* ist_da = "Ollama ist da — starte es …";
inline constexpr char const* lade = "Lade Ollama (Open Source, MIT) …";
inline constexpr char const* entpacke = "Entpacke Ollama …";
inline constexpr char const* starte = "Starte Ollama …";
inline constexpr char const* laeuft = "Ollama läuft.";

// Failures.
inline constexpr char const* nicht_installiert = "Ollama ist nicht installiert.";
// `ollama_start` fills the placeholder with the error of the failed spawn.
inline constexpr char const* start_unmoeglich = "Ollama liess sich nicht starten: {}";
// Given once all start probes have passed without an answer. The process keeps running, so a later
// `ollama_start` may find the server up.
inline constexpr char const* antwortet_nicht = "Ollama wurde gestartet, antwortet aber nicht.";
inline constexpr char const* download_fehlgeschlagen = "Download fehlgeschlagen — Internetverbindung prüfen.";
inline constexpr char const* entpacken_fehlgeschlagen = "Entpacken fehlgeschlagen.";
// Kept apart from `pruefsumme_falsch`: here there is nothing to compare the download with, there
// the comparison failed.
inline constexpr char const* pruefsumme_fehlt = "Für den Download von Ollama ist keine Prüfsumme veröffentlicht — er wird nicht verwendet.";
inline constexpr char const* pruefsumme_falsch = "Der Download von Ollama ist beschädigt oder verändert (Prüfsumme stimmt nicht) — er wird nicht verwendet.";

// Pulling a model.
inline constexpr char const* nicht_erreichbar = "Ollama ist nicht erreichbar — läuft es?";
inline constexpr char const* pull_fehlgeschlagen = "Ollama-Pull fehlgeschlagen (HTTP {})";
// The same word as `stufe_fertig`, but for the "ollama-pull" event rather than "ollama-setup", so
// either can change without the other.
inline constexpr char const* pull_fertig = "fertig";

} // namespace quonda_ai_lib::ollama_texte

// The Studio runtime's own texts, byte for byte as the user reads them.
#pragma once

namespace quonda_ai_lib::studio::texte {

// Fetching uv
inline constexpr char const* uv_nicht_geladen = "uv ließ sich nicht laden — Internetverbindung prüfen.";
// `uv_holen` picks this only when the download reports a digest mismatch; transfer and status
// errors share `uv_nicht_geladen`, and a file error passes on its own text.
inline constexpr char const* uv_falsche_pruefsumme = "Die geladene uv-Datei hat eine falsche Prüfsumme — abgebrochen.";
inline constexpr char const* uv_nicht_entpackt = "uv ließ sich nicht entpacken.";
// Also the answer when the archive unpacks without the expected release folder: `entpacken` still
// reports success then, and only the later check for "werkzeuge/uv" notices.
inline constexpr char const* uv_fehlt = "uv fehlt nach dem Entpacken.";

// Building an environment
inline constexpr char const* python_nicht_eingerichtet = "Python {} ließ sich nicht einrichten.";
inline constexpr char const* umgebung_nicht_angelegt = "Python-Umgebung konnte nicht angelegt werden.";
inline constexpr char const* pytorch_fehlgeschlagen = "PyTorch-Installation fehlgeschlagen.";
inline constexpr char const* abhaengigkeiten_fehlgeschlagen = "Abhängigkeiten konnten nicht installiert werden.";
// Can appear only when the ComfyUI-GGUF extension's "nodes.py" exists, since `studio_umgebung`
// skips these packages otherwise.
inline constexpr char const* gguf_pakete_fehlgeschlagen = "Die Pakete für GGUF ließen sich nicht installieren.";
// `quonda_venv` and `studio_umgebung` try the same lock without waiting, so either one is refused
// with this text while the other runs.
inline constexpr char const* umgebung_laeuft_schon = "Eine Python-Umgebung wird gerade schon eingerichtet — bitte warten.";

// Progress of a build
inline constexpr char const* meldung_uv = "Hole Quondas eigenes Python (uv) …";
// Stays up while Python is installed too: `meldung_venv` follows under the same stage "venv" only
// after that has succeeded.
inline constexpr char const* meldung_venv = "Richte die Python-Umgebung ein …";
inline constexpr char const* meldung_torch = "Installiere PyTorch (~2,5 GB — dauert ein paar Minuten) …";
inline constexpr char const* meldung_deps = "Installiere ComfyUI-Abhängigkeiten …";

// The backend
inline constexpr char const* start_fehlgeschlagen = "Studio konnte nicht starten: {}";
inline constexpr char const* unbekannter_fehler = "unbekannter Fehler";
inline constexpr char const* fehler = "Fehler";

// The running job
inline constexpr char const* studio_laeuft_nicht = "Das Studio läuft gerade nicht.";

} // namespace quonda_ai_lib::studio::texte

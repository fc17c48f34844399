// The model store's own texts, byte for byte as the user reads them: model files, downloads, the backend's
// installation and its GGUF extension.
#pragma once

namespace quonda_ai_lib::studio::texte {

// Model files
inline constexpr char const* ungueltige_modelldatei = "Ungültige Modelldatei";
// The answer of pull_image_model when there is no checkpoints folder to download into.
inline constexpr char const* studio_nicht_installiert = "Studio nicht installiert";

// The resumable download
inline constexpr char const* download_bereit = "{} ist bereit.";
inline constexpr char const* download_lade = "Lade {} …";
// Name first, then the percentage; the order of the arguments has to match.
inline constexpr char const* download_lade_prozent = "Lade {} … {} %";
// Takes the status text alone. The GGUF installation uses it for HTTP failures, while other
// download failures are passed on with their own text.
inline constexpr char const* download_fehlgeschlagen = "Download fehlgeschlagen (HTTP {})";
inline constexpr char const* download_abgebrochen = "Der Download von {} brach ab: {}";
// The literals are joined by the compiler, so the space before a closing quote is what separates
// the words at the break.
inline constexpr char const* download_steht_still
    = "Der Download steht seit einer Minute still (bei {} %). Versuch es noch einmal — es wird fortgesetzt, nichts "
      "geht verloren.";
// Three placeholders in this order: the name, the bytes that arrived and the bytes expected.
inline constexpr char const* download_beschaedigt
    = "Der Download von {} ist beschädigt angekommen ({} statt {} Byte) — vermutlich durch eine unterbrochene "
      "Verbindung. Bitte nochmal laden, diesmal von vorn.";
// The fixed image model's download fills in "SDXL-Turbo" here after it has deleted the rejected
// file.
inline constexpr char const* download_falsche_pruefsumme
    = "Der Download von {} kam mit falscher Prüfsumme an — er wurde verworfen. Bitte nochmal laden, diesmal von "
      "vorn.";

// The fixed image model
inline constexpr char const* sdxl_lade = "Lade SDXL-Turbo (~6,9 GB) …";
// Filled with a whole number, so half of the file reads "Lade SDXL-Turbo … 50 %".
inline constexpr char const* sdxl_lade_prozent = "Lade SDXL-Turbo … {} %";
inline constexpr char const* sdxl_bereit = "Bildmodell bereit! Studio kann starten.";
inline constexpr char const* modell_download_fehlgeschlagen = "Modell-Download fehlgeschlagen (HTTP {})";

// Installation and repair
inline constexpr char const* comfyui_lade = "Lade ComfyUI (Open Source) von GitHub …";
inline constexpr char const* comfyui_entpacke = "Entpacke ComfyUI …";
// Given between two stages when the application is shutting down; a stage already under way is not
// cut short by that check.
inline constexpr char const* installation_abgebrochen = "Installation abgebrochen: Quonda.ai wird beendet.";
// Stands for any failure of the archive download; the actual cause is not passed on.
inline constexpr char const* comfyui_download_fehlgeschlagen = "Download fehlgeschlagen — Internetverbindung prüfen.";
// Also used when the archive unpacks but lacks the expected top folder.
inline constexpr char const* entpacken_fehlgeschlagen = "Entpacken fehlgeschlagen.";
inline constexpr char const* studio_installiert = "Studio installiert! Jetzt noch das Bildmodell laden.";
inline constexpr char const* studio_repariert = "Studio repariert — es läuft jetzt mit Quondas eigenem Python 3.12.";

// The GGUF extension
inline constexpr char const* gguf_lade = "Lade die GGUF-Erweiterung für ComfyUI …";
inline constexpr char const* gguf_pakete = "Installiere Python-Pakete für GGUF …";
inline constexpr char const* gguf_neustart = "Starte das Studio neu …";
inline constexpr char const* gguf_bereit = "GGUF-Erweiterung ist bereit.";
inline constexpr char const* gguf_nicht_entpackt = "Die GGUF-Erweiterung ließ sich nicht entpacken.";
// Covers a constraints file that could not be written and a pip that did not start, as well as
// pip's own failure.
inline constexpr char const* gguf_pip_fehlgeschlagen = "Die Python-Pakete für GGUF ließen sich nicht installieren (pip).";

} // namespace quonda_ai_lib::studio::texte

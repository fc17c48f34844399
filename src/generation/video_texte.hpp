// The video commands' own texts, byte for byte as the user reads them.
#pragma once

namespace quonda_ai_lib::generation::texte {

inline constexpr char const* videomodell_unvollstaendig = "Videomodell noch nicht vollständig geladen.";
inline constexpr char const* video_abgebrochen = "Die Videoerzeugung wurde abgebrochen.";
inline constexpr char const* video_fehler = "ComfyUI meldet einen Fehler bei der Videoerzeugung: {}";
inline constexpr char const* video_kein_fortschritt = "Seit 20 Minuten kein Fortschritt mehr bei der Videoerzeugung — ComfyUI hängt vermutlich. „Abbrechen“ und neu versuchen; falls es doch noch fertig wird, holt „Letztes Video wiederherstellen“ es nach (Auftrag {}).";
inline constexpr char const* video_zu_lange = "Die Videoerzeugung läuft seit über 6 Stunden — die App wartet nicht länger. Falls ComfyUI trotzdem noch fertig wird: „Letztes Video wiederherstellen“ holt es nach (Auftrag {}).";

// The negative text of the Wan 2.1 graph.
inline constexpr char const* video_negativ = "色调艳丽，过曝，静态，细节模糊不清，字幕，风格，作品，画作，画面，静止，整体发灰，最差质量，低质量，JPEG压缩残留，丑陋的，残缺的，多余的手指，画得不好的手部，画得不好的脸部，畸形的，毁容的，形态畸形的肢体，手指融合，静止不动的画面，杂乱的背景，三条腿，背景人很多，倒着走";

} // namespace quonda_ai_lib::generation::texte

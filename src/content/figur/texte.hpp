// The user-facing texts of the character store and the character package, in one place.
#pragma once

namespace quonda_ai_lib::figur::texte {

inline constexpr char const* ungueltige_figur = "Ungültige Figur";
inline constexpr char const* unbekannte_pose = "Unbekannte Pose: {}";
inline constexpr char const* kein_png = "Kein PNG-Bild";

inline constexpr char const* noch_kein_bild = "Die Figur hat noch kein Bild";
inline constexpr char const* keine_figur_datei = "Keine Quonda-Figur-Datei";
inline constexpr char const* neuere_fassung = "Keine Quonda-Figur-Datei (oder eine neuere Fassung)";
inline constexpr char const* keine_bilder = "Die Datei enthält keine Bilder";
inline constexpr char const* kein_stehendes_bild = "Die Datei enthält kein Bild der stehenden Figur";

// The package's format tag.
inline constexpr char const* paket_format = "quonda-figur/1";

} // namespace quonda_ai_lib::figur::texte

// The user-facing texts of the profiles, in one place.
#pragma once

namespace quonda_ai_lib::profil::texte {

inline constexpr char const* kein_konfigurationsordner = "Kein Konfigurationsordner";
inline constexpr char const* name_fehlt = "Bitte einen Namen angeben";
inline constexpr char const* unbekanntes_profil = "Unbekanntes Profil";
inline constexpr char const* hauptprofil_loeschen = "Das Hauptprofil kann nicht gelöscht werden";
inline constexpr char const* offenes_profil_loeschen = "Das geöffnete Profil kann nicht gelöscht werden";
inline constexpr char const* ungueltiges_profil = "Ungültiges Profil";

// The log line of a registry entry whose id could lead a path astray; filled with the id.
inline constexpr char const* id_uebersprungen = "Profile: Eintrag mit ungültiger Kennung übersprungen: {}";

// The main profile's id and the name it gets when its entry is missing.
inline constexpr char const* haupt_id = "haupt";
inline constexpr char const* haupt_name = "Hauptprofil";

} // namespace quonda_ai_lib::profil::texte

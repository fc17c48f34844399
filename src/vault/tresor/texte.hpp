// The user-facing texts of the vault, in one place.
#pragma once

namespace quonda_ai_lib::tresor::texte {

inline constexpr char const* ungueltige_adresse = "Ungültige Datenbank-Adresse";
// Filled with the database URL as the caller gave it.
inline constexpr char const* nicht_geoeffnet = "Datenbank nicht geöffnet: {}";

inline constexpr char const* umschreiben_fehlgeschlagen = "Umschreiben fehlgeschlagen: {}";
inline constexpr char const* kopie_weicht_ab
    = "Die verschlüsselte Kopie stimmt nicht mit dem Original überein — nichts geändert.";

// The connection pool's own messages.
inline constexpr char const* pool_zeitueberschreitung = "Zeitüberschreitung beim Warten auf eine Datenbankverbindung";
inline constexpr char const* pool_geschlossen = "Die Datenbankverbindungen sind geschlossen";
inline constexpr char const* kein_sqlcipher
    = "Die Datenbank-Bibliothek kann nicht verschlüsseln (SQLCipher fehlt) — die Datenbank wird nicht geöffnet";

} // namespace quonda_ai_lib::tresor::texte

// The phone sync's own texts: command errors and the bodies of its HTTP answers.
#pragma once

namespace quonda_ai_lib::sync::texte {

inline constexpr char const* token_zu_kurz = "Token zu kurz";
inline constexpr char const* kein_kabel
    = "Kein Kabel gefunden: Handy per USB anschließen und am Handy „USB-Tethering“ einschalten (Einstellungen → Hotspot & Tethering).";
// "{port}", "{system message}"
inline constexpr char const* port_nicht_frei = "Port {} nicht frei: {}";

inline constexpr char const* body_token = "{\"fehler\":\"Token\"}";
inline constexpr char const* body_zeit = "{\"fehler\":\"Zeit\"}";
inline constexpr char const* body_leer = "{}";

inline constexpr char const* ereignis_anfrage = "sync-anfrage";

} // namespace quonda_ai_lib::sync::texte

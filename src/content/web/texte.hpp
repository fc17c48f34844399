// The user-facing texts of the web search, in one place.
#pragma once

namespace quonda_ai_lib::web::texte {

inline constexpr char const* kein_begriff = "Kein Suchbegriff.";
inline constexpr char const* begriff_zu_lang = "Der Suchbegriff ist zu lang (höchstens 200 Zeichen).";
inline constexpr char const* ausgeschaltet = "Die Websuche ist ausgeschaltet.";
inline constexpr char const* instanz_ungueltig = "Die Adresse der Instanz ist ungültig.";
inline constexpr char const* instanz_nicht_https = "Die Instanz muss mit https:// beginnen (http nur im eigenen Netz).";
inline constexpr char const* kein_json
    = "Diese Instanz liefert kein JSON (in den Einstellungen der Instanz „json“ als Format erlauben).";
inline constexpr char const* brave_ohne_schluessel = "Für Brave Search fehlt der Schlüssel (Einstellungen → Websuche).";
inline constexpr char const* unerwartete_antwort = "Unerwartete Antwort: {}";
inline constexpr char const* keine_verbindung = "Keine Verbindung: {}";
inline constexpr char const* fehlerstatus = "Der Suchdienst antwortete mit Fehler {}";
inline constexpr char const* zu_gross = "Die Antwort des Suchdienstes ist zu groß.";

// Sent with every request.
inline constexpr char const* user_agent = "Quonda (lokale KI; Suchbegriff auf ausdrueckliche Bitte)";

// The client's own text for a redirect it does not follow.
inline constexpr char const* weiterleitung_abgelehnt = "redirect to {} refused";

} // namespace quonda_ai_lib::web::texte

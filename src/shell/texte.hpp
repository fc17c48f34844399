// The application shell's own texts, byte for byte as the user reads them.
#pragma once

namespace quonda_ai_lib::texte {

// Links
inline constexpr char const* nur_https = "Nur https-Links erlaubt";

// Data locations and their removal
inline constexpr char const* ort_daten = "Deine Inseln, Chats, Bilder, Töne, Videos, Studio und Stimmen";
inline constexpr char const* ort_einstellungen = "Einstellungen";
inline constexpr char const* ort_lokale_daten = "Lokale Daten (Windows: Browser-Speicher der App)";
inline constexpr char const* ort_zwischenspeicher = "Zwischenspeicher";
inline constexpr char const* ort_protokolle = "Protokolle";
inline constexpr char const* ort_browser_speicher = "Browser-Speicher der App";
inline constexpr char const* ort_sicherung = "Sicherung einer früheren Einrichtung";
inline constexpr char const* ort_ollama = "Sprachmodelle von Ollama — auch andere Programme können sie nutzen";
inline constexpr char const* unbekannter_ort = "Unbekannter Ort — nichts entfernt.";
// Ends in a colon and a space, ready for the details to follow directly.
inline constexpr char const* nicht_alles_im_papierkorb = "Nicht alles ließ sich in den Papierkorb legen: ";

// Tray menu
inline constexpr char const* tray_tooltip = "Quonda.ai";
// The tray handler decides by item id, so rewording one of these labels does not change what a
// click does.
inline constexpr char const* tray_welt = "Vollbildwelt öffnen / schließen";
// One label serves both directions: the text is fixed when the menu is built, and the click looks
// at the window to decide.
inline constexpr char const* tray_toggle = "Quonda zeigen / verstecken";
inline constexpr char const* tray_center = "Quonda zurückholen";
// Also names both directions, as this item carries no check mark to show its state.
inline constexpr char const* tray_mini = "Mini-Quonda am Cursor an / aus";
// The label of the one item that `tray_icon` gives a check mark.
inline constexpr char const* tray_vorne = "Immer im Vordergrund";
inline constexpr char const* tray_quit = "Quonda beenden";

// The page's secrets; the keychain's own message fills "{}" and never holds a secret
inline constexpr char const* geheimnis_name_ungueltig
    = "Ungültiger Name für ein Geheimnis: erlaubt sind 1 bis 64 Zeichen aus A–Z, a–z, 0–9, „_“, „-“ und „.“";
// Keep exactly one "{}" in this text and the two below; a message without it would lose the
// keychain's reason.
inline constexpr char const* geheimnis_nicht_gelesen = "Geheimnis konnte nicht gelesen werden: {}";
inline constexpr char const* geheimnis_nicht_gespeichert = "Geheimnis konnte nicht gespeichert werden: {}";
inline constexpr char const* geheimnis_nicht_geloescht = "Geheimnis konnte nicht gelöscht werden: {}";

} // namespace quonda_ai_lib::texte

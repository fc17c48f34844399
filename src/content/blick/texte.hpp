// The screen capture's texts.
#pragma once

namespace quonda_ai_lib::blick::texte {

// "{the desktop's message}"
inline constexpr char const* nicht_gestartet
    = "Ich konnte die Bildschirmaufnahme nicht starten: {}. Läuft Quonda in einer X11-Sitzung (unter Wayland über XWayland)?";
// "{the desktop's message}"
inline constexpr char const* nicht_geschaut
    = "Ich konnte nicht auf den Bildschirm schauen (X11: {}). Läuft Quonda in einer X11-Sitzung (unter Wayland über XWayland)?";
// Has no placeholder and is answered as it stands, when the full-size PNG is smaller than
// `mindestens_bytes`.
inline constexpr char const* leer
    = "Der Blick auf den Bildschirm kam leer zurück — vermutlich gibt die Sitzung den Bildschirm nicht heraus (unter Wayland sieht XWayland nur die Fenster von X11-Programmen). Bitte in einer X11-Sitzung anmelden, Quonda über das Symbol im Infobereich ganz beenden (nicht nur das Fenster schließen) und neu öffnen.";
// One text for each refusal of the path in `keep_screenshot`: a relative path, another folder, a
// missing file, or something that is not a regular file, such as a link.
inline constexpr char const* nicht_im_zwischenordner
    = "Nur eine gerade gemachte Bildschirmaufnahme aus dem Zwischenordner lässt sich behalten.";

} // namespace quonda_ai_lib::blick::texte

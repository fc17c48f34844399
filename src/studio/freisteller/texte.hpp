// The background removal's own texts, byte for byte as the user reads them.
#pragma once

namespace quonda_ai_lib::studio::freisteller::texte {

// Holds the German user texts for setting up and running the background removal as compile-time
// constants, so that wording changes stay in one place.
inline constexpr char const* modell_label = "Freistell-Modell (BiRefNet)";
inline constexpr char const* braucht_studio = "Zum Freistellen braucht Quonda das Bildstudio — bitte zuerst einrichten.";
inline constexpr char const* richte_ein = "Richte das Freistellen ein …";
inline constexpr char const* onnxruntime_fehlgeschlagen = "onnxruntime ließ sich nicht installieren.";
inline constexpr char const* bereit = "Freistellen ist bereit.";
inline constexpr char const* nicht_eingerichtet = "Das Freistellen ist noch nicht eingerichtet.";
// The placeholder takes the reason, so a caller has to format this text before showing it.
inline constexpr char const* fehlgeschlagen = "Freistellen fehlgeschlagen: {}";
inline constexpr char const* unbekannter_fehler = "unbekannter Fehler";

} // namespace quonda_ai_lib::studio::freisteller::texte

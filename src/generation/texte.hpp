// Studio generation's own texts, byte for byte as the user reads them.
#pragma once

namespace quonda_ai_lib::generation::texte {

// The request pipeline
inline constexpr char const* studio_aus = "Das Studio läuft nicht — bitte in den Einstellungen starten.";
// The placeholder takes the entire JSON reply as `einreichen` received it, including a rejection's
// error object.
inline constexpr char const* unerwartete_antwort = "Unerwartete Studio-Antwort: {}";
// The doubled backslash is source escaping; the user reads a single one.
inline constexpr char const* knoten_id_ungueltig = "Ungültige Knoten-ID: Sie muss ein einfacher Name sein, ohne „/“, „\\“ oder Nullbyte, und nicht „.“ oder „..“.";
// The placeholder takes the text of the HTTP status, for an answer to "/view" other than 200.
inline constexpr char const* datei_nicht_geliefert = "Das Studio lieferte die fertige Datei nicht aus: {}";
// Carries the JSON parser's message when the reply to a submission cannot be read. During the wait
// an unreadable reply only uses up a poll.
inline constexpr char const* antwort_unlesbar = "error decoding response body: {}";

// Covers
inline constexpr char const* kein_bildmodell = "Kein Bildmodell installiert.";
inline constexpr char const* ausgangsbild_fehlt = "Ausgangsbild nicht gefunden.";
inline constexpr char const* bild_neustart = "Das Bildstudio lief noch aus einer früheren Sitzung und hatte seine Verbindung verloren. Es startet gerade neu — bitte in einer Minute noch einmal versuchen.";
inline constexpr char const* bild_fehler = "Das Bildstudio meldet einen Fehler: {}";
inline constexpr char const* bild_zeitueberschreitung = "Zeitüberschreitung bei der Bildgenerierung.";

// Sounds
inline constexpr char const* kein_tonmodell = "Kein Tonmodell installiert.";
// Tested after the checkpoint, so a user who lacks both reads `kein_tonmodell` first.
inline constexpr char const* text_encoder_fehlt = "Text-Encoder für Stable Audio fehlt noch — einmal die Seite neu öffnen, um ihn zu laden.";
inline constexpr char const* ton_fehler = "ComfyUI meldet einen Fehler bei der Tonerzeugung: {}";
// The 10 minutes are fixed text that fits the default settings, 600 polls with a pause of 1000 ms
// each. Whoever changes `ton_abfragen` or `abfrage_pause` must adjust this sentence too.
inline constexpr char const* ton_zeitueberschreitung = "Zeitüberschreitung bei der Tonerzeugung (über 10 Minuten) — vermutlich ist die Hardware für dieses Modell zu langsam.";

} // namespace quonda_ai_lib::generation::texte

// The texts of the media import and the file readers.
#pragma once

namespace quonda_ai_lib::medien::texte {

inline constexpr char const* datei_nicht_gefunden = "Datei nicht gefunden.";
inline constexpr char const* knoten_ungueltig
    = "Ungültige Bereichs-ID: Sie muss ein einzelner Ordnername sein (nicht leer, ohne „/“, nicht „.“ oder „..“).";
// "{the extractor's message}"
inline constexpr char const* pdf_fehler = "PDF konnte nicht gelesen werden: {}";

// The extractor's own messages.
inline constexpr char const* pdf_kein_dokument = "kein PDF-Dokument oder beschädigt";
inline constexpr char const* pdf_gesperrt = "das Dokument ist mit einem Passwort geschützt";
inline constexpr char const* pdf_zu_gross = "die Datei ist größer als 2 GiB";
inline constexpr char const* pdf_seite = "Seite {} lässt sich nicht öffnen";

} // namespace quonda_ai_lib::medien::texte

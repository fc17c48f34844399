// The terms of use as they are shown and agreed to. The date after "Stand" is the terms' version: changing it
// asks every user to agree again. `{anbieter}` is filled from the maker's settings (see `anbieterText`).
export const NUTZUNGSBEDINGUNGEN = `# Nutzungsbedingungen für Quonda.ai

Stand 16.12.2026

---

## 1. Geltungsbereich

Diese Bedingungen gelten für die Nutzung der Anwendung Quonda.ai (im Folgenden „Quonda“) auf deinem Gerät, einschließlich aller Begleiter-Figuren, Inseln, Spiele und Werkzeuge, die Quonda mitbringt.

## 2. Anbieter und Kontakt

{anbieter}

## 3. Was Quonda ist

Quonda ist ein persönlicher Begleiter auf deinem Schreibtisch. Quonda ordnet Gedanken in Inseln, chattet mit dir, malt Bilder und liest vor. Alle Funktionen laufen auf deinem eigenen Rechner.

## 4. Lokale Verarbeitung deiner Daten

Quonda speichert Chats, Notizen, Bilder und Einstellungen ausschließlich in deinem Nutzerordner:

- Es gibt **kein Konto**, keine Cloud, kein Tracking und keine Telemetrie.
- Du kannst deine Daten jederzeit exportieren oder löschen.
- Die Verschlüsselung deines Tresors schaltest du in den Einstellungen ein.

## 5. Verbindungen nach außen

Quonda verbindet sich nur dann mit dem Internet, wenn du es ausdrücklich auslöst:

| Anlass | Was übertragen wird |
|---|---|
| Modelle laden | die Anfrage nach der Modelldatei |
| Websuche (standardmäßig aus) | nur der Suchbegriff, den du vorher siehst |
| Aktualisierungen | die Abfrage der neuesten Version |

## 6. Künstliche Intelligenz

Die Begleiter sind KI, keine Menschen. Ihre Antworten können falsch oder erfunden sein:

1. Prüfe wichtige Aussagen selbst.
2. Quonda ersetzt keine fachliche, rechtliche oder medizinische Beratung.
  - Das gilt auch dann, wenn eine Antwort sehr sicher klingt.
3. Erzeugte Bilder, Töne und Videos sind KI-generiert.

## 7. Modelle und Lizenzen

Quonda nutzt Open-Source-Modelle und -Werkzeuge Dritter. Für sie gelten deren eigene Lizenzen; eine Übersicht steht unter Einstellungen → System → Transparenz & Rechtliches.

## 8. Deine Inhalte

Was du schreibst, malst oder importierst, bleibt deins. Für erzeugte Inhalte bist du selbst verantwortlich, insbesondere bei einer Veröffentlichung: kennzeichne KI-Inhalte und verletze keine Rechte anderer.

## 9. Nicht erlaubte Nutzung

Quonda darf nicht genutzt werden, um andere zu täuschen, zu belästigen oder ihnen zu schaden, etwa durch Deepfakes echter Menschen ohne deren Einwilligung.

## 10. Lichteffekte und Gesundheit

Quonda nutzt Leuchten, Funkeln und teils schnelle Lichtwechsel. Bei Lichtempfindlichkeit oder Epilepsie schalte **Lichteffekte ruhig** ein; das geht jederzeit.

## 11. Verfügbarkeit und Haftung

Quonda wird so bereitgestellt, wie es ist. Für Vorsatz und grobe Fahrlässigkeit sowie nach zwingenden gesetzlichen Vorschriften wird gehaftet; im Übrigen ist die Haftung ausgeschlossen, soweit das Gesetz es erlaubt. Sichere wichtige Daten regelmäßig.

## 12. Änderungen dieser Bedingungen

Ändern sich diese Bedingungen, zeigt Quonda sie beim nächsten Start erneut. Du kannst zustimmen oder ablehnen; lehnst du ab, gelten für dich weiter die Bedingungen, denen du zuletzt zugestimmt hast.

## 13. Schlussbestimmungen

Es gilt deutsches Recht. Sollte eine Bestimmung unwirksam sein, bleiben die übrigen wirksam.

---

### Offene Punkte

- Formulierungen vor einer Veröffentlichung fachlich prüfen lassen.
`;

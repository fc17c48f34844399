// Texts of an area's content outside the chat: the gallery, the chronicle, deleting things that lie on several
// areas, and the side tree's unplaced section. German and English side by side.
const INHALTE: readonly [string, string, string][] = [
    ["galerie.alle", "Alle", "All"],
    ["galerie.dieseInsel", "Diese Insel", "This island"],
    ["galerie.ki", "KI-Bilder", "AI pictures"],
    ["galerie.importiert", "Importiert", "Imported"],
    ["galerie.blick", "Blicke", "Looks"],
    ["galerie.videos", "Videos", "Videos"],
    ["galerie.waehleBild", "Wähle ein Bild", "Choose a picture"],
    ["galerie.filter", "Filter", "Filter"],
    ["galerie.suche", "Bilder suchen …", "Search pictures …"],
    ["galerie.waehlen", "Auswählen", "Select"],
    ["galerie.aufsBoard", "Aufs Whiteboard legen ({n})", "Put on the whiteboard ({n})"],
    ["galerie.keineInsel", "Keine Insel geöffnet.", "No island open."],
    ["galerie.leer", "Noch keine Bilder.", "No pictures yet."],
    ["galerie.nichtsGefunden", "Nichts gefunden.", "Nothing found."],
    ["galerie.zuInsel", "Zur Insel", "To the island"],
    ["galerie.zu", "Schließen", "Close"],
    ["galerie.liegtDort", "Liegt jetzt auf dem Whiteboard: {n}", "Now on the whiteboard: {n}"],
    ["galerie.boardOeffnen", "Whiteboard öffnen", "Open the whiteboard"],
    ["galerie.beschreibeAn", "Bilder beschreiben lassen", "Have pictures described"],
    ["galerie.beschreibeHinweis", "Ein Modell, das sehen kann, beschreibt neue Bilder, damit Du sie findest.", "A model that can see describes new pictures so that you can find them."],
    ["galerie.beschreibe", "Beschreibe Bilder … {fertig}/{gesamt}", "Describing pictures … {fertig}/{gesamt}"],
    ["galerie.beschreibeWartet", "Wartet, bis der Chat frei ist …", "Waiting until the chat is free …"],
    ["galerie.keinModell", "Dafür fehlt ein Modell, das sehen kann.", "A model that can see is missing for that."],
    ["galerie.ansicht.liste", "Liste", "List"],
    ["galerie.ansicht.bilder", "Bilder", "Pictures"],

    ["chr.conversation", "Gespräch", "Conversation"],
    ["chr.gone", "Dieser Bereich existiert nicht mehr", "This area no longer exists"],
    ["chr.leer", "Hier sammelt sich, was du tust: angelegte Bereiche, entstandene Bilder, Notizen auf dem Whiteboard. Fang einfach an — deine Spur schreibt sich von selbst.", "What you do gathers here: areas created, pictures made, notes on the whiteboard. Just begin — your trail writes itself."],
    ["chr.titel", "Chronik", "Chronicle"],
    ["zeit.heute", "Heute", "Today"],
    ["zeit.gestern", "Gestern", "Yesterday"],
    ["chr.jump", "Zu „{label}\" springen", "Go to “{label}”"],
    ["chr.clearAll", "Die ganze Chronik löschen? Deine Bereiche, Bilder und Gespräche bleiben — nur die Spur verschwindet.", "Delete the whole chronicle? Your areas, pictures and conversations stay — only the trail goes."],
    ["chr.clearOld", "Alles löschen, was älter als {tage} Tage ist?", "Delete everything older than {tage} days?"],
    ["chr.areaCreated", "Bereich angelegt", "Area created"],
    ["chr.image", "Bild entstanden", "Picture made"],
    ["chr.notes", "Notizen", "Notes"],
    ["chr.whiteboard", "Whiteboard", "Whiteboard"],
    ["chr.exported", "Exportiert", "Exported"],

    ["del.onlyHere", "Er liegt nur hier — sonst nirgends.", "It lies only here — nowhere else."],
    ["del.nowhere", "Er liegt auf keiner Fläche mehr.", "It no longer lies on any surface."],
    ["del.everywhereHint", "Überall löschen entfernt es aus allen Bereichen.", "Deleting everywhere removes it from every area."],
    ["del.hereHint", "Hier entfernen lässt es in den anderen Bereichen liegen.", "Removing it here leaves it in the other areas."],

    ["side.opens", "öffnet {label}", "opens {label}"],
    ["side.openFirst", "Öffne zuerst einen Bereich.", "Open an area first."],
    ["side.putBack", "Zurücklegen", "Put back"],
    ["side.deleteForever", "Endgültig löschen", "Delete for good"],
];

const tabelle = (spalte: 1 | 2): Record<string, string> => Object.fromEntries(INHALTE.map((z) => [z[0], z[spalte]]));

export const inhalteDe = tabelle(1);
export const inhalteEn = tabelle(2);

// Texts the native side answers in German, rendered in the interface's language: a full disk, naming what was
// not done, and a statement of the page that the vault refused, naming why. The German column repeats the
// native side's words exactly, so that a text is recognised by them.

export const VOLL = "Der Speicherplatz ist voll: ";

export const VORGAENGE: readonly [string, string, string][] = [
    ["sqlAenderung", "die Änderung wurde nicht gespeichert", "the change was not saved"],
    ["sqlAbfrage", "die Abfrage wurde nicht ausgeführt", "the query was not run"],
    ["datei", "die Datei wurde nicht gespeichert", "the file was not saved"],
    ["kopie", "die Kopie wurde nicht gespeichert", "the copy was not saved"],
    ["protokoll", "die Protokollzeile wurde nicht gespeichert", "the log line was not saved"],
    ["profile", "die Änderung an den Profilen wurde nicht gespeichert", "the change to the profiles was not saved"],
    ["einschalten", "die Verschlüsselung wurde nicht eingeschaltet", "encryption was not switched on"],
    ["ausschalten", "die Verschlüsselung wurde nicht ausgeschaltet", "encryption was not switched off"],
    ["download", "der Download wurde nicht gespeichert", "the download was not saved"],
    ["ergebnis", "das Ergebnis wurde nicht gespeichert", "the result was not saved"],
];

export const VERWEIGERT = "Diese SQL-Anweisung ist nicht erlaubt: ";

// What follows the refused statement's name and " — ".
export const GRUENDE: readonly [string, string, string][] = [
    ["anhaengen", "die Oberfläche darf keine Datenbank anhängen oder abhängen", "the interface may not attach or detach a database"],
    ["schluessel", "die Oberfläche darf den Schlüssel und die Verschlüsselung nicht ändern", "the interface may not change the key or the encryption"],
    ["erweiterung", "die Oberfläche darf keine Erweiterung laden", "the interface may not load an extension"],
    ["schema", "das Schema ändert die Oberfläche nur mit CREATE, ALTER und DROP", "the interface changes the schema only with CREATE, ALTER and DROP"],
    ["kopie", "die Oberfläche darf die Datenbank nicht in eine andere Datei schreiben", "the interface may not write the database into another file"],
    ["neuSchreiben", "die Datenbank schreibt nur die Anwendung selbst neu", "only the application itself rewrites the database"],
    ["nurLesen", "diese Einstellung darf die Oberfläche nur lesen", "the interface may only read this setting"],
    ["einstellung", "diese Einstellung der Datenbank liest und ändert nur die Anwendung selbst", "only the application itself reads and changes this database setting"],
];

const tabelle = (spalte: 1 | 2): Record<string, string> => ({
    "voll.vorlage": spalte === 1 ? `${VOLL}{was}.` : "The disk is full: {was}.",
    ...Object.fromEntries(VORGAENGE.map((z) => [`voll.${z[0]}`, z[spalte]])),
    "verweigert.vorlage": spalte === 1 ? `${VERWEIGERT}{was} — {grund}.` : "This SQL statement is not allowed: {was} — {grund}.",
    ...Object.fromEntries(GRUENDE.map((z) => [`verweigert.${z[0]}`, z[spalte]])),
});

export const nativDe = tabelle(1);
export const nativEn = tabelle(2);

// Texts the native side answers in German, rendered in the interface's language: a full disk, naming what was
// not done. The German column repeats the native side's words exactly, so that a text is recognised by them.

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

const tabelle = (spalte: 1 | 2): Record<string, string> => ({
    "voll.vorlage": spalte === 1 ? `${VOLL}{was}.` : "The disk is full: {was}.",
    ...Object.fromEntries(VORGAENGE.map((z) => [`voll.${z[0]}`, z[spalte]])),
});

export const nativDe = tabelle(1);
export const nativEn = tabelle(2);

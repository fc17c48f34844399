// The update's chat texts, German and English side by side.
const AKTUALISIERUNG: [string, string, string][] = [
    ["update.none", "✓ Du hast bereits die neueste Fassung von mir.", "✓ You already have my newest version."],
    ["update.found", "✨ Es gibt mich in neu: Version {version}.", "✨ There is a new me: version {version}."],
    [
        "update.loading",
        "Ich lade sie im Hintergrund und starte dann einmal kurz neu — deine Bereiche, Chats und Bilder bleiben alle erhalten.",
        "I'm loading it in the background and will then restart once — your areas, chats and pictures all stay.",
    ],
    ["update.failed", "Das Update auf {version} hat nicht geklappt — tut mir leid.", "The update to {version} did not work — sorry."],
    ["update.what", "Was dabei schiefging: {fehler}", "What went wrong: {fehler}"],
    [
        "update.byHand",
        "Falls du mich über die Paketverwaltung installiert hast, aktualisiere mich bitte dort. Du kannst es über ⚙️ → „Nach Updates suchen“ noch einmal versuchen.",
        "If you installed me through the package manager, please update me there. You can try again via ⚙️ → “Check for updates”.",
    ],
    [
        "update.byHandPage",
        "Falls du mich über die Paketverwaltung installiert hast, aktualisiere mich bitte dort. Du kannst es über ⚙️ → „Nach Updates suchen“ noch einmal versuchen, oder mich von Hand holen: {seite} — einfach die Programmdatei ersetzen, deine Bereiche bleiben erhalten.",
        "If you installed me through the package manager, please update me there. You can try again via ⚙️ → “Check for updates”, or get me by hand: {seite} — simply replace the program file, your areas stay.",
    ],
    [
        "update.offline",
        "Ich konnte gerade nicht nach Aktualisierungen schauen — bist du online? Du kannst es später nochmal versuchen.",
        "I couldn't look for updates just now — are you online? You can try again later.",
    ],
    ["update.rows", "Aktualisierungen", "Updates"],
    ["update.downloading", "Lade neue Fassung …", "Loading the new version …"],
    ["update.restarting", "Fertig — starte neu …", "Done — restarting …"],
];

const tabelle = (spalte: 1 | 2): Record<string, string> => Object.fromEntries(AKTUALISIERUNG.map((z) => [z[0], z[spalte]]));

export const aktualisierungDe = tabelle(1);
export const aktualisierungEn = tabelle(2);

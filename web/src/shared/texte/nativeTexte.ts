// Texts the native side answers in German, rendered in the interface's language. The German column of each
// native phrase repeats the native side's words exactly, so that a text is recognised by them:
// - a full disk, naming what was not done;
// - a statement of the page that the vault refused, naming why;
// - fixed failures and stages (the update check, the language engine's set-up);
// - failures that end in a library's or the backend's own words ("Keine Verbindung: …", a dropped download,
//   the Studio's rejection with its JSON reply): shown with the cause in words, the raw part kept for the log.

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

/** Whole native texts: key, the native words, the German and the English text shown. */
export const GANZE: readonly [string, string, string, string][] = [
    [
        "nativ.keinUpdateServer",
        "Für diese Fassung ist kein Update-Server eingerichtet.",
        "Für diese Fassung ist kein Update-Server eingerichtet — ich kann also nicht nachsehen, ob es eine neuere gibt. Neue Fassungen kommen dorther, wo du mich installiert hast.",
        "This build has no update server configured — so I can't look for a newer version. New versions come from wherever you installed me.",
    ],
    ["nativ.ollama.laeuftBereits", "Ollama läuft bereits.", "Ollama läuft bereits.", "Ollama is already running."],
    ["nativ.ollama.istDa", "Ollama ist da — starte es …", "Ollama ist da — starte es …", "Ollama is here — starting it …"],
    ["nativ.ollama.lade", "Lade Ollama (Open Source, MIT) …", "Lade Ollama (Open Source, MIT) …", "Loading Ollama (open source, MIT) …"],
    ["nativ.ollama.entpacke", "Entpacke Ollama …", "Entpacke Ollama …", "Unpacking Ollama …"],
    ["nativ.ollama.starte", "Starte Ollama …", "Starte Ollama …", "Starting Ollama …"],
    ["nativ.ollama.laeuft", "Ollama läuft.", "Ollama läuft.", "Ollama is running."],
    ["nativ.ollama.nichtInstalliert", "Ollama ist nicht installiert.", "Ollama ist nicht installiert.", "Ollama is not installed."],
    [
        "nativ.ollama.antwortetNicht",
        "Ollama wurde gestartet, antwortet aber nicht.",
        "Ollama wurde gestartet, antwortet aber nicht.",
        "Ollama was started but does not answer.",
    ],
    [
        "nativ.downloadFehlgeschlagen",
        "Download fehlgeschlagen — Internetverbindung prüfen.",
        "Download fehlgeschlagen — Internetverbindung prüfen.",
        "Download failed — check the internet connection.",
    ],
    ["nativ.entpackenFehlgeschlagen", "Entpacken fehlgeschlagen.", "Entpacken fehlgeschlagen.", "Unpacking failed."],
    [
        "nativ.ollama.pruefsummeFehlt",
        "Für den Download von Ollama ist keine Prüfsumme veröffentlicht — er wird nicht verwendet.",
        "Für den Download von Ollama ist keine Prüfsumme veröffentlicht — er wird nicht verwendet.",
        "No checksum is published for the Ollama download — it is not used.",
    ],
    [
        "nativ.ollama.pruefsummeFalsch",
        "Der Download von Ollama ist beschädigt oder verändert (Prüfsumme stimmt nicht) — er wird nicht verwendet.",
        "Der Download von Ollama ist beschädigt oder verändert (Prüfsumme stimmt nicht) — er wird nicht verwendet.",
        "The Ollama download is damaged or altered (the checksum does not match) — it is not used.",
    ],
    [
        "nativ.ollama.nichtErreichbar",
        "Ollama ist nicht erreichbar — läuft es?",
        "Ollama ist nicht erreichbar — läuft es?",
        "Ollama cannot be reached — is it running?",
    ],
];

/** Native texts that end in outside words: key, the native beginning, the German and the English text shown. */
export const ANFAENGE = {
    keineVerbindung: "Keine Verbindung: ",
    studioAntwort: "Unerwartete Studio-Antwort: ",
    downloadAbgebrochen: /^Der Download von (.+) brach ab: (.*)$/s,
} as const;

/** A connection's failure in words, by the library's message: key, pattern, German, English. */
export const URSACHEN: readonly [string, RegExp, string, string][] = [
    [
        "nativ.ursache.name",
        /resolve (host|proxy)|name or service not known|no address associated/i,
        "der Name des Servers ließ sich nicht auflösen, vermutlich fehlt die Internetverbindung",
        "the server's name could not be looked up, probably there is no internet connection",
    ],
    ["nativ.ursache.zeit", /timed? ?out|timeout/i, "der Server hat zu lange nicht geantwortet", "the server took too long to answer"],
    [
        "nativ.ursache.abgelehnt",
        /failed to connect|couldn't connect|could not connect|connection refused/i,
        "der Server nimmt keine Verbindung an",
        "the server does not accept a connection",
    ],
    [
        "nativ.ursache.sicher",
        /ssl|tls|certificate|handshake/i,
        "die sichere Verbindung ließ sich nicht herstellen",
        "the secure connection could not be made",
    ],
    [
        "nativ.ursache.weiterleitung",
        /redirect/i,
        "der Server leitete an eine nicht erlaubte Adresse weiter",
        "the server redirected to an address that is not allowed",
    ],
    [
        "nativ.ursache.abbruch",
        /receiv|transfer closed|reset|send failure|partial|empty reply|closed|broken pipe/i,
        "die Verbindung ist mittendrin abgebrochen",
        "the connection broke off midway",
    ],
];

const FESTE: readonly [string, string, string][] = [
    ["nativ.ursache.sonst", "die Verbindung ist gestört", "the connection failed"],
    ["nativ.keineVerbindung", "Keine Verbindung: {ursache}.", "No connection: {ursache}."],
    ["nativ.studioAbgelehnt", "Das Studio hat den Auftrag abgelehnt: {grund}", "The Studio rejected the job: {grund}"],
    ["nativ.studioOhneGrund", "Das Studio hat den Auftrag ohne Begründung abgelehnt.", "The Studio rejected the job without giving a reason."],
    [
        "nativ.downloadAbgebrochen",
        "Der Download von {label} ist abgebrochen: {ursache}. Versuch es noch einmal — er wird fortgesetzt, nichts geht verloren.",
        "The download of {label} broke off: {ursache}. Try again — it resumes, nothing is lost.",
    ],
];

const tabelle = (spalte: 1 | 2): Record<string, string> => ({
    "voll.vorlage": spalte === 1 ? `${VOLL}{was}.` : "The disk is full: {was}.",
    ...Object.fromEntries(VORGAENGE.map((z) => [`voll.${z[0]}`, z[spalte]])),
    "verweigert.vorlage": spalte === 1 ? `${VERWEIGERT}{was} — {grund}.` : "This SQL statement is not allowed: {was} — {grund}.",
    ...Object.fromEntries(GRUENDE.map((z) => [`verweigert.${z[0]}`, z[spalte]])),
    ...Object.fromEntries(GANZE.map((z) => [z[0], z[spalte + 1]])),
    ...Object.fromEntries(URSACHEN.map((z) => [z[0], z[spalte + 1]])),
    ...Object.fromEntries(FESTE.map((z) => [z[0], z[spalte]])),
});

export const nativDe = tabelle(1);
export const nativEn = tabelle(2);

/** The key of a connection failure's cause, from the library's message. */
export function ursachenSchluessel(bibliothek: string): string {
    return URSACHEN.find((z) => z[1].test(bibliothek))?.[0] ?? "nativ.ursache.sonst";
}

/**
 * The backend's own reason from its JSON reply to a rejected job: the first node error's message with its
 * details, else the reply's error message with its details; null when the reply names none.
 */
export function studioGrund(antwort: string): string | null {
    let wert: unknown;
    try {
        wert = JSON.parse(antwort);
    } catch {
        return null;
    }
    const text = (v: unknown) => (typeof v === "string" ? v.trim() : "");
    const mitDetails = (e: unknown): string | null => {
        if (!e || typeof e !== "object") return null;
        const o = e as Record<string, unknown>;
        const nachricht = text(o.message);
        const details = text(o.details);
        if (!nachricht) return details || null;
        return details ? `${nachricht} (${details})` : nachricht;
    };
    if (!wert || typeof wert !== "object") return null;
    const o = wert as Record<string, unknown>;
    const knoten = o.node_errors && typeof o.node_errors === "object" ? Object.values(o.node_errors as Record<string, unknown>) : [];
    for (const k of knoten) {
        const fehler = k && typeof k === "object" ? (k as Record<string, unknown>).errors : null;
        const erster = Array.isArray(fehler) ? mitDetails(fehler[0]) : null;
        if (erster) return erster;
    }
    return mitDetails(o.error) ?? (text(o.error) || null);
}

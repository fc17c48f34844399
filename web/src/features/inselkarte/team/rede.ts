// What the team says: who answers a message, the answers by simple rules, the texts for the language model,
// cleaning a model's answer, and the lines the figures say on their own.
import type { FigurName } from "./bewegung";

export type Held = "lehrling" | "zora";

export const NAMEN: Readonly<Record<FigurName, string>> = { lehrling: "Ruzevozodezira", zora: "Zora", omni: "Ziru" };
export const ROLLEN: Readonly<Record<FigurName, string>> = { lehrling: "Zauberer", zora: "Packer", omni: "Begleiterin" };

export const anderer = (h: Held): Held => (h === "lehrling" ? "zora" : "lehrling");

export type Zufall = () => number;
export const wahl = <T>(liste: readonly T[], z: Zufall): T => liste[Math.min(liste.length - 1, Math.floor(z() * liste.length))]!;

/** The figures a message names (not the played one, at most two); none named: the mate, sometimes Ziru too. */
export function antwortende(text: string, held: Held, zufall: Zufall): FigurName[] {
    const t = text.toLowerCase();
    const genannt: FigurName[] = [];
    if (/\bzora\b/u.test(t)) genannt.push("zora");
    if (/\bomni\b/u.test(t) || /\bziru\b/u.test(t)) genannt.push("omni");
    if (/ruzevozodezira|lehrling|zauberer/u.test(t)) genannt.push("lehrling");
    const ohne = genannt.filter((f) => f !== held).slice(0, 2);
    if (ohne.length > 0) return ohne;
    return zufall() < 0.35 ? [anderer(held), "omni"] : [anderer(held)];
}

interface RegelZeile {
    muster: RegExp;
    zeilen: Readonly<Record<FigurName, readonly string[]>>;
}

// NB: the word edges are Unicode-aware on purpose: with ASCII `\b` the "ö" of "[oö]ffn" could never start a
// word, so "Öffnen" would miss its rule.
export const CHAT_REGELN: readonly RegelZeile[] = [
    {
        muster: /(?<![\p{L}\p{N}_])(bau\p{L}*|h[aä]us\p{L}*|dorf|burg|wald|see|lager|garten|zauber\p{L}*|w[uü]nsch\p{L}*)(?![\p{L}\p{N}_])/iu,
        zeilen: {
            lehrling: ["Drück B, dann bauen wir selbst — oder Enter, dann wünsch Dir etwas und ich zaubere einen Vorschlag.", "Stell Dich auf eine Insel und drück Enter. Ich zaubere, Du entscheidest."],
            zora: ["Piep! Ich trage gern Teile. Drück B und setz sie, wohin Du magst.", "Beep! Bauen ist toll — B drücken!"],
            omni: ["Ein Haus für mich? Mit Heu bitte! Drück B.", "Muh! Ich passe auf, dass es schön wird."],
        },
    },
    {
        muster: /(?<![\p{L}\p{N}_])(hilfe|wie geht|steuer\p{L}*|taste\p{L}*|flieg\p{L}*|lauf\p{L}*|beweg\p{L}*)(?![\p{L}\p{N}_])/iu,
        zeilen: {
            lehrling: ["W A S D gehen, Umschalt läuft, Leertaste fliegt, C geht runter. Klick auf den Boden: hingehen.", "Mit F fliegst Du, mit Q und E drehst Du die Kamera. Das Fragezeichen im Team-Fenster zeigt alles."],
            zora: ["Piep! W A S D gehen, Leertaste hebt ab!", "Beep! Klick irgendwohin, dann gehen wir hin."],
            omni: ["Ich folge der Maus mit den Augen! Du gehst mit W A S D.", "Muh! Probier die Leertaste — dann fliegen wir."],
        },
    },
    {
        muster: /(?<![\p{L}\p{N}_])(insel\p{L}*|chat|zettel|[oö]ffn\p{L}*|karte)(?![\p{L}\p{N}_])/iu,
        zeilen: {
            lehrling: ["Auf einer Insel drückst Du O: Dann öffnet sich ihr Chat, und die Notizen sind auch da.", "Jede Insel hat ihren eigenen Chat. O öffnet ihn."],
            zora: ["Piep! Notizen trage ich von Insel zu Insel — frag mich ruhig.", "Beep! Inseln sind wie Schubladen, nur schwebend."],
            omni: ["Wenn Du etwas suchst, tipp es unten ins Feld. Ich finde es!", "Muh! Ich kenne alle Inseln — frag mich nach einem Wort."],
        },
    },
    {
        muster: /(?<![\p{L}\p{N}_])(danke|super|toll|sch[oö]n|klasse|prima)(?![\p{L}\p{N}_])/iu,
        zeilen: {
            lehrling: ["Gern geschehen!", "Das freut mich. Zusammen geht es besser."],
            zora: ["Piep-piep! Gern!", "Beep! Freut mich!"],
            omni: ["Muh! Das macht mich froh.", "Dann gibt es heute Extra-Heu!"],
        },
    },
    {
        muster: /(?<![\p{L}\p{N}_])(hallo|hi|hey|moin|servus|guten (morgen|tag|abend))(?![\p{L}\p{N}_])/iu,
        zeilen: {
            lehrling: ["Hallo! Schön, dass Du da bist. Was bauen wir heute?", "Willkommen zurück im Team!"],
            zora: ["Piep! Hallo!", "Beep-bop, hallo, hallo!"],
            omni: ["Muh! Hallo! Hast Du etwas zu essen dabei?", "Määäh — ich meine Muh! Hallo!"],
        },
    },
];

export const RUECKFALL: Readonly<Record<FigurName, string>> = {
    lehrling: "Ohne Sprachmodell kann ich Dir nur einfache Antworten geben. Frag mich nach Bauen, Steuerung oder Inseln.",
    zora: "Piep! Ohne Sprachmodell kann ich nur kurze Antworten. Frag nach Bauen, Steuerung oder Inseln!",
    omni: "Muh! Ohne Sprachmodell kenne ich nur ein paar Sätze. Frag nach Bauen, Steuerung oder Inseln!",
};

/** The rules' answer: a random line of the first matching row, else the figure's fallback. */
export function regelAntwort(figur: FigurName, text: string, zufall: Zufall): string {
    const zeile = CHAT_REGELN.find((r) => r.muster.test(text));
    return zeile ? wahl(zeile.zeilen[figur], zufall) : RUECKFALL[figur];
}

/** A model's answer made plain: no asterisks, one-line spacing, no leading speaker, no outer quotes, at most 420 characters. */
export function saeubern(antwort: string, figur: FigurName): string {
    let t = antwort.replace(/\*/g, "").replace(/\s+/gu, " ").trim();
    const namen = [NAMEN[figur], "Ziru", "Zora", "Ruzevozodezira"].map((n) => n.toLowerCase());
    for (const n of namen) {
        if (t.toLowerCase().startsWith(n + ":")) {
            t = t.slice(n.length + 1).trim();
            break;
        }
    }
    t = t.replace(/^["„“”»«'‚‘’]+|["„“”»«'‚‘’]+$/gu, "").trim();
    if (t.length > 420) t = t.slice(0, 417) + "…";
    return t;
}

/** A line for a speech bubble: at most 110 characters, cut at a blank beyond 50, with " …". */
export function blasenText(text: string): string {
    if (text.length <= 110) return text;
    const roh = text.slice(0, 110);
    const blank = roh.lastIndexOf(" ");
    return (blank > 50 ? roh.slice(0, blank) : roh).trimEnd() + " …";
}

export interface Lage {
    held: Held;
    imHof: boolean;
    insel: string | null;
    baut: boolean;
}

/** The part of the system text that says where the team is and what it may do. */
export function lageText(l: Lage): string {
    const wer = l.held === "lehrling" ? "den Ruzevozodezira" : "Zora";
    const wo = l.imHof ? "in Rurar Odo, dem Zuhause der drei" : l.insel ? `auf der Insel „${l.insel}“` : "zwischen den Inseln";
    return (
        `Du bist im Team-Kreativmodus von Quondas 3D-Inselkarte. Dein Mensch spielt ${wer}, steht gerade ${wo}${l.baut ? " und baut gerade" : ""}. ` +
        "Zum Team gehören der Ruzevozodezira, Zora und Ziru. Antworte auf Deutsch (du), natürlich gesprochen, höchstens zwei kurze Sätze, ohne Listen, Sternchen und Emojis. " +
        "Du kannst auf den Inseln nichts selbst verändern; du schlägst nur vor (B baut, Enter wünscht etwas, O öffnet die Insel). " +
        "Erfinde keine Fakten; weißt du etwas nicht, sag es ehrlich. Geh auf das ein, was dein Mensch wirklich gesagt hat."
    );
}

export interface ChatZeile {
    von: FigurName | "du";
    text: string;
}

/** The user text for a responder: the last six lines, then the message. */
export function nutzerText(verlauf: readonly ChatZeile[], text: string, held: Held, figur: FigurName): string {
    const mensch = `${NAMEN[held]} (Mensch)`;
    const zeilen = verlauf.slice(-6).map((z) => `${z.von === "du" ? mensch : NAMEN[z.von]}: ${z.text}`);
    const vorher = zeilen.length > 0 ? `Bisher im Team-Chat:\n${zeilen.join("\n")}\n\n` : "";
    return `${vorher}Dein Mensch sagt jetzt: ${text.slice(0, 400)}\nAntworte als ${NAMEN[figur]}.`;
}

export const PLAUDEREI: Readonly<Record<FigurName, readonly string[]>> = {
    lehrling: [
        "Drück B, dann bauen wir etwas auf dieser Insel!",
        "Drück Enter und wünsch Dir etwas — ich zaubere es für Dich.",
        "Siehst Du die Lichtbahn? Sie führt zur nächsten Insel.",
        "Mit F fliegst Du. Probier’s!",
        "Wollen wir eine neue Insel besuchen?",
    ],
    zora: ["Piep! Ich trage gern Notizen von Insel zu Insel.", "Beep-bop! Soll ich etwas schleppen?", "Schöne Welt, oder? Piep.", "Ich habe Schrauben gezählt: zu viele."],
    omni: ["Määäh! Ich schaue dem Mauszeiger nach.", "Wenn Du etwas suchst, tipp unten ins Feld. Ich finde es.", "Määh — ich bleibe immer an Deiner Seite."],
};

export const GEBAUT: Readonly<Record<Held, readonly string[]>> = {
    lehrling: ["Das sieht toll aus!", "Mehr davon!", "Genau da gehört es hin."],
    zora: ["Piep-piep, hübsch!", "Beep! Gefällt mir."],
};

export const inselGruss = (label: string) => `„${label}“! Drück O, dann öffnen wir die Insel.`;

// Quonda at the board: the request to the chat model, reading its JSON answer, what the user's words allow,
// and the notes after the answer's actions. The answer is outside input: it touches only notes that lie on
// this board now, and actions of the wrong shape are skipped.
import { NOTIZ_FARBEN } from "./elemente";

export interface BoardNotiz {
    id: string;
    text: string;
    color: string;
    x: number;
    y: number;
}

export type Relayout = "grid" | "by_color" | null;

export interface Antwort {
    reply: string;
    actions: unknown[];
    relayout: Relayout;
}

export const ZUSATZ_ABGELEHNT = " (Deine Zettel habe ich dabei nicht angefasst.)";
export const ERLEDIGT = "Erledigt ✓";
export const TEXT_MAX = 300;

/** The one user message the chat model gets. */
export function anfrageText(notizen: readonly Pick<BoardNotiz, "id" | "text" | "color">[], bilder: number, bitte: string): string {
    return [
        "Du bist Quonda und arbeitest am digitalen Whiteboard deines Menschen.",
        "Setze die Bitte in konkrete Board-Aktionen um.",
        "Antworte AUSSCHLIESSLICH mit JSON — kein Markdown, keine Erklärung davor oder danach.",
        "",
        "Vorhandene Notizen (JSON):",
        JSON.stringify(notizen.map((n) => ({ id: n.id, text: n.text, color: n.color }))),
        `Bilder auf dem Board: ${bilder}`,
        "",
        `Bitte des Menschen: ${bitte}`,
        "",
        "Antworte in genau diesem Format:",
        '{"reply": "kurze Antwort an den Menschen", "actions": [], "relayout": null}',
        "",
        "Erlaubte Aktionen (op):",
        '{"op": "add_note", "text": "kurzer Text", "color": "yellow|pink|blue|green|white"}',
        '{"op": "update_note", "id": "vorhandene id", "text": "neuer Text (optional)", "color": "neue Farbe (optional)"}',
        '{"op": "delete_note", "id": "vorhandene id"}',
        'relayout: "grid" zum Aufräumen, "by_color" zum Sortieren nach Farbe oder Thema, sonst null.',
        "Halte Notiztexte kurz (max ~12 Wörter). Verwende nur vorhandene ids.",
        "",
        "Regel 1: Vorhandene Notizen gehören dem Menschen. Ändere oder lösche sie nur, wenn die Bitte das ausdrücklich verlangt.",
        'Regel 2: Aufräumen und Sortieren geschieht nur über "relayout", nie durch neue oder geänderte Notizen.',
        'Regel 3: Schreib keinen Bericht über deine Arbeit in eine Notiz — der gehört nur in "reply".',
    ].join("\n");
}

/** Reads the model's answer: a fenced block is unwrapped, the text from the first "{" to the last "}" parsed.
 * Null when it cannot be read or asks for nothing. */
export function antwortLesen(roh: string): Antwort | null {
    const zaun = /```[a-zA-Z]*\s*([\s\S]*?)```/.exec(roh);
    const text = zaun ? (zaun[1] as string) : roh;
    const a = text.indexOf("{");
    const b = text.lastIndexOf("}");
    if (a < 0 || b <= a) return null;
    let wert: unknown;
    try {
        wert = JSON.parse(text.slice(a, b + 1));
    } catch {
        return null;
    }
    if (!wert || typeof wert !== "object" || Array.isArray(wert)) return null;
    const o = wert as Record<string, unknown>;
    const actions = Array.isArray(o.actions) ? o.actions : [];
    const relayout: Relayout = o.relayout === "grid" || o.relayout === "by_color" ? o.relayout : null;
    if (actions.length === 0 && relayout === null) return null;
    return { reply: typeof o.reply === "string" ? o.reply.trim() : "", actions, relayout };
}

export interface Absicht {
    text: boolean;
    farbe: boolean;
    loeschen: boolean;
}

const TEXT_TEILE = ["änder", "aender", "ersetz", "umschreib", "überschreib", "ueberschreib", "korrigier", "bearbeit", "umformulier", "verbesser", "kürz", "kuerz", "übersetz", "uebersetz", "ergänz", "ergaenz", "erweiter", "aktualisier", "umbenenn"];
const TEXT_WOERTER = ["edit", "change", "rewrite", "replace", "update", "translate", "correct", "shorten", "expand", "rename"];
const FARB_TEILE = ["farb", "färb", "gelb", "rosa", "pink", "blau", "grün", "gruen", "weiß", "weiss", "sortier", "nach thema", "gruppier", "kategori", "color", "colour"];
const FARB_WOERTER = ["yellow", "blue", "green", "white"];
const LOESCH_TEILE = ["lösch", "loesch", "entfern", "wegwerf", "leere"];
const LOESCH_WOERTER = ["delete", "remove", "clear", "erase", "trash"];

const woerterVon = (text: string): string[] => text.split(/[^\p{L}\p{N}]+/u).filter(Boolean);

/** Whether a word matching `anfang` is followed later by one of the whole words `danach`. */
function gefolgtVon(woerter: readonly string[], anfang: (w: string) => boolean, danach: readonly string[]): boolean {
    const i = woerter.findIndex(anfang);
    return i >= 0 && woerter.slice(i + 1).some((w) => danach.includes(w));
}

/** What the request allows, read from its lower-cased words. */
export function absichtLesen(bitte: string): Absicht {
    const s = bitte.toLowerCase();
    const w = woerterVon(s);
    const enthaelt = (teile: readonly string[]) => teile.some((t) => s.includes(t));
    const ganz = (liste: readonly string[]) => w.some((x) => liste.includes(x));
    const text =
        enthaelt(TEXT_TEILE) ||
        gefolgtVon(w, (x) => x.startsWith("schreib"), ["um", "neu", "anders"]) ||
        gefolgtVon(w, (x) => x.startsWith("formulier"), ["um", "neu"]) ||
        ganz(TEXT_WOERTER);
    const farbe = text || enthaelt(FARB_TEILE) || ganz(FARB_WOERTER) || w.some((x) => x.startsWith("sort") || x.startsWith("group"));
    const loeschen = enthaelt(LOESCH_TEILE) || gefolgtVon(w, (x) => x === "wirf" || x.startsWith("räum"), ["weg"]) || ganz(LOESCH_WOERTER);
    return { text, farbe, loeschen };
}

/** The form texts are compared in: lower case, only a–z, ä, ö, ü, ß, digits and single blanks. */
export function normalform(text: string): string {
    return text
        .toLowerCase()
        .replace(/\s+/gu, " ")
        .replace(/[^a-zäöüß0-9 ]/g, "")
        .replace(/ +/g, " ")
        .trim();
}

const BERICHT_VERB = ["aufgeräumt", "aufgeraeumt", "erstellt", "sortiert", "angelegt", "geordnet", "zusammengefasst"];

/** Whether a note's text reads like a report of the work, which belongs in the reply. */
export function klingtNachBericht(text: string): boolean {
    const n = normalform(text);
    if (/^(ich habe|erledigt|fertig)( |$)/.test(n)) return true;
    const m = /^(?:\S+ )?(?:hat|habe|hab)( |$)/.exec(n);
    return m !== null && BERICHT_VERB.some((v) => n.slice(m[0].length).includes(v));
}

export const SPALTE = 232;
export const ZEILE = 192;

/** The top left corner of grid cell `i` on a canvas `breite` pixels wide. */
export function rasterZelle(i: number, breite: number): { x: number; y: number } {
    const spalten = Math.max(1, Math.floor((breite - 60) / SPALTE));
    return { x: 60 + (i % spalten) * SPALTE, y: 96 + Math.floor(i / spalten) * ZEILE };
}

const FARB_RANG: Record<string, number> = Object.fromEntries(NOTIZ_FARBEN.map((f, i) => [f, i]));
const gueltigeFarbe = (f: unknown): f is string => typeof f === "string" && f in FARB_RANG;

/** The notes in colour order yellow, pink, blue, green, white; equal colours keep their order. */
export const nachFarbe = <T extends { color: string }>(notizen: readonly T[]): T[] =>
    notizen
        .map((n, i) => ({ n, i }))
        .sort((a, b) => (FARB_RANG[a.n.color] ?? 99) - (FARB_RANG[b.n.color] ?? 99) || a.i - b.i)
        .map((x) => x.n);

const kappen = (text: string): string => [...text].slice(0, TEXT_MAX).join("");

export interface Ergebnis {
    /** Every note of the board afterwards, in board order, new ones at the end. */
    notizen: BoardNotiz[];
    neu: string[];
    geloescht: string[];
    abgelehnt: number;
}

/** Runs the answer's actions on the board's notes in order, then the relayout. */
export function anwenden(antwort: Antwort, bitte: string, vorher: readonly BoardNotiz[], breite: number, neueId: () => string): Ergebnis {
    const darf = absichtLesen(bitte);
    const notizen = vorher.map((n) => ({ ...n }));
    const neu: string[] = [];
    const geloescht: string[] = [];
    let abgelehnt = 0;
    const antwortForm = normalform(antwort.reply);
    const bekannt = new Set(vorher.map((n) => normalform(n.text)));
    const aufDemBoard = (id: unknown) => (typeof id === "string" ? notizen.find((n) => n.id === id && !geloescht.includes(id)) : undefined);

    for (const roh of antwort.actions) {
        if (!roh || typeof roh !== "object") continue;
        const a = roh as Record<string, unknown>;
        if (a.op === "add_note") {
            if (typeof a.text !== "string") continue;
            const form = normalform(a.text);
            const echo = antwortForm !== "" && (form === antwortForm || form.includes(antwortForm) || antwortForm.includes(form));
            if (form === "" || echo || bekannt.has(form) || klingtNachBericht(a.text)) {
                abgelehnt++;
                continue;
            }
            bekannt.add(form);
            const ort = rasterZelle(vorher.length + neu.length, breite);
            const id = neueId();
            notizen.push({ id, text: kappen(a.text), color: gueltigeFarbe(a.color) ? a.color : "yellow", ...ort });
            neu.push(id);
        } else if (a.op === "update_note") {
            const n = aufDemBoard(a.id);
            if (!n) {
                abgelehnt++;
                continue;
            }
            if (typeof a.text === "string" && a.text !== n.text) {
                if (darf.text) n.text = kappen(a.text);
                else abgelehnt++;
            }
            if (gueltigeFarbe(a.color) && a.color !== n.color) {
                if (darf.farbe) n.color = a.color;
                else abgelehnt++;
            }
        } else if (a.op === "delete_note") {
            const n = aufDemBoard(a.id);
            if (!n || !darf.loeschen) abgelehnt++;
            else geloescht.push(n.id);
        }
    }
    let bleiben = notizen.filter((n) => !geloescht.includes(n.id));
    if (antwort.relayout) {
        const reihe = antwort.relayout === "by_color" ? nachFarbe(bleiben) : bleiben;
        const platz = new Map(reihe.map((n, i) => [n.id, rasterZelle(i, breite)]));
        bleiben = bleiben.map((n) => ({ ...n, ...(platz.get(n.id) as { x: number; y: number }) }));
    }
    return { notizen: bleiben, neu, geloescht, abgelehnt };
}

/** The reply as the popover shows it and as the chat keeps it. */
export function antwortTexte(reply: string, abgelehnt: number): { anzeige: string; chat: string } {
    const zusatz = abgelehnt > 0 ? ZUSATZ_ABGELEHNT : "";
    return {
        anzeige: (reply ? `🪄 ${reply}` : ERLEDIGT) + zusatz,
        chat: `🪄 (Whiteboard) ${reply || ERLEDIGT}${zusatz}`,
    };
}

// The chat bubble's geometry and what its messages show: size limits, the offset that keeps it reachable,
// the shortening of older long answers, the questions column, and the finder's matches.
import type { ChatMessage } from "../../store/types";

export const STANDARD_BREITE = 652;
export const STANDARD_HOEHE = 320;
const RAND = 12;

export interface Fenster {
    breite: number;
    hoehe: number;
}

const maxBreite = (f: Fenster) => Math.max(320, f.breite - 36);
const maxHoehe = (f: Fenster) => Math.max(160, f.hoehe - 250);
const gueltig = (v: unknown, fallback: number) => (typeof v === "number" && Number.isFinite(v) && v > 0 ? v : fallback);

/** A size the user drags to, kept within the limits. */
export function groesseKlemmen(breite: number, hoehe: number, f: Fenster): { breite: number; hoehe: number } {
    return {
        breite: Math.min(Math.min(1100, maxBreite(f)), Math.max(360, breite)),
        hoehe: Math.min(Math.min(720, maxHoehe(f)), Math.max(150, hoehe)),
    };
}

/** The stored size as shown: only cut to the window; a value that is no positive number counts as the default. */
export function gezeigteGroesse(breite: unknown, hoehe: unknown, f: Fenster): { breite: number; hoehe: number } {
    return {
        breite: Math.min(gueltig(breite, STANDARD_BREITE), maxBreite(f)),
        hoehe: Math.min(gueltig(hoehe, STANDARD_HOEHE), maxHoehe(f)),
    };
}

/** The bubble's top-left corner, so that 80 px of its width and 40 px of its height stay inside the margins. */
export function versatzKlemmen(x: number, y: number, breite: number, f: Fenster): { x: number; y: number } {
    return {
        x: Math.min(f.breite - RAND - 80, Math.max(RAND + 80 - breite, x)),
        y: Math.min(f.hoehe - RAND - 40, Math.max(RAND, y)),
    };
}

/** Which edges a grip moves. */
export type Griff = "n" | "s" | "e" | "w" | "ne" | "nw" | "se" | "sw";
export const GRIFFE: readonly Griff[] = ["n", "s", "e", "w", "ne", "nw", "se", "sw"];

export interface Rechteck {
    x: number;
    y: number;
    breite: number;
    hoehe: number;
}

/** The bubble after dragging grip `g` by (dx, dy): the opposite edges stay in place. */
export function ziehen(start: Rechteck, g: Griff, dx: number, dy: number, f: Fenster): Rechteck {
    const wunschB = start.breite + (g.includes("e") ? dx : g.includes("w") ? -dx : 0);
    const wunschH = start.hoehe + (g.includes("s") ? dy : g.includes("n") ? -dy : 0);
    const { breite, hoehe } = groesseKlemmen(wunschB, wunschH, f);
    return {
        x: g.includes("w") ? start.x + start.breite - breite : start.x,
        y: g.includes("n") ? start.y + start.hoehe - hoehe : start.y,
        breite,
        hoehe,
    };
}

/** An older answer over 420 characters shows its first 360 and "…"; the last message is always whole. */
export function gekuerzt(m: ChatMessage, istLetzte: boolean): string | null {
    if (m.role !== "assistant" || istLetzte || m.content.length <= 420) return null;
    return `${m.content.slice(0, 360).trimEnd()}…`;
}

/** One row of the questions column: the time (HH:MM, local) and the start of the question. */
export function frageZeile(m: ChatMessage): { zeit: string; text: string } {
    const d = new Date(m.createdAt);
    const zeit = Number.isNaN(d.getTime()) ? "" : `${String(d.getHours()).padStart(2, "0")}:${String(d.getMinutes()).padStart(2, "0")}`;
    const text = m.content.length > 42 ? `${m.content.slice(0, 40)}…` : m.content;
    return { zeit, text };
}

export interface Treffer {
    stueck: number;
    start: number;
    ende: number;
}

/** Matches of the trimmed word in the texts, ignoring case, not overlapping and not across pieces. */
export function finde(stuecke: string[], wort: string): Treffer[] {
    const w = wort.trim().toLowerCase();
    if (!w) return [];
    const treffer: Treffer[] = [];
    stuecke.forEach((text, stueck) => {
        const t = text.toLowerCase();
        for (let i = t.indexOf(w); i >= 0; i = t.indexOf(w, i + w.length)) treffer.push({ stueck, start: i, ende: i + w.length });
    });
    return treffer;
}

/** The key of a conversation's draft. */
export const entwurfSchluessel = (conversation: { id: string } | null): string => conversation?.id ?? "_start";

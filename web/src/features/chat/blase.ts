// The chat bubble's geometry and what its messages show: size limits, the offset that keeps it reachable,
// the shortening of older long answers, the questions column, and the finder's matches.
import type { Flaeche } from "../../store/slices/fenster";
import type { ChatMessage } from "../../store/types";
import { FIGUR_BOX_BREITE, figurOben } from "../fenster/geometrie";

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

/** Room the bubble keeps from what it must leave free. */
export const ABSTAND = 8;
/** The smallest place worth opening the bubble in; below it only a last resort takes a smaller one. */
export const MIN_PLATZ = { breite: 200, hoehe: 150 };
const NOTFALL_PLATZ = { breite: 120, hoehe: 60 };
const MAX_HOEHE = 720;

const frei = (z: Rechteck, hindernisse: readonly Rechteck[]): boolean =>
    hindernisse.every(
        (o) => o.x - ABSTAND >= z.x + z.breite - 0.5 || o.x + o.breite + ABSTAND <= z.x + 0.5 || o.y - ABSTAND >= z.y + z.hoehe - 0.5 || o.y + o.hoehe + ABSTAND <= z.y + 0.5,
    );

/**
 * The bubble's default place: the largest rectangle up to the wanted size that keeps `ABSTAND` clear of every
 * obstacle (the figure's box, the navigation, the control row) and `RAND` inside the window. A place narrower
 * than wanted makes the bubble taller by as much as it loses in width (up to 720), so the messages keep their
 * room; a place above the figure (`figurOben`) wins a tie, and the place nearest `mitteX` among equals. The
 * bubble hugs the bottom of its free zone, next to what lies below it. Null when not even a small bubble fits
 * anywhere.
 */
export function freierPlatz(f: Fenster, wunsch: { breite: number; hoehe: number }, hindernisse: readonly Rechteck[], figurOben: number, mitteX = f.breite / 2): Rechteck | null {
    const innen = (v: number, max: number) => Math.min(max - RAND, Math.max(RAND, v));
    const xs = [...new Set([RAND, f.breite - RAND, ...hindernisse.flatMap((o) => [o.x - ABSTAND, o.x + o.breite + ABSTAND])].map((v) => innen(v, f.breite)))].sort((a, b) => a - b);
    const ys = [...new Set([RAND, f.hoehe - RAND, ...hindernisse.flatMap((o) => [o.y - ABSTAND, o.y + o.hoehe + ABSTAND])].map((v) => innen(v, f.hoehe)))].sort((a, b) => a - b);
    for (const mindest of [MIN_PLATZ, NOTFALL_PLATZ]) {
        let best: Rechteck | null = null;
        let bestWert = -Infinity;
        for (let i = 0; i < xs.length; i++)
            for (let j = i + 1; j < xs.length; j++)
                for (let k = 0; k < ys.length; k++)
                    for (let l = k + 1; l < ys.length; l++) {
                        const zone = { x: xs[i]!, y: ys[k]!, breite: xs[j]! - xs[i]!, hoehe: ys[l]! - ys[k]! };
                        const breite = Math.min(wunsch.breite, zone.breite);
                        const hoehe = Math.min(zone.hoehe, Math.max(wunsch.hoehe, Math.min(MAX_HOEHE, (wunsch.hoehe * wunsch.breite) / breite)));
                        if (breite < mindest.breite || hoehe < mindest.hoehe || !frei(zone, hindernisse)) continue;
                        const x = Math.min(zone.x + zone.breite - breite, Math.max(zone.x, mitteX - breite / 2));
                        const y = zone.y + zone.hoehe - hoehe;
                        const wert = breite * hoehe * (y + hoehe <= figurOben ? 1.1 : 1) - Math.abs(x + breite / 2 - mitteX) / 100;
                        if (wert > bestWert) {
                            bestWert = wert;
                            best = { x, y, breite, hoehe };
                        }
                    }
        if (best) return best;
    }
    return null;
}

/** The control row's band along the bottom of the desktop view, with its margin. */
const REIHE_HOEHE = 118;
/** The whiteboard's sheet takes at least this much at the left (its margins and smallest width). */
const BLATT_PLATZ = 444;

/** What the desktop view's default place keeps clear of, besides the figure and the control row. */
export interface DesktopLage {
    /** The navigation's box, while it shows. */
    nav: Flaeche | null;
    /** How far the navigation raises the figure's stage. */
    hub: number;
    /** The side tree's width at the left (0 when closed). */
    seite: number;
    /** Whether the whiteboard's sheet is open beside the bubble. */
    blatt: boolean;
}

/**
 * The desktop view's default place for a bubble of the wanted size: above the figure or beside the navigation,
 * never over the figure's box (a press there starts dragging the figure), a navigation node or the control row;
 * with the whiteboard open, its sheet keeps the room it needs at the left. Where no place is free, the bubble
 * stands where it always stood, over the lower part of the view.
 */
export function desktopPlatz(f: Fenster, wunsch: { breite: number; hoehe: number }, l: DesktopLage): Rechteck {
    const oben = figurOben(f.hoehe, l.hub);
    const hindernisse: Rechteck[] = [
        { x: f.breite / 2 - FIGUR_BOX_BREITE / 2, y: oben, breite: FIGUR_BOX_BREITE, hoehe: f.hoehe - oben },
        { x: 0, y: f.hoehe - REIHE_HOEHE, breite: f.breite, hoehe: REIHE_HOEHE },
    ];
    if (l.nav) hindernisse.push(l.nav);
    if (l.blatt) hindernisse.push({ x: 0, y: 0, breite: l.seite + BLATT_PLATZ, hoehe: f.hoehe });
    const platz = freierPlatz(f, wunsch, hindernisse, oben);
    if (platz) return platz;
    return { ...versatzKlemmen((f.breite - wunsch.breite) / 2, Math.max(RAND, f.hoehe - wunsch.hoehe - 160), wunsch.breite, f), ...wunsch };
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

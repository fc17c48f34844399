// Small pure rules of the island map: the label cut, the ships on the spiral, the height slider, which island a
// click visits, and the note cards' layout on the whiteboard.

/** A label longer than 22 characters is cut to 21 and "…". */
export function etikettText(text: string): string {
    const z = Array.from(text);
    return z.length > 22 ? `${z.slice(0, 21).join("")}…` : text;
}

export const klemme = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** Ships on the spiral from the number of level-0 places (the onboarding island counted). */
export const schiffeAufSpirale = (ebene0: number) => klemme(Math.round(0.6 * ebene0), 3, 22);

export const STEIG_GRENZE = 2.6;

/**
 * The height slider while dragged: the value at the press plus the drag upwards over half the rail, four times
 * finer with Shift; steps of 0.05 that snap to 0 and 1.
 */
export function reglerWert(start: number, pressY: number, y: number, schieneLaenge: number, umschalt: boolean): number {
    const laenge = Math.max(40, schieneLaenge);
    let v = start + ((pressY - y) / (laenge / 2)) * STEIG_GRENZE * (umschalt ? 0.25 : 1);
    v = Math.round(v / 0.05) * 0.05;
    if (Math.abs(v) < 0.08) v = 0;
    if (Math.abs(v - 1) < 0.06) v = 1;
    return Math.round(klemme(v, -STEIG_GRENZE, STEIG_GRENZE) * 100) / 100;
}

/** The slider's label: "Höhe: " with the value's meaning. */
export function reglerText(wert: number, loslassen: boolean): string {
    const wort = wert === 0 ? "flach" : wert === 1 ? "normal" : `${wert > 1 ? "höher" : "tiefer"} × ${Math.abs(wert).toFixed(2)}`;
    return `Höhe: ${wort}${loslassen ? " (loslassen)" : ""}`;
}

/** The stored height value, clamped; 1 when missing or unreadable. */
export function steigLesen(roh: string | null): number {
    const v = roh === null ? NaN : Number(roh);
    return Number.isFinite(v) ? klemme(v, -STEIG_GRENZE, STEIG_GRENZE) : 1;
}

/** The island a click visits: none during a flight and none when it is the open island. */
export function klickBesuch(getroffen: string | null, offen: string | null, anflug: boolean): string | null {
    if (getroffen === null || anflug || getroffen === offen) return null;
    return getroffen;
}

export interface ZettelLage {
    id: string;
    x: number;
    y: number;
    w: number;
    h: number;
}

export interface ZettelPlan {
    cx: number;
    cy: number;
    s: number;
    karten: { id: string; x: number; y: number; breite: number; hoehe: number }[];
}

/** Cards in the island's frame from the notes' whiteboard rectangles. */
export function zettelPlan(notizen: readonly ZettelLage[]): ZettelPlan {
    if (notizen.length === 0) return { cx: 0, cy: 0, s: 0.012, karten: [] };
    const links = Math.min(...notizen.map((n) => n.x));
    const rechts = Math.max(...notizen.map((n) => n.x + n.w));
    const oben = Math.min(...notizen.map((n) => n.y));
    const unten = Math.max(...notizen.map((n) => n.y + n.h));
    const cx = (links + rechts) / 2;
    const cy = (oben + unten) / 2;
    const s = Math.min(10.5 / Math.max(200, rechts - links), 5.6 / Math.max(140, unten - oben), 0.014);
    return {
        cx,
        cy,
        s,
        karten: notizen.map((n) => ({
            id: n.id,
            x: (n.x + n.w / 2 - cx) * s,
            y: -(n.y + n.h / 2 - cy) * s,
            breite: Math.max(0.95, n.w * s),
            hoehe: Math.max(0.72, n.h * s),
        })),
    };
}

/** Back from a card's place to the note's whiteboard corner. */
export function zettelZurueck(plan: Pick<ZettelPlan, "cx" | "cy" | "s">, kx: number, ky: number, w: number, h: number): { x: number; y: number } {
    return { x: Math.round(kx / plan.s + plan.cx - w / 2), y: Math.round(-ky / plan.s + plan.cy - h / 2) };
}

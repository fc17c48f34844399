// The figure's stage in the world view: how far its offset may go in a window of a given size, and when it
// counts as parked at the edge.

export interface Versatz {
    x: number;
    y: number;
}

/** Half the horizontal room: the offset's x stays within ± this. */
const seitenRaum = (breite: number): number => Math.max(260, breite / 2 - 90);
/** The room above the middle: the offset's y stays at or below minus this. */
const obenRaum = (hoehe: number): number => Math.max(300, hoehe - 420);

export const UNTEN_GRENZE = 260;
/** How far inside the bounds the parked look begins. */
export const PARK_RAND = 90;

/** Keeps the figure's offset in the world view on screen. */
export function klemmeOffset(x: number, y: number, breite: number, hoehe: number): Versatz {
    const bx = seitenRaum(breite);
    return { x: Math.min(bx, Math.max(-bx, x)), y: Math.min(UNTEN_GRENZE, Math.max(-obenRaum(hoehe), y)) };
}

/** Parked: near the left or right bound, or high up under the top bound; the figure then shows smaller. */
export function istGeparkt(o: Versatz, breite: number, hoehe: number): boolean {
    return Math.abs(o.x) > seitenRaum(breite) - PARK_RAND || o.y < -obenRaum(hoehe) + PARK_RAND;
}

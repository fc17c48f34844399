// The speech sphere's Chladni pattern for a sentence: soft sentences get low mode pairs, hard ones high,
// and the hash of the text picks the pair within its table.
import { fnv1a } from "../../shared/fnv";

export type Paar = readonly [number, number];

export const WEICH: readonly Paar[] = [[2, 3], [1, 4], [2, 5], [1, 6], [3, 4]];
export const MITTEL: readonly Paar[] = [[3, 6], [2, 7], [3, 5], [4, 5], [2, 9]];
export const HART: readonly Paar[] = [[4, 7], [3, 8], [5, 6], [4, 9], [5, 8], [6, 7]];

const WEICHE = new Set("flsvwhmnrj");
const HARTE = new Set("tkpbdgzcxq");

export const WELLE_RUHE = 0.03;

export interface Muster {
    paar: Paar;
    index: number;
    wellenZiel: number;
    weichheit: number;
}

export function weichheit(text: string): number {
    let w = 0;
    let h = 0;
    for (const z of text.toLowerCase()) {
        if (WEICHE.has(z)) w++;
        else if (HARTE.has(z)) h++;
    }
    return w / Math.max(1, w + h);
}

/** The pattern for a sentence; `vorher` is the index of the previous pattern, which is never repeated. */
export function neuesMuster(text: string, vorher: number): Muster {
    const klein = text.toLowerCase();
    const o = weichheit(klein);
    const tabelle = o > 0.62 ? WEICH : o < 0.42 ? HART : MITTEL;
    let index = fnv1a(klein) % tabelle.length;
    if (index === vorher) index = (index + 1) % tabelle.length;
    return { paar: tabelle[index]!, index, wellenZiel: WELLE_RUHE + 0.1 * Math.max(0, (o - 0.35) / 0.65), weichheit: o };
}

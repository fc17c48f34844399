// Where the open island's panel sits: beside the island's canvas on the screen, or in the lower half of a
// narrow window.
import type { Rechteck } from "./InselKarte";

export interface PanelLage {
    links: number;
    oben: number;
    breite: number;
    hoehe: number;
}

const klemme = (v: number, lo: number, hi: number) => Math.min(Math.max(v, lo), Math.max(lo, hi));

export function panelLage(r: Rechteck | null, breite: number, hoehe: number): PanelLage {
    if (breite < 720) {
        const oben = hoehe / 2;
        return { links: 8, oben, breite: breite - 16, hoehe: Math.max(180, hoehe - oben - 74) };
    }
    const rr = r ?? { links: breite / 2 - 200, oben: 100, rechts: breite / 2 - 140, unten: 300 };
    const links = klemme(rr.rechts + 20, 8, breite - 340);
    const oben = klemme(rr.oben - 8, 54, hoehe - 340);
    return { links, oben, breite: klemme(breite - links - 14, 300, 780), hoehe: klemme(hoehe - oben - 84, 300, 560) };
}

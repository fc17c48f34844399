// Shared geometry of the 2D games: depth scale between a far and a near line, the slingshot's pull and
// flight arcs.

export interface Punkt {
    x: number;
    y: number;
}

export const klemme = (v: number, a: number, b: number) => Math.min(b, Math.max(a, v));

/** 0.5 on the far line up to 1 on the near line. */
export const tiefenSkala = (y: number, fern: number, nah: number) => 0.5 + 0.5 * klemme((y - fern) / (nah - fern), 0, 1);

/** The pulled point: at most `maxZug` from the rest and never above it. */
export function gezogen(ruhe: Punkt, zeiger: Punkt, maxZug: number): Punkt {
    const dx = zeiger.x - ruhe.x;
    const dy = Math.max(0, zeiger.y - ruhe.y);
    const d = Math.hypot(dx, dy);
    const f = d > maxZug ? maxZug / d : 1;
    return { x: ruhe.x + dx * f, y: ruhe.y + dy * f };
}

export const zugLaenge = (ruhe: Punkt, p: Punkt) => Math.hypot(p.x - ruhe.x, p.y - ruhe.y);

/** The landing point before clamping: the pull mirrored through the rest and lengthened by the lever. */
export const ziel = (ruhe: Punkt, p: Punkt, hebel: number): Punkt => ({ x: ruhe.x + (ruhe.x - p.x) * hebel, y: ruhe.y + (ruhe.y - p.y) * hebel });

/** Height above ground at flight fraction f. */
export const bogenHoehe = (bogen: number, f: number) => bogen * 4 * f * (1 - f);

export const lerp = (a: Punkt, b: Punkt, f: number): Punkt => ({ x: a.x + (b.x - a.x) * f, y: a.y + (b.y - a.y) * f });

/** Whether p lies inside the ellipse around c with radii rx, ry. */
export const inEllipse = (p: Punkt, c: Punkt, rx: number, ry: number) => ((p.x - c.x) / rx) ** 2 + ((p.y - c.y) / ry) ** 2 <= 1;

/** A floating text above the field: "+120  Wurmloch!" and the like. */
export interface Schwebe {
    text: string;
    x: number;
    y: number;
    alter: number;
    farbe?: string;
}

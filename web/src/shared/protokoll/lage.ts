// Geometry of the log window: a band at the bottom by default, always kept reachable on the page.
export interface Lage {
    x: number;
    y: number;
    w: number;
    h: number;
}

export function standardLage(W: number, H: number): Lage {
    const h = Math.round(0.36 * H);
    return { x: 12, y: Math.max(12, H - h - 12), w: Math.max(480, W - 24), h };
}

const klemme = (v: number, min: number, max: number) => Math.min(Math.max(v, min), Math.max(min, max));

export function klemmeLage(l: Lage, W: number, H: number): Lage {
    const w = klemme(l.w, 360, W);
    const h = klemme(l.h, 140, H);
    return { x: klemme(l.x, 0, W - Math.min(w, 120)), y: klemme(l.y, 0, H - 40), w, h };
}

// The chat figure's run when it is clicked: a 78 × 110 box that starts somewhere in the window and bounces
// off its edges (the top edge 40 px down) until it is caught or tired.

export const LAUF_BREITE = 78;
export const LAUF_HOEHE = 110;
export const LAUF_TEMPO = 105;
export const LAUF_OBEN = 40;
export const LAUF_MAX_MS = 24_000;
export const SCHLAF_MS = 2600;
export const SCHRITT_PX = 14;
export const HEBEN_AB_PX = 4;
/** Where it stands while running when the user prefers reduced motion. */
export const STILL_LAUF = { x: 60, y: 220 } as const;

export interface Lauf {
    x: number;
    y: number;
    vx: number;
    vy: number;
}

export function laufStart(breite: number, hoehe: number, zufall: () => number = Math.random): Lauf {
    const zwischen = (a: number, b: number) => a + zufall() * Math.max(0, b - a);
    const x = zwischen(20, breite - 98);
    const y = zwischen(80, hoehe - 150);
    const vx = (zufall() < 0.5 ? -1 : 1) * LAUF_TEMPO;
    const vy = (zufall() < 0.5 ? -1 : 1) * 0.62 * LAUF_TEMPO;
    return { x, y, vx, vy };
}

/** One step of dt seconds, bouncing off the window's edges. */
export function laufSchritt(l: Lauf, dt: number, breite: number, hoehe: number): Lauf {
    let { x, y, vx, vy } = l;
    x += vx * dt;
    y += vy * dt;
    if (x < 0) [x, vx] = [0, Math.abs(vx)];
    if (x + LAUF_BREITE > breite) [x, vx] = [breite - LAUF_BREITE, -Math.abs(vx)];
    if (y < LAUF_OBEN) [y, vy] = [LAUF_OBEN, Math.abs(vy)];
    if (y + LAUF_HOEHE > hoehe) [y, vy] = [hoehe - LAUF_HOEHE, -Math.abs(vy)];
    return { x, y, vx, vy };
}

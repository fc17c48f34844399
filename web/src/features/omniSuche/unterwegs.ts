// Ziru travelling along with the world companion: one step per frame with the elapsed time, no DOM. It keeps
// behind a moving companion and beside a resting one, and picks standing, walking, running or flying with
// some hysteresis so the frames do not flicker at a threshold.

export type UnterwegsZustand = "steht" | "geht" | "rennt" | "fliegt";

export interface Begleiter {
    x: number;
    y: number;
    hoehe: number;
    zustand: string;
}

export interface Unterwegs {
    x: number;
    y: number;
    vx: number;
    vy: number;
    /** The companion's smoothed velocity and its last position. */
    bvx: number;
    bvy: number;
    bx: number;
    by: number;
    /** Beside a resting companion: 1 right of it, −1 left. */
    seite: number;
    zustand: UnterwegsZustand;
    links: boolean;
    /** The eased rise while flying and the phase of the run cycle. */
    hub: number;
    lauf: number;
}

export interface Umfeld {
    breite: number;
    hoehe: number;
    reduziert: boolean;
    /** Time in ms for the bob. */
    jetzt: number;
}

const klemme = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export const groesse = (hoehe: number): number => klemme(0.66 * hoehe, 70, 190);

const besideSeite = (bx: number, breite: number) => (bx < breite / 2 ? 1 : -1);

/** Where the traveller wants to be. */
export function zielPunkt(b: Begleiter, bvx: number, bvy: number, seite: number, u: Pick<Umfeld, "breite" | "hoehe">): { x: number; y: number } {
    const p = groesse(b.hoehe);
    const tempo = Math.hypot(bvx, bvy);
    let x: number;
    let y: number;
    if (tempo > 70) {
        x = b.x - (bvx / tempo) * 0.9 * p;
        y = b.y - (bvy / tempo) * 0.35 * p;
    } else {
        x = b.x + seite * 0.85 * p;
        y = b.y;
    }
    return { x: klemme(x, 0.4 * p, u.breite - 0.4 * p), y: klemme(y, p, u.hoehe - 4) };
}

/** The first state: at the seat when there is one, else at the target. */
export function starten(b: Begleiter, u: Umfeld, sitz: { x: number; y: number } | null): Unterwegs {
    const seite = besideSeite(b.x, u.breite);
    const start = sitz ?? zielPunkt(b, 0, 0, seite, u);
    return { x: start.x, y: start.y, vx: 0, vy: 0, bvx: 0, bvy: 0, bx: b.x, by: b.y, seite, zustand: "steht", links: false, hub: 0, lauf: 0 };
}

export function zustandWahl(alt: UnterwegsZustand, begleiterFliegt: boolean, abstand: number, p: number, tempo: number, reduziert: boolean): UnterwegsZustand {
    if (reduziert) return "steht";
    if (begleiterFliegt || abstand > 4.2 * p || tempo > 520 * (alt === "fliegt" ? 0.85 : 1)) return "fliegt";
    if (tempo > 190 * (alt === "rennt" ? 0.85 : 1.15)) return "rennt";
    if (tempo > 26 * (alt === "geht" || alt === "rennt" ? 0.7 : 1.3)) return "geht";
    return "steht";
}

/** One frame of `dt` seconds. */
export function schritt(s: Unterwegs, b: Begleiter, dt: number, u: Umfeld): Unterwegs {
    if (dt <= 0) return s;
    const p = groesse(b.hoehe);
    const k = Math.min(1, 6 * dt);
    const bvx = s.bvx + ((b.x - s.bx) / dt - s.bvx) * k;
    const bvy = s.bvy + ((b.y - s.by) / dt - s.bvy) * k;
    const bTempo = Math.hypot(bvx, bvy);
    const seite = bTempo < 15 ? besideSeite(b.x, u.breite) : s.seite;
    const ziel = zielPunkt(b, bvx, bvy, seite, u);

    let dx = (ziel.x - s.x) * (1 - Math.exp(-(u.reduziert ? 2.5 : 4.2) * dt));
    let dy = (ziel.y - s.y) * (1 - Math.exp(-(u.reduziert ? 2.5 : 4.2) * dt));
    const weg = Math.hypot(dx, dy);
    const maxWeg = 1500 * dt;
    if (weg > maxWeg) {
        dx *= maxWeg / weg;
        dy *= maxWeg / weg;
    }
    const kv = Math.min(1, 14 * dt);
    const vx = s.vx + (dx / dt - s.vx) * kv;
    const vy = s.vy + (dy / dt - s.vy) * kv;
    const x = s.x + dx;
    const y = s.y + dy;
    const tempo = Math.hypot(vx, vy);
    const abstand = Math.hypot(ziel.x - x, ziel.y - y);
    const zustand = zustandWahl(s.zustand, b.zustand === "fliegt", abstand, p, tempo, u.reduziert);

    let links = s.links;
    if (zustand === "steht") links = b.x < x - 4;
    else if (Math.abs(vx) > 18) links = vx < 0;

    const hubZiel = zustand === "fliegt" ? 0.34 * p + 0.04 * p * Math.sin(u.jetzt / 240) : 0;
    const hub = s.hub + (hubZiel - s.hub) * Math.min(1, 7 * dt);
    const lauf = zustand === "geht" || zustand === "rennt" ? (s.lauf + Math.min(3.2, tempo / (0.8 * p)) * dt) % 1 : 0;
    return { x, y, vx, vy, bvx, bvy, bx: b.x, by: b.y, seite, zustand, links, hub, lauf };
}

/** What to draw: picture size, frame index, tilt in degrees (mirrored when facing left). */
export function bild(s: Unterwegs, hoehe: number, jetzt: number): { groesse: number; bild: number; neigung: number } {
    const p = groesse(hoehe);
    if (s.zustand === "fliegt") {
        const neigung = klemme((18 * s.vy) / Math.max(60, Math.abs(s.vx) + 60), -14, 14);
        return { groesse: 1.45 * p, bild: Math.floor(jetzt / 42) % 12, neigung: s.links ? -neigung : neigung };
    }
    if (s.zustand === "steht") return { groesse: p, bild: 0, neigung: 0 };
    return { groesse: p, bild: Math.floor(s.lauf * 8) % 8, neigung: 0 };
}

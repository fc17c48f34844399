// How a figure moves over the map's ground, as numbers: speeds, turning, stepping along the surface, take-off,
// climbing, landing, falling and coming back; and the spots the followers aim for.
import type { Gelaende } from "./gelaende";

export type FigurName = "lehrling" | "zora" | "omni";

export interface FormWerte {
    hoehe: number;
    gehen: number;
    laufen: number;
    fliegen: number;
    schnellFliegen: number;
}

export const FORMEN: Readonly<Record<FigurName, FormWerte>> = {
    lehrling: { hoehe: 0.95, gehen: 1.9, laufen: 3.6, fliegen: 9, schnellFliegen: 22 },
    zora: { hoehe: 0.7, gehen: 1.6, laufen: 3.2, fliegen: 8.5, schnellFliegen: 20 },
    omni: { hoehe: 0.78, gehen: 1.32, laufen: 3.5, fliegen: 8.25, schnellFliegen: 18 },
};

export const STARTPLAETZE: Readonly<Record<FigurName, { x: number; z: number; w: number }>> = {
    lehrling: { x: -1.45, z: 1.5, w: 0.35 },
    zora: { x: 1.45, z: 1.5, w: -0.35 },
    omni: { x: 0.1, z: 3.1, w: 0 },
};

export const FIGUR_RADIUS = 0.28;
export const START_DAUER = 1.6;

export interface Koerper {
    x: number;
    y: number;
    z: number;
    /** Heading: moving along (sin w, cos w). */
    w: number;
    tempo: number;
    fliegt: boolean;
    flughoehe: number;
    vy: number;
    /** Time since a take-off began, or null. */
    start: number | null;
    startHoehe: number;
}

export interface Wunsch {
    richtung: { x: number; z: number } | null;
    schnell: boolean;
    steigen: number;
    abstand: number | null;
}

export const neuerKoerper = (x: number, y: number, z: number, w: number): Koerper => ({ x, y, z, w, tempo: 0, fliegt: false, flughoehe: y, vy: 0, start: null, startHoehe: y });

const glatt = (t: number) => {
    const x = Math.min(1, Math.max(0, t));
    return x * x * (3 - 2 * x);
};
const klemme = (v: number, a: number, b: number) => Math.min(b, Math.max(a, v));

export function winkelDiff(a: number, b: number): number {
    let d = (b - a) % (Math.PI * 2);
    if (d > Math.PI) d -= Math.PI * 2;
    if (d < -Math.PI) d += Math.PI * 2;
    return d;
}

/** Starts a take-off from 0.3 above the present height. */
export function abheben(k: Koerper): void {
    k.fliegt = true;
    k.start = 0;
    k.startHoehe = k.y + 0.3;
    k.flughoehe = Math.max(k.flughoehe, k.startHoehe);
    k.vy = 0;
}

/** Takes off when on the ground; in the air it stops flying and falls to the surface below. */
export function fliegtUmschalten(k: Koerper): void {
    if (!k.fliegt) return abheben(k);
    k.fliegt = false;
    k.start = null;
}

/** Puts the figure on the surface at (x, z) and stops it. */
export function setzeAuf(k: Koerper, g: Gelaende, x: number, z: number, w: number): void {
    k.x = x;
    k.z = z;
    k.w = w;
    k.y = g.hoehe(x, z, 1e6) ?? 0;
    k.tempo = 0;
    k.fliegt = false;
    k.start = null;
    k.vy = 0;
    k.flughoehe = k.y;
}

export interface SchrittUmgebung {
    gelaende: Gelaende;
    flugRadius: number;
    /** The clock for hovering. */
    zeit?: number;
}

/** One frame of a figure: speed, heading, the step, then height (flight or ground). */
export function bewege(k: Koerper, f: FormWerte, wunsch: Wunsch | null, dt: number, u: SchrittUmgebung): void {
    const g = u.gelaende;
    const r = wunsch?.richtung ?? null;
    let soll = 0;
    if (r) {
        soll = k.fliegt ? (wunsch!.schnell ? f.schnellFliegen : f.fliegen) : wunsch!.schnell ? f.laufen : f.gehen;
        if (wunsch!.abstand !== null) soll = Math.min(soll, Math.max(0.6, 1.8 * wunsch!.abstand));
    }
    k.tempo += (soll - k.tempo) * Math.min(1, (soll > k.tempo ? 5 : 7) * dt);
    if (r) {
        const ziel = Math.atan2(r.x, r.z);
        const max = (k.fliegt ? 5.5 : 8.5) * dt;
        k.w += klemme(winkelDiff(k.w, ziel), -max, max);
    }
    if (k.tempo > 0.04) {
        const nx = k.x + Math.sin(k.w) * k.tempo * dt;
        const nz = k.z + Math.cos(k.w) * k.tempo * dt;
        if (k.fliegt) {
            const d = Math.hypot(nx, nz);
            const s = d > u.flugRadius ? u.flugRadius / d : 1;
            k.x = nx * s;
            k.z = nz * s;
        } else if (g.hoehe(nx, nz, k.y) !== null) (k.x = nx), (k.z = nz);
        else if (g.hoehe(nx, k.z, k.y) !== null) k.x = nx;
        else if (g.hoehe(k.x, nz, k.y) !== null) k.z = nz;
        else k.tempo *= 0.6;
        const p = g.stoss(k.x, k.z, FIGUR_RADIUS);
        k.x = p.x;
        k.z = p.z;
    }
    const boden = g.hoehe(k.x, k.z, k.y);
    if (k.fliegt) {
        const grund = boden ?? g.tiefste - 8;
        if (k.start !== null) {
            k.start += dt;
            k.flughoehe = Math.max(k.flughoehe, k.startHoehe + 2.3 * glatt(k.start / START_DAUER));
            if (k.start >= START_DAUER) k.start = null;
        }
        const steigen = wunsch?.steigen ?? 0;
        if (steigen !== 0 && k.start === null) k.flughoehe += steigen * (wunsch!.schnell ? 14 : 8) * dt;
        k.flughoehe = klemme(k.flughoehe, grund + 0.5, 70);
        if (steigen < 0 && boden !== null && k.flughoehe <= boden + 0.9 && k.start === null) {
            k.fliegt = false;
            k.vy = 0;
            return;
        }
        const rate = k.start !== null ? 2.2 : 4.5;
        const schweben = k.tempo < 0.5 && k.start === null ? 0.08 * Math.sin(2.3 * (u.zeit ?? 0)) : 0;
        k.y += (k.flughoehe + schweben - k.y) * Math.min(1, rate * dt);
        return;
    }
    if (boden === null) {
        k.vy -= 20 * dt;
        k.y += k.vy * dt;
        if (k.y < g.tiefste - 8) {
            const p = g.naechsterPunkt(k.x, k.z);
            setzeAuf(k, g, p.x, p.z, k.w);
        }
        return;
    }
    if (k.y > boden + 0.02) {
        k.vy -= 22 * dt;
        k.y = Math.max(boden, k.y + k.vy * dt);
        if (k.y === boden) k.vy = 0;
        return;
    }
    k.vy = 0;
    k.y += (boden - k.y) * Math.min(1, 16 * dt);
}

/** Where a follower wants to stand: the mate behind and to the left, Ziru to the right. */
export function folgePlatz(art: "mate" | "omni", leiter: { x: number; y: number; z: number; w: number; fliegt: boolean }): { x: number; y: number; z: number } {
    const vx = Math.sin(leiter.w);
    const vz = Math.cos(leiter.w);
    // Right of a figure facing (vx, vz) is (−vz, vx) seen from above with y up and z towards the viewer.
    const rx = -vz;
    const rz = vx;
    if (art === "mate") return { x: leiter.x - 1.35 * vx - 1.15 * rx, y: leiter.y, z: leiter.z - 1.35 * vz - 1.15 * rz };
    return { x: leiter.x + 1.1 * rx - 0.15 * vx, y: leiter.y + (leiter.fliegt ? 0.25 : 0), z: leiter.z + 1.1 * rz - 0.15 * vz };
}

export interface FolgeEntscheidung {
    /** Put at the spot at once. */
    springen: boolean;
    abheben: boolean;
    laufen: boolean;
}

/** What a follower does this frame: jump there when far behind a walking leader, take off, run. */
export function folgeEntscheidung(k: Koerper, spot: { x: number; z: number }, leiterFliegt: boolean, begehbar: boolean): FolgeEntscheidung {
    const d = Math.hypot(spot.x - k.x, spot.z - k.z);
    return {
        springen: d > 26 && !leiterFliegt,
        abheben: !k.fliegt && (leiterFliegt || (!begehbar && d > 1.2)),
        laufen: d > 3.2,
    };
}

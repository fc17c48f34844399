// The farm island's shape as numbers: the ground's height (value noise, plateaus, hills and the river), the
// hill top with the lighthouse, the laboratory door's terrace and stair, the blocking rules on the ground, the
// house and the cloud islands. No drawing here: the game scene, the island map's farm and the team play's
// ground all read the same module.
import * as THREE from "three";

export const TELLER_RADIUS = 70;
export const GEH_RADIUS = 66;
export const FLUG_RADIUS = 150;
export const DECKE = 95;
/** Above the walkable height by at least this, a figure is in the air and not blocked. */
export const SPERR_HOEHE = 2.5;

export const glatt = (a: number, b: number, x: number): number => {
    const t = Math.min(1, Math.max(0, (x - a) / (b - a)));
    return t * t * (3 - 2 * t);
};

/** The integer corner's hash in 0 … 1. */
export function eckHash(i: number, k: number): number {
    let h = ((Math.imul(i, 374761393) + Math.imul(k, 668265263)) ^ 1542469173) | 0;
    h = Math.imul(h ^ (h >>> 13), 1274126177);
    return ((h ^ (h >>> 16)) >>> 0) / 4294967295;
}

/** Value noise: the four corners blended with smoothstep weights of the fractional parts. */
export function rauschen(x: number, z: number): number {
    const i = Math.floor(x);
    const k = Math.floor(z);
    const fx = x - i;
    const fz = z - k;
    const ux = fx * fx * (3 - 2 * fx);
    const uz = fz * fz * (3 - 2 * fz);
    const a = eckHash(i, k);
    const b = eckHash(i + 1, k);
    const c = eckHash(i, k + 1);
    const d = eckHash(i + 1, k + 1);
    return a + (b - a) * ux + (c - a) * uz + (a - b - c + d) * ux * uz;
}

export const fbm = (x: number, z: number): number =>
    0.5 * rauschen(x, z) + 0.25 * rauschen(2.1 * x + 7, 2.1 * z - 3) + 0.125 * rauschen(4.3 * x - 5, 4.3 * z + 9) + 0.0625 * rauschen(8.7 * x + 2, 8.7 * z - 6);

export const PLATEAUS: readonly (readonly [number, number, number])[] = [
    [0, 0, 18],
    [-24, -26, 13],
    [-40, 12, 13],
];

export function flach(x: number, z: number): number {
    let f = 0;
    for (const [cx, cz, r] of PLATEAUS) f = Math.max(f, 1 - glatt(0.6 * r, 1.45 * r, Math.hypot(x - cx, z - cz)));
    return f;
}

const g = (x: number, z: number, cx: number, cz: number, s: number) => Math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (2 * s * s));

export function grundHoehe(x: number, z: number): number {
    const r = Math.hypot(x, z);
    return (
        (fbm(0.045 * x + 10, 0.045 * z - 3) - 0.42) * 2.6 * glatt(9, 28, r) * (1 - flach(x, z)) +
        25 * g(x, z, 32, -32, 14.5) +
        9 * g(x, z, 52, -6, 9) +
        4 * fbm(0.13 * x + 5, 0.13 * z + 9) * g(x, z, 32, -32, 21)
    );
}

export const FLUSS_PUNKTE: readonly (readonly [number, number])[] = [
    [16, -14], [8, -10], [-4, -9], [-18, -12], [-30, -8], [-44, -3], [-58, 4], [-72, 8],
];

/** The river's course: a centripetal Catmull–Rom curve sampled as 181 points (x, z). */
export const FLUSS: readonly (readonly [number, number])[] = new THREE.CatmullRomCurve3(
    FLUSS_PUNKTE.map(([x, z]) => new THREE.Vector3(x, 0, z)),
    false,
    "centripetal",
)
    .getPoints(180)
    .map((p) => [p.x, p.z] as const);

const FLUSS_BOX = (() => {
    const xs = FLUSS.map((p) => p[0]);
    const zs = FLUSS.map((p) => p[1]);
    return { x0: Math.min(...xs) - 5, x1: Math.max(...xs) + 5, z0: Math.min(...zs) - 5, z1: Math.max(...zs) + 5 };
})();

export function flussAbstand(x: number, z: number): number {
    if (x < FLUSS_BOX.x0 || x > FLUSS_BOX.x1 || z < FLUSS_BOX.z0 || z > FLUSS_BOX.z1) return Infinity;
    let best = Infinity;
    for (let i = 0; i + 1 < FLUSS.length; i++) {
        const [ax, az] = FLUSS[i]!;
        const [bx, bz] = FLUSS[i + 1]!;
        const dx = bx - ax;
        const dz = bz - az;
        const l = dx * dx + dz * dz;
        const t = l > 0 ? Math.min(1, Math.max(0, ((x - ax) * dx + (z - az) * dz) / l)) : 0;
        best = Math.min(best, Math.hypot(x - ax - t * dx, z - az - t * dz));
    }
    return best;
}

/** The ground's height at (x, z). */
export function bodenHoehe(x: number, z: number): number {
    const d = flussAbstand(x, z);
    return grundHoehe(x, z) - (d === Infinity ? 0 : 1.15 * (1 - glatt(1.5, 4.6, d)));
}

// ---- the hill, the lighthouse and the laboratory door ----------------------------------------------------

export const HAUS = { x: -24, z: -26 } as const;

export interface Tuer {
    /** The hill top (x, z) and its ground height. */
    x: number;
    z: number;
    hoehe: number;
    /** The door's bearing: from the hill top towards the house plateau. */
    wx: number;
    wz: number;
    /** Terrace height, the stair's step height and the last step's height. */
    terrasse: number;
    stufe: number;
}

let tuerCache: Tuer | null = null;

/** The hill top (highest ground in x 20 … 44, z −44 … −20 in steps of 0.5) and the door frame at its foot. */
export function tuer(): Tuer {
    if (tuerCache) return tuerCache;
    let best = { x: 20, z: -44, h: -Infinity };
    for (let x = 20; x <= 44; x += 0.5)
        for (let z = -44; z <= -20; z += 0.5) {
            const h = bodenHoehe(x, z);
            if (h > best.h) best = { x, z, h };
        }
    const l = Math.hypot(HAUS.x - best.x, HAUS.z - best.z);
    const wx = (HAUS.x - best.x) / l;
    const wz = (HAUS.z - best.z) / l;
    const terrasse = best.h + 0.12;
    const ende = bodenHoehe(best.x + wx * TREPPE_ENDE, best.z + wz * TREPPE_ENDE) + 0.1;
    tuerCache = { x: best.x, z: best.z, hoehe: best.h, wx, wz, terrasse, stufe: (terrasse - ende) / TREPPE_STUFEN };
    return tuerCache;
}

export const TERRASSE = { von: 2.4, bis: 6.8, halb: 2.3 } as const;
export const TREPPE_STUFEN = 9;
export const STUFE_TIEFE = 0.72;
export const TREPPE_HALB = 1.6;
export const TREPPE_ENDE = TERRASSE.bis + TREPPE_STUFEN * STUFE_TIEFE;

/** Door-local coordinates: lx across (to the door's right seen from outside), lz along W from the hill top. */
export function lokal(x: number, z: number, t: Tuer = tuer()): { lx: number; lz: number } {
    const dx = x - t.x;
    const dz = z - t.z;
    return { lx: dx * t.wz - dz * t.wx, lz: dx * t.wx + dz * t.wz };
}

export function welt(lx: number, lz: number, t: Tuer = tuer()): { x: number; z: number } {
    return { x: t.x + lx * t.wz + lz * t.wx, z: t.z - lx * t.wx + lz * t.wz };
}

/** The height of step i (0 … 8) of the stair. */
export const stufenHoehe = (i: number, t: Tuer = tuer()) => t.terrasse - (i + 1) * t.stufe;

/** The walkable height: the ground, raised on the terrace and the stair. */
export function gehHoehe(x: number, z: number): number {
    const b = bodenHoehe(x, z);
    const t = tuer();
    const { lx, lz } = lokal(x, z, t);
    if (lz >= TERRASSE.von && lz <= TERRASSE.bis && Math.abs(lx) <= TERRASSE.halb) return Math.max(b, t.terrasse);
    if (lz > TERRASSE.bis && lz <= TREPPE_ENDE && Math.abs(lx) <= TREPPE_HALB) {
        const i = Math.min(TREPPE_STUFEN - 1, Math.floor((lz - TERRASSE.bis) / STUFE_TIEFE));
        return Math.max(b, stufenHoehe(i, t));
    }
    return b;
}

export const LEUCHTTURM_SOCKEL = 3.9;
const ZONE = { halb: 3, von: 2, bis: TREPPE_ENDE };
const FUSS = { von: TREPPE_ENDE - 0.3, halb: 1.8 };

const inZone = (lx: number, lz: number) => Math.abs(lx) <= ZONE.halb && lz >= ZONE.von && lz <= ZONE.bis;
const amFuss = (lx: number, lz: number) => lz >= FUSS.von && Math.abs(lx) <= FUSS.halb;

/** The side limits (left, right) of the door area's section at lz. */
function seiten(lz: number): [number, number] {
    if (lz < 4.5) return [-0.95, 0.95];
    if (lz <= TERRASSE.bis) return lz >= 4.7 && lz <= 5.95 ? [-0.7, 2.25] : [-2.25, 2.25];
    return [-TREPPE_HALB, TREPPE_HALB];
}

/**
 * One step of a figure on the ground from (vx, vz) to (nx, nz), with the blocking rules: the door area is
 * entered and left only over the stair's foot and keeps a figure inside its sections; elsewhere nobody comes
 * closer than 3.9 to the lighthouse's base.
 */
export function sperren(vx: number, vz: number, nx: number, nz: number): { x: number; z: number } {
    const t = tuer();
    const a = lokal(vx, vz, t);
    const n = lokal(nx, nz, t);
    if (inZone(a.lx, a.lz)) {
        // Leaving: only at the stair's foot, over its end or sideways there.
        if (!inZone(n.lx, n.lz) && n.lz >= FUSS.von && (n.lz > ZONE.bis ? Math.abs(n.lx) <= FUSS.halb : amFuss(a.lx, a.lz))) return { x: nx, z: nz };
        let lz = Math.min(ZONE.bis, Math.max(3.4, n.lz));
        // The doorway is narrower than the terrace: coming back from the terrace beside it stops at its edge.
        if (lz < 4.5 && a.lz >= 4.5 && Math.abs(n.lx) > 0.95) lz = 4.5;
        const [li, re] = amFuss(a.lx, a.lz) && lz >= FUSS.von ? [-ZONE.halb, ZONE.halb] : seiten(lz);
        const lx = Math.min(re, Math.max(li, n.lx));
        return welt(lx, lz, t);
    }
    if (inZone(n.lx, n.lz)) {
        if (amFuss(n.lx, n.lz)) return { x: nx, z: nz };
        return { x: vx, z: vz };
    }
    const dx = nx - t.x;
    const dz = nz - t.z;
    const d = Math.hypot(dx, dz);
    if (d < LEUCHTTURM_SOCKEL) {
        if (d < 1e-6) return { x: vx, z: vz };
        const p = { x: t.x + (dx / d) * LEUCHTTURM_SOCKEL, z: t.z + (dz / d) * LEUCHTTURM_SOCKEL };
        const q = lokal(p.x, p.z, t);
        return inZone(q.lx, q.lz) ? { x: vx, z: vz } : p;
    }
    return { x: nx, z: nz };
}

/** Pulls (x, z) in to the radius. */
export function einziehen(x: number, z: number, r: number): { x: number; z: number } {
    const d = Math.hypot(x, z);
    return d <= r ? { x, z } : { x: (x / d) * r, z: (z / d) * r };
}

// ---- house, cloud islands --------------------------------------------------------------------------------

/** The house door: 4.7 in front of the house, towards the centre. */
export const HAUSTUER = (() => {
    const l = Math.hypot(HAUS.x, HAUS.z);
    return { x: HAUS.x - (HAUS.x / l) * 4.7, z: HAUS.z - (HAUS.z / l) * 4.7 };
})();

export const WOLKENINSELN: readonly (readonly [number, number, number])[] = [
    [-32, 13, -10],
    [-34, 15, 28],
    [10, 16, 42],
    [44, 12, 28],
    [-8, 18, -46],
];

/** A cloud island's height at time t with its phase; still when calm. */
export const wolkenHoehe = (i: number, t: number, phase: number, ruhig: boolean) => WOLKENINSELN[i]![1] + (ruhig ? 0 : 0.6 * Math.sin(0.5 * t + phase));

/**
 * The click's ray march: from 0.5 along the ray in steps of max(0.5, half the height above the ground), at
 * most 400 steps; the first point below the ground ends it in the middle of the last two; beyond 600 nothing.
 */
export function strahlBoden(o: { x: number; y: number; z: number }, d: { x: number; y: number; z: number }, boden: (x: number, z: number) => number = bodenHoehe): { x: number; z: number } | null {
    let t = 0.5;
    let vorher = 0;
    for (let i = 0; i < 400 && t <= 600; i++) {
        const x = o.x + d.x * t;
        const y = o.y + d.y * t;
        const z = o.z + d.z * t;
        const b = boden(x, z);
        if (y < b) {
            const m = i === 0 ? t : (t + vorher) / 2;
            if (m > 600) return null;
            return { x: o.x + d.x * m, z: o.z + d.z * m };
        }
        vorher = t;
        t += Math.max(0.5, 0.5 * (y - b));
    }
    return null;
}

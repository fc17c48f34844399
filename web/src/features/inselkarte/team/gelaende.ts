// The walkable ground of the island map: the light paths (spiral, rings, bridges) listed in a coarse grid, the
// island discs (renewed every frame), Ziru's farm disc and the obstacles. Plain numbers, no scene: the folder
// islands game builds one from its own layout.
import type { ArchipelagoLayout } from "../../archipel/layout";
import { bodenHoehe, gehHoehe, HAUS, tuer } from "../../hof/welt";

export interface Pfad {
    ax: number;
    az: number;
    ay: number;
    bx: number;
    bz: number;
    by: number;
    halb: number;
}

export interface Scheibe {
    id: string;
    label: string;
    x: number;
    z: number;
    r: number;
    /** The lawn's height. */
    y: number;
}

export interface Kreis {
    x: number;
    z: number;
    r: number;
}

export interface HofScheibe {
    r: number;
    hoehe(x: number, z: number): number;
}

export interface GelaendeDaten {
    pfade: readonly Pfad[];
    hof: HofScheibe | null;
    hindernisse: readonly Kreis[];
    /** The lowest point of the layout. */
    tiefste: number;
    /** Where a figure lost far from any island comes back; the farm's spot unless given. */
    heim?: { x: number; z: number };
}

export const PFAD_PLUS = 0.35;
const ZELLE = 6;
const STUFE = 0.6;
const SCHRITT = 0.4;

const zellKey = (cx: number, cz: number) => (cx * 73856093) ^ (cz * 19349663);

/** The paths of a layout: the spiral, each ring in pieces, and the bridges that do not climb too steeply. */
export function pfadeAusLayout(l: Pick<ArchipelagoLayout, "spirale" | "spiraleY" | "ringe" | "spangen">): Pfad[] {
    const pfade: Pfad[] = [];
    for (let i = 1; i < l.spirale.length; i++) {
        const [ax, az] = l.spirale[i - 1]!;
        const [bx, bz] = l.spirale[i]!;
        pfade.push({ ax, az, ay: l.spiraleY[i - 1] ?? 0, bx, bz, by: l.spiraleY[i] ?? 0, halb: 1.3 });
    }
    for (const r of l.ringe) {
        const n = Math.max(24, Math.round(5 * r.radius));
        for (let k = 0; k < n; k++) {
            const a = (k / n) * Math.PI * 2;
            const b = ((k + 1) / n) * Math.PI * 2;
            pfade.push({ ax: r.x + Math.sin(a) * r.radius, az: r.z + Math.cos(a) * r.radius, ay: r.y, bx: r.x + Math.sin(b) * r.radius, bz: r.z + Math.cos(b) * r.radius, by: r.y, halb: 0.72 });
        }
    }
    for (const s of l.spangen)
        if (Math.abs(s.vonY - s.bisY) < 1.5) pfade.push({ ax: s.vonX, az: s.vonZ, ay: s.vonY, bx: s.bisX, bz: s.bisZ, by: s.bisY, halb: 0.46 });
    return pfade;
}

const HOF_WIESE = bodenHoehe(0, 0);

/** Ziru's farm at half scale, lifted so its meadow lies at 0.12. */
export const HOF_SCHEIBE: HofScheibe = {
    r: 34.4,
    hoehe: (x, z) => 0.12 + 0.5 * (gehHoehe(2 * x, 2 * z) - HOF_WIESE),
};

/** The farm's fixed obstacles (the house, the plateau building, the lighthouse, the hay stack), in map units. */
export function hofHindernisse(): Kreis[] {
    const t = tuer();
    const halb = (x: number, z: number, r: number): Kreis => ({ x: x / 2, z: z / 2, r: r / 2 });
    // The house's front faces the hill; its sides lie across that bearing.
    const qx = t.wz;
    const qz = -t.wx;
    return [
        halb(HAUS.x, HAUS.z, 4.4),
        halb(HAUS.x + 3.6 * qx, HAUS.z + 3.6 * qz, 4.4),
        halb(HAUS.x - 3.6 * qx, HAUS.z - 3.6 * qz, 4.4),
        halb(-40, 12, 5.2),
        halb(t.x, t.z, 3.8),
        halb(24, 10, 2.6),
    ];
}

export class Gelaende {
    private readonly gitter = new Map<number, Pfad[]>();
    private readonly fest: readonly Kreis[];
    private beweglich: readonly Kreis[] = [];
    inseln: readonly Scheibe[] = [];
    readonly hof: HofScheibe | null;
    readonly tiefste: number;
    private readonly heim: { x: number; z: number };
    private readonly eigenesHeim: boolean;

    constructor(daten: GelaendeDaten) {
        this.hof = daten.hof;
        this.heim = daten.heim ?? { x: 0, z: 1.5 };
        this.eigenesHeim = daten.heim !== undefined;
        this.fest = daten.hindernisse;
        this.tiefste = daten.tiefste;
        for (const p of daten.pfade) {
            const x0 = Math.floor((Math.min(p.ax, p.bx) - p.halb) / ZELLE);
            const x1 = Math.floor((Math.max(p.ax, p.bx) + p.halb) / ZELLE);
            const z0 = Math.floor((Math.min(p.az, p.bz) - p.halb) / ZELLE);
            const z1 = Math.floor((Math.max(p.az, p.bz) + p.halb) / ZELLE);
            for (let cx = x0; cx <= x1; cx++)
                for (let cz = z0; cz <= z1; cz++) {
                    const k = zellKey(cx, cz);
                    const liste = this.gitter.get(k);
                    if (liste) liste.push(p);
                    else this.gitter.set(k, [p]);
                }
        }
    }

    setzeInseln(s: readonly Scheibe[]): void {
        this.inseln = s;
    }

    /** The obstacles that move (island objects near the played figure). */
    setzeObjekte(k: readonly Kreis[]): void {
        this.beweglich = k;
    }

    private pfadHoehe(x: number, z: number, von: number | null): number | null {
        const liste = this.gitter.get(zellKey(Math.floor(x / ZELLE), Math.floor(z / ZELLE)));
        if (!liste) return null;
        let best: number | null = null;
        for (const p of liste) {
            const dx = p.bx - p.ax;
            const dz = p.bz - p.az;
            const l2 = dx * dx + dz * dz;
            const t = l2 > 0 ? Math.min(1, Math.max(0, ((x - p.ax) * dx + (z - p.az) * dz) / l2)) : 0;
            const d = Math.hypot(p.ax + t * dx - x, p.az + t * dz - z);
            if (d > p.halb) continue;
            const h = p.ay + t * (p.by - p.ay) + PFAD_PLUS;
            if (von !== null && h > von + STUFE) continue;
            if (best === null || h > best) best = h;
        }
        return best;
    }

    /** The highest surface at (x, z) not more than 0.6 above `von` (any height without it), or null. */
    hoehe(x: number, z: number, von: number | null = null): number | null {
        let best = this.pfadHoehe(x, z, von);
        const nimm = (h: number) => {
            if (von !== null && h > von + STUFE) return;
            if (best === null || h > best) best = h;
        };
        if (this.hof && Math.hypot(x, z) <= this.hof.r) nimm(this.hof.hoehe(x, z));
        for (const s of this.inseln) if (Math.hypot(x - s.x, z - s.z) <= s.r) nimm(s.y);
        return best;
    }

    /** The island disc holding the point: with a height the highest lawn from 4 below to 1.1 above it, else the nearest centre. */
    insel(x: number, z: number, hoehe: number | null = null): Scheibe | null {
        let best: Scheibe | null = null;
        let wert = -Infinity;
        for (const s of this.inseln) {
            const d = Math.hypot(x - s.x, z - s.z);
            if (d > s.r) continue;
            if (hoehe !== null) {
                if (s.y > hoehe + 1.1 || s.y < hoehe - 4) continue;
                if (s.y > wert) (wert = s.y), (best = s);
            } else if (-d > wert) (wert = -d), (best = s);
        }
        return best;
    }

    istHof(x: number, z: number): boolean {
        return !!this.hof && Math.hypot(x, z) <= this.hof.r;
    }

    /** The point pushed out of every obstacle. */
    stoss(x: number, z: number, radius: number): { x: number; z: number } {
        for (const o of [...this.fest, ...this.beweglich]) {
            const dx = x - o.x;
            const dz = z - o.z;
            const d = Math.hypot(dx, dz);
            const min = o.r + radius;
            if (d >= min) continue;
            if (d < 1e-6) x = o.x + min;
            else (x = o.x + (dx / d) * min), (z = o.z + (dz / d) * min);
        }
        return { x, z };
    }

    /**
     * Where a lost figure comes back: the nearest island within 40 (a little towards +z), else home. A ground
     * with a home of its own counts the central disc as one of the islands, its home as its spot.
     */
    naechsterPunkt(x: number, z: number): { x: number; z: number } {
        let best: Scheibe | null = null;
        let bestD = 40;
        for (const s of this.inseln) {
            const d = Math.hypot(x - s.x, z - s.z);
            if (d <= bestD) (bestD = d), (best = s);
        }
        if (this.eigenesHeim && this.hof && Math.hypot(x, z) <= bestD) best = null;
        return best ? { x: best.x, z: best.z + 0.4 * best.r } : { ...this.heim };
    }

    /** Whether a figure at `hoehe` can walk the straight line, each step of at most 0.4 reachable from the last. */
    begehbar(von: { x: number; z: number }, nach: { x: number; z: number }, hoehe: number): boolean {
        const l = Math.hypot(nach.x - von.x, nach.z - von.z);
        const n = Math.max(1, Math.ceil(l / SCHRITT));
        let h = hoehe;
        for (let i = 1; i <= n; i++) {
            const t = i / n;
            const neu = this.hoehe(von.x + t * (nach.x - von.x), von.z + t * (nach.z - von.z), h);
            if (neu === null) return false;
            h = neu;
        }
        return true;
    }
}

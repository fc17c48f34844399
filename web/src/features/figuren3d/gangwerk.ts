// Ziru's gait and posture engine: an inverse kinematics table per leg (hip, knee, fetlock) built once by
// damped Gauss–Newton, three gaits, sitting and lying, and head play. Its changes are added onto the clips
// between `anfang` and `abschluss` and taken off again before the next frame.
import * as THREE from "three";
import { glatt } from "./daten";

export type Gangart = "schritt" | "trab" | "galopp";
export type Haltung = "steht" | "sitzt" | "liegt";

export interface GangDaten {
    versatz: [number, number, number, number];
    stand: number;
    hub: [number, number];
    wippen: number;
    nicken: number;
    kopf: number;
    kopfVersatz: number;
    schwebe: number;
    sprung: number;
    schrittLaenge: number;
    kadenz: [number, number];
}

export const GANGARTEN: Readonly<Record<Gangart, GangDaten>> = {
    schritt: { versatz: [0, 0.5, 0.25, 0.75], stand: 0.66, hub: [0.16, 0.2], wippen: 0.015, nicken: 0.012, kopf: 0.09, kopfVersatz: 0.1, schwebe: 0, sprung: 0.2, schrittLaenge: 0.62, kadenz: [0.7, 2.1] },
    trab: { versatz: [0, 0.5, 0.5, 0], stand: 0.46, hub: [0.2, 0.25], wippen: 0.05, nicken: 0.02, kopf: 0.05, kopfVersatz: 0, schwebe: 0.25, sprung: 0.3, schrittLaenge: 0.7, kadenz: [1.5, 3.0] },
    galopp: { versatz: [0, 0.12, 0.42, 0.55], stand: 0.3, hub: [0.3, 0.32], wippen: 0.11, nicken: 0.12, kopf: 0.22, kopfVersatz: 0, schwebe: 0.93, sprung: 0.4, schrittLaenge: 0.78, kadenz: [1.7, 3.4] },
};

interface HaltungDaten {
    senken: number;
    nase: number;
    brust: number;
    kopf: number;
    hinten: { dz: number; dy: number };
    vorne: { dz: number; dy: number };
    fluegel: [number, number, number];
}
export const HALTUNGEN: Readonly<Record<"sitzt" | "liegt", HaltungDaten>> = {
    sitzt: { senken: 0.9, nase: -1.3, brust: 0.7, kopf: 0.3, hinten: { dz: 0.75, dy: 0 }, vorne: { dz: -0.45, dy: 0 }, fluegel: [-0.5, 0, 0] },
    liegt: { senken: 0.43, nase: -0.1, brust: 0.1, kopf: 0, hinten: { dz: 0.3, dy: 0.15 }, vorne: { dz: 0.5, dy: 0.15 }, fluegel: [-2.4, -0.35, -0.45] },
};

// The posture table's numbers in the engine's units: angles count 0.375 rad and distances a tenth of the
// figure's height (1.8), which puts a sitting Ziru where the pose pictures show him (hips pitched 28°,
// lowered by 0.09 of his height).
export const HALTUNG_WINKEL = 0.375;
export const HALTUNG_WEG = 0.18;

// The table's grid around each hoof's rest place, in figure units.
export const GITTER = { nz: 29, ny: 25, zVon: -0.75, zBis: 0.95, yVon: -0.12, yBis: 0.9 };
const GRENZE = [1.6, 1.9, 1.9];
export const IK_FEHLER = 0.002;

const BEINE = ["backleg", "R_backleg", "frontleg", "R_frontleg"] as const;

/** One leg: its four bones, the joint offsets in the hip's frame (model units) and its table. */
export class Bein {
    readonly glieder: THREE.Bone[];
    /** (y, z) of knee, fetlock and hoof relative to their parent joint. */
    private readonly stuecke: [number, number][];
    readonly ruhe: [number, number];
    readonly tabelle: Float32Array;

    constructor(readonly name: string, knochen: Record<string, THREE.Bone>, readonly einheit: number, readonly hinten: boolean) {
        this.glieder = [name, `${name}0`, `${name}1`, `${name}2`].map((n) => {
            const b = knochen[n];
            if (!b) throw new Error(`bone ${n} missing`);
            return b;
        });
        this.stuecke = this.glieder.slice(1).map((b) => [b.position.y, b.position.z]);
        this.ruhe = this.fk([0, 0, 0]);
        this.tabelle = new Float32Array(GITTER.nz * GITTER.ny * 3);
        this.tabelleBauen();
    }

    /** The hoof's place (y, z) relative to the hip joint, in figure units, for the three angles. */
    fk(w: ArrayLike<number>): [number, number] {
        let y = 0;
        let z = 0;
        for (let i = 2; i >= 0; i--) {
            const [py, pz] = this.stuecke[i]!;
            const [ay, az] = [py + y, pz + z];
            const [c, s] = [Math.cos(w[i]!), Math.sin(w[i]!)];
            y = ay * c - az * s;
            z = ay * s + az * c;
        }
        return [y * this.einheit, z * this.einheit];
    }

    /** Damped Gauss–Newton from `start` towards the hoof place (y, z); answers the angles and the error. */
    loesen(ziel: [number, number], start: ArrayLike<number>): { winkel: number[]; fehler: number } {
        const w = Array.from(start);
        const fehlerVon = (p: [number, number]) => Math.hypot(p[0] - ziel[0], p[1] - ziel[1]);
        let fehler = fehlerVon(this.fk(w));
        for (let it = 0; it < 30; it++) {
            if (fehler < IK_FEHLER && it >= 3) break;
            const p = this.fk(w);
            const r = [p[0] - ziel[0], p[1] - ziel[1], 0.25 * w[2]!];
            const J: number[][] = [[], [], []];
            for (let j = 0; j < 3; j++) {
                const w2 = w.slice();
                w2[j]! += 0.001;
                const q = this.fk(w2);
                J[0]![j] = (q[0] - p[0]) / 0.001;
                J[1]![j] = (q[1] - p[1]) / 0.001;
                J[2]![j] = j === 2 ? 0.25 : 0;
            }
            // (JᵀJ + λI) d = −Jᵀr
            const A = [0, 1, 2].map((a) => [0, 1, 2].map((b) => J[0]![a]! * J[0]![b]! + J[1]![a]! * J[1]![b]! + J[2]![a]! * J[2]![b]! + (a === b ? 0.001 : 0)));
            const g = [0, 1, 2].map((a) => -(J[0]![a]! * r[0]! + J[1]![a]! * r[1]! + J[2]![a]! * r[2]!));
            const d = loese3(A, g);
            const laenge = Math.hypot(d[0]!, d[1]!, d[2]!);
            const k = laenge > 0.5 ? 0.5 / laenge : 1;
            for (let j = 0; j < 3; j++) w[j] = Math.min(GRENZE[j]!, Math.max(-GRENZE[j]!, w[j]! + d[j]! * k));
            fehler = fehlerVon(this.fk(w));
        }
        return { winkel: w, fehler };
    }

    private tabelleBauen(): void {
        const { nz, ny } = GITTER;
        const zellen: { iz: number; iy: number; d: number }[] = [];
        for (let iz = 0; iz < nz; iz++)
            for (let iy = 0; iy < ny; iy++) {
                const [dz, dy] = zelle(iz, iy);
                zellen.push({ iz, iy, d: Math.hypot(dz, dy) });
            }
        zellen.sort((a, b) => a.d - b.d);
        const fertig = new Uint8Array(nz * ny);
        for (const { iz, iy } of zellen) {
            let start: ArrayLike<number> = [0, 0, 0];
            let beste = Infinity;
            for (const [jz, jy] of [[iz - 1, iy], [iz + 1, iy], [iz, iy - 1], [iz, iy + 1], [iz - 1, iy - 1], [iz + 1, iy + 1], [iz - 1, iy + 1], [iz + 1, iy - 1]] as const) {
                if (jz < 0 || jy < 0 || jz >= nz || jy >= ny || !fertig[jz * ny + jy]) continue;
                const d = Math.abs(jz - iz) + Math.abs(jy - iy);
                if (d < beste) {
                    beste = d;
                    start = this.tabelle.subarray((jz * ny + jy) * 3, (jz * ny + jy) * 3 + 3);
                }
            }
            const [dz, dy] = zelle(iz, iy);
            const { winkel } = this.loesen([this.ruhe[0] + dy, this.ruhe[1] + dz], start);
            this.tabelle.set(winkel, (iz * ny + iy) * 3);
            fertig[iz * ny + iy] = 1;
        }
    }

    /** The angles for a hoof offset (dz along the body, dy up) from its rest place, interpolated bilinearly. */
    nachschlagen(dz: number, dy: number, aus: number[] = [0, 0, 0]): number[] {
        const { nz, ny, zVon, zBis, yVon, yBis } = GITTER;
        const fz = Math.min(nz - 1, Math.max(0, ((dz - zVon) / (zBis - zVon)) * (nz - 1)));
        const fy = Math.min(ny - 1, Math.max(0, ((dy - yVon) / (yBis - yVon)) * (ny - 1)));
        const [z0, y0] = [Math.min(nz - 2, Math.floor(fz)), Math.min(ny - 2, Math.floor(fy))];
        const [tz, ty] = [fz - z0, fy - y0];
        const t = this.tabelle;
        for (let j = 0; j < 3; j++) {
            const a = t[(z0 * ny + y0) * 3 + j]!;
            const b = t[((z0 + 1) * ny + y0) * 3 + j]!;
            const c = t[(z0 * ny + y0 + 1) * 3 + j]!;
            const d = t[((z0 + 1) * ny + y0 + 1) * 3 + j]!;
            aus[j] = (a * (1 - tz) + b * tz) * (1 - ty) + (c * (1 - tz) + d * tz) * ty;
        }
        return aus;
    }
}

export function zelle(iz: number, iy: number): [number, number] {
    const { nz, ny, zVon, zBis, yVon, yBis } = GITTER;
    return [zVon + ((zBis - zVon) * iz) / (nz - 1), yVon + ((yBis - yVon) * iy) / (ny - 1)];
}

function loese3(A: number[][], b: number[]): number[] {
    const det = (m: number[][]) =>
        m[0]![0]! * (m[1]![1]! * m[2]![2]! - m[1]![2]! * m[2]![1]!) - m[0]![1]! * (m[1]![0]! * m[2]![2]! - m[1]![2]! * m[2]![0]!) + m[0]![2]! * (m[1]![0]! * m[2]![1]! - m[1]![1]! * m[2]![0]!);
    const D = det(A);
    if (Math.abs(D) < 1e-14) return [0, 0, 0];
    return [0, 1, 2].map((k) => det(A.map((zeile, i) => zeile.map((v, j) => (j === k ? b[i]! : v)))) / D);
}

const X = new THREE.Vector3(1, 0, 0);
const Y = new THREE.Vector3(0, 1, 0);
const drehe = (b: THREE.Object3D | undefined, achse: THREE.Vector3, w: number) => {
    if (b && w) b.quaternion.multiply(new THREE.Quaternion().setFromAxisAngle(achse, w));
};

export class Gangwerk {
    readonly beine: Bein[];
    private readonly einheit: number;
    private g: GangDaten = { ...GANGARTEN.schritt, versatz: [...GANGARTEN.schritt.versatz], hub: [...GANGARTEN.schritt.hub], kadenz: [...GANGARTEN.schritt.kadenz] };
    phase = 0;
    kadenz = 0;
    sitzen = 0;
    liegen = 0;
    private spiel: { art: "nicken" | "schuetteln"; dauer: number; t: number } | null = null;
    private blick = { x: 0, y: 0 };
    private gesichert = new Map<THREE.Object3D, { q: THREE.Quaternion; p: THREE.Vector3 }>();
    private geh = { tempo: 0, gewicht: 0 };

    constructor(readonly gruppe: THREE.Object3D, readonly knochen: Record<string, THREE.Bone>, readonly koerper: THREE.Object3D) {
        gruppe.updateMatrixWorld(true);
        const hips = knochen.Hips;
        if (!hips?.parent) throw new Error("bone Hips missing");
        const s = hips.parent.getWorldScale(new THREE.Vector3()).x / gruppe.getWorldScale(new THREE.Vector3()).x;
        this.einheit = s;
        this.beine = BEINE.map((n) => new Bein(n, knochen, s, n.includes("back")));
    }

    /** Moves the legs in a gait at a speed (figure units a second); answers the cadence (steps a second). */
    gehen(sekunden: number, gangart: Gangart, tempo: number, gewicht = 1, halten = false): number {
        const ziel = GANGARTEN[gangart];
        const a = Math.min(1, 5 * sekunden);
        const g = this.g;
        for (let i = 0; i < 4; i++) {
            let d = ziel.versatz[i]! - g.versatz[i]!;
            d -= Math.round(d);
            g.versatz[i] = (((g.versatz[i]! + d * a) % 1) + 1) % 1;
        }
        for (const k of ["stand", "wippen", "nicken", "kopf", "kopfVersatz", "schwebe", "sprung", "schrittLaenge"] as const) g[k] += (ziel[k] - g[k]) * a;
        g.hub = [g.hub[0] + (ziel.hub[0] - g.hub[0]) * a, g.hub[1] + (ziel.hub[1] - g.hub[1]) * a];
        g.kadenz = [...ziel.kadenz];
        this.kadenz = Math.min(g.kadenz[1], Math.max(g.kadenz[0], (tempo * g.stand) / g.schrittLaenge));
        if (!halten) this.phase = (this.phase + sekunden * this.kadenz) % 1;
        this.geh = { tempo, gewicht };
        return this.kadenz;
    }

    /** Eases the sitting and lying weights towards the posture; moving faster than 0.15 means standing. */
    haltung(sekunden: number, haltung: Haltung, tempo = 0, _clipTempo = 1, gewicht = 1): void {
        const ziel = tempo > 0.15 ? "steht" : haltung;
        const a = Math.min(1, 1.7 * sekunden);
        this.sitzen += ((ziel === "sitzt" ? gewicht : 0) - this.sitzen) * a;
        this.liegen += ((ziel === "liegt" ? gewicht : 0) - this.liegen) * a;
        if (this.sitzen < 0.003) this.sitzen = 0;
        if (this.liegen < 0.003) this.liegen = 0;
    }

    haltungSofort(haltung: Haltung): void {
        this.sitzen = haltung === "sitzt" ? 1 : 0;
        this.liegen = haltung === "liegt" ? 1 : 0;
    }

    kopfSpiel(art: "nicken" | "schuetteln", dauer = 1.6): void {
        this.spiel = { art, dauer, t: 0 };
    }

    kopfSpielen(sekunden: number): void {
        if (this.spiel && (this.spiel.t += sekunden) >= this.spiel.dauer) this.spiel = null;
    }

    kopfBlick(x: number, y: number): void {
        this.blick = { x, y };
    }

    /** Remembers the bones as the clips left them. */
    anfang(): void {
        for (const b of Object.values(this.knochen)) {
            const s = this.gesichert.get(b);
            if (s) {
                s.q.copy(b.quaternion);
                s.p.copy(b.position);
            } else this.gesichert.set(b, { q: b.quaternion.clone(), p: b.position.clone() });
        }
        this.anwenden();
    }

    /** Takes the engine's changes off again. */
    abschluss(): void {
        for (const [b, s] of this.gesichert) {
            b.quaternion.copy(s.q);
            b.position.copy(s.p);
        }
    }

    private anwenden(): void {
        const k = this.knochen;
        const g = this.g;
        const { tempo, gewicht } = this.geh;
        const haltungen = [
            [HALTUNGEN.sitzt, this.sitzen],
            [HALTUNGEN.liegt, this.liegen],
        ] as const;
        let senken = 0;
        let nase = 0;
        let brust = 0;
        let kopf = 0;
        const fl = [0, 0, 0];
        for (const [h, w] of haltungen) {
            senken += h.senken * w * HALTUNG_WEG;
            nase += h.nase * w * HALTUNG_WINKEL;
            brust += h.brust * w * HALTUNG_WINKEL;
            kopf += h.kopf * w * HALTUNG_WINKEL;
            for (let i = 0; i < 3; i++) fl[i]! += h.fluegel[i]! * w * HALTUNG_WINKEL;
        }
        const a = (this.phase - g.schwebe + 1) % 1;
        const gw = gewicht * Math.min(1, tempo / 0.15);
        const wippen = g.wippen * (0.5 + 0.5 * Math.cos(2 * Math.PI * a)) * gw;
        const nicken = g.nicken * Math.cos(2 * Math.PI * (a - 0.12)) * gw;
        const pitch = nicken + nase;
        const tiefer = wippen + senken;
        if (!tiefer && !pitch && !gw && !this.spiel && !this.blick.x && !this.blick.y) return;
        if (k.Hips) {
            k.Hips.position.y -= tiefer / this.einheit;
            drehe(k.Hips, X, pitch);
        }
        const schwung = g.kopf * Math.cos(2 * Math.PI * (this.phase - g.kopfVersatz)) * gw;
        drehe(k.chest, X, brust - 0.35 * schwung);
        drehe(k.head, X, kopf + schwung);
        drehe(k.tail1, Y, 0.12 * Math.sin(4 * Math.PI * a) * gw);
        drehe(k.wing_L0, X, fl[0]!);
        drehe(k.wing_R0, X, fl[0]!);
        drehe(k.wing_L1, Y, fl[1]!);
        drehe(k.wing_R1, Y, -fl[1]!);
        drehe(k.wing_L2, Y, fl[2]!);
        drehe(k.wing_R2, Y, -fl[2]!);
        // Legs: the hoof's place in the ground's frame, turned into the body's pitched frame.
        const winkel = [0, 0, 0];
        const haltungsGewicht = Math.min(1, this.sitzen + this.liegen);
        const beinGewicht = Math.max(gw, haltungsGewicht);
        if (beinGewicht > 0)
            this.beine.forEach((bein, i) => {
                let dz = 0;
                let dy = 0;
                if (gw > 0) {
                    const v = (((this.phase - g.versatz[i]!) % 1) + 1) % 1;
                    const p = Math.min(g.schrittLaenge, (tempo / Math.max(1e-6, this.kadenz)) * g.stand);
                    const vorn = p * (bein.hinten ? 0.42 : 0.62);
                    if (v < g.stand) dz = vorn - p * (v / g.stand);
                    else {
                        const q = (v - g.stand) / (1 - g.stand);
                        dz = vorn - p + p * glatt(q);
                        dy = g.hub[bein.hinten ? 0 : 1] * Math.sin(Math.PI * q ** 0.85) * Math.min(1, tempo / 0.3);
                    }
                    dz *= gw;
                    dy *= gw;
                }
                for (const [h, w] of haltungen) {
                    const o = bein.hinten ? h.hinten : h.vorne;
                    dz += o.dz * w * HALTUNG_WEG;
                    dy += o.dy * w * HALTUNG_WEG;
                }
                dy += tiefer;
                // Turn into the pitched body: rotate the target about the hip joint by −pitch.
                const [ry, rz] = bein.ruhe;
                const [ty, tz] = [ry + dy, rz + dz];
                const [c, s] = [Math.cos(-pitch), Math.sin(-pitch)];
                const [by, bz] = [ty * c - tz * s, ty * s + tz * c];
                bein.nachschlagen(bz - rz, by - ry, winkel);
                bein.glieder.slice(0, 3).forEach((b, j) => {
                    const ziel = new THREE.Quaternion().setFromAxisAngle(X, winkel[j]!);
                    b.quaternion.slerp(ziel, beinGewicht);
                });
            });
        // Head play and the look.
        if (this.spiel) {
            const e = Math.sin(Math.PI * Math.min(1, 1.15 * (this.spiel.t / this.spiel.dauer)));
            if (this.spiel.art === "nicken") {
                const w = 0.12 * Math.sin(2 * Math.PI * 1.7 * this.spiel.t) * e;
                drehe(k.head, X, w);
                drehe(k.chest, X, 0.15 * w);
            } else {
                const w = 0.17 * Math.sin(2 * Math.PI * 2 * this.spiel.t) * e;
                drehe(k.head, Y, w);
                drehe(k.chest, Y, -0.1 * w);
            }
        }
        drehe(k.head, Y, 0.75 * this.blick.x);
        drehe(k.head, X, -0.45 * this.blick.y);
    }
}

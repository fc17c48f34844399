import * as THREE from "three";
import { describe, expect, it } from "vitest";
import { baueHofEingebettet } from "./eingebettet";
import { hofOrte } from "./orte";
import {
    bodenHoehe, eckHash, einziehen, flach, FLUSS, gehHoehe, grundHoehe, lokal, rauschen, sperren, stufenHoehe, strahlBoden, TREPPE_ENDE, tuer, welt,
} from "./welt";

/** The corner hash written out step by step with BigInt arithmetic modulo 2³². */
function hashVonHand(i: number, k: number): number {
    const M = 2n ** 32n;
    const u = (v: bigint) => ((v % M) + M) % M;
    let h = u(u(BigInt(i) * 374761393n) + u(BigInt(k) * 668265263n)) ^ 1542469173n;
    h = u((h ^ (h >> 13n)) * 1274126177n);
    return Number(h ^ (h >> 16n)) / 4294967295;
}

/** Walks a figure in small steps from a to b through the blocking rules. */
function gehe(a: { x: number; z: number }, b: { x: number; z: number }, schritte = 400) {
    let p = a;
    for (let i = 1; i <= schritte; i++) {
        const dx = (b.x - p.x) / Math.max(1, schritte - i + 1);
        const dz = (b.z - p.z) / Math.max(1, schritte - i + 1);
        p = sperren(p.x, p.z, p.x + dx, p.z + dz);
    }
    return p;
}

describe("the farm's ground", () => {
    it.each([
        [0, 0],
        [1, 0],
        [0, 1],
        [-1, -1],
        [37, -12],
        [100000, -70000],
    ])("hashes the corner (%i, %i) as the 32-bit steps give", (i, k) => {
        expect(eckHash(i, k)).toBeCloseTo(hashVonHand(i, k), 12);
        expect(eckHash(i, k)).toBeGreaterThanOrEqual(0);
        expect(eckHash(i, k)).toBeLessThanOrEqual(1);
    });

    it("blends the corners: exact at corners, smoothstep in between", () => {
        expect(rauschen(3, -2)).toBeCloseTo(hashVonHand(3, -2), 12);
        const mitte = (hashVonHand(3, -2) + hashVonHand(4, -2) + hashVonHand(3, -1) + hashVonHand(4, -1)) / 4;
        expect(rauschen(3.5, -1.5)).toBeCloseTo(mitte, 12);
        // A quarter: the smoothstep weight is 0.15625.
        expect(rauschen(3.25, -2)).toBeCloseTo(hashVonHand(3, -2) + (hashVonHand(4, -2) - hashVonHand(3, -2)) * 0.15625, 12);
    });

    it("keeps the plateaus flat and the river below its banks", () => {
        expect(flach(0, 0)).toBe(1);
        expect(flach(-24, -26)).toBe(1);
        // Far from the hills, the plateau at (−40, 12) lies flat at 0 within 0.6 R, while the noise shows beside it.
        for (const [dx, dz] of [[0, 0], [5, 5], [-7, 2], [3, -7]]) expect(Math.abs(grundHoehe(-40 + dx!, 12 + dz!))).toBeLessThan(0.005);
        const neben = [0, 4, 8, 12].map((d) => grundHoehe(-40 + d, 40));
        expect(Math.max(...neben) - Math.min(...neben)).toBeGreaterThan(0.05);
        expect(FLUSS).toHaveLength(181);
        expect(FLUSS[0]).toEqual([16, -14]);
        expect(FLUSS[180]![0]).toBeCloseTo(-72, 6);
        // On the river's course the ground dips by 1.15; 5 away it does not.
        const [x, z] = FLUSS[90]!;
        expect(grundHoehe(x, z) - bodenHoehe(x, z)).toBeCloseTo(1.15, 6);
        expect(grundHoehe(x, z + 8)).toBeCloseTo(bodenHoehe(x, z + 8), 9);
    });

    it("finds the hill top and builds the terrace and stair in front of the door", () => {
        const t = tuer();
        expect(t.hoehe).toBeGreaterThan(24);
        expect(Math.hypot(t.x - 32, t.z + 32)).toBeLessThan(3);
        const auf = welt(0, 4, t);
        expect(gehHoehe(auf.x, auf.z)).toBeCloseTo(t.hoehe + 0.12, 6);
        const ende = welt(0, TREPPE_ENDE, t);
        expect(stufenHoehe(8)).toBeCloseTo(bodenHoehe(ende.x, ende.z) + 0.1, 9);
        const stufe3 = welt(0, 6.8 + 3.5 * 0.72, t);
        expect(gehHoehe(stufe3.x, stufe3.z)).toBeCloseTo(Math.max(stufenHoehe(3), bodenHoehe(stufe3.x, stufe3.z)), 9);
        expect(stufenHoehe(0) - stufenHoehe(1)).toBeCloseTo(t.stufe, 9);
        expect(lokal(ende.x, ende.z).lz).toBeCloseTo(13.28, 9);
    });
});

describe("blocking on the ground", () => {
    const t = tuer();
    it("stops a figure 3.9 from the lighthouse", () => {
        // From the side away from the door.
        const p = gehe(welt(0, -12, t), welt(0, 0, t));
        expect(Math.hypot(p.x - t.x, p.z - t.z)).toBeCloseTo(3.9, 6);
    });

    it("lets a figure into the doorway only over the stair's foot and out only there", () => {
        // Straight at the door over the stair: it reaches lz 3.4.
        const drin = gehe(welt(0, 20, t), welt(0, 0, t));
        expect(lokal(drin.x, drin.z).lz).toBeCloseTo(3.4, 6);
        // From the side of the terrace it stays outside the area.
        const seite = gehe(welt(8, 5, t), welt(0, 5, t));
        expect(Math.abs(lokal(seite.x, seite.z).lx)).toBeGreaterThan(3);
        // Inside, it cannot step sideways off the terrace; it leaves over the stair.
        const quer = gehe(drin, welt(9, 5, t));
        expect(lokal(quer.x, quer.z).lx).toBeLessThanOrEqual(2.25 + 1e-9);
        const raus = gehe(quer, welt(0, 20, t));
        expect(lokal(raus.x, raus.z).lz).toBeCloseTo(20, 6);
    });
});

describe("the click's ray", () => {
    it("lands on the ground, is pulled in to 66 and gives nothing in the sky", () => {
        const o = { x: 0, y: 30, z: 0 };
        const d = new THREE.Vector3(1, -0.3, 0.2).normalize();
        const p = strahlBoden(o, d)!;
        expect(p).not.toBeNull();
        expect(Math.abs(bodenHoehe(p.x, p.z) - (o.y + (d.y * (p.x - o.x)) / d.x))).toBeLessThan(0.6);
        const weit = strahlBoden({ x: 0, y: 20, z: 0 }, new THREE.Vector3(1, -0.22, 0).normalize(), () => 0)!;
        expect(weit.x).toBeGreaterThan(66);
        const ziel = einziehen(weit.x, weit.z, 66);
        expect(Math.hypot(ziel.x, ziel.z)).toBeCloseTo(66, 9);
        expect(ziel.z).toBeCloseTo(0, 9);
        expect(strahlBoden(o, new THREE.Vector3(0.3, 0.2, 1).normalize())).toBeNull();
        expect(strahlBoden({ x: 0, y: 200, z: 0 }, new THREE.Vector3(1, -0.1, 0).normalize(), () => 0)).toBeNull();
    });
});

describe("the places", () => {
    it("opens the laboratory in the doorway and the hut at its door", () => {
        const t = tuer();
        const orte = Object.fromEntries(hofOrte(true).map((o) => [o.id, o]));
        const tuerPunkt = welt(0, 3.5, t);
        expect(orte.labor!.betreten!(tuerPunkt.x, t.terrasse, tuerPunkt.z)).toBe(true);
        const davor = welt(0, 3.8, t);
        expect(orte.labor!.betreten!(davor.x, t.terrasse, davor.z)).toBe(false);
        expect(orte.trailer!.betreten).toBeUndefined();
        expect(hofOrte(false).map((o) => o.id)).toEqual(["leuchtturm", "labor", "rampe", "huette", "avatar", "aktionen", "navigation"]);
    });
});

describe("the embedded farm", () => {
    it("has no lights, hides every sign and frees what it made", () => {
        const h = baueHofEingebettet();
        const lichter: THREE.Object3D[] = [];
        const schilder: THREE.Sprite[] = [];
        h.gruppe.traverse((o) => {
            if ((o as THREE.Light).isLight) lichter.push(o);
            if ((o as THREE.Sprite).isSprite) schilder.push(o as THREE.Sprite);
        });
        expect(lichter).toHaveLength(0);
        expect(schilder.length).toBeGreaterThan(0);
        expect(schilder.every((s) => !s.visible)).toBe(true);
        expect(h.wieseHoehe).toBeCloseTo(bodenHoehe(0, 0), 9);
        h.schritt(1, 0.016, true);
        let frei = 0;
        h.gruppe.traverse((o) => {
            const g = (o as THREE.Mesh).geometry;
            if (g) g.addEventListener("dispose", () => frei++);
        });
        h.dispose();
        expect(frei).toBeGreaterThan(20);
    });
});

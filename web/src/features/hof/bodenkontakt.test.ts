import * as THREE from "three";
import { describe, expect, it } from "vitest";
import { Bodenkontakt, tiefsterPunkt } from "./bodenkontakt";

/** A model whose lowest point lies `sohle` below its origin plus the body's offset. */
function lauf(k: Bodenkontakt, bilder: number, sohle: () => number, lage = { flugGewicht: 0, ruht: true }) {
    const gemessen: number[] = [];
    for (let i = 0; i < bilder; i++)
        k.schritt(lage, () => {
            gemessen.push(i);
            return k.versatz - sohle();
        });
    return gemessen;
}

describe("ground contact", () => {
    it("measures the first 4 frames, then every third; corrects fully, then by half", () => {
        const k = new Bodenkontakt(0, false);
        const gemessen = lauf(k, 13, () => 0.4);
        expect(gemessen).toEqual([0, 1, 2, 3, 6, 9, 12]);
        expect(k.versatz).toBeCloseTo(0.4, 9);
        // The pose lifts the lowest point by 0.2: the next measurement takes half of that off.
        let sohle = 0.4;
        const j = new Bodenkontakt(0, false);
        lauf(j, 4, () => sohle);
        sohle = 0.2;
        lauf(j, 3, () => sohle);
        expect(j.versatz).toBeCloseTo(0.3, 9);
    });

    it("keeps a settled offset at rest with the gait engine, and measures again in flight", () => {
        const k = new Bodenkontakt(0, true);
        // The first frame corrects 0.5; its 3 followers and 27 later measurements (3 frames each) are exact.
        lauf(k, 4 + 26 * 3, () => 0.5);
        expect(k.gehalten).toBeNull();
        lauf(k, 3, () => 0.5);
        expect(k.gehalten).toBeCloseTo(0.5, 9);
        // On the ground the kept offset is used without measuring, whatever the pose does.
        expect(lauf(k, 9, () => 0.1)).toEqual([]);
        expect(k.versatz).toBeCloseTo(0.5, 9);
        // In flight it measures again.
        expect(lauf(k, 9, () => 0.1, { flugGewicht: 0.5, ruht: false }).length).toBe(3);
        expect(k.versatz).toBeLessThan(0.5);
        // Back on the ground: the kept one.
        lauf(k, 1, () => 0.1);
        expect(k.versatz).toBeCloseTo(0.5, 9);
    });

    it("settles only from measurements at rest, and never without the gait engine", () => {
        const laufend = new Bodenkontakt(0, true);
        lauf(laufend, 200, () => 0.5, { flugGewicht: 0, ruht: false });
        expect(laufend.gehalten).toBeNull();
        const ohne = new Bodenkontakt(0, false);
        lauf(ohne, 200, () => 0.5);
        expect(ohne.gehalten).toBeNull();
    });
});

describe("the lowest point", () => {
    it("is measured in the figure's own space, with its turn and position left out", () => {
        const gruppe = new THREE.Group();
        const koerper = new THREE.Group();
        koerper.position.y = 0.3;
        koerper.scale.setScalar(2);
        const kiste = new THREE.Mesh(new THREE.BoxGeometry(1, 1, 1));
        kiste.position.y = 0.1;
        koerper.add(kiste);
        gruppe.add(koerper);
        gruppe.position.set(5, 7, -2);
        gruppe.rotation.set(0, 1.1, 0);
        // 0.3 + 2 × (0.1 − 0.5)
        expect(tiefsterPunkt(koerper, gruppe)).toBeCloseTo(-0.5, 6);
    });
});

import * as THREE from "three";
import { beforeAll, describe, expect, it } from "vitest";
import { atmung, huelle, ROBOTER_POSEN, roboterPose } from "./daten";
import { loadRobot, setModellQuelle, type Modell } from "./laden";
import { lauf, laufZuruecksetzen } from "./lauf";
import { armRichtung, RoboterFigur, zweiGelenk } from "./roboter";
import { laufTempo, RoboterAnsicht } from "./roboterAnsicht";
import { modellVonPlatte } from "./testModelle";

let zora: Modell;
let lehrling: Modell;
beforeAll(async () => {
    setModellQuelle(modellVonPlatte);
    [zora, lehrling] = await Promise.all([loadRobot("zora"), loadRobot("lehrling")]);
});

describe("robot poses", () => {
    it("shapes gestures by the envelope and nods in 'ja'", () => {
        expect(huelle(0.5, 0, 0.2, 1.4, 1.8)).toBe(1);
        expect(huelle(0.1, 0, 0.2, 1.4, 1.8)).toBeCloseTo(0.5, 6);
        expect(huelle(1.6, 0, 0.2, 1.4, 1.8)).toBeCloseTo(0.5, 6);
        expect(huelle(2, 0, 0.2, 1.4, 1.8)).toBe(0);
        // e = 1 at t = 0.5: kN = 20 (0.5 − 0.5 cos 1.8π) + 3.
        const kN = 20 * (0.5 - 0.5 * Math.cos(2 * Math.PI * 0.9)) + 3;
        expect(ROBOTER_POSEN.ja!.werte!(0.5).kN).toBeCloseTo(kN, 6);
        expect(ROBOTER_POSEN.ja!.werte!(0.5).aLh).toBeCloseTo(atmung(0.5).aLh, 6);
    });

    it("has the 39 poses; unknown names show 'steht'; only the apprentice dances with a clip", () => {
        expect(Object.keys(ROBOTER_POSEN)).toHaveLength(39);
        expect(roboterPose("zora", "purzelbaum").name).toBe("steht");
        expect(roboterPose("zora", "toString").name).toBe("steht");
        expect(roboterPose("zora", "tanzt").pose.werte).toBeTypeOf("function");
        expect(roboterPose("lehrling", "tanzt").pose.clip).toBe("Boom_Dance");
        for (const [n, p] of Object.entries(ROBOTER_POSEN)) if (p.werte) for (const v of Object.values(p.werte(1.234))) expect(Number.isFinite(v), n).toBe(true);
    });

    it.each([
        { pose: "gehen", tempo: 4, speed: 0.5 },
        { pose: "gehen-hoch", tempo: 1, speed: 0.3 },
        { pose: "gehen", tempo: 20, speed: 1.1 },
        { pose: "laeuft", tempo: 7, speed: 0.8 },
        { pose: "laeuft", tempo: 15.4, speed: 1.1 },
        { pose: "laeuft", tempo: 30, speed: 1.35 },
        { pose: "winkt", tempo: 30, speed: 1 },
    ])("walks its clip at speed $speed in $pose at tempo $tempo", ({ pose, tempo, speed }) => {
        expect(laufTempo(pose, tempo)).toBeCloseTo(speed, 6);
    });
});

describe("robot figure", () => {
    it("loads each model once and plays walks in place", async () => {
        expect(loadRobot("zora")).toBe(loadRobot("zora"));
        const hips = zora.clips.find((c) => c.name === "Walking")!.tracks.find((s) => s.name === "Hips.position")!;
        expect([hips.values[0], hips.values[2]]).toEqual([0, 0]);
    });

    it("stands its model on the ground at the figure's height, with its own materials", () => {
        const f = new RoboterFigur(zora, "zora");
        const box = new THREE.Box3().setFromObject(f.gruppe, true);
        expect(box.min.y).toBeCloseTo(0, 3);
        expect(box.max.y).toBeCloseTo(1.4, 2);
        let geteilt = false;
        zora.szene.traverse((o) => {
            const m = (o as THREE.Mesh).material as THREE.Material | undefined;
            if (m && f.materialien.includes(m)) geteilt = true;
        });
        expect(geteilt).toBe(false);
        expect(f.hat("Walking")).toBe(true);
        expect(f.spiele("Walking", { tempo: 2 })).toBeCloseTo(0.55, 3);
        expect(f.spiele("Walking", { tempo: 1 })).toBeCloseTo(1.1, 3);
        expect(f.spiele("Nichts")).toBe(0);
    });

    it("turns towards a direction the shortest way", () => {
        const f = new RoboterFigur(zora, "zora");
        f.gruppe.rotation.y = 3;
        f.blick(0, -1, 1);
        expect(f.gruppe.rotation.y).toBeCloseTo(Math.PI, 6);
        f.gruppe.rotation.y = 0;
        f.blick(1, 0, 1 / 24);
        expect(f.gruppe.rotation.y).toBeCloseTo(Math.PI / 4, 6);
    });
});

describe("two-bone legs", () => {
    const P = new THREE.Vector3(0, 1, 0);
    const vorne = new THREE.Vector3(0, 0, 1);
    it.each([
        { was: "reachable below", ziel: [0, 0.2, 0.1] },
        { was: "reachable in front", ziel: [0.1, 0.6, 0.5] },
    ])("reaches a $was target", ({ ziel }) => {
        const z = new THREE.Vector3(...(ziel as [number, number, number]));
        const r = zweiGelenk(P, z, 0.5, 0.45, vorne);
        expect(r.fuss.distanceTo(z)).toBeLessThan(1e-6);
        expect(r.knie.distanceTo(P)).toBeCloseTo(0.5, 6);
        expect(r.knie.distanceTo(r.fuss)).toBeCloseTo(0.45, 6);
        expect(r.knie.z).toBeGreaterThan(P.clone().lerp(r.fuss, 0.5).z - 1e-9);
    });
    it.each([
        { was: "too far", ziel: [0, -1, 0], d: 0.95 - 0.0001 },
        { was: "too close", ziel: [0, 1, 0.01], d: 0.05 + 0.001 },
    ])("clamps a target $was", ({ ziel, d }) => {
        const r = zweiGelenk(P, new THREE.Vector3(...(ziel as [number, number, number])), 0.5, 0.45, vorne);
        expect(r.fuss.distanceTo(P)).toBeCloseTo(d, 6);
        expect(r.knie.distanceTo(r.fuss)).toBeCloseTo(0.45, 6);
    });

    it("points the arms down at rest raise 0 and sideways at 90", () => {
        expect(armRichtung(0, 0, 1).toArray().map((x) => +x.toFixed(6))).toEqual([0, -1, 0]);
        expect(armRichtung(90, 0, -1).x).toBeCloseTo(-1, 6);
        expect(armRichtung(0, 90, 1).z).toBeCloseTo(1, 6);
    });
});

describe("robot view", () => {
    const bones = (a: RoboterAnsicht) => Object.fromEntries(Object.entries(a.figur.knochen).map(([n, b]) => [n, b.quaternion.clone()]));
    const takte = (a: RoboterAnsicht, s: number) => {
        for (let t = 0; t < s - 1e-9; t += 0.025) a.takt(0.025);
    };

    it("blends a pose change over 0.45 s: halfway at 0.225 s differs from both ends", () => {
        const a = new RoboterAnsicht(new RoboterFigur(zora, "zora"), "steht");
        takte(a, 1);
        const vorher = bones(a).RightArm!;
        a.setzePose("winkt");
        takte(a, 0.225);
        const mitte = bones(a).RightArm!;
        takte(a, 0.5);
        const nachher = bones(a).RightArm!;
        expect(mitte.angleTo(vorher)).toBeGreaterThan(0.2);
        expect(mitte.angleTo(nachher)).toBeGreaterThan(0.2);
        expect(nachher.angleTo(vorher)).toBeGreaterThan(mitte.angleTo(vorher));
    });

    it("keeps the feet on the ground and the glow of 'idee'", () => {
        const a = new RoboterAnsicht(new RoboterFigur(zora, "zora"), "idee");
        takte(a, 1);
        const box = new THREE.Box3().setFromObject(a.figur.gruppe, true);
        expect(box.min.y).toBeGreaterThan(-0.06);
        expect(box.min.y).toBeLessThan(0.12);
        const m = a.figur.materialien.find((x) => (x as THREE.MeshStandardMaterial).emissive) as THREE.MeshStandardMaterial;
        expect(m.emissive.r).toBeGreaterThan(0.5);
    });

    it("eases the walk clip's speed towards the run state's tempo", () => {
        const a = new RoboterAnsicht(new RoboterFigur(lehrling, "lehrling"), "gehen");
        Object.assign(lauf, { aktiv: true, tempo: 4 });
        try {
            takte(a, 2);
            const aktion = a.figur.mixer.existingAction(lehrling.clips.find((c) => c.name === "Walking")!)!;
            expect(aktion.timeScale).toBeCloseTo(0.5, 3);
        } finally {
            laufZuruecksetzen();
        }
    });
});

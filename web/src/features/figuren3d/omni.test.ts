import * as THREE from "three";
import { beforeAll, describe, expect, it } from "vitest";
import { omniHaltung, omniOverlay, omniPose } from "./daten";
import { Bein, GANGARTEN, GITTER, Gangwerk, IK_FEHLER, zelle, type Gangart } from "./gangwerk";
import { ladeOmni, setModellQuelle, type Modell } from "./laden";
import { OmniAnsicht } from "./omniAnsicht";
import { ableiten, istFluegel, istGlied, RUHE_ANTEIL } from "./omniClips";
import { modellVonPlatte } from "./testModelle";

let omni: Modell;
let ansicht: OmniAnsicht;
beforeAll(async () => {
    setModellQuelle(modellVonPlatte);
    omni = await ladeOmni();
    ansicht = new OmniAnsicht(omni, "steht");
});

const knochen = (s: THREE.KeyframeTrack) => THREE.PropertyBinding.parseTrackName(s.name).nodeName!;

describe("Ziru's derived clips", () => {
    it.each([
        { name: "backleg", glied: true },
        { name: "R_frontleg2", glied: true },
        { name: "head", glied: true },
        { name: "headend", glied: true },
        { name: "R_earend", glied: true },
        { name: "tail3", glied: true },
        { name: "chest", glied: false },
        { name: "Hips", glied: false },
        { name: "wing_L1", glied: false },
        { name: "legacy", glied: false },
    ])("classes $name as limb: $glied", ({ name, glied }) => expect(istGlied(name)).toBe(glied));

    it("holds the right tracks in each clip", () => {
        const c = ableiten(omni.clips)!;
        const flug = omni.clips.find((x) => x.name === "Fliegen")!;
        const namen = (clip: THREE.AnimationClip) => clip.tracks.map(knochen);
        expect(c.boden.tracks.some((s) => knochen(s) === "Armature" || s.name === "Hips.scale")).toBe(false);
        expect(namen(c.luftFluegel).some(istGlied)).toBe(false);
        expect(namen(c.luftFluegel).some(istFluegel)).toBe(true);
        expect(namen(c.luftSchweben).every(istGlied)).toBe(true);
        expect(namen(c.luftKoerper).every(istGlied)).toBe(true);
        // Wings folded: the ground clip's wing tracks hold the flight clip at 0.375 all along.
        const fluegel = c.boden.tracks.find((s) => s.name === "wing_L0.quaternion")!;
        const soll = flug.tracks.find((s) => s.name === "wing_L0.quaternion")!.createInterpolant().evaluate(RUHE_ANTEIL * flug.duration);
        for (const t of [0, 0.3, 0.9]) {
            const ist = fluegel.createInterpolant().evaluate(t);
            for (let i = 0; i < 4; i++) expect(ist[i]).toBeCloseTo(soll[i]!, 5);
        }
        // Hips about the flight clip's first place.
        const hips = c.boden.tracks.find((s) => s.name === "Hips.position")!.values;
        const start = flug.tracks.find((s) => s.name === "Hips.position")!.values;
        const mittelY = Array.from(hips).filter((_, i) => i % 3 === 1).reduce((a, b, _, l) => a + b / l.length, 0);
        expect(mittelY).toBeCloseTo(start[1]!, 5);
    });

    it("answers nothing without a flight clip", () => {
        expect(ableiten(omni.clips.filter((x) => x.name === "Gehen"))).toBeNull();
    });
});

describe("Ziru's poses", () => {
    it("shows 'steht' for poses it lacks; chooses the posture by the pose", () => {
        expect(omniPose("purzelbaum").name).toBe("steht");
        expect(omniPose("laeuft").pose.klasse).toBe("boden");
        expect(omniPose("fliegen").pose).toMatchObject({ klasse: "schweben", tempo: 1.2, yaw: 62, hupf: 0.03 });
        expect(["sitzt-hinten", "sitzen", "hinsetzen", "schlafen", "aufstehen", "steht"].map(omniHaltung)).toEqual(["sitzt", "sitzt", "sitzt", "liegt", "steht", "steht"]);
        const o = omniOverlay(omniPose("steht").pose, 0.5);
        expect(o.schw).toBeCloseTo(14 * Math.sin(2 * Math.PI * 0.25), 6);
        expect(omniOverlay(omniPose("tanzen").pose, 0.85).gier).toBeCloseTo(180, 6);
    });
});

describe("gait engine", () => {
    it("solves the table cells around the rest place within the error bound", () => {
        const w = ansicht.gangwerk!;
        let n = 0;
        for (const bein of w.beine)
            for (let iz = 0; iz < GITTER.nz; iz++)
                for (let iy = 0; iy < GITTER.ny; iy++) {
                    const [dz, dy] = zelle(iz, iy);
                    // Around the rest place, where the leg reaches (it stands nearly straight at rest).
                    const reicht = Math.hypot(bein.ruhe[0] + dy, bein.ruhe[1] + dz) < 0.97 * Math.hypot(...bein.ruhe);
                    if (Math.hypot(dz, dy) > 0.25 || !reicht) continue;
                    n++;
                    const a = bein.tabelle.subarray((iz * GITTER.ny + iy) * 3, (iz * GITTER.ny + iy) * 3 + 3);
                    const p = bein.fk(a);
                    expect(Math.hypot(p[0] - bein.ruhe[0] - dy, p[1] - bein.ruhe[1] - dz), `${bein.name} ${dz} ${dy}`).toBeLessThan(IK_FEHLER);
                }
        expect(n).toBeGreaterThan(40);
    });

    it("looks angles up continuously", () => {
        const bein: Bein = ansicht.gangwerk!.beine[0]!;
        let vorher = bein.nachschlagen(-0.3, 0.05);
        for (let dz = -0.3; dz <= 0.5; dz += 0.005) {
            const jetzt = bein.nachschlagen(dz, 0.05);
            expect(Math.max(...jetzt.map((x, i) => Math.abs(x - vorher[i]!)))).toBeLessThan(0.1);
            vorher = jetzt;
        }
        expect(bein.nachschlagen(5, 5)).toEqual(bein.nachschlagen(GITTER.zBis, GITTER.yBis));
    });

    it.each(["schritt", "trab", "galopp"] as Gangart[])("keeps the cadence of '%s' within its range", (g) => {
        const w = new Gangwerk(ansicht.gruppe, ansicht.knochen, ansicht.koerper);
        const [von, bis] = GANGARTEN[g].kadenz;
        for (const tempo of [0, 0.3, 1, 2, 5, 20]) {
            const k = w.gehen(0.02, g, tempo);
            expect(k).toBeGreaterThanOrEqual(von);
            expect(k).toBeLessThanOrEqual(bis);
        }
        const p = w.phase;
        w.gehen(0.1, g, 1, 1, true);
        expect(w.phase).toBe(p);
    });

    it("blends postures in, stands while moving and snaps below 0.003", () => {
        const w = new Gangwerk(ansicht.gruppe, ansicht.knochen, ansicht.koerper);
        for (let i = 0; i < 200; i++) w.haltung(0.05, "sitzt");
        expect(w.sitzen).toBeGreaterThan(0.99);
        w.haltung(0.05, "sitzt", 0.5);
        expect(w.sitzen).toBeLessThan(0.99);
        let n = 0;
        while (w.sitzen > 0 && n++ < 1000) {
            const vorher = w.sitzen;
            w.haltung(0.05, "steht");
            if (w.sitzen > 0) expect(w.sitzen).toBeGreaterThanOrEqual(0.003);
            else expect(vorher * (1 - 0.085)).toBeLessThan(0.003);
        }
        expect(w.sitzen).toBe(0);
        w.haltungSofort("liegt");
        expect([w.sitzen, w.liegen]).toEqual([0, 1]);
    });

    it("adds its changes between anfang and abschluss and takes them off again", () => {
        const w = new Gangwerk(ansicht.gruppe, ansicht.knochen, ansicht.koerper);
        const hips = ansicht.knochen.Hips!;
        const y = hips.position.y;
        w.haltungSofort("sitzt");
        w.anfang();
        expect(hips.position.y).toBeLessThan(y);
        w.abschluss();
        expect(hips.position.y).toBe(y);
    });
});

describe("Ziru's view", () => {
    it("stands on the ground, hovers in 'fliegen' and walks with the ground clip", () => {
        const a = new OmniAnsicht(omni, "steht");
        for (let i = 0; i < 40; i++) a.takt(0.025);
        const box = () => new THREE.Box3().setFromObject(a.gruppe, true);
        expect(box().min.y).toBeCloseTo(0, 1);
        expect(box().max.x - box().min.x).toBeLessThan(2.6);
        a.setzePose("fliegen");
        for (let i = 0; i < 80; i++) a.takt(0.025);
        expect(a.gruppe.position.y).toBeGreaterThan(0.1);
        a.freigeben();
    });
});

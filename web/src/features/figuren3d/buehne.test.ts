import * as THREE from "three";
import { afterEach, describe, expect, it, vi } from "vitest";
import { anmelden, hatZeichner, offeneAnsichten, pixelGroesse, schritt, setZeichnerFabrik } from "./buehne";
import { FIGUREN } from "./daten";
import { loadRobot, setModellQuelle } from "./laden";
import { RoboterFigur } from "./roboter";
import { RoboterAnsicht } from "./roboterAnsicht";
import { blickZiel, kameraBauen } from "./szene";
import { modellVonPlatte } from "./testModelle";

afterEach(() => setZeichnerFabrik(null));

function falscherZeichner() {
    return {
        render: vi.fn(),
        setViewport: vi.fn(),
        setScissor: vi.fn(),
        dispose: vi.fn(),
        forceContextLoss: vi.fn(),
        domElement: {} as HTMLCanvasElement,
    };
}
const leinwand = (w: number, h: number) => ({ isConnected: true, dataset: {} as DOMStringMap, clientWidth: w, clientHeight: h, width: 0, height: 0, getContext: () => ({ clearRect: vi.fn(), drawImage: vi.fn() }) }) as unknown as HTMLCanvasElement;

describe("shared renderer", () => {
    it.each([
        { shown: 300, dpr: 1, px: 300 },
        { shown: 300, dpr: 3, px: 600 },
        { shown: 700, dpr: 2, px: 1024 },
        { shown: 200, dpr: 1.5, px: 300 },
        { shown: 0, dpr: 2, px: 1 },
    ])("gives a canvas shown at $shown px with pixel ratio $dpr $px pixels", ({ shown, dpr, px }) => {
        expect(pixelGroesse(shown, dpr)).toBe(px);
    });

    it("draws each view at most 50 times a second and disposes everything when the last view closes", async () => {
        vi.stubGlobal("window", { devicePixelRatio: 1 });
        try {
            const z = falscherZeichner();
            setZeichnerFabrik(() => z);
            setModellQuelle(modellVonPlatte);
            const ansicht = new RoboterAnsicht(new RoboterFigur(await loadRobot("zora"), "zora"), "steht");
            const materialien = ansicht.figur.materialien.map((m) => vi.spyOn(m, "dispose"));
            const freigeben = vi.spyOn(ansicht, "freigeben");
            const szene = new THREE.Scene();
            szene.add(ansicht.figur.gruppe);
            const zu1 = anmelden({ canvas: leinwand(200, 244), szene, kamera: kameraBauen(FIGUREN.zora), takt: (s) => ansicht.takt(s), freigeben: () => ansicht.freigeben() });
            const zu2 = anmelden({ canvas: leinwand(100, 122), szene: new THREE.Scene(), kamera: kameraBauen(FIGUREN.zora), takt: () => {}, freigeben: () => {} });
            for (let i = 0; i < 60; i++) schritt(1 / 120);
            // Half a second at 120 frames a second: 25 frames per view.
            expect(z.render.mock.calls.length).toBeLessThanOrEqual(2 * 26);
            expect(z.render.mock.calls.length).toBeGreaterThanOrEqual(2 * 24);
            expect(z.setScissor).toHaveBeenCalledWith(0, 0, 200, 244);
            zu1();
            expect(freigeben).toHaveBeenCalledOnce();
            for (const m of materialien) expect(m).toHaveBeenCalled();
            expect(z.dispose).not.toHaveBeenCalled();
            zu2();
            zu2();
            expect(offeneAnsichten()).toBe(0);
            expect(z.dispose).toHaveBeenCalledOnce();
            expect(z.forceContextLoss).toHaveBeenCalledOnce();
            expect(hatZeichner()).toBe(false);
        } finally {
            vi.unstubAllGlobals();
        }
    });
});

describe("drawing only when the picture can change", () => {
    /** One second at 60 frames a second from `ab` ms on; answers the frames drawn into the canvas. */
    const sekunde = (c: HTMLCanvasElement, ab: number) => {
        const vorher = Number(c.dataset.bilder ?? 0);
        for (let i = 1; i <= 60; i++) schritt(1 / 60, ab + (i * 1000) / 60);
        return Number(c.dataset.bilder ?? 0) - vorher;
    };
    it.each([
        { was: "a lively view draws at its ceiling of 50", lebhaft: true, ruhe: undefined, gezeigt: true, bilder: [49, 51] },
        { was: "a breathing view draws at the ambient 15", lebhaft: false, ruhe: undefined, gezeigt: true, bilder: [14, 15] },
        { was: "an ambient rate above 15 is held to 15", lebhaft: false, ruhe: 60, gezeigt: true, bilder: [14, 15] },
        { was: "a still view draws nothing", lebhaft: false, ruhe: 0, gezeigt: true, bilder: [0, 0] },
        { was: "a view that is not shown draws nothing", lebhaft: true, ruhe: undefined, gezeigt: false, bilder: [0, 0] },
    ])("$was", ({ lebhaft, ruhe, gezeigt, bilder }) => {
        vi.stubGlobal("window", { devicePixelRatio: 1 });
        try {
            const z = falscherZeichner();
            setZeichnerFabrik(() => z);
            const c = leinwand(gezeigt ? 100 : 0, gezeigt ? 120 : 0);
            const zu = anmelden({ canvas: c, szene: new THREE.Scene(), kamera: kameraBauen(FIGUREN.zora), takt: () => {}, freigeben: () => {}, lebhaft: () => lebhaft, ruhe });
            sekunde(c, 10_000);
            const n = sekunde(c, 11_000);
            zu();
            expect(n).toBeGreaterThanOrEqual(bilder[0]!);
            expect(n).toBeLessThanOrEqual(bilder[1]!);
        } finally {
            vi.unstubAllGlobals();
        }
    });

    it("a breathing view keeps to 15 a second when the display's frames come at another pace", () => {
        vi.stubGlobal("window", { devicePixelRatio: 1 });
        try {
            const z = falscherZeichner();
            setZeichnerFabrik(() => z);
            const c = leinwand(100, 120);
            const zu = anmelden({ canvas: c, szene: new THREE.Scene(), kamera: kameraBauen(FIGUREN.zora), takt: () => {}, freigeben: () => {}, lebhaft: () => false });
            // Every 21 ms: a frame three frames on (63 ms) is early by less than the slack, so drawing on each
            // of them would make almost 16 a second.
            for (let t = 10_000; t < 12_000; t += 21) schritt(0.021, t);
            const vorher = Number(c.dataset.bilder ?? 0);
            for (let t = 12_000; t < 16_000; t += 21) schritt(0.021, t);
            zu();
            expect(Number(c.dataset.bilder ?? 0) - vorher).toBeLessThanOrEqual(61);
        } finally {
            vi.unstubAllGlobals();
        }
    });

    it("a breathing view draws at the full rate again as soon as it turns lively", () => {
        vi.stubGlobal("window", { devicePixelRatio: 1 });
        try {
            setZeichnerFabrik(() => falscherZeichner());
            let lebhaft = false;
            const c = leinwand(100, 120);
            const zu = anmelden({ canvas: c, szene: new THREE.Scene(), kamera: kameraBauen(FIGUREN.zora), takt: () => {}, freigeben: () => {}, lebhaft: () => lebhaft });
            for (let i = 1; i <= 60; i++) schritt(1 / 60, 20_000 + (i * 1000) / 60);
            const ruhig = Number(c.dataset.bilder);
            lebhaft = true;
            for (let i = 61; i <= 66; i++) schritt(1 / 60, 20_000 + (i * 1000) / 60);
            zu();
            // Six display frames, one every 16.7 ms, give five at the 20 ms ceiling.
            expect(Number(c.dataset.bilder) - ruhig).toBeGreaterThanOrEqual(4);
        } finally {
            vi.unstubAllGlobals();
        }
    });
});

describe("look at the pointer", () => {
    const rect = { left: 100, top: 100, width: 200, height: 300 };
    it.each([
        { was: "centre, at a third of the height", zeiger: { x: 200, y: 190 }, gespiegelt: false, omni: false, x: 0, y: 0 },
        { was: "right and above", zeiger: { x: 330, y: 90 }, gespiegelt: false, omni: false, x: 0.5, y: 0.5 },
        { was: "far right, clamped", zeiger: { x: 2000, y: 2000 }, gespiegelt: false, omni: false, x: 1, y: -1 },
        { was: "far right of a mirrored figure", zeiger: { x: 2000, y: 190 }, gespiegelt: true, omni: false, x: -1, y: 0 },
        { was: "right of Ziru", zeiger: { x: 330, y: 190 }, gespiegelt: false, omni: true, x: -0.5, y: 0 },
        { was: "right of a mirrored Ziru", zeiger: { x: 330, y: 190 }, gespiegelt: true, omni: true, x: 0.5, y: 0 },
    ])("$was", ({ zeiger, gespiegelt, omni, x, y }) => {
        const z = blickZiel(zeiger, rect, gespiegelt, omni);
        expect(z.x).toBeCloseTo(x, 6);
        expect(z.y).toBeCloseTo(y, 6);
    });
});

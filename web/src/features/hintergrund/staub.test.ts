import { describe, expect, it } from "vitest";
import { lcg } from "../../shared/symbole/punkte";
import { BILD_MOTEN, bildRahmen, bildZiel, MOTEN, Staub, staubLicht } from "./staub";

const W = 800;
const H = 500;

describe("star dust motes", () => {
    it.each([
        { what: "the picture's centre", p: [0, 0], ziel: [400, 210] },
        { what: "its top left corner", p: [-0.86, -0.86], ziel: [400 - 0.34 * 500 * 0.86, 210 - 0.34 * 500 * 0.86] },
    ])("put $what at the upper middle", ({ p, ziel }) => {
        const [x, y] = bildZiel(p[0]!, p[1]!, W, H);
        expect(x).toBeCloseTo(ziel[0]!, 9);
        expect(y).toBeCloseTo(ziel[1]!, 9);
    });

    it.each([
        { what: "no figure: the usual place", figur: null, rahmen: { x: 400, y: 210, m: 170 } },
        { what: "a figure beside the picture: the usual place", figur: { x: 640, y: 200, w: 120, h: 260 }, rahmen: { x: 400, y: 210, m: 170 } },
        { what: "a figure under the picture: the room above it, smaller", figur: { x: 300, y: 300, w: 200, h: 180 }, rahmen: { x: 400, y: 162, m: (300 - 16 - 40) / 2 / 0.86 } },
        { what: "too little room above the figure: the usual place", figur: { x: 300, y: 150, w: 200, h: 300 }, rahmen: { x: 400, y: 210, m: 170 } },
    ])("put the picture clear of the figure: $what", ({ figur, rahmen }) => {
        const r = bildRahmen(W, H, figur, 40);
        expect(r.x).toBeCloseTo(rahmen.x, 9);
        expect(r.y).toBeCloseTo(rahmen.y, 9);
        expect(r.m).toBeCloseTo(rahmen.m, 9);
    });

    it("start spread over the canvas with slow velocities", () => {
        const s = new Staub(W, H, lcg(7));
        expect(s.anzahl).toBe(MOTEN);
        for (let i = 0; i < s.anzahl; i++) {
            expect(s.x[i]! >= 0 && s.x[i]! <= W && s.y[i]! >= 0 && s.y[i]! <= H).toBe(true);
            expect(Math.abs(s.vx[i]!)).toBeLessThanOrEqual(5);
            expect(s.groesse[i]! >= 0.7 && s.groesse[i]! <= 2.4).toBe(true);
        }
    });

    it("bind 1,300 motes to a picture, gather there, and scatter at 30 to 120 px/s when it ends", () => {
        const s = new Staub(W, H, lcg(3));
        const punkte = new Float32Array(2 * BILD_MOTEN);
        s.binden(punkte, W, H);
        expect(s.ziel.reduce((a, b) => a + b, 0)).toBe(BILD_MOTEN);
        expect(s.bildZeigt).toBe(true);
        for (let n = 0; n < 120; n++) s.schritt(1 / 30, n / 30, W, H);
        const gebunden = [...s.ziel.keys()].filter((i) => s.ziel[i]);
        for (const i of gebunden) expect(Math.hypot(s.x[i]! - 400, s.y[i]! - 210)).toBeLessThan(3);
        s.loslassen();
        expect(s.bildZeigt).toBe(false);
        expect(s.ziel.every((z) => z === 0)).toBe(true);
        for (const i of gebunden) {
            const v = Math.hypot(s.vx[i]!, s.vy[i]!);
            expect(v).toBeGreaterThanOrEqual(30 - 1e-3);
            expect(v).toBeLessThanOrEqual(120 + 1e-3);
        }
    });

    it.each([
        { what: "left", x: -4.5, y: 250, nachX: W + 4, nachY: null },
        { what: "right", x: W + 4.5, y: 250, nachX: -4, nachY: null },
        { what: "top", x: 400, y: -4.5, nachX: null, nachY: H + 4 },
        { what: "bottom", x: 400, y: H + 4.5, nachX: null, nachY: -4 },
    ])("wrap 4 px beyond the opposite edge when they leave on the $what", ({ x, y, nachX, nachY }) => {
        const s = new Staub(W, H, lcg(1), 1);
        s.x[0] = x;
        s.y[0] = y;
        s.vx[0] = 0;
        s.vy[0] = 0;
        s.schritt(0.001, 0, W, H);
        if (nachX !== null) expect(s.x[0]).toBeCloseTo(nachX, 3);
        if (nachY !== null) expect(s.y[0]).toBeCloseTo(nachY, 3);
    });

    it("a mote just inside the margin stays where it drifts", () => {
        const s = new Staub(W, H, lcg(1), 1);
        s.x[0] = -3.9;
        s.vx[0] = 0;
        s.schritt(0.001, 0, W, H);
        expect(s.x[0]).toBeLessThan(0);
    });
});

describe("the light colour", () => {
    it.each([
        { figur: "quonda", farbe: [218, 214, 251] },
        { figur: "pico", farbe: [200, 223, 255] },
        { figur: "eigene-figur", farbe: [210, 243, 223] },
    ])("of $figur lies 72 % towards white", ({ figur, farbe }) => {
        expect(staubLicht(figur)).toEqual(farbe);
    });
});

import { describe, expect, it, vi } from "vitest";
import { TestStorage } from "../../shared/testStorage";
import { allesZeigen, blickLesen, blickSchluessel, blickSchreiben, karte, punktDeckkraft, rad, sichtbar, weltPunkt, zoomUm, zwischen } from "./kamera";

describe("zoom about a point", () => {
    it.each([
        { name: "zoom in", k: { x: 0, y: 0, scale: 1 }, faktor: 1.3, px: 200, py: 150 },
        { name: "zoom out from a shifted view", k: { x: -340, y: 75, scale: 2 }, faktor: 1 / 1.3, px: 33, py: 410 },
        { name: "clamped at the top keeps the point", k: { x: 10, y: 10, scale: 3.9 }, faktor: 2, px: 500, py: 20 },
    ])("$name keeps the world point under the cursor", ({ k, faktor, px, py }) => {
        const vor = weltPunkt(k, px, py);
        const nach = zoomUm(k, faktor, px, py);
        expect(weltPunkt(nach, px, py).x).toBeCloseTo(vor.x, 9);
        expect(weltPunkt(nach, px, py).y).toBeCloseTo(vor.y, 9);
    });

    it("the scale stays within 0.08 … 4", () => {
        expect(zoomUm({ x: 0, y: 0, scale: 1 }, 100, 0, 0).scale).toBe(4);
        expect(zoomUm({ x: 0, y: 0, scale: 1 }, 0.001, 0, 0).scale).toBe(0.08);
    });

    it("the wheel zooms with Ctrl and pans without", () => {
        const k = { x: 5, y: 5, scale: 1 };
        expect(rad(k, { deltaX: 10, deltaY: -20, ctrlKey: false, metaKey: false }, 0, 0)).toEqual({ x: -5, y: 25, scale: 1 });
        expect(rad(k, { deltaX: 0, deltaY: -100, ctrlKey: true, metaKey: false }, 0, 0).scale).toBeCloseTo(Math.exp(0.16), 9);
    });
});

describe("fit all", () => {
    it("without content the camera returns to the start", () => {
        expect(allesZeigen(null, 800, 600)).toEqual({ x: 0, y: 0, scale: 1 });
    });

    it("centres the content with a margin of 90", () => {
        const k = allesZeigen({ x: 100, y: 100, w: 620, h: 210 }, 800, 600);
        expect(k.scale).toBeCloseTo(1, 9);
        const s = sichtbar(k, 800, 600);
        expect(s.x + s.w / 2).toBeCloseTo(410, 9);
        expect(s.y + s.h / 2).toBeCloseTo(205, 9);
    });

    it("a single tiny item is shown at most at scale 4", () => {
        expect(allesZeigen({ x: 0, y: 0, w: 0, h: 0 }, 800, 600).scale).toBe(4);
    });
});

describe("stored view", () => {
    it("is read back per area, and a broken value is ignored", () => {
        vi.stubGlobal("localStorage", new TestStorage());
        blickSchreiben("n-1", { x: 12, y: -3, scale: 0.5 });
        expect(blickLesen("n-1")).toEqual({ x: 12, y: -3, scale: 0.5 });
        expect(blickLesen("n-2")).toBeNull();
        for (const kaputt of ["{", '{"x":1,"y":2}', '{"x":"1","y":2,"scale":1}', '{"x":1,"y":2,"scale":0}', "null"]) {
            localStorage.setItem(blickSchluessel("n-3"), kaputt);
            expect(blickLesen("n-3")).toBeNull();
        }
        vi.unstubAllGlobals();
    });
});

describe("look", () => {
    it.each([
        { scale: 1, deckkraft: 0.07 },
        { scale: 0.75, deckkraft: 0.07 },
        { scale: 0.55, deckkraft: 0.035 },
        { scale: 0.35, deckkraft: 0 },
        { scale: 0.1, deckkraft: 0 },
    ])("the dot grid at scale $scale has opacity $deckkraft", ({ scale, deckkraft }) => {
        expect(punktDeckkraft(scale)).toBeCloseTo(deckkraft, 9);
    });

    it("the eased move starts slow, passes the middle at half and ends on the target", () => {
        const a = { x: 0, y: 0, scale: 1 };
        const b = { x: 100, y: 100, scale: 2 };
        expect(zwischen(a, b, 0.1).x).toBeCloseTo(0.4, 9);
        expect(zwischen(a, b, 0.5).x).toBeCloseTo(50, 9);
        expect(zwischen(a, b, 1)).toEqual(b);
    });

    it("the mini map holds content and view padded by 60", () => {
        const k = karte({ x: 0, y: 0, w: 100, h: 100 }, { x: 200, y: 0, w: 200, h: 100 });
        expect(k.welt).toEqual({ x: -60, y: -60, w: 520, h: 220 });
        expect(k.scale).toBeCloseTo(Math.min(168 / 520, 112 / 220), 9);
    });
});

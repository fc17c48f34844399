import { describe, expect, it } from "vitest";
import type { OrbitNode } from "../../store/types";
import { arcPoints, dropZiel, orbitBerechnen, radZiel, relaxOrbit, ringPfad, ringUndMonde, type VollKnoten } from "./spirale";

const k = (id: string, parentId: string | null, position: number, type = "branch"): OrbitNode => ({ id, parentId, label: id, type, position, icon: "●", color: "blue" });
const wurzeln = (n: number) => Array.from({ length: n }, (_, i) => k(`r${i}`, null, i));
const grad = (p: { x: number; y: number }) => ((Math.atan2(p.y, p.x) * 180) / Math.PI + 360) % 360;
const UEBERLAY = { ringRadius: 225, levelDistance: 122, size: "small" as const };
const WELT = { ringRadius: 250, levelDistance: 175, size: "large" as const };
const radien = (n: number, e: typeof UEBERLAY | typeof WELT) =>
    ringUndMonde({ nodes: wurzeln(n - 1), path: [], ...e }).knoten.map((x) => Math.hypot(x.pref.x, x.pref.y));

describe("the root ring", () => {
    it("spreads eight roots evenly over 306°, the first and last at the edges of the gap below the figure", () => {
        // seven stored roots plus the virtual Start
        const { knoten } = ringUndMonde({ nodes: wurzeln(7), path: [], ...UEBERLAY });
        expect(knoten).toHaveLength(8);
        const w = knoten.map((x) => grad(x.pref));
        expect(w[0]).toBeCloseTo(90 + 27, 6);
        expect(w[7]).toBeCloseTo((90 - 27 + 360) % 360, 6);
        for (let i = 1; i < 8; i++) expect((w[i]! - w[i - 1]! + 360) % 360).toBeCloseTo(306 / 7, 6);
        for (const x of knoten) expect(Math.hypot(x.pref.x, x.pref.y)).toBeCloseTo(225, 6);
    });

    it.each([
        { name: "twelve fit the overlay ring", n: 12, e: UEBERLAY, ring: 225, spirale: false },
        { name: "the thirteenth turns the overlay ring into a spiral", n: 13, e: UEBERLAY, ring: 225, spirale: true },
        { name: "ten fit at world size", n: 10, e: WELT, ring: 250, spirale: false },
        { name: "eleven spiral at world size", n: 11, e: WELT, ring: 250, spirale: true },
    ])("$name", ({ n, e, ring, spirale }) => {
        const r = radien(n, e);
        expect(r).toHaveLength(n);
        expect(r[0]).toBeCloseTo(ring, 6);
        if (spirale) {
            for (let i = 1; i < n; i++) expect(r[i]!).toBeGreaterThan(r[i - 1]!);
        } else for (const x of r) expect(x).toBeCloseTo(ring, 6);
    });

    it("places nothing for a count of zero", () => {
        expect(arcPoints(0, 0, 100, 10, 5)).toEqual([]);
    });
});

describe("moons along the path", () => {
    const nodes = [k("a", null, 0), ...Array.from({ length: 3 }, (_, i) => k(`a${i}`, "a", i)), k("b", "a0", 0), k("c", "a0", 1)];
    it("shrink their radius and spacing with each level", () => {
        const { monde, knoten } = ringUndMonde({ nodes, path: ["a", "a2"], ...UEBERLAY });
        // a2 is the last area in position order, so it sits first among the moons in reverse order
        expect(monde.map((m) => [m.parentId, m.radius])).toEqual([
            ["a", 122 * 0.68],
            ["a2", 122 * 0.68 * 0.72],
        ]);
        const ersteEbene = knoten.filter((x) => x.parentId === "a").map((x) => x.pref);
        // four moons (three areas and the add point) on a full circle of the first moon radius
        expect(ersteEbene).toHaveLength(4);
        const a = knoten.find((x) => x.node.id === "a")!.pref;
        for (const p of ersteEbene) expect(Math.hypot(p.x - a.x, p.y - a.y)).toBeCloseTo(122 * 0.68, 6);
        // later areas of a ring count as younger: smaller
        expect(knoten.filter((x) => x.parentId === "a" && x.node.type === "branch").map((x) => x.age)).toEqual([1, 0.93, 0.93 * 0.93]);
    });

    it("overflow into a spiral line once the ring is full", () => {
        const viele = [k("a", null, 0), ...Array.from({ length: 9 }, (_, i) => k(`m${i}`, "a", i))];
        const { monde } = ringUndMonde({ nodes: viele, path: ["a"], ...UEBERLAY });
        // 2π × 82.96 / 78 = 6.68: six fit, ten moons (nine areas and the add point) overflow
        expect(monde[0]!.spirale).toMatch(/^M-?\d+\.\d,-?\d+\.\dL/);
        const { monde: wenige } = ringUndMonde({ nodes: viele.slice(0, 5), path: ["a"], ...UEBERLAY });
        expect(wenige[0]!.spirale).toBeNull();
    });
});

describe("relaxation", () => {
    const knoten = (): VollKnoten[] =>
        ["x", "y", "z"].map((id) => ({ node: k(id, null, 0), onPath: false, pref: { x: 0, y: 250 }, pos: { x: 0, y: 250 }, rigid: false, depth: 0, age: 1, parentId: null }));
    it("parts coincident nodes the same way on every run", () => {
        const a = knoten();
        const b = knoten();
        relaxOrbit(a, { size: "small" }, 168);
        relaxOrbit(b, { size: "small" }, 168);
        expect(a.map((x) => x.pos)).toEqual(b.map((x) => x.pos));
        expect(Math.hypot(a[0]!.pos.x - a[1]!.pos.x, a[0]!.pos.y - a[1]!.pos.y)).toBeGreaterThan(40);
    });

    it("keeps every node out of the figure's zone and within the room", () => {
        const r = orbitBerechnen({ nodes: wurzeln(14), path: [], ...UEBERLAY, fitRadius: 300, fitRadiusX: 500 });
        for (const x of r.knoten) {
            expect(Math.hypot(x.pos.x, x.pos.y)).toBeGreaterThanOrEqual(168 - 1e-6);
            expect(Math.abs(x.pos.x)).toBeLessThanOrEqual(r.grenzen.halbBreite + 1e-6);
        }
    });

    it("asks for a stage shift in steps of 8 when the ring reaches below the measured stage", () => {
        const r = orbitBerechnen({ nodes: wurzeln(7), path: [], ...UEBERLAY, buehne: { oben: 500, unten: 200 }, hub: 0 });
        // lowest node at 225·sin(117°)… ≈ 200, plus 80 room for its label: about 80 pixels more than the stage has
        expect(r.hubWunsch! % 8).toBe(0);
        expect(r.hubWunsch).toBeGreaterThan(40);
        expect(orbitBerechnen({ nodes: wurzeln(7), path: [], ...UEBERLAY, buehne: { oben: 500, unten: 600 } }).hubWunsch).toBe(0);
    });
});

describe("the pointer", () => {
    const nodes = [k("a", null, 0), k("solo", "a", 0), k("b", null, 1), k("b1", "b", 0), k("b2", "b", 1)];
    it.each([
        { name: "a moon ring with one area turns the root ring", path: ["a"], ziel: "ring" },
        { name: "a moon ring with two areas turns its areas", path: ["b"], ziel: "b" },
    ])("$name", ({ path, ziel }) => {
        const r = ringUndMonde({ nodes, path, ...UEBERLAY });
        const m = r.monde[0]!;
        const z = radZiel(r.monde, { x: m.centre.x + m.radius, y: m.centre.y });
        expect(z.art === "mond" ? z.parentId : "ring").toBe(ziel);
    });

    it("finds drop targets only where a move is allowed", () => {
        const baum = [k("n-einstellungen", null, 0), k("n-inseln", null, 1), k("p", null, 2), k("x", "p", 0), k("x1", "x", 0), k("q", null, 3), k("n-ctx-pdf", "n-kontext", 1, "action-pdf")];
        const an = (id: string): VollKnoten => ({ node: baum.find((n) => n.id === id)!, onPath: false, pref: { x: 0, y: 0 }, pos: { x: 10, y: 10 }, rigid: false, depth: 0, age: 1, parentId: null });
        const x = baum.find((n) => n.id === "x")!;
        const cases = [
            { ziel: "x", erwartet: null }, // itself
            { ziel: "p", erwartet: null }, // its parent
            { ziel: "n-einstellungen", erwartet: null },
            { ziel: "x1", erwartet: null }, // its own subtree
            { ziel: "q", erwartet: "q" },
            { ziel: "n-ctx-pdf", erwartet: "n-ctx-pdf" },
        ];
        for (const c of cases) expect([c.ziel, dropZiel(baum, [an(c.ziel)], x, { x: 12, y: 12 })]).toEqual([c.ziel, c.erwartet]);
        expect(dropZiel(baum, [an("q")], x, { x: 80, y: 80 })).toBeNull();
        // built-in areas are never dragged anywhere
        expect(dropZiel(baum, [an("q")], baum.find((n) => n.id === "n-inseln")!, { x: 12, y: 12 })).toBeNull();
    });
});

describe("the ring line", () => {
    it("runs through three nodes as two cubic pieces", () => {
        expect(ringPfad([{ x: 0, y: 0 }, { x: 60, y: 0 }, { x: 60, y: 60 }])).toBe("M0.0,0.0C10.0,0.0 50.0,-10.0 60.0,0.0C70.0,10.0 60.0,50.0 60.0,60.0");
        expect(ringPfad([{ x: 1, y: 1 }])).toBe("");
    });
});

import { describe, expect, it } from "vitest";
import type { OrbitNode } from "../../store/types";
import {
    alterKurz,
    alterText,
    astVon,
    alleKnoten,
    baumBauen,
    betrachteteBereiche,
    filtern,
    flaechenLayout,
    flaechenWert,
    gewicht,
    LEER,
    mindmapLayout,
    squarify,
    trend,
    zeigtBeschriftung,
    type BereichZahlen,
} from "./modell";

const knoten = (id: string, parentId: string | null, label = id, weiter: Partial<OrbitNode> = {}): OrbitNode => ({
    id,
    parentId,
    type: "branch",
    label,
    position: 0,
    ...weiter,
});

// n-inseln holds two islands; "garten" has two children; "leer" has none.
const NODES: OrbitNode[] = [
    knoten("n-inseln", null, "Inseln", { position: 0 }),
    knoten("n-add-insel", "n-inseln", "+", { type: "add" }),
    knoten("garten", "n-inseln", "Garten", { position: 1 }),
    knoten("beete", "garten", "Beete", { position: 2 }),
    knoten("teich", "garten", "Teich", { position: 1 }),
    knoten("leer", "n-inseln", "Leer", { position: 2, coverPath: "/c.png" }),
];

const zahlen = (eintraege: Record<string, Partial<BereichZahlen>>) => new Map(Object.entries(eintraege).map(([k, v]) => [k, { ...LEER, ...v }]));

describe("the areas the dashboard considers", () => {
    it("leaves out add entries and the islands' node and makes the islands roots, children by position", () => {
        expect(betrachteteBereiche(NODES).map((n) => n.id)).toEqual(["garten", "beete", "teich", "leer"]);
        const wald = baumBauen(betrachteteBereiche(NODES));
        expect(wald.map((k) => k.node.id)).toEqual(["garten", "leer"]);
        expect(wald[0]!.kinder.map((k) => [k.node.id, k.tiefe])).toEqual([
            ["teich", 2],
            ["beete", 2],
        ]);
    });

    it.each([
        { name: "search finds a label on the path", f: { mitBildern: false, suche: "  GARt " }, ids: ["garten", "beete", "teich"] },
        { name: "search finds the last message", f: { mitBildern: false, suche: "karpfen" }, ids: ["teich"] },
        { name: "Mit Bildern keeps gallery pictures and a lone cover", f: { mitBildern: true, suche: "" }, ids: ["beete", "leer"] },
        { name: "search and pictures together", f: { mitBildern: true, suche: "leer" }, ids: ["leer"] },
    ])("filter: $name", ({ f, ids }) => {
        const z = zahlen({ teich: { auszug: "Die Karpfen schwimmen" }, beete: { bilderZahl: 1 } });
        expect(filtern(NODES, z, f).map((n) => n.id)).toEqual(ids);
    });
});

describe("the radial map", () => {
    const anzahl = (n: Record<string, number>) => (id: string) => n[id] ?? 0;

    it("weighs a leaf of 16 messages 0.35 + 0.33, caps a leaf at 1, and gives a childless root 2", () => {
        const wald = baumBauen(betrachteteBereiche(NODES));
        const garten = wald[0]!;
        const teich = garten.kinder[0]!;
        expect(gewicht(teich, anzahl({ teich: 16 }))).toBeCloseTo(0.35 + 4 / 12, 10);
        expect(gewicht(teich, anzahl({ teich: 10_000 }))).toBe(1);
        expect(gewicht(wald[1]!, anzahl({ leer: 16 }))).toBe(2);
        // The sum of the children when that is above 2.
        expect(gewicht(garten, anzahl({ teich: 10_000, beete: 10_000 }))).toBe(2);
    });

    it("shares the circle from the top by weight and places children in their parent's sector", () => {
        const wald = baumBauen(betrachteteBereiche(NODES));
        const p = mindmapLayout(wald, () => 0);
        const von = (id: string) => p.find((x) => x.k.node.id === id)!;
        // Two roots of weight 2: each a half circle, the first centred to the right, the second to the left.
        expect(von("garten").winkel).toBeCloseTo(0, 10);
        expect(von("leer").winkel).toBeCloseTo(Math.PI, 10);
        expect(von("garten").radius).toBe(150);
        expect(von("teich").radius).toBe(270);
        // The children split garten's half (−π/2 … π/2) evenly.
        expect(von("teich").winkel).toBeCloseTo(-Math.PI / 4, 10);
        expect(von("beete").winkel).toBeCloseTo(Math.PI / 4, 10);
        expect([von("garten").farbton, von("leer").farbton]).toEqual([210, 265]);
    });

    it("highlights a branch with its ancestors and descendants only", () => {
        const alle = alleKnoten(baumBauen(betrachteteBereiche(NODES)));
        expect([...astVon(alle.find((k) => k.node.id === "garten")!)].sort()).toEqual(["beete", "garten", "teich"]);
        expect([...astVon(alle.find((k) => k.node.id === "teich")!)].sort()).toEqual(["garten", "teich"]);
    });

    it.each([
        { tiefe: 2, skala: 1, besonders: false, zeigt: true },
        { tiefe: 3, skala: 1.6, besonders: false, zeigt: false },
        { tiefe: 3, skala: 1.7, besonders: false, zeigt: true },
        { tiefe: 5, skala: 2, besonders: false, zeigt: false },
        { tiefe: 5, skala: 3.1, besonders: false, zeigt: true },
        { tiefe: 6, skala: 1, besonders: true, zeigt: true },
    ])("label at depth $tiefe, zoom $skala × fitted, special $besonders: $zeigt", ({ tiefe, skala, besonders, zeigt }) => {
        expect(zeigtBeschriftung(tiefe, skala, 1, besonders)).toBe(zeigt);
    });
});

describe("the treemap", () => {
    it("values an area of 16 messages 5 before its children and adds theirs", () => {
        const wald = baumBauen(betrachteteBereiche(NODES));
        expect(flaechenWert(wald[1]!, () => 16)).toBe(5);
        expect(flaechenWert(wald[0]!, (id) => (id === "garten" ? 16 : 0))).toBe(5 + 1 + 1);
    });

    it("squarifies the classic input into the known rows", () => {
        // Six values on a 6 × 4 rectangle: the first column holds 6 and 6, then a row of 4 and 3 at the top …
        const r = squarify([6, 6, 4, 3, 2, 2, 1], { x: 0, y: 0, b: 6, h: 4 });
        const rund = r.map((q) => [q.x, q.y, q.b, q.h].map((v) => Math.round(v * 100) / 100));
        expect(rund.slice(0, 2)).toEqual([
            [0, 0, 3, 2],
            [0, 2, 3, 2],
        ]);
        expect(rund[2]).toEqual([3, 0, 1.71, 2.33]);
        expect(rund[3]).toEqual([4.71, 0, 1.29, 2.33]);
        const flaeche = r.reduce((s, q) => s + q.b * q.h, 0);
        expect(flaeche).toBeCloseTo(24, 10);
        for (const q of r) expect(q.x + q.b).toBeLessThanOrEqual(6 + 1e-9);
    });

    it("insets children and lays out nothing in a view of 20 × 20 or less", () => {
        const wald = baumBauen(betrachteteBereiche(NODES));
        expect(flaechenLayout(wald, { x: 0, y: 0, b: 20, h: 400 }, () => 0)).toEqual([]);
        const felder = flaechenLayout(wald, { x: 0, y: 0, b: 400, h: 300 }, () => 0);
        const garten = felder.find((f) => f.k.node.id === "garten")!;
        const teich = felder.find((f) => f.k.node.id === "teich")!;
        expect(garten.mitKindern).toBe(true);
        expect(teich.r.x).toBeGreaterThanOrEqual(garten.r.x + 3 - 1e-9);
        expect(teich.r.y).toBeGreaterThanOrEqual(garten.r.y + 17 - 1e-9);
        expect(teich.farbton).toBe(210 + 6);
    });
});

describe("age texts", () => {
    const JETZT = Date.parse("2026-12-17T12:00:00Z");
    const vor = (ms: number) => JETZT - ms;
    const MIN = 60_000;
    const STD = 60 * MIN;
    const TAG = 24 * STD;
    it.each([
        { name: "never", ms: -1, raster: "noch nie benutzt", kurz: "noch nie" },
        { name: "30 s", ms: 30_000, raster: "gerade eben", kurz: "gerade eben" },
        { name: "5 min", ms: 5 * MIN, raster: "vor 5 Min.", kurz: "gerade eben" },
        { name: "3 h", ms: 3 * STD, raster: "vor 3 Std.", kurz: "vor 3 Std." },
        { name: "30 h", ms: 30 * STD, raster: "gestern", kurz: "gestern" },
        { name: "5 days", ms: 5 * TAG, raster: "vor 5 Tagen", kurz: "vor 5 Tagen" },
        { name: "75 days", ms: 75 * TAG, raster: "vor 2 Monaten", kurz: "vor 2 Monaten" },
        { name: "400 days", ms: 400 * TAG, raster: "vor über einem Jahr", kurz: "vor über einem Jahr" },
    ])("$name", ({ ms, raster, kurz }) => {
        const zuletzt = ms < 0 ? 0 : vor(ms);
        expect(alterText(zuletzt, JETZT)).toBe(raster);
        expect(alterKurz(zuletzt, JETZT)).toBe(kurz);
    });
});

describe("the week's trend", () => {
    it.each([
        { diese: 5, vorher: 0, aus: null },
        { diese: 15, vorher: 10, aus: { pfeil: "▲", prozent: 50 } },
        { diese: 10, vorher: 10, aus: { pfeil: "▲", prozent: 0 } },
        { diese: 2, vorher: 3, aus: { pfeil: "▼", prozent: 33 } },
    ])("$diese after $vorher", ({ diese, vorher, aus }) => {
        expect(trend(diese, vorher)).toEqual(aus);
    });
});

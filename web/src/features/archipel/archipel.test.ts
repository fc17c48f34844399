import { describe, expect, it } from "vitest";
import type { OrbitNode } from "../../store/types";
import { chatGewichte, isFixedIsland, isIsland } from "./inseln";
import { layoutArchipelago } from "./layout";

const k = (id: string, parentId: string | null, position: number, type = "branch", conversationId: string | null = null): OrbitNode => ({
    id,
    parentId,
    label: id,
    type,
    position,
    conversationId,
});

// The built-in nodes as the schema seeds them (with the settings groups).
const EINGEBAUT: OrbitNode[] = [
    k("n-inseln", null, 0),
    k("n-kontext", null, 1),
    k("n-einstellungen", null, 2),
    k("n-add-root", null, 4, "add"),
    k("n-favoriten", null, 5, "action-fav"),
    k("n-chronik", null, 6, "action-chronicle"),
    k("n-spielwiese", null, 7),
    k("n-startinsel", "n-inseln", 0),
    k("n-meine-themen", "n-inseln", 1),
    k("n-add-insel", "n-inseln", 9, "add"),
    k("n-ctx-screenshot", "n-kontext", 0, "action-screenshot"),
    k("n-ctx-pdf", "n-kontext", 1, "action-pdf"),
    k("n-set-sprechen", "n-einstellungen", 0, "action-sprechen"),
    k("n-set-g3", "n-einstellungen", 2, "action-gruppe"),
];

const wurzeln = (nodes: OrbitNode[], ...args: [boolean?, number?]) =>
    layoutArchipelago(nodes, new Map(), ...args)
        .plaetze.filter((p) => p.rang >= 0)
        .sort((a, b) => a.rang - b.rang);

/** `anzahl` plain root areas, the first with one child. */
const ebene = (anzahl: number) => [...Array.from({ length: anzahl }, (_, i) => k(`r${i}`, null, i)), k("r0-kind", "r0", 0)];

describe("which nodes are islands", () => {
    it.each([
        { what: "an area", node: k("u-1", null, 0), insel: true, fest: false },
        { what: "a settings group", node: k("n-set-g3", "n-einstellungen", 0, "branch"), insel: false, fest: false },
        { what: "the add node", node: k("n-add-root", null, 0, "add"), insel: true, fest: true },
        { what: "a context tool of the fixed list", node: k("n-ctx-pdf", "n-kontext", 0, "action-pdf"), insel: true, fest: true },
        { what: "another context node", node: k("n-ctx-x", "n-kontext", 0), insel: false, fest: false },
        { what: "an action", node: k("u-2", null, 0, "action-home"), insel: false, fest: false },
    ])("$what", ({ node, insel, fest }) => {
        expect(isIsland(node)).toBe(insel);
        expect(isFixedIsland(node)).toBe(fest);
    });
});

describe("chat volume", () => {
    it("goes to the area, to its level-4 ancestor when deeper, and nowhere below a settings group", () => {
        const tief = Array.from({ length: 7 }, (_, i) => k(`l${i}`, i === 0 ? null : `l${i - 1}`, 0, "branch", `c${i}`));
        const nodes = [...tief, k("n-einstellungen", null, 1), k("n-set-g3", "n-einstellungen", 0), k("unter-gruppe", "n-set-g3", 0, "branch", "cg")];
        const g = chatGewichte(nodes, [
            { conversationId: "c6", messages: 2, characters: 10 },
            { conversationId: "c2", messages: 1, characters: 5 },
            { conversationId: "cg", messages: 9, characters: 900 },
            { conversationId: "fremd", messages: 1, characters: 1 },
        ]);
        expect(Object.fromEntries(g)).toEqual({ l4: 250, l2: 125 });
    });
});

describe("layoutArchipelago", () => {
    it("lays out Chronik and Einstellungen first and + Bereich, Kontext-Hilfe, Favoriten last, without settings groups", () => {
        const l = layoutArchipelago(EINGEBAUT, new Map());
        expect(wurzeln(EINGEBAUT).map((p) => p.knoten.id)).toEqual([
            "n-chronik", "n-einstellungen", "n-inseln", "n-spielwiese", "n-add-root", "n-kontext", "n-favoriten",
        ]);
        const ids = l.plaetze.map((p) => p.knoten.id);
        expect(ids.filter((id) => id.startsWith("n-set"))).toEqual([]);
        expect(ids).toContain("n-ctx-pdf");
        expect(ids).not.toContain("n-add-insel");
        const onboarding = l.plaetze.at(-1)!;
        expect(onboarding).toMatchObject({ x: 0, z: 0, masstab: 4.2, rang: -1, elternId: null });
        expect(onboarding.y).toBe(l.tiefste);
        expect(l.tiefste).toBe(Math.min(0, ...l.plaetze.slice(0, -1).map((p) => p.y)) - 56);
        // The first root lies straight towards −z at the inner radius.
        const [erste] = wurzeln(EINGEBAUT);
        expect(erste!.x).toBeCloseTo(0, 6);
        expect(erste!.z).toBeCloseTo(-l.mitte, 6);
    });

    it("gives every island the activity 0.35 when all weights are equal, and spreads them otherwise", () => {
        const nodes = ebene(3);
        const gleich = layoutArchipelago(nodes, new Map([["r0", 50], ["r1", 50], ["r2", 50], ["r0-kind", 50]]));
        expect(gleich.plaetze.find((p) => p.knoten.id === "r1")!.masstab).toBeCloseTo(1 + 1.1 * 0.35, 9);
        const verschieden = layoutArchipelago(nodes, new Map([["r1", 1000]]));
        expect(verschieden.plaetze.find((p) => p.knoten.id === "r1")!.masstab).toBeCloseTo(2.1, 9);
        expect(verschieden.plaetze.find((p) => p.knoten.id === "r2")!.masstab).toBeCloseTo(1, 9);
    });

    it.each([
        { what: "six roots stay level", anzahl: 6, spread: 1, richtung: 0 },
        { what: "seven roots climb", anzahl: 7, spread: 1, richtung: 1 },
        { what: "seven roots descend for a negative spread", anzahl: 7, spread: -1.5, richtung: -1 },
        { what: "seven roots stay level at spread 0", anzahl: 7, spread: 0, richtung: 0 },
    ])("$what", ({ anzahl, spread, richtung }) => {
        const l = layoutArchipelago(ebene(anzahl), new Map(), true, spread);
        const ys = l.plaetze.filter((p) => p.rang >= 0).map((p) => p.y);
        if (richtung === 0) {
            expect(ys.every((y) => y === 0)).toBe(true);
            expect(l.spiraleY.every((y) => y === 0)).toBe(true);
        } else {
            for (let i = 1; i < ys.length; i++) expect(Math.sign(ys[i]! - ys[i - 1]!)).toBe(richtung);
            expect(Math.sign(l.spiraleY.at(-1)!)).toBe(richtung);
        }
    });

    it("shows the first 16 of 20 children by position", () => {
        const kinder = Array.from({ length: 20 }, (_, i) => k(`kind${i}`, "r0", 19 - i));
        const l = layoutArchipelago([k("r0", null, 0), ...kinder], new Map());
        const gezeigt = l.plaetze.filter((p) => p.elternId === "r0").map((p) => p.knoten.id);
        expect(gezeigt).toHaveLength(16);
        expect(gezeigt).toEqual(Array.from({ length: 16 }, (_, i) => `kind${19 - i}`));
        expect(l.spangen).toHaveLength(16);
    });

    it.each([
        { what: "spread 0 still hangs the ring below its parent", stacked: true, spread: 0, richtung: -1 },
        { what: "spread 1 hangs it below", stacked: true, spread: 1, richtung: -1 },
        { what: "a negative spread lifts it above", stacked: true, spread: -2, richtung: 1 },
        { what: "the flat form keeps it level", stacked: false, spread: 1, richtung: 0 },
    ])("$what", ({ stacked, spread, richtung }) => {
        const l = layoutArchipelago(ebene(2), new Map(), stacked, spread);
        const eltern = l.plaetze.find((p) => p.knoten.id === "r0")!;
        const kind = l.plaetze.find((p) => p.knoten.id === "r0-kind")!;
        const [ring] = l.ringe;
        const fall = richtung === 0 ? 0 : (6 + 2.6 * eltern.masstab) * Math.max(1, Math.abs(spread));
        expect(kind.y - eltern.y).toBeCloseTo(richtung * fall, 9);
        expect(ring).toMatchObject({ elternId: "r0", x: eltern.x, z: eltern.z, yEltern: eltern.y, y: kind.y });
        expect(Math.hypot(kind.x - eltern.x, kind.z - eltern.z)).toBeCloseTo(ring!.radius, 9);
    });

    it("keeps neighbouring roots apart and the free centre clear", () => {
        const l = layoutArchipelago(ebene(12), new Map());
        const w = l.plaetze.filter((p) => p.rang >= 0).sort((a, b) => a.rang - b.rang);
        for (const p of w) expect(Math.hypot(p.x, p.z)).toBeGreaterThanOrEqual(l.mitte - 1e-9);
        for (let i = 1; i < w.length; i++) expect(Math.hypot(w[i]!.x - w[i - 1]!.x, w[i]!.z - w[i - 1]!.z)).toBeGreaterThan(3.2 * 2);
        expect(l.radius).toBeGreaterThanOrEqual(Math.max(...w.map((p) => Math.hypot(p.x, p.z) + 3.2 * p.masstab + 1)) - 1e-9);
    });
});

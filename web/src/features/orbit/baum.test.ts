import { describe, expect, it } from "vitest";
import type { OrbitNode } from "../../store/types";
import { darfUmziehen, exportDateiname, exportZeilen, getauscht, mitNachkommen, neuePosition, pathTo, ringChildren } from "./baum";

const k = (id: string, parentId: string | null, position: number, type = "branch", label = id): OrbitNode => ({ id, parentId, label, type, position, icon: "●", color: "blue" });

// The built-in nodes as the migrations leave them, plus two own root areas and a small subtree.
const NODES: OrbitNode[] = [
    k("n-inseln", null, 0, "branch", "Inseln"),
    k("n-kontext", null, 1, "branch", "Kontext-Hilfe"),
    k("n-einstellungen", null, 2, "branch", "Einstellungen"),
    k("n-add-root", null, 4, "add", "+ Bereich"),
    k("n-favoriten", null, 5, "action-fav", "Favoriten"),
    k("n-chronik", null, 6, "action-chronicle", "Chronik"),
    k("n-spielwiese", null, 7, "branch", "Spielwiese"),
    k("u-b", null, 9, "branch", "B"),
    k("u-a", null, 8, "branch", "A"),
    k("n-startinsel", "n-inseln", 0),
    k("n-meine-themen", "n-inseln", 1),
    k("n-add-insel", "n-inseln", 9, "add"),
    k("n-ctx-screenshot", "n-kontext", 0, "action-screenshot"),
    k("n-ctx-pdf", "n-kontext", 1, "action-pdf"),
    k("x1", "u-a", 0),
    k("x2", "u-a", 1),
    k("x3", "u-a", 3),
    k("y1", "x1", 0),
    k("z1", "y1", 0),
].sort((a, b) => (a.position as number) - (b.position as number));

const ids = (nodes: OrbitNode[]) => nodes.map((n) => n.id);

describe("ringChildren", () => {
    it("orders the root ring: fixed front, own areas, fixed back, then the add node is already there", () => {
        expect(ids(ringChildren(NODES, null))).toEqual([
            "n-chronik", "n-einstellungen", "n-start", "n-spielwiese", "n-inseln", "u-a", "u-b", "n-add-root", "n-kontext", "n-favoriten",
        ]);
    });

    it.each([
        { what: "non-areas first, areas reversed", parent: "n-inseln", rotation: 0, out: ["n-add-insel", "n-meine-themen", "n-startinsel"] },
        { what: "areas rotated by 1", parent: "u-a", rotation: 1, out: ["x2", "x1", "x3", "add-u-a"] },
        { what: "rotation wraps around the area count", parent: "u-a", rotation: 4, out: ["x2", "x1", "x3", "add-u-a"] },
        { what: "a single area is not rotated", parent: "x1", rotation: 3, out: ["y1", "add-x1"] },
        { what: "the screen look gets its virtual first child and no add node", parent: "n-ctx-screenshot", rotation: 0, out: ["do-screenshot"] },
        { what: "the context help gets no add node", parent: "n-kontext", rotation: 0, out: ["n-ctx-screenshot", "n-ctx-pdf"] },
    ])("$what", ({ parent, rotation, out }) => {
        expect(ids(ringChildren(NODES, parent, rotation))).toEqual(out);
    });

    it("leaves the add node out when asked", () => {
        expect(ids(ringChildren(NODES, "u-a", 0, false))).toEqual(["x3", "x2", "x1"]);
    });
});

describe("tree operations", () => {
    it("finds the path from the root", () => {
        expect(pathTo(NODES, NODES.find((n) => n.id === "z1")!)).toEqual(["u-a", "x1", "y1", "z1"]);
    });

    it("collects all descendants for a delete", () => {
        expect(mitNachkommen(NODES, "u-a").sort()).toEqual(["u-a", "x1", "x2", "x3", "y1", "z1"]);
        expect(mitNachkommen(NODES, "z1")).toEqual(["z1"]);
    });

    it.each([
        { what: "onto itself", node: "x1", ziel: "x1", ok: false },
        { what: "onto its parent", node: "x1", ziel: "u-a", ok: false },
        { what: "onto the settings", node: "x1", ziel: "n-einstellungen", ok: false },
        { what: "into its own subtree", node: "x1", ziel: "z1", ok: false },
        { what: "a node that is no area", node: "n-chronik", ziel: "u-b", ok: false },
        { what: "onto another area", node: "x1", ziel: "u-b", ok: true },
        { what: "onto a sibling", node: "x1", ziel: "x2", ok: true },
    ])("move $what: $ok", ({ node, ziel, ok }) => {
        expect(darfUmziehen(NODES, NODES.find((n) => n.id === node)!, ziel)).toBe(ok);
    });

    it.each([
        { what: "forward swaps with the one before", id: "x2", richtung: -1 as const, out: ["x2", "x1", "x3"] },
        { what: "back swaps with the one after", id: "x2", richtung: 1 as const, out: ["x1", "x3", "x2"] },
        { what: "the first cannot go forward", id: "x1", richtung: -1 as const, out: null },
        { what: "the last cannot go back", id: "x3", richtung: 1 as const, out: null },
    ])("position arrows: $what", ({ id, richtung, out }) => {
        expect(getauscht(NODES, id, richtung)).toEqual(out);
    });

    it("gives a new area the count of its siblings as position, even after a gap", () => {
        expect(neuePosition(NODES, "u-a")).toBe(3);
    });
});

describe("export", () => {
    it.each([
        { what: "keeps letters, digits, dash, blank and underscore", label: "Mein Ärger: 2026/Plan_ A-Z!", name: "Mein Ärger 2026Plan_ A-Z.md" },
        { what: "falls back to insel", label: "🔥✨", name: "insel.md" },
        { what: "cuts at 60 characters", label: "a".repeat(80), name: `${"a".repeat(60)}.md` },
        { what: "trims before cutting", label: "  Reise  ", name: "Reise.md" },
    ])("file name $what", ({ label, name }) => {
        expect(exportDateiname(label)).toBe(name);
    });

    it("builds the Markdown lines", () => {
        const md = exportZeilen({
            label: "Reise",
            datum: "16.12.2026, 11:00:00",
            nachrichten: [{ wer: "Du", text: "Wohin\n\n soll  es gehen?" }, { wer: "Vude", text: "Nach Rom." }],
            notizen: ["Pass", ""],
            bilder: [{ prompt: null, path: "/b/1.png" }],
        });
        expect(md.split("\n")).toEqual([
            "# Reise", "", "_Exportiert aus Quonda.ai am 16.12.2026, 11:00:00_", "",
            "## Gespräch", "", "**Du:** Wohin soll es gehen?", "", "**Vude:** Nach Rom.", "",
            "## Notizen", "", "- Pass", "", "- (leer)", "",
            "## Bilder", "", "- Bild — `/b/1.png`", "",
        ]);
    });
});

describe("side tree rows", async () => {
    const { baumZeilen } = await import("./SideTree");
    it("lists areas depth first by position, leaves the settings out at the top and hides collapsed children", () => {
        const nodes = [k("n-einstellungen", null, 2), k("r", null, 1), k("r2", "r", 1), k("r1", "r", 0), k("r1a", "r1", 0), k("f", "r", 5, "action-fav")];
        expect(baumZeilen(nodes, new Set()).map((z) => [z.node.id, z.tiefe, z.kinder])).toEqual([["r", 0, true], ["r1", 1, true], ["r1a", 2, false], ["r2", 1, false]]);
        expect(baumZeilen(nodes, new Set(["r1"])).map((z) => z.node.id)).toEqual(["r", "r1", "r2"]);
    });
});

import { describe, expect, it } from "vitest";
import type { OrbitNode } from "../../store/types";
import { leeresErgebnis, type SuchErgebnis } from "../daten/suche";
import { buildHits, excerpt, gruppen, hervorheben, markierung } from "./treffer";

const knoten = (id: string, label: string, parentId: string | null = null, conversationId: string | null = null): OrbitNode => ({
    id,
    parentId,
    label,
    type: "branch",
    icon: "●",
    color: "blue",
    position: 0,
    world: null,
    conversationId,
    coverPath: null,
    favorite: false,
    tag: null,
});

const ergebnis = (teil: Partial<SuchErgebnis>): SuchErgebnis => ({ ...leeresErgebnis(), ...teil });
const nachricht = (id: string, content: string, conversationId = "c-x") => ({ id, content, conversationId, createdAt: "" });

describe("buildHits area order", () => {
    const nodes = [
        knoten("welt", "Welt"),
        knoten("garten", "Garten", "welt"),
        knoten("tief", "Gartenbau", "garten"),
        knoten("flach", "Gartenbau"),
        knoten("haus", "Haus"),
    ];
    it.each([
        { name: "equal label before prefix before inside", q: "garten", areas: ["tief", "garten", "haus2"], erwartet: ["garten", "tief", "haus2"] },
        { name: "same match: fewer ancestors first", q: "gartenb", areas: ["tief", "flach"], erwartet: ["flach", "tief"] },
        { name: "same match and depth: locale order of the label", q: "a", areas: ["zelt", "äpfel", "birne"], erwartet: ["äpfel", "birne", "zelt"] },
        { name: "matching ignores case", q: "WELT", areas: ["umwelt", "welt"], erwartet: ["welt", "umwelt"] },
    ])("$name", ({ q, areas, erwartet }) => {
        const label: Record<string, string> = { haus2: "Hausgarten", zelt: "Zelt", äpfel: "Äpfel", birne: "Birne", umwelt: "Umwelt" };
        const rows = areas.map((id) => ({ id, label: nodes.find((n) => n.id === id)?.label ?? label[id]! }));
        expect(buildHits(q, nodes, ergebnis({ areas: rows })).map((h) => h.nodeId)).toEqual(erwartet);
    });
});

describe("buildHits where and snippets", () => {
    // A chain of ten levels: e0 › e1 › … › e9; "k2" owns conversation c-2.
    const kette = Array.from({ length: 10 }, (_, i) => knoten(`e${i}`, `E${i}`, i === 0 ? null : `e${i - 1}`, i === 2 ? "c-2" : null));

    it("paths run from the root down, at most eight levels, with each kind's fallback (an unknown area is shallowest)", () => {
        const hits = buildHits(
            "zz",
            kette,
            ergebnis({
                areas: [{ id: "e9", label: "E9" }, { id: "weg", label: "Weg" }],
                messages: [nachricht("m1", "zz eins", "c-2"), nachricht("m2", "zz zwei", "c-fremd")],
                notes: [{ id: "n1", nodeId: "e1", text: "zz" }, { id: "n2", nodeId: "", text: "zz" }],
                images: [{ id: "i1", nodeId: "e0", prompt: "zz" }, { id: "i2", nodeId: "verloren", prompt: "zz" }],
            }),
            { gespraech: "Gespräch" },
        );
        expect(hits.map((h) => [h.key, h.kind, h.nodeId, h.where])).toEqual([
            ["a-weg", "area", "weg", "Bereich"],
            ["a-e9", "area", "e9", "E2 › E3 › E4 › E5 › E6 › E7 › E8 › E9"],
            ["m-m1", "chat", "e2", "E0 › E1 › E2"],
            ["m-m2", "chat", null, "Gespräch"],
            ["n-n1", "note", "e1", "E0 › E1"],
            ["n-n2", "note", null, "Whiteboard"],
            ["i-i1", "image", "e0", "E0"],
            ["i-i2", "image", "verloren", "Galerie"],
        ]);
        expect(hits.every((h) => h.wort === "zz")).toBe(true);
    });

    it("figure chats come before the messages, cut at 110 characters, and are not repeated", () => {
        const lang = `Hallo   du\n${"x".repeat(200)}`;
        const hits = buildHits(
            "nova",
            kette,
            ergebnis({ figurChats: [nachricht("m1", lang, "c-2")], messages: [nachricht("m0", "nova kommt"), nachricht("m1", lang, "c-2")] }),
        );
        expect(hits.map((h) => h.key)).toEqual(["m-m1", "m-m0"]);
        expect(hits[0]!.snippet).toBe(`Hallo du ${"x".repeat(101)}`);
        expect(hits[0]!.conversationId).toBe("c-2");
    });

    it("groups keep the list's order and highlights name each node once", () => {
        const hits = buildHits(
            "zz",
            kette,
            ergebnis({ areas: [{ id: "e1", label: "zz" }], notes: [{ id: "n1", nodeId: "e1", text: "zz" }], images: [{ id: "i1", nodeId: "", prompt: "zz" }] }),
        );
        expect(gruppen(hits).map((g) => g.kind)).toEqual(["area", "note", "image"]);
        expect(hervorheben(hits)).toEqual(["e1"]);
    });
});

describe("excerpt", () => {
    const a30 = "a".repeat(30);
    const b60 = "b".repeat(60);
    it.each([
        { name: "the whole text when it is short", text: "Ein  kurzer\n Text mit Mond", q: "mond", erwartet: "Ein kurzer Text mit Mond" },
        { name: "exactly 30 before and 60 after: nothing cut", text: `${a30}MOND${b60}`, q: "mond", erwartet: `${a30}MOND${b60}` },
        { name: "one more on each side: both ends cut", text: `x${a30}MOND${b60}y`, q: "Mond", erwartet: `…${a30}MOND${b60}…` },
        { name: "cut only at the end", text: `Mond ${"c".repeat(100)}`, q: "mond", erwartet: `Mond ${"c".repeat(59)}…` },
        { name: "query absent: the first 90 characters", text: "d".repeat(120), q: "mond", erwartet: "d".repeat(90) },
        { name: "white space collapsed before measuring", text: `${" \n".repeat(40)}Mond`, q: "mond", erwartet: "Mond" },
    ])("$name", ({ text, q, erwartet }) => {
        expect(excerpt(text, q)).toBe(erwartet);
    });

    it("marks the first occurrence in any case", () => {
        expect(markierung("Der Mond und der mond", "MOND")).toEqual(["Der ", "Mond", " und der mond"]);
        expect(markierung("Sonne", "mond")).toBeNull();
    });
});

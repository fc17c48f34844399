import { describe, expect, it } from "vitest";
import { ausrichten, leistenOrt, neueGroesse, verbindenUmschalten, verteilen } from "./anordnen";
import { alleWaehlen, bandEnde, drueckenAuswahl } from "./auswahl";
import { notizOrt, type Item, type Linie } from "./elemente";

const item = (id: string, x: number, y: number, w = 100, h = 50, groupId: string | null = null, kind: Item["kind"] = "note"): Item => ({
    kind,
    id,
    placementId: `p-${id}`,
    x,
    y,
    w,
    h,
    z: 0,
    groupId,
});

describe("new notes", () => {
    it.each([
        { n: 0, ort: { x: 60, y: 80 } },
        { n: 1, ort: { x: 86, y: 106 } },
        { n: 9, ort: { x: 294, y: 154 } },
        { n: 10, ort: { x: 60, y: 180 } },
    ])("note $n lands at $ort.x, $ort.y", ({ n, ort }) => {
        expect(notizOrt(n)).toEqual(ort);
    });
});

describe("align and distribute", () => {
    const a = item("a", 0, 0, 100, 40);
    const b = item("b", 50, 100, 60, 80);
    it.each([
        { wie: "links", erwartet: [{ id: "a", x: 0, y: 0 }, { id: "b", x: 0, y: 100 }] },
        { wie: "mitteH", erwartet: [{ id: "a", x: 5, y: 0 }, { id: "b", x: 25, y: 100 }] },
        { wie: "rechts", erwartet: [{ id: "a", x: 10, y: 0 }, { id: "b", x: 50, y: 100 }] },
        { wie: "oben", erwartet: [{ id: "a", x: 0, y: 0 }, { id: "b", x: 50, y: 0 }] },
        { wie: "mitteV", erwartet: [{ id: "a", x: 0, y: 70 }, { id: "b", x: 50, y: 50 }] },
        { wie: "unten", erwartet: [{ id: "a", x: 0, y: 140 }, { id: "b", x: 50, y: 100 }] },
    ] as const)("align $wie", ({ wie, erwartet }) => {
        expect(ausrichten([a, b], wie)).toEqual(erwartet);
    });

    it("distributing leaves even gaps from the first to the last", () => {
        const p = verteilen([item("c", 400, 0, 100), item("a", 0, 0, 50), item("b", 90, 7, 150)], "h");
        expect(p).toEqual([
            { id: "a", x: 0, y: 0 },
            { id: "b", x: 150, y: 7 },
            { id: "c", x: 400, y: 0 },
        ]);
        const v = verteilen([item("a", 0, 0, 10, 10), item("b", 0, 5, 10, 30), item("c", 0, 100, 10, 20)], "v");
        expect(v.map((q) => q.y)).toEqual([0, 40, 100]);
    });

    it("does nothing below 2 items to align or 3 to distribute", () => {
        expect(ausrichten([a], "links")).toEqual([]);
        expect(verteilen([a, b], "h")).toEqual([]);
    });
});

describe("connect", () => {
    const linien: Linie[] = [{ id: "l1", von: "a", zu: "b", kind: "verbunden_mit", createdAt: "" }];
    it.each([
        { name: "the same direction takes the line away", von: "a", zu: "b", art: "loesen", id: "l1" },
        { name: "the other direction takes it away too", von: "b", zu: "a", art: "loesen", id: "l1" },
        { name: "two unconnected things get a line from the first to the second", von: "c", zu: "a", art: "verbinden", id: "neu" },
    ])("$name", ({ von, zu, art, id }) => {
        const r = verbindenUmschalten(linien, von, zu, "neu");
        expect(r.art).toBe(art);
        expect(r.linie.id).toBe(id);
        if (art === "verbinden") expect(r.linie).toMatchObject({ von, zu, kind: "verbunden_mit" });
    });
});

describe("selection", () => {
    const alle = [item("a", 0, 0, 100, 100, "g"), item("b", 200, 0, 100, 100, "g"), item("c", 400, 0)];
    it("a press takes the group of an unselected item; a modifier toggles the group", () => {
        expect([...drueckenAuswahl(new Set(), alle, alle[0] as Item, false)]).toEqual(["a", "b"]);
        expect([...drueckenAuswahl(new Set(["a", "b", "c"]), alle, alle[0] as Item, false)]).toEqual(["a", "b", "c"]);
        expect([...drueckenAuswahl(new Set(["c"]), alle, alle[1] as Item, true)]).toEqual(["c", "a", "b"]);
        expect([...drueckenAuswahl(new Set(["a", "b", "c"]), alle, alle[1] as Item, true)]).toEqual(["c"]);
    });

    it.each([
        { name: "a tiny band with nothing selected closes the board", sel: [], band: { x: 500, y: 500, w: 2, h: -2.9 }, dazu: false, r: { art: "schliessen" } },
        { name: "a tiny band with a selection only clears it", sel: ["a"], band: { x: 500, y: 500, w: 1, h: 1 }, dazu: false, r: { art: "auswahl", ids: new Set() } },
        { name: "a tiny band with Shift does nothing", sel: [], band: { x: 500, y: 500, w: 0, h: 0 }, dazu: true, r: { art: "nichts" } },
        { name: "a band 3 units wide is no click", sel: [], band: { x: 600, y: 600, w: 3, h: 0 }, dazu: false, r: { art: "auswahl", ids: new Set() } },
        { name: "a band selects what it touches, drawn backwards", sel: [], band: { x: 250, y: 150, w: -60, h: -60 }, dazu: false, r: { art: "auswahl", ids: new Set(["b"]) } },
        { name: "with Shift it adds", sel: ["c"], band: { x: 50, y: 50, w: 10, h: 10 }, dazu: true, r: { art: "auswahl", ids: new Set(["c", "a"]) } },
    ])("$name", ({ sel, band, dazu, r }) => {
        expect(bandEnde(new Set(sel), alle, band, dazu)).toEqual(r);
    });

    it("Ctrl+A takes everything", () => {
        expect(alleWaehlen(alle)).toEqual(new Set(["a", "b", "c"]));
    });
});

describe("size and bar", () => {
    it.each([
        { name: "grows by the pointer over the scale", kind: "note", dx: 100, dy: 50, scale: 2, groesse: { w: 250, h: 195 } },
        { name: "a note stops at 150 × 110", kind: "note", dx: -900, dy: -900, scale: 1, groesse: { w: 150, h: 110 } },
        { name: "a picture stops at 80 × 60", kind: "image", dx: -900, dy: -900, scale: 1, groesse: { w: 80, h: 60 } },
    ] as const)("$name", ({ kind, dx, dy, scale, groesse }) => {
        expect(neueGroesse(item("x", 0, 0, 200, 170, null, kind), dx, dy, scale)).toEqual(groesse);
    });

    it.each([
        { name: "above the selection, centred", box: { x: 300, y: 200, w: 200, h: 100 }, ort: { left: 240, top: 154 } },
        { name: "below it when too close to the top", box: { x: 300, y: 40, w: 200, h: 100 }, ort: { left: 240, top: 150 } },
        { name: "kept 8 inside at the left", box: { x: 0, y: 200, w: 50, h: 50 }, ort: { left: 8, top: 154 } },
        { name: "kept 8 inside at the right", box: { x: 780, y: 200, w: 20, h: 50 }, ort: { left: 472, top: 154 } },
        { name: "below, at most 46 from the bottom", box: { x: 300, y: 0, w: 200, h: 590 }, ort: { left: 240, top: 554 } },
    ])("context bar: $name", ({ box, ort }) => {
        expect(leistenOrt(box, 800, 600)).toEqual(ort);
    });
});

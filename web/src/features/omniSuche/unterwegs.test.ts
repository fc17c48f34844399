import { describe, expect, it } from "vitest";
import { groesse, schritt, starten, zielPunkt, zustandWahl, type Begleiter, type Unterwegs } from "./unterwegs";

const U = { breite: 1200, hoehe: 800, reduziert: false, jetzt: 0 };

describe("size and target", () => {
    it.each([
        { h: 50, p: 70 },
        { h: 200, p: 132 },
        { h: 400, p: 190 },
    ])("height $h → size $p", ({ h, p }) => expect(groesse(h)).toBeCloseTo(p, 6));

    it.each([
        { fall: "beside, right in the left half", b: { x: 300, y: 500 }, v: [0, 0], seite: 1, ziel: { x: 300 + 0.85 * 132, y: 500 } },
        { fall: "beside, left in the right half", b: { x: 900, y: 500 }, v: [0, 0], seite: -1, ziel: { x: 900 - 0.85 * 132, y: 500 } },
        { fall: "behind a fast one", b: { x: 600, y: 500 }, v: [300, 400], seite: 1, ziel: { x: 600 - 0.6 * 0.9 * 132, y: 500 - 0.8 * 0.35 * 132 } },
        { fall: "clamped to the edges", b: { x: 10, y: 20 }, v: [0, 0], seite: -1, ziel: { x: 0.4 * 132, y: 132 } },
        { fall: "above the bottom", b: { x: 600, y: 900 }, v: [0, 0], seite: 1, ziel: { x: 600 + 0.85 * 132, y: 796 } },
    ])("$fall", ({ b, v, seite, ziel }) => {
        const z = zielPunkt({ ...b, hoehe: 200, zustand: "steht" }, v[0] ?? 0, v[1] ?? 0, seite, U);
        expect(z.x).toBeCloseTo(ziel.x, 6);
        expect(z.y).toBeCloseTo(ziel.y, 6);
    });

    it("keeps its side while the companion moves and chooses again when it rests", () => {
        let s = starten({ x: 300, y: 500, hoehe: 200, zustand: "steht" }, U, null);
        expect(s.seite).toBe(1);
        // Crossing the middle at speed keeps the side; resting on the right switches it.
        for (let i = 0; i < 60; i++) s = schritt(s, { x: 300 + i * 10, y: 500, hoehe: 200, zustand: "geht" }, 1 / 60, U);
        expect(s.seite).toBe(1);
        for (let i = 0; i < 120; i++) s = schritt(s, { x: 890, y: 500, hoehe: 200, zustand: "steht" }, 1 / 60, U);
        expect(s.seite).toBe(-1);
    });
});

describe("approach", () => {
    const b: Begleiter = { x: 300, y: 500, hoehe: 200, zustand: "steht" };
    it.each([
        { reduziert: false, anteil: 1 - Math.exp(-4.2 / 60) },
        { reduziert: true, anteil: 1 - Math.exp(-2.5 / 60) },
    ])("covers the share $anteil of the way per frame (reduced $reduziert)", ({ reduziert, anteil }) => {
        const s = starten(b, { ...U, reduziert }, { x: 300 + 0.85 * 132 + 100, y: 500 });
        const n = schritt(s, b, 1 / 60, { ...U, reduziert });
        expect(s.x - n.x).toBeCloseTo(100 * anteil, 6);
    });
    it("moves at most 1500 px per second", () => {
        const s = starten(b, U, { x: 1200, y: 0 });
        const n = schritt(s, { ...b, x: 0, y: 800 }, 0.5, U);
        expect(Math.hypot(n.x - s.x, n.y - s.y)).toBeCloseTo(750, 6);
    });
});

describe("states", () => {
    it.each([
        { alt: "steht", tempo: 33, neu: "steht" },
        { alt: "steht", tempo: 34, neu: "geht" },
        { alt: "geht", tempo: 19, neu: "geht" },
        { alt: "geht", tempo: 18, neu: "steht" },
        { alt: "geht", tempo: 218, neu: "geht" },
        { alt: "geht", tempo: 219, neu: "rennt" },
        { alt: "rennt", tempo: 162, neu: "rennt" },
        { alt: "rennt", tempo: 161, neu: "geht" },
        { alt: "rennt", tempo: 521, neu: "fliegt" },
        { alt: "fliegt", tempo: 443, neu: "fliegt" },
        { alt: "fliegt", tempo: 441, neu: "rennt" },
    ] as const)("$alt at $tempo px/s → $neu", ({ alt, tempo, neu }) => {
        expect(zustandWahl(alt, false, 0, 132, tempo, false)).toBe(neu);
    });
    it.each([
        { fall: "companion flies", fliegt: true, abstand: 0, reduziert: false, neu: "fliegt" },
        { fall: "far from the target", fliegt: false, abstand: 4.3 * 132, reduziert: false, neu: "fliegt" },
        { fall: "reduced motion", fliegt: true, abstand: 9999, reduziert: true, neu: "steht" },
    ])("$fall → $neu", ({ fliegt, abstand, reduziert, neu }) => {
        expect(zustandWahl("steht", fliegt, abstand, 132, 0, reduziert)).toBe(neu);
    });

    it("walks up to a resting companion, then stands facing it, the same at 60 and 120 Hz", () => {
        const lauf = (hz: number) => {
            const b: Begleiter = { x: 700, y: 500, hoehe: 200, zustand: "steht" };
            let s: Unterwegs = starten(b, U, { x: 0, y: 500 });
            const zustaende: string[] = [];
            for (let i = 0; i < 3 * hz; i++) {
                s = schritt(s, b, 1 / hz, { ...U, jetzt: (i * 1000) / hz });
                if (i % (hz / 4) === hz / 4 - 1) zustaende.push(s.zustand);
            }
            return { s, zustaende };
        };
        const a = lauf(60);
        const b = lauf(120);
        expect(a.zustaende).toEqual(b.zustaende);
        expect(a.zustaende[0]).toBe("fliegt");
        expect(a.s.zustand).toBe("steht");
        expect(a.s.links).toBe(false);
        expect(a.s.x).toBeCloseTo(700 - 0.85 * 132, 0);
    });
});

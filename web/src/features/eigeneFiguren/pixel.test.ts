import { describe, expect, it } from "vitest";
import {
    alphaGrenzen,
    begrenzteGroesse,
    figurenTeilen,
    hintergrundEntfernen,
    KEINE_FIGUR,
    leeresBild,
    posenMasse,
    schwelle,
    type Pixel,
} from "./pixel";

type Farbe = [number, number, number, number];

function bild(w: number, h: number, grund: Farbe): Pixel {
    const p = leeresBild(w, h);
    for (let i = 0; i < w * h; i++) p.data.set(grund, i * 4);
    return p;
}

function rechteck(p: Pixel, x: number, y: number, w: number, h: number, f: Farbe): void {
    for (let yy = y; yy < y + h; yy++) for (let xx = x; xx < x + w; xx++) p.data.set(f, (yy * p.width + xx) * 4);
}

const alpha = (p: Pixel, x: number, y: number) => p.data[(y * p.width + x) * 4 + 3];
const farbe = (p: Pixel, x: number, y: number) => Array.from(p.data.subarray((y * p.width + x) * 4, (y * p.width + x) * 4 + 4));

const WEISS: Farbe = [255, 255, 255, 255];
const LEER: Farbe = [0, 0, 0, 0];

describe("removing the background from the border", () => {
    // A dark ring with enclosed white, wrapped in a one-pixel halo just off white.
    const figur = () => {
        const p = bild(60, 80, WEISS);
        rechteck(p, 19, 19, 22, 42, [246, 246, 246, 255]);
        rechteck(p, 20, 20, 20, 40, [20, 30, 90, 255]);
        rechteck(p, 25, 25, 10, 30, WEISS);
        return p;
    };

    it("makes the white around the figure transparent, keeps enclosed white and softens the edge", () => {
        const aus = hintergrundEntfernen(figur());
        expect(alpha(aus, 0, 0)).toBe(0);
        expect(alpha(aus, 59, 79)).toBe(0);
        expect(alpha(aus, 10, 40)).toBe(0);
        expect(alpha(aus, 22, 40)).toBe(255);
        expect(alpha(aus, 30, 40)).toBe(255);
        // The halo (distance ≈ 15.6 from white, limit 10) keeps round(255 × (0.35 + 0.65 × 0.56)).
        expect(alpha(aus, 19, 40)).toBe(182);
        expect(farbe(aus, 22, 40)).toEqual([20, 30, 90, 255]);
    });

    it("passes a picture whose border is mostly transparent unchanged", () => {
        const p = bild(30, 30, LEER);
        rechteck(p, 0, 0, 30, 5, WEISS);
        rechteck(p, 10, 10, 10, 10, [200, 0, 0, 255]);
        const aus = hintergrundEntfernen(p);
        expect(aus.data).toEqual(p.data);
        expect(aus.data).not.toBe(p.data);
    });

    it.each([
        ["an even background", [0, 0, 0, 0], 10],
        ["moderate noise", [10, 10, 10, 10, 10, 10, 10, 10, 10, 10], 22],
        ["strong noise", [100, 100, 100, 100, 100, 100, 100, 100, 100, 100], 40],
    ])("keeps the threshold within 10 and 40: %s", (_name, abstaende, erwartet) => {
        expect(schwelle(abstaende)).toBeCloseTo(erwartet);
    });

    it("never eats into the figure on a noisy background", () => {
        const p = bild(40, 40, WEISS);
        for (let i = 0; i < 40 * 40; i += 3) p.data.set([215, 215, 215, 255], i * 4);
        rechteck(p, 15, 10, 10, 20, [10, 10, 10, 255]);
        const aus = hintergrundEntfernen(p);
        expect(alpha(aus, 2, 2)).toBe(0);
        expect(alpha(aus, 20, 20)).toBe(255);
    });
});

describe("splitting a sheet into figures", () => {
    const FARBEN: Farbe[] = [1, 2, 3, 4, 5, 6, 7, 8].map((k) => [k * 30, 255 - k * 20, 100, 255]);

    // 2 × 4 figures on a transparent sheet; figure k gets colour k.
    function sheet(groesser?: number): Pixel {
        const p = bild(400, 240, LEER);
        for (let k = 0; k < 8; k++) {
            const x = 20 + (k % 4) * 100;
            const y = 20 + Math.floor(k / 4) * 120;
            rechteck(p, x, y, k === groesser ? 60 : 40, 80, FARBEN[k]!);
        }
        return p;
    }

    const mitteFarbe = (p: Pixel) => {
        const b = alphaGrenzen(p)!;
        return farbe(p, b.x + Math.floor(b.w / 2), b.y + Math.floor(b.h / 2));
    };

    it("gives eight cuts in reading order, each holding only its figure", () => {
        const cuts = figurenTeilen(sheet(), 8);
        expect(cuts.map(mitteFarbe)).toEqual(FARBEN);
        // 40 × 80 figure plus 8 px on each side.
        expect(cuts[0]).toMatchObject({ width: 56, height: 96 });
    });

    it("answers only the largest figure for a count of 1", () => {
        const cuts = figurenTeilen(sheet(5), 1);
        expect(cuts.map(mitteFarbe)).toEqual([FARBEN[5]]);
    });

    it("erases a speck beside the figure and keeps a detached hand", () => {
        const p = bild(600, 600, LEER);
        const koerper: Farbe = [200, 60, 60, 255];
        const hand: Farbe = [60, 200, 60, 255];
        rechteck(p, 200, 100, 100, 300, koerper);
        rechteck(p, 312, 200, 12, 12, hand);
        rechteck(p, 312, 240, 4, 4, [0, 0, 255, 255]);
        const [cut, ...rest] = figurenTeilen(p, 1);
        expect(rest).toHaveLength(0);
        // The cut starts 8 px before the body and reaches past the hand.
        expect(cut).toMatchObject({ width: 100 + 24 + 16, height: 316 });
        expect(farbe(cut!, 8 + 112 + 6, 8 + 100 + 6)).toEqual(hand);
        expect(alpha(cut!, 8 + 112 + 1, 8 + 140 + 1)).toBe(0);
        expect(farbe(cut!, 58, 150)).toEqual(koerper);
    });

    it("finds nothing in an empty picture", () => {
        expect(figurenTeilen(bild(50, 50, LEER), 8)).toEqual([]);
    });
});

describe("sizing a pose picture", () => {
    const unten = (m: ReturnType<typeof posenMasse>) => m.hoehe - m.y - m.dh;

    it.each([
        ["a tall thin figure keeps the minimal width", { x: 0, y: 0, w: 100, h: 500 }, 768],
        ["a very wide figure widens the picture by the side room", { x: 3, y: 4, w: 1000, h: 500 }, 1958 + 41],
    ])("%s", (_name, b, breite) => {
        const m = posenMasse(b);
        expect(m).toMatchObject({ hoehe: 1024, y: 20, dh: 979, breite });
        expect(unten(m)).toBe(25);
        expect(m.x).toBe(Math.round((breite - m.dw) / 2));
    });

    it("refuses a picture without a figure", () => {
        expect(() => posenMasse(alphaGrenzen(bild(10, 10, LEER)))).toThrow(KEINE_FIGUR);
    });

    it("counts only pixels above the alpha threshold for the bounds", () => {
        const p = bild(20, 20, LEER);
        rechteck(p, 0, 0, 20, 20, [0, 0, 0, 12]);
        rechteck(p, 5, 6, 3, 4, [0, 0, 0, 13]);
        expect(alphaGrenzen(p)).toEqual({ x: 5, y: 6, w: 3, h: 4 });
    });

    it("scales a camera photo down to 2048 on its longer side", () => {
        expect(begrenzteGroesse(4000, 3000)).toEqual({ width: 2048, height: 1536 });
        expect(begrenzteGroesse(1536, 1024)).toEqual({ width: 1536, height: 1024 });
    });
});

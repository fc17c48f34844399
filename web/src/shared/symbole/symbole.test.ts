import { describe, expect, it } from "vitest";
import { bildPunkte, lcg, mischen, RASTER } from "./punkte";
import { SYMBOL_IDS, symbolFuerWort, symboleImText } from "./stamm";
import { ZEICHNUNGEN } from "./zeichnungen";

describe("stems", () => {
    it("has the 64 symbols", () => expect(SYMBOL_IDS).toHaveLength(64));

    it.each([
        { name: "a boat on the sea", text: "Ein Boot auf dem Meer.", ids: ["boot", "welle"] },
        { name: "a word beginning with lui", text: "Luis Hund", ids: ["hund"] },
        { name: "Schlüsselbund", text: "Mein Schlüsselbund", ids: ["schluessel"] },
        { name: "the longest stem wins", text: "Regenbogen", ids: ["regenbogen"] },
        { name: "a repeated symbol counts once", text: "Herz und Liebe", ids: ["herz"] },
        { name: "no stem", text: "Xylophon", ids: [] },
        { name: "common words that only look like stems", text: "mich wegen des Hotels", ids: [] },
    ])("$name", ({ text, ids }) => expect(symboleImText(text)).toEqual(ids));

    it("matches case-insensitively with umlauts", () => {
        expect([symbolFuerWort("Begrüßung"), symbolFuerWort("VÖGEL")]).toEqual(["hand", "vogel"]);
    });
});

describe("picture points", () => {
    it("the generator's first values follow x → 1664525 x + 1013904223 mod 2³²", () => {
        const z = lcg();
        const x1 = (1234567 * 1664525 + 1013904223) % 2 ** 32;
        const x2 = Number((BigInt(x1) * 1664525n + 1013904223n) % 2n ** 32n);
        expect([z(), z()]).toEqual([x1 / 2 ** 32, x2 / 2 ** 32]);
        expect(mischen([1, 2, 3, 4, 5])).toEqual(mischen([1, 2, 3, 4, 5]));
    });

    it("under 20 points gives no picture; otherwise every particle gets a point inside ±0.86", () => {
        const alpha = new Uint8Array(RASTER * RASTER);
        for (let i = 0; i < 19; i++) alpha[i] = 255;
        expect(bildPunkte(alpha, 100)).toBeNull();
        alpha[5000] = 200;
        const p = bildPunkte(alpha, 100)!;
        expect(p).toHaveLength(200);
        expect(Math.max(...p.map(Math.abs))).toBeLessThanOrEqual(0.87);
    });
});

describe("drawings", () => {
    it("every symbol has strokes, all inside the 100 × 100 box", () => {
        expect(Object.keys(ZEICHNUNGEN).sort()).toEqual([...SYMBOL_IDS].sort());
        for (const id of SYMBOL_IDS) {
            const pfade = ZEICHNUNGEN[id]!;
            expect(pfade.length, id).toBeGreaterThan(0);
            for (const d of pfade) {
                expect(d, id).toMatch(/^M/);
                expect(d, `${id} uses absolute commands only`).not.toMatch(/[a-z]/);
                const zahlen = d.match(/-?\d+(\.\d+)?/g)!.map(Number);
                expect(Math.min(...zahlen), id).toBeGreaterThanOrEqual(0);
                expect(Math.max(...zahlen), id).toBeLessThanOrEqual(100);
            }
        }
    });
});

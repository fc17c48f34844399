import { describe, expect, it } from "vitest";
import { seededRandom } from "./seededRandom";

describe("seededRandom", () => {
    it.each([
        { name: "the empty text", text: "", werte: [0.7234337537, 0.872305129, 0.9362710027] },
        { name: "abc", text: "abc", werte: [0.548298748, 0.9753123636, 0.0298907876] },
        { name: "the start island's sky seed", text: "n-startinsel|startinsel", werte: [0.5963550531, 0.8043549457, 0.6827923066] },
    ])("gives the published sequence for $name", ({ text, werte }) => {
        const r = seededRandom(text);
        for (const w of werte) expect(r()).toBeCloseTo(w, 9);
    });

    it("repeats for an equal text and differs for another", () => {
        const a = seededRandom("Garten");
        const b = seededRandom("Garten");
        const c = seededRandom("garten");
        const folge = [a(), a(), a()];
        expect([b(), b(), b()]).toEqual(folge);
        expect([c(), c(), c()]).not.toEqual(folge);
        for (const w of folge) expect(w >= 0 && w < 1).toBe(true);
    });
});

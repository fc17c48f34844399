import { describe, expect, it } from "vitest";
import { annaehern, Ruhewaechter } from "./kameraRuhe";

describe("annaehern", () => {
    it.each([
        { name: "eases a share of the way", ist: 0, soll: 10, anteil: 0.5, grenze: 0.01, neu: 5 },
        { name: "snaps onto the goal within the bound", ist: 9.99, soll: 10, anteil: 0.5, grenze: 0.01, neu: 10 },
        { name: "snaps from above as well", ist: 10.01, soll: 10, anteil: 0.5, grenze: 0.01, neu: 10 },
        { name: "stays on the goal", ist: 10, soll: 10, anteil: 0.2, grenze: 0.01, neu: 10 },
    ])("$name", ({ ist, soll, anteil, grenze, neu }) => {
        expect(annaehern(ist, soll, anteil, grenze)).toBe(neu);
    });

    it("reaches the goal exactly after a bounded number of frames", () => {
        let x = 100;
        let frames = 0;
        while (x !== 0 && frames < 1000) (x = annaehern(x, 0, 0.16, 0.05)), frames++;
        expect(x).toBe(0);
        expect(frames).toBeLessThan(60);
    });
});

describe("Ruhewaechter", () => {
    it("reports rest once after equal frames, and motion once when a value changes", () => {
        const w = new Ruhewaechter();
        const berichte = [[1, 2], [1, 3], [1, 3], [1, 3], [1, 3], [1, 3], [2, 3], [2, 3]].map((f) => [w.schritt(f), w.ruht]);
        expect(berichte).toEqual([
            [false, false],
            [false, false],
            [false, false],
            [true, true],
            [false, true],
            [false, true],
            [true, false],
            [false, false],
        ]);
    });

    it("starts over when disturbed", () => {
        const w = new Ruhewaechter();
        for (let i = 0; i < 4; i++) w.schritt([7]);
        expect(w.ruht).toBe(true);
        w.stoeren();
        expect([w.schritt([7]), w.ruht]).toEqual([true, false]);
        expect(w.schritt([7])).toBe(false);
        expect(w.schritt([7])).toBe(true);
        expect(w.ruht).toBe(true);
    });
});

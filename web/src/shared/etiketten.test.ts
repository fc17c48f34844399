import { describe, expect, it } from "vitest";
import { etikettenLegen, type Kasten } from "./etiketten";

const k = (x: number, y: number, w = 100, h = 16): Kasten => ({ x, y, w, h });

describe("etikettenLegen", () => {
    it.each([
        { name: "labels apart keep their first place", etiketten: [{ id: "a", prio: 1, plaetze: [k(0, 0)] }, { id: "b", prio: 1, plaetze: [k(0, 40)] }], erwartet: { a: 0, b: 0 } },
        {
            name: "of two on each other, the lower priority moves to its next place",
            etiketten: [{ id: "tief", prio: 0, plaetze: [k(30, 0), k(30, -40)] }, { id: "hoch", prio: 2, plaetze: [k(0, 4)] }],
            erwartet: { tief: 1, hoch: 0 },
        },
        {
            name: "a label with no clear place is dropped",
            etiketten: [{ id: "a", prio: 2, plaetze: [k(0, 0)] }, { id: "b", prio: 1, plaetze: [k(10, 2), k(20, 6)] }],
            erwartet: { a: 0, b: null },
        },
        { name: "labels that only touch at their rims both stay", etiketten: [{ id: "a", prio: 1, plaetze: [k(0, 0)] }, { id: "b", prio: 1, plaetze: [k(99, 0)] }], erwartet: { a: 0, b: 0 } },
        {
            name: "equal priorities keep their given order",
            etiketten: [{ id: "erst", prio: 1, plaetze: [k(0, 0)] }, { id: "dann", prio: 1, plaetze: [k(5, 0)] }],
            erwartet: { erst: 0, dann: null },
        },
    ])("$name", ({ etiketten, erwartet }) => {
        expect(Object.fromEntries(etikettenLegen(etiketten))).toEqual(erwartet);
    });

    it("keeps a label off an obstacle, such as another node's ball", () => {
        const wahl = etikettenLegen([{ id: "a", prio: 1, plaetze: [k(0, 0), k(0, -50)] }], [k(40, 4, 20, 20)]);
        expect(wahl.get("a")).toBe(1);
    });
});

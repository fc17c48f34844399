import { describe, expect, it } from "vitest";
import { istGeparkt, klemmeOffset } from "./buehne";

describe("the figure's offset in the world view", () => {
    it.each([
        { name: "inside stays put", x: 100, y: -100, w: 1600, h: 900, erwartet: { x: 100, y: -100 } },
        { name: "a small window keeps 260 to the sides and 300 up", x: -2000, y: -2000, w: 400, h: 600, erwartet: { x: -260, y: -300 } },
        { name: "a wide window gives half its width less 90", x: 2000, y: 0, w: 1651, h: 907, erwartet: { x: 735.5, y: 0 } },
        { name: "a tall window gives its height less 420 upwards", x: 0, y: -900, w: 400, h: 1000, erwartet: { x: 0, y: -580 } },
        { name: "downwards 260 at most, whatever the size", x: 0, y: 500, w: 3000, h: 2000, erwartet: { x: 0, y: 260 } },
    ])("clamps: $name", ({ x, y, w, h, erwartet }) => {
        expect(klemmeOffset(x, y, w, h)).toEqual(erwartet);
    });

    it.each([
        { name: "the middle", o: { x: 0, y: 0 }, w: 1651, h: 907, geparkt: false },
        { name: "exactly 90 inside the side bound", o: { x: 645.5, y: 0 }, w: 1651, h: 907, geparkt: false },
        { name: "past 90 inside the side bound", o: { x: 646, y: 0 }, w: 1651, h: 907, geparkt: true },
        { name: "past it on the left", o: { x: -200, y: 0 }, w: 400, h: 600, geparkt: true },
        { name: "high up, under the top bound", o: { x: 0, y: -398 }, w: 1651, h: 907, geparkt: true },
        { name: "exactly 90 under the top bound", o: { x: 0, y: -397 }, w: 1651, h: 907, geparkt: false },
        { name: "low down is never parked", o: { x: 0, y: 260 }, w: 1651, h: 907, geparkt: false },
    ])("parked rule: $name", ({ o, w, h, geparkt }) => {
        expect(istGeparkt(o, w, h)).toBe(geparkt);
    });
});

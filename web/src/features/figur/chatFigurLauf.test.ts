import { expect, it } from "vitest";
import { LAUF_BREITE, LAUF_HOEHE, LAUF_OBEN, LAUF_TEMPO, laufSchritt, laufStart } from "./chatFigurLauf";

it.each([
    { name: "the lowest draws", z: 0, x: 20, y: 80, vx: -LAUF_TEMPO, vy: -0.62 * LAUF_TEMPO },
    { name: "the highest draws", z: 0.999999, x: 800 - 98, y: 600 - 150, vx: LAUF_TEMPO, vy: 0.62 * LAUF_TEMPO },
])("a run starts inside its range with $name", ({ z, x, y, vx, vy }) => {
    const l = laufStart(800, 600, () => z);
    expect(l.x).toBeCloseTo(x, 2);
    expect(l.y).toBeCloseTo(y, 2);
    expect([l.vx, l.vy]).toEqual([vx, vy]);
});

it.each([
    { name: "the left edge", l: { x: 2, y: 300, vx: -105, vy: 0 }, x: 0, y: 300, vx: 105, vy: 0 },
    { name: "the right edge", l: { x: 800 - LAUF_BREITE - 1, y: 300, vx: 105, vy: 0 }, x: 800 - LAUF_BREITE, y: 300, vx: -105, vy: 0 },
    { name: "the top edge 40 px down", l: { x: 300, y: LAUF_OBEN + 1, vx: 0, vy: -65.1 }, x: 300, y: LAUF_OBEN, vx: 0, vy: 65.1 },
    { name: "the bottom edge", l: { x: 300, y: 600 - LAUF_HOEHE - 1, vx: 0, vy: 65.1 }, x: 300, y: 600 - LAUF_HOEHE, vx: 0, vy: -65.1 },
])("bounces off $name", ({ l, x, y, vx, vy }) => {
    expect(laufSchritt(l, 0.1, 800, 600)).toEqual({ x, y, vx, vy });
});

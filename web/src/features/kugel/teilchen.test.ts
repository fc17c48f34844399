import { expect, it } from "vitest";
import { lcg } from "../../shared/symbole/punkte";
import { Teilchen } from "./teilchen";

it("gathers the particles into the picture, then scatters them when it is let go", () => {
    const t = new Teilchen(50, lcg(7));
    const ziel = new Float32Array(100).map((_, i) => (i % 2 === 0 ? 0.5 : -0.25));
    t.bildZeigen(ziel);
    for (let i = 0; i < 60; i++) t.schritt(0.3, i / 30, 1 / 30, false, lcg(i));
    expect(t.bildStaerke).toBeGreaterThan(0.99);
    const abstand = () => Math.max(...Array.from(t.x, (x, i) => Math.hypot(x - 0.5, t.y[i]! + 0.25)));
    expect(abstand()).toBeLessThan(0.02);
    t.bildLoslassen(lcg(3));
    expect(abstand()).toBeGreaterThan(0.05);
    expect(abstand()).toBeLessThan(0.02 + 0.175 * Math.SQRT2);
    for (let i = 0; i < 60; i++) t.schritt(0.3, 2 + i / 30, 1 / 30, false);
    expect(t.bildStaerke).toBeLessThan(0.02);
});

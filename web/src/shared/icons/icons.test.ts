import { expect, it } from "vitest";
import { ZEICHNUNGEN } from "./zeichnungen";

it("has the 67 named drawings, 63 small and 4 large", () => {
    const namen = Object.keys(ZEICHNUNGEN);
    expect(namen).toHaveLength(67);
    expect(namen.filter((n) => ZEICHNUNGEN[n]?.groesse === 256)).toHaveLength(4);
    for (const n of namen) expect(ZEICHNUNGEN[n]?.pfade.length, n).toBeGreaterThan(0);
});

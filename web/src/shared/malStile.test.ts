import { describe, expect, it } from "vitest";
import { MAL_STILE, malStil, malStilSuffix } from "./malStile";

describe("malStile", () => {
    it("holds six styles with distinct ids, fantasy first", () => {
        expect(MAL_STILE.map((s) => s.id)).toEqual(["fantasy", "foto", "comic", "skizze", "aquarell", "render"]);
    });
    it.each([
        { name: "known id", id: "aquarell", want: "aquarell" },
        { name: "unknown id", id: "oel", want: "fantasy" },
        { name: "missing id", id: undefined, want: "fantasy" },
        { name: "inherited key", id: "toString", want: "fantasy" },
    ])("$name resolves to $want", ({ id, want }) => {
        expect(malStil(id).id).toBe(want);
        expect(malStilSuffix(id)).toBe(malStil(want).suffix);
    });
});

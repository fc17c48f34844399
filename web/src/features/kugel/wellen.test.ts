import { expect, it } from "vitest";
import { ringAbstand, ringForm, ringLage, Wellen } from "./wellen";

it.each([
    { name: "no pitch", p: null, lappen: 13, breite: 2.5 },
    { name: "a low voice", p: 80, lappen: 3, breite: 9 },
    { name: "a middle voice", p: 195, lappen: 6, breite: 6 },
    { name: "a high voice", p: 400, lappen: 10, breite: 3 },
])("the rings of $name", ({ p, lappen, breite }) => expect(ringForm(p)).toEqual({ lappen, breite }));

it("rings start only while someone speaks loudly enough, faster when louder, and die after 1.5 s", () => {
    const w = new Wellen(() => 0);
    w.takt(0, { hoertZu: false, spricht: true, amplitude: 0.05, tonhoehe: null });
    w.takt(0.1, { hoertZu: false, spricht: false, amplitude: 0.5, tonhoehe: null });
    expect(w.ringe).toEqual([]);
    w.takt(1, { hoertZu: true, spricht: false, amplitude: 1, tonhoehe: 300 });
    w.takt(1.11, { hoertZu: true, spricht: false, amplitude: 1, tonhoehe: 300 });
    w.takt(1.12, { hoertZu: false, spricht: true, amplitude: 1, tonhoehe: 300 });
    expect(w.ringe.map((r) => [r.start, r.einwaerts])).toEqual([[1, true], [1.12, false]]);
    expect([ringAbstand(0), ringAbstand(1)]).toEqual([0.24, 0.12]);
    w.takt(2.6, { hoertZu: false, spricht: false, amplitude: 0, tonhoehe: null });
    expect(w.ringe.map((r) => r.start)).toEqual([1.12]);
});

it("outward rings grow from the inner radius to the limit and fade; inward ones the other way", () => {
    expect(ringLage(false, 0, 45, 200)).toEqual({ radius: 45, alpha: 1 });
    expect(ringLage(false, 1, 45, 200)).toEqual({ radius: 200, alpha: 0 });
    expect(ringLage(true, 0, 45, 200)).toEqual({ radius: 200, alpha: 0 });
    expect(ringLage(true, 1, 45, 200)).toEqual({ radius: 45, alpha: 0 });
    expect(ringLage(true, 0.5, 45, 200).alpha).toBeCloseTo(0.875, 6);
});

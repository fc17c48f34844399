import { describe, expect, it } from "vitest";
import { blickBild, feldLage, flugStand, flugZu, kopfZeile, SeitenWahl, sichtbaresZiel, sitzWahl } from "./flug";

describe("looking frames", () => {
    it.each([
        { dx: 0, zy: 100, bild: "0-1" },
        { dx: 95, zy: 100, bild: "1-1" },
        { dx: -380, zy: 100, bild: "4-1" },
        { dx: 2000, zy: -500, bild: "4-0" },
        { dx: 200, zy: 340, bild: "2-2" },
        { dx: 0, zy: 219, bild: "0-1" },
        { dx: 0, zy: 221, bild: "0-2" },
    ])("offset $dx, pointer at $zy → $bild", ({ dx, zy, bild }) => {
        expect(blickBild(dx, 100, zy)).toBe(bild);
    });

    it("flips the side only after the pointer stayed 170 ms beyond 14 px", () => {
        const s = new SeitenWahl();
        expect(s.schritt(-14, 0)).toBe(false);
        expect(s.schritt(-20, 10)).toBe(false);
        expect(s.schritt(-20, 170)).toBe(false);
        expect(s.schritt(-20, 181)).toBe(true);
        // A brief return resets the wait.
        s.schritt(30, 200);
        s.schritt(0, 300);
        expect(s.schritt(30, 400)).toBe(true);
        expect(s.schritt(30, 569)).toBe(true);
        expect(s.schritt(30, 570)).toBe(false);
    });
});

describe("flights", () => {
    it.each([
        { nach: { x: 100, y: 138 }, dauer: 650 },
        { nach: { x: 700, y: 538 }, dauer: 420 + 0.85 * Math.hypot(600, 400) },
        { nach: { x: 2100, y: 138 }, dauer: 1700 },
    ])("to $nach lasts $dauer ms, starts and ends in place", ({ nach, dauer }) => {
        const f = flugZu({ x: 100, y: 100 }, nach);
        expect(f.dauer).toBeCloseTo(dauer, 6);
        expect(flugStand(f, 0).p).toEqual({ x: 100, y: 100 });
        const ende = flugStand(f, f.dauer);
        expect(ende.fertig).toBe(true);
        expect(ende.p.x).toBeCloseTo(nach.x, 6);
        expect(ende.p.y).toBeCloseTo(nach.y - 38, 6);
    });

    it("bows up and sideways, faces its way and tilts at most 16°", () => {
        const f = flugZu({ x: 500, y: 100 }, { x: 100, y: 538 });
        const weite = Math.hypot(400, 400);
        expect(f.steuer.x).toBeCloseTo(300 + 0.12 * 400, 6);
        expect(f.steuer.y).toBeCloseTo(300 - (50 + 0.2 * weite), 6);
        for (let ms = 0; ms <= f.dauer; ms += 50) {
            const s = flugStand(f, ms);
            expect(Math.abs(s.neigung)).toBeLessThanOrEqual(16);
        }
        expect(flugStand(f, f.dauer / 2).links).toBe(true);
    });
});

describe("field", () => {
    const figur = { left: 400, top: 200, width: 300, height: 400 };
    it.each([
        { fall: "over a wide row", reihe: { left: 100, top: 900, width: 800, height: 60 }, erwartet: { left: 220, top: 848, width: 560 } },
        { fall: "over a narrow row", reihe: { left: 400, top: 900, width: 200, height: 60 }, erwartet: { left: 335, top: 848, width: 330 } },
        { fall: "under the figure", reihe: null, erwartet: { left: 385, top: 608, width: 330 } },
        { fall: "kept in the window", reihe: { left: -300, top: 900, width: 500, height: 60 }, erwartet: { left: 8, top: 848, width: 500 } },
    ])("$fall", ({ reihe, erwartet }) => {
        expect(feldLage(reihe, figur, 1200, 1000)).toMatchObject(erwartet);
    });
    it("stays 8 px inside the bottom", () => {
        expect(feldLage(null, { left: 0, top: 800, width: 100, height: 400 }, 1200, 1000).top).toBe(1000 - 8 - 44);
    });
});

describe("seat beside the figure", () => {
    // The overlay's figure box in a 1100 × 900 window and the chat bubble where it first opens.
    const figur = { left: 435, top: 180, width: 230, height: 360 };
    const blase = { left: 224, top: 420, width: 652, height: 320 };
    it.each([
        { fall: "nothing in the way: right on the foot line", frei: [], breite: 1100, erwartet: { left: 637.5, top: 430 }, links: false },
        { fall: "the bubble over the right seat: left on the foot line", frei: [{ left: 600, top: 400, width: 400, height: 200 }], breite: 1100, erwartet: { left: 352.5, top: 430 }, links: true },
        { fall: "a wide bubble across the foot line: standing on its top", frei: [blase], breite: 1100, erwartet: { left: 637.5, top: 308 }, links: false },
        { fall: "the right seat outside the window: left", frei: [], breite: 700, erwartet: { left: 352.5, top: 430 }, links: true },
        { fall: "no clear place beside the figure: right on the foot line", frei: [{ ...blase, top: 200, height: 600 }], breite: 1100, erwartet: { left: 637.5, top: 430 }, links: false },
        { fall: "a navigation point on the bubble's right: its left", frei: [blase], meiden: [{ left: 680, top: 330, width: 60, height: 60 }], breite: 1100, erwartet: { left: 352.5, top: 308 }, links: true },
        { fall: "navigation points on both sides: the side they cover least", frei: [blase], meiden: [{ left: 300, top: 300, width: 500, height: 60 }, { left: 700, top: 300, width: 40, height: 40 }], breite: 1100, erwartet: { left: 352.5, top: 308 }, links: true },
    ])("$fall", ({ frei, meiden, breite, erwartet, links }) => {
        const s = sitzWahl(figur, frei, breite, 900, 110, meiden);
        expect(s.box).toEqual({ ...erwartet, width: 110, height: 110 });
        expect(s.links).toBe(links);
    });
});

describe("the element of a hit", () => {
    const eltern: Record<string, string | null> = { a: null, b: "a", c: "b" };
    for (let i = 0; i < 12; i++) eltern[`t${i}`] = i === 0 ? null : `t${i - 1}`;
    it.each([
        { id: "c", sichtbar: ["c", "a"], ziel: "c" },
        { id: "c", sichtbar: ["a"], ziel: "a" },
        { id: "c", sichtbar: [], ziel: null },
        { id: "t11", sichtbar: ["t1"], ziel: "t1" },
        { id: "t11", sichtbar: ["t0"], ziel: null },
    ])("$id with $sichtbar visible → $ziel", ({ id, sichtbar, ziel }) => {
        expect(sichtbaresZiel(id, (x) => eltern[x] ?? null, (x) => (sichtbar.includes(x) ? x : null))).toBe(ziel);
    });
});

it("head line before and after the sparks", () => {
    expect(kopfZeile(4, 0, false)).toEqual({ kopf: "4 Treffer · Enter lässt die Funken fliegen", klein: "↑ ↓ nächster · Enter zündet · Esc heim" });
    expect(kopfZeile(4, 2, true)).toEqual({ kopf: "Treffer 3 von 4", klein: "↑ ↓ nächster · Enter öffnet · Esc heim" });
});

import { describe, expect, it } from "vitest";
import {
    cursorSkala,
    hitBox,
    kopfHoehe,
    monitorAm,
    monitorGrenzen,
    schrittZiel,
    ziehSchritt,
    type Figur,
    type MonitorGrenzen,
    type Punkt,
} from "./geometrie";
import { monitor } from "./testDesktop";

const FENSTER = { breite: 940, hoehe: 1000 };
const figur = (zoom = 1, hub = 0): Figur => ({ zoom, hub });

describe("monitor bounds", () => {
    it.each([
        {
            what: "1920 × 1080 at scale 1",
            m: monitor(0, 0, 1920, 1080, 1),
            f: figur(),
            ist: { minX: -355, maxX: 1335, minY: 0, maxY: 264, liftMax: 506, logisch: { x1: 0, y1: 0, x2: 1920, y2: 1080 } },
        },
        {
            what: "1920 × 1080 at scale 2: everything doubles, the logical rectangle halves",
            m: monitor(0, 0, 1920, 1080, 2),
            f: figur(),
            ist: { minX: -710, maxX: 750, minY: 0, maxY: -552, liftMax: 1012, logisch: { x1: 0, y1: 0, x2: 960, y2: 540 } },
        },
        {
            what: "a raised stage raises the feet and shortens the lift",
            m: monitor(1920, 0, 1920, 1080, 1),
            f: figur(1, 40),
            ist: { minX: 1565, maxX: 3255, minY: 0, maxY: 304, liftMax: 466, logisch: { x1: 1920, y1: 0, x2: 3840, y2: 1080 } },
        },
    ])("$what", ({ m, f, ist }) => {
        const g = monitorGrenzen(m, FENSTER, f);
        expect({ minX: g.minX, maxX: g.maxX, minY: g.minY, maxY: g.maxY, liftMax: g.liftMax, logisch: g.logisch }).toEqual(ist);
        expect(g.physisch).toEqual({ x1: m.position.x, y1: 0, x2: m.position.x + 1920, y2: 1080 });
    });
});

describe("hit box", () => {
    it.each([
        { what: "zoom 1.5 is 435 × 570", pos: { x: 0, y: 0 }, skala: 1, zoom: 1.5, liftY: 0, box: { x1: 252.5, x2: 687.5, y1: 229, y2: 799 } },
        { what: "a parked window", pos: { x: 968, y: 68 }, skala: 1, zoom: 1, liftY: 0, box: { x1: 1293, x2: 1583, y1: 554, y2: 934 } },
        { what: "a lifted figure", pos: { x: 968, y: 68 }, skala: 1, zoom: 1, liftY: 20, box: { x1: 1293, x2: 1583, y1: 534, y2: 914 } },
        { what: "scale 2 in logical pixels", pos: { x: 200, y: 100 }, skala: 2, zoom: 1, liftY: 0, box: { x1: 425, x2: 715, y1: 536, y2: 916 } },
    ])("$what", ({ pos, skala, zoom, liftY, box }) => {
        const groesse = { width: 940 * skala, height: 1000 * skala };
        const b = hitBox(pos, groesse, skala, figur(zoom), liftY);
        expect(b).toEqual(box);
        if (zoom === 1.5) expect([b.x2 - b.x1, b.y2 - b.y1]).toEqual([435, 570]);
    });
});

describe("monitors and the cursor", () => {
    const grenzen = [monitor(0, 0, 1920, 1080), monitor(1920, 0, 1920, 1080)].map((m) => monitorGrenzen(m, FENSTER, figur()));

    it.each([
        { what: "inside the first", p: { x: 10, y: 10 }, index: 0 },
        { what: "the shared edge belongs to the right one", p: { x: 1920, y: 10 }, index: 1 },
        { what: "a shared bottom edge belongs to the monitor above (feet standing on it)", p: { x: 10, y: 1080 }, index: 0 },
        { what: "below both: the nearest", p: { x: 2500, y: 1300 }, index: 1 },
        { what: "far left: the nearest", p: { x: -500, y: 500 }, index: 0 },
    ])("the monitor at a point: $what", ({ p, index }) => {
        expect(monitorAm(grenzen, p)).toBe(grenzen[index]);
    });

    it.each([
        { what: "the monitor at the origin", liste: [monitor(-1920, 0, 1920, 1080, 1.5), monitor(0, 0, 3840, 2160, 2)], skala: 2 },
        { what: "else the first", liste: [monitor(100, 0, 1920, 1080, 1.25), monitor(2020, 0, 1920, 1080, 2)], skala: 1.25 },
        { what: "else 1", liste: [], skala: 1 },
    ])("the cursor scale: $what", ({ liste, skala }) => {
        expect(cursorSkala(liste)).toBe(skala);
    });
});

describe("steps across monitors", () => {
    const f = figur();
    const fussVon = (p: Punkt): Punkt => ({ x: p.x + 470, y: p.y + 1000 - 184 });
    const schritt = (g: MonitorGrenzen[], p: Punkt, richtung: Punkt, weite = 80) =>
        schrittZiel(p, g, fussVon(p), kopfHoehe(f), richtung, weite);
    const nebeneinander = [monitor(0, 0, 1920, 1080), monitor(1920, 0, 1920, 1080)].map((m) => monitorGrenzen(m, FENSTER, f));
    const uebereinander = [monitor(0, 0, 1920, 1080), monitor(0, 1080, 1920, 1080)].map((m) => monitorGrenzen(m, FENSTER, f));
    const einer = [nebeneinander[0]!];

    it.each([
        { what: "a step inside a monitor", g: nebeneinander, p: { x: 400, y: 100 }, r: { x: 1, y: 0 }, ziel: { x: 480, y: 100 } },
        { what: "right at the left monitor's edge: the right one's minX", g: nebeneinander, p: { x: 1335, y: 264 }, r: { x: 1, y: 0 }, ziel: { x: 1565, y: 264 } },
        { what: "left at the right monitor's edge: the left one's maxX", g: nebeneinander, p: { x: 1565, y: 264 }, r: { x: -1, y: 0 }, ziel: { x: 1335, y: 264 } },
        { what: "down at the upper monitor's bottom: the lower one's minY", g: uebereinander, p: { x: 400, y: 264 }, r: { x: 0, y: 1 }, ziel: { x: 400, y: 1080 } },
        { what: "up at the lower monitor's top: the upper one's maxY", g: uebereinander, p: { x: 400, y: 1080 }, r: { x: 0, y: -1 }, ziel: { x: 400, y: 264 } },
        { what: "a step over the edge jumps at once", g: nebeneinander, p: { x: 1300, y: 100 }, r: { x: 1, y: 0 }, ziel: { x: 1565, y: 100 } },
        { what: "a step over the only monitor's edge stops at it", g: einer, p: { x: 1300, y: 100 }, r: { x: 1, y: 0 }, ziel: { x: 1335, y: 100 } },
        { what: "the only monitor's edge stops the window", g: einer, p: { x: 1335, y: 264 }, r: { x: 1, y: 0 }, ziel: { x: 1335, y: 264 } },
        { what: "the only monitor's top stops the window", g: einer, p: { x: 400, y: 0 }, r: { x: 0, y: -1 }, ziel: { x: 400, y: 0 } },
        { what: "a keyboard step is 40", g: einer, p: { x: 400, y: 100 }, r: { x: 0, y: 1 }, weite: 40, ziel: { x: 400, y: 140 } },
    ])("$what", ({ g, p, r, weite, ziel }) => {
        expect(schritt(g, p, r, weite)).toEqual(ziel);
    });
});

describe("one frame of dragging", () => {
    // The press was 100 logical pixels right of and 700 below the window's corner.
    const versatz = { x: 100, y: 700 };

    it("lifts the figure inside the window above the only monitor, in logical pixels of the figure", () => {
        const g = [monitorGrenzen(monitor(0, 0, 3840, 2160, 2), FENSTER, figur(1.25))];
        // minY 0, liftMax = 2000 − (310 + 184) · 1.25 · 2 = 765 physical.
        const r = ziehSchritt(g, { x: 600, y: 500 }, versatz, 1.25)!;
        expect(r).toEqual({ x: 1000, y: 0, liftY: 400 / (2 * 1.25), amRand: false });
        const oben = ziehSchritt(g, { x: 600, y: 10 }, versatz, 1.25)!;
        expect([oben.y, oben.liftY, oben.amRand]).toEqual([0, 765 / 2.5, true]);
    });

    it("does not lift where a monitor lies directly above; the cursor there moves the window onto it", () => {
        const g = [monitor(0, 1080, 1920, 1080), monitor(0, 0, 1920, 1080)].map((m) => monitorGrenzen(m, FENSTER, figur()));
        expect(ziehSchritt(g, { x: 600, y: 1500 }, versatz, 1)).toEqual({ x: 500, y: 1080, liftY: 0, amRand: false });
        expect(ziehSchritt(g, { x: 600, y: 1000 }, versatz, 1)).toEqual({ x: 500, y: 264, liftY: 0, amRand: true });
    });

    it.each([
        { what: "free on the monitor", c: { x: 900, y: 800 }, rand: false },
        { what: "at the left edge", c: { x: -300, y: 800 }, rand: true },
        { what: "within 3 pixels of the right edge", c: { x: 1433, y: 800 }, rand: true },
        { what: "at the bottom", c: { x: 900, y: 2000 }, rand: true },
    ])("edge: $what", ({ c, rand }) => {
        const g = [monitorGrenzen(monitor(0, 0, 1920, 1080), FENSTER, figur())];
        expect(ziehSchritt(g, c, versatz, 1)!.amRand).toBe(rand);
    });
});

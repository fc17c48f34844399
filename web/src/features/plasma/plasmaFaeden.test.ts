import { describe, expect, it } from "vitest";
import {
    frameAbstand,
    PlasmaFaeden,
    plasmaFarben,
    rgba,
    schwerpunkt,
    zeigerZiel,
    zielStaerke,
    type GlimmLage,
    type ZeichenParameter,
} from "./plasmaFaeden";

const ruhe: GlimmLage = { activity: "ready", providerStatus: "ready", micAktiv: false, micSpricht: false, stimme: null, mikrofon: 0 };

describe("glow strength", () => {
    it.each([
        { name: "at rest", lage: {}, soll: 0.04 },
        { name: "speaking without a voice", lage: { activity: "speaking" }, soll: 0.5 + 0.5 * 0.48 },
        { name: "a loud voice", lage: { stimme: 0.9 }, soll: 1 },
        { name: "listening while the user speaks", lage: { micAktiv: true, micSpricht: true, mikrofon: 0.2 }, soll: 0.5 + 0.5 * 0.416 },
        { name: "listening in silence", lage: { micAktiv: true }, soll: 0.3 },
        { name: "thinking wins over the open microphone", lage: { micAktiv: true, micSpricht: true, activity: "thinking" }, soll: 0.3 },
        { name: "the model loading", lage: { providerStatus: "loading" }, soll: 0.15 },
    ])("$name", ({ lage, soll }) => {
        expect(zielStaerke({ ...ruhe, ...lage })).toBeCloseTo(soll, 6);
    });

    it("paces 31 frames per second while active and 21 at rest", () => {
        expect(frameAbstand(0.3)).toBeCloseTo(1000 / 31);
        expect(frameAbstand(0.04)).toBeCloseTo(1000 / 21);
    });
});

describe("colours", () => {
    it.each([
        { figur: "quonda", farbe: "rgba(124, 108, 240, 1)" },
        { figur: "lui", farbe: "rgba(232, 150, 58, 1)" },
        { figur: "eigen-1700000000000", farbe: "rgba(95, 211, 141, 1)" },
    ])("$figur glows in its colour", ({ figur, farbe }) => {
        expect(rgba(plasmaFarben(figur).farbe, 1)).toBe(farbe);
    });

    it("lightens 55 % towards white and clamps alpha to three decimals", () => {
        expect(rgba(plasmaFarben("eigen-x").licht, 1.7)).toBe("rgba(183, 235, 204, 1)");
        expect(rgba([1.4, 2.6, 3], -1)).toBe("rgba(1, 3, 3, 0)");
        expect(rgba([0, 0, 0], 0.12345)).toBe("rgba(0, 0, 0, 0.123)");
    });
});

describe("threads", () => {
    const folge = (werte: number[]) => {
        let i = 0;
        return () => werte[i++ % werte.length]!;
    };
    const mitte = { x: 200, y: 200 };
    const leuchtend = (p: PlasmaFaeden) => p.faeden.filter((f) => f.an > 0.5).length;

    it.each([
        { name: "at rest", staerke: 0, soll: 3 },
        { name: "thinking", staerke: 0.3, soll: 6 },
        { name: "full", staerke: 1, soll: 14 },
    ])("lights round(3 + 11 s) threads $name", ({ staerke, soll }) => {
        const p = new PlasmaFaeden(folge([0.5]));
        for (let n = 0; n < 40; n++) p.schritt(0.1, staerke, null, mitte);
        expect(leuchtend(p)).toBe(soll);
    });

    it("catches the 4 threads nearest the pointer and turns them to it", () => {
        // No random offset: thread i points at i/16 of a full turn.
        const p = new PlasmaFaeden(folge([0.5]));
        const ziel = { x: 400, y: 190 };
        const richtung = Math.atan2(-10 / 0.92, 200);
        p.schritt(0.1, 0, ziel, mitte);
        expect([...p.gefangen].sort((a, b) => a - b)).toEqual([0, 1, 14, 15]);
        for (let n = 0; n < 60; n++) p.schritt(0.1, 0, ziel, mitte);
        for (const i of p.gefangen) expect(Math.abs(Math.sin(p.faeden[i]!.winkel - richtung))).toBeLessThan(0.01);
        expect(p.faeden[15]!.an).toBeGreaterThan(0.9);
        p.schritt(0.1, 0, null, mitte);
        expect(p.gefangen.size).toBe(0);
    });

    it("starts with random offsets, drifts and phases in their ranges", () => {
        const p = new PlasmaFaeden(folge([0, 1]));
        expect(p.faeden[0]!.winkel).toBeCloseTo(-0.3);
        expect(p.faeden[0]!.ph).toBe(0);
        expect(p.faeden.every((f) => Math.abs(f.dreh) <= 1 && f.ph >= 0 && f.ph <= 20 && f.an === 0)).toBe(true);
    });
});

describe("the pointer", () => {
    const rand = { left: 100, top: 50, width: 400, height: 300 };
    it.each([
        { name: "a fresh move inside", z: { x: 150, y: 60, zeit: 9, gedrueckt: false, drin: true }, soll: { x: 50, y: 10 } },
        { name: "idle for over 2 s", z: { x: 150, y: 60, zeit: 7.9, gedrueckt: false, drin: true }, soll: null },
        { name: "idle but pressed", z: { x: 150, y: 60, zeit: 1, gedrueckt: true, drin: true }, soll: { x: 50, y: 10 } },
        { name: "outside the canvas", z: { x: 90, y: 60, zeit: 10, gedrueckt: false, drin: true }, soll: null },
        { name: "left the page", z: { x: 150, y: 60, zeit: 10, gedrueckt: false, drin: false }, soll: null },
    ])("$name", ({ z, soll }) => {
        expect(zeigerZiel(z, 10, rand)).toEqual(soll);
    });
});

/** A context that records what is drawn: thread strokes and radial glows with their colour stops. */
function aufnahme() {
    const zuege: { farbe: string; breite: number; punkte: number[][] }[] = [];
    const scheine: { x: number; y: number; r: number; stopps: string[] }[] = [];
    let pfad: number[][] = [];
    const ctx = {
        globalCompositeOperation: "source-over",
        strokeStyle: "",
        fillStyle: "" as unknown,
        lineWidth: 1,
        lineCap: "butt",
        lineJoin: "miter",
        beginPath: () => (pfad = []),
        moveTo: (x: number, y: number) => pfad.push([x, y]),
        lineTo: (x: number, y: number) => pfad.push([x, y]),
        stroke() {
            zuege.push({ farbe: this.strokeStyle, breite: this.lineWidth, punkte: pfad });
        },
        createRadialGradient: (x: number, y: number, _r0: number, _x1: number, _y1: number, r: number) => {
            const s = { x, y, r, stopps: [] as string[] };
            scheine.push(s);
            return { addColorStop: (_o: number, c: string) => s.stopps.push(c) };
        },
        fillRect: () => {},
        save: () => {},
        restore: () => {},
        arc: () => {},
        fill: () => {},
    };
    return { ctx: ctx as never, zuege, scheine };
}

describe("drawing", () => {
    const basis: ZeichenParameter = {
        mitte: { x: 200, y: 200 },
        r0: 10,
        radius: 60,
        hoehe: 100,
        farbe: [95, 211, 141],
        staerke: 0,
        breite: 400,
        flaeche: 400,
        kopf: null,
        kopfAn: 0,
        nav: null,
        navAn: 0,
        ziel: null,
        zauber: null,
    };
    const lauf = (p: PlasmaFaeden, teil: Partial<ZeichenParameter>) => {
        for (let n = 0; n < 30; n++) p.schritt(0.1, teil.staerke ?? 0, teil.ziel ?? null, basis.mitte);
        const a = aufnahme();
        p.zeichne(a.ctx, 1, 0.1, { ...basis, ...teil });
        return a;
    };

    it("draws threads from the core ring to near the edge, ends fixed", () => {
        const { zuege } = lauf(new PlasmaFaeden(() => 0.5), {});
        // 3 lit threads, four strokes each, white core last.
        expect(zuege).toHaveLength(12);
        expect(zuege[3]!.farbe).toMatch(/^rgba\(255, 255, 255, /);
        const erster = zuege[0]!.punkte;
        expect(erster[0]).toEqual([210, 200]);
        expect(erster.at(-1)![0]).toBeCloseTo(210 + 0.98 * 190);
        expect(erster.at(-1)![1]).toBeCloseTo(200);
    });

    it("runs caught threads to the pointer and marks it with the finger glow", () => {
        const p = new PlasmaFaeden(() => 0.5);
        const { zuege, scheine } = lauf(p, { ziel: { x: 380, y: 200 } });
        const zumZeiger = zuege.filter((z) => Math.hypot(z.punkte.at(-1)![0]! - 380, z.punkte.at(-1)![1]! - 200) < 1e-6);
        expect(zumZeiger.length).toBe(4 * 4);
        expect(scheine.at(-1)).toMatchObject({ x: 380, y: 200, r: 46 });
    });

    it("links the dock tile and the navigation point to the figure", () => {
        const { zuege, scheine } = lauf(new PlasmaFaeden(() => 0.5), { kopf: { x: 30, y: 380 }, kopfAn: 1, nav: { x: 370, y: 40 }, navAn: 1 });
        const von = (x: number, y: number) => zuege.filter((z) => z.punkte[0]![0] === x && z.punkte[0]![1] === y);
        expect(von(30, 380)).toHaveLength(8);
        const ende = (x: number, y: number) => von(x, y)[0]!.punkte.at(-1)!.map((v) => Math.round(v * 1000) / 1000);
        expect(ende(30, 380)).toEqual([200, 200 - 18]);
        expect(ende(370, 40)).toEqual([200, 200 - 12]);
        expect(scheine.map((s) => s.r)).toEqual(expect.arrayContaining([40, 34]));
    });

    it("draws nothing for the side links once their weight is gone", () => {
        const { zuege } = lauf(new PlasmaFaeden(() => 0.5), { kopf: { x: 30, y: 380 }, kopfAn: 0.005 });
        expect(zuege.filter((z) => z.punkte[0]![0] === 30)).toHaveLength(0);
    });
});

describe("centroid of a picture", () => {
    it("weights opaque pixels by alpha and ignores faint ones", () => {
        const w = 4;
        const h = 2;
        const d = new Uint8ClampedArray(w * h * 4);
        d[(0 * w + 3) * 4 + 3] = 255;
        d[(1 * w + 3) * 4 + 3] = 255;
        d[(1 * w + 0) * 4 + 3] = 60;
        expect(schwerpunkt(d, w, h)).toEqual({ x: 3 / 4, y: 0.5 / 2 });
        expect(schwerpunkt(new Uint8ClampedArray(16), 2, 2)).toBeNull();
    });
});

import { describe, expect, it } from "vitest";
import { KREIS_FLUG_MS, KREIS_TANZ_MS, WISCHEN_TANZ_MS } from "./gesten";
import { FRAME_MS, WeltLauf, type LaufOptionen, type Punkt } from "./lauf";

const OPT: LaufOptionen = { groesse: 150, abstand: 34, fangSchwelle: 9, mitChat: true, flugAnsichten: false };

/** A run whose pointer follows `pfad(t)`; frames every `ms` from 0 to `bis`; calls `beob` after each frame. */
function fahre(lauf: WeltLauf, pfad: (t: number) => Punkt, von: number, bis: number, ms: number, beob?: (t: number) => void): void {
    for (let t = von; t <= bis + 1e-6; t += ms) {
        lauf.zeigen(pfad(t), t);
        lauf.schritt(t);
        beob?.(t);
    }
}

/** A run settled with the pointer still at (400, 500). */
function ruhig(o: Partial<LaufOptionen> = {}): WeltLauf {
    const lauf = new WeltLauf({ ...OPT, ...o }, 0);
    fahre(lauf, () => ({ x: 400, y: 500 }), 0, 1000, FRAME_MS);
    return lauf;
}

describe("catching", () => {
    it.each([
        { name: "8 px per frame never catches", px: 8, fang: null },
        { name: "12 px per frame catches on the fifth frame", px: 12, fang: 5 },
    ])("$name", ({ px, fang }) => {
        const lauf = ruhig();
        let t = 1000;
        let gefangen: number | null = null;
        for (let n = 1; n <= 10 && gefangen === null; n++) {
            t += FRAME_MS;
            lauf.zeigen({ x: 400, y: 500 - px * n }, t);
            lauf.schritt(t);
            if (lauf.menueOffen) gefangen = n;
        }
        expect(gefangen).toBe(fang);
    });

    it("counts one catch and holds the caught look for 1.5 s", () => {
        const lauf = ruhig();
        expect(lauf.fangen(1000)).toBe(true);
        expect(lauf.fangen(1001)).toBe(false);
        expect(lauf.schritt(1100).zustand).toBe("getragen");
        expect(lauf.schritt(2600).zustand).toBe("steht");
        expect(lauf.statistikNehmen()?.faenge).toBe(1);
    });

    it("is not possible without a chat handler", () => {
        expect(ruhig({ mitChat: false }).fangen(1000)).toBe(false);
    });
});

describe("gestures", () => {
    const kreis = (r: number, periode: number, richtung = 1) => (t: number) => ({
        x: 400 + r * Math.cos((richtung * 2 * Math.PI * t) / periode),
        y: 500 + r * Math.sin((richtung * 2 * Math.PI * t) / periode),
    });

    it.each([
        { name: "a quick 30 px circle dances in its direction", r: 30, periode: 700, richtung: 1, dauer: KREIS_TANZ_MS },
        { name: "the other way round it dances backwards", r: 30, periode: 700, richtung: -1, dauer: KREIS_TANZ_MS },
    ])("$name", ({ r, periode, richtung, dauer }) => {
        const lauf = new WeltLauf({ ...OPT, mitChat: false }, 0);
        let erst: number | null = null;
        fahre(lauf, kreis(r, periode, richtung), 0, 1200, FRAME_MS, (t) => {
            if (erst === null && lauf.zustand === "tanzt") erst = t;
        });
        expect(erst).not.toBeNull();
        expect(lauf.gesten.stand.dreh).toBe(richtung);
        expect(lauf.gesten.stand.tanzBis! - erst!).toBeCloseTo(dauer, -1);
        const bis = lauf.gesten.stand.tanzBis!;
        // The pointer stays where it is; the dance runs out on time.
        const still = lauf.zeiger!;
        fahre(lauf, () => still, 1200 + FRAME_MS, bis - 20, FRAME_MS);
        expect(lauf.zustand).toBe("tanzt");
        fahre(lauf, () => still, bis + 5, bis + 40, FRAME_MS);
        expect(lauf.zustand).not.toBe("tanzt");
        expect(lauf.statistikNehmen()?.pirouetten).toBe(1);
    });

    it("three quick reversals dance for 2.2 s", () => {
        const lauf = new WeltLauf({ ...OPT, mitChat: false }, 0);
        // 60 px strokes at 6 px per frame: right, left, right, left.
        const hinUndHer = (t: number) => {
            const s = (t / FRAME_MS) * 6;
            const phase = s % 120;
            return { x: 400 + (phase < 60 ? phase : 120 - phase), y: 500 };
        };
        let erst: number | null = null;
        fahre(lauf, hinUndHer, 0, 900, FRAME_MS, (t) => {
            if (erst === null && lauf.zustand === "tanzt") erst = t;
        });
        expect(erst).not.toBeNull();
        expect(lauf.gesten.stand.tanzBis! - erst!).toBeCloseTo(WISCHEN_TANZ_MS, -1);
        expect(lauf.gesten.stand.dreh).toBe(0);
    });

    it("a big fast circle flies for 1.3 s", () => {
        const lauf = new WeltLauf({ ...OPT, mitChat: false }, 0);
        let flugBis: number | null = null;
        fahre(lauf, kreis(120, 1500), 0, 1400, FRAME_MS, () => {
            if (flugBis === null && lauf.gesten.stand.flugBis !== null) flugBis = lauf.gesten.stand.flugBis;
        });
        expect(flugBis).not.toBeNull();
        expect(lauf.zustand).toBe("fliegt");
        expect(lauf.gesten.stand.tanzBis).toBeNull();
        const letzter = lauf.gesten.stand.flugBis!;
        const still = lauf.zeiger!;
        // Slower than flight speed once the smoothing settles, the circle keeps it in the air until it runs out.
        fahre(lauf, () => still, 1400 + FRAME_MS, letzter - 20, FRAME_MS);
        expect(lauf.zustand).toBe("fliegt");
        expect(letzter - 1400).toBeLessThanOrEqual(KREIS_FLUG_MS + 1);
        fahre(lauf, () => still, letzter + 5, letzter + 40, FRAME_MS);
        expect(lauf.zustand).not.toBe("fliegt");
    });
});

describe("resting", () => {
    it("sits after 20 s, sleeps after 90 s and wakes on a 7 px move", () => {
        const lauf = ruhig();
        const p = { x: 400, y: 500 };
        fahre(lauf, () => p, 1000, 19_900, 100);
        expect(lauf.zustand).toBe("steht");
        fahre(lauf, () => p, 20_000, 20_100, 100);
        expect(lauf.zustand).toBe("sitzt");
        fahre(lauf, () => p, 20_200, 89_900, 500);
        expect(lauf.zustand).toBe("sitzt");
        fahre(lauf, () => p, 90_000, 90_100, 100);
        expect(lauf.zustand).toBe("schlaeft");
        // A 6 px twitch does not wake it; 7 px does.
        fahre(lauf, () => ({ x: 406, y: 500 }), 90_200, 91_000, FRAME_MS);
        expect(lauf.zustand).toBe("schlaeft");
        fahre(lauf, () => ({ x: 407, y: 500 }), 91_100, 91_200, FRAME_MS);
        expect(lauf.zustand).not.toBe("schlaeft");
        fahre(lauf, () => ({ x: 407, y: 500 }), 91_300, 92_000, FRAME_MS);
        expect(lauf.zustand).toBe("steht");
    });

    it("a drop 10 px below the top seats it one size below the top, and it follows again after the pointer came back", () => {
        const lauf = ruhig();
        const start = lauf.pos!;
        lauf.tragen({ x: 400, y: 500 });
        fahre(lauf, (t) => ({ x: 400, y: 500 - (t - 1000) }), 1000, 1000 + (500 - (10 - (start.y - 500))), 10);
        expect(lauf.schritt(1600).zustand).toBe("getragen");
        expect(lauf.pos!.y).toBeLessThan(20);
        lauf.absetzen(1600);
        expect(lauf.sitzPlatz).toEqual({ x: start.x, y: 150 });
        expect(lauf.schritt(1620).zustand).toBe("sitzt");
        // Away more than 144 px from its middle, then back within 90 px: it stands up.
        const mitte = { x: start.x, y: 75 };
        fahre(lauf, () => ({ x: mitte.x, y: mitte.y + 100 }), 1700, 1800, FRAME_MS);
        expect(lauf.sitzt).toBe(true);
        fahre(lauf, () => ({ x: mitte.x, y: mitte.y + 200 }), 1900, 2000, FRAME_MS);
        expect(lauf.sitzt).toBe(true);
        fahre(lauf, () => ({ x: mitte.x, y: mitte.y + 80 }), 2100, 2200, FRAME_MS);
        expect(lauf.sitzt).toBe(false);
    });
});

describe("motion", () => {
    it("walks beside the pointer, flies behind it when fast, turned along the flight", () => {
        const lauf = ruhig();
        expect(lauf.pos!.x).toBeCloseTo(400, 0);
        expect(lauf.pos!.y).toBeCloseTo(466, 0);
        fahre(lauf, (t) => ({ x: 400 + (t - 1000) * 0.2, y: 500 }), 1000, 1500, FRAME_MS);
        expect(lauf.zustand).toBe("geht");
        fahre(lauf, (t) => ({ x: 500 + (t - 1500) * 2, y: 500 }), 1500, 1800, FRAME_MS);
        const b = lauf.bild();
        expect(b.zustand).toBe("fliegt");
        expect(b.pos!.x).toBeLessThan(lauf.zeiger!.x);
        expect(b.links).toBe(false);
        expect(Math.abs(b.winkel)).toBeLessThan(10);
        expect(lauf.statistikNehmen()!.pixel).toBeGreaterThan(500);
    });

    it("walks upward when the pointer moves mostly up", () => {
        const lauf = ruhig();
        fahre(lauf, (t) => ({ x: 400 + (t - 1000) * 0.05, y: 500 - (t - 1000) * 0.3 }), 1000, 1400, FRAME_MS);
        expect(lauf.bild().hv).toBe(-1);
        expect(lauf.bild().winkel).toBe(0);
    });

    it("returns from a start position flying", () => {
        const lauf = new WeltLauf({ ...OPT, start: { x: 50, y: 50 } }, 0);
        lauf.zeigen({ x: 600, y: 600 }, 0);
        expect(lauf.schritt(0).zustand).toBe("fliegt");
        fahre(lauf, () => ({ x: 600, y: 600 }), FRAME_MS, 3000, FRAME_MS);
        expect(lauf.zurueck).toBe(false);
        expect(lauf.zustand).not.toBe("fliegt");
    });

    it("gives the same states in time at 60 Hz and 120 Hz", () => {
        // Slow walk, fast dash, slow walk, then still long enough to sit.
        const pfad = (t: number): Punkt => {
            if (t < 1000) return { x: 200 + t * 0.15, y: 500 };
            if (t < 1500) return { x: 350 + (t - 1000) * 2.4, y: 500 };
            if (t < 2500) return { x: 1550 - (t - 1500) * 0.15, y: 500 };
            return { x: 1400, y: 500 };
        };
        const zustaende = (hz: number) => {
            const lauf = new WeltLauf({ ...OPT, mitChat: false }, 0);
            const aus: string[] = [];
            // Samples between the path's corners, not on them.
            let naechste = 125;
            fahre(lauf, pfad, 0, 24_000, 1000 / hz, (t) => {
                if (t + 1e-6 >= naechste) {
                    aus.push(lauf.zustand);
                    naechste += 250;
                }
            });
            return aus;
        };
        const a = zustaende(60);
        const b = zustaende(120);
        expect(a).toEqual(b);
        expect(a).toContain("geht");
        expect(a).toContain("fliegt");
        expect(a.at(-1)).toBe("sitzt");
    });
});

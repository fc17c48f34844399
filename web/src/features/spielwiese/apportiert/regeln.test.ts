import { describe, expect, it } from "vitest";
import { gesaet } from "../zufall";
import { ABZEICHEN, Apportiert, trefferPunkte } from "./regeln";
import { abzeichen } from "../wurmloch/regeln";

const SCHRITT = 1 / 60;

function spiel(seed = 5) {
    let rekord = 0;
    const a = new Apportiert(1200, 800, gesaet(seed), { lesen: () => rekord, melden: (p) => (p > rekord ? ((rekord = p), true) : false) });
    a.start();
    return a;
}

/** Dud parked far from every throw, so only the ball moves. */
function wegParken(a: Apportiert) {
    Object.assign(a.dud, { x: 10, y: 0.4 * a.H, aufgabe: "pause", uhr: 1e9 });
}

function ziehe(a: Apportiert, dx: number, dy: number) {
    const r = a.ruhe;
    a.zeigerRunter(r.x, r.y);
    a.zeigerBewegt(r.x + dx, r.y + dy);
    a.zeigerHoch();
}

function bisRuhe(a: Apportiert, max = 30) {
    for (let t = 0; t < max && !(a.ball.zustand === "ruhe" && a.flug === null && a.beute === null); t += SCHRITT) a.schritt(SCHRITT);
}

describe("Dud apportiert", () => {
    it("stretches a barely pulled throw to 0.22 V", () => {
        const a = spiel();
        ziehe(a, 0, 0.05 * a.H);
        const f = a.flug!;
        expect(Math.hypot(f.nach.x - f.von.x, f.nach.y - f.von.y)).toBeCloseTo(0.22 * a.V);
        expect(f.dauer).toBeCloseTo(0.45 + 0.22 / 4.2);
    });

    it("puts the ball back after a pull under 0.04 H and keeps the clock still", () => {
        const a = spiel();
        ziehe(a, 0, 0.03 * a.H);
        expect(a.ball.zustand).toBe("ruhe");
        a.schritt(1);
        expect(a.zeit).toBe(60);
    });

    it("does not count a hit right next to the rest; the ball flies on and lands", () => {
        const a = spiel();
        ziehe(a, 0, 0.05 * a.H);
        // Dud stands on the ball's way, 0.2 V from the rest.
        const f = a.flug!;
        const k = 0.2 * a.V / Math.hypot(f.nach.x - f.von.x, f.nach.y - f.von.y);
        Object.assign(a.dud, { x: f.von.x + (f.nach.x - f.von.x) * k, y: f.von.y + (f.nach.y - f.von.y) * k, aufgabe: "pause", uhr: 1e9 });
        for (let t = 0; t < f.dauer + 0.05; t += SCHRITT) a.schritt(SCHRITT);
        expect(a.treffer).toBe(0);
        expect(a.beute?.art).toBe("weite");
    });

    it("scores a hit by Dud's distance and hands the ball over after the beam", () => {
        const a = spiel();
        ziehe(a, 0, 0.2 * a.H);
        const f = a.flug!;
        Object.assign(a.dud, { x: f.nach.x, y: f.nach.y, aufgabe: "pause", uhr: 1e9, weise: "rennen" });
        const n = Math.hypot(a.dud.x - a.ruhe.x, a.dud.y - a.ruhe.y) / (0.1 * a.V);
        for (let t = 0; t < f.dauer && a.treffer === 0; t += SCHRITT) a.schritt(SCHRITT);
        expect(a.treffer).toBe(1);
        expect(a.beute).toEqual({ punkte: trefferPunkte(n), art: "treffer" });
        for (let t = 0; t < 0.95 + 0.6 + 0.05; t += SCHRITT) a.schritt(SCHRITT);
        expect(a.punkte).toBe(trefferPunkte(n));
        expect(a.serie).toBe(1);
        expect(a.schweben.some((s) => s.text === `+${trefferPunkte(n)}  Treffer!`)).toBe(true);
        expect(a.dud.immun).toBeGreaterThan(1.9);
    });

    it.each([
        { n: 0, punkte: 40 },
        { n: 3, punkte: 70 },
        { n: 5.5, punkte: 55 + 75 },
        { n: 8, punkte: 80 + 110 },
        { n: 12, punkte: 120 + 110 },
    ])("a hit $n tenths of V away scores $punkte", ({ n, punkte }) => {
        expect(trefferPunkte(n)).toBe(punkte);
    });

    it("doubles a throw into a black hole, adds 50 and moves the hole", () => {
        const a = spiel();
        wegParken(a);
        const loch = { ...a.loecher[0]! };
        const r = a.ruhe;
        ziehe(a, -(loch.x - r.x) / 3.3, -(loch.y - r.y) / 3.3);
        const laenge = Math.hypot(loch.x - r.x, loch.y - r.y) / (0.1 * a.V);
        const dauer = a.flug!.dauer;
        for (let t = 0; t < dauer + 0.05; t += SCHRITT) a.schritt(SCHRITT);
        expect(a.beute).toEqual({ punkte: 2 * Math.round(10 * laenge) + 50, art: "loch" });
        expect(a.loecher[0]).not.toEqual(loch);
    });

    it("ends a round whose time runs out while Dud brings the ball only after the hand-over", () => {
        const a = spiel();
        ziehe(a, 0.05 * a.H, 0.2 * a.H);
        wegParken(a);
        while (a.dud.aufgabe !== "bringen") a.schritt(SCHRITT);
        a.zeit = 0.01;
        a.schritt(SCHRITT);
        expect(a.zeit).toBe(0);
        expect(a.phase).toBe("laeuft");
        bisRuhe(a);
        expect(a.serie).toBe(1);
        a.schritt(SCHRITT);
        expect(a.phase).toBe("vorbei");
        expect(a.endZeile).toBe("1 Apporte · 0× Dud getroffen");
        expect(a.neuerRekord).toBe(true);
    });

    it.each([
        [0, "Apportier-Welpe"],
        [250, "Ballfänger"],
        [600, "Sternenflitzer"],
        [1000, "Kosmos-Champion"],
    ])("badge for %i points is %s", (punkte, name) => {
        expect(abzeichen(ABZEICHEN, punkte)).toBe(name);
    });
});

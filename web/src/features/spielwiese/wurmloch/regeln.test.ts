import { describe, expect, it } from "vitest";
import { gesaet } from "../zufall";
import { abzeichen, ABZEICHEN, Wurmloch } from "./regeln";

const SCHRITT = 1 / 60;

function spiel(seed = 7) {
    let rekord = 0;
    const w = new Wurmloch(1000, 800, gesaet(seed), {
        lesen: () => rekord,
        melden: (p) => (p > rekord ? ((rekord = p), true) : false),
    });
    w.start();
    return w;
}

function laufe(w: Wurmloch, s: number) {
    for (let t = 0; t < s - 1e-9; t += SCHRITT) w.schritt(SCHRITT);
}

/** Walks to the showing, then throws so the ball lands on `ziel` (the pull mirrors the target). */
function wirf(w: Wurmloch, ziel: { x: number; y: number }, warten = 0) {
    while (w.zugphase === "laufen") w.schritt(SCHRITT);
    laufe(w, warten);
    const r = w.ruhe;
    w.zeigerRunter(r.x, r.y);
    w.zeigerBewegt(r.x - (ziel.x - r.x) / 3.3, r.y - (ziel.y - r.y) / 3.3);
    w.zeigerHoch();
}

function lochMitte(w: Wurmloch, thema: boolean) {
    const l = w.loecher.find((x) => (x.symbol === w.thema) === thema)!;
    return w.lochMitte(l);
}

function fertigFliegen(w: Wurmloch) {
    while (w.zugphase === "flug") w.schritt(SCHRITT);
}

describe("Radeveze-Rezu", () => {
    it("ends the round after the beam when a wrong hole takes the last 2 s", () => {
        const w = spiel();
        wirf(w, lochMitte(w, false));
        w.zeit = 2;
        // Dud stands beside the holes; a ball dropped straight in cannot meet him on the way.
        w.lui.x = 0;
        fertigFliegen(w);
        expect(w.hinweis).toBe("Falsches Wurmloch  −3 s");
        expect(w.zeit).toBe(0);
        expect(w.phase).toBe("laeuft");
        laufe(w, 1.5 + 0.62 + 0.05);
        expect(w.phase).toBe("vorbei");
        expect(w.endTitel).toBe("Die Zeit ist um");
    });

    it("switches to four holes after the third hit on level 2", () => {
        const w = spiel(3);
        w.stufe = 2;
        w.treffer = 5;
        expect(w.loecher).toHaveLength(3);
        wirf(w, lochMitte(w, true));
        w.lui.x = 0;
        fertigFliegen(w);
        expect(w.hinweis).toMatch(/^\+\d+  Wurmloch!$/);
        expect(w.stufe).toBe(3);
        expect(w.loecher).toHaveLength(3);
        laufe(w, 2.2);
        expect(w.zugphase).toBe("laufen");
        expect(w.loecher).toHaveLength(4);
    });

    it.each([
        { name: "level 3 after 4 s of 6", stufe: 3, warten: 4, anteil: 1 / 3 },
        { name: "level 1 counts 10 s", stufe: 1, warten: 4, anteil: 0.6 },
        { name: "late throw on level 2 gives nothing", stufe: 2, warten: 7.99, anteil: 0.00125 },
    ])("timing share: $name", ({ stufe, warten, anteil }) => {
        const w = spiel();
        w.stufe = stufe;
        wirf(w, lochMitte(w, true), warten);
        expect(w.zugphase).toBe("flug");
        expect(w.anteil).toBeCloseTo(anteil, 2);
    });

    it("scores a theme hole with streak and timing, and a wrong hole resets the streak", () => {
        const w = spiel(11);
        w.serie = 7;
        wirf(w, lochMitte(w, true));
        w.lui.x = 0;
        fertigFliegen(w);
        // 100 + 50 × share (thrown at once: 1) + 10 × min(7, 5)
        expect(w.punkte).toBe(200);
        expect(w.serie).toBe(8);
    });

    it.each([
        { name: "left and beyond the far line", zug: { dx: 160, dy: 160 }, x: 0.04, y: 0.24 },
        { name: "right edge", zug: { dx: -300, dy: 0 }, x: 0.96, y: 0.86 },
        { name: "inside stays put", zug: { dx: 0, dy: 100 }, x: 0.5, y: 0.86 - 330 / 800 },
    ])("clamps the landing point: $name", ({ zug, x, y }) => {
        const w = spiel();
        const r = w.ruhe;
        const p = w.landung({ x: r.x + zug.dx, y: r.y + zug.dy });
        expect(p.x).toBeCloseTo(x * w.W);
        expect(p.y).toBeCloseTo(y * w.H);
    });

    /** Puts Dud where the flying ball will be at fraction f, its point in the middle of his body. */
    function dudAuf(w: Wurmloch, f: number) {
        const fl = w.flug!;
        const x = fl.von.x + (fl.nach.x - fl.von.x) * f;
        const y = fl.von.y + (fl.nach.y - fl.von.y) * f;
        const z = fl.bogen * 4 * f * (1 - f);
        w.lui.x = x;
        w.lui.y = y - z;
        for (let i = 0; i < 4; i++) w.lui.y = y - z + 0.5 * w.luiHoehe(w.lui.y);
    }

    it("tests Dud only after 60 % of the flight", () => {
        const w = spiel();
        wirf(w, { x: w.ruhe.x - 0.3 * w.W, y: 0.78 * w.H });
        dudAuf(w, 0.4);
        while (w.flug!.t / w.flug!.dauer < 0.4) w.schritt(SCHRITT);
        expect(w.trifftDud()).toBe(true);
        expect(w.luiTreffer).toBe(0);

        const v = spiel();
        wirf(v, { x: v.ruhe.x - 0.3 * v.W, y: 0.78 * v.H });
        dudAuf(v, 0.8);
        fertigFliegen(v);
        // 60 + round(50 × 0.5 × share), thrown at once: share 1.
        expect(v.luiTreffer).toBe(1);
        expect(v.punkte).toBe(85);
        expect(v.hinweis).toBe("+85  Dud getroffen!");
    });

    it("holds the ball back while Dud still walks", () => {
        const w = spiel();
        const r = w.ruhe;
        w.zeigerRunter(r.x, r.y);
        w.zeigerBewegt(r.x, r.y + 100);
        w.zeigerHoch();
        expect(w.ball.zustand).toBe("wackeln");
        expect(w.hinweis).toBe("Noch nicht – warte, bis Dud sich umdreht");
    });

    it.each([
        [0, "Sternschnuppe"],
        [249, "Sternschnuppe"],
        [250, "Komet"],
        [600, "Supernova"],
        [999, "Supernova"],
        [1000, "Galaxie-Meister"],
    ])("badge for %i points is %s", (punkte, name) => {
        expect(abzeichen(ABZEICHEN, punkte)).toBe(name);
    });
});

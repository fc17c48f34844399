import { describe, expect, it } from "vitest";
import { gesaet } from "../zufall";
import { naechsteBahn, Passage, roteBahn, type Tor } from "./regeln";

function spiel(wahl: string, seed = 9) {
    const p = new Passage(1200, 800, gesaet(seed), { lesen: () => 0, melden: () => false });
    p.start(wahl);
    return p;
}

/** Scores a made-up gate with the pilot either in the right lane or in a wrong one. */
function tor(p: Passage, richtig: boolean): void {
    const bahnen = p.bahnen();
    const t: Tor = { x: p.pilotX, bilder: bahnen.map((_, i) => `b${i}`), richtig: 1, bahnen, radius: 50, gewertet: false };
    p.y = bahnen[richtig ? 1 : 2]!;
    p.werte(t);
}

describe("Derezedarode-Rudovov", () => {
    it.each([
        { name: "nearer lane", bahnen: [100, 200, 300], y: 160, bahn: 1 },
        { name: "tie takes the upper", bahnen: [100, 200, 300], y: 150, bahn: 0 },
        { name: "tie lower pair", bahnen: [100, 200, 300], y: 250, bahn: 1 },
    ])("lane at a height: $name", ({ bahnen, y, bahn }) => {
        expect(naechsteBahn(bahnen, y)).toBe(bahn);
    });

    it("forgives Dera's first error of a sector, her second costs a life, six right gates give it back", () => {
        const p = spiel("dera");
        tor(p, false);
        expect([p.leben, p.schweben.at(-1)?.text]).toEqual([3, "Macht nichts!"]);
        tor(p, false);
        expect([p.leben, p.schweben.at(-1)?.text]).toEqual([2, "Falsche Galaxie"]);
        for (let i = 0; i < 6; i++) tor(p, true);
        expect(p.sektor).toBe(2);
        tor(p, false);
        expect([p.leben, p.schweben.at(-1)?.text]).toEqual([2, "Macht nichts!"]);
    });

    it("scores Vude 40 per right gate from a streak of 10 on", () => {
        const p = spiel("nova");
        p.serie = 11;
        tor(p, true);
        expect(p.punkte).toBe(40);
        expect(p.schweben.some((s) => s.text === "+40  ×12")).toBe(true);
    });

    it("counts a miss outside every galaxy as Daneben and ends the flight with the last life", () => {
        const p = spiel("quonda");
        p.leben = 1;
        const bahnen = p.bahnen();
        p.y = (bahnen[0]! + bahnen[1]!) / 2;
        p.werte({ x: p.pilotX, bilder: ["a", "b", "c"], richtig: 0, bahnen, radius: 10, gewertet: false });
        expect(p.schweben.at(-1)?.text).toBe("Daneben");
        expect(p.phase).toBe("vorbei");
        expect(p.lebenText).toBe("–");
        expect(p.endZeile).toBe("Sektor 1 · Quonda");
    });

    it.each([
        { richtig: 0, rot: 1 },
        { richtig: 1, rot: 0 },
        { richtig: 2, rot: 0 },
    ])("Zazu marks lane $rot when lane $richtig is right", ({ richtig, rot }) => {
        expect(roteBahn({ richtig })).toBe(rot);
    });

    it("brings a fourth lane with sector 4, and gates keep coming", () => {
        const p = spiel("pico");
        expect(p.tore[0]!.bahnen).toHaveLength(3);
        p.sektor = 4;
        p.schritt(1 / 60);
        const t = p.neuesTor(2000);
        expect(t.bahnen.map((b) => b / p.H)).toEqual([0.34, 0.49, 0.64, 0.79]);
        expect(new Set(t.bilder).size).toBe(4);
        expect(p.tore.filter((x) => !x.gewertet).length).toBeGreaterThanOrEqual(2);
    });

    it("steers with the keys by 0.9 H per second and swallows left and right", () => {
        const p = spiel("quonda");
        p.zielY = 0.5 * p.H;
        expect(p.taste("ArrowUp", true)).toBe(true);
        p.schritt(0.1);
        expect(p.zielY).toBeCloseTo(0.41 * p.H);
        p.taste("ArrowUp", false);
        expect(p.taste("KeyA", true)).toBe(true);
        expect(p.taste("KeyX", true)).toBe(false);
    });
});

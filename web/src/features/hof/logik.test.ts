import { describe, expect, it, vi } from "vitest";
import { atmung, keineTasten, neuerKoerper, Schaerfe, sichtfeldZiel, ziruSchritt, type ZiruEingabe } from "./bewegung";
import { Eingaenge, laborBlitz, Rolle, ROLLEN_TEXT } from "./logik";
import { hofOrte } from "./orte";
import { HAUSTUER, welt, tuer } from "./welt";

const eingabe = (extra: Partial<ZiruEingabe> = {}): ZiruEingabe => ({
    tasten: keineTasten(), gesteuert: true, gier: 0.6, ziel: null, warteplatz: null, ruhig: false, zeit: 0, ruheErlaubt: true, ...extra,
});

describe("entrances", () => {
    const orte = hofOrte(true);
    const t = tuer();
    const tuerPunkt = welt(0, 3.5, t);
    const imTor = { x: tuerPunkt.x, y: t.terrasse, z: tuerPunkt.z, fliegt: false };

    it("rest 4 s after a place and 1.5 s after a talk", () => {
        const e = new Eingaenge();
        expect(e.pruefe(10, imTor, true, orte)).toMatchObject({ art: "ort", ort: { id: "labor" } });
        expect(e.pruefe(13.9, imTor, true, orte)).toBeNull();
        expect(e.pruefe(14.01, imTor, true, orte)).toMatchObject({ art: "ort" });
        const g = new Eingaenge();
        g.nachGespraech(20);
        expect(g.pruefe(21.4, imTor, true, orte)).toBeNull();
        expect(g.pruefe(21.6, imTor, true, orte)).toMatchObject({ art: "ort" });
    });

    it("opens the house door for Ziru only after she was more than 3.8 away", () => {
        const e = new Eingaenge();
        const an = { x: HAUSTUER.x + 0.5, y: 0, z: HAUSTUER.z, fliegt: false };
        an.y = 0;
        const bei = (x: number) => ({ x: HAUSTUER.x + x, y: 0, z: HAUSTUER.z, fliegt: false });
        // Standing in the door from the start: nothing until she walked away.
        expect(e.pruefe(0, { ...bei(0.5), y: -99 }, true, orte)).toBeNull();
        expect(e.pruefe(1, { ...bei(3.0), y: -99 }, true, orte)).toBeNull();
        expect(e.pruefe(2, { ...bei(3.9), y: -99 }, true, orte)).toBeNull();
        expect(e.pruefe(3, { ...bei(0.5), y: -99 }, true, orte)).toEqual({ art: "haus" });
        // After the talk she stands there: it does not start again.
        e.nachGespraech(3);
        expect(e.pruefe(6, { ...bei(0.5), y: -99 }, true, orte)).toBeNull();
        // Flying or the apprentice: no talk.
        const f = new Eingaenge();
        f.pruefe(0, { ...bei(5), y: -99 }, true, orte);
        expect(f.pruefe(1, { ...bei(0.5), y: -99, fliegt: true }, true, orte)).toBeNull();
        expect(f.pruefe(1, { ...bei(0.5), y: -99 }, false, orte)).toBeNull();
        void an;
    });
});

describe("calm and idle", () => {
    it("opens the laboratory at once, without breathing or bobbing, at a field of view of 50", () => {
        expect(laborBlitz(true)).toBe(0);
        expect(laborBlitz(false)).toBe(0.9);
        expect(atmung(0.7, true)).toBe(1);
        expect(atmung(0.7, false)).not.toBe(1);
        expect(sichtfeldZiel(24, true)).toBe(50);
        expect(sichtfeldZiel(24, false)).toBe(66);
        // In flight with the calm switch the height holds still at the target.
        const k = neuerKoerper(0, 0, 0);
        k.fliegt = true;
        k.flughoehe = 10;
        k.y = 10;
        const hoehen: number[] = [];
        for (let i = 0; i < 60; i++) {
            ziruSchritt(k, eingabe({ ruhig: true, zeit: i * 0.05 }), 0.05);
            hoehen.push(k.y);
        }
        expect(Math.max(...hoehen) - Math.min(...hoehen)).toBeLessThan(1e-9);
    });

    it("sits after 25 idle seconds and lies after 75; moving makes her stand", () => {
        const k = neuerKoerper(0, 0, 0);
        const lauf = (s: number, e = eingabe()) => {
            for (let t = 0; t < s; t += 0.05) ziruSchritt(k, e, 0.05);
        };
        lauf(24.9);
        expect(k.ruhehaltung).toBe("steht");
        lauf(0.2);
        expect(k.ruhehaltung).toBe("sitzt");
        lauf(50);
        expect(k.ruhehaltung).toBe("liegt");
        lauf(1, eingabe({ tasten: { ...keineTasten(), vor: true } }));
        expect(k.ruhehaltung).toBe("steht");
        // In a hide-and-seek round she never sits down by herself.
        const r = neuerKoerper(0, 0, 0);
        for (let t = 0; t < 30; t += 0.05) ziruSchritt(r, eingabe({ ruheErlaubt: false }), 0.05);
        expect(r.ruhehaltung).toBe("steht");
    });

    it("walks to a click's target and stops there", () => {
        const k = neuerKoerper(0, 0, 0);
        for (let t = 0; t < 8; t += 0.05) if (ziruSchritt(k, eingabe({ ziel: { x: 6, z: 4 } }), 0.05).angekommen) break;
        expect(Math.hypot(k.x - 6, k.z - 4)).toBeLessThanOrEqual(0.3);
    });
});

describe("the role switch", () => {
    it("ignores R while the apprentice loads and stays Ziru when loading fails", async () => {
        let fertig: (m: string) => void = () => undefined;
        const laden = vi.fn(() => new Promise<string>((ok) => (fertig = ok)));
        const wechsel = vi.fn();
        const knopf = vi.fn();
        const r = new Rolle(laden, wechsel, knopf, () => undefined);
        const erster = r.wechsle();
        expect(knopf).toHaveBeenLastCalledWith(ROLLEN_TEXT.laedt, true);
        await r.wechsle();
        expect(laden).toHaveBeenCalledTimes(1);
        expect(r.spieler).toBe("omni");
        fertig("robo");
        await erster;
        expect(r.spieler).toBe("lehrling");
        expect(wechsel).toHaveBeenLastCalledWith("lehrling", true);
        expect(knopf).toHaveBeenLastCalledWith(ROLLEN_TEXT.lehrling, false);
        await r.wechsle();
        expect(r.spieler).toBe("omni");
        await r.wechsle();
        expect(wechsel).toHaveBeenLastCalledWith("lehrling", false);
        expect(laden).toHaveBeenCalledTimes(1);

        const warnungen: string[] = [];
        const f = new Rolle(() => Promise.reject(new Error("kaputt")), wechsel, knopf, (t) => warnungen.push(t));
        await f.wechsle();
        expect(f.spieler).toBe("omni");
        expect(f.laedt).toBe(false);
        expect(warnungen).toEqual(["Ziru-Hof: Ruzevozodezira nicht verfügbar"]);
        expect(knopf).toHaveBeenLastCalledWith(ROLLEN_TEXT.omni, false);
    });
});

describe("picture sharpness", () => {
    it("steps down after 90 slow frames and 4 s, logs the level and the mean, and restarts the mean", () => {
        const zeilen: string[] = [];
        const schnell = new Schaerfe((t) => zeilen.push(t));
        for (let i = 0; i < 500; i++) schnell.bild(25);
        expect(schnell.stufe).toBe(0);
        const s = new Schaerfe((t) => zeilen.push(t));
        let bilder = 0;
        while (s.stufe === 0 && bilder < 1000) {
            s.bild(40);
            bilder++;
        }
        expect(s.stufe).toBe(1);
        // 90 frames of 40 ms are 3.6 s: the 4 s rule decides.
        expect(bilder).toBe(100);
        expect(zeilen[0]).toMatch(/^Ziru-Hof: Bildschärfe Stufe 1 \(Bilder brauchten \d+ ms\)$/);
        expect(s.mittel).toBe(16);
        for (let i = 0; i < 2000; i++) s.bild(60);
        expect(s.stufe).toBe(3);
        expect(zeilen).toHaveLength(3);
        expect([0, 1, 2, 3].map((l) => Schaerfe.verhaeltnis(l, 2))).toEqual([2, 1.35, 1, 0.75]);
        expect(Schaerfe.verhaeltnis(0, 1)).toBe(1);
    });
});

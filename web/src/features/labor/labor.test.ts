import { describe, expect, it } from "vitest";
import { gesaet } from "../spielwiese/zufall";
import { LaborLogik } from "./logik";
import {
    aufgabe, bremsen, ergebnisZeilen, leerePfuetzen, pfuetzeSetzen, plasmaLaden, rang, schiessen, siegBonus, sterne, STUFEN, uhr, versBlock, vollesPlasma,
    wasserSchritt, zielen, type Ziel,
} from "./regeln";

const STILL = { x: 0, z: 0 };

/** Runs the round in fixed steps of `dt` until `bis` seconds of game time or its end. */
function laufe(l: LaborLogik, bis: number, dt = 0.05, eingabe = STILL, trocken = false) {
    while (l.phase !== "ende" && (l.phase === "intro" || l.zeit < bis)) {
        l.schritt(dt, eingabe);
        if (trocken) for (const v of l.ventile) v.offen = false;
    }
}

describe("water", () => {
    it.each([
        { stufe: "leicht", offen: 0, proSekunde: 0.09 },
        { stufe: "leicht", offen: 2, proSekunde: 1.09 },
        { stufe: "mittel", offen: 3, proSekunde: 1.75 },
        { stufe: "schwer", offen: 4, proSekunde: 2.51 },
    ] as const)("rises by base plus per valve on $stufe with $offen open", ({ stufe, offen, proSekunde }) => {
        expect(100 * wasserSchritt(0.2, offen, 10, STUFEN[stufe], "spiel")).toBeCloseTo(20 + 10 * proSekunde, 6);
    });

    it("stops at 100 % in play and settles at most at 97 % while exploring", () => {
        expect(wasserSchritt(0.999, 5, 10, STUFEN.schwer, "spiel")).toBe(1);
        let w = 0;
        for (let i = 0; i < 4000; i++) w = wasserSchritt(w, 5, 0.1, STUFEN.leicht, "erkunden");
        expect(100 * w).toBeCloseTo(2.62 / 0.035, 1);
        expect(wasserSchritt(0.969, 40, 1, STUFEN.leicht, "erkunden")).toBe(0.97);
        // With every valve closed it drains towards its balance of about 3.4 %.
        for (let i = 0; i < 4000; i++) w = wasserSchritt(w, 0, 0.1, STUFEN.leicht, "erkunden");
        expect(100 * w).toBeCloseTo(0.12 / 0.035, 1);
    });
});

describe("puddles and plasma", () => {
    it("slows for 0.9 s on stepping in; stepping in again meanwhile does not extend it", () => {
        let b = bremsen(-Infinity, false, true, 10);
        expect(b).toEqual({ langsamBis: 10.9, neu: true });
        b = bremsen(b.langsamBis, false, true, 10.5);
        expect(b).toEqual({ langsamBis: 10.9, neu: false });
        expect(bremsen(10.9, true, true, 11).neu).toBe(false);
        expect(bremsen(10.9, false, true, 11).langsamBis).toBeCloseTo(11.9);
    });

    it("slows the walking player in a puddle, to 0.42 of the speed", () => {
        const l = new LaborLogik(gesaet(3));
        pfuetzeSetzen(l.pfuetzen, 0, 5.5, 99);
        const z0 = l.spieler.z;
        l.schritt(0.1, { x: 0, z: -1 });
        expect(l.spieler.langsamBis).toBeCloseTo(0.1 + 0.9);
        expect(z0 - l.spieler.z).toBeCloseTo(0.1 * 5.7 * 0.42, 5);
    });

    it("takes a free slot, else the slot that ends first", () => {
        const p = leerePfuetzen();
        for (let i = 0; i < 18; i++) pfuetzeSetzen(p, i, 0, 100 - i);
        expect(pfuetzeSetzen(p, 50, 0, 200)).toBe(17);
        p[4]!.aktiv = false;
        expect(pfuetzeSetzen(p, 60, 0, 200)).toBe(4);
    });

    it.each([
        { stufe: "leicht", sekunden: 1 },
        { stufe: "mittel", sekunden: 1.25 },
        { stufe: "schwer", sekunden: 1.5 },
    ] as const)("refills a charge every $sekunden s on $stufe; shots at least 0.26 s apart", ({ stufe, sekunden }) => {
        const p = vollesPlasma();
        expect(schiessen(p, 0)).toBe(true);
        expect(schiessen(p, 0.25)).toBe(false);
        expect(schiessen(p, 0.26)).toBe(true);
        for (let t = 0.52; p.ladungen >= 1; t += 0.3) schiessen(p, t);
        const vorher = p.ladungen;
        plasmaLaden(p, sekunden, STUFEN[stufe]);
        expect(p.ladungen).toBeCloseTo(vorher + 1);
        plasmaLaden(p, 100, STUFEN[stufe]);
        expect(p.ladungen).toBe(5);
    });

    it("aims at the target nearest the predicted point, else the latest point", () => {
        const ziele: Ziel[] = [
            { art: "pfuetze", index: 0, x: 0, z: 0 },
            { art: "haelfte", index: 1, x: 2.4, z: 0 },
            { art: "pfuetze", index: 2, x: 9, z: 9 },
        ];
        // Moving right at 8 per second: predicted 2 further on.
        const rechts = [{ t: 0, x: -0.8, z: 0 }, { t: 0.1, x: 0, z: 0 }, { t: 0.2, x: 0.8, z: 0 }];
        expect(zielen(ziele, rechts)?.index).toBe(1);
        // Standing still on the puddle: the puddle.
        expect(zielen(ziele, [{ t: 0, x: 0.3, z: 0 }])?.index).toBe(0);
        // Moving fast away: the prediction finds nothing and the latest point keeps the puddle.
        expect(zielen(ziele, [{ t: 0, x: 0, z: -2 }, { t: 0.1, x: 0, z: -0.5 }])?.index).toBe(0);
        expect(zielen(ziele, [{ t: 0, x: 5, z: 5 }])).toBeNull();
    });
});

describe("disturbances", () => {
    it("never take an open or targeted valve and keep to the level's maximum", () => {
        for (let seed = 1; seed < 40; seed++) {
            const l = new LaborLogik(gesaet(seed));
            l.start("spiel", STUFEN.mittel);
            l.ventile[0]!.offen = true;
            expect(l.stoerungGeben()).toBe(true);
            const erste = l.zora.aufgabe!.i;
            expect(erste).not.toBe(0);
            expect(erste).toBeLessThan(4);
            // Zora is busy now; a free half takes the next one, never the same valve.
            Object.assign(l.haelften[0]!, { aktiv: true, x: 4, z: 4 });
            expect(l.stoerungGeben()).toBe(true);
            const a = l.haelften[0]!.aufgabe;
            expect(a?.art === "ventil" && a.i !== erste && a.i !== 0 && a.i < 4).toBe(true);
            // One open and two targeted: the maximum of three is reached.
            Object.assign(l.haelften[1]!, { aktiv: true, x: -4, z: 4 });
            expect(l.stoerungGeben()).toBe(false);
            expect(l.haelften[1]!.aufgabe).toBeNull();
        }
    });
});

describe("a round", () => {
    it("on leicht: one split gives two halves; catching both wins with time left", () => {
        const l = new LaborLogik(gesaet(11));
        l.start("spiel", STUFEN.leicht);
        laufe(l, 152, 0.05, STILL, true);
        expect(l.teilungen).toBe(1);
        expect(l.haelften.filter((h) => h.aktiv).length).toBe(2);
        expect(l.zora.modus).toBe("weg");
        for (const i of [0, 1]) {
            const h = l.haelften[i]!;
            l.spieler.x = h.x + 0.5;
            l.spieler.z = h.z;
            l.spieler.ausfallPause = 0;
            l.spieler.aktion = 0;
            for (const v of l.ventile) v.offen = false;
            l.handeln();
        }
        expect(l.gefangen).toBe(2);
        l.schritt(0.05, STILL);
        expect(l.phase).toBe("ende");
        expect(l.ende).toBe("gefangen");
        expect(l.endZeit).toBeLessThan(240);
        expect(l.punkte).toBeGreaterThanOrEqual(2 * 600 + siegBonus(240 - l.endZeit, 100 * l.wasser) - 1);
    });

    it("a stunned half spills its full bucket without raising the water", () => {
        const l = new LaborLogik(gesaet(5));
        l.start("spiel", STUFEN.mittel);
        laufe(l, 1);
        const h = l.haelften[0]!;
        Object.assign(h, { aktiv: true, x: 0, z: -5.5, aufgabe: { art: "eimer", phase: "rein", sekunden: 0, geleert: false, seite: 1 } });
        l.spieler.x = 0;
        l.spieler.z = 3;
        l.wasser = 0.3;
        l.ereignisse.length = 0;
        expect(l.feuern(l.ziele().find((z) => z.art === "haelfte")!)).toBe(true);
        expect(h.betaeubt).toBe(5);
        expect(h.aufgabe).toBeNull();
        expect(l.ereignisse.some((e) => e.art === "spritzer")).toBe(true);
        l.schritt(0.05, STILL);
        expect(l.wasser).toBeCloseTo(0.3 + (0.05 * 0.1) / 100, 6);
    });

    it("a poured bucket raises the water by the level's amount", () => {
        const l = new LaborLogik(gesaet(5));
        l.start("spiel", STUFEN.schwer);
        laufe(l, 1);
        const h = l.haelften[0]!;
        Object.assign(h, { aktiv: true, x: 0, z: -3.55, aufgabe: { art: "eimer", phase: "giessen", sekunden: 0.9, geleert: false, seite: 1 } });
        l.spieler.z = 6;
        const vorher = l.wasser;
        for (let i = 0; i < 20; i++) l.schritt(0.05, STILL);
        expect(100 * (l.wasser - vorher)).toBeCloseTo(5 + 1 * (0.11 + 0.6 * l.offen), 0);
        expect(h.aufgabe).toBeNull();
    });

    it("the water at 100 % loses, and 240 s lose by time", () => {
        const l = new LaborLogik(gesaet(2));
        l.start("spiel", STUFEN.schwer);
        laufe(l, 240);
        expect(l.phase).toBe("ende");
        expect(l.ende).toBe("wasser");
        const z = new LaborLogik(gesaet(2));
        z.start("spiel", STUFEN.leicht);
        laufe(z, 1);
        z.schritt(0.05, STILL, 239.99);
        z.wasser = 0;
        z.schritt(0.05, STILL, 240);
        expect(z.ende).toBe("zeit");
    });

    it("exploring never ends; the doorway is open and the water stays below 97 %", () => {
        const l = new LaborLogik(gesaet(7));
        l.start("erkunden", STUFEN.leicht);
        laufe(l, 600, 0.1);
        expect(l.phase).toBe("spiel");
        expect(l.wasser).toBeLessThanOrEqual(0.97);
        expect(l.tuerOffen).toBe(true);
        l.spieler.x = 0;
        l.spieler.z = -7.5;
        for (let i = 0; i < 20; i++) l.schritt(0.05, { x: 0, z: -1 });
        expect(l.imTor).toBe(true);
    });
});

describe("the end", () => {
    it.each([
        { gewonnen: true, w: 39, rest: 26, zu: 0, gef: 2, n: 3 },
        { gewonnen: true, w: 39, rest: 25, zu: 0, gef: 2, n: 2 },
        { gewonnen: true, w: 64, rest: 100, zu: 0, gef: 2, n: 2 },
        { gewonnen: true, w: 65, rest: 100, zu: 0, gef: 2, n: 1 },
        { gewonnen: false, w: 100, rest: 0, zu: 3, gef: 1, n: 1 },
        { gewonnen: false, w: 100, rest: 0, zu: 3, gef: 0, n: 0 },
    ])("stars: won $gewonnen, water $w %, $rest s left, $zu + $gef → $n", ({ gewonnen, w, rest, zu, gef, n }) => {
        expect(sterne(gewonnen, w, rest, zu, gef)).toBe(n);
    });

    it("points for a win, rank and the lines for the chat", () => {
        expect(siegBonus(90.4, 33.6)).toBe(542 + 531 + 400);
        expect([rang(3599, STUFEN.leicht), rang(3600, STUFEN.leicht), rang(3200, STUFEN.mittel), rang(3199, STUFEN.mittel)]).toEqual(["Geselle", "Meister-Zidevevo", "Geselle", "Zidevevo"]);
        const zeilen = ergebnisZeilen({ grund: "zeit", punkte: 12345, sterne: 1, rekord: 12345, neuerRekord: true, zeit: 240, wasserProzent: 80, ventileZu: 4, gefangen: 0, haelftenGesamt: 2, stufe: STUFEN.mittel });
        expect(zeilen.map((z) => z.sprecher)).toEqual(["quonda", "quonda", "lehrling"]);
        expect(zeilen[0]!.text).toMatch(/^Stopp! „In die Ecke, Besen!/);
        expect(zeilen[1]!.text).toBe("Wer – und was – Technik schafft, braucht Weisheit, klug zu führen. Sonst wird der Diener rasch zum Herrn. Die Kräfte, die wir rufen, zu beherrschen – bleibt eine Kunst, die jeder lernen muss.");
        expect(zeilen[2]!.text).toBe("Die Zeit ist um … ★☆☆ · 12.345 Punkte · Stufe Geselle · neuer Rekord!");
        expect(versBlock(3)).toEqual(["Wer – und was –", "Technik schafft,", "braucht Weisheit,"]);
        expect(versBlock(6)).toEqual(["Sonst wird der Diener", "rasch zum Herrn."]);
        expect(versBlock(10)).toHaveLength(4);
    });

    it.each([
        { zeit: 0, phase: "spiel", teilungen: 0, text: "Halte das Labor trocken!", zaehler: "Ventile zu: 2" },
        { zeit: 140, phase: "spiel", teilungen: 0, text: "Gleich teilt sich Zora …", zaehler: "Ventile zu: 2" },
        { zeit: 150, phase: "spiel", teilungen: 1, text: "Fange alle Hälften!", zaehler: "1 / 2 Hälften" },
        { zeit: 167, phase: "spiel", teilungen: 1, text: "Zora kommt zurück …", zaehler: "1 / 2 Hälften", stufe: "mittel" },
        { zeit: 0, phase: "bereit", teilungen: 0, text: "Steuerung testen", zaehler: "W A S D · Klick = Plasma · E = Ventil · Rad = Zoom · Rechtsklick ziehen = Kamera" },
    ] as const)("task line at $zeit s: $text", ({ zeit, phase, teilungen, text, zaehler, ...r }) => {
        const stufe = STUFEN[("stufe" in r ? r.stufe : undefined) ?? "leicht"];
        expect(aufgabe({ modus: "spiel", phase, zeit, stufe, teilungen, ventileZu: 2, gefangen: 1, beruehrung: false })).toEqual({ text, zaehler });
    });

    it("the clock rounds the rest up", () => {
        expect([uhr(240), uhr(200.2), uhr(40), uhr(0.01), uhr(-3)]).toEqual(["04:00", "03:21", "00:40", "00:01", "00:00"]);
    });
});

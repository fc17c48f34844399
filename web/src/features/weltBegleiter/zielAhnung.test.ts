import { afterEach, describe, expect, it, vi } from "vitest";
import { TestStorage } from "../../shared/testStorage";
import { ahnungErlaubt } from "./zielSuche";
import { boxPasst, gefaehrlich, ZielAhnung, type AhnungUmgebung, type Box, type Kandidat } from "./zielAhnung";

interface Knopf {
    name: string;
    box: Box;
    da: boolean;
    zauber: boolean;
    geklickt: number;
}

function seite(knoepfe: Knopf[], an = () => true) {
    const u: AhnungUmgebung<Knopf> = {
        an,
        ziele: () => knoepfe.filter((k) => k.da).map((k): Kandidat<Knopf> => ({ el: k, box: k.box })),
        messen: (k) => (k.da ? k.box : null),
        markieren: (k, a) => (k.zauber = a),
        klicken: (k) => k.geklickt++,
    };
    return new ZielAhnung(u);
}

const knopf = (name: string, x: number, y: number): Knopf => ({ name, box: { x, y, w: 80, h: 32 }, da: true, zauber: false, geklickt: 0 });

/** The pointer moving right at 10 px per 60 Hz frame from (100, 300), one update per frame from `von` to `bis`. */
function nachRechts(a: ZielAhnung<Knopf>, von: number, bis: number) {
    for (let t = von; t <= bis; t += 1000 / 60) a.aktualisieren({ x: 100 + ((t - von) / 1000) * 600, y: 300 }, { x: 10, y: 0 }, t);
}

describe("the pointer aim", () => {
    it("locks the target ahead after 100 ms, marks it and lets go 1600 ms after the last fast move", () => {
        const vorn = knopf("vorn", 700, 300);
        const oben = knopf("oben", 400, 40);
        const a = seite([vorn, oben]);
        nachRechts(a, 0, 90);
        expect(a.vorhergesagt(90)).toBe(false);
        nachRechts(a, 100, 110);
        expect(a.aktuell()?.el).toBe(vorn);
        expect(vorn.zauber).toBe(true);
        // The pointer rests from t = 110: still valid until 1710, released after it.
        a.aktualisieren({ x: 170, y: 300 }, { x: 0, y: 0 }, 1700);
        expect(a.aktuell(1700)?.el).toBe(vorn);
        a.aktualisieren({ x: 170, y: 300 }, { x: 0, y: 0 }, 1720);
        expect(a.aktuell(1720)).toBeNull();
        expect(vorn.zauber).toBe(false);
        expect(oben.zauber).toBe(false);
    });

    it("presses the locked target once and forgets it; a vanished target is not pressed", () => {
        const vorn = knopf("vorn", 700, 300);
        const a = seite([vorn]);
        nachRechts(a, 0, 150);
        expect(a.druecken()).toBe(true);
        expect(vorn.geklickt).toBe(1);
        expect(a.druecken()).toBe(false);
        nachRechts(a, 200, 350);
        vorn.da = false;
        expect(a.druecken()).toBe(false);
        expect(vorn.geklickt).toBe(1);
    });

    it("ignores slow pointers, targets behind or too close and the box the pointer is in", () => {
        const hinten = knopf("hinten", 20, 300);
        const nah = knopf("nah", 150, 300);
        const a = seite([hinten, nah]);
        nachRechts(a, 0, 300);
        expect(a.vorhergesagt()).toBe(false);
        const langsam = seite([knopf("vorn", 700, 300)]);
        for (let t = 0; t < 500; t += 16) langsam.aktualisieren({ x: 100 + t * 0.2, y: 300 }, { x: 3, y: 0 }, t);
        expect(langsam.vorhergesagt()).toBe(false);
    });

    it("never predicts while switched off", () => {
        const vorn = knopf("vorn", 700, 300);
        const a = seite([vorn], () => false);
        nachRechts(a, 0, 300);
        expect(a.vorhergesagt()).toBe(false);
        expect(vorn.zauber).toBe(false);
    });
});

describe("target rules", () => {
    afterEach(() => vi.unstubAllGlobals());

    it.each([
        { name: "a plain button", texte: ["reihe-knopf", "Galerie", null], gefahr: false },
        { name: "a delete class", texte: ["wb-delete", null, null], gefahr: true },
        { name: "a German label", texte: ["knopf", "Notiz löschen", null], gefahr: true },
        { name: "a closing title", texte: ["x", null, "Schliessen"], gefahr: true },
        { name: "a trash icon", texte: ["TrashCan", null, null], gefahr: true },
    ])("names: $name", ({ texte, gefahr }) => expect(gefaehrlich(...texte)).toBe(gefahr));

    it.each([
        { name: "a normal button", box: { x: 100, y: 100, w: 80, h: 30 }, passt: true },
        { name: "smaller than 18 px", box: { x: 100, y: 100, w: 17, h: 30 }, passt: false },
        { name: "larger than 520 px", box: { x: 400, y: 100, w: 521, h: 30 }, passt: false },
        { name: "off screen", box: { x: -100, y: 100, w: 80, h: 30 }, passt: false },
        { name: "partly on screen", box: { x: 1020, y: 100, w: 80, h: 30 }, passt: true },
    ])("sizes: $name", ({ box, passt }) => expect(boxPasst(box, 1024, 768)).toBe(passt));

    it.each([
        { name: "on by default", werte: {}, weniger: false, an: true },
        { name: "off with quonda.ahnung 0", werte: { "quonda.ahnung": "0" }, weniger: false, an: false },
        { name: "off with quonda.plasma 0", werte: { "quonda.plasma": "0" }, weniger: false, an: false },
        { name: "off with reduced motion", werte: {}, weniger: true, an: false },
    ])("switch: $name", ({ werte, weniger, an }) => {
        const s = new TestStorage();
        for (const [k, v] of Object.entries(werte)) s.setItem(k, v);
        vi.stubGlobal("localStorage", s);
        vi.stubGlobal("matchMedia", () => ({ matches: weniger }));
        expect(ahnungErlaubt()).toBe(an);
    });
});

import { describe, expect, it } from "vitest";
import {
    bewegungWahl,
    flugAnsicht,
    flugBild,
    gehBildMs,
    poseWahl,
    START_ZUSTAND,
    uebergang,
    zustandAus,
    type Ansicht,
    type MiniBewegung,
} from "./figurWahl";

const alles = () => true;
const z = (teil: Partial<typeof START_ZUSTAND>) => ({ ...START_ZUSTAND, ...teil });

describe("transition motions", () => {
    it.each([
        { name: "sitting down", alt: "geht", neu: "sitzt", soll: "hinsetzen" },
        { name: "falling asleep from standing", alt: "steht", neu: "schlaeft", soll: "hinsetzen" },
        { name: "falling asleep while sitting", alt: "sitzt", neu: "schlaeft", soll: null },
        { name: "getting up to walk", alt: "sitzt", neu: "geht", soll: "aufstehen" },
        { name: "waking to fly gets up first", alt: "schlaeft", neu: "fliegt", soll: "aufstehen" },
        { name: "caught while sitting", alt: "sitzt", neu: "haengt", soll: null },
        { name: "native stand-up plays its own motion", alt: "sitzt", neu: "steht_auf", soll: null },
        { name: "taking off", alt: "geht", neu: "fliegt", soll: "abflug" },
        { name: "thrown from the hand", alt: "haengt", neu: "fliegt", soll: null },
        { name: "thrown while carried", alt: "getragen", neu: "fliegt", soll: null },
        { name: "landing to stand", alt: "fliegt", neu: "steht", soll: "landen" },
        { name: "landing to walk", alt: "fliegt", neu: "geht", soll: "landen" },
        { name: "no change", alt: "geht", neu: "geht", soll: null },
    ])("$name", ({ alt, neu, soll }) => {
        expect(uebergang(alt as MiniBewegung, neu as MiniBewegung, alles)).toBe(soll);
    });

    it("plays only what the figure has", () => {
        expect(uebergang("geht", "sitzt", (n) => n !== "hinsetzen")).toBeNull();
    });
});

describe("motion and pose", () => {
    const ohne = (...fehlt: string[]) => (n: string) => !fehlt.includes(n);
    it.each([
        { name: "walking up", zu: { bewegung: "geht", hv: -1 }, hat: alles, soll: "gehen-hoch" },
        { name: "walking down without its frames", zu: { bewegung: "geht", hv: 1 }, hat: ohne("gehen-runter"), soll: "gehen" },
        { name: "standing", zu: { bewegung: "steht" }, hat: alles, soll: "ruhe" },
        { name: "dancing without a dance", zu: { bewegung: "tanzt" }, hat: ohne("tanzen"), soll: "zappeln" },
        { name: "flying without flight frames walks", zu: { bewegung: "fliegt" }, hat: ohne("fliegen"), soll: "gehen" },
        { name: "carried wriggles", zu: { bewegung: "getragen" }, hat: alles, soll: "zappeln" },
        { name: "sleeping is a pose picture", zu: { bewegung: "schlaeft" }, hat: alles, soll: null },
    ])("$name", ({ zu, hat, soll }) => {
        expect(bewegungWahl(z(zu as never), null, hat)).toBe(soll);
    });

    it.each([
        { name: "waiting while the answer streams talks", modus: "wartet", spricht: true, ms: 0, soll: "reden" },
        { name: "waiting for the first word thinks", modus: "wartet", spricht: false, ms: 0, soll: "denken" },
        { name: "typing rests", modus: "tippen", spricht: false, ms: 0, soll: "ruhe" },
        { name: "the menu wriggles for 3 s", modus: "menue", spricht: false, ms: 2999, soll: "zappeln" },
        { name: "then rests", modus: "menue", spricht: false, ms: 3000, soll: "ruhe" },
    ])("caught: $name", ({ modus, spricht, ms, soll }) => {
        expect(bewegungWahl(z({ bewegung: "haengt" }), { modus: modus as never, spricht, haengtMs: ms }, alles)).toBe(soll);
    });

    it.each([
        { name: "flying with a flight pose", bewegung: "fliegt", o: { kannFliegen: true, eigenZappeln: false }, soll: "fliegen" },
        { name: "flying without", bewegung: "fliegt", o: { kannFliegen: false, eigenZappeln: false }, soll: "laeuft" },
        { name: "an own figure wriggles", bewegung: "haengt", o: { kannFliegen: false, eigenZappeln: true }, soll: "zappeln" },
        { name: "others hang spread out", bewegung: "getragen", o: { kannFliegen: false, eigenZappeln: false }, soll: "vitruvian" },
        { name: "standing up stands", bewegung: "steht_auf", o: { kannFliegen: false, eigenZappeln: false }, soll: "steht" },
        { name: "the caught panel talks", bewegung: "haengt", o: { kannFliegen: false, eigenZappeln: true, panelBewegung: "reden" }, soll: "redet" },
    ])("pose: $name", ({ bewegung, o, soll }) => {
        expect(poseWahl(z({ bewegung: bewegung as MiniBewegung }), o)).toBe(soll);
    });

    it("keeps known fields of a partial or malformed report", () => {
        const neu = zustandAus({ bewegung: "fliegt", winkel: "x", figur: "", groesse: 0 }, z({ winkel: 12, groesse: 120 }));
        expect(neu).toMatchObject({ bewegung: "fliegt", winkel: 12, figur: "quonda", groesse: 120 });
        expect(zustandAus({ bewegung: "rennt" }, START_ZUSTAND).bewegung).toBe("steht");
    });
});

describe("walking frame time", () => {
    it.each([
        { name: "slow walking keeps the table", groesse: 96, tempo: 20, soll: null },
        { name: "120 px/s at 96 px", groesse: 96, tempo: 120, soll: 75 },
        { name: "very fast is clamped", groesse: 96, tempo: 900, soll: 50 },
        { name: "large and slow is clamped", groesse: 320, tempo: 40, soll: 170 },
    ])("$name", ({ groesse, tempo, soll }) => {
        expect(gehBildMs(groesse, tempo, 8)).toBe(soll);
    });
});

describe("flight views", () => {
    it("turns from 40° up to 20° and 10° with hysteresis", () => {
        let v: Ansicht | null = null;
        const folge = [-40, -20, -10].map((w) => (v = flugAnsicht(w, false, v)));
        expect(folge).toEqual(["rechts-oben", "rechts-oben", "rechts"]);
    });

    it.each([
        { name: "level flight to the left", winkel: 0, links: true, soll: "links" },
        { name: "left negates the direction", winkel: -40, links: true, soll: "links-unten" },
        { name: "straight down", winkel: 90, links: false, soll: "unten" },
        { name: "wraps past 180°", winkel: 170, links: false, soll: "links" },
    ])("$name", ({ winkel, links, soll }) => {
        expect(flugAnsicht(winkel, links, null)).toBe(soll);
    });

    it("sizes a still from the longest side", () => {
        const m = { laengste: 640, ansichten: { "rechts-oben": { datei: "rechts-oben.webp", w: 530, h: 376 } } };
        const b = flugBild(m, "rechts-oben", 96)!;
        expect(b.w).toBeCloseTo(530 * 0.2175);
        expect(b.h).toBeCloseTo(376 * 0.2175);
        expect(b.mitteUeberFuss).toBeCloseTo(43.2);
        expect(flugBild(m, "oben", 96)).toBeNull();
    });
});

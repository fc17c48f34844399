import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AbbruchSteuerung, type AbbruchStufe } from "./abbrechen";
import { LaufZustand, minutenRest, mss, stufenMarken, type StudioLaufMeldung } from "./laufZustand";

const m = (stufe: string, schritt = 0, von = 0, sek_pro_schritt = 0, fertig = false): StudioLaufMeldung => ({
    prompt_id: "p1",
    stufe,
    schritt,
    von,
    sek_pro_schritt,
    fertig,
});

describe("run state", () => {
    it.each([
        { what: "5 of 20 at 30 s", r: m("Video berechnen", 5, 20, 30), min: 8 },
        { what: "almost done still says 1", r: m("Video berechnen", 19, 20, 5), min: 1 },
        { what: "schritt = von", r: m("Video berechnen", 20, 20, 30), min: null },
        { what: "von 0", r: m("Modelle laden"), min: null },
        { what: "no pace yet", r: m("Video berechnen", 1, 20, 0), min: null },
    ])("minutes left: $what", ({ r, min }) => {
        expect(minutenRest(r)).toBe(min);
    });

    it("marks stages, keeps them past a cancel and clears them for a new job", () => {
        const z = new LaufZustand();
        const gemeldet = vi.fn();
        z.abonnieren(gemeldet);
        z.lauf(m("Warten auf das Studio"));
        z.lauf(m("Modelle laden"));
        z.lauf(m("Text verstehen"));
        z.lauf(m("Warten auf das Studio"));
        expect(stufenMarken(z.get())).toEqual(["erledigt", "erledigt", "wartet", "wartet", "wartet", "wartet"]);
        z.lauf(m("Video berechnen", 5, 20, 30));
        expect(stufenMarken(z.get())).toEqual(["erledigt", "erledigt", "erledigt", "aktiv", "wartet", "wartet"]);
        z.lauf(m("Abgebrochen", 0, 0, 0, true));
        expect(z.get().ende).toBe("abgebrochen");
        expect(z.get().meldung).toBeNull();
        expect(stufenMarken(z.get())).toEqual(["erledigt", "erledigt", "erledigt", "gestoppt", "wartet", "wartet"]);
        z.auftrag();
        expect(z.get().ende).toBeNull();
        expect(stufenMarken(z.get())).toEqual(Array(6).fill("wartet"));
        z.lauf(m("Fertig", 0, 0, 0, true));
        expect(stufenMarken(z.get())).toEqual(Array(6).fill("erledigt"));
        expect(gemeldet).toHaveBeenCalledTimes(8);
    });

    it("writes m:ss", () => {
        expect([mss(0), mss(65_900), mss(600_000)]).toEqual(["0:00", "1:05", "10:00"]);
    });
});

describe("cancel control", () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    function steuerung(abbrechen: () => Promise<unknown> = async () => null, sofort: () => Promise<unknown> = async () => null) {
        const stufen: AbbruchStufe[] = [];
        const c = new AbbruchSteuerung({ abbrechen, sofortStoppen: sofort, geaendert: (s) => stufen.push(s) });
        return { c, stufen };
    }

    it("offers to stop at once after 20 quiet seconds; each report restarts the timer", async () => {
        const { c } = steuerung();
        await c.klick();
        expect(c.stufe).toBe("laeuft");
        vi.advanceTimersByTime(15_000);
        c.meldung();
        vi.advanceTimersByTime(15_000);
        expect(c.stufe).toBe("laeuft");
        vi.advanceTimersByTime(5_000);
        expect(c.stufe).toBe("haengt");
        await c.klick();
        expect(c.stufe).toBe("bereit");
    });

    it("a final state returns it to bereit and stops the timer", async () => {
        const { c, stufen } = steuerung();
        await c.klick();
        c.ende();
        vi.advanceTimersByTime(30_000);
        expect(stufen).toEqual(["laeuft", "bereit"]);
    });

    it.each([
        { what: "a failed cancel returns to bereit with its text", weg: ["bereit"], stufe: "bereit" },
        { what: "a failed restart returns to haengt with its text", weg: ["bereit", "haengt"], stufe: "haengt" },
    ])("$what", async ({ weg, stufe }) => {
        const scheitert = async () => {
            throw "Studio antwortet nicht";
        };
        const { c } = weg.length === 1 ? steuerung(scheitert) : steuerung(async () => null, scheitert);
        await c.klick();
        if (weg.length === 2) {
            vi.advanceTimersByTime(20_000);
            await c.klick();
        }
        expect(c.stufe).toBe(stufe);
        expect(c.fehler).toBe("Studio antwortet nicht");
    });
});

import { describe, expect, it, vi } from "vitest";
import type { StudioStatus } from "../../bridge/commands";
import { elemente, nachFortschritt, startenUndWarten, startenUndWartenFigur, statusKey, type StartUmgebung } from "./studioStatus";

const st = (installed: boolean, running: boolean, model: string | null, reparatur_noetig = false): StudioStatus => ({
    installed,
    running,
    model,
    reparatur_noetig,
});

describe("Studio panel per status", () => {
    it.each([
        { what: "no answer yet", s: null, key: "st.checking", e: ["stil", "bildquelle", "ordner"] },
        { what: "not installed", s: st(false, false, null), key: "ui.notInstalled", e: ["installieren", "stil", "bildquelle", "ordner"] },
        { what: "installed, no model", s: st(true, false, null), key: "st.noModel", e: ["stil", "bildquelle", "kataloge", "ordner"] },
        { what: "installed, stopped", s: st(true, false, "m.safetensors"), key: "st.stopped", e: ["stil", "bildquelle", "kataloge", "starten", "ordner"] },
        { what: "needs repair", s: st(true, false, "m", true), key: "st.stopped", e: ["reparieren", "stil", "bildquelle", "kataloge", "starten", "ordner"] },
        { what: "running", s: st(true, true, "m"), key: "st.running", e: ["stil", "bildquelle", "kataloge", "stoppen", "ordner", "bereit"] },
    ])("$what", ({ s, key, e }) => {
        expect(statusKey(s)).toBe(key);
        expect(elemente(s)).toEqual(e);
    });
});

describe("progress events on the panel", () => {
    it.each([
        { what: "a message keeps an install busy", stage: "download", busy: true, abfragen: false },
        { what: "\"error\" clears busy and asks again", stage: "error", busy: false, abfragen: true },
        { what: "\"installed\" clears busy and asks again", stage: "installed", busy: false, abfragen: true },
    ])("$what", ({ stage, busy, abfragen }) => {
        expect(nachFortschritt({ busy: true, meldung: null }, { stage, message: "m" })).toEqual({ busy, meldung: "m", abfragen });
    });
});

function umgebung(laeuftAb: number | null, startFehler = false) {
    let fragen = 0;
    const u: StartUmgebung & { fragen: () => number } = {
        status: async () => {
            fragen++;
            return st(true, laeuftAb !== null && fragen > laeuftAb, "m");
        },
        starten: vi.fn(async () => {
            if (startFehler) throw "Studio konnte nicht starten: kaputt";
        }),
        warten: vi.fn(async () => {}),
        fragen: () => fragen,
    };
    return u;
}

describe("start and wait", () => {
    it.each([
        { what: "already running: no start", laeuftAb: 0, ergebnis: true, starts: 0, fragen: 1 },
        { what: "up at the third poll", laeuftAb: 3, ergebnis: true, starts: 1, fragen: 4 },
        { what: "gives up after 90 polls", laeuftAb: null, ergebnis: false, starts: 1, fragen: 91 },
    ])("$what", async ({ laeuftAb, ergebnis, starts, fragen }) => {
        const u = umgebung(laeuftAb);
        const linie = vi.fn();
        expect(await startenUndWarten(u, linie, "startet")).toBe(ergebnis);
        expect(u.starten).toHaveBeenCalledTimes(starts);
        expect(u.fragen()).toBe(fragen);
        expect(linie).toHaveBeenLastCalledWith(null);
        if (starts) expect(linie).toHaveBeenCalledWith({ pct: null, stage: "startet" });
    });

    it("a failing start yields false and clears the line", async () => {
        vi.spyOn(console, "error").mockImplementation(() => {});
        const u = umgebung(null, true);
        const linie = vi.fn();
        expect(await startenUndWarten(u, linie, "x")).toBe(false);
        expect(linie).toHaveBeenLastCalledWith(null);
    });

    it("figure editor variant: tells about a missing Studio, fails after 90 misses", async () => {
        const zeigen = vi.fn();
        const fehlt: StartUmgebung = { status: async () => st(false, false, null), starten: vi.fn(), warten: async () => {} };
        expect(await startenUndWartenFigur(fehlt, zeigen)).toBe(false);
        expect(zeigen).toHaveBeenCalledWith(expect.stringContaining("noch nicht eingerichtet"));
        await expect(startenUndWartenFigur(umgebung(null), zeigen)).rejects.toThrow("Das Bildstudio ist nicht angesprungen.");
        expect(await startenUndWartenFigur(umgebung(2), zeigen)).toBe(true);
    });
});

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { lichtRuhig, ruhigGespeichert } from "../../shared/ruhig";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import { lichtRuhigSchalten } from "./licht";

const wenigerBewegung = (an: boolean) => vi.stubGlobal("matchMedia", (q: string) => ({ matches: an && q.includes("reduce") }));

beforeEach(() => vi.stubGlobal("localStorage", new TestStorage()));
afterEach(() => vi.unstubAllGlobals());

describe("calm light flag", () => {
    it.each([
        { name: "nothing stored, reduced motion", wert: null, weniger: true, ruhig: true },
        { name: "nothing stored, full motion", wert: null, weniger: false, ruhig: false },
        { name: "a stored 0 wins over reduced motion", wert: "0", weniger: true, ruhig: false },
        { name: "a stored 1 wins over full motion", wert: "1", weniger: false, ruhig: true },
        { name: "an unreadable value falls back to the system", wert: "ja", weniger: true, ruhig: true },
    ])("$name", ({ wert, weniger, ruhig }) => {
        expect(ruhigGespeichert(wert, weniger)).toBe(ruhig);
    });

    it("ticking stores 1 and calms the effects; unticking stores 0, which then wins, and switches nothing back on", () => {
        wenigerBewegung(true);
        const store = erzeugeAppStore();
        expect(lichtRuhig()).toBe(true);
        lichtRuhigSchalten(true, store);
        expect(localStorage.getItem("spiele.ruhig")).toBe("1");
        const s = store.getState();
        expect([s.plasmaAn, s.partikelAn, s.wellenAn]).toEqual([false, false, false]);

        lichtRuhigSchalten(false, store);
        expect(localStorage.getItem("spiele.ruhig")).toBe("0");
        expect(lichtRuhig()).toBe(false);
        const n = store.getState();
        expect([n.plasmaAn, n.partikelAn, n.wellenAn]).toEqual([false, false, false]);
    });
});

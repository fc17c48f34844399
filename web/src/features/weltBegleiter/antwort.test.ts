import { afterEach, describe, expect, it, vi } from "vitest";
import { TestStorage } from "../../shared/testStorage";
import { antwortAuf, blasenText, WEITER } from "./antwort";
import { menueLage } from "./darstellung";
import { weltMassLesen, weltMassSchreiben } from "./weltEinstellungen";

describe("the answer bubble", () => {
    it.each([
        { name: "no answer yet shows an ellipsis", text: null, erwartet: "…" },
        { name: "a short answer stands as it is", text: "Hallo!", erwartet: "Hallo!" },
        { name: "exactly 420 characters are not cut", text: "a".repeat(420), erwartet: "a".repeat(420) },
        { name: "421 characters are cut with a pointer to the chat", text: "a".repeat(421), erwartet: "a".repeat(420) + WEITER },
        { name: "emoji count as one character each", text: "🌟".repeat(421), erwartet: "🌟".repeat(420) + WEITER },
    ])("$name", ({ text, erwartet }) => expect(blasenText(text)).toBe(erwartet));

    it("takes the newest assistant message from 1.5 s before the question on", () => {
        const um = Date.parse("2026-12-17T10:00:00.000Z");
        const m = (role: "user" | "assistant", content: string, iso: string) => ({ role, content, createdAt: iso });
        const alt = m("assistant", "alt", "2026-12-17T09:59:58.000Z");
        expect(antwortAuf([alt, m("user", "frage", "2026-12-17T10:00:00.000Z")], um)).toBeNull();
        const knapp = m("assistant", "knapp", "2026-12-17T09:59:58.600Z");
        expect(antwortAuf([alt, knapp], um)).toBe("knapp");
        expect(antwortAuf([alt, knapp, m("assistant", "neu", "2026-12-17T10:00:02.000Z"), m("user", "x", "2026-12-17T10:00:03.000Z")], um)).toBe("neu");
    });
});

describe("the world companion's size and distance", () => {
    afterEach(() => vi.unstubAllGlobals());

    it.each([
        { name: "nothing stored gives the defaults", gespeichert: null, erwartet: { groesse: 150, abstand: 34 } },
        { name: "values inside the ranges stay", gespeichert: '{"groesse":200,"abstand":0}', erwartet: { groesse: 200, abstand: 0 } },
        { name: "values outside are limited", gespeichert: '{"groesse":9,"abstand":400}', erwartet: { groesse: 56, abstand: 100 } },
        { name: "a non-numeric distance gives 34", gespeichert: '{"groesse":320,"abstand":"weit"}', erwartet: { groesse: 320, abstand: 34 } },
        { name: "broken JSON gives the defaults", gespeichert: "{", erwartet: { groesse: 150, abstand: 34 } },
    ])("$name", ({ gespeichert, erwartet }) => {
        const s = new TestStorage();
        if (gespeichert !== null) s.setItem("quonda.welt.begleiter", gespeichert);
        vi.stubGlobal("localStorage", s);
        expect(weltMassLesen()).toEqual(erwartet);
    });

    it("writes one field and keeps the other", () => {
        vi.stubGlobal("localStorage", new TestStorage());
        weltMassSchreiben({ groesse: 96 });
        weltMassSchreiben({ abstand: 12 });
        expect(weltMassLesen()).toEqual({ groesse: 96, abstand: 12 });
    });
});

describe("where the menu opens", () => {
    it.each([
        { name: "below the feet when it fits", fuss: { x: 640, y: 300 }, oben: 308, unten: null },
        { name: "above the head near the bottom", fuss: { x: 640, y: 700 }, oben: null, unten: 800 - (700 - 150 - 8) },
        { name: "below when there is more room below than above", fuss: { x: 640, y: 330 }, oben: 338, unten: null },
    ])("$name", ({ fuss, oben, unten }) => {
        const l = menueLage(fuss, 150, 1280, 800);
        expect([l.oben, l.unten]).toEqual([oben, unten]);
        expect(l.blaseUnten).toBe(800 - (fuss.y - 150 - 18));
    });

    it("keeps the menu inside the window sideways", () => {
        expect(menueLage({ x: 5, y: 300 }, 150, 1280, 800).x).toBe(178);
        expect(menueLage({ x: 1275, y: 300 }, 150, 1280, 800).x).toBe(1280 - 178);
    });
});

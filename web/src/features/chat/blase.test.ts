import { describe, expect, it } from "vitest";
import { erzeugeAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";
import { entwurfSchluessel, finde, frageZeile, gekuerzt, gezeigteGroesse, groesseKlemmen, versatzKlemmen, ziehen } from "./blase";

const fenster = { breite: 1200, hoehe: 900 };

describe("the bubble's size", () => {
    it.each([
        { what: "a size inside the limits stays", w: 700, h: 400, f: fenster, out: { breite: 700, hoehe: 400 } },
        { what: "too narrow and too low grow to 360 × 150", w: 100, h: 20, f: fenster, out: { breite: 360, hoehe: 150 } },
        { what: "too wide and too high stop at 1100 × 650", w: 2000, h: 2000, f: fenster, out: { breite: 1100, hoehe: 650 } },
        { what: "a small window cuts below 1100 and 720", w: 2000, h: 2000, f: { breite: 800, hoehe: 600 }, out: { breite: 764, hoehe: 350 } },
        { what: "a tiny window still allows 320 × 160", w: 2000, h: 2000, f: { breite: 300, hoehe: 300 }, out: { breite: 320, hoehe: 160 } },
    ])("dragging: $what", ({ w, h, f, out }) => {
        expect(groesseKlemmen(w, h, f)).toEqual(out);
    });

    it.each([
        { what: "2000 stored shows the window width minus 36", w: 2000, h: 300, out: { breite: 1164, hoehe: 300 } },
        { what: "a stored size below the drag limit is shown as it is", w: 200, h: 100, out: { breite: 200, hoehe: 100 } },
        { what: "no positive number counts as the default", w: -5, h: "x", out: { breite: 652, hoehe: 320 } },
        { what: "NaN counts as the default", w: Number.NaN, h: 0, out: { breite: 652, hoehe: 320 } },
    ])("shown: $what", ({ w, h, out }) => {
        expect(gezeigteGroesse(w, h, fenster)).toEqual(out);
    });

    it("the first drag of a grip brings a stored 2000 back to at most 1100", () => {
        const shown = gezeigteGroesse(2000, 300, { breite: 2400, hoehe: 900 });
        expect(shown.breite).toBe(2000);
        expect(ziehen({ x: 0, y: 100, ...shown }, "e", 1, 0, { breite: 2400, hoehe: 900 }).breite).toBe(1100);
    });

    it.each([
        { what: "the west grip keeps the east edge", g: "w" as const, dx: 50, dy: 0, out: { x: 150, y: 100, breite: 600, hoehe: 300 } },
        { what: "the north grip keeps the south edge", g: "n" as const, dx: 0, dy: -40, out: { x: 100, y: 60, breite: 650, hoehe: 340 } },
        { what: "the south-east grip keeps the top-left", g: "se" as const, dx: 10, dy: 10, out: { x: 100, y: 100, breite: 660, hoehe: 310 } },
        { what: "clamped on the west keeps the east edge", g: "w" as const, dx: 500, dy: 0, out: { x: 390, y: 100, breite: 360, hoehe: 300 } },
    ])("grips: $what", ({ g, dx, dy, out }) => {
        expect(ziehen({ x: 100, y: 100, breite: 650, hoehe: 300 }, g, dx, dy, fenster)).toEqual(out);
    });

    it.each([
        { what: "inside stays", x: 100, y: 100, out: { x: 100, y: 100 } },
        { what: "far left keeps 80 px inside", x: -5000, y: 100, out: { x: 92 - 652, y: 100 } },
        { what: "far right keeps 80 px inside", x: 5000, y: 100, out: { x: 1200 - 92, y: 100 } },
        { what: "never above 12 px", x: 0, y: -50, out: { x: 0, y: 12 } },
        { what: "40 px stay above the bottom margin", x: 0, y: 5000, out: { x: 0, y: 900 - 52 } },
    ])("offset: $what", ({ x, y, out }) => {
        expect(versatzKlemmen(x, y, 652, fenster)).toEqual(out);
    });
});

describe("what messages show", () => {
    const m = (content: string, role: "user" | "assistant" = "assistant"): ChatMessage => ({ id: "x", role, content, createdAt: "2026-12-16T09:05:00.000Z" });
    const lang = `${"a".repeat(355)}     ${"b".repeat(140)}`;

    it.each([
        { what: "a 500-character answer while last is whole", msg: m(lang), last: true, out: null },
        { what: "once a newer message follows: 360 trimmed and …", msg: m(lang), last: false, out: `${"a".repeat(355)}…` },
        { what: "420 characters stay whole", msg: m("c".repeat(420)), last: false, out: null },
        { what: "a user message is never shortened", msg: m(lang, "user"), last: false, out: null },
    ])("$what", ({ msg, last, out }) => {
        expect(gekuerzt(msg, last)).toBe(out);
    });

    it("a question row has the time and at most 40 characters plus …", () => {
        const zeile = frageZeile(m("q".repeat(43), "user"));
        expect(zeile.zeit).toMatch(/^\d\d:05$/);
        expect(zeile.text).toBe(`${"q".repeat(40)}…`);
        expect(frageZeile(m("q".repeat(42), "user")).text).toBe("q".repeat(42));
    });

    it("the finder matches case-insensitively, not overlapping, not across pieces", () => {
        expect(finde(["Aaaa", "xa", "ax"], " AA ")).toEqual([
            { stueck: 0, start: 0, ende: 2 },
            { stueck: 0, start: 2, ende: 4 },
        ]);
        expect(finde(["abc"], "   ")).toEqual([]);
    });
});

describe("drafts", () => {
    it("survive switching conversations, and an empty draft is removed", () => {
        const store = erzeugeAppStore();
        const s = () => store.getState();
        s().setEntwurf(entwurfSchluessel({ id: "c-1" }), { text: "halb fertig", bild: null });
        s().setEntwurf(entwurfSchluessel({ id: "c-2" }), { text: "", bild: "iVBO" });
        s().setEntwurf(entwurfSchluessel(null), { text: "zuhause", bild: null });
        expect(s().entwuerfe).toEqual({ "c-1": { text: "halb fertig", bild: null }, "c-2": { text: "", bild: "iVBO" }, _start: { text: "zuhause", bild: null } });
        s().setEntwurf("c-2", { text: "", bild: null });
        expect(Object.keys(s().entwuerfe)).toEqual(["c-1", "_start"]);
    });
});

import { describe, expect, it } from "vitest";
import { erzeugeAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";
import { figurOben } from "../fenster/geometrie";
import {
    ABSTAND,
    desktopPlatz,
    entwurfSchluessel,
    finde,
    frageZeile,
    gekuerzt,
    gezeigteGroesse,
    groesseKlemmen,
    versatzKlemmen,
    ziehen,
    type Rechteck,
} from "./blase";

const fenster = { breite: 1200, hoehe: 900 };

describe("the desktop bubble's default place", () => {
    // The spiral's box as it lies around the figure's stage (its centre 368 px above the bottom edge), with the
    // first area's moons open: the same at every window size.
    const ring = (b: number, h: number): Rechteck => ({ x: b / 2 - 289, y: h - 653, breite: 569, hoehe: 539 });
    const standard = { breite: 652, hoehe: 320 };
    const deckt = (a: Rechteck, b: Rechteck) => a.x < b.x + b.breite && b.x < a.x + a.breite && a.y < b.y + b.hoehe && b.y < a.y + a.hoehe;
    it.each([
        { what: "the overlay: the default size above the ring", b: 940, h: 1000, blatt: false, out: { x: 144, y: 1000 - 653 - ABSTAND - 320, breite: 652, hoehe: 320 } },
        { what: "1920 x 1080: the default size above the ring", b: 1920, h: 1080, blatt: false, out: { x: 634, y: 1080 - 653 - ABSTAND - 320, breite: 652, hoehe: 320 } },
        { what: "1440 x 900: beside the ring, narrower and taller", b: 1440, h: 900, blatt: false, out: { x: 1008, breite: 420, hoehe: (320 * 652) / 420 } },
        { what: "1024 x 700: a narrow column beside the ring down to the control row", b: 1024, h: 700, blatt: false, out: { x: 800, y: 12, breite: 212, hoehe: 700 - 118 - ABSTAND - 12 } },
        { what: "with the whiteboard's sheet open, right of the sheet's room", b: 940, h: 1000, blatt: true, out: { x: 452, y: 12, breite: 476, hoehe: 1000 - 653 - ABSTAND - 12 } },
    ])("$what", ({ b, h, blatt, out }) => {
        const f = { breite: b, hoehe: h };
        const nav = ring(b, h);
        const r = desktopPlatz(f, standard, { nav, hub: 0, seite: 0, blatt });
        expect(r).toMatchObject(Object.fromEntries(Object.entries(out).map(([k, v]) => [k, expect.closeTo(v, 1)])));
        // Never over the navigation, the figure's box or the control row, and inside the window's margins.
        const oben = figurOben(h, 0);
        for (const frei of [nav, { x: b / 2 - 115, y: oben, breite: 230, hoehe: h - oben }, { x: 0, y: h - 118, breite: b, hoehe: 118 }]) expect(deckt(r, frei)).toBe(false);
        expect([r.x >= 12, r.y >= 12, r.x + r.breite <= b - 12, r.y + r.hoehe <= h - 12]).toEqual([true, true, true, true]);
    });

    it("follows the navigation's lift and leaves a bubble that fits where it is", () => {
        const r = desktopPlatz({ breite: 1920, hoehe: 1080 }, { breite: 500, hoehe: 200 }, { nav: { ...ring(1920, 1080), y: 1080 - 653 - 60 }, hub: 60, seite: 0, blatt: false });
        expect(r).toEqual({ x: 710, y: 1080 - 653 - 60 - ABSTAND - 200, breite: 500, hoehe: 200 });
    });

    it("shrinks to a short bubble above the ring where nothing else is free, and stands where it always stood where nothing is", () => {
        // The overlay at zoom 1.25 (752 x 800 client pixels): 127 px above the ring.
        const eng = desktopPlatz({ breite: 752, hoehe: 800 }, standard, { nav: ring(752, 800), hub: 0, seite: 0, blatt: false });
        expect(eng).toEqual({ x: 50, y: 12, breite: 652, hoehe: 800 - 653 - ABSTAND - 12 });
        const voll = desktopPlatz({ breite: 600, hoehe: 600 }, standard, { nav: { x: 0, y: 0, breite: 600, hoehe: 600 }, hub: 0, seite: 0, blatt: false });
        expect(voll).toEqual({ x: -26, y: 120, breite: 652, hoehe: 320 });
    });
});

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

import { afterEach, describe, expect, it, vi } from "vitest";
import { TestStorage } from "../../shared/testStorage";
import type { OrbitNode } from "../../store/types";
import {
    auswahlSchritt,
    kreisRadius,
    lupeLaden,
    namensText,
    packTree,
    sonneLegen,
    sonnenPlatzieren,
    TastenAuswahl,
    teilbaum,
    trefferTest,
} from "./milchstrasse";

const k = (id: string, parentId: string | null, position = 0, type = "branch"): OrbitNode => ({ id, parentId, label: id.toUpperCase(), type, position, icon: "●", color: "blue" });
const baumMit = (n: number): OrbitNode[] => [k("s", null), ...Array.from({ length: n }, (_, i) => k(`m${i}`, "s", i))];

describe("circles and packing", () => {
    it.each([
        { name: "a sun without descendants", n: 0, r: 6 },
        { name: "a sun with one descendant", n: 1, r: 9 * 1.12 },
        { name: "a sun with nine", n: 9, r: 9 * 1.36 },
        { name: "growth stops at 2.4 times", n: 400, r: 9 * 2.4 },
    ])("$name has radius $r", ({ n, r }) => {
        const nodes = baumMit(n);
        expect(kreisRadius(teilbaum(nodes, nodes[0]!), 0)).toBeCloseTo(r, 6);
    });

    it("keeps every packed circle 2 units away from the others", () => {
        const nodes = [...baumMit(7), k("t1", "m0"), k("t2", "m0", 1), k("t3", "m3"), k("u", "t1")];
        const sonne = sonneLegen(teilbaum(nodes, nodes[0]!));
        expect(sonne.teile).toHaveLength(12);
        for (const a of sonne.teile)
            for (const b of sonne.teile) if (a !== b) expect(Math.hypot(a.x - b.x, a.y - b.y)).toBeGreaterThanOrEqual(a.r + b.r + 2 - 1e-9);
        for (const t of sonne.teile) expect(Math.hypot(t.x, t.y) + t.r).toBeLessThanOrEqual(sonne.R);
        expect(packTree(teilbaum(nodes, nodes[0]!)).kinder).toHaveLength(7);
    });
});

describe("suns along the bar", () => {
    it.each([
        { name: "up to 4 times when the bar is thick enough", laenge: 800, faktor: 4 },
        { name: "no thicker than the bar on a long one", laenge: 6000, faktor: 1 },
    ])("magnifies the active sun without a pointer: $name", ({ laenge, faktor }) => {
        const R = Array.from({ length: 24 }, () => 12);
        const { platz, K } = sonnenPlatzieren({ R, laenge, dicke: 204, lupe: 2.5, linse: null, aktiv: null });
        const aktiv = sonnenPlatzieren({ R, laenge, dicke: 204, lupe: 2.5, linse: null, aktiv: platz[3]!.basis });
        expect(aktiv.platz[3]!.scale / K).toBeCloseTo(faktor, 6);
        expect(aktiv.platz[3]!.scale * 12).toBeLessThanOrEqual(204 / 2 - 6 + 1e-9);
    });

    it("shrinks unmagnified suns to no less than 30 % before all shrink together", () => {
        const viele = Array.from({ length: 24 }, () => 12);
        const ohne = sonnenPlatzieren({ R: viele, laenge: 800, dicke: 204, lupe: 4, linse: null, aktiv: null });
        const mit = sonnenPlatzieren({ R: viele, laenge: 800, dicke: 204, lupe: 4, linse: { pos: ohne.platz[12]!.basis, staerke: 1 }, aktiv: null });
        const fern = mit.platz[0]!.scale / ohne.K;
        expect(fern).toBeLessThan(1);
        expect(fern).toBeGreaterThanOrEqual(0.3 - 1e-9);
        expect(mit.platz[12]!.scale).toBeGreaterThan(mit.platz[0]!.scale * 2);
        const summe = mit.platz.reduce((s, p) => s + p.scale * (2 * 12 + 3), 0);
        expect(summe).toBeLessThanOrEqual(800 - 16 + 1e-6);
    });
});

describe("stored lens settings", () => {
    afterEach(() => vi.unstubAllGlobals());
    it.each([
        { name: "valid values", stored: '{"punkt":1.5,"lupe":3.2}', want: { punkt: 1.5, lupe: 3.2 } },
        { name: "0 and 7", stored: '{"punkt":0,"lupe":7}', want: { punkt: 2.5, lupe: 2.5 } },
        { name: "unreadable", stored: "{nope", want: { punkt: 2.5, lupe: 2.5 } },
        { name: "text values", stored: '{"punkt":"2","lupe":null}', want: { punkt: 2.5, lupe: 2.5 } },
    ])("$name", ({ stored, want }) => {
        const storage = new TestStorage();
        storage.setItem("nav-lupe", stored);
        vi.stubGlobal("localStorage", storage);
        expect(lupeLaden()).toEqual(want);
    });
});

describe("hit test and badge", () => {
    const nodes = [...baumMit(3), k("t", "m0"), k("u", "m1")];
    const sonne = sonneLegen(teilbaum(nodes, nodes[0]!));
    it("names a moon by its ancestors and a sun by its counts", () => {
        const t = sonne.teile.find((x) => x.node.id === "t")!;
        expect(namensText(t, sonne)).toEqual({ vorne: "S › M0", name: "T", zahl: "" });
        expect(namensText(sonne.teile[0]!, sonne).zahl).toBe("3+2=5");
        const flach = sonneLegen(teilbaum(baumMit(3), k("s", null)));
        expect(namensText(flach.teile[0]!, flach).zahl).toBe("3");
    });

    it("hits the part whose edge is nearest, within 4 pixels", () => {
        const teile = [
            { node: k("a", null), x: 0, y: 0, r: 10 },
            { node: k("b", null), x: 30, y: 0, r: 2 },
        ];
        expect(trefferTest(teile, 12, 0)?.node.id).toBe("a");
        expect(trefferTest(teile, 29, 0)?.node.id).toBe("b");
        expect(trefferTest(teile, 0, 40)).toBeNull();
    });
});

describe("keyboard selection", () => {
    const monde = (s: number) => [2, 0, 3][s]!;
    it.each([
        { name: "right steps to the next sun", a: { sonne: 0, mond: 1 }, t: "rechts", r: "horizontal", s: "rechts", want: { sonne: 1, mond: -1 } },
        { name: "left stops at the first sun", a: { sonne: 0, mond: -1 }, t: "links", r: "horizontal", s: "rechts", want: { sonne: 0, mond: -1 } },
        { name: "down walks the moons", a: { sonne: 0, mond: -1 }, t: "runter", r: "horizontal", s: "rechts", want: { sonne: 0, mond: 0 } },
        { name: "down stops at the last moon", a: { sonne: 0, mond: 1 }, t: "runter", r: "horizontal", s: "rechts", want: { sonne: 0, mond: 1 } },
        { name: "vertical: down is the next sun", a: { sonne: 1, mond: -1 }, t: "runter", r: "vertikal", s: "rechts", want: { sonne: 2, mond: -1 } },
        { name: "right bar: left points inward", a: { sonne: 2, mond: -1 }, t: "links", r: "vertikal", s: "rechts", want: { sonne: 2, mond: 0 } },
        { name: "left bar: right points inward", a: { sonne: 2, mond: -1 }, t: "rechts", r: "vertikal", s: "links", want: { sonne: 2, mond: 0 } },
    ] as const)("$name", ({ a, t, r, s, want }) => {
        expect(auswahlSchritt(a, t, r, s, monde, 3)).toEqual(want);
    });

    it("ends five seconds after the last step", () => {
        vi.useFakeTimers();
        try {
            const gesehen: unknown[] = [];
            const a = new TastenAuswahl((x) => gesehen.push(x));
            a.setzen({ sonne: 0, mond: -1 });
            vi.advanceTimersByTime(4000);
            a.setzen({ sonne: 1, mond: -1 });
            vi.advanceTimersByTime(4999);
            expect(a.lebt).toBe(true);
            vi.advanceTimersByTime(1);
            expect(a.lebt).toBe(false);
            expect(gesehen.at(-1)).toBeNull();
        } finally {
            vi.useRealTimers();
        }
    });
});

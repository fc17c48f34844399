import { afterEach, describe, expect, it, vi } from "vitest";
import type { InselObjekt } from "../daten/inselkarte";
import { bewoelkung, himmelBei, stundeFuer, wetterWort } from "./himmelWerte";
import { etikettText, klickBesuch, reglerWert, schiffeAufSpirale, zettelPlan, zettelZurueck } from "./karteRechnen";
import { MAX_GELADEN, naechsteLadung, zuEntladen, type LeinwandLage } from "./leinwandPlan";
import { ObjektBuch, WIESE_RADIUS, type ObjektMeldung } from "./objekte";
import { EscKette, Rundflug, sichtbarIn, type TourSchritt } from "./steuerung";
import { neuigkeiten, TAG_MS, zeitstand } from "./zeitreise";

const hex = (c: readonly number[]) => "#" + c.map((v) => Math.round(v * 255).toString(16).padStart(2, "0")).join("").toUpperCase();

describe("sky", () => {
    it.each([
        { name: "13:00 is its keyframe", stunde: 13, oben: "#3A78E0", sterne: 0 },
        { name: "midnight is the night keyframe", stunde: 0, oben: "#03030C", sterne: 1 },
        { name: "24 wraps to midnight", stunde: 24, oben: "#03030C", sterne: 1 },
        { name: "23:30 is still all stars", stunde: 23.5, oben: null, sterne: null },
    ])("$name", ({ stunde, oben, sterne }) => {
        const w = himmelBei(stunde);
        if (oben !== null) expect(hex(w.oben)).toBe(oben);
        if (sterne !== null) expect(w.sterne).toBeCloseTo(sterne, 6);
        else expect(w.sterne).toBeGreaterThan(0.95);
    });

    it("blends with smoothstep between keyframes", () => {
        // Halfway between 9 and 13 the smoothstep weight is exactly one half.
        expect(himmelBei(11).sonne).toBeCloseTo((2 + 2.6) / 2, 6);
        // A quarter of the way is weighted 0.15625, not 0.25.
        expect(himmelBei(10).sonne).toBeCloseTo(2 + 0.6 * 0.15625, 6);
    });

    it("reads the local clock for auto and fixed hours otherwise", () => {
        expect(stundeFuer("auto", new Date(2026, 5, 1, 13, 30))).toBeCloseTo(13.5);
        expect(stundeFuer("nacht")).toBe(23.5);
        expect(stundeFuer("morgen")).toBe(6.8);
    });

    it("keeps one weather word all day and changes it only at UTC midnight", () => {
        const tag = Date.UTC(2026, 11, 17);
        const woerter = new Set([0, 1, TAG_MS / 2, TAG_MS - 1].map((d) => wetterWort(bewoelkung(tag + d))));
        expect(woerter.size).toBe(1);
        const tage = Array.from({ length: 40 }, (_, i) => wetterWort(bewoelkung(tag + i * TAG_MS)));
        expect(new Set(tage).size).toBeGreaterThan(1);
        for (const i of [0, 5, 39]) {
            const c = bewoelkung(tag + i * TAG_MS);
            expect(c).toBeGreaterThanOrEqual(0.35);
            expect(c).toBeLessThanOrEqual(1);
        }
    });
});

describe("small rules", () => {
    it.each([
        { name: "22 characters stay", text: "a".repeat(22), ist: "a".repeat(22) },
        { name: "23 characters become 21 and an ellipsis", text: "b".repeat(23), ist: "b".repeat(21) + "…" },
        { name: "emoji count as one character", text: "🌲".repeat(23), ist: "🌲".repeat(21) + "…" },
    ])("label: $name", ({ text, ist }) => expect(etikettText(text)).toBe(ist));

    it.each([
        { name: "few places give at least 3", l0: 2, n: 3 },
        { name: "10 places give 6", l0: 10, n: 6 },
        { name: "rounding half up", l0: 5, n: 3 },
        { name: "many places give at most 22", l0: 80, n: 22 },
    ])("ships: $name", ({ l0, n }) => expect(schiffeAufSpirale(l0)).toBe(n));

    it.each([
        { name: "0.97 snaps to 1", start: 0.97, dy: 0, shift: false, ist: 1 },
        { name: "near 0 snaps to 0", start: 0.06, dy: 0, shift: false, ist: 0 },
        { name: "half the rail up adds 2.6 (clamped)", start: 1, dy: 100, shift: false, ist: 2.6 },
        { name: "a tenth of the rail adds 0.52", start: 1, dy: 20, shift: false, ist: 1.5 },
        { name: "with Shift a tenth adds a quarter of that", start: 1.5, dy: 20, shift: true, ist: 1.65 },
        { name: "down below zero", start: 0, dy: -50, shift: false, ist: -1.3 },
    ])("slider: $name", ({ start, dy, shift, ist }) => expect(reglerWert(start, 300, 300 - dy, 200, shift)).toBeCloseTo(ist, 6));

    it.each([
        { name: "a click on another island flies", getroffen: "a", offen: "b", anflug: false, ist: "a" },
        { name: "a click on the open island starts no flight", getroffen: "b", offen: "b", anflug: false, ist: null },
        { name: "no new flight while one runs", getroffen: "a", offen: null, anflug: true, ist: null },
    ])("click: $name", ({ getroffen, offen, anflug, ist }) => expect(klickBesuch(getroffen, offen, anflug)).toBe(ist));

    it("note cards give back their whiteboard coordinates", () => {
        const notizen = [
            { id: "a", x: 40, y: 30, w: 200, h: 140 },
            { id: "b", x: 600, y: 410, w: 160, h: 120 },
            { id: "c", x: -80, y: 900, w: 200, h: 140 },
        ];
        const plan = zettelPlan(notizen);
        for (const n of notizen) {
            const k = plan.karten.find((c) => c.id === n.id)!;
            expect(zettelZurueck(plan, k.x, k.y, n.w, n.h)).toEqual({ x: n.x, y: n.y });
        }
        expect(zettelPlan([]).s).toBe(0.012);
    });
});

describe("canvas scheduler", () => {
    const lage = (id: string, abstand: number, zustand: LeinwandLage["zustand"] = "leer", nah = true): LeinwandLage => ({ id, abstand, zustand, nah, hatBild: true });

    it("loads the nearest, at most two at a time, and never retries a failed one", () => {
        expect(naechsteLadung([lage("fern", 30), lage("nah", 5), lage("weg", 1, "leer", false)])).toBe("nah");
        expect(naechsteLadung([lage("a", 5, "laedt"), lage("b", 6, "laedt"), lage("c", 1)])).toBeNull();
        expect(naechsteLadung([lage("a", 5, "laedt"), lage("c", 1)])).toBe("c");
        expect(naechsteLadung([lage("kaputt", 1, "fehler"), lage("gut", 9)])).toBe("gut");
        expect(naechsteLadung([lage("kaputt", 1, "fehler")])).toBeNull();
    });

    it("keeps 44 loaded and lets the farthest go beyond that", () => {
        const geladen = Array.from({ length: MAX_GELADEN }, (_, i) => lage(`g${i}`, i, "geladen"));
        expect(zuEntladen(geladen)).toBeNull();
        expect(zuEntladen([...geladen, lage("weit", 500, "geladen")])).toBe("weit");
    });
});

describe("island objects", () => {
    afterEach(() => vi.useRealTimers());

    function buch() {
        const meldungen: ObjektMeldung[] = [];
        let uhr = 0;
        let n = 0;
        const b = new ObjektBuch({
            beiObjekt: (m) => meldungen.push(m),
            beiModell: () => {},
            beiAuswahl: () => {},
            jetzt: () => uhr,
            zufall: () => 0.5,
            neueId: () => `o${++n}`,
        });
        return { b, meldungen, vor: (ms: number) => ((uhr += ms), vi.advanceTimersByTime(ms)) };
    }

    it("merges three turns within 1.5 s into one undo step, saved once 450 ms later", () => {
        vi.useFakeTimers();
        const { b, meldungen, vor } = buch();
        const o = b.hinzu("n-a", "baum", null)!;
        expect(meldungen).toHaveLength(1);
        const rot0 = o.rot;
        for (let i = 1; i <= 3; i++) {
            b.aendern(o.id, { rot: rot0 + i });
            vor(400);
        }
        expect(meldungen).toHaveLength(1);
        vor(50);
        expect(meldungen).toHaveLength(2);
        expect(meldungen[1]).toMatchObject({ art: "speichern", objekt: { rot: rot0 + 3 } });
        b.rueckgaengig();
        expect(b.objekte.get(o.id)!.rot).toBe(rot0);
        b.rueckgaengig();
        expect(b.objekte.has(o.id)).toBe(false);
        expect(meldungen.at(-1)).toEqual({ art: "loeschen", id: o.id });
        expect(b.kannZurueck).toBe(false);
    });

    it("keeps turns 1.5 s apart as separate steps", () => {
        vi.useFakeTimers();
        const { b, vor } = buch();
        const o = b.hinzu("n-a", "fels", null)!;
        b.aendern(o.id, { rot: 1 });
        vor(1600);
        b.aendern(o.id, { rot: 2 });
        b.rueckgaengig();
        expect(b.objekte.get(o.id)!.rot).toBe(1);
    });

    it("flushes a pending save when the map stops", () => {
        vi.useFakeTimers();
        const { b, meldungen } = buch();
        const o = b.hinzu("n-a", "zelt", null)!;
        b.aendern(o.id, { scale: 2 });
        b.flush();
        expect(meldungen.at(-1)).toMatchObject({ art: "speichern", objekt: { id: o.id, scale: 2 } });
        vi.advanceTimersByTime(1000);
        expect(meldungen).toHaveLength(2);
    });

    it("finds a spot for a 13th object on a crowded lawn, within the lawn", () => {
        const { b } = buch();
        const liste: InselObjekt[] = [];
        for (let i = 0; i < 13; i++) liste.push(b.hinzu("n-voll", "haus", null)!);
        for (const o of liste) expect(Math.hypot(o.x, o.z)).toBeLessThanOrEqual(WIESE_RADIUS + 1e-9);
        const letzter = liste[12]!;
        for (const o of liste.slice(0, 12)) expect(Math.hypot(o.x - letzter.x, o.z - letzter.z)).toBeGreaterThan(0.7);
    });

    it("restores a removed object on undo and saves it", () => {
        const { b, meldungen } = buch();
        const o = b.hinzu("n-a", "schild", "Hallo")!;
        b.loeschen(o.id);
        expect(meldungen.at(-1)).toEqual({ art: "loeschen", id: o.id });
        b.rueckgaengig();
        expect(meldungen.at(-1)).toMatchObject({ art: "speichern", objekt: { id: o.id, text: "Hallo" } });
        expect(b.auswahl?.id).toBe(o.id);
    });
});

describe("chronicle on the map", () => {
    const jetzt = Date.UTC(2026, 11, 17, 12);
    const eltern: Record<string, string | null> = { p: null, k: "p", alt: null };
    const ev = (nodeId: string, kind: string, tageHer: number) => ({ nodeId, kind, zeit: jetzt - tageHer * TAG_MS });

    it("hides an island not yet created and keeps its parent at least 0.6 of the child", () => {
        const ereignisse = [ev("p", "area_created", 30), ev("k", "area_created", 5), ...Array.from({ length: 8 }, () => ev("k", "image", 1))];
        const heute = zeitstand(ereignisse, ["p", "k", "alt"], (id) => eltern[id] ?? null, jetzt);
        expect(heute.da.get("k")).toBe(true);
        expect(heute.warm.get("p")!).toBeGreaterThanOrEqual(0.6 * heute.warm.get("k")! - 1e-12);
        expect(heute.warm.get("k")!).toBeGreaterThan(0.5);
        const frueher = zeitstand(ereignisse, ["p", "k", "alt"], (id) => eltern[id] ?? null, jetzt - 10 * TAG_MS);
        expect(frueher.da.get("k")).toBe(false);
        expect(frueher.da.get("p")).toBe(true);
        expect(frueher.da.get("alt")).toBe(true);
    });

    it("lists news by visible island without new areas, most first", () => {
        const sichtbar = (id: string) => sichtbarIn(id, (x) => ["a", "b"].includes(x), (x) => ({ a1: "a", a2: "a1" })[x] ?? null);
        const ereignisse = [ev("a2", "chat", 1), ev("a1", "chat", 1), ev("b", "chat", 1), ev("b", "area_created", 1), ev("a", "chat", 9), ev("weg", "chat", 1)];
        const liste = neuigkeiten(ereignisse, () => jetzt - 3 * TAG_MS, sichtbar, (id) => id.toUpperCase());
        expect(liste).toEqual([
            { id: "a", label: "A", anzahl: 2 },
            { id: "b", label: "B", anzahl: 1 },
        ]);
    });
});

describe("map control", () => {
    it("lets the newest Escape hook act first, before the map's own steps", () => {
        const kette = new EscKette();
        const spur: string[] = [];
        kette.registriere(() => (spur.push("alt"), true));
        const weg = kette.registriere(() => (spur.push("neu"), true));
        expect(kette.drueck([() => (spur.push("insel"), true)])).toBe(true);
        expect(spur).toEqual(["neu"]);
        weg();
        kette.drueck([() => (spur.push("insel"), true)]);
        expect(spur).toEqual(["neu", "alt"]);
        expect(new EscKette().drueck([() => false])).toBe(false);
    });

    it("flies a tour of three and ends on the third with the overview", () => {
        const schritte: (TourSchritt | null)[] = [];
        const flug: string[] = [];
        let ende = 0;
        const t = new Rundflug({ label: (id) => `L${id}`, fliege: (id) => flug.push(id), beiTour: (s) => schritte.push(s), ende: () => ende++ });
        t.starte([{ id: "1", grund: "g" }, { id: "2", grund: "g" }, { id: "3", grund: "g" }]);
        t.weiter();
        t.weiter();
        expect(flug).toEqual(["1", "2", "3"]);
        expect(schritte.map((s) => s && `${s.i + 1}/${s.n}`)).toEqual(["1/3", "2/3", "3/3"]);
        t.weiter();
        expect(schritte.at(-1)).toBeNull();
        expect(ende).toBe(1);
        expect(t.laeuft).toBe(false);
    });
});

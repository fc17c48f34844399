import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { TestStorage } from "../testStorage";
import { klemmeLage, standardLage } from "./lage";
import { dateiZeile, eintraege, kopierText, protokoll, protokollZuruecksetzen, setzePause, setzeProtokoll } from "./protokoll";

let hub: MockHub;
let storage: TestStorage;

beforeEach(() => {
    protokollZuruecksetzen();
    hub = new MockHub();
    hub.handle("protokoll_schreiben", () => "ok");
    installTransport(hub.connect("dancer"));
    storage = new TestStorage();
    vi.stubGlobal("localStorage", storage);
});

afterEach(() => vi.unstubAllGlobals());

describe("protokoll", () => {
    it("records and writes nothing while off or paused", async () => {
        protokoll("modell", "eins");
        setzeProtokoll(true);
        setzePause(true);
        protokoll("modell", "zwei");
        setzePause(false);
        await Promise.resolve();
        expect(eintraege().map((e) => e.text)).toEqual(["Protokoll an"]);
        expect(hub.callsOf("protokoll_schreiben")).toHaveLength(1);
        expect(storage.getItem("quonda.protokoll")).toBe("1");
    });

    it("keeps the last 600 entries; the 601st drops entry 1 and ids go on", () => {
        storage.setItem("quonda.protokoll", "1");
        for (let i = 1; i <= 601; i++) protokoll("system", `e${i}`);
        const ring = eintraege();
        expect([ring.length, ring[0]?.id, ring[599]?.id]).toEqual([600, 2, 601]);
    });

    it("ignores a failing file write", async () => {
        hub.handle("protokoll_schreiben", () => {
            throw "kaputt";
        });
        storage.setItem("quonda.protokoll", "1");
        protokoll("fehler", "x");
        await new Promise((r) => setTimeout(r, 0));
        expect(eintraege()).toHaveLength(1);
    });

    it("formats the file line with milliseconds and cuts a long detail, the copy keeps it whole", () => {
        const zeit = new Date(2026, 0, 5, 14, 3, 7, 42).getTime();
        const lang = "d".repeat(1000);
        expect(dateiZeile({ id: 1, zeit, ebene: "modell", text: "Anfrage" })).toBe("14:03:07.042 [modell] Anfrage");
        expect(dateiZeile({ id: 1, zeit, ebene: "modell", text: "A", detail: lang })).toBe(
            `14:03:07.042 [modell] A | ${"d".repeat(600)}`,
        );
        expect(kopierText([{ id: 1, zeit, ebene: "web", text: "T", detail: `a\nb${lang}` }])).toBe(
            `14:03:07.042 [web] T\n    a\n    b${lang}`,
        );
    });
});

describe("log window geometry", () => {
    it.each([
        {
            what: "far outside is pulled back in",
            lage: { x: -50, y: 5000, w: 100, h: 50 },
            erwartet: { x: 0, y: 760, w: 360, h: 140 },
        },
        {
            what: "too large is cut to the page",
            lage: { x: 1500, y: 10, w: 3000, h: 900 },
            erwartet: { x: 1080, y: 10, w: 1200, h: 800 },
        },
    ])("$what", ({ lage, erwartet }) => {
        expect(klemmeLage(lage, 1200, 800)).toEqual(erwartet);
    });

    it("defaults to a band at the bottom", () => {
        expect(standardLage(1200, 800)).toEqual({ x: 12, y: 500, w: 1176, h: 288 });
    });
});

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TestStorage } from "../../shared/testStorage";
import { useAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";
import type { ChatRequest } from "../chat/ollama";
import { EINTRAEGE } from "./eintraege";
import { beiZeile, begruessen, BEGRUESSUNG, frage, oeffne, type ChatAblage } from "./insel";
import { rekordLesen, rekordMelden } from "./rekord";
import { starteSchleife, type SchleifenUmgebung } from "./schleife";

beforeEach(() => {
    vi.stubGlobal("localStorage", new TestStorage());
    useAppStore.setState(useAppStore.getInitialState(), true);
});
afterEach(() => vi.unstubAllGlobals());

describe("entries", () => {
    it("keeps the list's order and the record keys as stored records expect them", () => {
        expect(EINTRAEGE.map((e) => [e.id, e.rekordKey])).toEqual([
            ["wurmloch", "rekord.wurmloch"],
            ["apportiert", "rekord.apportiert"],
            ["passage", "rekord.passage"],
            ["verstecken", "quonda.rekord.verstecken"],
            ["walle", "quonda.rekord.walle"],
            ["archipel", null],
            ["ordner", null],
            ["omni", null],
        ]);
    });
});

describe("records", () => {
    it.each([
        { name: "higher is stored", vorher: "120", punkte: 130, neu: true, nachher: 130 },
        { name: "equal is not stored", vorher: "120", punkte: 120, neu: false, nachher: 120 },
        { name: "lower is not stored", vorher: "120", punkte: 90, neu: false, nachher: 120 },
        { name: "missing counts as 0", vorher: null, punkte: 0, neu: false, nachher: 0 },
        { name: "garbage counts as 0", vorher: "viel", punkte: 5, neu: true, nachher: 5 },
    ])("$name", ({ vorher, punkte, neu, nachher }) => {
        if (vorher !== null) localStorage.setItem("rekord.passage", vorher);
        expect(rekordMelden("rekord.passage", punkte)).toBe(neu);
        expect(rekordLesen("rekord.passage")).toBe(nachher);
    });
});

describe("loop", () => {
    function umgebung(versteckt = () => false) {
        const frames: ((ms: number) => void)[] = [];
        const meldungen: string[] = [];
        const u: SchleifenUmgebung = {
            frame: (f) => frames.push(f),
            abbrechen: () => {},
            versteckt,
            melde: (text) => meldungen.push(text),
        };
        const takt = (ms: number) => frames.shift()!(ms);
        return { u, takt, meldungen, frames };
    }

    it("caps the step at 0.05 s, logs a drawing error once and goes on", () => {
        const { u, takt, meldungen } = umgebung();
        const schritte: number[] = [];
        starteSchleife((dt) => schritte.push(dt), () => {
            throw new Error("kaputt");
        }, u);
        for (const ms of [0, 16, 1016, 1032]) takt(ms);
        expect(schritte.map((s) => Math.round(s * 1000))).toEqual([0, 16, 50, 16]);
        expect(meldungen).toEqual(["Spielwiese: Zeichnen"]);
    });

    it("does nothing while the page is hidden and does not count the hidden time", () => {
        let versteckt = false;
        const { u, takt } = umgebung(() => versteckt);
        const schritte: number[] = [];
        starteSchleife((dt) => schritte.push(dt), () => {}, u);
        takt(0);
        versteckt = true;
        takt(16);
        takt(5000);
        versteckt = false;
        takt(5016);
        takt(5032);
        expect(schritte.map((s) => Math.round(s * 1000))).toEqual([0, 0, 16]);
    });

    it.each([
        { was: "a lively game draws every frame", lebhaft: true, ruhe: 15, bilder: 60 },
        { was: "a game at rest draws its ambient motion at 15 a second", lebhaft: false, ruhe: 15, bilder: 15 },
        { was: "an ambient rate above 15 is held to 15", lebhaft: false, ruhe: 60, bilder: 15 },
        { was: "a still game draws nothing, but steps on", lebhaft: false, ruhe: 0, bilder: 0 },
    ])("$was", ({ lebhaft, ruhe, bilder }) => {
        const { u, takt } = umgebung();
        let gezeichnet = 0;
        let schritte = 0;
        const s = starteSchleife(() => schritte++, () => gezeichnet++, u, { lebhaft: () => lebhaft, ruhe: () => ruhe });
        // NB: well after the first picture, which the loop draws whatever the engine says.
        const ab = performance.now() + 100_000;
        for (let i = 0; i < 60; i++) takt(ab + (i * 1000) / 60);
        const vorher = gezeichnet;
        for (let i = 60; i < 120; i++) takt(ab + (i * 1000) / 60);
        expect(gezeichnet - vorher).toBe(bilder);
        expect(s.gezeichnet).toBe(gezeichnet);
        expect(schritte).toBe(120);
        s.stoppe();
    });

    it("a still game draws again for a moment after it is woken", () => {
        const { u, takt } = umgebung();
        let gezeichnet = 0;
        const s = starteSchleife(() => {}, () => gezeichnet++, u, { lebhaft: () => false, ruhe: () => 0 });
        const ab = performance.now() + 100_000;
        for (let i = 0; i < 60; i++) takt(ab + (i * 1000) / 60);
        const vorher = gezeichnet;
        s.wecken(ab + 1000);
        for (let i = 60; i < 66; i++) takt(ab + (i * 1000) / 60);
        expect(gezeichnet - vorher).toBe(6);
        s.stoppe();
    });
});

describe("island chat", () => {
    function ablage(vorhanden: ChatMessage[] = []) {
        const gespeichert: [string, ChatMessage][] = [];
        const a: ChatAblage = {
            laden: async () => vorhanden,
            speichern: async (g, m) => void gespeichert.push([g, m]),
            store: useAppStore,
        };
        return { a, gespeichert };
    }

    it.each([
        { name: "trims", text: "  Muh!\n", gespeichert: ["Muh!"] },
        { name: "skips an empty line", text: " \n\t ", gespeichert: [] },
    ])("beiZeile $name", async ({ text, gespeichert: erwartet }) => {
        const { a, gespeichert } = ablage();
        await beiZeile("omni", text, a);
        expect(gespeichert.map(([g, m]) => [g, m.role, m.speaker, m.content])).toEqual(erwartet.map((c) => ["c-spielwiese", "assistant", "omni", c]));
    });

    it("shows a line at once only while the Spielwiese's chat is the active one", async () => {
        const { a } = ablage();
        await beiZeile("lui", "Wuff", a);
        expect(useAppStore.getState().messages).toHaveLength(0);
        useAppStore.getState().setActiveConversation({ id: "c-spielwiese", label: "Spielwiese" });
        await beiZeile("lui", "Wuff", a);
        expect(useAppStore.getState().messages.map((m) => m.content)).toEqual(["Wuff"]);
    });

    it("greets once, only in an empty chat", async () => {
        const leer = ablage();
        await begruessen(leer.a);
        expect(leer.gespeichert.map(([, m]) => [m.speaker, m.content])).toEqual([["omni", BEGRUESSUNG]]);
        const voll = ablage([{ id: "x", role: "assistant", content: "schon da", createdAt: "" }]);
        await begruessen(voll.a);
        expect(voll.gespeichert).toHaveLength(0);
    });
});

describe("frage", () => {
    const modell = (antwort: string | Error, demo = false) => {
        const anfragen: ChatRequest[] = [];
        return {
            anfragen,
            m: {
                demo: () => demo,
                senden: async (r: ChatRequest) => {
                    anfragen.push(r);
                    if (antwort instanceof Error) throw antwort;
                    return antwort;
                },
            },
        };
    };

    it("asks in the role with the partner, history as user and assistant, and collapses the answer", async () => {
        const { m, anfragen } = modell("  Muh!\n\n  Gern\u00a0doch.  ");
        const antwort = await frage("lehrling", [{ von: "ich", text: "Hallo" }, { von: "omni", text: "Muh" }], "Wie geht's?", m);
        expect(antwort).toBe("Muh! Gern doch.");
        const r = anfragen[0]!;
        expect(r.system).toContain("Du bist der Ruzevozodezira");
        expect(r.system).toContain("mit Ziru (der eierlegenden Wollmilchsau mit Regenbogenflügeln). Bleib in deiner Rolle.");
        expect(r.messages).toEqual([
            { role: "user", content: "Hallo" },
            { role: "assistant", content: "Muh" },
            { role: "user", content: "Wie geht's?" },
        ]);
        await frage("omni", [], "Hi", m);
        expect(anfragen[1]!.system).toContain("mit dem Ruzevozodezira (einem Roboter, der Quonda hilft).");
    });

    it.each([
        { name: "demo mode", antwort: "egal", demo: true },
        { name: "a failure", antwort: new Error("weg"), demo: false },
        { name: "an empty answer", antwort: " \n ", demo: false },
    ])("gives null in $name", async ({ antwort, demo }) => {
        vi.spyOn(console, "error").mockImplementation(() => {});
        const { m, anfragen } = modell(antwort, demo);
        expect(await frage("omni", [], "Hallo", m)).toBeNull();
        if (demo) expect(anfragen).toHaveLength(0);
    });
});

describe("oeffne", () => {
    it.each([
        { ziel: "spielwiese", event: "quonda-insel", detail: "n-spielwiese" },
        { ziel: "insel:n-abc", event: "quonda-insel", detail: "n-abc" },
        { ziel: "navigation", event: "quonda-oeffne", detail: "navigation" },
    ])("$ziel closes the overlay and sends $event", ({ ziel, event, detail }) => {
        useAppStore.getState().setSpieleOffen(true, "passage");
        const gesendet: [string, unknown][] = [];
        oeffne(ziel, useAppStore, { dispatchEvent: (e: Event) => (gesendet.push([e.type, (e as CustomEvent).detail]), true) });
        expect(gesendet).toEqual([[event, detail]]);
        expect(useAppStore.getState().spieleOffen).toBe(false);
        expect(useAppStore.getState().spieleStart).toBeNull();
    });

    it("avatar closes the overlay and opens the figure creator", () => {
        useAppStore.getState().setSpieleOffen(true, "omni");
        const gesendet: string[] = [];
        oeffne("avatar", useAppStore, { dispatchEvent: (e: Event) => (gesendet.push(e.type), true) });
        expect(gesendet).toEqual([]);
        expect(useAppStore.getState().spieleOffen).toBe(false);
        expect(useAppStore.getState().panel).toEqual({ kind: "avatar" });
    });
});

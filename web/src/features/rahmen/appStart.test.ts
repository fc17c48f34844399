import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import { vergissDb } from "../daten/db";
import { appStart, appStartZuruecksetzen, gespeicherterPfad, starteTimer } from "./appStart";

let hub: MockHub;
let settings: Map<string, string>;

beforeEach(() => {
    vergissDb();
    appStartZuruecksetzen();
    vi.stubGlobal("localStorage", new TestStorage());
    settings = new Map();
    hub = new MockHub();
    // A window on no monitor: the start-up's window placement has nothing to do.
    hub.handle("plugin:window|current_monitor", () => null);
    hub.handle("profil_db_url", () => "sqlite:quonda.db");
    hub.handle("sql_laden", (a: { db: string }) => a.db);
    hub.handle("sql_select", (a: { query: string; values: string[] }) => {
        if (a.query.includes("app_settings")) {
            const v = settings.get(a.values[0]!);
            return v === undefined ? [] : [{ value: v }];
        }
        if (a.query.includes("FROM conversations")) return [{ id: "c-1" }];
        if (a.query.includes("FROM orbit_nodes")) return [{ id: "n-a", label: "A", type: "branch" }, { id: "n-b", label: "B", type: "branch" }];
        return [];
    });
    hub.handle("sql_execute", (a: { query: string; values: string[] }) => {
        if (a.query.includes("app_settings")) settings.set(a.values[0]!, a.values[1]!);
        return { rowsAffected: 1, lastInsertId: 0 };
    });
    installTransport(hub.connect("dancer"));
});

afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
});

describe("start-up", () => {
    it.each([
        { what: "a path of known nodes", text: '["n-a","n-b"]', pfad: ["n-a", "n-b"] },
        { what: "a path with a deleted node", text: '["n-a","n-weg"]', pfad: null },
        { what: "an empty list", text: "[]", pfad: null },
        { what: "broken JSON", text: "[n-a", pfad: null },
    ])("restores $what", ({ text, pfad }) => {
        expect(gespeicherterPfad(text, new Set(["n-a", "n-b"]))).toEqual(pfad);
    });

    it("loads content and settings, stores the browser language and goes to the onboarding", async () => {
        settings.set("letzter_pfad", '["n-a"]');
        settings.set("background", "welt3d");
        settings.set("background_color", "red");
        const store = erzeugeAppStore();
        await appStart(store, "en");
        const s = store.getState();
        // The restored path opens its last area, which gets its own conversation.
        expect([s.activeConversation?.label, s.orbitPath, s.orbitNodes.length]).toEqual(["A", ["n-a"], 2]);
        expect([s.language, settings.get("language"), s.view]).toEqual(["en", "en", "onboarding"]);
        expect([s.hintergrundArt, s.hintergrundFarbe]).toEqual(["welt3d", "#0b0f1c"]);
        s.setOrbitPath(["n-b"]);
        await new Promise((r) => setTimeout(r, 0));
        expect(settings.get("letzter_pfad")).toBe('["n-b"]');
    });

    it("keeps a stored unknown language code and stays on the dancer when the onboarding is done", async () => {
        settings.set("language", "xx");
        settings.set("onboarding_done", "1");
        const store = erzeugeAppStore();
        await appStart(store, "de");
        expect([store.getState().language, store.getState().view]).toEqual(["xx", "dancer"]);
    });

    it.each([
        { what: "off: taken down once", wert: "0", rufe: [{ an: false }] },
        { what: "on: left to the view", wert: "1", rufe: [] },
        { what: "missing: left to the view", wert: undefined, rufe: [] },
    ])("applies the stored 'always on top' at start, $what", async ({ wert, rufe }) => {
        hub.handle("vordergrund_setzen", () => null);
        if (wert) settings.set("immer_vorne", wert);
        settings.set("onboarding_done", "1");
        await appStart(erzeugeAppStore(), "de");
        expect(hub.callsOf("vordergrund_setzen").map((c) => c.args)).toEqual(rufe);
    });

    it("goes on with empty content and the system's language when the database fails", async () => {
        hub.handle("sql_laden", () => {
            throw "TRESOR_SCHLUESSEL_FEHLT";
        });
        hub.handle("mini_setzen", () => null);
        const fehler = vi.spyOn(console, "error").mockImplementation(() => {});
        const store = erzeugeAppStore();
        await appStart(store, "en");
        expect(store.getState().activeConversation).toBeNull();
        // The stored language cannot be read: the page speaks the system's.
        expect(store.getState().language).toBe("en");
        expect(fehler.mock.calls.map((c) => c[0])).toEqual([
            "Datenbank nicht verfügbar:",
            "Eigene Figuren nicht lesbar:",
            "Einstellungen konnten nicht geladen werden:",
        ]);
    });

    it("becomes ready at 2600 ms and checks for updates at 8000 ms", async () => {
        vi.useFakeTimers();
        const store = erzeugeAppStore();
        const pruefung = vi.fn();
        starteTimer(store, pruefung);
        vi.advanceTimersByTime(2599);
        expect(store.getState().activity).toBe("greeting");
        vi.advanceTimersByTime(1);
        expect(store.getState().activity).toBe("ready");
        await vi.advanceTimersByTimeAsync(5400);
        expect(pruefung).toHaveBeenCalledTimes(1);
    });

    it("skips the update check when it is switched off", async () => {
        vi.useFakeTimers();
        settings.set("updates_automatisch", "0");
        const pruefung = vi.fn();
        starteTimer(erzeugeAppStore(), pruefung);
        await vi.advanceTimersByTimeAsync(8000);
        expect(pruefung).not.toHaveBeenCalled();
    });
});

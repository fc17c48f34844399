import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import { begleiterFolgen, seitenEreignisse, zumBegleiter } from "./begleiter";

let hub: MockHub;

beforeEach(() => {
    vi.stubGlobal("localStorage", new TestStorage());
    hub = new MockHub();
    hub.handle("mini_setzen", () => null);
    installTransport(hub.connect("dancer"));
});

afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
});

it("turns into the companion: call after 380 ms, state cleared 400 ms after the call ends", async () => {
    vi.useFakeTimers();
    const store = erzeugeAppStore();
    store.getState().setCompanion("nova");
    const klein: boolean[] = [];
    zumBegleiter((k) => klein.push(k), store);
    await vi.advanceTimersByTimeAsync(379);
    expect(hub.callsOf("mini_setzen")).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(hub.callsOf("mini_setzen").map((c) => c.args)).toEqual([{ an: true, figur: "nova" }]);
    expect(klein).toEqual([true]);
    await vi.advanceTimersByTimeAsync(400);
    expect(klein).toEqual([true, false]);
});

it("tells the companion window about a new companion and handles the page's events", async () => {
    const store = erzeugeAppStore();
    begleiterFolgen(store);
    store.getState().setCompanion("lui");
    store.getState().setCompanion("lui");
    await new Promise((r) => setTimeout(r, 0));
    expect(hub.callsOf("mini_setzen").map((c) => c.args)).toEqual([{ figur: "lui" }]);
    const ziel = new EventTarget();
    const weg = seitenEreignisse(store, ziel);
    // Tidying belongs to the navigation's own listener alone, so that it runs once.
    ziel.dispatchEvent(new Event("quonda-aufraeumen"));
    expect(store.getState().orbitTidyTick).toBe(0);
    weg();
});

it("repeats the onboarding only after the warning is confirmed, and keeps the done flag off then", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const store = erzeugeAppStore();
    store.getState().setPanel({ kind: "settings", gruppe: 4 });
    store.getState().setOrbitPath(["n-meine-themen"]);
    let antwort = "Cancel";
    hub.handle("plugin:dialog|message", () => antwort);
    hub.handle("profil_db_url", () => "sqlite:quonda.db");
    hub.handle("sql_laden", (args: { db: string }) => args.db);
    hub.handle("sql_execute", () => ({ rowsAffected: 1 }));
    const ziel = new EventTarget();
    const weg = seitenEreignisse(store, ziel);
    const warten = () => new Promise((r) => setTimeout(r, 10));

    // The question speaks the interface's language.
    store.getState().setLanguage("en");
    ziel.dispatchEvent(new Event("quonda-einfuehrung"));
    await warten();
    expect([store.getState().view, hub.callsOf("sql_execute")]).toEqual(["dancer", []]);
    expect(hub.callsOf("plugin:dialog|message")[0]!.args).toMatchObject({ title: "Start over?", message: "This resets everything. Sure?" });

    store.getState().setLanguage("de");
    antwort = "Ok";
    ziel.dispatchEvent(new Event("quonda-einfuehrung"));
    await warten();
    const s = store.getState();
    expect([s.view, s.panel, s.orbitPath]).toEqual(["onboarding", null, []]);
    expect(hub.callsOf("plugin:dialog|message")[1]!.args).toMatchObject({ title: "Nochmal von vorn?", kind: "warning" });
    expect(hub.callsOf("sql_execute").map((c) => (c.args as { values: unknown[] }).values)).toEqual([["onboarding_done", "0"]]);
    expect(localStorage.getItem("quonda.onboardingFertig")).toBe("0");
    weg();
});

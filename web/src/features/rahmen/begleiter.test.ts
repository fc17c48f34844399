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
    ziel.dispatchEvent(new Event("quonda-einfuehrung"));
    expect([store.getState().orbitTidyTick, store.getState().view]).toEqual([0, "onboarding"]);
    weg();
    store.getState().setView("dancer");
    ziel.dispatchEvent(new Event("quonda-einfuehrung"));
    expect(store.getState().view).toBe("dancer");
});

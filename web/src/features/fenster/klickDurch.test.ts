import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import type { Mode, View } from "../../store/types";
import { figurZustand, starteKlickDurch, type KlickLage } from "./klickDurch";

const BOX = { x1: 100, y1: 100, x2: 390, y2: 480 };
const DIALOG = { x1: 600, y1: 50, x2: 800, y2: 200 };

beforeEach(() => {
    vi.useFakeTimers();
    vi.stubGlobal("localStorage", new TestStorage());
    figurZustand.ziehen = false;
    figurZustand.hoverGesperrt = false;
});

afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
});

function aufbau(lage: KlickLage | "fehler", zustand: { view?: View; mode?: Mode; pose?: string | null } = {}) {
    const store = erzeugeAppStore();
    const s = store.getState();
    s.setView(zustand.view ?? "dancer");
    s.setMode(zustand.mode ?? "idle");
    s.setActionPose(zustand.pose ?? null);
    const gesendet: boolean[] = [];
    const fenster = {
        lesen: vi.fn(() => (lage === "fehler" ? Promise.reject(new Error("cursor_pos")) : Promise.resolve(lage))),
        ignorieren: vi.fn((an: boolean) => {
            gesendet.push(an);
            return Promise.resolve();
        }),
    };
    return { store, fenster, gesendet };
}

describe("the click-through loop", () => {
    const lage = (cursor: { x: number; y: number }, box: typeof BOX | null = BOX): KlickLage => ({ cursor, box, fangen: [DIALOG] });

    it.each([
        { what: "while the figure is dragged: clicks, without a look", ziehen: true, lage: lage({ x: 0, y: 0 }), ignoriert: false, liest: false },
        { what: "in the world view: clicks", view: "board" as View, lage: lage({ x: 0, y: 0 }), ignoriert: false, liest: false },
        { what: "with the interface open: clicks", mode: "open" as Mode, lage: lage({ x: 0, y: 0 }), ignoriert: false, liest: false },
        { what: "on a marked dialog, its border included", lage: lage({ x: 800, y: 200 }), ignoriert: false, mode: "idle" as Mode, bleibt: "idle" },
        { what: "with the hit box missing", lage: lage({ x: 0, y: 0 }, null), ignoriert: false, bleibt: "idle" },
        { what: "on the figure: clicks and hover", lage: lage({ x: 200, y: 300 }), ignoriert: false, bleibt: "hover" },
        { what: "on a sleeping figure: clicks, still idle", pose: "schlafen", lage: lage({ x: 200, y: 300 }), ignoriert: false, bleibt: "idle" },
        { what: "on the figure just dropped: clicks, still idle", gesperrt: true, lage: lage({ x: 200, y: 300 }), ignoriert: false, bleibt: "idle", sperre: true },
        { what: "off the figure: clicks fall through and the drop's lock ends", gesperrt: true, lage: lage({ x: 500, y: 300 }), ignoriert: true, bleibt: "idle", sperre: false },
        { what: "a failed read: clicks", lage: "fehler" as const, ignoriert: false, bleibt: "idle" },
    ])("$what", async (c) => {
        figurZustand.ziehen = c.ziehen ?? false;
        figurZustand.hoverGesperrt = c.gesperrt ?? false;
        const { store, fenster, gesendet } = aufbau(c.lage, { view: c.view, mode: c.mode, pose: c.pose });
        const stopp = starteKlickDurch(store, fenster);
        await vi.advanceTimersByTimeAsync(130);
        expect(gesendet).toEqual([c.ignoriert]);
        expect(fenster.lesen).toHaveBeenCalledTimes(c.liest === false ? 0 : 1);
        if (c.bleibt) expect(store.getState().mode).toBe(c.bleibt);
        if (c.sperre !== undefined) expect(figurZustand.hoverGesperrt).toBe(c.sperre);
        stopp();
    });

    it("tells the window only when the value changes, and takes clicks again when stopped", async () => {
        let cursor = { x: 500, y: 300 };
        const { store, fenster, gesendet } = aufbau(lage(cursor));
        fenster.lesen.mockImplementation(() => Promise.resolve(lage(cursor)));
        const stopp = starteKlickDurch(store, fenster);
        await vi.advanceTimersByTimeAsync(130 * 4);
        expect(gesendet).toEqual([true]);
        cursor = { x: 800, y: 120 };
        await vi.advanceTimersByTimeAsync(130 * 3);
        cursor = { x: 950, y: 120 };
        await vi.advanceTimersByTimeAsync(130 * 3);
        expect(fenster.lesen).toHaveBeenCalledTimes(10);
        expect(gesendet).toEqual([true, false, true]);
        stopp();
        await vi.advanceTimersByTimeAsync(130 * 3);
        expect(gesendet).toEqual([true, false, true, false]);
        expect(fenster.lesen).toHaveBeenCalledTimes(10);
    });

    it("lets a round skip its look while the last one still waits for the window", async () => {
        let fertig: (lage: KlickLage) => void = () => {};
        const { store, fenster, gesendet } = aufbau(lage({ x: 500, y: 300 }));
        fenster.lesen.mockImplementation(() => new Promise((r) => (fertig = r)));
        const stopp = starteKlickDurch(store, fenster);
        await vi.advanceTimersByTimeAsync(130 * 5);
        expect(fenster.lesen).toHaveBeenCalledTimes(1);
        fertig(lage({ x: 500, y: 300 }));
        await vi.advanceTimersByTimeAsync(130);
        expect(fenster.lesen).toHaveBeenCalledTimes(2);
        expect(gesendet).toEqual([true]);
        stopp();
    });

    it("logs a failing window call", async () => {
        const fehler = vi.spyOn(console, "error").mockImplementation(() => {});
        const { store, fenster } = aufbau(lage({ x: 500, y: 300 }));
        fenster.ignorieren.mockImplementation(() => Promise.reject("set_ignore_cursor_events failed"));
        const stopp = starteKlickDurch(store, fenster);
        await vi.advanceTimersByTimeAsync(130);
        expect(fehler).toHaveBeenCalledWith("Click-Through fehlgeschlagen:", "set_ignore_cursor_events failed");
        stopp();
        await vi.advanceTimersByTimeAsync(0);
        fehler.mockRestore();
    });
});

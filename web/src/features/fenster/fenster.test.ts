import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import type { View } from "../../store/types";
import { vergissDb } from "../daten/db";
import {
    centerWindow,
    monitoreVergessen,
    moveWindowStep,
    placeFigureAt,
    toBoardGeometry,
    toDancerGeometry,
    toOnboardingGeometry,
} from "./fenster";
import { figurZustand } from "./klickDurch";
import { klickFlaechenStarten, overlayEreignisse, padSchritt } from "./steuerung";
import { monitor, TestDesktop } from "./testDesktop";
import { applyAlwaysOnTop, setAlwaysOnTopSetting, vorneSchalten } from "./vordergrund";
import { dragFigure } from "./ziehen";

let desktop: TestDesktop;
let fehler: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
    vergissDb();
    monitoreVergessen();
    vi.stubGlobal("localStorage", new TestStorage());
    fehler = vi.spyOn(console, "error").mockImplementation(() => {});
    desktop = new TestDesktop();
    installTransport(desktop.hub.connect("dancer"));
    figurZustand.ziehen = false;
    figurZustand.hoverGesperrt = false;
});

afterEach(() => {
    fehler.mockRestore();
    vi.useRealTimers();
    vi.unstubAllGlobals();
});

const geometrie = () => {
    const f = desktop.fenster;
    return { x: f.x, y: f.y, width: f.width, height: f.height };
};

describe("the window in each view", () => {
    it("centres the window on its monitor at start", async () => {
        await centerWindow();
        expect(geometrie()).toEqual({ x: 490, y: 40, width: 940, height: 1000 });
    });

    it("gives the world view 0.86 × 0.84 of the monitor, centred, not on top, with the focus", async () => {
        desktop.fenster.x = 2000;
        desktop.monitore = [monitor(0, 0, 1920, 1080), monitor(1920, 0, 1920, 1080)];
        await toBoardGeometry();
        expect(geometrie()).toEqual({ x: 1920 + 135, y: 87, width: 1651, height: 907 });
        expect([desktop.fenster.alwaysOnTop, desktop.fenster.allWorkspaces, desktop.fenster.focused]).toEqual([false, false, true]);
    });

    it.each([
        { what: "the setting missing", vorne: undefined, oben: true },
        { what: "the setting off", vorne: "0", oben: false },
    ])("brings the overlay back at 940 × 1000, parked 12 pixels from the corner, with $what", async ({ vorne, oben }) => {
        if (vorne) desktop.settings.set("immer_vorne", vorne);
        desktop.fenster = { ...desktop.fenster, width: 1651, height: 907, fullscreen: true, alwaysOnTop: false };
        await toDancerGeometry();
        expect(geometrie()).toEqual({ x: 968, y: 68, width: 940, height: 1000 });
        expect([desktop.fenster.alwaysOnTop, desktop.fenster.allWorkspaces, desktop.fenster.fullscreen]).toEqual([oben, oben, false]);
    });

    it.each([
        { what: "1366 × 768 at scale 1", m: monitor(0, 0, 1366, 768), ist: { x: 93, y: 30, width: 1180, height: 708 } },
        { what: "2732 × 1536 at scale 2", m: monitor(0, 0, 2732, 1536, 2), ist: { x: 186, y: 30, width: 2360, height: 1476 } },
        { what: "a large monitor", m: monitor(0, 0, 2560, 1440), ist: { x: 690, y: 320, width: 1180, height: 800 } },
    ])("gives the onboarding its window on $what", async ({ m, ist }) => {
        desktop.monitore = [m];
        await toOnboardingGeometry();
        expect(geometrie()).toEqual(ist);
        expect(desktop.fenster.alwaysOnTop).toBe(false);
    });

    it("logs a failed step and goes on with the others", async () => {
        desktop.kaputt.add("plugin:window|set_size");
        await toBoardGeometry();
        expect(fehler).toHaveBeenCalledWith("Weltgeometrie fehlgeschlagen:", "plugin:window|set_size failed");
        expect(desktop.aenderungen).toContain("focus");
        desktop.kaputt.add("plugin:window|set_position");
        await centerWindow();
        expect(fehler).toHaveBeenCalledWith("Fenster konnte nicht zentriert werden:", "plugin:window|set_position failed");
    });
});

describe("moving the window", () => {
    it("carries the window onto the next monitor by steps", async () => {
        desktop.monitore = [monitor(0, 0, 1920, 1080), monitor(1920, 0, 1920, 1080)];
        Object.assign(desktop.fenster, { x: 1335, y: 264 });
        const store = erzeugeAppStore();
        await moveWindowStep(1, 0, 40, store);
        expect(geometrie()).toMatchObject({ x: 1565, y: 264 });
        await moveWindowStep(1, 0, 80, store);
        expect(geometrie()).toMatchObject({ x: 1645, y: 264 });
    });

    it.each([
        { what: "inside the monitor", fuss: [1000, 900], ist: { x: 530, y: 84 } },
        { what: "beyond its corner: kept inside", fuss: [1900, 1300], ist: { x: 1335, y: 264 } },
    ])("puts the figure's feet at a place $what", async ({ fuss, ist }) => {
        await placeFigureAt(fuss[0]!, fuss[1]!, erzeugeAppStore());
        expect(geometrie()).toMatchObject(ist);
    });
});

describe("always on top", () => {
    it.each([
        { what: "missing", wert: undefined, an: true },
        { what: '"1"', wert: "1", an: true },
        { what: '"0"', wert: "0", an: false },
        { what: "a failing read", wert: "kaputt", an: true },
    ])("with the setting $what: the tray follows it, the world view is never on top", async ({ wert, an }) => {
        if (wert === "kaputt") desktop.kaputt.add("sql_select");
        else if (wert) desktop.settings.set("immer_vorne", wert);
        for (const view of ["dancer", "board"] as View[]) {
            desktop.aenderungen.length = 0;
            await applyAlwaysOnTop(view);
            expect(desktop.aenderungen).toEqual([`menue ${an}`, `vorne ${an && view !== "board"}`]);
        }
    });

    it("stores the switch, applies it for the view and tells the settings screen", async () => {
        const ziel = new EventTarget();
        const gehoert: unknown[] = [];
        ziel.addEventListener("quonda-vordergrund", (e) => gehoert.push((e as CustomEvent).detail));
        await setAlwaysOnTopSetting(false, "dancer", ziel);
        await setAlwaysOnTopSetting(true, "board", ziel);
        expect(desktop.settings.get("immer_vorne")).toBe("1");
        expect(desktop.aenderungen).toEqual(["vorne false", "vorne false"]);
        expect(gehoert).toEqual([false, true]);
    });

    it("the settings switch moves the tray's check mark too", async () => {
        await vorneSchalten(false, "board");
        expect(desktop.settings.get("immer_vorne")).toBe("0");
        expect(desktop.aenderungen).toEqual(["vorne false", "menue false"]);
    });
});

describe("the overlay's native events", () => {
    const warten = () => new Promise((r) => setTimeout(r, 0));
    const ruhig = async () => {
        for (let i = 0; i < 40; i++) await warten();
    };

    it("keeps the tray's 'on top' off in the world view until the figure is back", async () => {
        const store = erzeugeAppStore();
        store.getState().setView("board");
        const weg = overlayEreignisse(store);
        await ruhig();
        desktop.hub.emit("vordergrund-menue", true);
        await ruhig();
        expect(desktop.settings.get("immer_vorne")).toBe("1");
        expect(desktop.aenderungen).toEqual(["vorne false"]);
        desktop.hub.emit("quonda-welt", null);
        await ruhig();
        expect(store.getState().view).toBe("dancer");
        expect(desktop.fenster.alwaysOnTop).toBe(true);
        expect(geometrie()).toEqual({ x: 968, y: 68, width: 940, height: 1000 });
        weg();
    });

    it("brings the figure back with the tray's 'center', the interface hovering", async () => {
        const store = erzeugeAppStore();
        store.getState().setView("board");
        store.getState().setLiftY(40);
        Object.assign(desktop.fenster, { width: 1651, height: 907, ignoreCursor: true, alwaysOnTop: false });
        const weg = overlayEreignisse(store);
        await ruhig();
        desktop.hub.emit("quonda-center", null);
        await ruhig();
        const s = store.getState();
        expect([s.view, s.mode, s.liftY]).toEqual(["dancer", "hover", 0]);
        expect(geometrie()).toEqual({ x: 490, y: 40, width: 940, height: 1000 });
        expect([desktop.fenster.ignoreCursor, desktop.fenster.alwaysOnTop, desktop.fenster.focused]).toEqual([false, true, true]);
        weg();
    });

    it.each([
        { what: "with a place: the feet stand there", ort: [1000, 900], ist: { x: 530, y: 84 } },
        { what: "with null: the window stays", ort: null, ist: { x: 100, y: 50 } },
    ])("opens the chat when the companion hands over, $what", async ({ ort, ist }) => {
        const store = erzeugeAppStore();
        Object.assign(desktop.fenster, { x: 100, y: 50 });
        const weg = overlayEreignisse(store);
        await ruhig();
        desktop.hub.emit("quonda-gross", ort);
        await ruhig();
        expect(store.getState().mode).toBe("open");
        expect(geometrie()).toMatchObject(ist);
        weg();
    });

    it("keeps the overlay on its monitor 280 ms after the last move", async () => {
        vi.useFakeTimers();
        const weg = overlayEreignisse(erzeugeAppStore());
        await vi.advanceTimersByTimeAsync(0);
        Object.assign(desktop.fenster, { x: 1500, y: 100 });
        desktop.hub.emit("window://moved", { x: 1500, y: 100 }, "dancer");
        await vi.advanceTimersByTimeAsync(200);
        desktop.hub.emit("window://moved", { x: 1500, y: 100 }, "dancer");
        await vi.advanceTimersByTimeAsync(279);
        expect(geometrie().x).toBe(1500);
        await vi.advanceTimersByTimeAsync(1);
        expect(geometrie()).toMatchObject({ x: 1335, y: 100 });
        weg();
    });

    it("applies 'on top' again when the companion goes away", async () => {
        desktop.settings.set("immer_vorne", "1");
        desktop.fenster.alwaysOnTop = false;
        const weg = overlayEreignisse(erzeugeAppStore());
        await ruhig();
        desktop.hub.emit("mini-an", true);
        await ruhig();
        expect(desktop.fenster.alwaysOnTop).toBe(false);
        desktop.hub.emit("mini-an", false);
        await ruhig();
        expect(desktop.fenster.alwaysOnTop).toBe(true);
        weg();
    });
});

describe("dragging the figure", () => {
    /** Frames that move the cursor through `wege` (physical), then release the button. */
    function umgebung(wege: [number, number][]) {
        const ziel = new EventTarget();
        let i = 0;
        const waehrend: boolean[] = [];
        const markiert: boolean[] = [];
        const marken = new Set<string>();
        const griff = { setAttribute: (name: string) => void marken.add(name), removeAttribute: (name: string) => void marken.delete(name) };
        return {
            waehrend,
            markiert,
            marken,
            u: {
                ziel,
                griff,
                frame: async () => {
                    waehrend.push(figurZustand.ziehen);
                    markiert.push(marken.has("data-zieht"));
                    if (i < wege.length) desktop.cursor = wege[i++]!;
                    else ziel.dispatchEvent(new Event("mouseup"));
                },
            },
        };
    }
    const klickKommtDurch = (ziel: EventTarget) => {
        let durch = false;
        ziel.addEventListener("click", () => (durch = true));
        ziel.dispatchEvent(new Event("click"));
        return durch;
    };

    it("lifts the figure above the top of the only monitor instead of leaving the screen, and swallows the click", async () => {
        const store = erzeugeAppStore();
        store.getState().setActionPose("schlafen");
        Object.assign(desktop.fenster, { x: 490, y: 0 });
        desktop.cursor = [960, 500];
        const { u, waehrend, markiert, marken } = umgebung([
            [960, 490],
            [960, 300],
        ]);
        await dragFigure(store, u);
        expect(geometrie()).toMatchObject({ x: 490, y: 0 });
        const s = store.getState();
        expect([s.liftY, s.actionPose, s.mode]).toEqual([200, null, "idle"]);
        expect(waehrend.every(Boolean)).toBe(true);
        // The pressed element shows the drag in every frame and no longer once it ended.
        expect([markiert.length > 0 && markiert.every(Boolean), marken.has("data-zieht")]).toEqual([true, false]);
        expect([figurZustand.ziehen, figurZustand.hoverGesperrt]).toEqual([false, false]);
        expect(klickKommtDurch(u.ziel)).toBe(false);
    });

    it("ends at the top edge: the interface closes and hovering waits until the cursor left the figure", async () => {
        const store = erzeugeAppStore();
        store.getState().setMode("hover");
        store.getState().setPanel({ kind: "context" });
        Object.assign(desktop.fenster, { x: 490, y: 0 });
        desktop.cursor = [960, 500];
        const posen: (string | null)[] = [];
        store.subscribe((s, v) => s.actionPose !== v.actionPose && posen.push(s.actionPose));
        const { u } = umgebung([
            [960, 490],
            [960, -100],
        ]);
        await dragFigure(store, u);
        const s = store.getState();
        expect([s.mode, s.panel, s.liftY]).toEqual(["idle", null, 506]);
        expect(posen).toEqual(["vitruvian", null]);
        expect(figurZustand.hoverGesperrt).toBe(true);
    });

    it("keeps the figure dangling when a gesture that ends clears the pose in the middle of the drag", async () => {
        const store = erzeugeAppStore();
        Object.assign(desktop.fenster, { x: 400, y: 40 });
        desktop.cursor = [870, 700];
        const posen: (string | null)[] = [];
        const { u } = umgebung([
            [850, 700],
            [830, 700],
            [810, 700],
        ]);
        const frame = u.frame;
        u.frame = async () => {
            posen.push(store.getState().actionPose);
            // The greeting's end, between two frames.
            if (posen.length === 2) store.getState().setActionPose(null);
            await frame();
        };
        await dragFigure(store, u);
        expect(posen).toEqual([null, "vitruvian", "vitruvian", "vitruvian"]);
        expect(store.getState().actionPose).toBe(null);
        expect(geometrie()).toMatchObject({ x: 340, y: 40 });
    });

    it("treats a press released before anything was read as a click", async () => {
        const store = erzeugeAppStore();
        const { u, marken } = umgebung([[1500, 100]]);
        const lauf = dragFigure(store, u);
        u.ziel.dispatchEvent(new Event("mouseup"));
        await lauf;
        expect(desktop.aenderungen).toEqual([]);
        expect(marken.size).toBe(0);
        expect([figurZustand.ziehen, figurZustand.hoverGesperrt]).toEqual([false, false]);
        expect(klickKommtDurch(u.ziel)).toBe(true);
    });
});

describe("the click regions through the bridge", () => {
    const warten = () => new Promise((r) => setTimeout(r, 0));
    const seite = {
        groesse: () => ({ breite: 940, hoehe: 1000 }),
        fangen: () => [],
        beobachten: () => () => {},
    };
    const BOX = { x: 325, y: 486, w: 290, h: 380 };

    it("reach the window, again after the native side's own 'take all clicks', and none once stopped", async () => {
        const store = erzeugeAppStore();
        store.getState().setView("dancer");
        store.getState().setMode("idle");
        const stopp = klickFlaechenStarten(store, seite);
        await warten();
        expect(desktop.fenster.klickFlaechen).toEqual([BOX]);
        desktop.hub.emit("strahl-text", "markiert");
        await warten();
        expect(desktop.aenderungen).toEqual(["klickflaechen 1", "klickflaechen 1"]);
        store.getState().setMode("hover");
        await warten();
        expect(desktop.fenster.klickFlaechen).toBeNull();
        store.getState().setMode("idle");
        await warten();
        stopp();
        await warten();
        expect(desktop.aenderungen).toEqual(["klickflaechen 1", "klickflaechen 1", "klickflaechen null", "klickflaechen 1", "klickflaechen null"]);
        expect(desktop.fenster.ignoreCursor).toBeNull();
    });
});

describe("the direction pad", () => {
    it("walks the window 80 pixels a step and stops walking 700 ms after the last step", async () => {
        vi.useFakeTimers();
        const store = erzeugeAppStore();
        Object.assign(desktop.fenster, { x: 400, y: 200 });
        const nurQuonda = (pose: string) => pose !== "gehen-runter";
        await padSchritt(0, -1, nurQuonda, store);
        expect([geometrie().y, store.getState().actionPose]).toEqual([120, "gehen-hoch"]);
        await padSchritt(0, 1, nurQuonda, store);
        expect([geometrie().y, store.getState().actionPose]).toEqual([200, "gehen"]);
        await padSchritt(-1, 0, nurQuonda, store);
        expect([geometrie().x, store.getState().actionPose, store.getState().blickLinks]).toEqual([320, "gehen", true]);
        await vi.advanceTimersByTimeAsync(699);
        expect(store.getState().actionPose).toBe("gehen");
        await vi.advanceTimersByTimeAsync(1);
        expect([store.getState().actionPose, store.getState().blickLinks]).toEqual([null, false]);
    });

    it("leaves another pose playing, but walks off from standing", async () => {
        const store = erzeugeAppStore();
        store.getState().setActionPose("tanzt");
        await padSchritt(1, 0, () => true, store);
        expect([geometrie().x, store.getState().actionPose, store.getState().blickLinks]).toEqual([80, "tanzt", false]);
        store.getState().setActionPose("steht");
        await padSchritt(1, 0, () => true, store);
        expect(store.getState().actionPose).toBe("gehen");
    });
});

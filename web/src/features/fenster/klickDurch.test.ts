import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import type { Mode, View } from "../../store/types";
import {
    figurZustand,
    gleicheFlaechen,
    klickFlaechen,
    starteKlickFlaechen,
    zeigerBewegt,
    zeigerKommt,
    zeigerWeg,
    type Flaeche,
    type KlickSeite,
} from "./klickDurch";

/** The overlay at zoom 1: 940 × 1000, the figure's box x 325 .. 615, y 486 .. 866. */
const GROESSE = { breite: 940, hoehe: 1000 };
const BOX: Flaeche = { x: 325, y: 486, w: 290, h: 380 };
/** A marked dialog, 200 × 120 at (20, 20) in the page. */
const DIALOG_CLIENT = { left: 20, top: 20, right: 220, bottom: 140 };
const DIALOG: Flaeche = { x: 20, y: 20, w: 200, h: 120 };

beforeEach(() => {
    vi.stubGlobal("localStorage", new TestStorage());
    figurZustand.ziehen = false;
    figurZustand.hoverGesperrt = false;
});

afterEach(() => {
    figurZustand.ziehen = false;
    vi.unstubAllGlobals();
});

function aufbau(zustand: { view?: View; mode?: Mode; pose?: string | null } = {}) {
    const store = erzeugeAppStore();
    const s = store.getState();
    s.setView(zustand.view ?? "dancer");
    s.setMode(zustand.mode ?? "idle");
    s.setActionPose(zustand.pose ?? null);
    const gesendet: (Flaeche[] | null)[] = [];
    const fenster = {
        senden: vi.fn((f: Flaeche[] | null) => {
            gesendet.push(f);
            return Promise.resolve();
        }),
    };
    let fangen = [DIALOG_CLIENT];
    let melden: () => void = () => {};
    const seite = {
        groesse: vi.fn(() => GROESSE),
        fangen: vi.fn(() => fangen),
        beobachten: vi.fn((neu: () => void) => {
            melden = neu;
            return () => (melden = () => {});
        }),
    } satisfies KlickSeite;
    const geplant: (() => void)[] = [];
    /** Runs what was planned, as the microtask would. */
    const lauf = () => {
        for (const fn of geplant.splice(0)) fn();
    };
    return {
        store,
        fenster,
        gesendet,
        seite,
        lauf,
        geplant,
        setzeFangen: (liste: (typeof DIALOG_CLIENT)[]) => (fangen = liste),
        seiteMeldet: () => melden(),
    };
}

describe("the click regions", () => {
    it.each([
        { what: "zoom 1: the box and the dialog", zoom: 1, groesse: GROESSE, hub: 0, lift: 0, ist: [BOX, DIALOG] },
        {
            what: "lifted and raised by the navigation: the box moves up",
            zoom: 1,
            groesse: GROESSE,
            hub: 10,
            lift: 40,
            ist: [{ x: 325, y: 436, w: 290, h: 380 }, DIALOG],
        },
        {
            what: "zoom 2 (the page 470 × 500 CSS pixels): everything twice as large",
            zoom: 2,
            groesse: { breite: 470, hoehe: 500 },
            hub: 0,
            lift: 0,
            ist: [
                { x: 180, y: -28, w: 580, h: 760 },
                { x: 40, y: 40, w: 400, h: 240 },
            ],
        },
    ])("in the idle overlay, $what", ({ zoom, groesse, hub, lift, ist }) => {
        const s = { view: "dancer" as View, mode: "idle" as Mode, zoom, navHub: hub, liftY: lift };
        expect(klickFlaechen(groesse, [DIALOG_CLIENT], s, false)).toEqual(ist);
    });

    it("leaves out marked elements without an area", () => {
        const s = { view: "dancer" as View, mode: "idle" as Mode, zoom: 1, navHub: 0, liftY: 0 };
        expect(klickFlaechen(GROESSE, [{ left: 5, top: 5, right: 5, bottom: 50 }], s, false)).toEqual([BOX]);
    });

    it("compares lists by their numbers", () => {
        expect(gleicheFlaechen([BOX], [{ ...BOX }])).toBe(true);
        expect(gleicheFlaechen([BOX], [{ ...BOX, h: 381 }])).toBe(false);
        expect(gleicheFlaechen([BOX], [BOX, DIALOG])).toBe(false);
        expect(gleicheFlaechen(null, null)).toBe(true);
        expect(gleicheFlaechen(null, [])).toBe(false);
    });

    it.each([
        { what: "while the figure is dragged: all clicks, without a look", ziehen: true, liest: false },
        { what: "in the world view: all clicks", view: "board" as View, liest: false },
        { what: "with the interface hovering: all clicks", mode: "hover" as Mode, liest: false },
        { what: "with the interface open: all clicks", mode: "open" as Mode, liest: false },
        { what: "a failed look at the page: all clicks", fehler: true, liest: true },
    ])("$what", ({ ziehen, view, mode, fehler, liest }) => {
        const log = vi.spyOn(console, "error").mockImplementation(() => {});
        figurZustand.ziehen = ziehen ?? false;
        const a = aufbau({ view, mode });
        if (fehler) a.seite.fangen.mockImplementation(() => {
            throw new Error("kaputt");
        });
        const k = starteKlickFlaechen(a.store, a.fenster, a.seite, (fn) => a.geplant.push(fn));
        a.lauf();
        expect(a.gesendet).toEqual([null]);
        expect(a.seite.fangen).toHaveBeenCalledTimes(liest ? 1 : 0);
        k.stopp();
        log.mockRestore();
    });

    it("sends the idle overlay's regions once, and again only when they change", () => {
        const a = aufbau();
        const k = starteKlickFlaechen(a.store, a.fenster, a.seite, (fn) => a.geplant.push(fn));
        a.lauf();
        expect(a.gesendet).toEqual([[BOX, DIALOG]]);

        // The page says something may have changed, and a field that does not matter changes: nothing new.
        a.seiteMeldet();
        a.store.getState().setActionPose("tanzt");
        a.store.getState().setPanel(null);
        a.lauf();
        expect(a.gesendet).toHaveLength(1);

        // A dialog goes away: sent.
        a.setzeFangen([]);
        a.seiteMeldet();
        a.lauf();
        expect(a.gesendet.at(-1)).toEqual([BOX]);

        // The figure lifted: sent; several changes in one go make one send.
        a.store.getState().setLiftY(40);
        a.store.getState().setNavHub(10);
        expect(a.geplant).toHaveLength(1);
        a.lauf();
        expect(a.gesendet.at(-1)).toEqual([{ x: 325, y: 436, w: 290, h: 380 }]);
        expect(a.gesendet).toHaveLength(3);
        k.stopp();
    });

    it("takes all clicks while hovering, open, dragged or in the world, and sends the regions again after", () => {
        const a = aufbau();
        const k = starteKlickFlaechen(a.store, a.fenster, a.seite, (fn) => a.geplant.push(fn));
        a.lauf();
        const s = () => a.store.getState();
        s().setMode("hover");
        a.lauf();
        s().setMode("open");
        a.lauf();
        s().setMode("idle");
        a.lauf();
        figurZustand.ziehen = true;
        a.lauf();
        figurZustand.ziehen = false;
        a.lauf();
        s().setView("board");
        a.lauf();
        s().setView("dancer");
        a.lauf();
        const R = [BOX, DIALOG];
        expect(a.gesendet).toEqual([R, null, R, null, R, null, R]);
        k.stopp();
    });

    it("sends the same regions again once the native side set the window's clicks itself", () => {
        const a = aufbau();
        const k = starteKlickFlaechen(a.store, a.fenster, a.seite, (fn) => a.geplant.push(fn));
        a.lauf();
        k.erneuern();
        a.lauf();
        expect(a.gesendet).toEqual([
            [BOX, DIALOG],
            [BOX, DIALOG],
        ]);
        k.stopp();
    });

    it("takes all clicks again when stopped, and then follows nothing", () => {
        const a = aufbau();
        const k = starteKlickFlaechen(a.store, a.fenster, a.seite, (fn) => a.geplant.push(fn));
        a.lauf();
        k.stopp();
        a.store.getState().setMode("hover");
        a.seiteMeldet();
        figurZustand.ziehen = true;
        a.lauf();
        expect(a.gesendet).toEqual([[BOX, DIALOG], null]);
    });

    it("never asks on a timer", async () => {
        vi.useFakeTimers();
        try {
            const a = aufbau();
            const k = starteKlickFlaechen(a.store, a.fenster, a.seite);
            await vi.advanceTimersByTimeAsync(10_000);
            expect(a.gesendet).toHaveLength(1);
            expect(a.seite.fangen).toHaveBeenCalledTimes(1);
            expect(vi.getTimerCount()).toBe(0);
            k.stopp();
        } finally {
            vi.useRealTimers();
        }
    });

    it("logs a failing window call and sends the regions again at the next change", async () => {
        const fehler = vi.spyOn(console, "error").mockImplementation(() => {});
        const a = aufbau();
        a.fenster.senden.mockImplementationOnce(() => Promise.reject("fenster_klickflaechen failed"));
        const k = starteKlickFlaechen(a.store, a.fenster, a.seite, (fn) => a.geplant.push(fn));
        a.lauf();
        await Promise.resolve();
        await Promise.resolve();
        expect(fehler).toHaveBeenCalledWith("Click-Through fehlgeschlagen:", "fenster_klickflaechen failed");
        a.seiteMeldet();
        a.lauf();
        expect(a.fenster.senden).toHaveBeenCalledTimes(2);
        k.stopp();
        fehler.mockRestore();
    });
});

describe("hovering by the pointer", () => {
    const IM_BOX = { x: 470, y: 700 };
    const AM_DIALOG = { x: 220, y: 140 };
    const DANEBEN = { x: 700, y: 300 };

    it.each([
        { what: "on the figure: hover", punkt: IM_BOX, bleibt: "hover" },
        { what: "on the box's corner: hover", punkt: { x: 325, y: 866 }, bleibt: "hover" },
        { what: "on a marked dialog, its border included: still idle", punkt: AM_DIALOG, bleibt: "idle" },
        { what: "on a sleeping figure: still idle", pose: "schlafen", punkt: IM_BOX, bleibt: "idle" },
        { what: "on the figure just dropped: still idle, still waiting", gesperrt: true, punkt: IM_BOX, bleibt: "idle", sperre: true },
        { what: "off the figure: the drop's wait ends", gesperrt: true, punkt: DANEBEN, bleibt: "idle", sperre: false },
        { what: "while dragged: nothing changes", ziehen: true, gesperrt: true, punkt: DANEBEN, bleibt: "idle", sperre: true },
        { what: "in the world view: nothing", view: "board" as View, punkt: IM_BOX, bleibt: "idle" },
    ])("$what", ({ pose, punkt, bleibt, gesperrt, sperre, ziehen, view }) => {
        figurZustand.hoverGesperrt = gesperrt ?? false;
        figurZustand.ziehen = ziehen ?? false;
        const { store } = aufbau({ pose, view });
        zeigerBewegt(store, GROESSE, punkt);
        expect(store.getState().mode).toBe(bleibt);
        if (sperre !== undefined) expect(figurZustand.hoverGesperrt).toBe(sperre);
    });

    it("takes the zoom into account: the page's pixels are the window's divided by it", () => {
        const { store } = aufbau();
        store.getState().setZoom(2);
        // The box at zoom 2 is x 180 .. 760, y -28 .. 732 in the window, so x 90 .. 380, y .. 366 in the page.
        zeigerBewegt(store, { breite: 470, hoehe: 500 }, { x: 400, y: 300 });
        expect(store.getState().mode).toBe("idle");
        zeigerBewegt(store, { breite: 470, hoehe: 500 }, { x: 370, y: 300 });
        expect(store.getState().mode).toBe("hover");
    });

    it.each([
        { what: "idle: hover", bleibt: "hover" },
        { what: "just dropped: still idle", gesperrt: true, bleibt: "idle" },
        { what: "asleep: still idle", pose: "schlafen", bleibt: "idle" },
        { what: "while dragged: nothing", ziehen: true, bleibt: "idle" },
        { what: "open: stays open", mode: "open" as Mode, bleibt: "open" },
    ])("the pointer entering the window, $what", ({ gesperrt, pose, ziehen, mode, bleibt }) => {
        figurZustand.hoverGesperrt = gesperrt ?? false;
        figurZustand.ziehen = ziehen ?? false;
        const { store } = aufbau({ pose, mode });
        zeigerKommt(store);
        expect(store.getState().mode).toBe(bleibt);
    });

    it("ends the drop's wait when the pointer leaves the window, but not during a drag", () => {
        figurZustand.hoverGesperrt = true;
        figurZustand.ziehen = true;
        zeigerWeg();
        expect(figurZustand.hoverGesperrt).toBe(true);
        figurZustand.ziehen = false;
        zeigerWeg();
        expect(figurZustand.hoverGesperrt).toBe(false);
    });
});

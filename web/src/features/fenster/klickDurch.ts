// Click-through by the window's shape: in the idle overlay the page tells the native side the parts of its
// window that take clicks (the figure's hit box and the marked dialogs); the desktop then lets every click
// elsewhere fall through to what lies below, per pixel, without the page asking for the cursor. The regions
// are sent when they change, never on a timer; every other state (hover, the open interface, a drag, other
// views, any failure) makes the whole window take clicks.
//
// Hovering follows the pointer events the window now receives over its regions: entering the window or
// moving into the figure's box in the idle overlay opens the interface, unless hovering waits after a drag
// that ended at an edge, or the figure sleeps.
import type { AppState } from "../../store/appStore";
import { enthaelt, fangRechteck, hitBox, type Punkt, type Rechteck } from "./geometrie";

/** A region of the window in logical pixels from its top left corner, as the native side takes it. */
export interface Flaeche {
    x: number;
    y: number;
    w: number;
    h: number;
}

type ZiehHoerer = () => void;
const ziehHoerer = new Set<ZiehHoerer>();
let gezogen = false;

/** State that the drag and the click regions share. */
export const figurZustand = {
    /** The figure is being dragged: the window takes clicks for the whole drag. */
    get ziehen(): boolean {
        return gezogen;
    },
    set ziehen(an: boolean) {
        if (gezogen === an) return;
        gezogen = an;
        for (const h of ziehHoerer) h();
    },
    /** After a drag that ended at an edge, hovering counts again only once the pointer has left the box. */
    hoverGesperrt: false,
};

/** Calls `h` whenever a drag starts or ends; returns the removal. */
export function beimZiehen(h: ZiehHoerer): () => void {
    ziehHoerer.add(h);
    return () => ziehHoerer.delete(h);
}

type Zustand = Pick<AppState, "view" | "mode" | "zoom" | "liftY" | "navHub">;

/** Whether the window lets clicks through outside its regions; otherwise it takes all of them. */
export function brauchtFlaechen(s: Pick<AppState, "view" | "mode">, ziehen: boolean): boolean {
    return !ziehen && s.view === "dancer" && s.mode === "idle";
}

/** The window's size in the page's CSS pixels (its logical size divided by the zoom). */
export interface SeitenGroesse {
    breite: number;
    hoehe: number;
}

/** The figure's hit box in the window's logical pixels: the same box as on the screen, from the corner. */
export function figurBox(groesse: SeitenGroesse, s: Zustand): Rechteck {
    const fenster = { width: groesse.breite * s.zoom, height: groesse.hoehe * s.zoom };
    return hitBox({ x: 0, y: 0 }, fenster, 1, { zoom: s.zoom, hub: s.navHub }, s.liftY);
}

function alsFlaeche(r: Rechteck): Flaeche {
    return { x: r.x1, y: r.y1, w: Math.max(0, r.x2 - r.x1), h: Math.max(0, r.y2 - r.y1) };
}

interface ClientRechteck {
    left: number;
    top: number;
    right: number;
    bottom: number;
}

/**
 * The regions that take clicks: the figure's box and the marked elements (client rectangles × zoom), or
 * null when the whole window takes clicks.
 */
export function klickFlaechen(groesse: SeitenGroesse, fangen: ClientRechteck[], s: Zustand, ziehen: boolean): Flaeche[] | null {
    if (!brauchtFlaechen(s, ziehen)) return null;
    const liste = [alsFlaeche(figurBox(groesse, s))];
    for (const c of fangen) {
        const f = alsFlaeche(fangRechteck({ x: 0, y: 0 }, 1, c, s.zoom));
        if (f.w > 0 && f.h > 0) liste.push(f);
    }
    return liste;
}

export function gleicheFlaechen(a: Flaeche[] | null, b: Flaeche[] | null): boolean {
    if (a === null || b === null) return a === b;
    return a.length === b.length && a.every((f, i) => f.x === b[i]!.x && f.y === b[i]!.y && f.w === b[i]!.w && f.h === b[i]!.h);
}

/** What the regions are read from: the page's size and marked elements, and their changes. */
export interface KlickSeite {
    groesse: () => SeitenGroesse;
    /** Client rectangles of the elements marked `data-fangen`. */
    fangen: () => ClientRechteck[];
    /** Calls `neu` whenever the window's size or the marked elements may have changed; returns the removal. */
    beobachten: (neu: () => void) => () => void;
}

export interface KlickFenster {
    /** Sends the regions (null: the whole window takes clicks). */
    senden: (flaechen: Flaeche[] | null) => Promise<void>;
}

interface Store {
    getState: () => Zustand;
    subscribe: (h: (s: Zustand, vorher: Zustand) => void) => () => void;
}

const FELDER = ["view", "mode", "zoom", "liftY", "navHub"] as const;

export interface KlickSteuerung {
    /** Forgets what was sent and sends the regions again (the native side set the window's clicks itself). */
    erneuern: () => void;
    stopp: () => void;
}

/**
 * Keeps the window's click regions up to date: recomputed (once per burst of changes, in a microtask) when
 * a store field that matters changes, a drag starts or ends, or the page says its size or marked elements
 * may have changed; sent only when they differ from the last ones sent. Stopping makes the window take all
 * clicks again.
 */
export function starteKlickFlaechen(
    store: Store,
    fenster: KlickFenster,
    seite: KlickSeite,
    planen: (fn: () => void) => void = queueMicrotask,
): KlickSteuerung {
    // undefined: nothing sent yet (or the last send failed), so the next list goes out whatever it is.
    let letzte: Flaeche[] | null | undefined;
    let geplant = false;
    let aus = false;
    const senden = (liste: Flaeche[] | null) => {
        if (letzte !== undefined && gleicheFlaechen(letzte, liste)) return;
        letzte = liste;
        fenster.senden(liste).catch((e: unknown) => {
            if (gleicheFlaechen(letzte ?? null, liste)) letzte = undefined;
            console.error("Click-Through fehlgeschlagen:", e);
        });
    };
    const rechnen = () => {
        geplant = false;
        if (aus) return;
        const s = store.getState();
        if (!brauchtFlaechen(s, figurZustand.ziehen)) return senden(null);
        try {
            senden(klickFlaechen(seite.groesse(), seite.fangen(), s, figurZustand.ziehen));
        } catch (e) {
            // The user is never locked out of the figure: a failed look takes all clicks.
            console.error("Klickflächen nicht lesbar:", e);
            senden(null);
        }
    };
    const neu = () => {
        if (geplant || aus) return;
        geplant = true;
        planen(rechnen);
    };
    const abmelden = [
        store.subscribe((s, v) => {
            if (FELDER.some((k) => s[k] !== v[k])) neu();
        }),
        beimZiehen(neu),
        seite.beobachten(neu),
    ];
    neu();
    return {
        erneuern: () => {
            letzte = undefined;
            neu();
        },
        stopp: () => {
            aus = true;
            for (const weg of abmelden) weg();
            letzte = undefined;
            fenster.senden(null).catch((e: unknown) => console.error("Click-Through fehlgeschlagen:", e));
        },
    };
}

interface HoverStore {
    getState: () => Zustand & Pick<AppState, "actionPose" | "setMode">;
}

/**
 * What a pointer at `punkt` (the page's CSS pixels) does to hovering: inside the figure's box in the idle
 * overlay it opens the interface unless hovering waits after a drag or the figure sleeps; outside it ends
 * the wait.
 */
export function zeigerBewegt(store: HoverStore, groesse: SeitenGroesse, punkt: Punkt): void {
    const s = store.getState();
    if (!brauchtFlaechen(s, figurZustand.ziehen)) return;
    const innen = enthaelt(figurBox(groesse, s), { x: punkt.x * s.zoom, y: punkt.y * s.zoom });
    if (!innen) {
        figurZustand.hoverGesperrt = false;
        return;
    }
    if (!figurZustand.hoverGesperrt && s.actionPose !== "schlafen") s.setMode("hover");
}

/**
 * The pointer entered the window. The idle overlay's window takes the pointer only over its regions (the
 * figure's box and the marked dialogs), so entering it opens the interface as before, unless hovering waits
 * after a drag or the figure sleeps.
 */
export function zeigerKommt(store: HoverStore): void {
    const s = store.getState();
    if (!brauchtFlaechen(s, figurZustand.ziehen)) return;
    if (!figurZustand.hoverGesperrt && s.actionPose !== "schlafen") s.setMode("hover");
}

/** The pointer left the window: hovering no longer waits for it to leave the box. */
export function zeigerWeg(): void {
    if (!figurZustand.ziehen) figurZustand.hoverGesperrt = false;
}

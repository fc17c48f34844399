// The click-through loop: every 130 ms the overlay decides whether the window takes clicks (the figure or a
// marked dialog is under the cursor, or the interface is open) or lets them fall through to the desktop.
import type { AppState } from "../../store/appStore";
import { enthaelt, type Punkt, type Rechteck } from "./geometrie";

export const TAKT_MS = 130;

/** State that the drag and the loop share. */
export const figurZustand = {
    /** The figure is being dragged: the window takes clicks for the whole drag. */
    ziehen: false,
    /** After a drag that ended at an edge, hovering counts again only once the cursor has left the box. */
    hoverGesperrt: false,
};

export interface KlickLage {
    /** The cursor in logical screen pixels. */
    cursor: Punkt;
    /** The figure's hit box, or null when its window query failed. */
    box: Rechteck | null;
    /** Rectangles of the page's `data-fangen` elements. */
    fangen: Rechteck[];
}

export interface KlickEntscheidung {
    nehmen: boolean;
    hover: boolean;
    sperreLoesen: boolean;
}

type Zustand = Pick<AppState, "view" | "mode" | "actionPose">;

/** Whether the round must look at the cursor at all; otherwise the window takes clicks. */
export function brauchtCursor(s: Zustand, ziehen: boolean): boolean {
    return !ziehen && s.view === "dancer" && s.mode === "idle";
}

export function entscheide(lage: KlickLage, s: Zustand, hoverGesperrt: boolean): KlickEntscheidung {
    if (lage.fangen.some((r) => enthaelt(r, lage.cursor))) return { nehmen: true, hover: false, sperreLoesen: false };
    if (!lage.box) return { nehmen: true, hover: false, sperreLoesen: false };
    if (enthaelt(lage.box, lage.cursor)) {
        return { nehmen: true, hover: !hoverGesperrt && s.actionPose !== "schlafen", sperreLoesen: false };
    }
    return { nehmen: false, hover: false, sperreLoesen: true };
}

export interface KlickFenster {
    lesen: () => Promise<KlickLage>;
    /** Sets the window's ignoring of cursor events. */
    ignorieren: (an: boolean) => Promise<void>;
}

interface Store {
    getState: () => Zustand & { setMode: AppState["setMode"] };
}

/**
 * Starts the loop; the returned function stops it and makes the window take clicks again. The last value
 * given to the window is remembered and sent again only when it changes.
 *
 * NB: a round whose reads are still pending when the next one is due lets that one skip its reads. Reads
 * that overlap pile up in front of the native side's serial command queue on a busy machine, and every
 * other command of the page then waits behind them.
 */
export function starteKlickDurch(store: Store, fenster: KlickFenster, takt = TAKT_MS): () => void {
    let letzter: boolean | null = null;
    let liest = false;
    const anwenden = (ignorieren: boolean) => {
        if (letzter === ignorieren) return;
        letzter = ignorieren;
        fenster.ignorieren(ignorieren).catch((e: unknown) => console.error("Click-Through fehlgeschlagen:", e));
    };
    const runde = async () => {
        if (!brauchtCursor(store.getState(), figurZustand.ziehen)) return anwenden(false);
        if (liest) return;
        liest = true;
        try {
            const lage = await fenster.lesen();
            // The interface may have opened meanwhile; then this round's look at the cursor no longer counts.
            if (!brauchtCursor(store.getState(), figurZustand.ziehen)) return anwenden(false);
            const e = entscheide(lage, store.getState(), figurZustand.hoverGesperrt);
            if (e.sperreLoesen) figurZustand.hoverGesperrt = false;
            if (e.hover) store.getState().setMode("hover");
            anwenden(!e.nehmen);
        } catch {
            // The user is never locked out of the figure: a failed read takes clicks until the next round.
            anwenden(false);
        } finally {
            liest = false;
        }
    };
    const timer = setInterval(() => void runde(), takt);
    return () => {
        clearInterval(timer);
        letzter = null;
        fenster.ignorieren(false).catch((e: unknown) => console.error("Click-Through fehlgeschlagen:", e));
    };
}

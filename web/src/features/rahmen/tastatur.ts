// The main page's keyboard map.
import type { useAppStore } from "../../store/appStore";
import { navigateTo } from "../orbit/navigation";
import { weltSchritt } from "../welt/schritt";

type Store = typeof useAppStore;

export interface Taste {
    key: string;
    code: string;
    ctrlKey: boolean;
    metaKey: boolean;
    shiftKey: boolean;
    altKey: boolean;
    defaultPrevented: boolean;
}

export interface Umgebung {
    /** A text input or text area has the focus. */
    textFokus: boolean;
    /** The focus is in a selection list or an editable element. */
    auswahlOderEditierbar: boolean;
    fensterBreite: number;
    fensterHoehe: number;
    /** Moves the overlay window by physical pixels (dancer view). */
    fensterBewegen?: (dx: number, dy: number) => void;
    /** Leaves the world view for the overlay. */
    weltVerlassen?: () => void;
}

export const FENSTER_SCHRITT = 40;

const RICHTUNG: Record<string, [number, number]> = {
    w: [0, -1],
    a: [-1, 0],
    s: [0, 1],
    d: [1, 0],
    ArrowUp: [0, -1],
    ArrowLeft: [-1, 0],
    ArrowDown: [0, 1],
    ArrowRight: [1, 0],
};

// The open whiteboard takes its keys before this map while it has the focus.
type Vorrang = (e: Taste, u: Umgebung) => boolean;
let vorrang: Vorrang | null = null;

/** Registers the keys that come first; the returned function takes them back. */
export function tastenVorrang(f: Vorrang): () => void {
    vorrang = f;
    return () => {
        if (vorrang === f) vorrang = null;
    };
}

// Ziru's search, while it is on screen, takes Ctrl+K (Cmd+K) from the spotlight.
let eigeneSuche: (() => void) | null = null;

/** Lets Ctrl+K open another search field; the returned function gives the key back to the spotlight. */
export function sucheUebernehmen(f: () => void): () => void {
    eigeneSuche = f;
    return () => {
        if (eigeneSuche === f) eigeneSuche = null;
    };
}

/** Handles one key press; true when the key was taken. */
export function behandleTaste(e: Taste, store: Store, u: Umgebung): boolean {
    if (vorrang?.(e, u)) return true;
    const s = store.getState();
    const mod = e.ctrlKey || e.metaKey;
    if (mod && e.key.toLowerCase() === "k") {
        if (eigeneSuche) {
            eigeneSuche();
            return true;
        }
        s.setSearchOpen(!s.searchOpen);
        s.setSearchHighlight([]);
        return true;
    }
    if (mod && (e.key === "+" || e.key === "=" || e.code === "NumpadAdd")) {
        s.setZoom(s.zoom + 0.1);
        return true;
    }
    if (mod && (e.key === "-" || e.key === "_" || e.code === "NumpadSubtract")) {
        s.setZoom(s.zoom - 0.1);
        return true;
    }
    if (mod && e.key === "0") {
        s.setZoom(1);
        return true;
    }
    if (u.textFokus) return false;
    const ohneMod = !mod && !e.shiftKey && !e.altKey;
    if (s.panel && s.panelVerlauf.length > 0) {
        if (e.key === "Escape" || (e.key === "ArrowLeft" && ohneMod && !u.auswahlOderEditierbar)) {
            s.panelZurueck();
            return true;
        }
    }
    if (e.key === "Escape") {
        if (s.panel) s.setPanel(null);
        else if (s.view === "board") {
            if (u.weltVerlassen) u.weltVerlassen();
            else s.setView("dancer");
        } else if (s.orbitPath.length > 0) void navigateTo(s.orbitPath.slice(0, -1), store);
        else s.setMode("idle");
        return true;
    }
    const richtung = RICHTUNG[e.key.length === 1 ? e.key.toLowerCase() : e.key];
    if (!richtung || mod || e.altKey || e.defaultPrevented || s.spieleOffen) return false;
    const [dx, dy] = richtung;
    if (s.view === "dancer") {
        u.fensterBewegen?.(dx * FENSTER_SCHRITT, dy * FENSTER_SCHRITT);
        return true;
    }
    if (s.view === "board") {
        weltSchritt(dx, dy, u.fensterBreite, u.fensterHoehe, store);
        return true;
    }
    return false;
}

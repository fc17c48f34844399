// The overlay window's share of the store: how far the navigation raises the figure's stage, and where the
// navigation lies, so that the chat bubble opens beside it.
import type { StateCreator } from "zustand";

/** A rectangle of the page in CSS pixels, relative to the main view's box. */
export interface Flaeche {
    x: number;
    y: number;
    breite: number;
    hoehe: number;
}

export interface FensterSlice {
    /** Logical pixels by which the spiral navigation raises the figure; 0 until its layout sets it. */
    navHub: number;
    /** The box the open navigation takes in the main view (its nodes and their names); null while none shows. */
    navFlaeche: Flaeche | null;
    setNavHub: (hub: number) => void;
    setNavFlaeche: (flaeche: Flaeche | null) => void;
}

const gleich = (a: Flaeche | null, b: Flaeche | null): boolean =>
    a === b || (!!a && !!b && Math.abs(a.x - b.x) < 1 && Math.abs(a.y - b.y) < 1 && Math.abs(a.breite - b.breite) < 1 && Math.abs(a.hoehe - b.hoehe) < 1);

export const fensterSlice: StateCreator<FensterSlice, [], [], FensterSlice> = (set, get) => ({
    navHub: 0,
    navFlaeche: null,
    setNavHub: (navHub) => set({ navHub }),
    setNavFlaeche: (navFlaeche) => {
        if (!gleich(get().navFlaeche, navFlaeche)) set({ navFlaeche });
    },
});

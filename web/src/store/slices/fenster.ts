// The overlay window's share of the store: how far the navigation raises the figure's stage.
import type { StateCreator } from "zustand";

export interface FensterSlice {
    /** Logical pixels by which the spiral navigation raises the figure; 0 until its layout sets it. */
    navHub: number;
    setNavHub: (hub: number) => void;
}

export const fensterSlice: StateCreator<FensterSlice, [], [], FensterSlice> = (set) => ({
    navHub: 0,
    setNavHub: (navHub) => set({ navHub }),
});

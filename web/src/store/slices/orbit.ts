// Navigation nodes, the opened path, search and the area's pictures.
import type { StateCreator } from "zustand";
import { LOKAL } from "../../shared/keys";
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";
import type { AreaImage, OrbitNode } from "../types";

export type NavModus = "spirale" | "horizontal" | "vertikal";
export type NavSeite = "links" | "rechts";

const modusLesen = (): NavModus => {
    const m = lokalLesen(LOKAL.navModus);
    return m === "horizontal" || m === "vertikal" ? m : "spirale";
};

export interface OrbitSlice {
    orbitNodes: OrbitNode[];
    orbitPath: string[];
    orbitTidyTick: number;
    searchOpen: boolean;
    navModus: NavModus;
    navSeite: NavSeite;
    searchHighlight: string[];
    areaImages: AreaImage[];
    bildAnsicht: { bilder: AreaImage[]; index: number } | null;
    setOrbitNodes: (nodes: OrbitNode[]) => void;
    setOrbitPath: (path: string[]) => void;
    tidyOrbitNow: () => void;
    setNavModus: (modus: NavModus) => void;
    setNavSeite: (seite: NavSeite) => void;
    setSearchOpen: (open: boolean) => void;
    setSearchHighlight: (ids: string[]) => void;
    setAreaImages: (images: AreaImage[]) => void;
    setBildAnsicht: (ansicht: { bilder: AreaImage[]; index: number } | null) => void;
    oeffneBild: (bilder: AreaImage[], index: number) => void;
    schliesseBild: () => void;
    blaettereBild: (step: number) => void;
}

export const orbitSlice: StateCreator<OrbitSlice, [], [], OrbitSlice> = (set) => ({
    orbitNodes: [],
    orbitPath: [],
    orbitTidyTick: 0,
    searchOpen: false,
    navModus: modusLesen(),
    navSeite: lokalLesen(LOKAL.navSeite) === "links" ? "links" : "rechts",
    searchHighlight: [],
    areaImages: [],
    bildAnsicht: null,
    setOrbitNodes: (orbitNodes) => set({ orbitNodes }),
    setOrbitPath: (orbitPath) => set({ orbitPath }),
    tidyOrbitNow: () => set((s) => ({ orbitTidyTick: s.orbitTidyTick + 1 })),
    setNavModus: (navModus) => {
        lokalSchreiben(LOKAL.navModus, navModus);
        set({ navModus });
    },
    setNavSeite: (navSeite) => {
        lokalSchreiben(LOKAL.navSeite, navSeite);
        set({ navSeite });
    },
    setSearchOpen: (searchOpen) => set({ searchOpen }),
    setSearchHighlight: (searchHighlight) => set({ searchHighlight }),
    setAreaImages: (areaImages) => set({ areaImages }),
    setBildAnsicht: (bildAnsicht) => set({ bildAnsicht }),
    oeffneBild: (bilder, index) => set({ bildAnsicht: { bilder, index } }),
    schliesseBild: () => set({ bildAnsicht: null }),
    blaettereBild: (step) =>
        set((s) => {
            const a = s.bildAnsicht;
            if (!a || a.bilder.length === 0) return {};
            const n = a.bilder.length;
            return { bildAnsicht: { ...a, index: (((a.index + step) % n) + n) % n } };
        }),
});

// Switching the image source to "diorama": every area without a cover gets its diorama, one after the other,
// until the source changes again. A run already going is not started twice.
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { makeDiorama } from "./wachsen";

export const DIORAMA_ABSTAND_MS = 150;
export const DIORAMEN_EREIGNIS = "quonda-dioramen";

export interface DioramenUmgebung {
    modus: () => string;
    bereiche: () => OrbitNode[];
    machen: (node: OrbitNode) => Promise<unknown>;
    warten: (ms: number) => Promise<void>;
}

const seitenDioramen = (): DioramenUmgebung => ({
    modus: () => useAppStore.getState().imageSourceMode,
    bereiche: () => useAppStore.getState().orbitNodes,
    machen: (node) => makeDiorama(node),
    warten: (ms) => new Promise((r) => setTimeout(r, ms)),
});

let laeuft = false;

const ohneCover = (n: OrbitNode) => n.type === "branch" && !(typeof n.coverPath === "string" && n.coverPath);

/** Draws the dioramas of all areas without a cover; answers how many were made. */
export async function dioramenLauf(u: DioramenUmgebung = seitenDioramen()): Promise<number> {
    if (laeuft) return 0;
    laeuft = true;
    let gemacht = 0;
    try {
        for (const node of u.bereiche().filter(ohneCover)) {
            if (u.modus() !== "diorama") break;
            if (gemacht > 0) await u.warten(DIORAMA_ABSTAND_MS);
            if (u.modus() !== "diorama") break;
            await u.machen(node);
            gemacht++;
        }
    } finally {
        laeuft = false;
    }
    return gemacht;
}

/** Starts the run whenever the window hears that the source became "diorama". */
export function dioramenHoeren(ziel: Pick<Window, "addEventListener" | "removeEventListener"> = window): () => void {
    const hoeren = () => void dioramenLauf();
    ziel.addEventListener(DIORAMEN_EREIGNIS, hoeren);
    return () => ziel.removeEventListener(DIORAMEN_EREIGNIS, hoeren);
}

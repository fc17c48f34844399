// What the full-screen world shows behind everything: a plain colour, the live island, the star dust, or a
// picture. The deepest node of the navigation path that has a cover or a world picture decides the picture.
import type { HintergrundArt, ImageSourceMode, OrbitNode } from "../../store/types";

export type WeltHintergrundWahl =
    | { art: "einfarbig"; farbe: string }
    | { art: "welt3d"; name: string; id: string }
    | { art: "sternenstaub" }
    | { art: "bild"; quelle: "cover" | "welt"; pfad: string };

export const RUECKFALL_WELT = "universum";
export const weltBild = (welt: string) => `/assets/worlds/${welt}.png`;

const text = (v: unknown): string | null => (typeof v === "string" && v ? v : null);

export interface WahlEingabe {
    art: HintergrundArt;
    bildQuelle: ImageSourceMode;
    farbe: string;
    /** The nodes of the navigation path, root first. */
    pfad: readonly OrbitNode[];
}

export function hintergrundWaehlen({ art, bildQuelle, farbe, pfad }: WahlEingabe): WeltHintergrundWahl {
    if (art === "einfarbig") return { art: "einfarbig", farbe };
    if (art === "welt3d") {
        const letzter = pfad.at(-1);
        return letzter ? { art: "welt3d", name: letzter.label, id: letzter.id } : { art: "welt3d", name: "Start", id: "start" };
    }
    const entscheidend = [...pfad].reverse().find((n) => text(n.coverPath) || text(n.world));
    const cover = text(entscheidend?.coverPath);
    const staub = art === "sternenstaub" || (art === "auto" && (bildQuelle === "none" || bildQuelle === "diorama"));
    if (staub && !cover) return { art: "sternenstaub" };
    if (cover) return { art: "bild", quelle: "cover", pfad: cover };
    return { art: "bild", quelle: "welt", pfad: weltBild(text(entscheidend?.world) ?? RUECKFALL_WELT) };
}

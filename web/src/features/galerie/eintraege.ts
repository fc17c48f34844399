// The gallery's entries: the world picture as a pseudo entry, merging pictures and videos, the filter and
// the word search, and the grouping by days.
import type { AreaImage } from "../../store/types";
import { dbZeit, tagLabel } from "../../shared/zeit";

export const WELT_PRAEFIX = "welt:";

export const weltPfad = (world: string): string => `/assets/worlds/${world}.png`;

/** The area's world picture as an entry, or null for an area without a world. */
export function weltEintrag(node: { id: string; world?: unknown } | null | undefined): AreaImage | null {
    const world = node && typeof node.world === "string" && node.world ? node.world : null;
    if (!node || !world) return null;
    return { id: `${WELT_PRAEFIX}${world}`, nodeId: node.id, path: weltPfad(world), prompt: null, source: "imported", sourcePath: null, createdAt: "1970-01-01T00:00:00.000Z", description: null };
}

export const istWeltbild = (e: Pick<AreaImage, "id">): boolean => e.id.startsWith(WELT_PRAEFIX);

/** The area's pictures followed by its world picture, when it has one. */
export function mitWeltbild(bilder: AreaImage[], node: { id: string; world?: unknown } | null | undefined): AreaImage[] {
    const welt = weltEintrag(node);
    return welt ? [...bilder, welt] : bilder;
}

const zeitVon = (e: AreaImage): number => {
    const ms = dbZeit(e.createdAt);
    return Number.isNaN(ms) ? 0 : ms;
};

/** Pictures and videos together, newest first. */
export function zusammenfuehren(bilder: AreaImage[], videos: AreaImage[]): AreaImage[] {
    return [...bilder, ...videos].sort((a, b) => zeitVon(b) - zeitVon(a));
}

export type GalerieFilter = "alle" | "dieseInsel" | "ki" | "importiert" | "blick" | "videos";
export const FILTER: readonly GalerieFilter[] = ["alle", "dieseInsel", "ki", "importiert", "blick", "videos"];

function passt(e: AreaImage, filter: GalerieFilter, aktuell: string | null): boolean {
    switch (filter) {
        case "alle":
            return true;
        case "dieseInsel":
            return aktuell !== null && e.nodeId === aktuell;
        case "ki":
            return e.source === "generated";
        case "importiert":
            return e.source === "imported";
        case "blick":
            return e.source === "screenshot";
        case "videos":
            return e.video === true;
    }
}

/** The entries the filter keeps and whose text (prompt, description, area name) holds every word of the query. */
export function filtern(eintraege: AreaImage[], filter: GalerieFilter, suche: string, aktuell: string | null, label: (nodeId: string) => string): AreaImage[] {
    const woerter = suche.toLowerCase().split(/\s+/u).filter(Boolean);
    return eintraege.filter((e) => {
        if (!passt(e, filter, aktuell)) return false;
        if (woerter.length === 0) return true;
        const text = `${e.prompt ?? ""} ${e.description ?? ""} ${label(e.nodeId)}`.toLowerCase();
        return woerter.every((w) => text.includes(w));
    });
}

export interface Tag {
    label: string;
    eintraege: AreaImage[];
}

/** Sections per local day in the entries' order. */
export function nachTagen(eintraege: AreaImage[], jetzt: number = Date.now()): Tag[] {
    const tage: Tag[] = [];
    for (const e of eintraege) {
        const label = tagLabel(zeitVon(e), jetzt);
        const letzter = tage[tage.length - 1];
        if (letzter && letzter.label === label) letzter.eintraege.push(e);
        else tage.push({ label, eintraege: [e] });
    }
    return tage;
}

/** Entries that still want a background description: pictures brought in from outside, not yet described. */
export const zuBeschreiben = (eintraege: AreaImage[]): AreaImage[] =>
    eintraege.filter((e) => !e.video && (e.source === "imported" || e.source === "screenshot") && !e.description && !istWeltbild(e));

/** The file name of a path, for save dialogs and captions. */
export const dateiname = (path: string): string => path.split(/[/\\]/).pop() ?? path;

// Which canvas picture loads next and which is let go: at most two loads at once, the nearest first, at most
// 44 kept, failed pictures not tried again until the list changes.

export const MAX_LADUNGEN = 2;
export const MAX_GELADEN = 44;

export type BildZustand = "leer" | "laedt" | "geladen" | "fehler";

export interface LeinwandLage {
    id: string;
    /** Shown and within loading distance of the camera. */
    nah: boolean;
    /** Distance to the camera target. */
    abstand: number;
    /** The state of its current picture; "leer" also when it has none to show. */
    zustand: BildZustand;
    hatBild: boolean;
}

/** The canvas whose picture starts loading now, or null. */
export function naechsteLadung(lagen: readonly LeinwandLage[]): string | null {
    if (lagen.filter((l) => l.zustand === "laedt").length >= MAX_LADUNGEN) return null;
    let beste: LeinwandLage | null = null;
    for (const l of lagen) {
        if (!l.nah || !l.hatBild || l.zustand !== "leer") continue;
        if (!beste || l.abstand < beste.abstand) beste = l;
    }
    return beste?.id ?? null;
}

/** The loaded canvas to let go this frame (the farthest), or null while at most 44 are loaded. */
export function zuEntladen(lagen: readonly LeinwandLage[]): string | null {
    const geladen = lagen.filter((l) => l.zustand === "geladen");
    if (geladen.length <= MAX_GELADEN) return null;
    return geladen.reduce((a, b) => (b.abstand > a.abstand ? b : a)).id;
}

// Labels that would lie on each other: each label, in the order of its priority, takes the first of its places
// that stays clear of the labels already placed and of the obstacles (the balls, figures or markers it must
// not hide); a label with no clear place is dropped. The DOM navigation and the canvas scenes share it.

export interface Kasten {
    x: number;
    y: number;
    w: number;
    h: number;
}

export interface Etikett {
    id: string;
    /** Higher first. */
    prio: number;
    /** The places to try, the preferred one first. */
    plaetze: Kasten[];
}

/** The area two boxes share. */
export function gemeinsam(a: Kasten, b: Kasten): number {
    const w = Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x);
    const h = Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

/** Whether two boxes overlap by more than a rim: `luft` pixels of either side may touch. */
export function stossen(a: Kasten, b: Kasten, luft = 1): boolean {
    return gemeinsam({ x: a.x + luft, y: a.y + luft, w: a.w - 2 * luft, h: a.h - 2 * luft }, b) > 0;
}

/**
 * Places the labels: answers for each id the index of the place it took, or null where it is dropped. Equal
 * priorities keep their given order, so the result is the same on every call.
 */
export function etikettenLegen(etiketten: readonly Etikett[], hindernisse: readonly Kasten[] = []): Map<string, number | null> {
    const reihe = etiketten.map((e, i) => ({ e, i })).sort((a, b) => b.e.prio - a.e.prio || a.i - b.i);
    const gelegt: Kasten[] = [];
    const wahl = new Map<string, number | null>();
    for (const { e } of reihe) {
        const platz = e.plaetze.findIndex((k) => !gelegt.some((g) => stossen(k, g)) && !hindernisse.some((h) => stossen(k, h)));
        wahl.set(e.id, platz >= 0 ? platz : null);
        if (platz >= 0) gelegt.push(e.plaetze[platz]!);
    }
    return wahl;
}

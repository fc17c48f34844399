// Selecting on the board: a press on an item, the band on the background and the whole board.
import { beruehren, type Rechteck } from "./kamera";
import type { Item } from "./elemente";

/** The item's group, or the item alone. */
export function gruppeVon(alle: readonly Item[], item: Item): string[] {
    if (!item.groupId) return [item.id];
    return alle.filter((i) => i.groupId === item.groupId).map((i) => i.id);
}

/** The selection after pressing an item: a modifier toggles its group, else an unselected item's group is taken. */
export function drueckenAuswahl(auswahl: ReadonlySet<string>, alle: readonly Item[], item: Item, umschalten: boolean): Set<string> {
    const gruppe = gruppeVon(alle, item);
    if (umschalten) {
        const neu = new Set(auswahl);
        const weg = auswahl.has(item.id);
        for (const id of gruppe) {
            if (weg) neu.delete(id);
            else neu.add(id);
        }
        return neu;
    }
    return auswahl.has(item.id) ? new Set(auswahl) : new Set(gruppe);
}

export type BandErgebnis = { art: "schliessen" } | { art: "auswahl"; ids: Set<string> } | { art: "nichts" };

export const BAND_KLICK = 3;

/** The end of a band drawn on the background, in world units. A band under 3 units both ways is a click. */
export function bandEnde(auswahl: ReadonlySet<string>, alle: readonly Item[], band: Rechteck, dazu: boolean): BandErgebnis {
    const r = normieren(band);
    if (r.w < BAND_KLICK && r.h < BAND_KLICK) {
        if (dazu) return { art: "nichts" };
        return auswahl.size === 0 ? { art: "schliessen" } : { art: "auswahl", ids: new Set() };
    }
    const ids = new Set(dazu ? auswahl : []);
    for (const i of alle) if (beruehren(i, r)) ids.add(i.id);
    return { art: "auswahl", ids };
}

export function normieren(r: Rechteck): Rechteck {
    return { x: Math.min(r.x, r.x + r.w), y: Math.min(r.y, r.y + r.h), w: Math.abs(r.w), h: Math.abs(r.h) };
}

export const alleWaehlen = (alle: readonly Item[]): Set<string> => new Set(alle.map((i) => i.id));

/** The ids that still exist. */
export function nurVorhandene(auswahl: ReadonlySet<string>, alle: readonly Item[]): Set<string> {
    const da = new Set(alle.map((i) => i.id));
    return new Set([...auswahl].filter((id) => da.has(id)));
}

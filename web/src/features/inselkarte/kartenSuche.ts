// The map's search: hits grouped by the island that shows them, stepping through the groups, and the
// rules of the field (when a search runs, what Enter does).
import type { Hit, TrefferArt } from "../suche/treffer";

export const SUCH_MINDEST = 2;
export const SUCH_VERZUG_MS = 200;
export const LISTE_ZEILEN = 7;

export interface SuchGruppe {
    /** The island's node id. */
    id: string;
    label: string;
    /** The first hit's where-text and kind. */
    wo: string;
    kind: TrefferArt;
    anzahl: number;
}

/** One group per island in the order of the first hit; hits whose node shows on no island are dropped. */
export function trefferGruppen(hits: readonly Hit[], sichtbarId: (id: string) => string | null, label: (id: string) => string): SuchGruppe[] {
    const gruppen = new Map<string, SuchGruppe>();
    for (const h of hits) {
        const id = h.nodeId === null ? null : sichtbarId(h.nodeId);
        if (id === null) continue;
        const g = gruppen.get(id);
        if (g) g.anzahl++;
        else gruppen.set(id, { id, label: label(id), wo: h.where, kind: h.kind, anzahl: 1 });
    }
    return [...gruppen.values()];
}

/** The next group for ↓ (+1) or ↑ (−1), wrapping; from none, ↓ starts at the first and ↑ at the last. */
export function gruppeSchritt(aktiv: number | null, anzahl: number, richtung: 1 | -1): number | null {
    if (anzahl === 0) return null;
    if (aktiv === null) return richtung === 1 ? 0 : anzahl - 1;
    return (((aktiv + richtung) % anzahl) + anzahl) % anzahl;
}

export type EnterWirkung = "fuehren" | "neuAnfliegen" | "besuchen" | "zeigen";

/**
 * What Enter on the active group does: in team play the played figure walks there; while an island is open it
 * flies there anew; a second Enter on the group already pointed at visits it; the first points at it.
 */
export function enterWirkung(o: { spielt: boolean; offeneInsel: string | null; gezeigt: string | null; aktiv: string }): EnterWirkung {
    if (o.spielt) return "fuehren";
    if (o.offeneInsel !== null) return "neuAnfliegen";
    return o.gezeigt === o.aktiv ? "besuchen" : "zeigen";
}

/** The time travel button's text: "(−n T)" while the map shows n days ago. */
export const zeitreiseText = (tage: number): string => (tage > 0 ? `⏳ Zeitreise (−${tage} T)` : "⏳ Zeitreise");

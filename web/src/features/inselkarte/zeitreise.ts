// The chronicle on the map: each island's warmth at a point in time, whether it existed then, the days the
// time travel spans, and the news since the last visit.
import type { KartenEreignis } from "../daten/chronik";

export const TAG_MS = 86_400_000;

const GEWICHT: Readonly<Record<string, number>> = { chat: 1, image: 1.5, notes: 1, whiteboard: 1, export: 0.5, area_created: 0.4 };
const gewicht = (art: string) => GEWICHT[art] ?? 0.6;

/** Days the time travel spans: up to a year back to the oldest event; 0 without events. */
export function chronikTage(ereignisse: readonly KartenEreignis[], jetzt: number): number {
    if (ereignisse.length === 0) return 0;
    const aeltestes = Math.min(...ereignisse.map((e) => e.zeit));
    return Math.min(365, Math.max(0, Math.ceil((jetzt - aeltestes) / TAG_MS)));
}

export interface Zeitstand {
    warm: Map<string, number>;
    da: Map<string, boolean>;
}

/**
 * Warmth (0 … 1) and existence of each island node at `bezug` (ms). `eltern` names each node's parent, so a
 * parent stays at least 0.6 times as warm as each of its children.
 */
export function zeitstand(ereignisse: readonly KartenEreignis[], inseln: readonly string[], eltern: (id: string) => string | null, bezug: number): Zeitstand {
    const hitze = new Map<string, number>();
    const erstes = new Map<string, number>();
    const erstesAnlegen = new Map<string, number>();
    for (const e of ereignisse) {
        if (e.nodeId === null) continue;
        const id = e.nodeId;
        erstes.set(id, Math.min(erstes.get(id) ?? Infinity, e.zeit));
        if (e.kind === "area_created") erstesAnlegen.set(id, Math.min(erstesAnlegen.get(id) ?? Infinity, e.zeit));
        if (e.zeit > bezug) continue;
        const alterTage = (bezug - e.zeit) / TAG_MS;
        hitze.set(id, (hitze.get(id) ?? 0) + gewicht(e.kind) * Math.exp(-alterTage / 12));
    }
    const warm = new Map<string, number>();
    for (const id of inseln) warm.set(id, 1 - Math.exp(-(hitze.get(id) ?? 0) / 2.5));
    // Children first: deeper nodes pass their warmth up the chain.
    const tiefe = (id: string) => {
        let t = 0;
        for (let p = eltern(id); p !== null && t < 24; p = eltern(p)) t++;
        return t;
    };
    const ordnung = [...inseln].sort((a, b) => tiefe(b) - tiefe(a));
    for (const id of ordnung) {
        const p = eltern(id);
        if (p === null || !warm.has(p)) continue;
        warm.set(p, Math.max(warm.get(p)!, 0.6 * warm.get(id)!));
    }
    const da = new Map<string, boolean>();
    for (const id of inseln) {
        const anfang = erstesAnlegen.get(id) ?? erstes.get(id);
        da.set(id, anfang === undefined || anfang <= bezug);
    }
    return { warm, da };
}

export interface Neuigkeit {
    id: string;
    label: string;
    anzahl: number;
}

/** Events newer than each node's last visit, added up per visible island, most first; new areas don't count. */
export function neuigkeiten(
    ereignisse: readonly KartenEreignis[],
    besuchszeit: (id: string) => number,
    sichtbarId: (id: string) => string | null,
    label: (id: string) => string,
): Neuigkeit[] {
    const jeKnoten = new Map<string, number>();
    for (const e of ereignisse) {
        if (e.nodeId === null || e.kind === "area_created") continue;
        if (e.zeit > besuchszeit(e.nodeId)) jeKnoten.set(e.nodeId, (jeKnoten.get(e.nodeId) ?? 0) + 1);
    }
    const jeInsel = new Map<string, number>();
    for (const [id, n] of jeKnoten) {
        const insel = sichtbarId(id);
        if (insel !== null) jeInsel.set(insel, (jeInsel.get(insel) ?? 0) + n);
    }
    return [...jeInsel].map(([id, anzahl]) => ({ id, label: label(id), anzahl })).sort((a, b) => b.anzahl - a.anzahl);
}

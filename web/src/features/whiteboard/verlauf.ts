// The board's undo history. A step holds the ids it touched per list and copies of those records before and
// after; undo applies "before", redo "after". Applying a copy is a three-way rule per id: in the copy but not
// on the board → put back; in both → patched; on the board but not in the copy → taken off the board.
import type { Listen } from "./elemente";

export type Sorte = keyof Listen;
export const SORTEN: readonly Sorte[] = ["notes", "boardImages", "boardMedia", "strokes", "connections"];

export type Ids = Partial<Record<Sorte, string[]>>;
type Datensatz = { id: string } & Record<string, unknown>;
export type Schnappschuss = Partial<Record<Sorte, Datensatz[]>>;

export interface Schritt {
    label: string;
    ids: Ids;
    before: Schnappschuss;
    after: Schnappschuss;
}

export const MAX_SCHRITTE = 80;

/** Copies of the touched records as the lists hold them now. */
export function schnappschuss(l: Listen, ids: Ids): Schnappschuss {
    const s: Schnappschuss = {};
    for (const sorte of SORTEN) {
        const gesucht = ids[sorte];
        if (!gesucht || gesucht.length === 0) continue;
        const menge = new Set(gesucht);
        s[sorte] = (l[sorte] as Datensatz[]).filter((r) => menge.has(r.id)).map((r) => structuredClone(r));
    }
    return s;
}

function ordnen(s: Schnappschuss): unknown {
    return SORTEN.map((sorte) => [...(s[sorte] ?? [])].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0)));
}

/** Whether two copies hold the same records. */
export const gleich = (a: Schnappschuss, b: Schnappschuss): boolean => JSON.stringify(ordnen(a)) === JSON.stringify(ordnen(b));

export class Verlauf {
    private zurueck: Schritt[] = [];
    private vor: Schritt[] = [];
    nodeId: string | null = null;
    private hoerer = new Set<() => void>();

    /** Records a step when something changed; a new step clears the redo list. */
    aufnehmen(schritt: Schritt): boolean {
        if (gleich(schritt.before, schritt.after)) return false;
        this.zurueck.push(schritt);
        if (this.zurueck.length > MAX_SCHRITTE) this.zurueck.shift();
        this.vor = [];
        this.melden();
        return true;
    }

    /** The step to undo, moved to the redo list. */
    rueckgaengig(): Schritt | undefined {
        const s = this.zurueck.pop();
        if (s) this.vor.push(s);
        this.melden();
        return s;
    }

    wiederholen(): Schritt | undefined {
        const s = this.vor.pop();
        if (s) this.zurueck.push(s);
        this.melden();
        return s;
    }

    /** Follows the area: another area starts an empty history. */
    fuer(nodeId: string | null): void {
        if (nodeId === this.nodeId) return;
        this.nodeId = nodeId;
        this.zurueck = [];
        this.vor = [];
        this.melden();
    }

    get naechstesZurueck(): Schritt | undefined {
        return this.zurueck[this.zurueck.length - 1];
    }

    get naechstesVor(): Schritt | undefined {
        return this.vor[this.vor.length - 1];
    }

    get anzahl(): number {
        return this.zurueck.length;
    }

    abonnieren(f: () => void): () => void {
        this.hoerer.add(f);
        return () => this.hoerer.delete(f);
    }

    private melden(): void {
        for (const f of this.hoerer) f();
    }
}

export interface Plan {
    sorte: Sorte;
    einfuegen: Datensatz[];
    aendern: { alt: Datensatz; neu: Datensatz }[];
    entfernen: Datensatz[];
}

/** What applying a copy does to one list. */
export function plan(sorte: Sorte, liste: readonly Datensatz[], kopie: readonly Datensatz[], ids: readonly string[]): Plan {
    const p: Plan = { sorte, einfuegen: [], aendern: [], entfernen: [] };
    for (const id of ids) {
        const jetzt = liste.find((r) => r.id === id);
        const soll = kopie.find((r) => r.id === id);
        if (soll && !jetzt) p.einfuegen.push(soll);
        else if (soll && jetzt) p.aendern.push({ alt: jetzt, neu: soll });
        else if (jetzt && !soll) p.entfernen.push(jetzt);
    }
    return p;
}

// The map's Escape chain (dialogs first, newest first), the island a node shows on, and Ziru's tour of news.

export type EscHaken = () => boolean;

/** Hooks registered by dialogs get Escape before the map's own steps; the newest hook asks first. */
export class EscKette {
    private haken: EscHaken[] = [];

    registriere(h: EscHaken): () => void {
        this.haken.push(h);
        return () => {
            this.haken = this.haken.filter((x) => x !== h);
        };
    }

    /** True when something consumed the key: a hook, else the first of `schritte` that acts. */
    drueck(schritte: readonly (() => boolean)[]): boolean {
        for (const h of [...this.haken].reverse()) if (h()) return true;
        for (const s of schritte) if (s()) return true;
        return false;
    }
}

/** The node itself when it is on the map, else its nearest ancestor that is (at most 12 steps up). */
export function sichtbarIn(id: string, aufKarte: (id: string) => boolean, eltern: (id: string) => string | null | undefined): string | null {
    let k: string | null | undefined = id;
    for (let schritt = 0; k !== null && k !== undefined && schritt <= 12; schritt++) {
        if (aufKarte(k)) return k;
        k = eltern(k);
    }
    return null;
}

export interface TourHalt {
    id: string;
    grund: string;
}

export interface TourSchritt {
    i: number;
    n: number;
    id: string;
    label: string;
    grund: string;
}

export interface TourHaken {
    label(id: string): string;
    fliege(id: string): void;
    beiTour(schritt: TourSchritt | null): void;
    /** The tour ended: back to the overview. */
    ende(): void;
}

export class Rundflug {
    private liste: TourHalt[] = [];
    private index = 0;
    zeit = 0;

    constructor(private readonly haken: TourHaken) {}

    get laeuft(): boolean {
        return this.liste.length > 0;
    }
    get aktuell(): TourHalt | null {
        return this.liste[this.index] ?? null;
    }

    starte(liste: readonly TourHalt[]): boolean {
        this.liste = [...liste];
        this.index = 0;
        if (this.liste.length === 0) return false;
        this.zeige();
        return true;
    }

    weiter(): void {
        if (!this.laeuft) return;
        if (this.index + 1 >= this.liste.length) this.ende();
        else {
            this.index++;
            this.zeige();
        }
    }

    ende(): void {
        if (!this.laeuft) return;
        this.liste = [];
        this.index = 0;
        this.haken.beiTour(null);
        this.haken.ende();
    }

    private zeige(): void {
        const h = this.liste[this.index]!;
        this.zeit = 0;
        this.haken.fliege(h.id);
        this.haken.beiTour({ i: this.index, n: this.liste.length, id: h.id, label: this.haken.label(h.id), grund: h.grund });
    }
}

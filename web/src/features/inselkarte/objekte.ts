// The island objects: the kinds, the free spot for a new one, and the book that keeps them with undo steps
// and debounced saves. No drawing: the engine mirrors every change into the scene through `beiModell`.
import type { InselObjekt } from "../daten/inselkarte";

export interface ObjektArt {
    art: string;
    name: string;
    icon: string;
    radius: number;
    farbe: boolean;
    text: boolean;
}

export const OBJEKT_ARTEN: readonly ObjektArt[] = [
    { art: "baum", name: "Baum", icon: "🌲", radius: 0.45, farbe: false, text: false },
    { art: "haus", name: "Haus", icon: "🏠", radius: 0.7, farbe: false, text: false },
    { art: "turm", name: "Turm", icon: "🏰", radius: 0.55, farbe: false, text: false },
    { art: "kristall", name: "Kristall", icon: "💎", radius: 0.45, farbe: false, text: false },
    { art: "teich", name: "Teich", icon: "💧", radius: 0.9, farbe: false, text: false },
    { art: "pilz", name: "Pilz", icon: "🍄", radius: 0.3, farbe: false, text: false },
    { art: "feuer", name: "Feuer", icon: "🔥", radius: 0.4, farbe: false, text: false },
    { art: "fahne", name: "Fahne", icon: "🚩", radius: 0.3, farbe: true, text: false },
    { art: "fels", name: "Fels", icon: "🪨", radius: 0.4, farbe: false, text: false },
    { art: "schild", name: "Schild", icon: "🪧", radius: 0.45, farbe: true, text: true },
    { art: "laterne", name: "Laterne", icon: "🏮", radius: 0.25, farbe: false, text: false },
    { art: "zelt", name: "Zelt", icon: "⛺", radius: 0.6, farbe: true, text: false },
];

export const objektArt = (art: string) => OBJEKT_ARTEN.find((a) => a.art === art);
export const standardFarbe = (art: string) => (art === "schild" ? "#f2dfae" : "#d9534f");

export const WIESE_RADIUS = 2.65;
export const OBJEKT_HOEHE = 0.12;
export const SPEICHER_VERZUG_MS = 450;
export const ZUSAMMENFASSEN_MS = 1500;

/** The first point of a spiral that no object comes nearer than 0.75 to; the last one tried when none is free. */
export function freierPlatz(andere: readonly { x: number; z: number }[]): { x: number; z: number } {
    let p = { x: 0, z: 0 };
    for (let k = 0; k < 60; k++) {
        const d = Math.min(WIESE_RADIUS, 0.18 * k);
        p = { x: Math.cos(0.62 * k) * d, z: Math.sin(0.62 * k) * d };
        if (andere.every((o) => Math.hypot(o.x - p.x, o.z - p.z) >= 0.75)) return p;
    }
    return p;
}

/** Keeps a point within the lawn. */
export function aufWiese(x: number, z: number): { x: number; z: number } {
    const d = Math.hypot(x, z);
    return d <= WIESE_RADIUS ? { x, z } : { x: (x / d) * WIESE_RADIUS, z: (z / d) * WIESE_RADIUS };
}

export type ObjektPatch = Partial<Pick<InselObjekt, "x" | "z" | "rot" | "scale" | "farbe" | "text">>;

type Schritt =
    | { art: "neu"; id: string }
    | { art: "weg"; objekt: InselObjekt }
    | { art: "aenderung"; vorher: InselObjekt; zeit: number }
    | { art: "gruppe"; ids: string[] };

export type ObjektMeldung = { art: "speichern"; objekt: InselObjekt } | { art: "loeschen"; id: string };

export interface ObjektBuchHaken {
    beiObjekt(m: ObjektMeldung): void;
    /** The scene follows: a new or changed object (with `neuBauen` when its look changed), or a removed one. */
    beiModell(id: string, objekt: InselObjekt | null, neuBauen: boolean): void;
    beiAuswahl(objekt: InselObjekt | null): void;
    jetzt?(): number;
    zufall?(): number;
    neueId?(): string;
}

export class ObjektBuch {
    readonly objekte = new Map<string, InselObjekt>();
    private schritte: Schritt[] = [];
    private ausgewaehlt: string | null = null;
    private offen: { id: string; uhr: ReturnType<typeof setTimeout> } | null = null;

    constructor(private readonly haken: ObjektBuchHaken) {}

    private jetzt() {
        return this.haken.jetzt?.() ?? Date.now();
    }

    get auswahl(): InselObjekt | null {
        return this.ausgewaehlt === null ? null : this.objekte.get(this.ausgewaehlt) ?? null;
    }
    get kannZurueck(): boolean {
        return this.schritte.length > 0;
    }

    waehle(id: string | null): void {
        this.ausgewaehlt = id !== null && this.objekte.has(id) ? id : null;
        this.haken.beiAuswahl(this.auswahl);
    }

    /** All objects anew (from the database); objects of islands not on the map are left out by `aufKarte`. */
    setze(liste: readonly InselObjekt[], aufKarte: (nodeId: string) => boolean): void {
        for (const id of [...this.objekte.keys()]) this.haken.beiModell(id, null, true);
        this.objekte.clear();
        this.schritte = [];
        for (const o of liste) {
            if (!aufKarte(o.nodeId)) continue;
            this.objekte.set(o.id, { ...o });
            this.haken.beiModell(o.id, o, true);
        }
    }

    aufInsel(nodeId: string): InselObjekt[] {
        return [...this.objekte.values()].filter((o) => o.nodeId === nodeId);
    }

    hinzu(nodeId: string, art: string, text: string | null): InselObjekt | null {
        if (!objektArt(art)) return null;
        const p = freierPlatz(this.aufInsel(nodeId));
        const o: InselObjekt = {
            id: this.haken.neueId?.() ?? crypto.randomUUID(),
            nodeId,
            art,
            x: p.x,
            z: p.z,
            rot: (this.haken.zufall?.() ?? Math.random()) * 6.28,
            scale: 1,
            farbe: null,
            text: art === "schild" ? text : null,
        };
        this.objekte.set(o.id, o);
        this.haken.beiModell(o.id, o, true);
        this.schritte.push({ art: "neu", id: o.id });
        this.speichernSofort(o);
        this.waehle(o.id);
        return o;
    }

    /** A group placed at once (undone as one step). */
    gruppeHinzu(liste: readonly InselObjekt[]): void {
        for (const o of liste) {
            this.objekte.set(o.id, { ...o });
            this.haken.beiModell(o.id, o, true);
            this.speichernSofort(o);
        }
        if (liste.length > 0) this.schritte.push({ art: "gruppe", ids: liste.map((o) => o.id) });
    }

    /** An object placed at a given spot (live build, a wish's queue); undoable on its own. */
    setzeAn(o: Omit<InselObjekt, "id">): InselObjekt | null {
        if (!objektArt(o.art)) return null;
        const neu: InselObjekt = { ...o, id: this.haken.neueId?.() ?? crypto.randomUUID() };
        this.objekte.set(neu.id, neu);
        this.haken.beiModell(neu.id, neu, true);
        this.schritte.push({ art: "neu", id: neu.id });
        this.speichernSofort(neu);
        return neu;
    }

    /** The single undo steps of these objects become one group step. */
    zuGruppe(ids: readonly string[]): void {
        const menge = new Set(ids);
        this.schritte = this.schritte.filter((s) => !(s.art === "neu" && menge.has(s.id)));
        const da = ids.filter((id) => this.objekte.has(id));
        if (da.length > 0) this.schritte.push({ art: "gruppe", ids: da });
    }

    aendern(id: string, patch: ObjektPatch): void {
        const o = this.objekte.get(id);
        if (!o) return;
        const jetzt = this.jetzt();
        const letzter = this.schritte.at(-1);
        if (!(letzter?.art === "aenderung" && letzter.vorher.id === id && jetzt - letzter.zeit < ZUSAMMENFASSEN_MS)) {
            this.schritte.push({ art: "aenderung", vorher: { ...o }, zeit: jetzt });
        } else letzter.zeit = jetzt;
        const neuBauen = (patch.text !== undefined && patch.text !== o.text) || (patch.farbe !== undefined && patch.farbe !== o.farbe);
        Object.assign(o, patch);
        this.haken.beiModell(id, o, neuBauen);
        if (this.ausgewaehlt === id) this.haken.beiAuswahl(o);
        this.speichernSpaeter(o);
    }

    /** A drag ended: the values before it become one undo step, then the object is saved. */
    verschoben(vorher: InselObjekt): void {
        const o = this.objekte.get(vorher.id);
        if (!o) return;
        this.schritte.push({ art: "aenderung", vorher: { ...vorher }, zeit: this.jetzt() });
        this.speichernSpaeter(o);
    }

    loeschen(id: string | null = this.ausgewaehlt): void {
        const o = id === null ? undefined : this.objekte.get(id);
        if (!o) return;
        if (this.offen?.id === o.id) {
            clearTimeout(this.offen.uhr);
            this.offen = null;
        }
        this.schritte.push({ art: "weg", objekt: { ...o } });
        this.entfernen(o.id);
    }

    rueckgaengig(): void {
        const s = this.schritte.pop();
        if (!s) return;
        if (s.art === "neu") this.entfernen(s.id);
        else if (s.art === "gruppe") s.ids.forEach((id) => this.entfernen(id));
        else if (s.art === "weg") {
            this.objekte.set(s.objekt.id, { ...s.objekt });
            this.haken.beiModell(s.objekt.id, s.objekt, true);
            this.speichernSofort(s.objekt);
            this.waehle(s.objekt.id);
        } else {
            const o = this.objekte.get(s.vorher.id);
            if (!o) return;
            const neuBauen = o.text !== s.vorher.text || o.farbe !== s.vorher.farbe;
            Object.assign(o, s.vorher);
            this.haken.beiModell(o.id, o, neuBauen);
            if (this.ausgewaehlt === o.id) this.haken.beiAuswahl(o);
            this.speichernSofort(o);
        }
    }

    /** Carries out a pending save (when the map stops). */
    flush(): void {
        const p = this.offen;
        if (!p) return;
        clearTimeout(p.uhr);
        this.offen = null;
        const o = this.objekte.get(p.id);
        if (o) this.haken.beiObjekt({ art: "speichern", objekt: { ...o } });
    }

    private entfernen(id: string): void {
        if (!this.objekte.delete(id)) return;
        this.haken.beiModell(id, null, true);
        if (this.ausgewaehlt === id) this.waehle(null);
        this.haken.beiObjekt({ art: "loeschen", id });
    }

    private speichernSofort(o: InselObjekt): void {
        if (this.offen?.id === o.id) {
            clearTimeout(this.offen.uhr);
            this.offen = null;
        }
        this.haken.beiObjekt({ art: "speichern", objekt: { ...o } });
    }

    private speichernSpaeter(o: InselObjekt): void {
        if (this.offen && this.offen.id !== o.id) this.flush();
        if (this.offen) clearTimeout(this.offen.uhr);
        this.offen = { id: o.id, uhr: setTimeout(() => this.flush(), SPEICHER_VERZUG_MS) };
    }
}

// Moving, resizing and arranging a selection: the new places each button of the context bar computes, and
// where that bar sits over the selection.
import { huelle, type Rechteck } from "./kamera";
import { mindestGroesse, type Item, type Linie } from "./elemente";

export type Platz = { id: string; x: number; y: number };

export type Ausrichtung = "links" | "mitteH" | "rechts" | "oben" | "mitteV" | "unten";

export const kannAusrichten = (n: number): boolean => n >= 2;
export const kannVerteilen = (n: number): boolean => n >= 3;

/** The places after aligning; fewer than two items stay where they are. */
export function ausrichten(sel: readonly Item[], wie: Ausrichtung): Platz[] {
    const box = huelle(sel);
    if (!box || !kannAusrichten(sel.length)) return [];
    return sel.map((i) => {
        switch (wie) {
            case "links":
                return { id: i.id, x: box.x, y: i.y };
            case "mitteH":
                return { id: i.id, x: box.x + (box.w - i.w) / 2, y: i.y };
            case "rechts":
                return { id: i.id, x: box.x + box.w - i.w, y: i.y };
            case "oben":
                return { id: i.id, x: i.x, y: box.y };
            case "mitteV":
                return { id: i.id, x: i.x, y: box.y + (box.h - i.h) / 2 };
            case "unten":
                return { id: i.id, x: i.x, y: box.y + box.h - i.h };
        }
    });
}

/** Even gaps between the items from the first to the last along one axis; needs three or more. */
export function verteilen(sel: readonly Item[], achse: "h" | "v"): Platz[] {
    if (!kannVerteilen(sel.length)) return [];
    const pos = (i: Item) => (achse === "h" ? i.x : i.y);
    const laenge = (i: Item) => (achse === "h" ? i.w : i.h);
    const sortiert = [...sel].sort((a, b) => pos(a) - pos(b));
    const erstes = sortiert[0] as Item;
    const letztes = sortiert[sortiert.length - 1] as Item;
    const summe = sortiert.reduce((s, i) => s + laenge(i), 0);
    const luecke = (pos(letztes) + laenge(letztes) - pos(erstes) - summe) / (sortiert.length - 1);
    let an = pos(erstes);
    return sortiert.map((i) => {
        const p = achse === "h" ? { id: i.id, x: an, y: i.y } : { id: i.id, x: i.x, y: an };
        an += laenge(i) + luecke;
        return p;
    });
}

/** The one group all selected items share, or null. */
export function gemeinsameGruppe(sel: readonly Item[]): string | null {
    const g = sel[0]?.groupId ?? null;
    return g && sel.length > 0 && sel.every((i) => i.groupId === g) ? g : null;
}

/** The connection that joins the two, in either direction. */
export function verbindungZwischen(linien: readonly Linie[], a: string, b: string): Linie | null {
    return linien.find((l) => (l.von === a && l.zu === b) || (l.von === b && l.zu === a)) ?? null;
}

/** Connecting two things: the existing line goes, else a new one from the first to the second. */
export function verbindenUmschalten(linien: readonly Linie[], a: string, b: string, neueId: string): { art: "loesen"; linie: Linie } | { art: "verbinden"; linie: Linie } {
    const da = verbindungZwischen(linien, a, b);
    if (da) return { art: "loesen", linie: da };
    return { art: "verbinden", linie: { id: neueId, von: a, zu: b, kind: "verbunden_mit", createdAt: "" } };
}

/** The size after dragging the resize handle by a screen distance. */
export function neueGroesse(i: Item, dxBild: number, dyBild: number, scale: number): { w: number; h: number } {
    const min = mindestGroesse(i.kind);
    return { w: Math.max(min.w, i.w + dxBild / scale), h: Math.max(min.h, i.h + dyBild / scale) };
}

export const BAR_BREITE = 320;
export const BAR_ABSTAND = 46;

/** Where the context bar's top left corner goes for the selection's box on screen. */
export function leistenOrt(box: Rechteck, breite: number, hoehe: number): { left: number; top: number } {
    let top = box.y - BAR_ABSTAND;
    if (top < 8) top = Math.min(box.y + box.h + 10, hoehe - BAR_ABSTAND);
    const left = Math.min(Math.max(8, box.x + box.w / 2 - BAR_BREITE / 2), Math.max(8, breite - BAR_BREITE - 8));
    return { left, top };
}

/** The control point of a connection's curve: the midpoint shifted by 0.07 × (dy, −dx). */
export function kurve(a: { x: number; y: number }, b: { x: number; y: number }): string {
    const dx = b.x - a.x;
    const dy = b.y - a.y;
    const cx = (a.x + b.x) / 2 + 0.07 * dy;
    const cy = (a.y + b.y) / 2 - 0.07 * dx;
    return `M ${a.x} ${a.y} Q ${cx} ${cy} ${b.x} ${b.y}`;
}

export const mitte = (r: Rechteck): { x: number; y: number } => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });

/** Where a popover beside a tool button goes: right of it, else left, kept 10 pixels inside the window. */
export function popoverOrt(knopf: Rechteck, pop: { w: number; h: number }, fenster: { w: number; h: number }): { left: number; top: number } {
    const rechts = knopf.x + knopf.w + 8;
    let left = rechts + pop.w <= fenster.w - 10 ? rechts : knopf.x - 8 - pop.w;
    left = Math.max(10, Math.min(left, fenster.w - 10 - pop.w));
    const top = Math.max(10, Math.min(knopf.y, fenster.h - 10 - pop.h));
    return { left, top };
}

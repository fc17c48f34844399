// The character dock and the control row as data: the figures in the dock's order, the long press, what
// each place shows, and where a step of the direction pad goes.
import type { OwnFigure } from "../eigeneFiguren/typen";

/** The built-in figures in the dock's order. */
export const DOCK_FIGUREN: readonly { id: string; name: string }[] = [
    { id: "quonda", name: "Quonda" },
    { id: "nova", name: "Vude" },
    { id: "lui", name: "Dud" },
    { id: "dera", name: "Dera" },
    { id: "pico", name: "Zazu" },
    { id: "omni", name: "Ziru" },
    { id: "lehrling", name: "Ruzevozodezira" },
    { id: "zora", name: "Zora" },
];

/** The built-in figures, then the user's own ones. */
export function dockFiguren(eigene: readonly Pick<OwnFigure, "id" | "name">[]): { id: string; name: string }[] {
    return [...DOCK_FIGUREN, ...eigene.map((f) => ({ id: f.id, name: f.name }))];
}

export const LANG_DRUECKEN_MS = 500;

/**
 * One dock's press state: holding a figure tile for 500 ms fires `lang`; releasing or leaving the tile
 * before cancels it; the click that follows a fired long press is swallowed.
 */
export class DockDruck {
    private uhr: ReturnType<typeof setTimeout> | null = null;
    private gefeuert = false;

    constructor(private readonly lang: (id: string) => void, private readonly ms = LANG_DRUECKEN_MS) {}

    runter(id: string): void {
        this.abbrechen();
        this.gefeuert = false;
        this.uhr = setTimeout(() => {
            this.uhr = null;
            this.gefeuert = true;
            this.lang(id);
        }, this.ms);
    }

    /** Release or leave: a press still running ends without effect. */
    abbrechen(): void {
        if (this.uhr !== null) clearTimeout(this.uhr);
        this.uhr = null;
    }

    /** True when the click should choose the figure. */
    klick(): boolean {
        this.abbrechen();
        if (!this.gefeuert) return true;
        this.gefeuert = false;
        return false;
    }
}

export type Ort = "dancer" | "welt" | "onboarding";

/** What the row shows in each place. */
export interface ReihenPlan {
    /** The dock lists the actions under the figures. */
    dockAktionen: boolean;
    fangspiel: boolean;
    /** A separate "Aktionen" tile in the right column. */
    aktionenKachel: boolean;
    /** The switch tile of the left column, if any. */
    umschalter: "kachel.welt" | "kachel.desktop" | null;
    navigation: boolean;
    /** The Spielwiese tile in the right column. */
    spielwiese: boolean;
}

export function reihenPlan(ort: Ort): ReihenPlan {
    switch (ort) {
        case "dancer":
            return { dockAktionen: true, fangspiel: true, aktionenKachel: false, umschalter: "kachel.welt", navigation: true, spielwiese: true };
        case "welt":
            return { dockAktionen: true, fangspiel: false, aktionenKachel: false, umschalter: "kachel.desktop", navigation: true, spielwiese: true };
        case "onboarding":
            return { dockAktionen: false, fangspiel: false, aktionenKachel: true, umschalter: null, navigation: false, spielwiese: false };
    }
}

export type Richtung = "hoch" | "links" | "rechts" | "runter";

export function richtungVon(dx: number, dy: number): Richtung {
    if (dy < 0) return "hoch";
    if (dy > 0) return "runter";
    return dx < 0 ? "links" : "rechts";
}

/** A pad step goes to the carousel's keyboard selection while one is shown (it answers true), else `sonst`. */
export function padSchrittLenken(dx: number, dy: number, karussell: (r: Richtung) => boolean, sonst: (dx: number, dy: number) => void): void {
    if (karussell(richtungVon(dx, dy))) return;
    sonst(dx, dy);
}

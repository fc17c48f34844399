// The pointer aim: from the pointer's velocity, which button, link or navigation point it is heading for. A
// candidate that wins for 100 ms is locked (marked "data-zauber"), stays valid 1600 ms and is let go 1600 ms
// after the last fast movement; a click on the companion then presses it.
import type { Punkt } from "./gesten";

export interface Box {
    /** Centre. */
    x: number;
    y: number;
    w: number;
    h: number;
}

export const SCAN_MS = 450;
export const SPERRE_NACH_MS = 100;
export const GUELTIG_MS = 1600;
export const NACHFRIST_MS = 200;
const SCHNELL = 1.8;
const SUCHE_AB = 4.5;
export const ZIEL_MIN_PX = 18;
export const ZIEL_MAX_PX = 520;

export const ZIEL_AUSWAHL = "button, [role='button'], a[href], summary, .ms-punkt, .orbit-node";
export const ZIEL_AUSSER = ".welt-begleiter, .plasma-hintergrund, .board-titlebar, .board-winbtns, .welt-menue, [data-zauber-aus]";
const GEFAHR = /delete|danger|loesch|löschen|trash|remove|close|schliess/i;

/** Whether a class, label or title names something destructive or closing. */
export function gefaehrlich(...texte: (string | null | undefined)[]): boolean {
    return texte.some((t) => !!t && GEFAHR.test(t));
}

/** Whether a measured box is of a target's size and lies (at least partly) on screen. */
export function boxPasst(b: Box, breite: number, hoehe: number): boolean {
    if (b.w < ZIEL_MIN_PX || b.h < ZIEL_MIN_PX || b.w > ZIEL_MAX_PX || b.h > ZIEL_MAX_PX) return false;
    return b.x + b.w / 2 > 0 && b.y + b.h / 2 > 0 && b.x - b.w / 2 < breite && b.y - b.h / 2 < hoehe;
}

export interface Kandidat<T> {
    el: T;
    box: Box;
}

/**
 * The best target for pointer `p` moving with `v` (px per 60 Hz frame), or −1. The locked target gets a wider
 * angle and a bonus.
 */
export function bestesZiel<T>(p: Punkt, v: Punkt, ziele: readonly Kandidat<T>[], gesperrt: T | null): number {
    const n = Math.hypot(v.x, v.y);
    if (n <= 0) return -1;
    const e = Math.min(1100, Math.max(90, n * 60 * 0.3));
    let beste = -1;
    let besterWert = Infinity;
    ziele.forEach((z, i) => {
        const dx = z.box.x - p.x;
        const dy = z.box.y - p.y;
        const f = Math.hypot(dx, dy);
        if (f < 70 || f > 1900) return;
        if (Math.abs(p.x - z.box.x) <= z.box.w / 2 && Math.abs(p.y - z.box.y) <= z.box.h / 2) return;
        const a = Math.acos(Math.min(1, Math.max(-1, (v.x * dx + v.y * dy) / (n * f))));
        const istGesperrt = gesperrt !== null && z.el === gesperrt;
        const t = Math.max(0.14, Math.atan((Math.max(z.box.w, z.box.h) / 2 + 16) / f) * (istGesperrt ? 1.7 : 1));
        if (a > t) return;
        const wert = a / t + 0.5 * Math.abs(Math.log(f / e)) - (istGesperrt ? 0.35 : 0);
        if (wert < besterWert) {
            besterWert = wert;
            beste = i;
        }
    });
    return beste;
}

/** What the aim needs of the page; the product's version reads the document. */
export interface AhnungUmgebung<T> {
    an(): boolean;
    ziele(): Kandidat<T>[];
    /** The element's box now, or null when it is gone. */
    messen(el: T): Box | null;
    markieren(el: T, an: boolean): void;
    klicken(el: T): void;
}

interface Sperre<T> {
    el: T;
    gueltigBis: number;
}

export class ZielAhnung<T> {
    private kandidat: { el: T; seit: number } | null = null;
    private sperre: Sperre<T> | null = null;
    private letzteSchnell = -Infinity;
    private ziele: Kandidat<T>[] = [];
    private scanZeit = -Infinity;
    private jetzt = 0;

    constructor(private u: AhnungUmgebung<T>) {}

    aktualisieren(p: Punkt, v: Punkt, jetzt: number): void {
        this.jetzt = jetzt;
        if (!this.u.an()) {
            this.leeren();
            return;
        }
        const n = Math.hypot(v.x, v.y);
        if (n > SCHNELL) this.letzteSchnell = jetzt;
        if (this.sperre && jetzt - this.letzteSchnell > GUELTIG_MS) this.loesen();
        if (n < (this.sperre ? SCHNELL : SUCHE_AB)) return;
        if (jetzt - this.scanZeit >= SCAN_MS) {
            this.ziele = this.u.ziele();
            this.scanZeit = jetzt;
        }
        const i = bestesZiel(p, v, this.ziele, this.sperre?.el ?? null);
        if (i < 0) {
            this.kandidat = null;
            return;
        }
        const el = this.ziele[i]!.el;
        if (this.sperre && this.sperre.el === el) {
            this.sperre.gueltigBis = jetzt + GUELTIG_MS;
            return;
        }
        if (!this.kandidat || this.kandidat.el !== el) {
            this.kandidat = { el, seit: jetzt };
            return;
        }
        if (jetzt - this.kandidat.seit >= SPERRE_NACH_MS) {
            this.loesen();
            this.sperre = { el, gueltigBis: jetzt + GUELTIG_MS };
            this.u.markieren(el, true);
            this.kandidat = null;
        }
    }

    private loesen(): void {
        if (this.sperre) this.u.markieren(this.sperre.el, false);
        this.sperre = null;
    }

    /** The locked target and its box measured now, or null (a stale or vanished one is cleared). */
    aktuell(jetzt: number = this.jetzt): { el: T; box: Box } | null {
        const s = this.sperre;
        if (!s) return null;
        const box = this.u.messen(s.el);
        if (!box || jetzt > s.gueltigBis + NACHFRIST_MS) {
            this.loesen();
            return null;
        }
        return { el: s.el, box };
    }

    vorhergesagt(jetzt: number = this.jetzt): boolean {
        return this.aktuell(jetzt) !== null;
    }

    abstandZu(p: Punkt, jetzt: number = this.jetzt): number | null {
        const a = this.aktuell(jetzt);
        return a ? Math.hypot(a.box.x - p.x, a.box.y - p.y) : null;
    }

    /** Clicks the current target; false without one. */
    druecken(jetzt: number = this.jetzt): boolean {
        const a = this.aktuell(jetzt);
        this.leeren();
        if (!a) return false;
        this.u.klicken(a.el);
        return true;
    }

    leeren(): void {
        this.loesen();
        this.kandidat = null;
    }
}

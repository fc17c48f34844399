// The carousel drawing of the navigation tree as pure geometry: every root node a sun with its subtree packed
// around it as circles, the suns placed along a bar with a fish-eye lens, the hit test, the name badge, the
// stored lens settings and the keyboard selection.
import { LOKAL } from "../../shared/keys";
import { lokalJson } from "../../shared/lokal";
import type { OrbitNode } from "../../store/types";
import { ringChildren } from "./baum";

export const MS = {
    dickeWaag: 204,
    dickeSenk: 200,
    rand: 12,
    innen: 8,
    sonnenLuecke: 3,
    kreisLuecke: 2,
    aktivLupe: 4,
    standardLupe: 2.5,
    zielDurchmesser: 34,
    maxDicke: 1.9,
    fischStaerke: 1,
    fischReichweite: 26,
    kleinsteLinse: 12,
} as const;

export interface Teilbaum {
    node: OrbitNode;
    kids: Teilbaum[];
}

export interface Kreis {
    x: number;
    y: number;
    r: number;
}

export interface Packung {
    rho: number;
    o: number;
    abst: number[];
    winkel: number[];
    kinder: Packung[];
    kreise: Kreis[];
    /** The own circle's radius. */
    r: number;
}

export interface Teil {
    node: OrbitNode;
    x: number;
    y: number;
    r: number;
    stufe: number;
    eltern: Teil | null;
}

export interface Sonne {
    teile: Teil[];
    R: number;
}

/** The subtree below a node, without virtual add nodes, at most 12 levels deep. */
export function teilbaum(nodes: OrbitNode[], node: OrbitNode, ebene = 0): Teilbaum {
    const kids = ebene >= 11 ? [] : ringChildren(nodes, node.id, 0, false).map((k) => teilbaum(nodes, k, ebene + 1));
    return { node, kids };
}

export const nachkommen = (t: Teilbaum): number => t.kids.reduce((s, k) => s + 1 + nachkommen(k), 0);

/** A circle's own radius: by its level, growing with the root of its descendants up to 2.4 times. */
export function kreisRadius(t: Teilbaum, stufe: number): number {
    const n = nachkommen(t);
    const basis = stufe === 0 ? (n > 0 ? 9 : 6) : stufe === 1 ? 5 : 3.2;
    return basis * Math.min(2.4, 1 + 0.12 * Math.sqrt(n));
}

const drehen = (c: Kreis, w: number, d: number): Kreis => {
    const cos = Math.cos(w);
    const sin = Math.sin(w);
    return { x: c.x * cos - c.y * sin + Math.cos(w) * d, y: c.x * sin + c.y * cos + Math.sin(w) * d, r: c.r };
};

/** Packs a subtree: each child's fan around its parent, children outward until they keep their gap. */
export function packTree(t: Teilbaum, stufe = 0): Packung {
    const r = kreisRadius(t, stufe);
    if (!t.kids.length) return { rho: r, o: 0, abst: [], winkel: [], kinder: [], kreise: [{ x: 0, y: 0, r }], r };
    const kinder = t.kids.map((k) => packTree(k, stufe + 1));
    const plus = stufe === 0 ? 2 : 0;
    let abst = kinder.map((k) => r + 2 + k.rho + plus);
    const breiten = () => kinder.map((k, i) => 2 * Math.asin(Math.min(1, (k.rho + 1) / abst[i]!)));
    let b = breiten();
    for (let n = 0; n < 200 && kinder.length >= 2 && b.reduce((s, x) => s + x, 0) > Math.PI * 2; n++) {
        abst = abst.map((d) => d * 1.03);
        b = breiten();
    }
    const summe = b.reduce((s, x) => s + x, 0);
    const frei = kinder.length > 1 ? Math.max(0, (Math.PI * 2 - summe) / kinder.length) : 0;
    const luecke = stufe === 0 ? frei : Math.min(frei, 0.12);
    const winkel = [0];
    for (let i = 1; i < kinder.length; i++) winkel.push(winkel[i - 1]! + b[i - 1]! / 2 + luecke + b[i]! / 2);
    if (stufe > 0) {
        const halb = winkel[winkel.length - 1]! / 2;
        for (let i = 0; i < winkel.length; i++) winkel[i]! -= halb;
    }
    const kreise: Kreis[] = [{ x: 0, y: 0, r }];
    const gesetzt: number[] = [];
    kinder.forEach((k, i) => {
        let d = r + 2 + k.r + plus;
        const passt = (d: number) => k.kreise.every((c) => {
            const q = drehen(c, winkel[i]!, d);
            return kreise.every((p) => Math.hypot(p.x - q.x, p.y - q.y) >= p.r + q.r + 2);
        });
        while (!passt(d)) d += 0.5;
        gesetzt.push(d);
        for (const c of k.kreise) kreise.push(drehen(c, winkel[i]!, d));
    });
    const o = stufe === 0 ? 0 : (Math.min(...kreise.map((c) => c.x - c.r)) + Math.max(...kreise.map((c) => c.x + c.r))) / 2;
    const rho = Math.max(...kreise.map((c) => Math.hypot(c.x - o, c.y) + c.r));
    return { rho, o, abst: gesetzt, winkel, kinder, kreise, r };
}

/** Lays out one sun: the root upward, every child along its parent's direction turned by its angle. */
export function sonneLegen(t: Teilbaum, p: Packung = packTree(t)): Sonne {
    const teile: Teil[] = [];
    const gehen = (t: Teilbaum, p: Packung, x: number, y: number, richtung: number, stufe: number, eltern: Teil | null) => {
        const teil: Teil = { node: t.node, x, y, r: p.r, stufe, eltern };
        teile.push(teil);
        t.kids.forEach((k, i) => {
            const w = richtung + p.winkel[i]!;
            gehen(k, p.kinder[i]!, x + Math.cos(w) * p.abst[i]!, y + Math.sin(w) * p.abst[i]!, w, stufe + 1, teil);
        });
    };
    gehen(t, p, 0, 0, -Math.PI / 2, 0, null);
    const minX = Math.min(...teile.map((q) => q.x - q.r));
    const maxX = Math.max(...teile.map((q) => q.x + q.r));
    const minY = Math.min(...teile.map((q) => q.y - q.r));
    const maxY = Math.max(...teile.map((q) => q.y + q.r));
    const cx = (minX + maxX) / 2;
    const cy = (minY + maxY) / 2;
    for (const q of teile) {
        q.x -= cx;
        q.y -= cy;
    }
    const R = Math.max(...teile.map((q) => Math.hypot(q.x, q.y) + q.r)) + 1;
    return { teile, R };
}

export interface Lupe {
    punkt: number;
    lupe: number;
}

const gueltig = (v: unknown) => (typeof v === "number" && v >= 1 && v <= 4 ? v : MS.standardLupe);

/** The stored point and lens magnification; anything outside 1 to 4 or unreadable reads as 2.5. */
export function lupeLaden(): Lupe {
    const j = lokalJson<Record<string, unknown> | null>(LOKAL.navLupe, null);
    const o = j && typeof j === "object" ? j : {};
    return { punkt: gueltig(o.punkt), lupe: gueltig(o.lupe) };
}

export interface Platzierung {
    scale: number;
    along: number;
    across: number;
    basis: number;
}

export interface PlatzEingabe {
    R: number[];
    laenge: number;
    dicke: number;
    lupe: number;
    /** Lens position along the bar in base coordinates, with its strength 0…1; null without a lens. */
    linse: { pos: number; staerke: number } | null;
    /** Smoothed base position of the sun that holds a path node, or null. */
    aktiv: number | null;
}

/** The suns along the bar: base scale, magnification by lens and path, and shrinking to fit the length. */
export function sonnenPlatzieren(e: PlatzEingabe): { K: number; platz: Platzierung[] } {
    const n = e.R.length;
    if (!n) return { K: 1, platz: [] };
    const breiten = e.R.map((R) => 2 * R + MS.sonnenLuecke);
    const nutz = e.laenge - 16;
    const K = Math.min(nutz / breiten.reduce((s, x) => s + x, 0), (e.dicke / 2 - 6) / Math.max(...e.R));
    const basis: number[] = [];
    const reihe = breiten.reduce((s, x) => s + x * K, 0);
    let x = 8 + (nutz - reihe) / 2;
    for (const b of breiten) {
        basis.push(x + (b * K) / 2);
        x += b * K;
    }
    const vergr = e.R.map((R, i) => {
        const fit = (e.dicke / 2 - 6) / (R * K);
        const grenze = ((e.dicke * MS.maxDicke) / 2 - 6) / (R * K);
        const linse = e.linse
            ? 1 + e.linse.staerke * (Math.max(e.lupe, MS.kleinsteLinse / (2 * 3.2 * K)) - 1) * Math.exp(-Math.pow((basis[i]! - e.linse.pos) / Math.max(40, 0.06 * e.laenge), 2))
            : 1;
        const aktiv = e.aktiv !== null ? 1 + 3 * Math.exp(-Math.pow((basis[i]! - e.aktiv) / Math.max(70, 0.1 * e.laenge), 2)) : 1;
        return Math.max(1, Math.min(grenze, linse), Math.min(fit, aktiv));
    });
    const mb = breiten.map((b, i) => b * K * vergr[i]!);
    const groesste = Math.max(1.01, ...vergr);
    const schrumpfbar = vergr.map((m) => 1 - Math.min(1, (m - 1) / Math.max(0.01, Math.min(e.lupe, groesste) - 1)));
    const ueber = Math.max(0, mb.reduce((s, x) => s + x, 0) - nutz);
    const teil = mb.reduce((s, x, i) => s + x * schrumpfbar[i]!, 0);
    const schrumpf = teil === 0 ? 1 : Math.max(0.3, 1 - ueber / teil);
    let w = mb.map((b, i) => b * (1 - schrumpfbar[i]! * (1 - schrumpf)));
    const summe = w.reduce((s, x) => s + x, 0);
    if (summe > nutz) w = w.map((b) => (b * nutz) / summe);
    let p = 8 + (nutz - w.reduce((s, x) => s + x, 0)) / 2;
    const platz = w.map((b, i) => {
        const scale = (b / breiten[i]!) as number;
        const along = p + b / 2;
        p += b;
        return { scale, along, across: Math.max(e.dicke / 2, e.R[i]! * scale - 4), basis: basis[i]! };
    });
    return { K, platz };
}

/** Maps a screen position along the bar back to base coordinates, between the sun centres. */
export function aufBasis(platz: Platzierung[], along: number): number {
    if (!platz.length) return along;
    if (platz.length === 1 || along <= platz[0]!.along) return platz[0]!.basis + (along - platz[0]!.along);
    for (let i = 1; i < platz.length; i++) {
        const a = platz[i - 1]!;
        const b = platz[i]!;
        if (along <= b.along) return a.basis + ((along - a.along) / (b.along - a.along || 1)) * (b.basis - a.basis);
    }
    const l = platz[platz.length - 1]!;
    return l.basis + (along - l.along);
}

export interface Gezeichnet {
    x: number;
    y: number;
    r: number;
}

/** The part under the point: the smallest distance to a part's edge, when below 4 pixels. */
export function trefferTest<T extends Gezeichnet>(teile: T[], x: number, y: number): T | null {
    let best: T | null = null;
    let bestW = 4;
    for (const t of teile) {
        const w = Math.hypot(t.x - x, t.y - y) - Math.max(t.r, 4);
        if (w < bestW) {
            best = t;
            bestW = w;
        }
    }
    return best;
}

/** The name badge: ancestors and label for a moon or satellite, the count of moons and deeper parts for a sun. */
export function namensText(teil: Teil, sonne: Sonne): { vorne: string; name: string; zahl: string } {
    if (teil.eltern) {
        const kette: string[] = [];
        for (let e: Teil | null = teil.eltern; e; e = e.eltern) kette.unshift(e.node.label);
        return { vorne: kette.join(" › "), name: teil.node.label, zahl: "" };
    }
    const monde = sonne.teile.filter((t) => t.stufe === 1).length;
    const tiefer = sonne.teile.filter((t) => t.stufe > 1).length;
    const zahl = monde === 0 && tiefer === 0 ? "" : tiefer > 0 ? `${monde}+${tiefer}=${monde + tiefer}` : String(monde);
    return { vorne: "", name: teil.node.label, zahl };
}

export type Richtung = "horizontal" | "vertikal";
export type Seite = "links" | "rechts";
export type Taste = "links" | "rechts" | "hoch" | "runter" | "ok";

export interface Auswahl {
    sonne: number;
    mond: number;
}

/** One step of the keyboard selection; "ok" leaves it as it is (the caller selects the chosen node). */
export function auswahlSchritt(a: Auswahl, taste: Taste, richtung: Richtung, seite: Seite, monde: (sonne: number) => number, sonnen: number): Auswahl {
    if (taste === "ok") return a;
    const entlang = richtung === "horizontal" ? (taste === "links" ? -1 : taste === "rechts" ? 1 : 0) : taste === "hoch" ? -1 : taste === "runter" ? 1 : 0;
    if (entlang) return { sonne: Math.min(sonnen - 1, Math.max(0, a.sonne + entlang)), mond: -1 };
    let quer: number;
    if (richtung === "horizontal") quer = taste === "runter" ? 1 : taste === "hoch" ? -1 : 0;
    else quer = (taste === "rechts" ? 1 : -1) * (seite === "links" ? 1 : -1);
    return { sonne: a.sonne, mond: Math.min(monde(a.sonne) - 1, Math.max(-1, a.mond + quer)) };
}

export const AUSWAHL_MS = 5000;

/** The keyboard selection with its expiry: it ends five seconds after the last step. */
export class TastenAuswahl {
    wert: Auswahl | null = null;
    private uhr: ReturnType<typeof setTimeout> | null = null;
    constructor(private beiAenderung: (a: Auswahl | null) => void) {}

    setzen(a: Auswahl | null): void {
        this.wert = a;
        if (this.uhr) clearTimeout(this.uhr);
        this.uhr = a ? setTimeout(() => this.setzen(null), AUSWAHL_MS) : null;
        this.beiAenderung(a);
    }

    get lebt(): boolean {
        return this.wert !== null;
    }
}

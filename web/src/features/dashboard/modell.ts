// The dashboard's pure model: which areas it considers, their paths and the filter, the radial map's weights
// and places, the treemap's values and squarified layout, the age texts and the week's trend.
import type { OrbitNode } from "../../store/types";

export const INSELN = "n-inseln";

/** Figures of one area, loaded whenever the dashboard opens or the tree changes. */
export interface BereichZahlen {
    n: number;
    /** Newest message in milliseconds since 1970; 0 when none. */
    zuletzt: number;
    auszug: string;
    bilderZahl: number;
    bilder: { path: string; text: string }[];
}

export const LEER: BereichZahlen = { n: 0, zuletzt: 0, auszug: "", bilderZahl: 0, bilder: [] };

/** Every node except the "add" entries and the islands' own node. */
export function betrachteteBereiche(nodes: readonly OrbitNode[]): OrbitNode[] {
    return nodes.filter((n) => n.type !== "add" && n.id !== INSELN);
}

/** The nodes from the root down to `id`, the islands' node left out unless it is the node itself. */
export function pfadVon(nodes: readonly OrbitNode[], id: string): OrbitNode[] {
    const nachId = new Map(nodes.map((n) => [n.id, n]));
    const pfad: OrbitNode[] = [];
    const gesehen = new Set<string>();
    for (let n = nachId.get(id); n && !gesehen.has(n.id); n = n.parentId ? nachId.get(n.parentId) : undefined) {
        gesehen.add(n.id);
        if (n.id !== INSELN || n.id === id) pfad.unshift(n);
    }
    return pfad;
}

export const pfadText = (pfad: readonly OrbitNode[]): string => pfad.map((n) => n.label).join(" › ");

export interface Filter {
    mitBildern: boolean;
    suche: string;
}

/** The areas that pass "Mit Bildern" (gallery pictures or a cover) and the search over label, last message and path. */
export function filtern(nodes: readonly OrbitNode[], zahlen: ReadonlyMap<string, BereichZahlen>, f: Filter): OrbitNode[] {
    const q = f.suche.trim().toLowerCase();
    return betrachteteBereiche(nodes).filter((n) => {
        const z = zahlen.get(n.id) ?? LEER;
        if (f.mitBildern && z.bilderZahl === 0 && !n.coverPath) return false;
        if (!q) return true;
        if (n.label.toLowerCase().includes(q) || z.auszug.toLowerCase().includes(q)) return true;
        return pfadVon(nodes, n.id).some((p) => p.label.toLowerCase().includes(q));
    });
}

// The tree both maps draw

export interface BaumKnoten {
    node: OrbitNode;
    kinder: BaumKnoten[];
    /** 1 for the roots. */
    tiefe: number;
    /** Index of the root in its list, for the hue. */
    wurzel: number;
    eltern: BaumKnoten | null;
}

const nachPosition = (a: OrbitNode, b: OrbitNode) => ((a.position as number) ?? 0) - ((b.position as number) ?? 0);

/** The considered areas as a forest: the children of the islands' node and every node whose parent is not
 * considered become roots; children by position. */
export function baumBauen(bereiche: readonly OrbitNode[]): BaumKnoten[] {
    const ids = new Set(bereiche.map((n) => n.id));
    const kinderVon = new Map<string | null, OrbitNode[]>();
    for (const n of bereiche) {
        const p = n.parentId && ids.has(n.parentId) ? n.parentId : null;
        kinderVon.set(p, [...(kinderVon.get(p) ?? []), n]);
    }
    const bauen = (n: OrbitNode, tiefe: number, wurzel: number, eltern: BaumKnoten | null, gesehen: Set<string>): BaumKnoten => {
        const k: BaumKnoten = { node: n, kinder: [], tiefe, wurzel, eltern };
        gesehen.add(n.id);
        k.kinder = [...(kinderVon.get(n.id) ?? [])]
            .sort(nachPosition)
            .filter((c) => !gesehen.has(c.id))
            .map((c) => bauen(c, tiefe + 1, wurzel, k, gesehen));
        return k;
    };
    const gesehen = new Set<string>();
    return [...(kinderVon.get(null) ?? [])].sort(nachPosition).map((n, i) => bauen(n, 1, i, null, gesehen));
}

export function alleKnoten(wald: readonly BaumKnoten[]): BaumKnoten[] {
    const aus: BaumKnoten[] = [];
    const gehen = (k: BaumKnoten) => {
        aus.push(k);
        k.kinder.forEach(gehen);
    };
    wald.forEach(gehen);
    return aus;
}

export const MINDMAP_FARBTOENE = [210, 265, 160, 35, 330, 190, 95, 15, 240, 55, 300, 120];
export const FLAECHEN_FARBTOENE = [210, 265, 160, 35, 330, 190, 95, 15, 240, 55];

// The radial map

/** A leaf weighs 0.35 + min(0.65, √messages / 12), an inner node the sum of its children; a root at least 2. */
export function gewicht(k: BaumKnoten, anzahl: (id: string) => number): number {
    const w = k.kinder.length ? k.kinder.reduce((s, c) => s + gewicht(c, anzahl), 0) : 0.35 + Math.min(0.65, Math.sqrt(anzahl(k.node.id)) / 12);
    return k.tiefe === 1 ? Math.max(2, w) : w;
}

const RADIEN = [0, 150, 270, 360, 440, 510];
export const radiusFuer = (tiefe: number): number => (tiefe < RADIEN.length ? RADIEN[tiefe]! : 510 + 70 * (tiefe - 5));

export interface MindmapPunkt {
    k: BaumKnoten;
    winkel: number;
    radius: number;
    x: number;
    y: number;
    farbton: number;
}

/** Places every node at the middle of its sector: roots share the circle from the top by weight, children
 * their parent's sector likewise. */
export function mindmapLayout(wald: readonly BaumKnoten[], anzahl: (id: string) => number): MindmapPunkt[] {
    const aus: MindmapPunkt[] = [];
    const legen = (liste: readonly BaumKnoten[], von: number, bis: number) => {
        const gewichte = liste.map((k) => gewicht(k, anzahl));
        const summe = gewichte.reduce((a, b) => a + b, 0) || 1;
        let a = von;
        liste.forEach((k, i) => {
            const b = a + ((bis - von) * gewichte[i]!) / summe;
            const winkel = (a + b) / 2;
            const radius = radiusFuer(k.tiefe);
            aus.push({
                k,
                winkel,
                radius,
                x: Math.cos(winkel) * radius,
                y: Math.sin(winkel) * radius,
                farbton: MINDMAP_FARBTOENE[k.wurzel % MINDMAP_FARBTOENE.length]!,
            });
            legen(k.kinder, a, b);
            a = b;
        });
    };
    legen(wald, -Math.PI / 2, (3 * Math.PI) / 2);
    return aus;
}

/** min(width, height) / (2 × (largest radius, at least 200, + 60)). */
export function passendeSkala(breite: number, hoehe: number, punkte: readonly MindmapPunkt[]): number {
    const r = Math.max(200, ...punkte.map((p) => p.radius));
    return Math.min(breite, hoehe) / (2 * (r + 60));
}

/** The node, its ancestors and all its descendants. */
export function astVon(k: BaumKnoten): Set<string> {
    const ids = new Set<string>();
    for (let e: BaumKnoten | null = k; e; e = e.eltern) ids.add(e.node.id);
    const runter = (x: BaumKnoten) => x.kinder.forEach((c) => (ids.add(c.node.id), runter(c)));
    runter(k);
    return ids;
}

/** Depths 1 and 2 always; 3 and 4 beyond 1.6 × the fitted scale; deeper beyond 3 ×; the current and the
 * highlighted node always. */
export function zeigtBeschriftung(tiefe: number, skala: number, passend: number, besonders: boolean): boolean {
    if (besonders || tiefe <= 2) return true;
    if (skala > 3 * passend) return true;
    return tiefe <= 4 && skala > 1.6 * passend;
}

export const kuerzen = (text: string, n: number): string => (text.length > n ? `${text.slice(0, n)}…` : text);

// The treemap

/** 1 + √messages plus the children's values. */
export function flaechenWert(k: BaumKnoten, anzahl: (id: string) => number): number {
    return 1 + Math.sqrt(anzahl(k.node.id)) + k.kinder.reduce((s, c) => s + flaechenWert(c, anzahl), 0);
}

export interface Rechteck {
    x: number;
    y: number;
    b: number;
    h: number;
}

function schlechtestes(reihe: readonly number[], d: number): number {
    const s = reihe.reduce((a, b) => a + b, 0);
    const gross = Math.max(...reihe);
    const klein = Math.min(...reihe);
    return Math.max((d * d * gross) / (s * s), (s * s) / (d * d * klein));
}

/** Squarified layout of `werte` in `r`; answers one rectangle per value, in the order given. */
export function squarify(werte: readonly number[], r: Rechteck): Rechteck[] {
    const aus: Rechteck[] = new Array(werte.length);
    const summe = werte.reduce((a, b) => a + b, 0);
    if (summe <= 0 || r.b <= 0 || r.h <= 0) return werte.map(() => ({ x: r.x, y: r.y, b: 0, h: 0 }));
    const flaeche = r.b * r.h;
    const reihenfolge = werte.map((w, i) => ({ i, a: (w / summe) * flaeche })).sort((p, q) => q.a - p.a);
    let frei = { ...r };
    let k = 0;
    while (k < reihenfolge.length) {
        const d = Math.min(frei.b, frei.h);
        const reihe = [reihenfolge[k]!];
        k++;
        while (k < reihenfolge.length) {
            const vorher = schlechtestes(reihe.map((x) => x.a), d);
            const nachher = schlechtestes([...reihe, reihenfolge[k]!].map((x) => x.a), d);
            if (nachher > vorher) break;
            reihe.push(reihenfolge[k]!);
            k++;
        }
        const s = reihe.reduce((a, x) => a + x.a, 0);
        const dicke = s / d;
        let lauf = 0;
        const spalte = frei.b >= frei.h;
        for (const x of reihe) {
            const laenge = (x.a / s) * d;
            aus[x.i] = spalte ? { x: frei.x, y: frei.y + lauf, b: dicke, h: laenge } : { x: frei.x + lauf, y: frei.y, b: laenge, h: dicke };
            lauf += laenge;
        }
        frei = spalte ? { x: frei.x + dicke, y: frei.y, b: frei.b - dicke, h: frei.h } : { x: frei.x, y: frei.y + dicke, b: frei.b, h: frei.h - dicke };
    }
    return aus;
}

export interface FlaechenFeld {
    k: BaumKnoten;
    r: Rechteck;
    /** 0 for the roots. */
    tiefe: number;
    mitKindern: boolean;
    farbton: number;
}

/** Every placed rectangle, parents before their children; children inset by 3 at the sides and bottom and 17
 * at the top, none when an inset leaves less than 8. Nothing before the view measures more than 20 × 20. */
export function flaechenLayout(wald: readonly BaumKnoten[], r: Rechteck, anzahl: (id: string) => number): FlaechenFeld[] {
    const aus: FlaechenFeld[] = [];
    if (r.b <= 20 || r.h <= 20) return aus;
    const legen = (liste: readonly BaumKnoten[], rr: Rechteck) => {
        const rechtecke = squarify(
            liste.map((k) => flaechenWert(k, anzahl)),
            rr,
        );
        liste.forEach((k, i) => {
            const q = rechtecke[i]!;
            const innen = { x: q.x + 3, y: q.y + 17, b: q.b - 6, h: q.h - 20 };
            const mitKindern = k.kinder.length > 0 && innen.b >= 8 && innen.h >= 8;
            aus.push({ k, r: q, tiefe: k.tiefe - 1, mitKindern, farbton: FLAECHEN_FARBTOENE[k.wurzel % FLAECHEN_FARBTOENE.length]! + 6 * (k.tiefe - 1) });
            if (mitKindern) legen(k.kinder, innen);
        });
    };
    legen(wald, r);
    return aus;
}

// Age texts

const MINUTE = 60_000;
const STUNDE = 60 * MINUTE;
const TAG = 24 * STUNDE;

function tageText(diff: number): string {
    const tage = Math.floor(diff / TAG);
    if (tage < 2) return "gestern";
    if (tage < 30) return `vor ${tage} Tagen`;
    if (tage < 365) return `vor ${Math.floor(tage / 30)} Monaten`;
    return "vor über einem Jahr";
}

/** The grid's and the detail panel's age of the last message. */
export function alterText(zuletzt: number, jetzt: number): string {
    if (!zuletzt) return "noch nie benutzt";
    const diff = Math.max(0, jetzt - zuletzt);
    if (diff < MINUTE) return "gerade eben";
    if (diff < STUNDE) return `vor ${Math.floor(diff / MINUTE)} Min.`;
    if (diff < TAG) return `vor ${Math.floor(diff / STUNDE)} Std.`;
    return tageText(diff);
}

/** The overview lists' shorter form. */
export function alterKurz(zuletzt: number, jetzt: number): string {
    if (!zuletzt) return "noch nie";
    const diff = Math.max(0, jetzt - zuletzt);
    if (diff < STUNDE) return "gerade eben";
    if (diff < TAG) return `vor ${Math.floor(diff / STUNDE)} Std.`;
    return tageText(diff);
}

/** "▲"/"▼" and the rounded change in percent; none when the week before had no messages. */
export function trend(diese: number, vorher: number): { pfeil: "▲" | "▼"; prozent: number } | null {
    if (!vorher) return null;
    return { pfeil: diese >= vorher ? "▲" : "▼", prozent: Math.round((Math.abs(diese - vorher) / vorher) * 100) };
}

/** The last `anzahl` days up to today, oldest first, with their counts (missing days 0). Days are the UTC dates
 * the messages' time stamps begin with, as the database groups them. */
export function tageReihe(proTag: ReadonlyMap<string, number>, anzahl: number, jetzt: number): { tag: string; n: number }[] {
    const aus: { tag: string; n: number }[] = [];
    for (let i = anzahl - 1; i >= 0; i--) {
        const tag = new Date(jetzt - i * TAG).toISOString().slice(0, 10);
        aus.push({ tag, n: proTag.get(tag) ?? 0 });
    }
    return aus;
}

/** "17. Dez." — the German short date. */
export function kurzDatum(tag: string): string {
    const d = new Date(`${tag}T12:00:00`);
    return Number.isNaN(d.getTime()) ? tag : d.toLocaleDateString("de-DE", { day: "numeric", month: "short" });
}

export const zahlText = (n: number): string => new Intl.NumberFormat("de-DE").format(n);

// The spiral drawing of the navigation tree as pure geometry: the root ring around the figure, the moons of
// every node on the path, the small preview points of the other nodes, the two relaxation passes that keep
// them apart, the ring line and the decisions of the pointer (lens, wheel, drop target).
import type { OrbitNode } from "../../store/types";
import { darfUmziehen, ringChildren } from "./baum";

export const orbitLayout = {
    figur: { fussAbstand: 184 },
    ring: { radius: 225, sperrzoneMitte: 168, lueckeUntenGrad: 54, mindestAbstand: 100, spiralWachstum: 95 },
    monde: { naehe: 0.68 },
    punkte: { anteil: 0.3, luft: 26, namensluecke: 1.1, maxEbenen: 2, schubkraft: 1 },
    linse: { reichweite: 84 },
    partikel: { anzahl: 46, tempo: 1 },
} as const;

const TAU = Math.PI * 2;

export interface P {
    x: number;
    y: number;
}

export const abstand = (a: P, b: P): number => Math.hypot(a.x - b.x, a.y - b.y);

/** Points on an arc around (0, 0); when they do not fit at `minDist`, they continue outward as a spiral. */
export function arcPoints(count: number, start: number, radius: number, minDist: number, growth: number, arc = TAU): P[] {
    if (count <= 0) return [];
    const voll = arc >= TAU - 0.01;
    const kapazitaet = Math.max(1, Math.floor((arc * radius) / minDist));
    const punkte: P[] = [];
    if (count <= kapazitaet) {
        const u = voll ? count : Math.max(count - 1, 1);
        for (let k = 0; k < count; k++) {
            const a = start + (arc * k) / u;
            punkte.push({ x: Math.cos(a) * radius, y: Math.sin(a) * radius });
        }
        return punkte;
    }
    let a = start;
    let r = radius;
    for (let k = 0; k < count; k++) {
        punkte.push({ x: Math.cos(a) * r, y: Math.sin(a) * r });
        const schritt = minDist / r;
        a += schritt;
        r += (growth * schritt) / TAU;
    }
    return punkte;
}

/** The spiral line drawn for a moon ring that holds more moons than fit on its circle. */
export function mondSpirale(mitte: P, startWinkel: number, radius: number, abstandMonde: number, anzahl: number): string {
    let a = startWinkel;
    let r = radius;
    const teile = [`M${(mitte.x + Math.cos(a) * r).toFixed(1)},${(mitte.y + Math.sin(a) * r).toFixed(1)}`];
    const ziel = abstandMonde * (anzahl - 1) + 30;
    for (let gegangen = 0; gegangen <= ziel; gegangen += 12) {
        const schritt = 12 / r;
        a += schritt;
        r += (0.6 * radius * schritt) / TAU;
        teile.push(`L${(mitte.x + Math.cos(a) * r).toFixed(1)},${(mitte.y + Math.sin(a) * r).toFixed(1)}`);
    }
    return teile.join("");
}

/** A smooth line through the points (Catmull-Rom turned into cubic Bézier pieces); empty below two points. */
export function ringPfad(p: P[]): string {
    if (p.length < 2) return "";
    const f = (v: number) => v.toFixed(1);
    let d = `M${f(p[0]!.x)},${f(p[0]!.y)}`;
    for (let k = 0; k < p.length - 1; k++) {
        const a = p[k - 1] ?? p[k]!;
        const b = p[k]!;
        const c = p[k + 1]!;
        const e = p[k + 2] ?? c;
        const c1 = { x: b.x + (c.x - a.x) / 6, y: b.y + (c.y - a.y) / 6 };
        const c2 = { x: c.x - (e.x - b.x) / 6, y: c.y - (e.y - b.y) / 6 };
        d += `C${f(c1.x)},${f(c1.y)} ${f(c2.x)},${f(c2.y)} ${f(c.x)},${f(c.y)}`;
    }
    return d;
}

export type Groesse = "small" | "large";

/** A node drawn in full: on the ring, or a moon of a node on the path. */
export interface VollKnoten {
    node: OrbitNode;
    onPath: boolean;
    /** Where the node wants to be (its arc point plus its dragged offset). */
    pref: P;
    pos: P;
    orbit?: { centre: P; radius: number; parentId: string };
    rigid: boolean;
    depth: number;
    age: number;
    parentId: string | null;
}

/** A small preview point of a node's child. */
export interface VorschauPunkt {
    node: OrbitNode;
    pos: P;
    scale: number;
    parentId: string;
    parentPos: P;
}

export interface MondRing {
    parentId: string;
    centre: P;
    radius: number;
    /** The spiral line when the ring overflows its circle. */
    spirale: string | null;
    /** Number of areas among the children (the wheel turns only rings with more than one). */
    bereiche: number;
}

export interface OrbitEingabe {
    nodes: OrbitNode[];
    path: string[];
    ringRadius: number;
    levelDistance: number;
    size: Groesse;
    svgExtent?: number;
    fitRadius?: number;
    fitRadiusX?: number;
    offsets?: ReadonlyMap<string, readonly [number, number]>;
    rotationen?: Readonly<Record<string, number>>;
    wurzelDrehung?: number;
    gezogen?: string | null;
    /** The stage measured after the last render: from its top to the centre and from the centre down. */
    buehne?: { oben: number; unten: number } | null;
    hub?: number;
    screenshotLabel?: string;
}

export interface OrbitErgebnis {
    knoten: VollKnoten[];
    punkte: VorschauPunkt[];
    monde: MondRing[];
    kanten: { von: P; zu: P; vonId: string; zuId: string }[];
    ring: string;
    grenzen: { halbBreite: number; oben: number; unten: number };
    /** The stage shift the layout asks for, or null without a measured stage. */
    hubWunsch: number | null;
    /** Half the base minimum distance, scaled: the moon spacing and radius a wheel test needs. */
    freiZone: number;
}

/** The scale of a full node: smaller the deeper, and later areas of a ring a little smaller. */
export const knotenSkala = (k: Pick<VollKnoten, "depth" | "age">): number => Math.pow(0.84, k.depth) * k.age;

function versetzt(id: string, p: P, offsets?: ReadonlyMap<string, readonly [number, number]>): P {
    const o = offsets?.get(id);
    return o ? { x: p.x + o[0], y: p.y + o[1] } : p;
}

/** Places the ring and the moons of the path (before any relaxation). */
export function ringUndMonde(e: OrbitEingabe): { knoten: VollKnoten[]; monde: MondRing[]; kanten: OrbitErgebnis["kanten"]; minDist: number; freiZone: number } {
    const b = e.size === "large" ? 1.22 : 1;
    const L = orbitLayout.ring;
    const minDist = L.mindestAbstand * b;
    const freiZone = L.sperrzoneMitte * b;
    const radius = Math.max(e.ringRadius, freiZone + 30);
    const luecke = (L.lueckeUntenGrad * Math.PI) / 180;
    const start = Math.PI / 2 + luecke / 2 + (e.wurzelDrehung ?? 0);
    const wurzel = ringChildren(e.nodes, null, 0, false, e.screenshotLabel);
    const punkte = arcPoints(wurzel.length, start, radius, minDist, L.spiralWachstum * b, TAU - luecke);
    const knoten: VollKnoten[] = wurzel.map((node, i) => {
        const pref = versetzt(node.id, punkte[i]!, e.offsets);
        return { node, onPath: e.path.includes(node.id), pref, pos: pref, rigid: e.path.includes(node.id), depth: 0, age: 1, parentId: null };
    });
    const monde: MondRing[] = [];
    const kanten: OrbitErgebnis["kanten"] = [];
    let vorher: P = { x: 0, y: 0 };
    for (let d = 0; d < e.path.length; d++) {
        const id = e.path[d]!;
        const eltern = knoten.find((k) => k.node.id === id);
        if (!eltern) break;
        const tiefe = d + 1;
        const kinder = ringChildren(e.nodes, id, e.rotationen?.[id] ?? 0, true, e.screenshotLabel);
        const c = eltern.pref;
        const richtung = Math.atan2(c.y - vorher.y, c.x - vorher.x);
        const mondRadius = e.levelDistance * orbitLayout.monde.naehe * Math.pow(0.72, tiefe - 1);
        const abstandMonde = minDist * Math.pow(0.78, tiefe);
        const lage = arcPoints(kinder.length, richtung - Math.PI / 2, mondRadius, abstandMonde, 0.6 * mondRadius);
        const bereiche = kinder.filter((k) => k.type === "branch").length;
        if (kinder.length) {
            const spirale = kinder.length > Math.floor((TAU * mondRadius) / abstandMonde) ? mondSpirale(c, richtung - Math.PI / 2, mondRadius, abstandMonde, kinder.length) : null;
            monde.push({ parentId: id, centre: c, radius: mondRadius, spirale, bereiche });
        }
        let n = 0;
        kinder.forEach((node, i) => {
            const p = lage[i]!;
            const roh = { x: c.x + p.x, y: c.y + p.y };
            const pref = versetzt(node.id, roh, e.offsets);
            const age = node.type === "branch" ? Math.max(0.55, Math.pow(0.93, n++)) : 1;
            knoten.push({
                node,
                onPath: e.path.includes(node.id),
                pref,
                pos: pref,
                orbit: { centre: c, radius: Math.hypot(p.x, p.y), parentId: id },
                rigid: true,
                depth: tiefe,
                age,
                parentId: id,
            });
            kanten.push({ von: c, zu: pref, vonId: id, zuId: node.id });
        });
        vorher = c;
    }
    return { knoten, monde, kanten, minDist, freiZone };
}

function imSuperEllipse(p: P, halbBreite: number, oben: number, unten: number): P {
    const v = p.y < 0 ? oben : unten;
    const m = Math.pow(Math.pow(Math.abs(p.x / halbBreite), 4) + Math.pow(Math.abs(p.y / v), 4), 0.25);
    return m > 1 ? { x: p.x / m, y: p.y / m } : p;
}

function ausFreiZone(p: P, frei: number): P {
    const d = Math.hypot(p.x, p.y);
    if (d >= frei) return p;
    if (d < 1e-6) return { x: 0, y: frei };
    return { x: (p.x / d) * frei, y: (p.y / d) * frei };
}

/** Keeps full nodes apart, inside the room and out of the figure's zone; returns the bounds it used. */
export function relaxOrbit(
    knoten: VollKnoten[],
    e: Pick<OrbitEingabe, "size" | "svgExtent" | "fitRadius" | "fitRadiusX" | "buehne" | "hub" | "gezogen">,
    freiZone: number,
): { halbBreite: number; oben: number; unten: number; unterhalb: number; oberhalb: number } {
    const basis = e.size === "large" ? 118 : 98;
    const ext = e.svgExtent ?? 700;
    const fit = e.fitRadius ?? 0.9 * ext;
    const halbBreite = (e.fitRadiusX ?? (fit - 4) * 1.3) - 4;
    const andere = knoten.filter((k) => k.node.id !== e.gezogen);
    const unterhalb = Math.max(0, ...andere.map((k) => k.pref.y)) + 80;
    const oberhalb = Math.max(0, ...andere.map((k) => -k.pref.y)) + 46;
    let oben: number;
    let unten: number;
    if (e.buehne) {
        oben = Math.max(150, e.buehne.oben - (e.hub ?? 0) - 46);
        unten = Math.max(120, e.buehne.unten + (e.hub ?? 0) - 80);
    } else {
        oben = fit - 4;
        unten = e.size === "large" ? oben - 50 : Math.min(oben, 180 + orbitLayout.figur.fussAbstand - 46);
    }
    const groesse = knoten.map((k) => basis * Math.pow(0.8, k.depth) * (0.7 + 0.3 * k.age));
    const fest = (k: VollKnoten) => k.rigid || k.node.id === e.gezogen;
    const schieben = (k: VollKnoten, dx: number, dy: number) => {
        k.pos = { x: k.pos.x + dx, y: k.pos.y + dy };
    };
    for (let it = 0; it < 26; it++) {
        for (let i = 0; i < knoten.length; i++) {
            const a = knoten[i]!;
            if (a.node.id === e.gezogen) continue;
            for (let j = i + 1; j < knoten.length; j++) {
                const b = knoten[j]!;
                if (b.node.id === e.gezogen) continue;
                const dx = b.pos.x - a.pos.x;
                const dy = b.pos.y - a.pos.y;
                const d = Math.hypot(dx, dy);
                if (d < 0.01) {
                    // Coincident nodes part along a direction fixed by their indices, the same on every render.
                    const w = (((i * 37 + j * 17) % 360) * Math.PI) / 180;
                    const ux = Math.cos(w);
                    const uy = Math.sin(w);
                    if (a.rigid && b.rigid) continue;
                    if (a.rigid) schieben(b, ux * 0.1, uy * 0.1);
                    else if (b.rigid) schieben(a, -ux * 0.1, -uy * 0.1);
                    else {
                        schieben(a, -ux * 0.05, -uy * 0.05);
                        schieben(b, ux * 0.05, uy * 0.05);
                    }
                    continue;
                }
                const s = Math.max(groesse[i]!, groesse[j]!);
                if (d >= s || (a.rigid && b.rigid)) continue;
                const ueber = s - d;
                const ux = dx / d;
                const uy = dy / d;
                if (a.rigid) schieben(b, ux * ueber, uy * ueber);
                else if (b.rigid) schieben(a, -ux * ueber, -uy * ueber);
                else {
                    schieben(a, (-ux * ueber) / 2, (-uy * ueber) / 2);
                    schieben(b, (ux * ueber) / 2, (uy * ueber) / 2);
                }
            }
        }
        for (const k of knoten) {
            k.pos = imSuperEllipse(ausFreiZone(k.pos, freiZone), halbBreite, oben, unten);
            if (it < 20) k.pos = { x: k.pos.x + (k.pref.x - k.pos.x) * 0.06, y: k.pos.y + (k.pref.y - k.pos.y) * 0.06 };
            if (fest(k)) k.pos = k.pref;
        }
    }
    const lage = new Map(knoten.map((k) => [k.node.id, k]));
    for (let it = 0; it < 10; it++) {
        let kollision = false;
        for (let i = 0; i < knoten.length; i++) {
            const a = knoten[i]!;
            if (a.node.id === e.gezogen) continue;
            for (let j = i + 1; j < knoten.length; j++) {
                const b = knoten[j]!;
                if (b.node.id === e.gezogen) continue;
                const dx = b.pos.x - a.pos.x;
                const dy = b.pos.y - a.pos.y;
                const d = Math.max(0.01, Math.hypot(dx, dy));
                const s = Math.max(groesse[i]!, groesse[j]!);
                if (d >= s) continue;
                kollision = true;
                const h = (s - d) / 2;
                const ux = dx / d;
                const uy = dy / d;
                for (const [k, sx, sy] of [
                    [a, -ux * h, -uy * h],
                    [b, ux * h, uy * h],
                ] as const) {
                    if (k.orbit) {
                        const c = lage.get(k.orbit.parentId)?.pos ?? k.orbit.centre;
                        const rx = k.pos.x - c.x;
                        const ry = k.pos.y - c.y;
                        const rl = Math.hypot(rx, ry) || 1;
                        const tx = -ry / rl;
                        const ty = rx / rl;
                        const t = sx * tx + sy * ty;
                        schieben(k, tx * t, ty * t);
                    } else schieben(k, sx, sy);
                }
            }
        }
        for (const k of knoten) {
            if (k.orbit) {
                const c = lage.get(k.orbit.parentId)?.pos ?? k.orbit.centre;
                const rx = k.pos.x - c.x;
                const ry = k.pos.y - c.y;
                const rl = Math.hypot(rx, ry) || 1;
                k.pos = { x: c.x + (rx / rl) * k.orbit.radius, y: c.y + (ry / rl) * k.orbit.radius };
            }
            k.pos = ausFreiZone(k.pos, freiZone);
        }
        if (!kollision) break;
    }
    return { halbBreite, oben, unten, unterhalb, oberhalb };
}

/** The stage shift that makes room below the ring, in steps of 8 pixels. */
export function hubFuer(unterhalb: number, oberhalb: number, buehne: { oben: number; unten: number }): number {
    return Math.round(Math.min(Math.max(0, unterhalb - buehne.unten), Math.max(0, buehne.oben - oberhalb)) / 8) * 8;
}

/** The preview points of one node's children, two levels deep. */
export function vorschauPunkte(nodes: OrbitNode[], node: OrbitNode, pos: P, s: number, ebene = 1, screenshotLabel?: string): VorschauPunkt[] {
    const P = orbitLayout.punkte;
    if (ebene > P.maxEbenen) return [];
    const kinder = ringChildren(nodes, node.id, 0, false, screenshotLabel);
    if (!kinder.length) return [];
    const p = s * P.anteil;
    let radius = 22 * s + P.luft + 22 * p;
    const luecke = ebene === 1 ? P.namensluecke : 0;
    const bogen = TAU - luecke;
    const start = luecke ? Math.PI / 2 + luecke / 2 : Math.atan2(pos.y, pos.x) - Math.PI / 2;
    const abstandPunkte = 44 * p * 1.1;
    const ergebnis: VorschauPunkt[] = [];
    let i = 0;
    for (let ring = 0; i < kinder.length; ring++) {
        const kap = Math.max(3, Math.floor((bogen * radius) / abstandPunkte));
        const n = Math.min(kap, kinder.length - i);
        for (let k = 0; k < n; k++) {
            let a: number;
            if (luecke) a = n === 1 ? start + bogen / 2 : start + (bogen * k) / (n - 1);
            else a = start + (TAU * k) / n + (ring > 0 ? Math.PI / n : 0);
            const kind = kinder[i++]!;
            const q = { x: pos.x + Math.cos(a) * radius, y: pos.y + Math.sin(a) * radius };
            ergebnis.push({ node: kind, pos: q, scale: p, parentId: node.id, parentPos: pos });
            ergebnis.push(...vorschauPunkte(nodes, kind, q, p, ebene + 1, screenshotLabel));
        }
        radius += 0.95 * abstandPunkte;
    }
    return ergebnis;
}

/** Pushes points and full nodes apart; full nodes on the path and the dragged one stay put. */
export function punkteEntspannen(knoten: VollKnoten[], punkte: VorschauPunkt[], gezogen: string | null): void {
    interface R {
        id: string;
        eltern: string | null;
        pos: P;
        rest: P;
        r: number;
        fest: boolean;
        gezogen: boolean;
        setzen: (p: P) => void;
    }
    const rs: R[] = [
        ...knoten.map((k) => ({
            id: k.node.id,
            eltern: k.parentId,
            pos: k.pos,
            rest: k.pos,
            r: 30 * knotenSkala(k) + 14,
            fest: k.rigid || k.node.id === gezogen,
            gezogen: k.node.id === gezogen,
            setzen: (p: P) => (k.pos = p),
        })),
        ...punkte.map((q) => ({
            id: q.node.id,
            eltern: q.parentId,
            pos: q.pos,
            rest: q.pos,
            r: 22 * q.scale + 6,
            fest: false,
            gezogen: false,
            setzen: (p: P) => (q.pos = p),
        })),
    ];
    const kraft = orbitLayout.punkte.schubkraft;
    for (let it = 0; it < 12; it++) {
        for (let i = 0; i < rs.length; i++) {
            const a = rs[i]!;
            for (let j = i + 1; j < rs.length; j++) {
                const b = rs[j]!;
                if (a.gezogen || b.gezogen || (a.fest && b.fest) || a.eltern === b.id || b.eltern === a.id) continue;
                const dx = b.pos.x - a.pos.x;
                const dy = b.pos.y - a.pos.y;
                const d = Math.hypot(dx, dy);
                const ueber = a.r + b.r - d;
                if (ueber <= 0) continue;
                const w = d < 0.01 ? (((i * 37 + j * 17) % 360) * Math.PI) / 180 : 0;
                const ux = d < 0.01 ? Math.cos(w) : dx / d;
                const uy = d < 0.01 ? Math.sin(w) : dy / d;
                const m = ueber * kraft;
                if (a.fest) b.pos = { x: b.pos.x + ux * m, y: b.pos.y + uy * m };
                else if (b.fest) a.pos = { x: a.pos.x - ux * m, y: a.pos.y - uy * m };
                else {
                    a.pos = { x: a.pos.x - (ux * m) / 2, y: a.pos.y - (uy * m) / 2 };
                    b.pos = { x: b.pos.x + (ux * m) / 2, y: b.pos.y + (uy * m) / 2 };
                }
            }
        }
        if (it < 8) {
            for (const r of rs) {
                r.pos = r.fest ? r.rest : { x: r.pos.x + (r.rest.x - r.pos.x) * 0.14, y: r.pos.y + (r.rest.y - r.pos.y) * 0.14 };
            }
        }
    }
    for (const r of rs) r.setzen(r.pos);
}

/** The whole layout of one render. */
export function orbitBerechnen(e: OrbitEingabe): OrbitErgebnis {
    const { knoten, monde, freiZone } = ringUndMonde(e);
    const g = relaxOrbit(knoten, e, freiZone);
    const hubWunsch = e.buehne ? hubFuer(g.unterhalb, g.oberhalb, e.buehne) : null;
    const punkte: VorschauPunkt[] = [];
    for (const k of knoten) {
        if (!k.onPath) punkte.push(...vorschauPunkte(e.nodes, k.node, k.pos, knotenSkala(k), 1, e.screenshotLabel));
    }
    punkteEntspannen(knoten, punkte, e.gezogen ?? null);
    const lage = new Map(knoten.map((k) => [k.node.id, k.pos]));
    for (const m of monde) m.centre = lage.get(m.parentId) ?? m.centre;
    for (const q of punkte) q.parentPos = lage.get(q.parentId) ?? punkte.find((x) => x.node.id === q.parentId)?.pos ?? q.parentPos;
    const kanten = knoten
        .filter((k) => k.parentId !== null)
        .map((k) => ({ von: lage.get(k.parentId!)!, zu: k.pos, vonId: k.parentId!, zuId: k.node.id }))
        .filter((k) => k.von);
    const ring = ringPfad(knoten.filter((k) => k.depth === 0).map((k) => k.pos));
    return { knoten, punkte, monde, kanten, ring, grenzen: { halbBreite: g.halbBreite, oben: g.oben, unten: g.unten }, hubWunsch, freiZone };
}

/** The depth value ("--tiefe") of a full node: 1 for the current one, larger while it or its parent is awake. */
export function tiefeWert(k: VollKnoten, letzter: string | undefined, wach: string | null): number {
    if (k.node.id === letzter) return 1;
    const w = k.node.id === wach ? 1 : wach !== null && k.parentId === wach ? 0.8 : 0;
    return Math.min(knotenSkala(k) * (1 + (1 / 0.84 - 1) * w), 0.94);
}

/** The node the lens wakes: the nearest within reach, with some stickiness for the one already awake. */
export function wacherKnoten(kandidaten: { id: string; pos: P }[], zeiger: P | null, vorher: string | null): string | null {
    if (!zeiger) return null;
    const reich = orbitLayout.linse.reichweite;
    let best: string | null = null;
    let bestD = Infinity;
    let vorherD = Infinity;
    for (const k of kandidaten) {
        const d = abstand(k.pos, zeiger);
        if (k.id === vorher) vorherD = d;
        if (d < reich && d < bestD) {
            best = k.id;
            bestD = d;
        }
    }
    if (vorher !== null && vorherD < reich * 0.9 && vorherD < 1.4 * bestD + 8) return vorher;
    return best;
}

/** What a wheel step turns at the pointer: the areas of the deepest moon ring under it, else the root ring. */
export function radZiel(monde: MondRing[], zeiger: P): { art: "mond"; parentId: string; bereiche: number } | { art: "ring" } {
    let ziel: MondRing | null = null;
    for (const m of monde) {
        if (m.bereiche > 1 && abstand(zeiger, m.centre) < m.radius + 55) ziel = m;
    }
    return ziel ? { art: "mond", parentId: ziel.parentId, bereiche: ziel.bereiche } : { art: "ring" };
}

/** Whether the wheel over the point belongs to the orbit: inside the ellipse around the room. */
export const imRadBereich = (zeiger: P, grenzen: OrbitErgebnis["grenzen"]): boolean =>
    Math.pow(zeiger.x / (grenzen.halbBreite + 90), 2) + Math.pow(zeiger.y / (grenzen.oben + 90), 2) <= 1;

const ZIEL_TYPEN = new Set(["n-ctx-screenshot", "n-ctx-pdf"]);

/** The node a dragged area would move into: the nearest full node within 46 pixels that may take it. */
export function dropZiel(nodes: OrbitNode[], knoten: VollKnoten[], gezogen: OrbitNode, zeiger: P): string | null {
    if (gezogen.type !== "branch") return null;
    let best: string | null = null;
    let bestD = 46;
    for (const k of knoten) {
        if (k.node.type !== "branch" && !ZIEL_TYPEN.has(k.node.id)) continue;
        const d = abstand(k.pos, zeiger);
        if (d >= bestD || !darfUmziehen(nodes, gezogen, k.node.id)) continue;
        best = k.node.id;
        bestD = d;
    }
    return best;
}

/** How far a full node with its name and a preview point reach from their centre, the lens's growth included. */
const KNOTEN_REICHWEITE = { seite: 56, oben: 34, unten: 54 };
const PUNKT_REICHWEITE = 22;

/** The box the layout's nodes and names take around the centre; the dragged node is left out. Null when empty. */
export function belegteFlaeche(l: Pick<OrbitErgebnis, "knoten" | "punkte">, gezogen: string | null): { x1: number; y1: number; x2: number; y2: number } | null {
    const kaesten = [
        ...l.knoten
            .filter((k) => k.node.id !== gezogen)
            .map((k) => [k.pos.x - KNOTEN_REICHWEITE.seite, k.pos.y - KNOTEN_REICHWEITE.oben, k.pos.x + KNOTEN_REICHWEITE.seite, k.pos.y + KNOTEN_REICHWEITE.unten]),
        ...l.punkte.map((q) => [q.pos.x - PUNKT_REICHWEITE, q.pos.y - PUNKT_REICHWEITE, q.pos.x + PUNKT_REICHWEITE, q.pos.y + PUNKT_REICHWEITE]),
    ];
    if (!kaesten.length) return null;
    return {
        x1: Math.min(...kaesten.map((k) => k[0]!)),
        y1: Math.min(...kaesten.map((k) => k[1]!)),
        x2: Math.max(...kaesten.map((k) => k[2]!)),
        y2: Math.max(...kaesten.map((k) => k[3]!)),
    };
}

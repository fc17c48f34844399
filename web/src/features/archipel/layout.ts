// The archipelago: a tree of nodes laid out as floating islands. Root islands follow an Archimedean spiral
// around a free centre, each island's children circle it on a ring (below it in the stacked form), and an
// island's size grows with its activity. Pure: no drawing, no state.
import type { OrbitNode } from "../../store/types";
import { isIsland, ONBOARDING_INSEL } from "./inseln";

export const INSEL_EINHEIT = 3.2;
export const FREIE_MITTE = 35;
export const KLEINSTE_MITTE = 15;
export const KINDER_PRO_INSEL = 16;
export const TIEFSTE_EBENE = 4;
export const WURZEL_LUECKE = 1.4;
export const ONBOARDING_ABSTAND = 56;
const GLEICHE_AKTIVITAET = 0.35;
const SPIRAL_START = 34.4;

type Spanne = readonly [number, number];
const MASSSTAB: Record<"flach" | "gestapelt", { ebenen: readonly Spanne[]; deckel: number }> = {
    flach: { ebenen: [[1, 2.1], [1.05, 1.8], [0.9, 1.4], [0.8, 1.15]], deckel: 0.95 },
    gestapelt: { ebenen: [[1, 2.1], [0.78, 1.35], [0.62, 1], [0.55, 0.8]], deckel: 0.8 },
};

export const FESTER_MASSSTAB: Readonly<Record<string, number>> = {
    "n-chronik": 2.6,
    "n-einstellungen": 2.6,
    "n-kontext": 2.2,
    "n-favoriten": 2,
    "n-add-root": 2,
    "n-ctx-screenshot": 1.5,
    "n-ctx-pdf": 1.5,
    "n-onboarding": 4.2,
};

const WURZEL_SCHLUESSEL: Readonly<Record<string, number>> = {
    "n-chronik": -1_000_000,
    "n-einstellungen": -999_999,
    "n-add-root": 1_000_000,
    "n-kontext": 1_000_001,
    "n-favoriten": 1_000_002,
};

export interface InselPlatz {
    knoten: OrbitNode;
    x: number;
    y: number;
    z: number;
    masstab: number;
    tiefe: number;
    elternId: string | null;
    rang: number;
}

export interface InselRing {
    elternId: string;
    x: number;
    z: number;
    radius: number;
    y: number;
    yEltern: number;
}

export interface InselSpange {
    elternId: string;
    kindId: string;
    vonX: number;
    vonZ: number;
    vonY: number;
    bisX: number;
    bisZ: number;
    bisY: number;
}

export interface ArchipelagoLayout {
    plaetze: InselPlatz[];
    spirale: [number, number][];
    spiraleY: number[];
    ringe: InselRing[];
    spangen: InselSpange[];
    radius: number;
    mitte: number;
    hoechste: number;
    tiefste: number;
}

interface Insel {
    knoten: OrbitNode;
    tiefe: number;
    kinder: Insel[];
    masstab: number;
    ring: number;
    ausdehnung: number[];
    platz: number;
    fall: number;
}

const position = (n: OrbitNode) => (typeof n.position === "number" ? n.position : 0);
const nachPosition = (a: OrbitNode, b: OrbitNode) => position(a) - position(b);
const klemme = (v: number, min: number, max: number) => Math.min(max, Math.max(min, v));
/** +1 for zero: a spread of 0 still hangs rings below their parent. */
const vorzeichen = (s: number) => (s < 0 ? -1 : 1);

/**
 * Lays out the islands among `nodes`. `weights` maps node ids to activity weights (missing counts 0);
 * `stacked` hangs children below their parent and lets the spiral climb; `spread` (−2.6 … 2.6) scales the
 * vertical distances of the stacked form, a negative value turning their direction.
 */
export function layoutArchipelago(nodes: readonly OrbitNode[], weights: ReadonlyMap<string, number>, stacked = true, spread = 1): ArchipelagoLayout {
    const form = stacked ? MASSSTAB.gestapelt : MASSSTAB.flach;
    const inseln = nodes.filter((n) => isIsland(n) && n.id !== ONBOARDING_INSEL.id);
    const kinderVon = new Map<string, OrbitNode[]>();
    for (const n of inseln) {
        if (n.parentId === null) continue;
        const liste = kinderVon.get(n.parentId) ?? [];
        liste.push(n);
        kinderVon.set(n.parentId, liste);
    }
    const schluessel = (n: OrbitNode) => WURZEL_SCHLUESSEL[n.id] ?? position(n);
    const wurzelKnoten = inseln.filter((n) => n.parentId === null).sort((a, b) => schluessel(a) - schluessel(b));

    // The tree that is laid out: down to level 4, the first 16 children of each island.
    const bauen = (knoten: OrbitNode, tiefe: number): Insel => ({
        knoten,
        tiefe,
        kinder:
            tiefe < TIEFSTE_EBENE
                ? [...(kinderVon.get(knoten.id) ?? [])]
                      .sort(nachPosition)
                      .slice(0, KINDER_PRO_INSEL)
                      .map((k) => bauen(k, tiefe + 1))
                : [],
        masstab: 1,
        ring: 0,
        ausdehnung: [],
        platz: 0,
        fall: 0,
    });
    const wurzeln = wurzelKnoten.map((n) => bauen(n, 0));
    const alle: Insel[] = [];
    const sammeln = (i: Insel) => {
        alle.push(i);
        i.kinder.forEach(sammeln);
    };
    wurzeln.forEach(sammeln);

    // Activity: the log of the weight, spread over 0 … 1 across all islands laid out.
    const roh = new Map(alle.map((i) => [i, Math.log(1 + Math.max(0, weights.get(i.knoten.id) ?? 0))]));
    const werte = [...roh.values()];
    const tief = Math.min(...werte);
    const hoch = Math.max(...werte);
    const aktivitaet = (i: Insel) => (hoch - tief <= 0.000001 ? GLEICHE_AKTIVITAET : (roh.get(i)! - tief) / (hoch - tief));

    const betrag = Math.max(1, Math.abs(spread));
    const massstabSetzen = (i: Insel, eltern: number | null) => {
        const [lo, hi] = form.ebenen[Math.min(i.tiefe, 3)]!;
        let s = lo + (hi - lo) * aktivitaet(i);
        if (eltern !== null) s = Math.min(s, Math.max(lo, form.deckel * eltern));
        i.masstab = FESTER_MASSSTAB[i.knoten.id] ?? s;
        for (const k of i.kinder) massstabSetzen(k, i.masstab);
    };
    for (const w of wurzeln) massstabSetzen(w, null);

    // Room, bottom up.
    const raum = (i: Insel) => {
        i.kinder.forEach(raum);
        const R = INSEL_EINHEIT * i.masstab;
        const eigen = i.tiefe === 0 ? R + 0.4 : R;
        if (i.kinder.length === 0) {
            i.ring = 0;
            i.ausdehnung = [eigen];
        } else if (!stacked) {
            const u = Math.max(...i.kinder.map((k) => k.ausdehnung[0]!));
            const f = i.kinder.reduce((summe, k) => summe + 2 * k.ausdehnung[0]! + 1, 0);
            i.ring = Math.max(R + 0.75 * u + 1.5, (0.82 * f) / (2 * Math.PI));
            i.ausdehnung = [i.ring + 0.9 * u + 0.3];
        } else {
            const o = Math.max(...i.kinder.map((k) => k.ausdehnung[0]!));
            const schichten = Math.max(...i.kinder.map((k) => k.ausdehnung.length));
            let umfang = 0;
            for (let s = 0; s < schichten; s++)
                umfang = Math.max(umfang, i.kinder.reduce((summe, k) => (s < k.ausdehnung.length ? summe + 2 * k.ausdehnung[s]! + 1.6 : summe), 0));
            i.ring = Math.max(umfang / (2 * Math.PI), 0.95 * R + 0.35 * o);
            i.ausdehnung = [eigen];
            for (let s = 0; s < schichten; s++)
                i.ausdehnung.push(Math.max(...i.kinder.filter((k) => s < k.ausdehnung.length).map((k) => i.ring + k.ausdehnung[s]! + 0.7)));
        }
        i.platz = Math.max(...i.ausdehnung);
        i.fall = i.kinder.length === 0 ? 0 : (6 + 2.6 * i.masstab) * betrag + Math.max(...i.kinder.map((k) => k.fall));
    };
    wurzeln.forEach(raum);

    // The spiral.
    const schichtMax: number[] = [];
    for (const w of wurzeln) w.ausdehnung.forEach((e, k) => (schichtMax[k] = Math.max(schichtMax[k] ?? 0, e)));
    const y = Math.max(3.6, ...schichtMax);
    const mitte = Math.max(KLEINSTE_MITTE, FREIE_MITTE + (wurzeln[0]?.ausdehnung[0] ?? 3.6) + 3);
    const steigt = stacked && wurzeln.length > 6 && Math.abs(spread) > 0.01;
    const steil = steigt && Math.abs(spread) >= 1;
    const steigung = klemme(steil ? 2 * Math.max(3.6, schichtMax[0] ?? 0) + 4 : !stacked ? 1.7 * y + 2 : 2 * y + 2.5, 15, 110);
    const L = steigung / (2 * Math.PI);
    const A = -Math.PI / 2 - mitte / L;
    const punkt = (w: number): [number, number] => [Math.cos(A + w) * L * w, Math.sin(A + w) * L * w];
    const hub = (Math.max(0, ...wurzeln.map((w) => w.fall)) + 15 * betrag) * Math.min(1, Math.abs(spread)) * vorzeichen(spread);
    const hoeheBei = (w: number) => (steigt ? (hub * Math.max(0, w - SPIRAL_START / L)) / (2 * Math.PI) : 0);

    const plaetze: InselPlatz[] = [];
    const ringe: InselRing[] = [];
    const spangen: InselSpange[] = [];
    const faktor = stacked ? 1 : 0.9;

    const kinderSetzen = (i: Insel, x: number, yi: number, z: number, g: number) => {
        if (i.kinder.length === 0) return;
        const ringY = stacked ? yi - (6 + 2.6 * i.masstab) * betrag * vorzeichen(spread) : yi;
        ringe.push({ elternId: i.knoten.id, x, z, radius: i.ring, y: ringY, yEltern: yi });
        const anspruch = i.kinder.map((k) => 2 * k.platz + 1.6);
        const gesamt = anspruch.reduce((a, b) => a + b, 0);
        let davor = 0;
        i.kinder.forEach((k, n) => {
            const winkel = g + Math.PI / i.kinder.length + ((davor + anspruch[n]! / 2) / gesamt) * 2 * Math.PI;
            davor += anspruch[n]!;
            const kx = x + Math.cos(winkel) * i.ring;
            const kz = z + Math.sin(winkel) * i.ring;
            plaetze.push({ knoten: k.knoten, x: kx, y: ringY, z: kz, masstab: k.masstab, tiefe: k.tiefe, elternId: i.knoten.id, rang: -1 });
            spangen.push({ elternId: i.knoten.id, kindId: k.knoten.id, vonX: x, vonZ: z, vonY: yi, bisX: kx, bisZ: kz, bisY: ringY });
            kinderSetzen(k, kx, ringY, kz, Math.atan2(z - kz, x - kx));
        });
    };

    let w = mitte / L;
    const wurzelW: number[] = [];
    wurzeln.forEach((insel, rang) => {
        if (rang > 0) {
            const vorher = wurzeln[rang - 1]!;
            const gemeinsam = Math.min(vorher.ausdehnung.length, insel.ausdehnung.length);
            let luecke = 0;
            for (let k = 0; k < gemeinsam; k++) luecke = Math.max(luecke, (vorher.ausdehnung[k]! + insel.ausdehnung[k]!) * faktor + WURZEL_LUECKE);
            const [vx, vz] = punkt(w);
            for (let schritt = 0; schritt < 4000; schritt++) {
                w += 0.5 / Math.max(1, L * w);
                const [px, pz] = punkt(w);
                if (Math.hypot(px - vx, pz - vz) >= luecke) break;
            }
        }
        wurzelW.push(w);
        const [x, z] = punkt(w);
        const yi = hoeheBei(w);
        plaetze.push({ knoten: insel.knoten, x, y: yi, z, masstab: insel.masstab, tiefe: 0, elternId: null, rang });
        kinderSetzen(insel, x, yi, z, A + w);
    });

    const spirale: [number, number][] = [];
    const spiraleY: number[] = [];
    const ende = wurzelW.length > 0 ? wurzelW.at(-1)! + 0.5 : mitte / L;
    for (let s = SPIRAL_START / L; s < ende; s += 1.2 / Math.max(2, L * s)) {
        spirale.push(punkt(s));
        spiraleY.push(hoeheBei(s));
    }
    spirale.push(punkt(ende));
    spiraleY.push(hoeheBei(ende));

    let radius = mitte;
    let tiefste = 0;
    let hoechste = 0;
    for (const p of plaetze) {
        radius = Math.max(radius, Math.hypot(p.x, p.z) + INSEL_EINHEIT * p.masstab + 1);
        tiefste = Math.min(tiefste, p.y);
        hoechste = Math.max(hoechste, p.y);
    }
    const onboardingY = tiefste - ONBOARDING_ABSTAND;
    plaetze.push({ knoten: ONBOARDING_INSEL, x: 0, y: onboardingY, z: 0, masstab: FESTER_MASSSTAB["n-onboarding"]!, tiefe: 0, elternId: null, rang: -1 });
    return { plaetze, spirale, spiraleY, ringe, spangen, radius, mitte, hoechste, tiefste: onboardingY };
}

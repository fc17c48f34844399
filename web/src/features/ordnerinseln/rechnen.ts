// The folder world's pure arithmetic: the tree as layout nodes, the pull towards the centre, the domes'
// places and sizes, Ziru's search, the question's text, the way one level up and the intro's pictures.
import type { ArchipelagoLayout } from "../archipel/layout";
import type { OrbitNode } from "../../store/types";
import { artZeile, dateiArten, datumText, groesseText, hauptArt, kuppelArten } from "./arten";
import type { Datei, OrdnerBaum, OrdnerInsel } from "./typen";

/** The root island's scale and an island's radius per unit of scale. */
export const WURZEL_MASSSTAB = 3.6;
export const INSEL_RADIUS = 3.2;

export interface OrdnerKnoten {
    knoten: OrbitNode[];
    gewichte: Map<string, number>;
    /** Node id → island. */
    inseln: Map<string, OrdnerInsel>;
}

/** Every island below the root as a layout node "o0", "o1" … in depth-first order, weighted by size and count. */
export function ordnerKnoten(wurzel: OrdnerInsel): OrdnerKnoten {
    const knoten: OrbitNode[] = [];
    const gewichte = new Map<string, number>();
    const inseln = new Map<string, OrdnerInsel>();
    const gehe = (insel: OrdnerInsel, elternId: string | null, position: number) => {
        const id = `o${knoten.length}`;
        const haupt = hauptArt(insel);
        knoten.push({ id, parentId: elternId, position, type: "branch", label: `${haupt ? artZeile(haupt).symbol : "📁"} ${insel.name}` });
        gewichte.set(id, insel.bytes + 2000 * insel.dateien);
        inseln.set(id, insel);
        insel.kinder.forEach((k, i) => gehe(k, id, i));
    };
    wurzel.kinder.forEach((k, i) => gehe(k, null, i));
    return { knoten, gewichte, inseln };
}

/** The distance a point at `r` from the centre moves to, to make room for the root island. */
export function eingezogen(r: number, c: number): number {
    return Math.max(0.35 * r, r - c);
}

/** The layout pulled towards the centre; only the places of `ids` are kept. */
export function einziehen(layout: ArchipelagoLayout, ids: ReadonlySet<string>): ArchipelagoLayout {
    const c = Math.max(0, layout.mitte - (INSEL_RADIUS * WURZEL_MASSSTAB + 9));
    const ziehe = (x: number, z: number): [number, number] => {
        const r = Math.hypot(x, z);
        if (r < 1e-9) return [x, z];
        const f = eingezogen(r, c) / r;
        return [x * f, z * f];
    };
    const plaetze = layout.plaetze
        .filter((p) => ids.has(p.knoten.id))
        .map((p) => {
            const [x, z] = ziehe(p.x, p.z);
            return { ...p, x, z };
        });
    let radius = eingezogen(layout.mitte, c);
    for (const p of plaetze) radius = Math.max(radius, Math.hypot(p.x, p.z) + INSEL_RADIUS * p.masstab + 1);
    return {
        ...layout,
        plaetze,
        spirale: layout.spirale.map(([x, z]) => ziehe(x, z)),
        ringe: layout.ringe.map((g) => {
            const [x, z] = ziehe(g.x, g.z);
            return { ...g, x, z };
        }),
        spangen: layout.spangen.map((s) => {
            const [vonX, vonZ] = ziehe(s.vonX, s.vonZ);
            const [bisX, bisZ] = ziehe(s.bisX, s.bisZ);
            return { ...s, vonX, vonZ, bisX, bisZ };
        }),
        radius,
        mitte: eingezogen(layout.mitte, c),
    };
}

/** Where an island's domes stand, in island units of its plane (x, z). */
export function kuppelPlaetze(n: number): [number, number][] {
    if (n <= 0) return [];
    if (n === 1) return [[0, 0]];
    if (n === 2) return [[-1.05, 0], [1.05, 0]];
    if (n === 3) return [[0, -0.95], [-1.15, 0.8], [1.15, 0.8]];
    const aussen = n - 1;
    return [[0, 0], ...Array.from({ length: aussen }, (_, k): [number, number] => {
        const w = 0.4 + (k * 2 * Math.PI) / aussen;
        return [1.85 * Math.cos(w), 1.85 * Math.sin(w)];
    })];
}

/** A dome's radius: bigger with more files, relative to the island's biggest dome. */
export function kuppelRadius(domes: number, anzahl: number, groesste: number): number {
    const basis = domes <= 2 ? 1 : domes === 3 ? 0.85 : 0.72;
    const anteil = groesste > 0 ? Math.log(1 + anzahl) / Math.log(1 + groesste) : 1;
    return basis * (0.7 + 0.3 * anteil);
}

/** The islands of a map, the root first, then depth-first. */
export function alleInseln(wurzel: OrdnerInsel): OrdnerInsel[] {
    const aus: OrdnerInsel[] = [];
    const gehe = (i: OrdnerInsel) => {
        aus.push(i);
        i.kinder.forEach(gehe);
    };
    gehe(wurzel);
    return aus;
}

export interface SuchTreffer {
    insel: OrdnerInsel;
    /** The dome's kind the island was found through, null for its name or its biggest files. */
    art: string | null;
    text: string;
}

/** Islands whose name or biggest files contain the text, or that carry a dome of a kind the text names. */
export function ordnerSuche(wurzel: OrdnerInsel, text: string): SuchTreffer[] {
    const t = text.trim().toLowerCase();
    if (t === "") return [];
    const arten = dateiArten.filter((z) => z.such.test(t)).map((z) => z.art);
    const treffer: SuchTreffer[] = [];
    for (const insel of alleInseln(wurzel)) {
        const kuppel = kuppelArten(insel).find((k) => arten.includes(k.art));
        if (kuppel) {
            treffer.push({ insel, art: kuppel.art, text: `${kuppel.anzahl} ${artZeile(kuppel.art).mehrzahl} in ${insel.name}` });
        } else if (insel.name.toLowerCase().includes(t) || insel.proben.some((p) => p.name.toLowerCase().includes(t))) {
            treffer.push({ insel, art: null, text: insel.name });
        }
    }
    return treffer;
}

/** What Ziru says about a search. */
export function ziruSatz(anzahl: number, text: string): string {
    const t = text.trim();
    if (anzahl === 0) return `Määh … zu „${t}“ finde ich hier nichts.`;
    return `Määäh! ${anzahl} Treffer für „${t}“${anzahl > 1 ? " — ich zeig Dir den ersten." : "."}`;
}

/** The hit a search approaches: the first that is not the root, else the root. */
export const suchZiel = (treffer: readonly SuchTreffer[], wurzel: OrdnerInsel): SuchTreffer | undefined =>
    treffer.find((h) => h.insel !== wurzel) ?? treffer[0];

export const FRAGE_SYSTEM =
    "Du bist Quonda, ein freundlicher, ehrlicher Begleiter. Du siehst nur Namen, Zahlen und Größen von Dateien, nie ihren Inhalt. Beschreibe in zwei bis vier Sätzen auf Deutsch (du), was der Ordner vermutlich enthält, und schlag eine konkrete nächste Idee vor (aufräumen, ein Projekt fortsetzen, etwas daraus machen). Erfinde keine Inhalte und sag, wenn du unsicher bist.";

/** The user message describing an island; `art` is the kind of the dome the question came from. */
export function frageText(insel: OrdnerInsel, art: string | null): string {
    const typen = Object.entries(insel.typen)
        .filter(([, n]) => n > 0)
        .sort((a, b) => b[1] - a[1])
        .map(([a, n]) => `${n} ${artZeile(a).mehrzahl}`)
        .join(", ");
    const kinder = insel.kinder.length > 0 ? ` (${insel.kinder.slice(0, 12).map((k) => k.name).join(", ")})` : "";
    const proben = insel.proben.slice(0, 8).map((p) => p.name).join(" | ");
    const blick = art !== null ? ` Der Mensch schaut gerade auf die ${artZeile(art).mehrzahl} darin.` : "";
    return (
        `Ordner „${insel.name}“: ${insel.dateien} Dateien (${typen || "keine"}), ${insel.ordner} Unterordner${kinder}, ` +
        `zusammen ${groesseText(insel.bytes)}, zuletzt geändert ${datumText(insel.neueste)}. Größte Dateien: ${proben || "—"}.${blick} ` +
        "Was ist das vermutlich für ein Ordner, und was könnte man damit als Nächstes machen?"
    );
}

/** The folder one level up, or null where there is none worth offering (the file-system root and its folders). */
export function hoeherPfad(pfad: string): string | null {
    const ohne = pfad.replace(/\/+$/, "");
    const i = ohne.lastIndexOf("/");
    const hoeher = i <= 0 ? "" : ohne.slice(0, i);
    return hoeher !== "" && hoeher !== pfad ? hoeher : null;
}

const VORSCHAU_BILD = /\.(jpe?g|png|webp|gif|avif)$/i;

/** The files a dome's card lists: the island's own of that kind; pictures only where the page can show them. */
export function kuppelDateien(insel: OrdnerInsel, art: string): Datei[] {
    return insel.liste.filter((d) => d.art === art && (art !== "bild" || VORSCHAU_BILD.test(d.name)));
}

/** The pictures that fly in: the root's, then its children's and grandchildren's, without repeats, 36 at most. */
export function introBilder(baum: OrdnerBaum): string[] {
    const aus = new Set<string>();
    const nimm = (i: OrdnerInsel) => i.bilder.forEach((b) => aus.add(b));
    nimm(baum.wurzel);
    for (const k of baum.wurzel.kinder) {
        nimm(k);
        k.kinder.forEach(nimm);
    }
    return [...aus].slice(0, 36);
}

/** Numbers each load; only the newest one's answer is taken. */
export class LadeFolge {
    private zaehler = 0;
    beginne(): () => boolean {
        const nummer = ++this.zaehler;
        return () => nummer === this.zaehler;
    }
}

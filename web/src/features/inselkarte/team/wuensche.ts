// Wishes: an arrangement of island objects for a wish, from the language model's JSON list or from simple
// rules, always placed on the lawn without overlapping what is there.
import { objektArt, OBJEKT_ARTEN, WIESE_RADIUS } from "../objekte";
import type { Zufall } from "./rede";

export interface WunschObjekt {
    art: string;
    x: number;
    z: number;
    /** Turn in radians. */
    rot: number;
    groesse: number;
    text: string | null;
}

export interface Fussabdruck {
    x: number;
    z: number;
    r: number;
}

export interface WunschAntwort {
    objekte: WunschObjekt[];
    quelle: "modell" | "regeln";
    satz: string;
}

export type WunschModell = (system: string, nutzer: string) => Promise<string>;

export const MAX_GELESEN = 24;
export const MAX_OBJEKTE = 14;

export const WUNSCH_SYSTEM =
    'Du bist der Ruzevozodezira und baust kleine Welten aus Bausteinen. Antworte NUR mit einer JSON-Liste, ohne Text davor oder danach. Jedes Element hat die Felder "art", "x", "z", "drehung" (Grad 0–360), "groesse" (0.7–1.6) und bei Schildern "text". Erlaubte Arten: baum, haus, turm, kristall, teich (groß), pilz, feuer (Lagerfeuer), fahne, fels, schild, laterne, zelt. Die Insel ist eine runde Wiese mit Radius 2.4 um den Punkt (0, 0): x und z liegen innerhalb davon. Halte mindestens 0.9 Abstand zwischen zwei Dingen (einen Teich 1.8). Höchstens 14 Elemente, passend zum Wunsch, schön verteilt. Beispiel: ' +
    '[{"art":"haus","x":-1,"z":0.6,"drehung":30,"groesse":1},{"art":"baum","x":1.4,"z":-0.8,"drehung":0,"groesse":1.3}]';

const klemme = (v: number, a: number, b: number) => Math.min(b, Math.max(a, v));

/** The first JSON array in a text, or null. */
export function ersteListe(text: string): unknown[] | null {
    for (let start = text.indexOf("["); start >= 0; start = text.indexOf("[", start + 1)) {
        let tiefe = 0;
        let inText = false;
        for (let i = start; i < text.length; i++) {
            const c = text[i];
            if (inText) {
                if (c === "\\") i++;
                else if (c === '"') inText = false;
                continue;
            }
            if (c === '"') inText = true;
            else if (c === "[") tiefe++;
            else if (c === "]" && --tiefe === 0) {
                try {
                    const v: unknown = JSON.parse(text.slice(start, i + 1));
                    if (Array.isArray(v)) return v;
                } catch {
                    /* not JSON here; try the next bracket */
                }
                break;
            }
        }
    }
    return null;
}

const zahl = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

/** Places candidates one after the other: pulled onto the lawn, pushed from what stands there; dropped when no free spot is found. */
export function pruefen(roh: readonly unknown[], vorhanden: readonly Fussabdruck[]): WunschObjekt[] {
    const belegt: Fussabdruck[] = [...vorhanden];
    const aus: WunschObjekt[] = [];
    for (const e of roh.slice(0, MAX_GELESEN)) {
        if (aus.length >= MAX_OBJEKTE) break;
        if (!e || typeof e !== "object" || Array.isArray(e)) continue;
        const o = e as Record<string, unknown>;
        const art = typeof o.art === "string" ? o.art.trim().toLowerCase() : "";
        const a = objektArt(art);
        if (!a || !zahl(o.x) || !zahl(o.z)) continue;
        const groesse = zahl(o.groesse) ? klemme(o.groesse, 0.7, 1.6) : 1;
        const drehung = zahl(o.drehung) ? o.drehung : 0;
        const fuss = a.radius * groesse * 0.9;
        let x = o.x;
        let z = o.z;
        for (let runde = 0; runde < 40; runde++) {
            let geschoben = false;
            const grenze = WIESE_RADIUS - 0.6 * fuss;
            const d0 = Math.hypot(x, z);
            if (d0 > grenze) (x = (x / d0) * grenze), (z = (z / d0) * grenze);
            for (const b of belegt) {
                const dx = x - b.x;
                const dz = z - b.z;
                const d = Math.hypot(dx, dz);
                const min = fuss + b.r;
                if (d >= min) continue;
                geschoben = true;
                if (d < 1e-9) {
                    x += 0.01;
                    continue;
                }
                const schub = (0.6 * (min - d)) / d;
                x += dx * schub;
                z += dz * schub;
            }
            if (!geschoben) break;
        }
        const frei = belegt.every((b) => Math.hypot(x - b.x, z - b.z) >= 0.8 * (fuss + b.r)) && Math.hypot(x, z) <= WIESE_RADIUS;
        if (!frei) continue;
        belegt.push({ x, z, r: fuss });
        const text = art === "schild" ? (typeof o.text === "string" ? o.text : "").slice(0, 40) : null;
        aus.push({ art, x, z, rot: (drehung * Math.PI) / 180, groesse, text });
    }
    return aus;
}

interface Roh {
    art: string;
    x: number;
    z: number;
    drehung: number;
    groesse: number;
    text?: string;
}

function kreis(n: number, art: string, r: number, a: number, groesse: number, z: Zufall): Roh[] {
    return Array.from({ length: n }, (_, k) => {
        const w = a + (k / n) * Math.PI * 2;
        return { art, x: Math.sin(w) * r, z: Math.cos(w) * r, drehung: z() * 360, groesse };
    });
}
const mitte = (art: string, groesse: number, z: Zufall, x = 0, zz = 0): Roh => ({ art, x, z: zz, drehung: z() * 360, groesse });

const REGELN: readonly { muster: RegExp; bau(z: Zufall, label: string): Roh[] }[] = [
    {
        muster: /dorf|stadt|siedlung|häuser|haeuser/i,
        bau: (z) => [...kreis(5, "haus", 1.55, 0.3, 1, z), mitte("feuer", 1, z), ...kreis(3, "laterne", 0.85, 1, 1, z), ...kreis(3, "baum", 2.1, 0.9, 1.1, z)],
    },
    {
        muster: /burg|schloss|festung|turm/i,
        bau: (z) => [...kreis(4, "turm", 1.75, Math.PI / 4, 1.05, z), mitte("haus", 1.2, z), ...kreis(4, "fahne", 1.1, Math.PI / 4, 1, z)],
    },
    {
        muster: /wald|forst|bäume|baeume|dschungel/i,
        bau: (z) => [...kreis(7, "baum", 1.7, 0, 1.15, z), ...kreis(3, "baum", 0.7, 0.5, 1.3, z), ...kreis(3, "pilz", 1.2, 0.2, 1, z), mitte("fels", 1, z, 0.2, 0.1)],
    },
    {
        muster: /see|teich|wasser|oase|meer/i,
        bau: (z) => [mitte("teich", 1.2, z), ...kreis(3, "fels", 1.55, 0.5, 1, z), ...kreis(3, "baum", 1.95, 1.8, 1.1, z), ...kreis(2, "pilz", 1.5, 3, 1, z)],
    },
    {
        muster: /lager|camp|zelt|abenteuer/i,
        bau: (z) => [mitte("feuer", 1, z), ...kreis(3, "zelt", 1.45, 0.4, 1, z), mitte("laterne", 1, z, 0.7, 0.7), ...kreis(3, "baum", 2.1, 1.2, 1.1, z)],
    },
    {
        muster: /garten|park|blume|wiese|idyll/i,
        bau: (z) => [...kreis(4, "baum", 1.9, 0.5, 1, z), ...kreis(4, "kristall", 1, 0.9, 0.8, z), mitte("laterne", 1, z), { ...mitte("schild", 1, z, 0.4, 1.6), text: "Garten" }],
    },
    {
        muster: /magie|zauber|kristall|geheim|mystisch/i,
        bau: (z) => [...kreis(6, "kristall", 1.5, 0, 1.1, z), mitte("feuer", 1, z), ...kreis(2, "fahne", 0.9, 0.6, 1, z), mitte("turm", 0.9, z, -1.8, 0.3)],
    },
];

/** The rules' arrangement for a wish: the first matching pattern, else seven random kinds on two circles. */
export function regelAnordnung(wunsch: string, z: Zufall): Roh[] {
    const r = REGELN.find((x) => x.muster.test(wunsch));
    if (r) return r.bau(z, "");
    const arten = OBJEKT_ARTEN.map((a) => a.art).filter((a) => a !== "teich" && a !== "schild");
    const gezogen: string[] = [];
    while (gezogen.length < 7) {
        const i = Math.floor(z() * arten.length);
        gezogen.push(arten.splice(Math.min(i, arten.length - 1), 1)[0]!);
    }
    return gezogen.map((art, k) => {
        const w = (k / 7) * Math.PI * 2 + 0.4;
        const r = k % 2 === 0 ? 0.9 : 1.7;
        return { art, x: Math.sin(w) * r, z: Math.cos(w) * r, drehung: z() * 360, groesse: 0.9 + 0.35 * z() };
    });
}

/** An arrangement for a wish: the model's list when it gives at least two objects, else the rules'. */
export async function wishObjects(wunsch: string, label: string, vorhanden: readonly Fussabdruck[], modell: WunschModell | null, zufall: Zufall = Math.random): Promise<WunschAntwort> {
    const w = wunsch.trim().slice(0, 300);
    if (modell) {
        try {
            const liste = ersteListe(await modell(WUNSCH_SYSTEM, `Insel: ${label}. Wunsch: ${w}`));
            const objekte = liste ? pruefen(liste, vorhanden) : [];
            if (objekte.length >= 2) return { objekte, quelle: "modell", satz: `Abrakadabra — ${objekte.length} Dinge für „${label}“. Gefällt es Dir?` };
        } catch {
            /* the rules answer */
        }
    }
    return {
        objekte: pruefen(regelAnordnung(w, zufall), vorhanden),
        quelle: "regeln",
        satz: modell
            ? "Das Zauberbuch war unleserlich — ich habe es mit einfachen Regeln versucht. Gefällt es Dir?"
            : "Ohne Sprachmodell zaubere ich mit einfachen Regeln (Stichworte wie Dorf, Burg, Wald, See, Lager). Gefällt es Dir?",
    };
}

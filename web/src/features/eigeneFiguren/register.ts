// The own figures as every window knows them: the registry filled from the list, their entries in the
// characters table and the voice map, their glow rules, and the lookups that treat an own figure like a
// built-in one (its poses and pose pictures).
import { convertFileSrc } from "../../bridge";
import { useAppStore } from "../../store/appStore";
import { characters } from "../chat/persona";
import { eigeneStimmenEintragen, type Stimme } from "../stimme/stimmen";
import { ID_REGEL, type OwnFigure } from "./typen";

const register = new Map<string, OwnFigure>();

export const AURA_STIL_ID = "eigene-auren";

const text = (v: unknown): string => (typeof v === "string" ? v : "");

function stimmeAus(v: unknown): Stimme | undefined {
    if (!v || typeof v !== "object") return undefined;
    const s = v as Record<string, unknown>;
    if (typeof s.modell !== "string") return undefined;
    const stimme: Stimme = { modell: s.modell };
    if (typeof s.sprecher === "string") stimme.sprecher = s.sprecher;
    if (typeof s.tempo === "number" && Number.isFinite(s.tempo)) stimme.tempo = s.tempo;
    return stimme;
}

/** A record from the stored list or from another window, with every member of its type; null when it is none. */
export function alsFigur(v: unknown): OwnFigure | null {
    if (!v || typeof v !== "object" || Array.isArray(v)) return null;
    const r = v as Record<string, unknown>;
    if (typeof r.id !== "string") return null;
    const aura = (r.aura && typeof r.aura === "object" ? r.aura : {}) as Record<string, unknown>;
    const posen = Array.isArray(r.posen) ? [...new Set(r.posen.filter((p): p is string => typeof p === "string"))] : [];
    const figur: OwnFigure = {
        id: r.id,
        name: text(r.name),
        wesen: text(r.wesen),
        ton: text(r.ton),
        stil: text(r.stil),
        beschreibung: text(r.beschreibung),
        aura: { art: aura.art === "aura" ? "aura" : "schatten", farbe: text(aura.farbe) },
        posen,
    };
    const stimme = stimmeAus(r.stimme);
    if (stimme) figur.stimme = stimme;
    if (typeof r.stand === "number" && Number.isFinite(r.stand)) figur.stand = r.stand;
    if (typeof r.platzhalter === "boolean") figur.platzhalter = r.platzhalter;
    if (typeof r.ordner === "string") figur.ordner = r.ordner;
    return figur;
}

/**
 * The colour "#rrggbb" (the "#" optional, any case) as "r, g, b"; `ersatz` when it does not match. Only
 * parsed numbers leave here, so no colour text can reach a style sheet.
 */
export function auraRgb(farbe: string, ersatz = "255, 255, 255"): string {
    const m = /^#?([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(farbe);
    if (!m) return ersatz;
    return [m[1], m[2], m[3]].map((h) => parseInt(h!, 16)).join(", ");
}

export const grosserSchein = (rgb: string) => `drop-shadow(0 0 8px rgba(${rgb}, 0.65)) drop-shadow(0 0 22px rgba(${rgb}, 0.35))`;

const selektorText = (id: string) => (typeof CSS !== "undefined" && CSS.escape ? CSS.escape(id) : id.replace(/[^A-Za-z0-9_-]/g, ""));

/** One rule per figure with a glow, setting the figure pictures' shadow variables to its colour. */
export function auraRegeln(liste: readonly OwnFigure[]): string {
    return liste
        .filter((f) => f.aura.art === "aura")
        .map((f) => {
            const rgb = auraRgb(f.aura.farbe.trim());
            const gross = grosserSchein(rgb);
            return (
                `[data-figur='${selektorText(f.id)}'] { --figur-schatten-gross: ${gross}; --figur-schatten-app: ${gross}; ` +
                `--figur-schatten-knapp: drop-shadow(0 0 2px rgba(${rgb}, 0.65)) drop-shadow(0 0 4px rgba(${rgb}, 0.3)); ` +
                `--figur-schatten-mini: drop-shadow(0 0 2px rgba(${rgb}, 0.8)) drop-shadow(0 0 4px rgba(${rgb}, 0.4)); }`
            );
        })
        .join("\n");
}

function aurenSchreiben(liste: readonly OwnFigure[]): void {
    if (typeof document === "undefined") return;
    let stil = document.getElementById(AURA_STIL_ID);
    if (!stil) {
        stil = document.createElement("style");
        stil.id = AURA_STIL_ID;
        document.head.appendChild(stil);
    }
    stil.textContent = auraRegeln(liste);
}

/**
 * Makes `liste` the registry's content. Only records with a valid id join; the others are reported and
 * left out, so nothing from a stored record or another window reaches a selector unchecked.
 */
export function registerOwnFigures(liste: readonly unknown[]): void {
    const gueltig: OwnFigure[] = [];
    for (const eintrag of Array.isArray(liste) ? liste : []) {
        const f = alsFigur(eintrag);
        if (f && ID_REGEL.test(f.id)) gueltig.push(f);
        else console.warn("Figur übersprungen:", f?.id ?? eintrag, "ungültiger Eintrag");
    }
    for (const id of register.keys()) delete characters[id];
    register.clear();
    for (const f of gueltig) {
        register.set(f.id, f);
        characters[f.id] = { name: f.name, identity: `Du bist ${f.name}. ${f.wesen}`.trim(), recommendedTone: f.ton || "ausgewogen" };
    }
    eigeneStimmenEintragen(gueltig.filter((f) => f.stimme).map((f) => ({ id: f.id, stimme: f.stimme! })));
    aurenSchreiben(gueltig);
    useAppStore.getState().setEigeneFiguren(gueltig);
}

export const isOwnFigure = (id: string) => id.startsWith("eigen-");

export const ownFigure = (id: string): OwnFigure | null => register.get(id) ?? null;

export const ownFigureHasPose = (id: string, pose: string) => register.get(id)?.posen.includes(pose) ?? false;

const POSE_DES_ZUSTANDS: Record<string, string> = {
    geht: "laeuft",
    steht: "steht",
    sitzt: "sitzt",
    steht_auf: "steht",
    winkt: "winkt",
    schlaeft: "schlafen",
    tanzt: "tanzt",
    fliegt: "laeuft",
    haengt: "vitruvian",
    getragen: "vitruvian",
};

/** The pose an own figure shows in a movement state; it may name a pose the figure lacks. */
export function ownPoseForState(id: string, zustand: string): string {
    if (zustand === "fliegt" && ownFigureHasPose(id, "fliegen")) return "fliegen";
    if ((zustand === "haengt" || zustand === "getragen") && ownFigureHasPose(id, "zappeln")) return "zappeln";
    return POSE_DES_ZUSTANDS[zustand] ?? "steht";
}

/** The URL of a pose picture; an own figure without the pose shows its standing picture. */
export function posePicture(id: string, pose: string): string {
    const f = register.get(id);
    if (!f) return `/assets/poses/${id}/${pose}.png`;
    const p = f.posen.includes(pose) ? pose : "steht";
    const url = convertFileSrc(`${f.ordner ?? ""}/${p}.png`);
    // The browser host's file addresses carry a query of their own already.
    return f.stand !== undefined ? `${url}${url.includes("?") ? "&" : "?"}v=${f.stand}` : url;
}

// The catalogue of recommended chat models and the rules that rate them for this machine's memory: how much
// memory each needs, whether it fits, which one is the brain to set up, and how a model name is shown.
//
// The list order is the order of growing quality; `recommendBrain` relies on it.
import { isTinyModel } from "./groesse";

export interface KatalogEintrag {
    /** The model's name in Ollama's library. */
    id: string;
    nameKey: string;
    wofuerKey: string;
    /** Download size in GB. */
    gb: number;
    /** Memory in GB from which it runs smoothly, where the rule of thumb is too strict. */
    abGb?: number;
    sieht: boolean;
    /** Only on request: never chosen automatically. */
    nurAufWunsch: boolean;
}

export type Urteil = "gut" | "knapp" | "zu-gross";

/** Memory the rest of the machine keeps, in GB. */
export const RESERVE_GB = 3;

/** The Apertus model is published under a personal account, so its full name is a setting (`apertus_modell`). */
export const APERTUS_STANDARD = "apertus-swiss/apertus:8b-instruct-2509-q4_k_m";

const eintrag = (id: string, key: string, gb: number, sieht: boolean, nurAufWunsch: boolean, abGb?: number): KatalogEintrag => ({
    id,
    nameKey: `mdl.${key}`,
    wofuerKey: `mdl.${key}.d`,
    gb,
    ...(abGb === undefined ? {} : { abGb }),
    sieht,
    nurAufWunsch,
});

function katalogMit(apertus: string): KatalogEintrag[] {
    return [
        eintrag("qwen3:1.7b", "klein", 1.4, false, true),
        eintrag("ministral-3:3b", "leicht", 3, true, true),
        eintrag("gemma3:4b", "bewaehrt", 3.3, true, false),
        eintrag("gemma4:e2b-it-q4_K_M", "allround", 4.6, true, false, 8),
        eintrag(apertus, "schweiz", 5.1, false, true),
        eintrag("qwen3:8b", "gruendlich", 5.2, false, true),
        eintrag("ministral-3:8b", "stark", 6, true, false),
        eintrag("ministral-3:14b", "voll", 9.1, true, false, 24),
    ];
}

export let chatModelCatalogue: readonly KatalogEintrag[] = katalogMit(APERTUS_STANDARD);

/** Takes the Apertus name from the settings; a blank one keeps the default. */
export function apertusNameSetzen(name: string | null | undefined): void {
    chatModelCatalogue = katalogMit(name?.trim() || APERTUS_STANDARD);
}

const VERLEGER: Record<string, string> = {
    qwen3: "Alibaba",
    gemma3: "Google",
    gemma4: "Google",
    "ministral-3": "Mistral AI, Paris",
    apertus: "ETH Zürich / EPFL",
};

export function ramNeeded(e: KatalogEintrag): number {
    return e.abGb ?? Math.ceil(e.gb * 1.5 + RESERVE_GB);
}

export function fitVerdict(e: KatalogEintrag, ram: number): Urteil {
    if (ram >= ramNeeded(e)) return "gut";
    if (ram >= e.gb + RESERVE_GB) return "knapp";
    return "zu-gross";
}

/** The verdict the screens show: every entry counts as "gut" while the memory is unknown (0). */
export function urteil(e: KatalogEintrag, ram: number): Urteil {
    return ram > 0 ? fitVerdict(e, ram) : "gut";
}

/** The text key of a verdict's label. */
export const URTEIL_TEXT: Record<Urteil, string> = { gut: "mdl.gut", knapp: "mdl.knapp", "zu-gross": "mdl.zuGross" };

const automatisch = () => chatModelCatalogue.filter((e) => !e.nurAufWunsch);

/** The best automatic entry that runs smoothly with `ram` GiB, else the first automatic one. */
export function recommendBrain(ram: number): KatalogEintrag {
    const passend = automatisch().filter((e) => fitVerdict(e, ram) === "gut");
    return passend.at(-1) ?? automatisch()[0]!;
}

/** `recommendBrain` for this machine, or the first automatic entry while the memory is unknown. */
export function recommendedBrainFor(ram: number): KatalogEintrag {
    return ram > 0 ? recommendBrain(ram) : automatisch()[0]!;
}

const letzterTeil = (name: string) => name.slice(name.lastIndexOf("/") + 1);

/** "Gemma3 4B · Google": the name, its size tag and, where known, who published it. */
export function modelOrigin(e: KatalogEintrag): string {
    const teil = letzterTeil(e.id);
    const doppel = teil.indexOf(":");
    const name = doppel < 0 ? teil : teil.slice(0, doppel);
    const tag = doppel < 0 ? "" : teil.slice(doppel + 1);
    const lesbar = name.replace(/[-_]/g, " ");
    const text = `${lesbar.charAt(0).toUpperCase()}${lesbar.slice(1)} ${tag.split("-")[0]!.toUpperCase()}`;
    const verleger = VERLEGER[name];
    return verleger ? `${text} · ${verleger}` : text;
}

/** A readable name for an installed model outside the catalogue. */
export function installedDisplayName(name: string): string {
    const kurz = letzterTeil(name)
        .replace(/:latest$/, "")
        .split(":")[0]!
        .replace(/-gguf$/i, "")
        .replace(/_/g, " ");
    return kurz || name;
}

/** The entry of an installed model: its name is the id, or the id followed by "-" and more. */
export function catalogueEntryFor(name: string | null | undefined): KatalogEintrag | null {
    if (!name) return null;
    return chatModelCatalogue.find((e) => name === e.id || name.startsWith(`${e.id}-`)) ?? null;
}

/** The entries that count as a brain when installed: not tiny and not too large (unknown memory fits all). */
export function brauchbar(e: KatalogEintrag, ram: number): boolean {
    return !isTinyModel(e.id) && urteil(e, ram) !== "zu-gross";
}

// Which voice each figure speaks with: the engine's voices, each figure's default, the choices offered to the
// user and the choice stored per figure. The published voice ids come from the same file as the native
// catalogue, so both sides always name the same voices.
import stimmenDatei from "../../../../src/engines/stimme/stimmen.json";
import { lokalEntfernen, lokalLesen, lokalSchreiben } from "../../shared/lokal";

export interface Stimme {
    /** The engine's voice id. */
    modell: string;
    /** A speaker number or name of a multi-speaker voice. */
    sprecher?: string;
    /** Playback speed factor; absent means 1. */
    tempo?: number;
}

const [STANDARD, EMOTIONAL, WEIBLICH_A, WEIBLICH_B, WEIBLICH_HELL] = stimmenDatei.veroeffentlicht as [string, string, string, string, string];
export const PERSONA_STIMME = "quonda-stimme";
export const MLS_STIMME = "de_DE-mls-medium";
export const STANDARD_STIMME = STANDARD;

const standardTabelle: Record<string, Stimme> = {
    quonda: { modell: PERSONA_STIMME },
    nova: { modell: MLS_STIMME, sprecher: "136" },
    pico: { modell: EMOTIONAL, sprecher: "amused", tempo: 1.35 },
    dera: { modell: WEIBLICH_A },
    lui: { modell: PERSONA_STIMME, tempo: 1.3 },
    omni: { modell: WEIBLICH_A, tempo: 1.1 },
    lehrling: { modell: STANDARD },
    zora: { modell: EMOTIONAL, sprecher: "amused", tempo: 1.3 },
};

// The built-in entries plus the own figures' entries, which the own-figure registry replaces as a whole.
let tabelle: Record<string, Stimme> = { ...standardTabelle };

/** Enters the own figures' voices under their ids, replacing the own entries entered before. */
export function eigeneStimmenEintragen(eigene: { id: string; stimme: Stimme }[]): void {
    tabelle = { ...standardTabelle };
    for (const { id, stimme } of eigene) tabelle[id] = stimme;
}

/** A choice offered to the user: its label is `kurz` + " — " + the description, or `ganz` as it stands. */
export interface StimmWahl {
    id: string;
    /** The short voice name; absent when the whole label is one text. */
    kurz?: string;
    /** Text key of the description, or of the whole label. */
    text: string;
    stimme: Stimme;
}

/** The speaker's first name as the published id carries it: "de_DE-eva_k-x_low" → "Eva". */
export function sprecherName(id: string): string {
    const name = (id.split("-")[1] ?? id).split("_")[0] ?? id;
    return name.charAt(0).toUpperCase() + name.slice(1);
}

export const STIMM_WAHLEN: readonly StimmWahl[] = [
    { id: "quonda-stimme", kurz: "Quonda", text: "voice.wahl.persona", stimme: { modell: PERSONA_STIMME } },
    { id: "maennlich-klar", kurz: sprecherName(STANDARD), text: "voice.wahl.klar", stimme: { modell: STANDARD } },
    { id: "maennlich-froh", kurz: sprecherName(EMOTIONAL), text: "voice.wahl.froh", stimme: { modell: EMOTIONAL, sprecher: "amused" } },
    { id: "maennlich-staunt", kurz: sprecherName(EMOTIONAL), text: "voice.wahl.staunt", stimme: { modell: EMOTIONAL, sprecher: "surprised" } },
    { id: "maennlich-fluestert", kurz: sprecherName(EMOTIONAL), text: "voice.wahl.fluestert", stimme: { modell: EMOTIONAL, sprecher: "whisper" } },
    { id: "mls-136", text: "voice.wahl.mls136", stimme: { modell: MLS_STIMME, sprecher: "136" } },
    { id: "mls-104", text: "voice.wahl.mls104", stimme: { modell: MLS_STIMME, sprecher: "104" } },
    { id: "mls-144", text: "voice.wahl.mls144", stimme: { modell: MLS_STIMME, sprecher: "144" } },
    { id: "weiblich-a", kurz: sprecherName(WEIBLICH_A), text: "voice.wahl.weiblich", stimme: { modell: WEIBLICH_A } },
    { id: "weiblich-b", kurz: sprecherName(WEIBLICH_B), text: "voice.wahl.weiblich", stimme: { modell: WEIBLICH_B } },
    { id: "weiblich-hell", kurz: sprecherName(WEIBLICH_HELL), text: "voice.wahl.hell", stimme: { modell: WEIBLICH_HELL } },
];

const wahlSchluessel = (figur: string): string => `quonda.stimme.${figur}`;
const wahlMit = (id: string | null): StimmWahl | undefined => STIMM_WAHLEN.find((w) => w.id === id);

/** The figure's stored choice id, or null when none (or one no longer offered) is stored. */
export function gewaehlteStimme(figur: string): string | null {
    return wahlMit(lokalLesen(wahlSchluessel(figur)))?.id ?? null;
}

/** The raw stored id, even one no longer offered (the picker then marks nothing). */
export function gespeicherteStimme(figur: string): string | null {
    return lokalLesen(wahlSchluessel(figur));
}

/** Stores a choice for the figure; null removes it, so the figure's default applies again. */
export function stimmeWaehlen(figur: string, id: string | null): void {
    if (id === null) lokalEntfernen(wahlSchluessel(figur));
    else lokalSchreiben(wahlSchluessel(figur), id);
}

/** The voice a figure speaks with; no figure means the persona. */
export function voiceOf(figur?: string | null): Stimme {
    const id = figur ?? "quonda";
    const wahl = wahlMit(gewaehlteStimme(id));
    if (wahl) return wahl.stimme;
    return tabelle[id] ?? tabelle.quonda!;
}

/** The entry the picker marks: the stored choice (none when it is no longer offered), else the persona's own
 *  voice for the persona, else the entry that speaks like the figure's voice. */
export function markierteStimme(figur: string, eintraege: readonly StimmWahl[]): string | null {
    const gespeichert = gespeicherteStimme(figur);
    if (gespeichert !== null) return eintraege.some((w) => w.id === gespeichert) ? gespeichert : null;
    if (figur === "quonda") return PERSONA_STIMME;
    const stimme = voiceOf(figur);
    return eintraege.find((w) => w.stimme.modell === stimme.modell && w.stimme.sprecher === stimme.sprecher)?.id ?? null;
}

/** The choices the picker offers a figure: the persona's own voice only for the persona, 7 without `alle`. */
export function angeboteneStimmen(figur: string, alle: boolean): readonly StimmWahl[] {
    const eintraege = figur === "quonda" ? STIMM_WAHLEN : STIMM_WAHLEN.filter((w) => w.id !== PERSONA_STIMME);
    return alle ? eintraege : eintraege.slice(0, 7);
}

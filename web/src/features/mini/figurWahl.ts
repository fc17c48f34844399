// What the companion figure shows for the state the desktop companion reports: the transition to play, the
// motion or pose, the walking frame time, and lui's still flight views.

export type MiniBewegung =
    | "geht"
    | "steht"
    | "sitzt"
    | "steht_auf"
    | "schlaeft"
    | "tanzt"
    | "fliegt"
    | "haengt"
    | "getragen"
    | "winkt";

/** The payload of "mini-zustand" as the page uses it. */
export interface MiniZustand {
    bewegung: MiniBewegung;
    links: boolean;
    winkel: number;
    klicks: number;
    groesse: number;
    figur: string;
    dreh: number;
    tempo: number;
    hv: number;
}

export const START_ZUSTAND: MiniZustand = {
    bewegung: "steht",
    links: false,
    winkel: 0,
    klicks: 0,
    groesse: 96,
    figur: "quonda",
    dreh: 0,
    tempo: 0,
    hv: 0,
};

const BEWEGUNGEN: readonly string[] = ["geht", "steht", "sitzt", "steht_auf", "schlaeft", "tanzt", "fliegt", "haengt", "getragen", "winkt"];

const zahl = (v: unknown, sonst: number) => (typeof v === "number" && Number.isFinite(v) ? v : sonst);

/** Merges a reported state into the current one; unknown or malformed fields keep their value. */
export function zustandAus(v: unknown, alt: MiniZustand): MiniZustand {
    if (!v || typeof v !== "object") return alt;
    const o = v as Record<string, unknown>;
    return {
        bewegung: typeof o.bewegung === "string" && BEWEGUNGEN.includes(o.bewegung) ? (o.bewegung as MiniBewegung) : alt.bewegung,
        links: typeof o.links === "boolean" ? o.links : alt.links,
        winkel: zahl(o.winkel, alt.winkel),
        klicks: zahl(o.klicks, alt.klicks),
        groesse: zahl(o.groesse, alt.groesse) > 0 ? zahl(o.groesse, alt.groesse) : alt.groesse,
        figur: typeof o.figur === "string" ? o.figur || "quonda" : alt.figur,
        dreh: zahl(o.dreh, alt.dreh),
        tempo: zahl(o.tempo, alt.tempo),
        hv: zahl(o.hv, alt.hv),
    };
}

/** The transition motion for a change of `bewegung`, when the figure has it. */
export function uebergang(alt: MiniBewegung, neu: MiniBewegung, hat: (name: string) => boolean): string | null {
    if (alt === neu) return null;
    let name: string | null = null;
    if (neu === "steht_auf") name = null;
    else if (neu === "sitzt") name = "hinsetzen";
    else if (neu === "schlaeft") name = alt === "sitzt" ? null : "hinsetzen";
    else if ((alt === "sitzt" || alt === "schlaeft") && neu !== "haengt") name = "aufstehen";
    else if (neu === "fliegt" && alt !== "haengt" && alt !== "getragen") name = "abflug";
    else if (alt === "fliegt" && (neu === "geht" || neu === "steht")) name = "landen";
    return name && hat(name) ? name : null;
}

export type PanelModus = "menue" | "tippen" | "hoeren" | "wartet" | "einstellungen";

export interface PanelLage {
    modus: PanelModus;
    /** An answer streams in or is read aloud. */
    spricht: boolean;
    /** How long the figure has hung at the pointer, in ms. */
    haengtMs: number;
}

export const ZAPPELN_MS = 3000;

const KANDIDATEN: Readonly<Record<MiniBewegung, readonly string[]>> = {
    geht: ["gehen"],
    steht: ["ruhe"],
    sitzt: ["sitzen"],
    steht_auf: ["aufstehen"],
    tanzt: ["tanzen", "zappeln"],
    fliegt: ["fliegen", "gehen"],
    haengt: ["zappeln"],
    getragen: ["zappeln"],
    schlaeft: [],
    winkt: [],
};

/** The looping motion for the state, or null for a pose picture. */
export function bewegungWahl(z: MiniZustand, panel: PanelLage | null, hat: (name: string) => boolean): string | null {
    if (z.bewegung === "haengt" && panel) {
        let name: string | null = null;
        if (panel.modus === "wartet") name = panel.spricht ? "reden" : "denken";
        else if (panel.modus === "tippen" || panel.modus === "hoeren") name = panel.spricht ? "reden" : "ruhe";
        else if (panel.haengtMs >= ZAPPELN_MS) name = "ruhe";
        if (name) return hat(name) ? name : null;
    }
    const liste = z.bewegung === "geht" && z.hv !== 0 ? [z.hv < 0 ? "gehen-hoch" : "gehen-runter", "gehen"] : KANDIDATEN[z.bewegung];
    return liste.find(hat) ?? null;
}

const POSE: Readonly<Record<MiniBewegung, string>> = {
    geht: "laeuft",
    steht: "steht",
    sitzt: "sitzt",
    steht_auf: "steht",
    schlaeft: "schlafen",
    tanzt: "tanzt",
    fliegt: "laeuft",
    haengt: "vitruvian",
    getragen: "vitruvian",
    winkt: "winkt",
};

const PANEL_POSE: Readonly<Record<string, string>> = { reden: "redet", denken: "denkt", ruhe: "steht" };

/**
 * The pose for a pose picture or a 3D figure. `kannFliegen`: the figure (own or 3D) has "fliegen";
 * `eigenZappeln`: an own figure with a "zappeln" picture. `panelBewegung` is the caught panel's motion.
 */
export function poseWahl(z: MiniZustand, o: { kannFliegen: boolean; eigenZappeln: boolean; panelBewegung?: string | null }): string {
    if (z.bewegung === "haengt" && o.panelBewegung && PANEL_POSE[o.panelBewegung]) return PANEL_POSE[o.panelBewegung]!;
    if (z.bewegung === "fliegt" && o.kannFliegen) return "fliegen";
    if ((z.bewegung === "haengt" || z.bewegung === "getragen") && o.eigenZappeln) return "zappeln";
    return POSE[z.bewegung] ?? "steht";
}

export const GEH_MIN_MS = 50;
export const GEH_MAX_MS = 170;
export const GEH_MIN_TEMPO = 30;

/** Time per walking frame from the walking speed; null below 30 px/s (the motion table's time holds). */
export function gehBildMs(groesse: number, tempo: number, bilder: number): number | null {
    if (!(tempo >= GEH_MIN_TEMPO) || bilder <= 0) return null;
    const ms = ((0.75 * groesse) / tempo) * (1000 / bilder);
    return Math.min(GEH_MAX_MS, Math.max(GEH_MIN_MS, ms));
}

export const AUFSTEHEN_MS = 900;

// ---- flight views ----

export const ANSICHTEN = ["rechts", "rechts-unten", "unten", "links-unten", "links", "links-oben", "oben", "rechts-oben"] as const;
export type Ansicht = (typeof ANSICHTEN)[number];

/** Half a sector plus the hysteresis within which the previous view stays. */
export const ANSICHT_HALTEN = 22.5 + 8;

const rundum = (grad: number) => ((((grad + 180) % 360) + 360) % 360) - 180;

/** The direction of flight in degrees (−180 … 180, screen y downwards). */
export function flugRichtung(winkel: number, links: boolean): number {
    const k = (winkel * Math.PI) / 180;
    const x = links ? -Math.cos(k) : Math.cos(k);
    const y = links ? -Math.sin(k) : Math.sin(k);
    return (Math.atan2(y, x) * 180) / Math.PI;
}

export function flugAnsicht(winkel: number, links: boolean, vorher: Ansicht | null): Ansicht {
    const grad = flugRichtung(winkel, links);
    if (vorher) {
        const mitte = ANSICHTEN.indexOf(vorher) * 45;
        if (Math.abs(rundum(grad - mitte)) <= ANSICHT_HALTEN) return vorher;
    }
    return ANSICHTEN[(((Math.round(grad / 45) % 8) + 8) % 8) as 0]!;
}

export interface FlugManifest {
    laengste: number;
    ansichten: Record<string, { datei: string; w: number; h: number }>;
}

/** Size and place of a still: w × h pixels, its centre 0.45 × height above the foot point. */
export function flugBild(m: FlugManifest, ansicht: string, groesse: number): { w: number; h: number; mitteUeberFuss: number } | null {
    const a = m.ansichten[ansicht];
    if (!a || !(m.laengste > 0)) return null;
    const s = (groesse * 1.45) / m.laengste;
    return { w: a.w * s, h: a.h * s, mitteUeberFuss: 0.45 * groesse };
}

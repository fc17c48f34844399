// The laboratory game's tables and small rules: the levels, the room's places, the water's rise, puddles,
// plasma charges, aiming, scoring, the task line and the clock. No scene state lives here.

export type StufeId = "leicht" | "mittel" | "schwer";
export type Modus = "spiel" | "erkunden";
export type Phase = "bereit" | "intro" | "spiel" | "ende";
export type EndGrund = "wasser" | "gefangen" | "zeit";

export interface Stufe {
    id: StufeId;
    name: string;
    hinweis: string;
    ventile: number;
    oeffnen: readonly number[];
    maxOffen: number;
    stoerung: readonly [number, number];
    stoerungAb: number;
    teilungen: readonly number[];
    pfuetzeAlle: number;
    pfuetzeLeben: number;
    eimer: readonly [number, number];
    eimerWasser: number;
    basis: number;
    proVentil: number;
    ladung: number;
    tempo: number;
    geselle: number;
    meister: number;
}

export const STUFEN: Readonly<Record<StufeId, Stufe>> = {
    leicht: {
        id: "leicht", name: "Zidevevo", hinweis: "3 Ventile, Zora teilt sich einmal",
        ventile: 3, oeffnen: [4, 34, 64], maxOffen: 2, stoerung: [14, 22], stoerungAb: 70, teilungen: [150],
        pfuetzeAlle: 7, pfuetzeLeben: 40, eimer: [26, 36], eimerWasser: 3, basis: 0.09, proVentil: 0.5, ladung: 1, tempo: 1,
        geselle: 2000, meister: 3600,
    },
    mittel: {
        id: "mittel", name: "Geselle", hinweis: "4 Ventile, zwei Teilungen, Eimer von draußen",
        ventile: 4, oeffnen: [4, 26, 48, 70], maxOffen: 3, stoerung: [9, 15], stoerungAb: 40, teilungen: [105, 175],
        pfuetzeAlle: 5, pfuetzeLeben: 45, eimer: [17, 25], eimerWasser: 4, basis: 0.1, proVentil: 0.55, ladung: 1.25, tempo: 1.12,
        geselle: 3200, meister: 5600,
    },
    schwer: {
        id: "schwer", name: "Meister", hinweis: "5 Ventile, drei Teilungen, viele Pfützen und Eimer",
        ventile: 5, oeffnen: [3, 20, 36, 52, 68], maxOffen: 4, stoerung: [6, 10], stoerungAb: 30, teilungen: [70, 125, 180],
        pfuetzeAlle: 3.8, pfuetzeLeben: 50, eimer: [11, 17], eimerWasser: 5, basis: 0.11, proVentil: 0.6, ladung: 1.5, tempo: 1.22,
        geselle: 4500, meister: 7800,
    },
};

export const STUFEN_LISTE: readonly Stufe[] = [STUFEN.leicht, STUFEN.mittel, STUFEN.schwer];

export const istStufe = (s: string | null | undefined): s is StufeId => s === "leicht" || s === "mittel" || s === "schwer";

// ---- the room ---------------------------------------------------------------------------------------------

export const RAUM = {
    boden: 9,
    wand: 9.45,
    saeule: 1.5,
    saeuleAbstand: 2.35,
    aussen: 8.1,
    tuer: { x: 0, z: -9.35 },
    tuerRadius: 11.2,
    tuerBreite: 1.15,
    spielerRadius: 0.55,
    roboRadius: 0.4,
} as const;

export const VENTILE: readonly { x: number; z: number }[] = [
    { x: -5.6, z: -3.2 },
    { x: 5.8, z: 0.8 },
    { x: 0.8, z: 4.9 },
    { x: -4.9, z: 3.6 },
    { x: 3.2, z: -5.2 },
];

export const PATROUILLE: readonly { x: number; z: number; pause: number }[] = [
    { x: -3.4, z: 4.6, pause: 0 },
    { x: -6.2, z: 1.4, pause: 0 },
    { x: -4.3, z: -2.6, pause: 1 },
    { x: -3.8, z: -5.4, pause: 0 },
    { x: 0.5, z: -6.2, pause: 0 },
    { x: 4.2, z: -4.6, pause: 0 },
    { x: 5.4, z: -0.5, pause: 1 },
    { x: 5.4, z: 4.2, pause: 0 },
    { x: 1.6, z: 6.2, pause: 0 },
];

export const RUNDE = 240;
export const SCHLUSS = 206;
export const PFUETZEN = 18;
export const HAELFTEN = 6;

export const K = {
    gehen: 3.4,
    rennen: 5.7,
    bremse: 0.42,
    bremsDauer: 0.9,
    pfuetzeNah: 0.85,
    reichweite: 2,
    ausfallTempo: 9.5,
    ausfallDauer: 0.36,
    ausfallPause: 0.75,
    fangRadius: 1.25,
    ausfallZiel: 3.4,
    ladungen: 5,
    schussAbstand: 0.26,
    schussWeite: 13,
    betaeubt: 5,
    betaeubtErkunden: 45,
    aktion: 0.75,
    aktionZu: 0.62,
    intro: 1.3,
} as const;

export const PUNKTE = { ventil: 150, pfuetze: 40, betaeubt: 80, haelfte: 600 } as const;

/** Water as a surface height in the room. */
export const wasserHoehe = (stand: number) => 0.04 + 1.15 * stand;

// ---- water --------------------------------------------------------------------------------------------------

/** The water level after `dt` seconds, 0 … 1. In "erkunden" it settles below 97 %. */
export function wasserSchritt(stand: number, offen: number, dt: number, stufe: Stufe, modus: Modus): number {
    if (modus === "erkunden") {
        const prozent = 100 * stand;
        const rate = 0.12 + 0.5 * offen - 0.035 * prozent;
        return Math.min(0.97, Math.max(0, stand + (rate * dt) / 100));
    }
    return Math.min(1, stand + ((stufe.basis + stufe.proVentil * offen) * dt) / 100);
}

/** The water noise's strength. */
export const rauschStaerke = (wasser: number, offen: number) => 0.12 + 0.45 * wasser + 0.28 * offen;

// ---- puddles ------------------------------------------------------------------------------------------------

export interface Pfuetze {
    x: number;
    z: number;
    bis: number;
    aktiv: boolean;
}

export const leerePfuetzen = (): Pfuetze[] => Array.from({ length: PFUETZEN }, () => ({ x: 0, z: 0, bis: 0, aktiv: false }));

/** Places a puddle: a free slot, else the one ending first. Answers the slot. */
export function pfuetzeSetzen(liste: Pfuetze[], x: number, z: number, bis: number): number {
    let i = liste.findIndex((p) => !p.aktiv);
    if (i < 0) {
        i = 0;
        for (let j = 1; j < liste.length; j++) if (liste[j]!.bis < liste[i]!.bis) i = j;
    }
    liste[i] = { x, z, bis, aktiv: true };
    return i;
}

/** Ends the puddles whose time ran out. */
export function pfuetzenAltern(liste: Pfuetze[], zeit: number): void {
    for (const p of liste) if (p.aktiv && p.bis <= zeit) p.aktiv = false;
}

export const inPfuetze = (liste: readonly Pfuetze[], x: number, z: number) => liste.some((p) => p.aktiv && Math.hypot(p.x - x, p.z - z) <= K.pfuetzeNah);

/**
 * The slowing by puddles: stepping in (from outside) slows for 0.9 s; stepping in again while slowed does
 * not extend it. Answers the new end of the slowing and whether this step began one.
 */
export function bremsen(langsamBis: number, warDrin: boolean, istDrin: boolean, zeit: number): { langsamBis: number; neu: boolean } {
    if (istDrin && !warDrin && zeit >= langsamBis) return { langsamBis: zeit + K.bremsDauer, neu: true };
    return { langsamBis, neu: false };
}

/** The player's walking speed for an input length; slowed in a puddle. */
export function gehTempo(eingabe: number, langsam: boolean): number {
    if (eingabe < 0.08) return 0;
    const v = eingabe > 0.85 ? K.rennen : K.gehen + 2.3 * Math.max(0, (eingabe - 0.3) / 0.55);
    return langsam ? v * K.bremse : v;
}

// ---- plasma -------------------------------------------------------------------------------------------------

export interface Plasma {
    ladungen: number;
    letzter: number;
}

export const vollesPlasma = (): Plasma => ({ ladungen: K.ladungen, letzter: -Infinity });

export function plasmaLaden(p: Plasma, dt: number, stufe: Stufe): void {
    p.ladungen = Math.min(K.ladungen, p.ladungen + dt / stufe.ladung);
}

/** Spends a charge when one is there and 0.26 s have passed since the last shot. */
export function schiessen(p: Plasma, zeit: number): boolean {
    if (p.ladungen < 1 || zeit - p.letzter < K.schussAbstand) return false;
    p.ladungen -= 1;
    p.letzter = zeit;
    return true;
}

/** A pip's brightness: 0.18 plus 0.82 of its share of the charges. */
export const pipAnteil = (ladungen: number, i: number) => 0.18 + 0.82 * Math.min(1, Math.max(0, ladungen - i));

export type ZielArt = "pfuetze" | "zora" | "haelfte";

export interface Ziel {
    art: ZielArt;
    index: number;
    x: number;
    z: number;
}

export const zielRadius = (z: Ziel) => (z.art === "pfuetze" ? 1.15 : 1.5);

/** A pointer sample on the floor plane. */
export interface Probe {
    t: number;
    x: number;
    z: number;
}

/** The predicted pointer point: the latest point plus the path's velocity over 200 ms times 0.25 s, at most 3.2 away. */
export function vorhersage(proben: readonly Probe[]): { x: number; z: number } | null {
    const letzte = proben[proben.length - 1];
    if (!letzte) return null;
    const alt = proben.filter((p) => p.t >= letzte.t - 0.2);
    const erste = alt[0]!;
    const dt = letzte.t - erste.t;
    if (dt <= 1e-3) return { x: letzte.x, z: letzte.z };
    let dx = ((letzte.x - erste.x) / dt) * 0.25;
    let dz = ((letzte.z - erste.z) / dt) * 0.25;
    const l = Math.hypot(dx, dz);
    if (l > 3.2) {
        dx *= 3.2 / l;
        dz *= 3.2 / l;
    }
    return { x: letzte.x + dx, z: letzte.z + dz };
}

/** The target nearest to a point within its radius times `mal`, or null. */
export function naechstesZiel(ziele: readonly Ziel[], x: number, z: number, mal = 1): Ziel | null {
    let best: Ziel | null = null;
    let bestD = Infinity;
    for (const t of ziele) {
        const d = Math.hypot(t.x - x, t.z - z);
        if (d <= zielRadius(t) * mal && d < bestD) {
            best = t;
            bestD = d;
        }
    }
    return best;
}

/** The aimed target: nearest to the predicted point, else nearest to the latest point. */
export function zielen(ziele: readonly Ziel[], proben: readonly Probe[]): Ziel | null {
    const v = vorhersage(proben);
    const l = proben[proben.length - 1];
    if (!v || !l) return null;
    return naechstesZiel(ziele, v.x, v.z) ?? naechstesZiel(ziele, l.x, l.z);
}

// ---- the end ------------------------------------------------------------------------------------------------

export const siegBonus = (restSekunden: number, wasserProzent: number) => Math.round(6 * restSekunden) + Math.round(8 * (100 - wasserProzent)) + 400;

export function sterne(gewonnen: boolean, wasserProzent: number, rest: number, ventileZu: number, gefangen: number): number {
    if (gewonnen) return wasserProzent < 40 && rest > 25 ? 3 : wasserProzent < 65 ? 2 : 1;
    return ventileZu + gefangen >= 4 ? 1 : 0;
}

export const rang = (punkte: number, s: Stufe) => (punkte >= s.meister ? "Meister-Zidevevo" : punkte >= s.geselle ? "Geselle" : "Zidevevo");

export const sternText = (n: number) => "★".repeat(n) + "☆".repeat(3 - n);

export const punkteText = (n: number) => n.toLocaleString("de-DE");

/** Minutes and seconds, two digits each; the seconds rounded up. */
export function uhr(sekunden: number): string {
    const s = Math.max(0, Math.ceil(sekunden - 1e-9));
    return `${String(Math.floor(s / 60)).padStart(2, "0")}:${String(s % 60).padStart(2, "0")}`;
}

export const ERGEBNIS_TITEL: Record<EndGrund, string> = {
    gefangen: "LABOR GERETTET!",
    wasser: "DAS LABOR IST ÜBERGELAUFEN!",
    zeit: "DIE ZEIT IST UM!",
};

export const LEHRLING_ZEILE: Record<EndGrund, string> = {
    gefangen: "Geschafft – das Labor ist gerettet!",
    wasser: "Das Labor ist übergelaufen …",
    zeit: "Die Zeit ist um …",
};

export const VERS = [
    "Wer – und was –",
    "Technik schafft,",
    "braucht Weisheit,",
    "klug zu führen.",
    "Sonst wird der Diener",
    "rasch zum Herrn.",
    "Die Kräfte, die wir rufen,",
    "zu beherrschen –",
    "bleibt eine Kunst,",
    "die jeder lernen muss.",
] as const;

export const MEISTER_STILLS = {
    gewonnen: ["winkt", "winkt", "redet", "redet", "zeigt", "zeigt", "denkt", "denkt", "redet", "steht"],
    verloren: ["zeigt", "zeigt", "redet", "redet", "zeigt", "denkt", "denkt", "redet", "zeigt", "steht"],
} as const;

export const LEHRLING_GESTEN = ["Agree_Gesture", "Alert", "Agree_Gesture", "Alert", "Agree_Gesture"] as const;

export const MEISTER_RUF = "„In die Ecke, Besen! Besen! Seid’s gewesen! Denn als Geister ruft euch nur zu diesem Zwecke erst hervor der alte Meister.“";

/** The verse lines shown at a line count: blocks 1–4, 5–6 and 7–10, each up to the newest. */
export function versBlock(anzahl: number): string[] {
    if (anzahl <= 0) return [];
    const n = Math.min(VERS.length, anzahl);
    const start = n <= 4 ? 0 : n <= 6 ? 4 : 6;
    return VERS.slice(start, n);
}

export const VERS_START = 6;
export const VERS_TAKT = 0.9;
export const ERGEBNIS_NACH = VERS_START + VERS.length * VERS_TAKT + 2.2;

export interface Ergebnis {
    grund: EndGrund;
    punkte: number;
    sterne: number;
    rekord: number;
    neuerRekord: boolean;
    zeit: number;
    wasserProzent: number;
    ventileZu: number;
    gefangen: number;
    haelftenGesamt: number;
    stufe: Stufe;
}

/** The lines handed to the chat at the result: the master's call when lost, the verse, the apprentice's line. */
export function ergebnisZeilen(e: Ergebnis): { sprecher: string; text: string }[] {
    const z: { sprecher: string; text: string }[] = [];
    if (e.grund !== "gefangen") z.push({ sprecher: "quonda", text: `Stopp! ${MEISTER_RUF}` });
    z.push({ sprecher: "quonda", text: VERS.join(" ") });
    const rekord = e.neuerRekord ? " · neuer Rekord!" : "";
    z.push({ sprecher: "lehrling", text: `${LEHRLING_ZEILE[e.grund]} ${sternText(e.sterne)} · ${punkteText(e.punkte)} Punkte · Stufe ${e.stufe.name}${rekord}` });
    return z;
}

// ---- the task line ---------------------------------------------------------------------------------------

export interface AufgabeStand {
    modus: Modus;
    phase: Phase;
    zeit: number;
    stufe: Stufe;
    teilungen: number;
    ventileZu: number;
    gefangen: number;
    beruehrung: boolean;
}

export function aufgabe(s: AufgabeStand): { text: string; zaehler: string } {
    if (s.modus === "erkunden") return { text: "Erkunden", zaehler: "Der Ausgang liegt hinten · Esc: zurück" };
    if (s.phase === "bereit")
        return {
            text: "Steuerung testen",
            zaehler: s.beruehrung ? "Joystick · BLITZ = Plasma · AKTION · zwei Finger = Kamera" : "W A S D · Klick = Plasma · E = Ventil · Rad = Zoom · Rechtsklick ziehen = Kamera",
        };
    const zeiten = s.stufe.teilungen;
    if (s.teilungen === 0) {
        const erste = zeiten[0]!;
        return { text: s.zeit >= erste - 10 ? "Gleich teilt sich Zora …" : "Halte das Labor trocken!", zaehler: `Ventile zu: ${s.ventileZu}` };
    }
    const naechste = zeiten[s.teilungen];
    const bald = naechste !== undefined && s.zeit >= naechste - 8;
    return { text: bald ? "Zora kommt zurück …" : "Fange alle Hälften!", zaehler: `${s.gefangen} / ${2 * s.teilungen} Hälften` };
}

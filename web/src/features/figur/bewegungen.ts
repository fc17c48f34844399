// The motion tables of the figures and the lookups built on them: which motions a figure has, where their
// frames live and how long each frame shows.

export interface Bewegung {
    bilder: number;
    schleife: boolean;
    durchlaeufe?: number;
    msKlein: number;
    msGross: number;
    ueberblenden: boolean;
    halten?: Readonly<Record<number, number>>;
    ordner?: string;
    umgekehrt?: boolean;
    ueberhoehe?: number;
}

type Tabelle = Readonly<Record<string, Bewegung>>;

const r = (
    bilder: number,
    schleife: boolean,
    msKlein: number,
    msGross: number,
    ueberblenden: boolean,
    extra: Partial<Bewegung> = {},
): Bewegung => ({ bilder, schleife, msKlein, msGross, ueberblenden, ...extra });

const gehen = r(8, true, 100, 150, false);

const QUONDA: Tabelle = {
    idee: r(4, false, 420, 620, true, { halten: { 3: 1.6 } }),
    ja: r(4, false, 280, 420, true, { durchlaeufe: 2 }),
    nein: r(4, false, 280, 420, true, { durchlaeufe: 2 }),
    lachen: r(4, false, 260, 380, true, { durchlaeufe: 2 }),
    staunen: r(4, false, 420, 620, true, { halten: { 3: 1.5 } }),
    mitgefuehl: r(4, false, 450, 700, true, { halten: { 3: 1.6 } }),
    achtung: r(4, false, 320, 460, true, { durchlaeufe: 2 }),
    ruhe: r(4, true, 10000, 10000, false),
    gehen,
    "gehen-hoch": gehen,
    "gehen-runter": gehen,
    atmen: r(4, false, 1100, 1500, true, { durchlaeufe: 3 }),
    trinken: r(4, false, 450, 750, true, { halten: { 3: 2 } }),
    aufstehen: r(6, false, 160, 280, true, { halten: { 1: 1.4 } }),
    hinsetzen: r(6, false, 160, 280, true, { ordner: "aufstehen", umgekehrt: true }),
    sitzen: r(1, true, 5000, 5000, false, { ordner: "aufstehen" }),
    denken: r(4, true, 700, 1400, true),
    reden: r(4, true, 260, 420, true),
    fliegen: r(6, true, 110, 160, false),
    abflug: r(3, false, 110, 180, false),
    landen: r(3, false, 110, 180, false, { ordner: "abflug", umgekehrt: true }),
    zappeln: r(4, true, 180, 260, false),
    tanzen: r(8, true, 130, 190, false),
    wasserzauber: r(8, false, 400, 700, true, { halten: { 4: 1.8, 7: 1.8 } }),
};

function ohneTrinken(ueberhoehe?: number): Tabelle {
    const { trinken: _, ...rest } = QUONDA;
    return ueberhoehe === undefined ? rest : { ...rest, atmen: { ...QUONDA.atmen!, ueberhoehe } };
}

export const BILD_BEWEGUNGEN: Readonly<Record<string, Tabelle>> = {
    quonda: QUONDA,
    nova: ohneTrinken(1.094),
    pico: ohneTrinken(1.148),
    dera: ohneTrinken(1.038),
    lui: ohneTrinken(),
};

/** 3D motions: `true` loops, a number is the length of one play in seconds. */
export const BEWEGUNGEN_3D: Readonly<Record<string, true | number>> = {
    ruhe: true, denken: true, reden: true, gehen: true, "gehen-hoch": true, "gehen-runter": true, sitzen: true,
    zappeln: true, tanzen: true,
    idee: 2.4, ja: 1.8, nein: 1.8, lachen: 2.6, staunen: 2.2, mitgefuehl: 2.8, achtung: 2.2, atmen: 9,
    aufstehen: 1.6, hinsetzen: 1.6, abflug: 1.3, landen: 1.3, wasserzauber: 4.5, trinken: 2.5,
};

export const FIGUREN_3D: readonly string[] = ["omni", "lehrling", "zora"];

export const ist3D = (figur: string) => FIGUREN_3D.includes(figur);
export const istBildFigur = (figur: string) => figur in BILD_BEWEGUNGEN;

export function motion(figur: string, name: string): Bewegung | null {
    const t = BILD_BEWEGUNGEN[figur];
    return (t && Object.hasOwn(t, name) ? t[name] : null) ?? null;
}

export function motion3d(figur: string, name: string): true | number | null {
    return (ist3D(figur) && Object.hasOwn(BEWEGUNGEN_3D, name) ? BEWEGUNGEN_3D[name] : null) ?? null;
}

/** Whether the figure has a frame or 3D motion of that name. */
export const hatBewegung = (figur: string, name: string) => motion(figur, name) !== null || motion3d(figur, name) !== null;

export const zweistellig = (n: number) => String(n).padStart(2, "0");

export function frameUrl(figur: string, name: string, n: number): string {
    const b = motion(figur, name);
    const ordner = b?.ordner ?? name;
    const i = b?.umgekehrt ? b.bilder + 1 - n : n;
    return `/assets/anim/${figur}/${ordner}/${zweistellig(i)}.webp`;
}

export const HOEHE_KLEIN = 96;
export const HOEHE_GROSS = 360;
/** The height assumed until the figure has been measured. */
export const HOEHE_START = 300;

export function frameMs(b: Bewegung, n: number, hoehe: number): number {
    const r = Math.min(1, Math.max(0, (hoehe - HOEHE_KLEIN) / (HOEHE_GROSS - HOEHE_KLEIN)));
    return (b.msKlein + r * (b.msGross - b.msKlein)) * (b.halten?.[n] ?? 1);
}

/** One full play of a frame motion at the given height, in milliseconds. */
export function spielMs(b: Bewegung, hoehe = HOEHE_START): number {
    let ms = 0;
    for (let n = 1; n <= b.bilder; n++) ms += frameMs(b, n, hoehe);
    return ms;
}

const POSE_BEWEGUNG: Readonly<Record<string, string>> = {
    sitzt: "sitzen", steht: "ruhe", denkt: "denken", redet: "reden", laeuft: "gehen", tanzt: "tanzen",
};

export function motionForPose(figur: string, name: string): string | null {
    if (motion(figur, name)) return name;
    const m = POSE_BEWEGUNG[name];
    return m && motion(figur, m) ? m : null;
}

let spielZaehler = 0;

/** "zappeln" and "tanzen" in turn (a counter shared by every caller), of those the figure has. */
export function playfulMotion(figur: string): string | null {
    const da = ["zappeln", "tanzen"].filter((m) => hatBewegung(figur, m));
    if (da.length === 0) return null;
    return da[spielZaehler++ % da.length] ?? null;
}

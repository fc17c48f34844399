// The tables of the 3D figures: models and sizes, light and camera of the figure view, the robot poses as
// functions of time and Ziru's poses with their clip class and bone overlay. The still values start from the
// same joint table the pose pictures are drawn from, so a picture and the moving figure agree.

export type Figur3D = "lehrling" | "zora" | "omni";

export interface FigurDaten {
    modell: string;
    hoehe: number;
    verhaeltnis: number;
    /** The camera's top factor: the view reaches this many figure heights above the ground. */
    oben: number;
}

export const FIGUREN: Readonly<Record<Figur3D, FigurDaten>> = {
    lehrling: { modell: "/assets/roboter/ruzevozodezira.glb", hoehe: 2, verhaeltnis: 0.72, oben: 1.12 },
    zora: { modell: "/assets/roboter/zora.glb", hoehe: 1.4, verhaeltnis: 0.82, oben: 1.12 },
    omni: { modell: "/assets/omni/omni.glb", hoehe: 1.8, verhaeltnis: 1.3, oben: 1.92 },
};

export const istFigur3D = (f: string): f is Figur3D => Object.hasOwn(FIGUREN, f);

export const LICHT = {
    himmel: { oben: 0xdfeaff, unten: 0x8a8f6a, staerke: 1.3 },
    haupt: { farbe: 0xfff1d8, staerke: 2.3, lage: [-3, 5, 4] as const },
    fuell: { farbe: 0x9fc2ff, staerke: 0.7, lage: [3, 2, -3] as const },
};
export const KAMERA = { z: 20, unten: -0.03, nah: 0.1, fern: 60 };

/** The camera's view for a figure: height, centre height and width for a canvas ratio. */
export function sicht(d: FigurDaten, verhaeltnis = d.verhaeltnis) {
    const hoehe = d.hoehe * (d.oben - KAMERA.unten);
    return { hoehe, mitte: (d.hoehe * (d.oben + KAMERA.unten)) / 2, breite: hoehe * verhaeltnis };
}

// ---- Robot poses --------------------------------------------------------------------------------------

export const ROBOTER_GRUNDWERTE = {
    hx: 0, hy: 0, hz: 0, nick: 0, roll: 0, dreh: 0, bV: 0, bS: 0, bD: 0, kN: 0, kD: 0, kR: 0,
    aLh: 12, aRh: 12, aLv: 0, aRv: 0, aLe: 8, aRe: 8, aLw: 0, aRw: 0,
    fLx: 0, fLy: 0, fLz: 0, fRx: 0, fRy: 0, fRz: 0, lift: 0, gier: 0, glut: 0,
};
export type Werte = { -readonly [K in keyof typeof ROBOTER_GRUNDWERTE]: number };
export type Parameter = keyof Werte;

const TAU = 2 * Math.PI;
/** s(f, p) = sin(2π(f·t + p)). */
export const welle = (t: number, f: number, p = 0) => Math.sin(TAU * (f * t + p));
export const glatt = (x: number) => {
    const c = Math.min(1, Math.max(0, x));
    return c * c * (3 - 2 * c);
};
/** A gesture's envelope: rises from a to b, falls from c to d. */
export const huelle = (t: number, a: number, b: number, c: number, d: number) =>
    glatt((t - a) / (b - a)) * (1 - glatt((t - c) / (d - c)));

/** The idle breathing every procedural pose starts from. */
export function atmung(t: number): Werte {
    return {
        ...ROBOTER_GRUNDWERTE,
        bV: 1.6 * welle(t, 0.28),
        hy: 0.003 * welle(t, 0.28, 0.25),
        kD: 3 * welle(t, 0.11),
        kR: 1.5 * welle(t, 0.17),
        roll: 1.2 * welle(t, 0.13),
        dreh: 2 * welle(t, 0.09),
        aLh: 12 + 1.5 * welle(t, 0.28),
        aRh: 12 + 1.5 * welle(t, 0.28, 0.1),
    };
}

type Teil = Partial<Werte>;
/** Adds the held values of a still (relative to the defaults) onto the breathing, scaled by `e`. */
function halten(w: Werte, still: Teil, e = 1): Werte {
    for (const [k, v] of Object.entries(still) as [Parameter, number][]) w[k] += (v - ROBOTER_GRUNDWERTE[k]) * e;
    return w;
}
const plus = (w: Werte, d: Teil) => {
    for (const [k, v] of Object.entries(d) as [Parameter, number][]) w[k] += v;
    return w;
};

// The still values of the pose pictures.
const SITZEN: Teil = { hy: -0.16, hz: -0.04, fLz: 0.14, fRz: 0.14, fLx: 0.02, fRx: -0.02 };
const STILL = {
    denkt: { kN: 10, kR: 8, kD: -6, aRh: 18, aRv: 62, aRe: 128, aLh: 16, aLv: 28, aLe: 84 },
    redet: { kN: -4, kR: -4, aLh: 26, aLv: 38, aLe: 64, aRh: 34, aRv: 22, aRe: 46, aRw: 20 },
    schlafen: { ...SITZEN, bV: 22, kN: 32, kR: 12, aLh: 6, aRh: 6, aLv: 28, aRv: 28, aLe: 34, aRe: 34 },
    singt1: { kN: -8, aRh: 14, aRv: 58, aRe: 124, aLh: 38, aLv: 12, aLe: 30 },
    singt2: { kN: -16, bV: -5, aRh: 14, aRv: 58, aRe: 124, aLh: 112, aLv: 26, aLe: 18 },
    sitzt: { ...SITZEN, aLv: 34, aRv: 34, aLe: 46, aRe: 46, aLh: 10, aRh: 10 },
    tanzt: { roll: 6, bS: 10, kR: 10, aLh: 140, aRh: 62, aLe: 30, aRe: 96, aRv: 20, fRy: 0.05, fRx: -0.04 },
    video: { kN: 6, aLh: 28, aLv: 68, aLe: 96, aRh: 28, aRv: 68, aRe: 96 },
    vitruvian: { aLh: 90, aRh: 90, aLe: 0, aRe: 0, fLx: 0.07, fRx: -0.07 },
    winkt: { kR: 8, aRh: 148, aRv: 8, aRe: 34, aLh: 14 },
    zeichnet: { kN: 16, bV: 6, aRh: 26, aRv: 64, aRe: 44, aLh: 22, aLv: 44, aLe: 92 },
    zeigt: { kD: 16, aRh: 82, aRv: 42, aRe: 6, aLh: 14 },
    zuhoeren: { kR: 12, kN: 6, bS: 3, aLh: 16, aRh: 16, aLe: 30, aRe: 30 },
    fliegen: { lift: 0.12, nick: 16, kN: -8, aLh: 24, aRh: 24, aLv: -22, aRv: -22, fLz: -0.04, fRz: -0.06, fRy: 0.05 },
} satisfies Record<string, Teil>;

export interface RoboterPose {
    yaw: number;
    /** Procedural: the pose parameters at t seconds since the pose began. */
    werte?: (t: number) => Werte;
    /** Or a clip of the model at a speed. */
    clip?: string;
    tempo?: number;
    farbe?: number;
    flammen?: boolean;
}

const still = (s: Teil, extra: (t: number, w: Werte) => void = () => {}) => (t: number) => {
    const w = halten(atmung(t), s);
    extra(t, w);
    return w;
};
const sitzend = (s: Teil, anteil: (t: number) => number) => (t: number) => halten(atmung(t), s, anteil(t));

const reden = still(STILL.redet, (t, w) => plus(w, { aLv: 10 * welle(t, 0.9), aRv: 8 * welle(t, 0.7, 0.3), aLe: 12 * welle(t, 1.1), kN: 3 * welle(t, 1.3) }));
const denken = still(STILL.denkt, (t, w) => plus(w, { kD: 3 * welle(t, 0.2), aLe: 4 * welle(t, 0.5) }));
const ruhe = (t: number) => atmung(t);
const gehenClip = (yaw: number): RoboterPose => ({ yaw, clip: "Walking", tempo: 1 });
const FLUG_STILL = STILL.fliegen;

/** The robots' poses; `tanzt` is procedural for one robot and a clip for the other (see `roboterPose`). */
export const ROBOTER_POSEN: Readonly<Record<string, RoboterPose>> = {
    ruhe: { yaw: -8, werte: ruhe },
    steht: { yaw: -10, werte: ruhe },
    redet: { yaw: -6, werte: reden },
    reden: { yaw: -6, werte: reden },
    denkt: { yaw: 10, werte: denken },
    denken: { yaw: 10, werte: denken },
    zuhoeren: { yaw: -18, werte: still(STILL.zuhoeren, (t, w) => plus(w, { kR: 2 * welle(t, 0.25) })) },
    zeichnet: { yaw: 26, werte: still(STILL.zeichnet, (t, w) => plus(w, { aRh: 6 * welle(t, 1.2), aRv: 5 * welle(t, 0.8, 0.2) })) },
    video: { yaw: -4, werte: still(STILL.video, (t, w) => plus(w, { dreh: 4 * welle(t, 0.15) })) },
    zeigt: { yaw: 26, werte: still(STILL.zeigt, (t, w) => plus(w, { aRv: 3 * welle(t, 0.4) })) },
    winkt: { yaw: 0, werte: still(STILL.winkt, (t, w) => plus(w, { aRw: 0, aRe: 22 * welle(t, 1.6), kR: 3 * welle(t, 0.8) })) },
    vitruvian: { yaw: 0, werte: still(STILL.vitruvian) },
    "singt-mikrofon1": { yaw: -8, werte: still(STILL.singt1, (t, w) => plus(w, { kR: 5 * welle(t, 0.5), aLh: 8 * welle(t, 0.5) })) },
    "singt-mikrofon2": { yaw: -8, werte: still(STILL.singt2, (t, w) => plus(w, { kR: 6 * welle(t, 0.5), aLh: 10 * welle(t, 0.5, 0.2) })) },
    sitzt: { yaw: -6, werte: still(STILL.sitzt) },
    sitzen: { yaw: -6, werte: still(STILL.sitzt) },
    schlafen: { yaw: -6, werte: still(STILL.schlafen, (t, w) => plus(w, { bV: 2 * welle(t, 0.2), kN: 2 * welle(t, 0.2, 0.2) })) },
    aufstehen: { yaw: -6, werte: sitzend(STILL.sitzt, (t) => 1 - glatt(t / 1.3)) },
    hinsetzen: { yaw: -6, werte: sitzend(STILL.sitzt, (t) => glatt(t / 1.3)) },
    idee: {
        yaw: -6,
        farbe: 0xffe066,
        werte: (t) => {
            const e = huelle(t, 0, 0.3, 1.9, 2.4);
            const w = halten(atmung(t), { aRh: 150, aRv: 10, aRe: 20, kN: -10 }, e);
            w.glut = 0.45 * e;
            return w;
        },
    },
    wasserzauber: {
        yaw: -6,
        farbe: 0x7fd8ff,
        werte: (t) => {
            const e = huelle(t, 0, 0.5, 3.9, 4.5);
            const w = halten(atmung(t), { aLh: 60, aRh: 60, aLv: 50, aRv: 50, aLe: 40, aRe: 40, kN: -6 }, e);
            plus(w, { aLh: 20 * e * welle(t, 0.8), aRh: 20 * e * welle(t, 0.8, 0.5) });
            w.glut = 0.4 * e * (0.75 + 0.25 * welle(t, 1.5));
            return w;
        },
    },
    ja: {
        yaw: -6,
        werte: (t) => {
            const e = huelle(t, 0, 0.2, 1.4, 1.8);
            const w = atmung(t);
            w.kN = 20 * e * (0.5 - 0.5 * Math.cos(TAU * 1.8 * t)) + 3 * e;
            return w;
        },
    },
    nein: {
        yaw: -6,
        werte: (t) => {
            const e = huelle(t, 0, 0.2, 1.4, 1.8);
            const w = atmung(t);
            w.kD = 24 * e * welle(t, 2);
            w.kN += 4 * e;
            return w;
        },
    },
    lachen: {
        yaw: -4,
        werte: (t) => {
            const e = huelle(t, 0, 0.25, 2.1, 2.6);
            return plus(halten(atmung(t), { kN: -14, bV: -6, aLh: 24, aRh: 24, aLe: 70, aRe: 70, aLv: 20, aRv: 20 }, e), {
                hy: 0.008 * e * Math.abs(welle(t, 2.4)),
                bV: 5 * e * welle(t, 4.8),
            });
        },
    },
    staunen: {
        yaw: -4,
        werte: (t) => halten(atmung(t), { kN: -12, bV: -8, aLh: 40, aRh: 40, aLv: 40, aRv: 40, aLe: 110, aRe: 110, hz: -0.02 }, huelle(t, 0, 0.3, 1.7, 2.2)),
    },
    mitgefuehl: {
        yaw: -6,
        werte: (t) => {
            const e = huelle(t, 0, 0.4, 2.2, 2.8);
            return plus(halten(atmung(t), { kN: 14, kR: 12, bV: 8, aLh: 20, aRh: 24, aLv: 50, aRv: 55, aLe: 110, aRe: 115 }, e), { kR: 3 * e * welle(t, 0.6) });
        },
    },
    achtung: {
        yaw: 0,
        werte: (t) => {
            const e = huelle(t, 0, 0.2, 1.8, 2.2);
            return plus(halten(atmung(t), { aRh: 100, aRv: 70, aRe: 10, aLh: 30, kN: -4, bV: -3 }, e), { aRh: 10 * e * welle(t, 2.5) });
        },
    },
    atmen: {
        yaw: 0,
        werte: (t) => {
            const e = huelle(t, 0, 0.5, 8.4, 9);
            const zug = 0.5 - 0.5 * Math.cos((TAU * t) / 3);
            const w = atmung(t);
            w.aLh += 80 * e * zug;
            w.aRh += 80 * e * zug;
            w.kN -= 8 * e * zug;
            w.bV -= 3 * e * zug;
            return w;
        },
    },
    trinken: {
        yaw: -6,
        werte: (t) => {
            const e = huelle(t, 0, 0.4, 2, 2.5);
            const schluck = huelle(t, 0.6, 0.9, 1.5, 1.8);
            return halten(atmung(t), { aRh: 20, aRv: 70, aRe: 130 + 10 * schluck, kN: -22 * schluck, bV: -4 * schluck }, e);
        },
    },
    zappeln: {
        yaw: 0,
        werte: (t) =>
            plus(atmung(t), {
                aLh: 40 + 30 * welle(t, 2.2),
                aRh: 40 + 30 * welle(t, 2.2, 0.5),
                aLe: 40 * welle(t, 3),
                aRe: 40 * welle(t, 3, 0.5),
                kR: 10 * welle(t, 2),
                roll: 5 * welle(t, 2.2),
                hy: 0.01 * Math.abs(welle(t, 2.2)),
            }),
    },
    tanzen: {
        yaw: 0,
        werte: (t) =>
            plus(halten(atmung(t), { aLh: 110, aRh: 110, aLe: 40, aRe: 40 }), {
                roll: 6 * welle(t, 1),
                bS: 10 * welle(t, 1),
                kR: 8 * welle(t, 1, 0.25),
                aLh: 25 * welle(t, 2),
                aRh: 25 * welle(t, 2, 0.5),
                hy: 0.012 * Math.abs(welle(t, 1)),
            }),
    },
    tanzt: {
        yaw: 0,
        werte: (t) =>
            plus(halten(atmung(t), STILL.tanzt), {
                roll: 6 * welle(t, 0.9),
                bS: 8 * welle(t, 0.9),
                dreh: 10 * welle(t, 0.45),
                aLh: 20 * welle(t, 1.8),
                aRh: 30 * welle(t, 1.8, 0.5),
                fRy: 0.03 * welle(t, 0.9),
                hy: 0.01 * Math.abs(welle(t, 1.8)),
            }),
    },
    fliegen: {
        yaw: 40,
        flammen: true,
        werte: still(FLUG_STILL, (t, w) => plus(w, { lift: 0.02 * welle(t, 0.5), aLv: 4 * welle(t, 0.7), aRv: 4 * welle(t, 0.7, 0.3) })),
    },
    abflug: {
        yaw: 62,
        flammen: true,
        werte: (t) => {
            const a = glatt(t / 1.3);
            const w = halten(atmung(t), FLUG_STILL, a);
            w.hy -= 0.04 * (1 - a) * huelle(t, 0, 0.25, 0.3, 0.6);
            return w;
        },
    },
    landen: { yaw: 62, flammen: true, werte: (t) => halten(atmung(t), FLUG_STILL, 1 - glatt(t / 1.3)) },
    laeuft: { yaw: 78, clip: "Running", tempo: 0.95 },
    gehen: gehenClip(78),
    "gehen-hoch": gehenClip(180),
    "gehen-runter": gehenClip(0),
};

/** The pose a robot shows for a name: unknown names show "steht"; "lehrling" dances with its clip. */
export function roboterPose(figur: string, name: string): { name: string; pose: RoboterPose } {
    if (name === "tanzt" && figur === "lehrling") return { name, pose: { yaw: 0, clip: "Boom_Dance", tempo: 1 } };
    if (Object.hasOwn(ROBOTER_POSEN, name)) return { name, pose: ROBOTER_POSEN[name]! };
    return { name: "steht", pose: ROBOTER_POSEN.steht! };
}

/** Poses in which the head does not follow the pointer. */
export const OHNE_BLICK = new Set(["fliegen", "vitruvian", "schlafen", "tanzt", "zappeln", "abflug", "landen"]);
export const GEHEN_POSEN = new Set(["gehen", "gehen-hoch", "gehen-runter"]);

// ---- Ziru ---------------------------------------------------------------------------------------------

export type Klasse = "ruhe" | "schweben" | "boden";
export interface OmniOverlay {
    bV: number; kD: number; kN: number; kR: number; ohr: number; schw: number; schwH: number; fl: number; bein: number;
    hy: number; lift: number; glut: number; gier: number;
}
export interface OmniPose {
    klasse: Klasse;
    tempo: number;
    yaw: number;
    hupf?: number;
    staucht?: number;
    /** The pose's own terms added onto the base overlay. */
    overlay?: (t: number) => Partial<OmniOverlay>;
}

const o = (klasse: Klasse, tempo: number, yaw: number, extra: Partial<OmniPose> = {}): OmniPose => ({ klasse, tempo, yaw, ...extra });
const fest = (w: Partial<OmniOverlay>) => () => w;

export const OMNI_POSEN: Readonly<Record<string, OmniPose>> = {
    steht: o("ruhe", 1, 32, { overlay: (t) => ({ kD: 3 * welle(t, 0.07) }) }),
    ruhe: o("ruhe", 1, 26, { overlay: (t) => ({ kN: 3 * welle(t, 0.12), ohr: 2 * welle(t, 0.2) }) }),
    zuhoeren: o("ruhe", 1, 16, { hupf: 0.004, overlay: fest({ kR: 14, ohr: 10 }) }),
    denkt: o("ruhe", 1, 44, { overlay: fest({ kN: -12, kR: 14, ohr: -8 }) }),
    denken: o("ruhe", 1, 40, { overlay: (t) => ({ kN: -12, kR: 14 + 4 * welle(t, 0.2), ohr: -8 }) }),
    zeichnet: o("ruhe", 1, 40, { overlay: (t) => ({ kN: 18, bein: -25 + 10 * welle(t, 1.2) }) }),
    video: o("ruhe", 1, 26, { overlay: fest({ kN: 6 }) }),
    zeigt: o("ruhe", 1, 55, { overlay: fest({ bein: -55, kD: -10 }) }),
    redet: o("ruhe", 1, 22, { hupf: 0.01, overlay: (t) => ({ kN: 8 + 4 * welle(t, 1.4), ohr: 6 }) }),
    reden: o("ruhe", 1, 22, { overlay: (t) => ({ kN: 6 + 5 * welle(t, 1.4), ohr: 6 }) }),
    idee: o("ruhe", 1, 22, { overlay: (t) => { const e = huelle(t, 0, 0.3, 1.9, 2.4); return { kN: -16 * e, ohr: 14 * e, glut: 0.45 * e, hy: 0.03 * e }; } }),
    ja: o("ruhe", 1, 24, { overlay: (t) => { const e = huelle(t, 0, 0.2, 1.4, 1.8); return { kN: 18 * e * (0.5 - 0.5 * Math.cos(TAU * 1.8 * t)) + 3 * e }; } }),
    nein: o("ruhe", 1, 24, { overlay: (t) => ({ kD: 22 * huelle(t, 0, 0.2, 1.4, 1.8) * welle(t, 2) }) }),
    lachen: o("ruhe", 1, 22, { overlay: (t) => { const e = huelle(t, 0, 0.25, 2.1, 2.6); return { kN: -14 * e, schw: 20 * e * welle(t, 2.4), hy: 0.015 * e * Math.abs(welle(t, 2.4)) }; } }),
    staunen: o("ruhe", 1, 20, { overlay: (t) => { const e = huelle(t, 0, 0.3, 1.7, 2.2); return { kN: -14 * e, ohr: 18 * e, fl: 18 * e }; } }),
    mitgefuehl: o("ruhe", 1, 28, { overlay: (t) => { const e = huelle(t, 0, 0.4, 2.2, 2.8); return { kN: 16 * e, kR: 14 * e, ohr: -16 * e, schw: -10 * e }; } }),
    achtung: o("ruhe", 1, 18, { overlay: (t) => { const e = huelle(t, 0, 0.2, 1.8, 2.2); return { kN: -10 * e, ohr: 20 * e, bein: -40 * e, bV: -6 * e }; } }),
    atmen: o("ruhe", 1, 26, { overlay: (t) => { const e = huelle(t, 0, 0.5, 8.4, 9); const z = 0.5 - 0.5 * Math.cos((TAU * t) / 3); return { bV: -8 * e * z, kN: -10 * e * z, fl: 25 * e * z }; } }),
    wasserzauber: o("ruhe", 1, 30, { overlay: (t) => { const e = huelle(t, 0, 0.5, 3.9, 4.5); return { bein: -60 * e, kN: -10 * e, glut: 0.4 * e * (0.75 + 0.25 * welle(t, 1.5)) }; } }),
    sitzt: o("ruhe", 1, 30, { staucht: 0.9 }),
    sitzen: o("ruhe", 1, 30),
    hinsetzen: o("ruhe", 1, 30),
    aufstehen: o("ruhe", 1, 30),
    schlafen: o("ruhe", 1, 40, { staucht: 0.82, overlay: (t) => ({ kN: 22 + 2 * welle(t, 0.2), ohr: -14, schw: 20 }) }),
    "sitzt-hinten": o("ruhe", 1, 180, { staucht: 0.9 }),
    "steht-hinten": o("ruhe", 1, 180, { hupf: 0.004 }),
    "zuhoeren-hinten": o("ruhe", 1, 180, { hupf: 0.006 }),
    "singt-mikrofon1": o("schweben", 0.6, 24, { hupf: 0.02, overlay: fest({ kN: -14 }) }),
    "singt-mikrofon2": o("schweben", 0.8, 24, { hupf: 0.03, overlay: fest({ kN: -20, kR: -8 }) }),
    winkt: o("schweben", 0.8, 18, { hupf: 0.02, overlay: (t) => ({ bein: -70 + 20 * welle(t, 1.6), kR: 8 }) }),
    tanzt: o("schweben", 1.3, 28, { hupf: 0.05, overlay: (t) => ({ kR: 12 * welle(t, 0.65), schw: 18 }) }),
    tanzen: o("schweben", 1.3, 28, { overlay: (t) => ({ gier: 360 * glatt((t % 1.7) / 1.7), kR: 10 * welle(t, 1.3) }) }),
    vitruvian: o("schweben", 1, 0, { overlay: fest({ fl: -20 }) }),
    fliegen: o("schweben", 1.2, 62, { hupf: 0.03 }),
    zappeln: o("schweben", 1.6, 10, { overlay: (t) => ({ kR: 14 * welle(t, 2), schw: 25 * welle(t, 2.5), bein: -30 * Math.abs(welle(t, 2)), ohr: 10 * welle(t, 3) }) }),
    abflug: o("schweben", 1.2, 62, { overlay: (t) => ({ lift: 0.2 * glatt(t / 1.3), kN: -10 * glatt(t / 1.3) }) }),
    landen: o("schweben", 1.2, 62, { overlay: (t) => ({ lift: 0.2 * (1 - glatt(t / 1.3)), kN: 6 * glatt(t / 1.3) }) }),
    laeuft: o("boden", 1.1, 84),
    gehen: o("boden", 1.1, 84),
    "gehen-hoch": o("boden", 1.1, 180),
    "gehen-runter": o("boden", 1.1, 0),
};

export const omniPose = (name: string): { name: string; pose: OmniPose } =>
    Object.hasOwn(OMNI_POSEN, name) ? { name, pose: OMNI_POSEN[name]! } : { name: "steht", pose: OMNI_POSEN.steht! };

/** Ziru's overlay at a pose's time: the base terms plus the pose's own. */
export function omniOverlay(pose: OmniPose, t: number): OmniOverlay {
    const w: OmniOverlay = {
        bV: 1.5 * welle(t, 0.28), kD: 4 * welle(t, 0.1), kN: 0, kR: 2 * welle(t, 0.15), ohr: 3 * Math.max(0, welle(t, 0.13)),
        schw: 14 * welle(t, 0.5), schwH: 4 * welle(t, 0.33), fl: 0, bein: 0, hy: 0, lift: 0, glut: 0, gier: 0,
    };
    const eigen = pose.overlay?.(t) ?? {};
    for (const [k, v] of Object.entries(eigen) as [keyof OmniOverlay, number][]) w[k] += v;
    return w;
}

/** The posture Ziru's gait engine blends in for a pose. */
export function omniHaltung(pose: string): "steht" | "sitzt" | "liegt" {
    if (pose.startsWith("sitzt") || pose.startsWith("sitzen") || pose.startsWith("hinsetzen")) return "sitzt";
    return pose === "schlafen" ? "liegt" : "steht";
}

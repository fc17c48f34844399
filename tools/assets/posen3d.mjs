// The poses of the 3D figures as the stills show them, in the terms the live 3D figures are driven by:
// robot pose parameters (angles in degrees, offsets in figure heights) or a clip at a moment, and for
// Ziru the clip class, turn, hop and squash of each pose with its bone overlay. The live figures start
// from the same values, so that a still and the moving figure agree. Plain data: the render page imports
// this module as it is.

// The 3D figures: model, height in scene units, drawing surface ratio, camera's top factor.
export const FIGUREN3D = {
    lehrling: { modell: "assets/roboter/ruzevozodezira.glb", hoehe: 2, verhaeltnis: 0.72, oben: 1.12 },
    zora: { modell: "assets/roboter/zora.glb", hoehe: 1.4, verhaeltnis: 0.82, oben: 1.12 },
    omni: { modell: "assets/omni/omni.glb", hoehe: 1.8, verhaeltnis: 1.3, oben: 1.92 },
};

// Robot pose parameters and their defaults.
export const ROBOTER_GRUNDWERTE = {
    hx: 0, hy: 0, hz: 0, nick: 0, roll: 0, dreh: 0, bV: 0, bS: 0, bD: 0, kN: 0, kD: 0, kR: 0,
    aLh: 12, aRh: 12, aLv: 0, aRv: 0, aLe: 8, aRe: 8, aLw: 0, aRw: 0,
    fLx: 0, fLy: 0, fLz: 0, fRx: 0, fRy: 0, fRz: 0, lift: 0, gier: 0, glut: 0,
};

const SITZEN = { hy: -0.16, hz: -0.04, fLz: 0.14, fRz: 0.14, fLx: 0.02, fRx: -0.02 };

// Robot poses: `yaw` (base turn towards the viewer), and either `werte` (parameters over the defaults) or
// `clip` with `zeit` (seconds into it); `flammen` shows the apprentice's jet flames.
export const ROBOTER_POSEN = {
    steht: { yaw: -10, werte: {} },
    denkt: { yaw: 10, werte: { kN: 10, kR: 8, kD: -6, aRh: 18, aRv: 62, aRe: 128, aLh: 16, aLv: 28, aLe: 84 } },
    laeuft: { yaw: 78, clip: "Running", zeit: 0.18 },
    redet: { yaw: -6, werte: { kN: -4, kR: -4, aLh: 26, aLv: 38, aLe: 64, aRh: 34, aRv: 22, aRe: 46, aRw: 20 } },
    schlafen: { yaw: -6, werte: { ...SITZEN, bV: 22, kN: 32, kR: 12, aLh: 6, aRh: 6, aLv: 28, aRv: 28, aLe: 34, aRe: 34 } },
    "singt-mikrofon1": { yaw: -8, werte: { kN: -8, aRh: 14, aRv: 58, aRe: 124, aLh: 38, aLv: 12, aLe: 30 } },
    "singt-mikrofon2": { yaw: -8, werte: { kN: -16, bV: -5, aRh: 14, aRv: 58, aRe: 124, aLh: 112, aLv: 26, aLe: 18 } },
    sitzt: { yaw: -6, werte: { ...SITZEN, aLv: 34, aRv: 34, aLe: 46, aRe: 46, aLh: 10, aRh: 10 } },
    tanzt: {
        yaw: 0,
        lehrling: { clip: "Boom_Dance", zeit: 0.4 },
        werte: { roll: 6, bS: 10, kR: 10, aLh: 140, aRh: 62, aLe: 30, aRe: 96, aRv: 20, fRy: 0.05, fRx: -0.04 },
    },
    video: { yaw: -4, werte: { kN: 6, aLh: 28, aLv: 68, aLe: 96, aRh: 28, aRv: 68, aRe: 96 } },
    vitruvian: { yaw: 0, werte: { aLh: 90, aRh: 90, aLe: 0, aRe: 0, fLx: 0.07, fRx: -0.07 } },
    winkt: { yaw: 0, werte: { kR: 8, aRh: 148, aRv: 8, aRe: 34, aLh: 14 } },
    zeichnet: { yaw: 26, werte: { kN: 16, bV: 6, aRh: 26, aRv: 64, aRe: 44, aLh: 22, aLv: 44, aLe: 92 } },
    zeigt: { yaw: 26, werte: { kD: 16, aRh: 82, aRv: 42, aRe: 6, aLh: 14 } },
    zuhoeren: { yaw: -18, werte: { kR: 12, kN: 6, bS: 3, aLh: 16, aRh: 16, aLe: 30, aRe: 30 } },
    fliegen: { yaw: 40, flammen: true, werte: { lift: 0.12, nick: 16, kN: -8, aLh: 24, aRh: 24, aLv: -22, aRv: -22, fLz: -0.04, fRz: -0.06, fRy: 0.05 } },
};

// Ziru's poses: clip class ("ruhe", "schweben" or "boden"), speed, `yaw`, hop `hupf`, squash `staucht`,
// posture (`haltung` "steht", "sitzt" or "liegt") and the overlay in degrees: `bV` chest pitch, `kD`,
// `kN`, `kR` head turn, nod and tilt, `ohr` ears, `schw` and `schwH` tail, `fl` wings, `bein` front leg.
export const OMNI_POSEN = {
    steht: { klasse: "ruhe", tempo: 1, yaw: 32 },
    denkt: { klasse: "ruhe", tempo: 1, yaw: 44, overlay: { kN: -12, kR: 14, ohr: -8 } },
    laeuft: { klasse: "boden", tempo: 1.1, yaw: 84 },
    redet: { klasse: "ruhe", tempo: 1, yaw: 22, hupf: 0.01, overlay: { kN: 8, ohr: 6 } },
    schlafen: { klasse: "ruhe", tempo: 1, yaw: 40, staucht: 0.82, haltung: "liegt", overlay: { kN: 22, ohr: -14, schw: 20 } },
    "singt-mikrofon1": { klasse: "schweben", tempo: 0.6, yaw: 24, hupf: 0.02, overlay: { kN: -14 } },
    "singt-mikrofon2": { klasse: "schweben", tempo: 0.8, yaw: 24, hupf: 0.03, overlay: { kN: -20, kR: -8 } },
    sitzt: { klasse: "ruhe", tempo: 1, yaw: 30, staucht: 0.9, haltung: "sitzt" },
    tanzt: { klasse: "schweben", tempo: 1.3, yaw: 28, hupf: 0.05, overlay: { kR: 12, schw: 18 } },
    video: { klasse: "ruhe", tempo: 1, yaw: 26, overlay: { kN: 6 } },
    vitruvian: { klasse: "schweben", tempo: 1, yaw: 0, overlay: { fl: -20 } },
    winkt: { klasse: "schweben", tempo: 0.8, yaw: 18, hupf: 0.02, overlay: { bein: -70, kR: 8 } },
    zeichnet: { klasse: "ruhe", tempo: 1, yaw: 40, overlay: { kN: 18, bein: -25 } },
    zeigt: { klasse: "ruhe", tempo: 1, yaw: 55, overlay: { bein: -55, kD: -10 } },
    zuhoeren: { klasse: "ruhe", tempo: 1, yaw: 16, hupf: 0.004, overlay: { kR: 14, ohr: 10 } },
    fliegen: { klasse: "schweben", tempo: 1.2, yaw: 62, hupf: 0.03 },
};

// The moment of the clips a still shows: the flight clip's resting moment and a moment of each cycle.
export const OMNI_ZEITEN = { ruhe: 0.375, schweben: 0.12, boden: 0.3 };

// Ziru's postures as angles added onto the bones (degrees) and how far they lower the hips (figure heights).
export const OMNI_HALTUNGEN = {
    sitzt: {
        senken: 0.09,
        knochen: {
            Hips: [-28, 0, 0], chest: [22, 0, 0], head: [6, 0, 0],
            backleg: [-62, 0, 0], R_backleg: [-62, 0, 0], backleg0: [-40, 0, 0], R_backleg0: [-40, 0, 0], backleg1: [100, 0, 0], R_backleg1: [100, 0, 0],
            frontleg: [6, 0, 0], R_frontleg: [6, 0, 0],
        },
    },
    liegt: {
        senken: 0.2,
        knochen: {
            backleg: [-70, 0, 0], R_backleg: [-70, 0, 0], backleg0: [-50, 0, 0], R_backleg0: [-50, 0, 0], backleg1: [110, 0, 0], R_backleg1: [110, 0, 0],
            frontleg: [-80, 0, 0], R_frontleg: [-80, 0, 0], frontleg0: [100, 0, 0], R_frontleg0: [100, 0, 0], frontleg1: [-20, 0, 0], R_frontleg1: [-20, 0, 0],
            head: [20, 0, 0],
        },
    },
};

// The light and camera of every 3D figure view.
export const LICHT = {
    himmel: { oben: 0xdfeaff, unten: 0x8a8f6a, staerke: 1.3 },
    haupt: { farbe: 0xfff1d8, staerke: 2.3, lage: [-3, 5, 4] },
    fuell: { farbe: 0x9fc2ff, staerke: 0.7, lage: [3, 2, -3] },
};
export const KAMERA = { z: 20, unten: -0.03, nah: 0.1, fern: 60 };

// Pose pictures are 512 pixels high and as wide as the figure's surface ratio makes them.
export const STILL_HOEHE = 512;
export const stillBreite = (figur) => Math.round(STILL_HOEHE * FIGUREN3D[figur].verhaeltnis);

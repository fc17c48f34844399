// Ziru as a 3D model: the 2D design (pink, a big round head with two pointed ears and a violet curl, a
// small four-legged body, a tail with a blue tip, rainbow wings of six feathers) on a four-legged, winged
// skeleton under "Armature" with three-joint legs (hip, knee, fetlock, hoof), and two clips: "Gehen", a
// walk cycle with folded wings, and "Fliegen", a wing beat with the legs tucked in that passes through a
// still moment (wings folded, legs down) at 0.375 of its length, which serves as the resting pose.
import { balken, glatt, kiste, kugel, rohr, welle } from "./gitter.mjs";
import { FIGUR_FARBEN } from "./katalog.mjs";

export const OMNI_PFAD = "assets/omni/omni.glb";

const bein = (name, eltern, x, [h, k, f, s]) => [
    [name, eltern, [x, ...h]], [`${name}0`, name, [x, ...k]], [`${name}1`, `${name}0`, [x, ...f]], [`${name}2`, `${name}1`, [x, ...s]],
];
const HINTEN = [[0.56, -0.3], [0.36, -0.22], [0.18, -0.32], [0.04, -0.3]];
const VORNE = [[0.54, 0.24], [0.34, 0.26], [0.16, 0.24], [0.04, 0.26]];

// Bones: [name, parent, position in the rest pose]; the creature faces +z, its left is +x.
export const OMNI_KNOCHEN = [
    ["Hips", null, [0, 0.62, -0.26]],
    ["chest", "Hips", [0, 0.66, 0.2]],
    ["head", "chest", [0, 0.84, 0.34]],
    ["headend", "head", [0, 1.46, 0.46]],
    ["earend", "head", [0.2, 1.52, 0.34]],
    ["R_earend", "head", [-0.2, 1.52, 0.34]],
    ["tail", "Hips", [0, 0.66, -0.44]],
    ["tailstart", "tail", [0, 0.72, -0.54]],
    ["tail1", "tailstart", [0, 0.8, -0.64]],
    ["tail2", "tail1", [0, 0.9, -0.72]],
    ["tail3", "tail2", [0, 1.02, -0.76]],
    ...bein("backleg", "Hips", 0.13, HINTEN),
    ...bein("R_backleg", "Hips", -0.13, HINTEN),
    ...bein("frontleg", "chest", 0.13, VORNE),
    ...bein("R_frontleg", "chest", -0.13, VORNE),
    ["wing_L0", "chest", [0.14, 0.84, 0.08]],
    ["wing_L1", "wing_L0", [0.34, 0.96, 0.02]],
    ["wing_L2", "wing_L1", [0.54, 1.04, -0.04]],
    ["wing_R0", "chest", [-0.14, 0.84, 0.08]],
    ["wing_R1", "wing_R0", [-0.34, 0.96, 0.02]],
    ["wing_R2", "wing_R1", [-0.54, 1.04, -0.04]],
];

export const REGENBOGEN = [[255, 92, 92], [255, 168, 76], [255, 226, 96], [120, 216, 130], [96, 168, 255], [168, 118, 240]];

function teile() {
    const t = [];
    const teil = (knochen, material, form) => t.push({ knochen, material, form });
    // Body and head.
    teil("Hips", "Fell", kugel([0, 0.64, -0.2], [0.19, 0.19, 0.27], 8, 14));
    teil("chest", "Fell", kugel([0, 0.68, 0.14], [0.2, 0.22, 0.22], 8, 14));
    teil("chest", "Bauch", kugel([0, 0.62, 0.24], [0.13, 0.15, 0.12]));
    teil("head", "Fell", rohr([0, 0.76, 0.28], [0, 0.98, 0.38], 0.11, 0.1, 10));
    teil("head", "Fell", kugel([0, 1.12, 0.44], [0.31, 0.29, 0.28], 10, 16));
    teil("head", "Bauch", kugel([0, 1.02, 0.66], [0.14, 0.1, 0.09]));
    teil("head", "Linie", kugel([0, 1.06, 0.745], [0.03, 0.022, 0.015], 5, 8));
    for (const x of [-1, 1]) {
        teil("head", "Linie", kugel([0.12 * x, 1.16, 0.68], [0.055, 0.075, 0.035], 6, 10));
        teil("head", "Glanz", kugel([0.1 * x + 0.015, 1.19, 0.71], 0.018, 4, 6));
        teil("head", "Wange", kugel([0.2 * x, 1.04, 0.62], [0.05, 0.03, 0.02], 4, 8));
    }
    // Ears: pointed, with a paler inside; the curl: three violet beads over the brow.
    for (const [knochen, x] of [["earend", 1], ["R_earend", -1]]) {
        teil(knochen, "Fell", rohr([0.14 * x, 1.32, 0.38], [0.22 * x, 1.56, 0.33], 0.08, 0, 6));
        teil(knochen, "Bauch", rohr([0.145 * x, 1.33, 0.42], [0.2 * x, 1.5, 0.38], 0.045, 0, 6));
    }
    teil("headend", "Locke", kugel([0, 1.4, 0.5], 0.07, 6, 10));
    teil("headend", "Locke", kugel([0.04, 1.47, 0.46], 0.05, 6, 10));
    teil("headend", "Locke", kugel([0.01, 1.52, 0.41], 0.035, 6, 10));
    // Tail: thin segments and a blue tip.
    const schwanz = [["tail", [0, 0.66, -0.44]], ["tailstart", [0, 0.72, -0.54]], ["tail1", [0, 0.8, -0.64]], ["tail2", [0, 0.9, -0.72]], ["tail3", [0, 1.02, -0.76]]];
    for (let k = 0; k + 1 < schwanz.length; k++) teil(schwanz[k][0], "Fell", rohr(schwanz[k][1], schwanz[k + 1][1], 0.045 - k * 0.005, 0.04 - k * 0.005, 6));
    teil("tail3", "Spitze", kugel([0, 1.08, -0.78], [0.06, 0.09, 0.06], 6, 10));
    // Legs: three segments and a darker hoof each.
    for (const [name, x, lage] of [["backleg", 0.13, HINTEN], ["R_backleg", -0.13, HINTEN], ["frontleg", 0.13, VORNE], ["R_frontleg", -0.13, VORNE]]) {
        const p = lage.map(([y, z]) => [x, y, z]);
        teil(name, "Fell", rohr(p[0], p[1], 0.075, 0.055, 8));
        teil(`${name}0`, "Fell", rohr(p[1], p[2], 0.05, 0.042, 8));
        teil(`${name}1`, "Fell", rohr(p[2], [x, 0.07, p[3][2]], 0.042, 0.045, 8));
        teil(`${name}2`, "Huf", kiste([x, 0.04, p[3][2] + 0.01], [0.1, 0.07, 0.12]));
    }
    // Wings: a pale arm along the three bones and a fan of six feathers from red to violet.
    for (const [s, x] of [["L", 1], ["R", -1]]) {
        const a = [0.14 * x, 0.84, 0.08];
        const b = [0.34 * x, 0.96, 0.02];
        const c = [0.54 * x, 1.04, -0.04];
        teil(`wing_${s}0`, "Bauch", rohr(a, b, 0.04, 0.035, 6));
        teil(`wing_${s}1`, "Bauch", rohr(b, c, 0.035, 0.03, 6));
        REGENBOGEN.forEach((_, k) => {
            const knochen = k < 2 ? `wing_${s}0` : k < 4 ? `wing_${s}1` : `wing_${s}2`;
            const f = k / 5;
            const wurzel = [x * (0.2 + 0.36 * f), 0.9 + 0.13 * f, 0.04 - 0.07 * f];
            const laenge = 0.26 + 0.12 * f;
            const spitze = [wurzel[0] + x * laenge * (0.25 + 0.7 * f), wurzel[1] - 0.05 + 0.08 * f, wurzel[2] - laenge * (1 - 0.55 * f)];
            teil(knochen, `Feder${k}`, balken(wurzel, spitze, 0.1, 0.02, [0, 1, 0]));
        });
    }
    return t;
}

const FELL = FIGUR_FARBEN.omni;
const materialien = {
    Fell: { farbe: FELL, rauheit: 0.85 },
    Bauch: { farbe: [255, 222, 242], rauheit: 0.85 },
    Linie: { farbe: [43, 33, 96], rauheit: 0.4 },
    Glanz: { farbe: [255, 255, 255], rauheit: 0.3, leuchten: [255, 255, 255] },
    Wange: { farbe: [255, 106, 138], rauheit: 0.8 },
    Locke: { farbe: [150, 90, 230], rauheit: 0.7 },
    Spitze: { farbe: [90, 150, 255], rauheit: 0.7 },
    Huf: { farbe: [176, 88, 150], rauheit: 0.6 },
    ...Object.fromEntries(REGENBOGEN.map((f, k) => [`Feder${k}`, { farbe: f, rauheit: 0.75 }])),
};

// Wings folded back along the body and down a little.
const gefaltet = (s = 1) => ({
    wing_L0: [0, 62 * s, -28 * s], wing_L1: [0, 40 * s, -10 * s], wing_L2: [0, 20 * s, 0],
    wing_R0: [0, -62 * s, 28 * s], wing_R1: [0, -40 * s, 10 * s], wing_R2: [0, -20 * s, 0],
});

// One leg at its phase v: the hip swings, the knee folds in the swing, the fetlock follows.
function beinWinkel(name, v, hinten) {
    const schwung = Math.cos(2 * Math.PI * v);
    const hub = Math.max(0, Math.sin(2 * Math.PI * v));
    return hinten
        ? { [name]: [-22 * schwung, 0, 0], [`${name}0`]: [-30 * hub, 0, 0], [`${name}1`]: [40 * hub, 0, 0] }
        : { [name]: [-22 * schwung, 0, 0], [`${name}0`]: [40 * hub, 0, 0], [`${name}1`]: [20 * hub, 0, 0] };
}

const clips = {
    Gehen: {
        dauer: 1, schritte: 24, pose: (p) => ({
            "Hips@": [0, -0.015 * (0.5 + 0.5 * Math.cos(4 * Math.PI * p)), 0],
            Hips: [1.5 * welle(p, 2), 0, 0],
            chest: [-1.5 * welle(p, 2), 0, 0],
            head: [4 * welle(p, 2, 0.1), 3 * welle(p), 0],
            ...beinWinkel("backleg", p, true),
            ...beinWinkel("R_backleg", p - 0.5, true),
            ...beinWinkel("frontleg", p - 0.25, false),
            ...beinWinkel("R_frontleg", p - 0.75, false),
            tailstart: [0, 10 * welle(p), 0], tail1: [0, 12 * welle(p, 1, -0.1), 0], tail2: [0, 14 * welle(p, 1, -0.2), 0], tail3: [0, 14 * welle(p, 1, -0.3), 0],
            earend: [0, 0, 4 * welle(p, 2)], R_earend: [0, 0, -4 * welle(p, 2)],
            ...gefaltet(),
        }),
    },
    Fliegen: {
        dauer: 2, schritte: 48, pose: (p) => {
            // A still moment around 0.375: wings folded, legs down.
            const still = glatt(1 - Math.abs(p - 0.375) / 0.1);
            const schlag = (1 - still) * welle(p, 4);
            const flug = 1 - still;
            const falt = gefaltet(still);
            const fluegel = (s) => ({
                [`wing_${s}0`]: [0, 0, 0].map((_, k) => falt[`wing_${s}0`][k] + (k === 2 ? (s === "L" ? 1 : -1) * 42 * schlag : 0)),
                [`wing_${s}1`]: [0, 0, 0].map((_, k) => falt[`wing_${s}1`][k] + (k === 2 ? (s === "L" ? 1 : -1) * 18 * (1 - still) * welle(p, 4, -0.08) : 0)),
                [`wing_${s}2`]: [0, 0, 0].map((_, k) => falt[`wing_${s}2`][k] + (k === 2 ? (s === "L" ? 1 : -1) * 14 * (1 - still) * welle(p, 4, -0.16) : 0)),
            });
            return {
                "Hips@": [0, 0.03 * schlag, 0],
                Hips: [-4 * flug, 0, 0],
                chest: [2 * flug, 0, 0],
                head: [-6 * flug + 3 * schlag, 0, 0],
                backleg: [45 * flug, 0, 0], R_backleg: [45 * flug, 0, 0],
                backleg0: [-20 * flug, 0, 0], R_backleg0: [-20 * flug, 0, 0],
                backleg1: [50 * flug, 0, 0], R_backleg1: [50 * flug, 0, 0],
                frontleg: [-35 * flug, 0, 0], R_frontleg: [-35 * flug, 0, 0],
                frontleg0: [95 * flug, 0, 0], R_frontleg0: [95 * flug, 0, 0],
                frontleg1: [30 * flug, 0, 0], R_frontleg1: [30 * flug, 0, 0],
                tailstart: [-10 * flug, 0, 0], tail1: [-10 * flug + 6 * schlag, 0, 0], tail2: [-8 * flug + 8 * schlag, 0, 0], tail3: [6 * schlag, 0, 0],
                earend: [0, 0, -12 * flug], R_earend: [0, 0, 12 * flug],
                ...fluegel("L"), ...fluegel("R"),
            };
        },
    },
};

export function omnimodell() {
    return { knochen: OMNI_KNOCHEN, materialien, teile: teile(), clips };
}

// The two robots as 3D models: the apprentice (gold, with jet nozzles under his feet) and Zora (slimmer,
// cyan). Both share one humanoid skeleton under "Armature"; their bodies are a few low-poly shapes per
// bone in the family's look (big round head, dark visor with glowing eyes, small pear body), and their
// clips are keyframed from functions of the phase, each coming back to its first key.
import { balken, glatt, huelle, kiste, kugel, rohr, welle } from "./gitter.mjs";
import { FIGUR_FARBEN } from "./katalog.mjs";

// Bones: [name, parent, position in the rest pose]. The figure faces +z; its left is +x.
export const ROBOTER_KNOCHEN = [
    ["Hips", null, [0, 0.72, 0]],
    ["Spine", "Hips", [0, 0.8, 0]],
    ["Spine01", "Spine", [0, 0.92, 0]],
    ["Spine02", "Spine01", [0, 1.04, 0]],
    ["neck", "Spine02", [0, 1.15, 0]],
    ["Head", "neck", [0, 1.21, 0]],
    ["head_end", "Head", [0, 1.84, 0]],
    ["headfront", "Head", [0, 1.5, 0.3]],
    ...["Left", "Right"].flatMap((s) => {
        const x = s === "Left" ? 1 : -1;
        return [
            [`${s}Shoulder`, "Spine02", [0.07 * x, 1.1, 0]],
            [`${s}Arm`, `${s}Shoulder`, [0.21 * x, 1.1, 0]],
            [`${s}ForeArm`, `${s}Arm`, [0.26 * x, 0.87, 0]],
            [`${s}Hand`, `${s}ForeArm`, [0.3 * x, 0.65, 0]],
            [`${s}UpLeg`, "Hips", [0.12 * x, 0.68, 0]],
            [`${s}Leg`, `${s}UpLeg`, [0.12 * x, 0.4, 0.01]],
            [`${s}Foot`, `${s}Leg`, [0.12 * x, 0.13, 0]],
            [`${s}ToeBase`, `${s}Foot`, [0.12 * x, 0.04, 0.13]],
        ];
    }),
];

const BAU = {
    lehrling: { farbe: FIGUR_FARBEN.lehrling, schlank: 1, leuchten: [255, 236, 160], duesen: true },
    zora: { farbe: FIGUR_FARBEN.zora, schlank: 0.8, leuchten: [200, 246, 255], duesen: false },
};

function teile(bau) {
    const s = bau.schlank;
    const t = [];
    const teil = (knochen, material, form) => t.push({ knochen, material, form });
    // Body: a pear from the hips to the shoulders, a belt, the chest light.
    teil("Hips", "Gelenk", kugel([0, 0.73, 0], [0.16 * s, 0.09, 0.13 * s]));
    teil("Spine01", "Huelle", kugel([0, 0.92, 0], [0.21 * s, 0.21, 0.17 * s], 8, 14));
    teil("Spine02", "Huelle", kugel([0, 1.06, 0], [0.17 * s, 0.1, 0.14 * s]));
    teil("Spine01", "Leuchten", kugel([0, 0.95, 0.16 * s], [0.05, 0.05, 0.025]));
    teil("neck", "Gelenk", rohr([0, 1.12, 0], [0, 1.24, 0], 0.055, 0.05));
    // Head: big and round, a dark visor across the face, two glowing eyes, a feature on top.
    teil("Head", "Huelle", kugel([0, 1.5, 0], [0.31 * (0.9 + 0.1 * s), 0.28, 0.27], 10, 16));
    teil("Head", "Visier", kugel([0, 1.49, 0.1], [0.25 * (0.9 + 0.1 * s), 0.15, 0.19], 8, 14));
    for (const x of [-1, 1]) {
        teil("Head", "Leuchten", kugel([0.085 * x, 1.5, 0.28], [0.045, 0.055, 0.02], 6, 10));
        teil("Head", "Gelenk", rohr([0.27 * x * (0.9 + 0.1 * s), 1.5, 0], [0.31 * x * (0.9 + 0.1 * s), 1.5, 0], 0.07, 0.06));
    }
    if (bau.duesen) {
        // The apprentice: an antenna whose tip glows.
        teil("Head", "Gelenk", rohr([0, 1.76, 0], [0, 1.86, 0], 0.018));
        teil("Head", "Leuchten", kugel([0, 1.89, 0], 0.04, 6, 10));
    } else {
        // Zora: a swept crest.
        teil("Head", "Huelle", balken([0, 1.74, 0.08], [0, 1.86, -0.14], 0.05, 0.1, [1, 0, 0]));
        teil("Head", "Leuchten", balken([0, 1.83, -0.1], [0, 1.87, -0.18], 0.03, 0.05, [1, 0, 0]));
    }
    for (const [seite, x] of [["Left", 1], ["Right", -1]]) {
        const at = (v) => [v[0] * x, v[1], v[2]];
        teil(`${seite}Shoulder`, "Huelle", kugel(at([0.2 * (0.85 + 0.15 * s), 1.1, 0]), 0.075 * (0.8 + 0.2 * s)));
        teil(`${seite}Arm`, "Huelle", rohr(at([0.21, 1.08, 0]), at([0.26, 0.88, 0]), 0.05 * s, 0.045 * s));
        teil(`${seite}ForeArm`, "Gelenk", kugel(at([0.26, 0.87, 0]), 0.045));
        teil(`${seite}ForeArm`, "Huelle", rohr(at([0.26, 0.86, 0]), at([0.3, 0.68, 0]), 0.045 * s, 0.04 * s));
        teil(`${seite}Hand`, "Gelenk", kugel(at([0.305, 0.62, 0]), [0.05, 0.06, 0.05]));
        teil(`${seite}UpLeg`, "Gelenk", kugel(at([0.12, 0.67, 0]), 0.05));
        teil(`${seite}UpLeg`, "Huelle", rohr(at([0.12, 0.66, 0]), at([0.12, 0.42, 0.01]), 0.065 * s, 0.055 * s));
        teil(`${seite}Leg`, "Gelenk", kugel(at([0.12, 0.4, 0.01]), 0.05));
        teil(`${seite}Leg`, "Huelle", rohr(at([0.12, 0.39, 0.01]), at([0.12, 0.15, 0]), 0.055 * s, 0.065 * s));
        // Feet: a heel block and a rounded toe; the apprentice's heels hold a jet nozzle.
        teil(`${seite}Foot`, "Huelle", kiste(at([0.12, 0.08, 0.02]), [0.13 * (0.8 + 0.2 * s), 0.1, 0.17]));
        teil(`${seite}ToeBase`, "Huelle", kugel(at([0.12, 0.07, 0.13]), [0.065 * (0.8 + 0.2 * s), 0.05, 0.07]));
        if (bau.duesen) {
            teil(`${seite}Foot`, "Gelenk", rohr(at([0.12, 0.035, 0]), at([0.12, 0, 0]), 0.045, 0.055, 10));
            teil(`${seite}Foot`, "Leuchten", rohr(at([0.12, 0.004, 0]), at([0.12, -0.002, 0]), 0.035, 0.035, 10));
        }
    }
    return t;
}

function materialien(bau) {
    return {
        Huelle: { farbe: bau.farbe, rauheit: 0.42, metall: 0.15 },
        Gelenk: { farbe: [72, 66, 104], rauheit: 0.5, metall: 0.3 },
        Visier: { farbe: [43, 33, 96], rauheit: 0.3, metall: 0.2 },
        Leuchten: { farbe: bau.leuchten, rauheit: 0.3, metall: 0, leuchten: bau.leuchten },
    };
}

// --- clips: functions of the phase (0..1) giving bone angles in degrees and "Hips@", the hip offset -----
const beine = (w, kraft, knie) => ({
    LeftUpLeg: [-kraft * w, 0, 0],
    RightUpLeg: [kraft * w, 0, 0],
    LeftLeg: [knie * Math.max(0, -w) + 4, 0, 0],
    RightLeg: [knie * Math.max(0, w) + 4, 0, 0],
});

function gang(kraft, knie, arme, ellbogen, vorlage, wippen) {
    return (p) => {
        const w = welle(p);
        return {
            "Hips@": [0, -wippen * (0.5 + 0.5 * Math.cos(4 * Math.PI * p)), 0],
            Hips: [vorlage * 0.3, 6 * w, 0],
            Spine: [vorlage * 0.7, -8 * w, 0],
            Head: [-vorlage * 0.6, 4 * w, 0],
            ...beine(w, kraft, knie),
            LeftFoot: [8 * Math.max(0, w), 0, 0],
            RightFoot: [8 * Math.max(0, -w), 0, 0],
            LeftArm: [arme * w, 0, 6],
            RightArm: [-arme * w, 0, -6],
            LeftForeArm: [-ellbogen, 0, 0],
            RightForeArm: [-ellbogen, 0, 0],
        };
    };
}

const ruhe = (p, k = 1) => ({ "Hips@": [0, -0.004 * (1 - Math.cos(2 * Math.PI * k * p)), 0], Spine01: [1.5 * welle(p, k), 0, 0] });

const GEMEINSAM = {
    Walking: { dauer: 1.1, pose: gang(24, 40, 22, 12, 3, 0.02) },
    Running: { dauer: 0.72, pose: gang(38, 75, 40, 70, 12, 0.045) },
};

const LEHRLING_CLIPS = {
    ...GEMEINSAM,
    RunFast: { dauer: 0.52, pose: gang(50, 95, 55, 85, 20, 0.06) },
    Agree_Gesture: {
        dauer: 2, pose: (p) => {
            const e = huelle(p, 0.05, 0.2, 0.8, 0.95);
            return {
                ...ruhe(p),
                Head: [18 * e * (0.5 - 0.5 * Math.cos(2 * Math.PI * 3 * p)), 0, 0],
                RightArm: [-70 * e, 0, -10 * e],
                RightForeArm: [-60 * e, 0, 0],
                RightHand: [0, 0, 70 * e],
            };
        },
    },
    Alert: {
        dauer: 2.4, pose: (p) => {
            const e = huelle(p, 0, 0.15, 0.85, 1);
            return {
                "Hips@": [0, -0.06 * e, 0],
                Spine: [8 * e, 0, 0],
                Head: [-5 * e, 35 * e * welle(p), 0],
                LeftUpLeg: [-18 * e, 0, 6 * e], RightUpLeg: [-18 * e, 0, -6 * e],
                LeftLeg: [30 * e, 0, 0], RightLeg: [30 * e, 0, 0],
                LeftFoot: [-12 * e, 0, 0], RightFoot: [-12 * e, 0, 0],
                LeftArm: [-50 * e, 0, 20 * e], RightArm: [-50 * e, 0, -20 * e],
                LeftForeArm: [-80 * e, 0, 0], RightForeArm: [-80 * e, 0, 0],
            };
        },
    },
    Arise: {
        dauer: 3, pose: (p) => {
            // Kneeling at the start and end, standing up between.
            const k = 1 - huelle(p, 0.12, 0.55, 0.82, 1);
            return {
                "Hips@": [0, -0.3 * k, -0.05 * k],
                Hips: [10 * k, 0, 0],
                Spine: [20 * k, 0, 0],
                Head: [-10 * k, 0, 0],
                LeftUpLeg: [-95 * k, 0, 0], RightUpLeg: [-30 * k, 0, 0],
                LeftLeg: [100 * k, 0, 0], RightLeg: [120 * k, 0, 0],
                LeftFoot: [-10 * k, 0, 0], RightFoot: [-60 * k, 0, 0],
                LeftArm: [-30 * k, 0, 5], RightArm: [-10 * k, 0, -5],
                LeftForeArm: [-40 * k, 0, 0],
            };
        },
    },
    Attack: {
        dauer: 1.6, pose: (p) => {
            const e = huelle(p, 0, 0.15, 0.85, 1);
            const stoss = glatt(Math.sin(Math.PI * ((p * 2) % 1)) * 1.4) * e;
            const rechts = p < 0.5;
            return {
                "Hips@": [0, -0.05 * e, 0],
                Hips: [0, (rechts ? 20 : -20) * stoss, 0],
                Spine: [10 * e, 0, 0],
                LeftUpLeg: [-25 * e, 0, 0], RightUpLeg: [12 * e, 0, 0], LeftLeg: [35 * e, 0, 0], RightLeg: [10 * e, 0, 0],
                RightArm: [-(40 + (rechts ? 45 * stoss : 0)) * e, 0, -10 * e],
                RightForeArm: [-(90 - (rechts ? 85 * stoss : 0)) * e, 0, 0],
                LeftArm: [-(40 + (rechts ? 0 : 45 * stoss)) * e, 0, 10 * e],
                LeftForeArm: [-(90 - (rechts ? 0 : 85 * stoss)) * e, 0, 0],
            };
        },
    },
    Boom_Dance: {
        dauer: 3.2, schritte: 64, pose: (p) => {
            const takt = welle(p, 4);
            const wiegen = welle(p, 2);
            return {
                "Hips@": [0.04 * wiegen, -0.03 * (0.5 + 0.5 * takt), 0],
                Hips: [0, 10 * wiegen, 6 * wiegen],
                Spine: [4 * takt, 0, -8 * wiegen],
                Head: [8 * takt, -10 * wiegen, 6 * wiegen],
                LeftUpLeg: [-14 * (0.5 + 0.5 * takt), 0, 4], RightUpLeg: [-14 * (0.5 + 0.5 * takt), 0, -4],
                LeftLeg: [26 * (0.5 + 0.5 * takt), 0, 0], RightLeg: [26 * (0.5 + 0.5 * takt), 0, 0],
                LeftFoot: [-12 * (0.5 + 0.5 * takt), 0, 0], RightFoot: [-12 * (0.5 + 0.5 * takt), 0, 0],
                LeftArm: [-30, 0, 80 + 40 * welle(p, 4, 0.25)], RightArm: [-30, 0, -80 - 40 * welle(p, 4, 0.75)],
                LeftForeArm: [-40 - 30 * takt, 0, 0], RightForeArm: [-40 + 30 * takt, 0, 0],
            };
        },
    },
    Catching_Breath: {
        dauer: 2.4, pose: (p) => {
            const atem = welle(p, 2);
            return {
                "Hips@": [0, -0.07, -0.03],
                Hips: [20, 0, 0],
                Spine: [12 + 4 * atem, 0, 0], Spine01: [8 + 3 * atem, 0, 0], Spine02: [4, 0, 0],
                Head: [-28 - 4 * atem, 0, 0],
                LeftUpLeg: [-38, 0, 4], RightUpLeg: [-38, 0, -4], LeftLeg: [40, 0, 0], RightLeg: [40, 0, 0],
                LeftFoot: [-16, 0, 0], RightFoot: [-16, 0, 0],
                LeftArm: [-50, 0, 8], RightArm: [-50, 0, -8], LeftForeArm: [-20, 0, 0], RightForeArm: [-20, 0, 0],
            };
        },
    },
};

const ZORA_CLIPS = {
    ...GEMEINSAM,
    "360_Power_Spin_Jump": {
        dauer: 2, schritte: 48, pose: (p) => {
            const hocke = huelle(p, 0.05, 0.25, 0.3, 0.4) + huelle(p, 0.62, 0.72, 0.78, 0.95);
            const flug = Math.sin(Math.PI * Math.min(1, Math.max(0, (p - 0.3) / 0.34)));
            const dreh = 360 * glatt((p - 0.3) / 0.34);
            return {
                "Hips@": [0, -0.14 * hocke + 0.55 * flug, 0],
                Hips: [8 * hocke, dreh % 360, 0],
                Spine: [10 * hocke, 0, 0],
                LeftUpLeg: [-50 * hocke - 30 * flug, 0, 0], RightUpLeg: [-50 * hocke - 30 * flug, 0, 0],
                LeftLeg: [90 * hocke + 60 * flug, 0, 0], RightLeg: [90 * hocke + 60 * flug, 0, 0],
                LeftFoot: [-30 * hocke, 0, 0], RightFoot: [-30 * hocke, 0, 0],
                LeftArm: [-30 * hocke, 0, 10 + 150 * flug], RightArm: [-30 * hocke, 0, -10 - 150 * flug],
                LeftForeArm: [-30 * hocke, 0, 0], RightForeArm: [-30 * hocke, 0, 0],
            };
        },
    },
};

export const ROBOTER = {
    lehrling: { pfad: "assets/roboter/ruzevozodezira.glb", clips: LEHRLING_CLIPS },
    zora: { pfad: "assets/roboter/zora.glb", clips: ZORA_CLIPS },
};

for (const c of Object.values({ ...LEHRLING_CLIPS, ...ZORA_CLIPS })) c.schritte ??= Math.max(16, Math.round(c.dauer * 20));

export function robotermodell(figur) {
    const bau = BAU[figur];
    return { knochen: ROBOTER_KNOCHEN, materialien: materialien(bau), teile: teile(bau), clips: ROBOTER[figur].clips };
}

// The catalogue of the 3D figures and the media: the three models with their bones and clips, the pose
// pictures rendered from them, and the film, trailer, poster and song. The media generator makes these
// files and the catalogue test checks them.
import { posePfad } from "./katalog.mjs";

export const HUMANOID_KNOCHEN = [
    "Hips", "Spine", "Spine01", "Spine02", "neck", "Head", "head_end", "headfront",
    ...["Left", "Right"].flatMap((s) => ["Shoulder", "Arm", "ForeArm", "Hand", "UpLeg", "Leg", "Foot", "ToeBase"].map((b) => `${s}${b}`)),
];

export const OMNI_KNOCHEN_NAMEN = [
    "Hips", "chest", "head", "headend", "earend", "R_earend", "tail", "tailstart", "tail1", "tail2", "tail3",
    ...["backleg", "R_backleg", "frontleg", "R_frontleg"].flatMap((b) => [b, `${b}0`, `${b}1`, `${b}2`]),
    "wing_L0", "wing_L1", "wing_L2", "wing_R0", "wing_R1", "wing_R2",
];

// The models: path, skeleton (bone names under "Armature") and clip names.
export const MODELLE = {
    lehrling: {
        pfad: "assets/roboter/ruzevozodezira.glb",
        knochen: HUMANOID_KNOCHEN,
        clips: ["Agree_Gesture", "Alert", "Arise", "Attack", "Boom_Dance", "Catching_Breath", "RunFast", "Running", "Walking"],
    },
    zora: { pfad: "assets/roboter/zora.glb", knochen: HUMANOID_KNOCHEN, clips: ["360_Power_Spin_Jump", "Running", "Walking"] },
    omni: { pfad: "assets/omni/omni.glb", knochen: OMNI_KNOCHEN_NAMEN, clips: ["Fliegen", "Gehen"] },
};

// The poses of every figure, and "fliegen" for the 3D figures.
export const POSEN_3D = [
    "denkt", "laeuft", "redet", "schlafen", "singt-mikrofon1", "singt-mikrofon2", "sitzt", "steht", "tanzt",
    "video", "vitruvian", "winkt", "zeichnet", "zeigt", "zuhoeren", "fliegen",
];

export const MEDIEN = {
    film: "assets/video/ruzevozodezira.mp4",
    trailer: "assets/video/ruzevozodezira-intro.mp4",
    poster: "assets/video/ruzevozodezira-intro.jpg",
    lied: "assets/video/ruzevozodezira.m4a",
};
// Film and song run at least this long; both have their closing part from `schluss` seconds.
export const MEDIEN_DAUER = { mindestens: 240, schluss: 206, trailer: 30 };

export function alleMedienDateien() {
    return [
        ...Object.values(MODELLE).map((m) => m.pfad),
        ...Object.keys(MODELLE).flatMap((f) => POSEN_3D.map((p) => posePfad(f, p))),
        ...Object.values(MEDIEN),
    ];
}

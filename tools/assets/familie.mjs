// What the frame figures share: each takes Quonda's motions and poses as its choreography and changes
// what its build asks for (wings for arms, ears for wings, a wagging tail), and draws a few motions of
// its own. The figure modules say what differs; this module puts a figure's tables together.
import { pose } from "./puppet.mjs";
import { motions as quondaMotions, poses as quondaPosen, vorschau as quondaVorschau } from "./quonda.mjs";

// Pose pictures that are frames of a motion, so that the still and the motion agree.
const POSE_AUS_MOTION = {
    denkt: ["denken", 3], laeuft: ["gehen-runter", 2], redet: ["reden", 2], sitzt: ["aufstehen", 0], tanzt: ["tanzen", 0],
};

// Motions that loop: what a figure does in them every frame (a tail wag) must come back round.
export const SCHLEIFEN = new Set(["ruhe", "gehen", "gehen-hoch", "gehen-runter", "denken", "reden", "fliegen", "zappeln", "tanzen"]);

// The motions (without those in `ohne`), their preview frames and the fifteen poses of a figure.
// `anpassen(pose, motion, i, anzahl)` changes a copy of each of Quonda's frames (motion is null for a
// pose of its own); `eigene` replaces whole motions.
export function figurTabellen({ ohne = ["trinken"], anpassen = (p) => p, eigene = {} }) {
    const motions = {};
    const vorschau = {};
    for (const [name, bilder] of Object.entries(quondaMotions)) {
        if (ohne.includes(name)) continue;
        motions[name] = eigene[name] ?? bilder.map((p, i) => anpassen(structuredClone(p), name, i, bilder.length));
        vorschau[name] = quondaVorschau[name];
    }
    const poses = {};
    for (const [name, p] of Object.entries(quondaPosen)) {
        const ausMotion = POSE_AUS_MOTION[name];
        if (ausMotion) poses[name] = motions[ausMotion[0]][ausMotion[1]];
        else poses[name] = anpassen(structuredClone(p), null, 0, 1);
    }
    return { motions, vorschau, poses };
}

// A wag that comes back to its start after `anzahl` frames.
export function wedeln(i, anzahl, weite) {
    return Math.round(weite * Math.sin((i / anzahl) * Math.PI * 2) * 100) / 100;
}

const S = (a, b) => ({ a, b });

// The birds (Zazu and Dera): their wings are their arms, so Quonda's extra wings become wing beats of
// the arms. Breathing, a bird stretches its wings over its head and rises by `hub` pixels.
export function vogelTabellen({ hub }) {
    const fliegen = (i, anzahl) => {
        const phase = (i / anzahl) * Math.PI * 2;
        const s = Math.sin(phase);
        const c = Math.cos(phase);
        return pose({
            y: -32 + s * 8,
            armL: S(92 + c * 50, -8 - c * 14),
            armR: S(92 + c * 50, -8 - c * 14),
            beinL: { heben: 24, x: -2, dreh: 30 },
            beinR: { heben: 24, x: 2, dreh: 30 },
            schwanz: wedeln(i, anzahl, 8),
            augen: "froh",
            mund: "grinsen",
            kopf: { dreh: s * 3, y: -s * 2 },
        });
    };
    const atmen = [
        pose({ armL: S(12, 8), armR: S(12, 8), augen: "offen", mund: "laecheln" }),
        pose({ armL: S(96, 6), armR: S(96, 6), y: -hub * 0.35, stauchen: 1.02, augen: "halb", mund: "o" }),
        pose({ armL: S(138, 12), armR: S(138, 12), y: -hub, stauchen: 1.05, augen: "zu", mund: "o",
            beinL: { heben: 8, dreh: 20 }, beinR: { heben: 8, dreh: 20 }, schwanz: 10 }),
        pose({ armL: S(76, 24), armR: S(76, 24), y: -hub * 0.3, stauchen: 1.01, augen: "halb", mund: "laecheln" }),
    ];
    return figurTabellen({
        anpassen(p, motion, i, anzahl) {
            if (p.fluegel !== null) {
                // Quonda's wing beat, done with the arms.
                const a = 70 + p.fluegel * 1.6;
                p.armL = S(a, -6);
                p.armR = S(a, -6);
                p.fluegel = null;
            }
            // Wings reach further than arms: fidgeting, they flap less wide and the body sways less.
            if (motion === "zappeln") {
                p.armL.a *= 0.75;
                p.armR.a *= 0.75;
                p.neigung *= 0.5;
            }
            p.schwanz = motion && SCHLEIFEN.has(motion) ? wedeln(i, anzahl, 10) : 0;
            return p;
        },
        eigene: { atmen, fliegen: [0, 1, 2, 3, 4, 5].map((i) => fliegen(i, 6)) },
    });
}

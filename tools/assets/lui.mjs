// Dud: an orange dog of the family's build, with hanging ears, a muzzle and a wagging tail. He runs,
// flies (his ears spread like wings) and surfs: his water magic is a ride on a wave.
import { pose } from "./puppet.mjs";
import { SCHLEIFEN, figurTabellen, wedeln } from "./familie.mjs";

// The companion colour (232, 150, 58) and what is derived from it (see README.md).
export const farben = Object.freeze({
    grund: "#e8963a",
    hell: "#f5d0a6",
    schatten: "#b0683a",
    linie: "#4a2414",
    bauch: "#fff1e0",
    gesicht: "#fff0df",
    schnauze: "#fffaf2",
    nase: "#3a1e14",
    ohr: "#9a5432",
    auge: "#2e1a12",
    mund: "#7a2146",
    zunge: "#ff7f9f",
    wange: "#ff9f8f",
    glut: "#ffe066",
    knospe: "#ffd6f0",
    wasser: "#7fd8ff",
    herz: "#ff6a8a",
    note: "#ffcf5a",
    ausruf: "#ffcf5a",
    tasse: "#ffffff",
    stift: "#ffcf5a",
    brett: "#7fe0c8",
});

export const bau = Object.freeze({ kopf: "hund", arme: "haende", beine: "fuesse", schwanz: "hund" });

const S = (a, b) => ({ a, b });

// Flying: ears spread and beating, arms ahead like a superhero, legs trailing, tail streaming.
function fliegen(i, anzahl) {
    const phase = (i / anzahl) * Math.PI * 2;
    const s = Math.sin(phase);
    return pose({
        y: -40 + s * 8,
        neigung: 2,
        ohren: 0.5 + Math.cos(phase) * 0.3,
        armL: S(150 + s * 6, 10),
        armR: S(150 - s * 6, 10),
        beinL: { heben: 22, x: -4, dreh: 24 },
        beinR: { heben: 12, x: 6, dreh: 14 },
        schwanz: 30 + s * 10,
        augen: "froh",
        mund: "grinsen",
        kopf: { dreh: s * 3 },
        requisiten: [{ art: "striche", punkte: [[-170, -150 + i * 4, 40], [-166, -110, 30], [-176, -70 - i * 3, 34]] }],
    });
}

// Surfing: a wave rises behind Dud, he rides it on his board in a crouch and jumps off in a splash.
function surfen(i) {
    const brett = (kipp) => ({ art: "brett", kipp });
    const welle = (hoehe, kamm) => ({ art: "welle", hoehe, kamm, hinten: "ganz" });
    const z = [
        pose({ armL: S(12, 8), armR: S(12, 8), augen: "offen", mund: "laecheln", schwanz: 12, requisiten: [brett(0)] }),
        pose({ hocke: 18, armL: S(60, 20), armR: S(60, 20), augen: "gross", mund: "o", blick: { x: -0.6, y: 0 },
            schwanz: 24, requisiten: [welle(90, -0.6), brett(-3)] }),
        pose({ hocke: 28, armL: S(90, -10), armR: S(80, 10), augen: "froh", mund: "grinsen", schwanz: 30,
            requisiten: [welle(180, -0.3), brett(-6)] }),
        pose({ hocke: 24, y: -30, neigung: -4, armL: S(100, -10), armR: S(70, 20), augen: "froh", mund: "grinsen", ohren: 0.3, schwanz: 34,
            requisiten: [welle(290, 0), brett(-8)] }),
        pose({ hocke: 20, y: -60, neigung: 4, armL: S(110, -6), armR: S(110, -6), augen: "froh", mund: "offen", ohren: 0.5, schwanz: 40,
            requisiten: [welle(330, 0.4), brett(6)] }),
        pose({ hocke: 26, y: -34, neigung: 6, armL: S(80, 20), armR: S(100, -10), augen: "gross", mund: "grinsen", ohren: 0.3, schwanz: 24,
            requisiten: [welle(250, 0.8), brett(8)] }),
        pose({ y: -30, armL: S(140, 20), armR: S(140, 20), augen: "froh", mund: "grinsen", ohren: 0.6, schwanz: 36,
            requisiten: [welle(120, 1), brett(0),
                { art: "spritzer", punkte: [[-140, -300, 14, -30], [140, -300, 14, 30], [-160, -190, 11, -60], [160, -180, 11, 60], [-90, -400, 10, -15], [96, -396, 10, 15]] }] }),
        pose({ armL: S(20, 10), armR: S(120, 40), augen: "froh", mund: "grinsen", schwanz: 20,
            requisiten: [brett(0), { art: "funken", farbe: "#c9f3ff", punkte: [[-120, -300, 12], [128, -360, 14], [-100, -420, 9], [140, -240, 8]] }] }),
    ];
    return z[i];
}

export const { motions, vorschau, poses } = figurTabellen({
    anpassen(p, motion, i, anzahl) {
        // No wings: where Quonda spreads hers, Dud spreads his ears.
        if (p.fluegel !== null) {
            p.ohren = Math.max(0, Math.min(1, (p.fluegel + 20) / 60));
            p.fluegel = null;
        }
        p.schwanz = motion && SCHLEIFEN.has(motion) ? wedeln(i, anzahl, 22) : motion ? [12, -12, 16, -8, 10, -14, 14, -10][i % 8] : 14;
        return p;
    },
    eigene: {
        abflug: [
            pose({ hocke: 26, stauchen: 0.92, beinL: { x: -8 }, beinR: { x: 8 }, armL: S(40, 10), armR: S(40, 10), ohren: 0.4, schwanz: 20, augen: "froh", mund: "laecheln" }),
            pose({ y: -24, stauchen: 1.06, armL: S(160, 6), armR: S(160, 6), ohren: 0.9, schwanz: 30, augen: "offen", mund: "grinsen" }),
            pose({ y: -40, neigung: 6, beinL: { heben: 20, dreh: 18 }, beinR: { heben: 12, dreh: 10 }, armL: S(150, 10), armR: S(150, 10), ohren: 0.6, schwanz: 34,
                augen: "froh", mund: "grinsen" }),
        ],
        fliegen: [0, 1, 2, 3, 4, 5].map((i) => fliegen(i, 6)),
        wasserzauber: [0, 1, 2, 3, 4, 5, 6, 7].map((i) => surfen(i)),
    },
});

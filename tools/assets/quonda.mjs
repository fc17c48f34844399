// Quonda, the assistant: her colours, every motion as a list of poses (one per frame) and her still poses.
import { pose } from "./puppet.mjs";

// The companion colour (124, 108, 240) and what is derived from it; see README.md for the rules.
export const farben = Object.freeze({
    grund: "#7c6cf0",
    hell: "#c4bdf8", // the companion colour moved 55 % towards white
    schatten: "#5646c8",
    linie: "#2b2160",
    bauch: "#e6e1ff",
    gesicht: "#f1eeff",
    auge: "#231b4d",
    mund: "#7a2146",
    zunge: "#ff7f9f",
    wange: "#ff8fbf",
    glut: "#ffe066",
    knospe: "#ffd6f0",
    wasser: "#7fd8ff",
    herz: "#ff6a8a",
    note: "#ffcf5a",
    ausruf: "#ffcf5a",
    tasse: "#ffffff",
    stift: "#ffcf5a",
});

const S = (a, b) => ({ a, b });

// Arms resting, slightly away from the body.
const RUHIG = { armL: S(12, 8), armR: S(12, 8) };

function gehenVorne(i, hinten) {
    // Eight frames of a walk towards (or away from) the viewer: feet lift in turn, the body bobs.
    const phase = (i / 8) * Math.PI * 2;
    const s = Math.sin(phase);
    const c = Math.cos(phase);
    return pose({
        ansicht: hinten ? "hinten" : "vorne",
        y: -Math.abs(s) * 8,
        neigung: s * 2,
        beinL: { heben: Math.max(0, s) * 26, y: 0, x: 0 },
        beinR: { heben: Math.max(0, -s) * 26, y: 0, x: 0 },
        armL: S(10 + Math.max(0, -s) * 26, 10 + c * 4),
        armR: S(10 + Math.max(0, s) * 26, 10 - c * 4),
        kopf: { y: Math.abs(s) * 3, dreh: s * 3 },
        mund: "laecheln",
    });
}

function gehenSeite(i) {
    // Eight frames of a walk to the right, seen three-quarter.
    const phase = (i / 8) * Math.PI * 2;
    const s = Math.sin(phase);
    const c = Math.cos(phase);
    return pose({
        ansicht: "rechts",
        y: -Math.abs(c) * 10,
        neigung: 4,
        beinL: { x: s * 30, heben: Math.max(0, -c) * 22, dreh: -s * 12 },
        beinR: { x: -s * 30, heben: Math.max(0, c) * 22, dreh: s * 12 },
        armL: S(10 - s * 34, 14),
        armR: S(10 + s * 34, 14),
        kopf: { x: 4, y: Math.abs(c) * 3, dreh: 3 },
        blick: { x: 0.8, y: 0 },
    });
}

function fliegen(i, anzahl) {
    const phase = (i / anzahl) * Math.PI * 2;
    const s = Math.sin(phase);
    return pose({
        y: -34 + s * 8,
        fluegel: 18 + Math.cos(phase) * 26,
        beinL: { heben: 18, x: -4, dreh: 18 },
        beinR: { heben: 10, x: 6, dreh: 10 },
        armL: S(48 + s * 10, 24),
        armR: S(48 - s * 10, 24),
        augen: "froh",
        mund: "grinsen",
        kopf: { dreh: s * 3 },
    });
}

function tanzen(i) {
    const seite = i % 4 < 2 ? -1 : 1;
    const oben = i % 2 === 0;
    return pose({
        x: seite * 8,
        y: oben ? -14 : 0,
        neigung: seite * 8,
        kopf: { dreh: seite * 8, x: seite * 4 },
        armL: seite < 0 ? S(140, 30) : S(40, 60),
        armR: seite < 0 ? S(40, 60) : S(140, 30),
        beinL: seite < 0 ? { heben: oben ? 30 : 8, x: -10 } : { heben: 0 },
        beinR: seite > 0 ? { heben: oben ? 30 : 8, x: 10 } : { heben: 0 },
        augen: oben ? "froh" : "offen",
        mund: oben ? "grinsen" : "laecheln",
        requisiten: [{ art: "noten", punkte: [[seite * -96, -350 - (i % 3) * 10, 16], [seite * 84, -290 - (i % 2) * 14, 14]] }],
    });
}

function wasserzauber(i) {
    // Water gathers between the hands, rises as an arc, becomes a whirl and ends in a glittering splash.
    const z = [
        pose({ ...RUHIG, augen: "offen", mund: "laecheln", blick: { x: 0, y: 0.4 } }),
        pose({ armL: S(50, 50), armR: S(50, 50), brauen: "ernst", mund: "flach",
            requisiten: [{ art: "wasserkugel", x: 0, y: -150, g: 14 }] }),
        pose({ armL: S(70, 60), armR: S(70, 60), brauen: "ernst", mund: "o", blick: { x: 0, y: 0.6 },
            requisiten: [{ art: "wasserkugel", x: 0, y: -160, g: 26 }] }),
        pose({ armL: S(130, 20), armR: S(130, 20), augen: "gross", mund: "o", y: -6, antenne: { leuchten: 0.3 },
            requisiten: [{ art: "wasserbogen", hoehe: 310 }] }),
        pose({ armL: S(150, 10), armR: S(150, 10), augen: "froh", mund: "grinsen", y: -10,
            requisiten: [{ art: "wirbel", start: 0, hinten: true }, { art: "wasserkugel", x: 0, y: -436, g: 18, deckkraft: 0.9 }] }),
        pose({ armL: S(120, 40), armR: S(120, 40), augen: "froh", mund: "offen", y: -6,
            requisiten: [{ art: "wirbel", start: 1.6, hinten: true }] }),
        pose({ armL: S(100, 60), armR: S(100, 60), augen: "gross", mund: "grinsen",
            requisiten: [{ art: "spritzer", punkte: [[-130, -330, 14, -30], [130, -320, 14, 30], [-150, -220, 11, -60], [150, -210, 11, 60], [-90, -420, 10, -15], [96, -410, 10, 15]] },
                { art: "funken", farbe: "#c9f3ff", punkte: [[-60, -450, 14], [70, -440, 12], [0, -470, 10]] }] }),
        pose({ ...RUHIG, augen: "froh", mund: "grinsen",
            requisiten: [{ art: "funken", farbe: "#c9f3ff", punkte: [[-120, -300, 12], [128, -360, 14], [-100, -420, 9], [140, -240, 8]] }] }),
    ];
    return z[i];
}

const AUFSTEHEN = [
    // Frame 1 is the sitting picture; sitting and sitting down are played from these frames.
    pose({ sitzen: true, armL: S(30, 20), armR: S(30, 20), augen: "halb", mund: "laecheln", kopf: { dreh: -4 } }),
    pose({ sitzen: true, armL: S(44, 10), armR: S(44, 10), augen: "offen", mund: "laecheln", kopf: { y: 4 } }),
    pose({ hocke: 44, stauchen: 0.94, beinL: { x: -12 }, beinR: { x: 12 }, armL: S(62, 10), armR: S(62, 10), kopf: { y: 6 }, mund: "flach" }),
    pose({ hocke: 20, stauchen: 0.97, beinL: { x: -6 }, beinR: { x: 6 }, armL: S(44, 20), armR: S(44, 20) }),
    pose({ y: -6, stauchen: 1.03, armL: S(24, 14), armR: S(24, 14), augen: "offen", mund: "grinsen" }),
    pose({ ...RUHIG, mund: "laecheln" }),
];

export const motions = {
    abflug: [
        pose({ hocke: 26, stauchen: 0.92, beinL: { x: -8 }, beinR: { x: 8 }, armL: S(40, 10), armR: S(40, 10), fluegel: 40, augen: "froh", mund: "laecheln" }),
        pose({ y: -24, stauchen: 1.06, armL: S(150, 10), armR: S(150, 10), fluegel: -10, augen: "offen", mund: "grinsen" }),
        pose({ y: -40, beinL: { heben: 20, dreh: 18 }, beinR: { heben: 12, dreh: 10 }, armL: S(60, 20), armR: S(60, 20), fluegel: 36, augen: "froh", mund: "grinsen" }),
    ],
    achtung: [
        pose({ ...RUHIG, augen: "gross", mund: "o", brauen: "hoch" }),
        pose({ armL: S(120, 40), armR: S(120, 40), augen: "gross", mund: "offen", brauen: "hoch", y: -8,
            requisiten: [{ art: "ausruf" }] }),
        pose({ armL: S(20, 10), armR: S(92, -4), augen: "gross", mund: "reden1", brauen: "hoch", kopf: { dreh: 5 },
            requisiten: [{ art: "ausruf" }] }),
        pose({ armL: S(20, 10), armR: S(88, 0), augen: "offen", mund: "reden2", brauen: "hoch",
            requisiten: [{ art: "ausruf", g: 1.15 }] }),
    ],
    atmen: [1, 1.015, 1.03, 1.015].map((st, i) => pose({ ...RUHIG, stauchen: st, augen: i === 2 ? "zu" : "offen", mund: "laecheln",
        armL: S(12 + i % 3 * 2, 8), armR: S(12 + i % 3 * 2, 8), kopf: { y: -(st - 1) * 120 } })),
    aufstehen: AUFSTEHEN,
    denken: [
        pose({ armL: S(12, 8), armR: S(30, 188), kopf: { dreh: -6 }, augen: "offen", blick: { x: 0.6, y: -0.7 }, mund: "flach", requisiten: [{ art: "gedanken", anzahl: 1 }] }),
        pose({ armL: S(12, 8), armR: S(30, 188), kopf: { dreh: -8 }, augen: "offen", blick: { x: 0.8, y: -0.8 }, mund: "wellig", requisiten: [{ art: "gedanken", anzahl: 2 }] }),
        pose({ armL: S(12, 8), armR: S(30, 188), kopf: { dreh: -6 }, augen: "halb", mund: "flach", requisiten: [{ art: "gedanken", anzahl: 3 }] }),
        pose({ armL: S(12, 8), armR: S(30, 188), kopf: { dreh: -4 }, augen: "offen", blick: { x: 0.6, y: -0.7 }, mund: "wellig", requisiten: [{ art: "gedanken", anzahl: 3 }, { art: "frage" }] }),
    ],
    fliegen: [0, 1, 2, 3, 4, 5].map((i) => fliegen(i, 6)),
    gehen: [0, 1, 2, 3, 4, 5, 6, 7].map((i) => gehenSeite(i)),
    "gehen-hoch": [0, 1, 2, 3, 4, 5, 6, 7].map((i) => gehenVorne(i, true)),
    "gehen-runter": [0, 1, 2, 3, 4, 5, 6, 7].map((i) => gehenVorne(i, false)),
    idee: [
        pose({ armL: S(12, 8), armR: S(30, 188), augen: "offen", blick: { x: 0.5, y: -0.8 }, mund: "flach", kopf: { dreh: -5 } }),
        pose({ ...RUHIG, augen: "gross", blick: { x: 0, y: -0.6 }, mund: "o", brauen: "hoch", antenne: { leuchten: 0.5 } }),
        pose({ armL: S(20, 10), armR: S(120, 40), augen: "gross", mund: "grinsen", brauen: "hoch", y: -10, antenne: { leuchten: 1 },
            requisiten: [{ art: "funken", punkte: [[-64, -440, 12], [88, -440, 14], [118, -390, 9], [-100, -400, 8]] }] }),
        pose({ armL: S(20, 10), armR: S(120, 40), augen: "froh", mund: "grinsen", antenne: { leuchten: 0.7 },
            requisiten: [{ art: "funken", punkte: [[-70, -460, 9], [92, -450, 11]] }] }),
    ],
    ja: [0, 1, 2, 3].map((i) => pose({ ...RUHIG, kopf: { y: [0, 10, 14, 4][i], dreh: 0 }, augen: i === 2 ? "froh" : "offen",
        blick: { x: 0, y: [0, 0.5, 0.6, 0.2][i] }, mund: i === 2 ? "grinsen" : "laecheln", stauchen: [1, 0.99, 0.98, 1][i] })),
    nein: [0, 1, 2, 3].map((i) => pose({ armL: S(12, 8), armR: S(44 + [0, 10, 0, 10][i], 80), kopf: { dreh: [-10, 10, -10, 6][i], x: [-6, 6, -6, 4][i] },
        augen: "offen", blick: { x: [-0.5, 0.5, -0.5, 0.3][i], y: 0 }, mund: "traurig", brauen: "ernst" })),
    lachen: [0, 1, 2, 3].map((i) => pose({ armL: S(34 + (i % 2) * 10, 80), armR: S(34 + (i % 2) * 10, 80), augen: "froh", mund: i % 2 ? "offen" : "grinsen",
        y: i % 2 ? -12 : 0, stauchen: i % 2 ? 1.03 : 0.98, neigung: [-3, 2, 3, -2][i], kopf: { dreh: [-6, 4, 6, -4][i] },
        requisiten: i % 2 ? [{ art: "funken", punkte: [[-130, -350, 10], [132, -340, 12]] }] : [] })),
    mitgefuehl: [
        pose({ ...RUHIG, kopf: { dreh: -8 }, augen: "offen", brauen: "besorgt", mund: "wellig" }),
        pose({ armL: S(-6, 130), armR: S(-6, 130), kopf: { dreh: -10 }, augen: "halb", brauen: "besorgt", mund: "laecheln" }),
        pose({ armL: S(-6, 130), armR: S(-6, 130), kopf: { dreh: -12 }, augen: "zu", brauen: "besorgt", mund: "laecheln", wangen: 0.8,
            requisiten: [{ art: "herz", x: 118, y: -400, g: 22 }] }),
        pose({ armL: S(30, 50), armR: S(30, 50), kopf: { dreh: -6 }, augen: "froh", mund: "laecheln", requisiten: [{ art: "herz", x: 124, y: -420, g: 16 }] }),
    ],
    reden: [0, 1, 2, 3].map((i) => pose({ armL: S(12, 8), armR: S([30, 56, 46, 62][i], [40, 60, 70, 50][i]), kopf: { dreh: [0, 3, -2, 2][i] },
        augen: "offen", mund: ["reden1", "reden2", "offen", "reden2"][i], brauen: i === 1 ? "hoch" : "keine" })),
    ruhe: [
        pose({ ...RUHIG }),
        pose({ ...RUHIG, blick: { x: -0.6, y: 0 }, kopf: { dreh: -3 } }),
        pose({ ...RUHIG, augen: "zu" }),
        pose({ ...RUHIG, blick: { x: 0.6, y: 0.1 }, kopf: { dreh: 3 } }),
    ],
    staunen: [
        pose({ ...RUHIG, augen: "gross", mund: "o", brauen: "hoch" }),
        pose({ armL: S(34, 190), armR: S(34, 190), augen: "gross", mund: "offen", brauen: "hoch", y: -6 }),
        pose({ armL: S(34, 190), armR: S(34, 190), augen: "gross", mund: "offen", brauen: "hoch", y: -10,
            requisiten: [{ art: "funken", punkte: [[-120, -410, 14], [124, -420, 16], [150, -320, 9], [-148, -310, 9]] }] }),
        pose({ armL: S(40, 60), armR: S(40, 60), augen: "gross", mund: "o", brauen: "hoch",
            requisiten: [{ art: "funken", punkte: [[-124, -400, 10], [128, -410, 11]] }] }),
    ],
    tanzen: [0, 1, 2, 3, 4, 5, 6, 7].map((i) => tanzen(i)),
    trinken: [
        pose({ armL: S(12, 8), armR: S(10, 110), augen: "offen", mund: "laecheln", requisiten: [{ art: "tasse", dampf: true }] }),
        pose({ armL: S(12, 8), armR: S(-10, 150), augen: "halb", mund: "laecheln", requisiten: [{ art: "tasse", dampf: true, kipp: -6 }] }),
        pose({ armL: S(12, 8), armR: S(-30, 168), kopf: { dreh: -6, y: -2 }, augen: "zu", mund: "schluerfen", requisiten: [{ art: "tasse", kipp: -24, dx: -6 }] }),
        pose({ armL: S(12, 8), armR: S(10, 110), augen: "froh", mund: "grinsen", wangen: 0.8, requisiten: [{ art: "tasse", dampf: true }] }),
    ],
    zappeln: [0, 1, 2, 3].map((i) => pose({ armL: S([70, 110, 60, 120][i], [40, -10, 60, 0][i]), armR: S([110, 60, 120, 70][i], [-10, 40, 0, 60][i]),
        beinL: { heben: [20, 0, 24, 0][i], x: -8 }, beinR: { heben: [0, 20, 0, 24][i], x: 8 }, neigung: [-6, 6, -8, 8][i], y: -8,
        augen: i % 2 ? "zu" : "gross", mund: i % 2 ? "wellig" : "offen", brauen: "besorgt",
        requisiten: [{ art: "schweiss", seite: i % 2 ? -1 : 1 }, { art: "striche", punkte: [[-150, -250 + i * 6, 26], [-154, -214, 18], [124, -244 - i * 6, 26], [130, -208, 18]] }] })),
    wasserzauber: [0, 1, 2, 3, 4, 5, 6, 7].map((i) => wasserzauber(i)),
};

// The still of each motion folder: its most telling frame (1-based).
export const vorschau = {
    abflug: 2, achtung: 2, atmen: 3, aufstehen: 6, denken: 4, fliegen: 2, gehen: 3, "gehen-hoch": 3,
    "gehen-runter": 3, idee: 3, ja: 3, lachen: 2, mitgefuehl: 3, nein: 2, reden: 3, ruhe: 1, staunen: 3,
    tanzen: 1, trinken: 3, wasserzauber: 5, zappeln: 1,
};

export const poses = {
    denkt: motions.denken[3],
    laeuft: motions["gehen-runter"][2],
    redet: motions.reden[2],
    schlafen: pose({ sitzen: true, armL: S(20, 30), armR: S(20, 30), augen: "schlafen", mund: "o", kopf: { dreh: -14, y: 8 }, antenne: { dreh: -20 },
        wangen: 0.7, requisiten: [{ art: "zzz" }] }),
    "singt-mikrofon1": pose({ armL: S(40, 50), armR: S(-10, 140), augen: "zu", mund: "singen", kopf: { dreh: -4 },
        requisiten: [{ art: "mikrofon", kipp: -8 }, { art: "noten", punkte: [[-130, -380, 16]] }] }),
    "singt-mikrofon2": pose({ armL: S(120, 30), armR: S(-10, 140), augen: "froh", mund: "offen", kopf: { dreh: 6 }, y: -6,
        requisiten: [{ art: "mikrofon", kipp: -8 }, { art: "noten", punkte: [[-140, -420, 14], [120, -420, 16]] }] }),
    sitzt: AUFSTEHEN[0],
    steht: pose({ ...RUHIG }),
    tanzt: motions.tanzen[0],
    video: pose({ armL: S(-10, 120), armR: S(-10, 120), augen: "zwinkern", mund: "grinsen", requisiten: [{ art: "kamera", dy: -12 }] }),
    vitruvian: pose({ armL: S(96, -6), armR: S(96, -6), beinL: { x: -32, dreh: -14 }, beinR: { x: 32, dreh: 14 }, augen: "gross", mund: "o", brauen: "hoch" }),
    winkt: pose({ armL: S(12, 8), armR: S(110, 40), augen: "froh", mund: "grinsen", kopf: { dreh: 4 },
        requisiten: [{ art: "striche", punkte: [[120, -300, 24], [126, -270, 18]] }] }),
    zeichnet: pose({ armL: S(30, 60), armR: S(0, 110), augen: "offen", blick: { x: 0.3, y: 0.8 }, mund: "laecheln", kopf: { dreh: 6, y: 4 },
        requisiten: [{ art: "zeichnung", x: 40, y: -140 }, { art: "stift", kipp: 24 }] }),
    zeigt: pose({ armL: S(12, 8), armR: S(96, -4), augen: "offen", blick: { x: 0.8, y: 0 }, mund: "laecheln", kopf: { dreh: 4 } }),
    zuhoeren: pose({ armL: S(80, 110), armR: S(12, 8), augen: "offen", blick: { x: -0.5, y: -0.2 }, mund: "laecheln", kopf: { dreh: -8 },
        requisiten: [{ art: "ohr" }] }),
};

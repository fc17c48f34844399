// The worlds: five opaque pictures of 1600 × 1000 behind navigation entries and the onboarding, in the
// figures' palette and light (from the upper left), with the same dark outlines, softer and thinner than
// a figure's. Scattered things (stars, flowers, sparkles) come from a seeded generator, so every run draws
// the same picture.
import { WELT_GROESSE } from "./katalog.mjs";

const { w: W, h: H } = WELT_GROESSE;
const LINIE = "#2b2160";

function n(x) {
    const s = x.toFixed(1).replace(/\.?0+$/, "");
    return s === "-0" ? "0" : s;
}

// A small seeded generator (mulberry32): the same seed gives the same sequence.
function zufall(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

const rahmen = (defs, inhalt) => `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${H}" viewBox="0 0 ${W} ${H}">`
    + `<defs>${defs}</defs>${inhalt}</svg>`;

const linear = (id, stops, x2 = 0, y2 = 1) => `<linearGradient id="${id}" x1="0" y1="0" x2="${x2}" y2="${y2}">`
    + stops.map(([o, c, a = 1]) => `<stop offset="${o}" stop-color="${c}" stop-opacity="${a}"/>`).join("") + `</linearGradient>`;
const radial = (id, stops, cx = 0.5, cy = 0.5, r = 0.5) => `<radialGradient id="${id}" cx="${cx}" cy="${cy}" r="${r}">`
    + stops.map(([o, c, a = 1]) => `<stop offset="${o}" stop-color="${c}" stop-opacity="${a}"/>`).join("") + `</radialGradient>`;

// Light on a round thing: lit from the upper left, shaded to the lower right.
const kugel = (id, hell, grund, schatten) => radial(id, [[0, hell], [0.55, grund], [1, schatten]], 0.35, 0.3, 0.8);

function funke(x, y, g, farbe) {
    const q = g * 0.18;
    return `<path d="M${n(x)} ${n(y - g)} Q${n(x + q)} ${n(y - q)} ${n(x + g)} ${n(y)} Q${n(x + q)} ${n(y + q)} ${n(x)} ${n(y + g)} Q${n(x - q)} ${n(y + q)} ${n(x - g)} ${n(y)} Q${n(x - q)} ${n(y - q)} ${n(x)} ${n(y - g)} Z" fill="${farbe}"/>`;
}

function sterne(seed, anzahl, { oben = 0, unten = H, hell = 1 } = {}) {
    const r = zufall(seed);
    let svg = "";
    for (let i = 0; i < anzahl; i++) {
        const x = r() * W;
        const y = oben + r() * (unten - oben);
        const g = 0.8 + r() * r() * 2.6;
        const farbe = ["#ffffff", "#ffffff", "#ffe9a8", "#c4bdf8", "#bfe4ff"][Math.floor(r() * 5)];
        svg += g > 2.6 ? funke(x, y, g * 3.2, farbe) + `<circle cx="${n(x)}" cy="${n(y)}" r="${n(g * 2.6)}" fill="${farbe}" opacity="${n(0.18 * hell)}"/>`
            : `<circle cx="${n(x)}" cy="${n(y)}" r="${n(g)}" fill="${farbe}" opacity="${n((0.55 + r() * 0.45) * hell)}"/>`;
    }
    return svg;
}

function wolke(x, y, g, farbe = "#ffffff", deck = 0.95) {
    const teile = [[-1.1, 0.2, 0.55], [-0.45, -0.25, 0.75], [0.35, -0.35, 0.85], [1.05, 0.05, 0.6], [0, 0.25, 0.7]];
    return `<g opacity="${deck}">` + teile.map(([dx, dy, r]) => `<circle cx="${n(x + dx * g)}" cy="${n(y + dy * g)}" r="${n(r * g)}" fill="${farbe}"/>`).join("")
        + `<ellipse cx="${n(x)}" cy="${n(y + 0.45 * g)}" rx="${n(1.55 * g)}" ry="${n(0.3 * g)}" fill="#dfe6ff" opacity="0.6"/></g>`;
}

function baum(x, y, g) {
    return `<path d="M${n(x - 0.12 * g)} ${n(y)} Q${n(x - 0.05 * g)} ${n(y - 0.6 * g)} ${n(x)} ${n(y - 0.9 * g)} Q${n(x + 0.05 * g)} ${n(y - 0.6 * g)} ${n(x + 0.12 * g)} ${n(y)} Z" fill="#8a5a3a" stroke="${LINIE}" stroke-width="5"/>`
        + `<circle cx="${n(x - 0.3 * g)}" cy="${n(y - 0.95 * g)}" r="${n(0.38 * g)}" fill="url(#laub)" stroke="${LINIE}" stroke-width="5"/>`
        + `<circle cx="${n(x + 0.3 * g)}" cy="${n(y - 0.98 * g)}" r="${n(0.36 * g)}" fill="url(#laub)" stroke="${LINIE}" stroke-width="5"/>`
        + `<circle cx="${n(x)}" cy="${n(y - 1.25 * g)}" r="${n(0.45 * g)}" fill="url(#laub)" stroke="${LINIE}" stroke-width="5"/>`
        + `<circle cx="${n(x - 0.14 * g)}" cy="${n(y - 1.4 * g)}" r="${n(0.12 * g)}" fill="#d8ffb0" opacity="0.7"/>`;
}

function blumen(seed, anzahl, x0, x1, yMitte, streuung) {
    const r = zufall(seed);
    let svg = "";
    for (let i = 0; i < anzahl; i++) {
        const x = x0 + r() * (x1 - x0);
        const y = yMitte + (r() - 0.5) * streuung;
        const farbe = ["#ff6a8a", "#ffcf5a", "#ffffff", "#c4bdf8", "#ff96dc"][Math.floor(r() * 5)];
        svg += [0, 72, 144, 216, 288].map((w) => `<circle cx="${n(x + Math.cos((w * Math.PI) / 180) * 6)}" cy="${n(y + Math.sin((w * Math.PI) / 180) * 6)}" r="5" fill="${farbe}"/>`).join("")
            + `<circle cx="${n(x)}" cy="${n(y)}" r="4" fill="#ffb43a"/>`;
    }
    return svg;
}

// The start island from outside: a round green island with a tree and a little round house in a calm sea.
function startinsel() {
    const defs = linear("himmel", [[0, "#7fc8ff"], [0.55, "#cfeaff"], [1, "#ffe9c7"]])
        + linear("meer", [[0, "#6cc4f0"], [1, "#2a6fb0"]])
        + radial("sonne", [[0, "#fffbe0"], [0.3, "#ffe066", 0.9], [1, "#ffe066", 0]])
        + kugel("gras", "#c8f59a", "#7ed36a", "#3f9a58") + kugel("laub", "#b8f090", "#5fc46a", "#2f8a50")
        + kugel("dach", "#c4bdf8", "#7c6cf0", "#5646c8") + linear("sand", [[0, "#ffe9b8"], [1, "#e8c48a"]]);
    let s = `<rect width="${W}" height="${H}" fill="url(#himmel)"/>`
        + `<circle cx="250" cy="170" r="260" fill="url(#sonne)"/><circle cx="250" cy="170" r="70" fill="#fff4b8"/>`
        + wolke(620, 150, 70) + wolke(1250, 230, 90) + wolke(1000, 110, 48, "#ffffff", 0.8)
        + `<rect y="600" width="${W}" height="400" fill="url(#meer)"/>`
        + [640, 700, 780, 880].map((y, i) => `<path d="M${40 + i * 90} ${y} q40 -12 80 0 t80 0 M${900 + i * 70} ${y + 20} q40 -12 80 0 t80 0" fill="none" stroke="#e9fbff" stroke-width="5" stroke-linecap="round" opacity="0.6"/>`).join("")
        // The island: sand rim, grassy dome, its reflection.
        + `<ellipse cx="800" cy="760" rx="520" ry="70" fill="#2a6fb0" opacity="0.35"/>`
        + `<ellipse cx="800" cy="700" rx="500" ry="92" fill="url(#sand)" stroke="${LINIE}" stroke-width="6"/>`
        + `<path d="M340 690 Q420 470 800 440 Q1180 470 1260 690 Q800 740 340 690 Z" fill="url(#gras)" stroke="${LINIE}" stroke-width="6" stroke-linejoin="round"/>`
        + `<path d="M420 600 Q560 500 760 480" fill="none" stroke="#e8ffd0" stroke-width="10" stroke-linecap="round" opacity="0.6"/>`
        + baum(520, 640, 170) + baum(1130, 650, 120)
        // The round house with a violet roof and a warm window.
        + `<rect x="700" y="470" width="200" height="170" rx="30" fill="#fff4e6" stroke="${LINIE}" stroke-width="6"/>`
        + `<path d="M670 490 Q800 330 930 490 Z" fill="url(#dach)" stroke="${LINIE}" stroke-width="6" stroke-linejoin="round"/>`
        + `<circle cx="800" cy="370" r="14" fill="#ffe066" stroke="${LINIE}" stroke-width="5"/>`
        + `<path d="M770 640 L770 570 Q800 540 830 570 L830 640 Z" fill="#8a5a3a" stroke="${LINIE}" stroke-width="5"/>`
        + `<circle cx="745" cy="530" r="22" fill="#ffe066" stroke="${LINIE}" stroke-width="5"/><circle cx="855" cy="530" r="22" fill="#ffe066" stroke="${LINIE}" stroke-width="5"/>`
        + `<path d="M800 640 Q790 690 760 740" fill="none" stroke="#f3d9a8" stroke-width="26" stroke-linecap="round"/>`
        + blumen(54, 40, 400, 1200, 640, 70);
    return rahmen(defs, s);
}

// Inside the house on the start island: planks, a round window on the sea, a rug, a lamp, shelves, a plant.
function startinselInnen() {
    const defs = linear("wand", [[0, "#f6d9b0"], [1, "#d9a877"]]) + linear("boden", [[0, "#c98a5a"], [1, "#8a5a3a"]])
        + linear("fenster", [[0, "#8fd3ff"], [0.6, "#dff3ff"], [0.61, "#4aa8e0"], [1, "#2a6fb0"]])
        + radial("lampe", [[0, "#fffbe0"], [0.3, "#ffe066", 0.8], [1, "#ffe066", 0]])
        + linear("strahl", [[0, "#fff6d0", 0.55], [1, "#fff6d0", 0]], 1, 1)
        + kugel("laub", "#b8f090", "#5fc46a", "#2f8a50") + kugel("teppich", "#c4bdf8", "#7c6cf0", "#5646c8");
    let s = `<rect width="${W}" height="${H}" fill="url(#wand)"/>`
        + Array.from({ length: 16 }, (_, i) => `<line x1="${i * 100 + 50}" y1="0" x2="${i * 100 + 50}" y2="720" stroke="#c08a5e" stroke-width="4" opacity="0.5"/>`).join("")
        + `<rect y="700" width="${W}" height="300" fill="url(#boden)"/><line x1="0" y1="700" x2="${W}" y2="700" stroke="${LINIE}" stroke-width="6"/>`
        + Array.from({ length: 9 }, (_, i) => `<line x1="${-200 + i * 250}" y1="1000" x2="${300 + i * 130}" y2="700" stroke="#6e4426" stroke-width="4" opacity="0.45"/>`).join("")
        // The round window on the upper left lets the light in.
        + `<path d="M250 180 L900 1000 L1500 1000 L560 180 Z" fill="url(#strahl)" opacity="0.55"/>`
        + `<circle cx="400" cy="300" r="170" fill="url(#fenster)" stroke="${LINIE}" stroke-width="10"/>`
        + `<circle cx="400" cy="300" r="170" fill="none" stroke="#fff4e6" stroke-width="16" opacity="0.7"/>`
        + `<line x1="400" y1="130" x2="400" y2="470" stroke="${LINIE}" stroke-width="8"/><line x1="230" y1="300" x2="570" y2="300" stroke="${LINIE}" stroke-width="8"/>`
        + wolke(340, 220, 34) + `<circle cx="470" cy="215" r="26" fill="#fff4b8"/>`
        // A rug, a low round table with a lamp, a shelf with books, a plant.
        + `<ellipse cx="800" cy="860" rx="420" ry="90" fill="url(#teppich)" stroke="${LINIE}" stroke-width="6"/>`
        + `<ellipse cx="800" cy="860" rx="330" ry="64" fill="none" stroke="#ffd6f0" stroke-width="8" opacity="0.8"/>`
        + `<ellipse cx="800" cy="860" rx="220" ry="42" fill="none" stroke="#ffcf5a" stroke-width="8" opacity="0.8"/>`
        + `<rect x="1040" y="640" width="22" height="130" fill="#8a5a3a" stroke="${LINIE}" stroke-width="5"/><rect x="1200" y="640" width="22" height="130" fill="#8a5a3a" stroke="${LINIE}" stroke-width="5"/>`
        + `<ellipse cx="1130" cy="640" rx="150" ry="30" fill="#b07a4a" stroke="${LINIE}" stroke-width="6"/>`
        + `<circle cx="1130" cy="520" r="190" fill="url(#lampe)"/>`
        + `<path d="M1090 560 L1170 560 L1150 500 L1110 500 Z" fill="#ffcf5a" stroke="${LINIE}" stroke-width="5" stroke-linejoin="round"/><rect x="1122" y="560" width="16" height="70" fill="#8a5a3a" stroke="${LINIE}" stroke-width="4"/>`
        + `<rect x="1000" y="200" width="420" height="18" rx="6" fill="#8a5a3a" stroke="${LINIE}" stroke-width="5"/><rect x="1000" y="330" width="420" height="18" rx="6" fill="#8a5a3a" stroke="${LINIE}" stroke-width="5"/>`
        + ["#ff6a8a", "#7c6cf0", "#3c8cff", "#ffcf5a", "#7fe08a", "#ff96dc", "#e8963a"].map((c, i) => `<rect x="${1020 + i * 30}" y="${120 + (i % 3) * 8}" width="24" height="${80 - (i % 3) * 8}" rx="4" fill="${c}" stroke="${LINIE}" stroke-width="4"/>`).join("")
        + `<circle cx="1330" cy="290" r="36" fill="#ffe9b8" stroke="${LINIE}" stroke-width="5"/><circle cx="1330" cy="290" r="14" fill="#7c6cf0"/>`
        + `<path d="M180 700 L210 600 L330 600 L360 700 Z" fill="#ff8f6a" stroke="${LINIE}" stroke-width="6" stroke-linejoin="round"/>`
        + baum(270, 600, 120)
        + [[700, 60], [900, 90], [1100, 50]].map(([x, y]) => `<line x1="${x}" y1="0" x2="${x}" y2="${y}" stroke="${LINIE}" stroke-width="3"/><circle cx="${x}" cy="${y + 14}" r="16" fill="#ffe066" stroke="${LINIE}" stroke-width="4"/><circle cx="${x}" cy="${y + 14}" r="46" fill="url(#lampe)"/>`).join("");
    return rahmen(defs, s);
}

function bogenFenster(x, y, b, h, farbe = "url(#glutfenster)") {
    return `<path d="M${n(x)} ${n(y + h)} L${n(x)} ${n(y + b / 2)} A ${n(b / 2)} ${n(b / 2)} 0 0 1 ${n(x + b)} ${n(y + b / 2)} L${n(x + b)} ${n(y + h)} Z" fill="${farbe}" stroke="${LINIE}" stroke-width="5"/>`;
}

function kuppel(cx, y, r, id) {
    return `<path d="M${n(cx - r)} ${n(y)} A ${n(r)} ${n(r * 1.05)} 0 0 1 ${n(cx + r)} ${n(y)} Z" fill="url(#${id})" stroke="${LINIE}" stroke-width="6"/>`
        + `<line x1="${n(cx)}" y1="${n(y - r * 1.05)}" x2="${n(cx)}" y2="${n(y - r * 1.05 - 50)}" stroke="${LINIE}" stroke-width="6"/>`;
}

// The palace of ideas from outside: domes and towers on a hill of clouds at dusk, ideas glowing above.
function ideenpalast() {
    const defs = linear("abend", [[0, "#2a1a6a"], [0.45, "#7c6cf0"], [0.75, "#ff96dc"], [1, "#ffcf9a"]])
        + kugel("kuppelV", "#c4bdf8", "#7c6cf0", "#5646c8") + kugel("kuppelG", "#fff0b0", "#ffcf5a", "#d99a2a")
        + linear("mauer", [[0, "#fff4e6"], [1, "#e6d4f5"]], 1, 1) + linear("glutfenster", [[0, "#fff6c0"], [1, "#ffc24a"]])
        + radial("idee", [[0, "#fffbe0"], [0.3, "#ffe066", 0.9], [1, "#ffe066", 0]]);
    let s = `<rect width="${W}" height="${H}" fill="url(#abend)"/>` + sterne(104, 90, { unten: 380, hell: 0.9 })
        + wolke(260, 760, 160, "#ffe6f5", 0.9) + wolke(1340, 780, 170, "#ffe6f5", 0.9) + wolke(800, 860, 260, "#fff0fa", 1)
        // Two towers and the main hall with the great dome.
        + [[420, 290], [1180, 290]].map(([x, y]) => `<rect x="${x - 60}" y="${y}" width="120" height="${560 - y + 160}" fill="url(#mauer)" stroke="${LINIE}" stroke-width="6"/>`
            + kuppel(x, y, 70, "kuppelG") + `<circle cx="${x}" cy="${y - 132}" r="14" fill="#ffe066" stroke="${LINIE}" stroke-width="5"/>`
            + bogenFenster(x - 26, y + 60, 52, 90) + bogenFenster(x - 26, y + 220, 52, 90)).join("")
        + `<rect x="520" y="430" width="560" height="330" fill="url(#mauer)" stroke="${LINIE}" stroke-width="6"/>`
        + kuppel(800, 430, 220, "kuppelV")
        + `<path d="M640 330 Q720 250 800 240" fill="none" stroke="#e6e1ff" stroke-width="14" stroke-linecap="round" opacity="0.6"/>`
        + [560, 660, 880, 980].map((x) => bogenFenster(x, 500, 60, 120)).join("")
        + `<path d="M740 760 L740 620 Q800 550 860 620 L860 760 Z" fill="#5646c8" stroke="${LINIE}" stroke-width="6"/>`
        + `<path d="M700 760 L900 760 L940 820 L660 820 Z" fill="#f3e6ff" stroke="${LINIE}" stroke-width="5" stroke-linejoin="round"/>`
        // The idea on the great dome's spire, and more rising.
        + `<circle cx="800" cy="140" r="150" fill="url(#idee)"/>`
        + `<circle cx="800" cy="140" r="34" fill="#ffe066" stroke="${LINIE}" stroke-width="6"/><rect x="786" y="172" width="28" height="20" rx="5" fill="#c9cfdd" stroke="${LINIE}" stroke-width="5"/>`
        + `<circle cx="788" cy="128" r="10" fill="#ffffff" opacity="0.85"/>`
        + [[640, 140, 16], [980, 120, 20], [560, 220, 11], [1060, 220, 13], [700, 60, 10], [900, 50, 12]].map(([x, y, g]) => funke(x, y, g, "#ffe066")).join("")
        + [[420, 130], [1180, 130]].map(([x, y]) => `<path d="M${x} ${y} L${x} ${y - 60} L${x + 50} ${y - 45} L${x} ${y - 30}" fill="#ff6a8a" stroke="${LINIE}" stroke-width="4" stroke-linejoin="round"/>`).join("");
    return rahmen(defs, s);
}

// Inside the palace: a hall of columns under a great round window of stars, lamps of ideas floating.
function ideenpalastInnen() {
    const defs = linear("halle", [[0, "#3b2f8f"], [1, "#7c6cf0"]]) + linear("saeule", [[0, "#ffffff"], [0.4, "#f1eeff"], [1, "#b9b0ee"]], 1, 0)
        + linear("boden", [[0, "#c4bdf8"], [1, "#5646c8"]]) + radial("nacht", [[0, "#2a2a7a"], [1, "#0b0f2e"]])
        + radial("idee", [[0, "#fffbe0"], [0.3, "#ffe066", 0.9], [1, "#ffe066", 0]]) + linear("teppich", [[0, "#ff96dc"], [1, "#ff6a8a"]]);
    let s = `<rect width="${W}" height="${H}" fill="url(#halle)"/>`
        + `<rect y="680" width="${W}" height="320" fill="url(#boden)"/>`
        + Array.from({ length: 13 }, (_, i) => `<line x1="${800 + (i - 6) * 60}" y1="680" x2="${800 + (i - 6) * 260}" y2="1000" stroke="#e6e1ff" stroke-width="3" opacity="0.35"/>`).join("")
        + [720, 770, 840, 930].map((y) => `<line x1="0" y1="${y}" x2="${W}" y2="${y}" stroke="#e6e1ff" stroke-width="3" opacity="0.3"/>`).join("")
        // The great round window with the night sky, its light falling from the upper left.
        + `<circle cx="800" cy="330" r="250" fill="url(#nacht)" stroke="${LINIE}" stroke-width="10"/>`
        + `<clipPath id="rund"><circle cx="800" cy="330" r="245"/></clipPath><g clip-path="url(#rund)">${sterne(204, 110, { oben: 80, unten: 580 })}</g>`
        + `<circle cx="800" cy="330" r="250" fill="none" stroke="#ffcf5a" stroke-width="14"/>`
        + Array.from({ length: 8 }, (_, i) => {
            const a = (i * Math.PI) / 4;
            return `<line x1="800" y1="330" x2="${n(800 + Math.cos(a) * 250)}" y2="${n(330 + Math.sin(a) * 250)}" stroke="#ffcf5a" stroke-width="6" opacity="0.8"/>`;
        }).join("") + `<circle cx="800" cy="330" r="40" fill="#ffcf5a" stroke="${LINIE}" stroke-width="6"/>`
        // Columns on both sides, nearer ones larger.
        + [[120, 110, 1], [360, 80, 0.85], [1240, 80, 0.85], [1480, 110, 1]].map(([x, b, k]) => `<rect x="${x - b / 2}" y="${n(120 * (1 - k) + 60)}" width="${b}" height="${n(700 + 160 * k - 120 * (1 - k))}" fill="url(#saeule)" stroke="${LINIE}" stroke-width="6"/>`
            + `<rect x="${x - b / 2 - 16}" y="${n(120 * (1 - k) + 40)}" width="${b + 32}" height="30" rx="8" fill="#ffcf5a" stroke="${LINIE}" stroke-width="5"/>`).join("")
        // The carpet to a podium with the great idea.
        + `<path d="M700 1000 L760 700 L840 700 L900 1000 Z" fill="url(#teppich)" stroke="${LINIE}" stroke-width="5"/>`
        + `<ellipse cx="800" cy="700" rx="170" ry="36" fill="#f1eeff" stroke="${LINIE}" stroke-width="6"/><rect x="630" y="700" width="340" height="40" fill="#e6e1ff" stroke="${LINIE}" stroke-width="6"/><ellipse cx="800" cy="740" rx="170" ry="36" fill="#c4bdf8" stroke="${LINIE}" stroke-width="6"/>`
        + `<circle cx="800" cy="610" r="170" fill="url(#idee)"/><circle cx="800" cy="610" r="44" fill="#ffe066" stroke="${LINIE}" stroke-width="6"/>`
        + `<rect x="782" y="650" width="36" height="26" rx="6" fill="#c9cfdd" stroke="${LINIE}" stroke-width="5"/><circle cx="786" cy="594" r="12" fill="#ffffff" opacity="0.85"/>`
        + [[300, 560, 22], [520, 200, 18], [1100, 180, 20], [1320, 520, 24], [620, 520, 14], [1000, 470, 16]].map(([x, y, g]) => `<circle cx="${x}" cy="${y}" r="${g * 4}" fill="url(#idee)"/><circle cx="${x}" cy="${y}" r="${g}" fill="#ffe066" stroke="${LINIE}" stroke-width="4"/>`).join("");
    return rahmen(defs, s);
}

// The universe: the default background, deep night blue with nebulae in the figures' colours, stars
// and two planets lit from the upper left.
function universum() {
    const defs = linear("nacht", [[0, "#0b0f2e"], [0.6, "#171a4a"], [1, "#2a1a55"]], 0.4, 1)
        + radial("nebelV", [[0, "#7c6cf0", 0.5], [1, "#7c6cf0", 0]]) + radial("nebelR", [[0, "#ff96dc", 0.35], [1, "#ff96dc", 0]])
        + radial("nebelB", [[0, "#3c8cff", 0.35], [1, "#3c8cff", 0]])
        + kugel("planet", "#c4bdf8", "#7c6cf0", "#2b2160") + kugel("mond", "#fff4e6", "#ffcf9a", "#b0683a");
    let s = `<rect width="${W}" height="${H}" fill="url(#nacht)"/>`
        + `<ellipse cx="420" cy="380" rx="520" ry="300" fill="url(#nebelV)"/><ellipse cx="1180" cy="640" rx="560" ry="320" fill="url(#nebelR)"/>`
        + `<ellipse cx="1000" cy="200" rx="420" ry="220" fill="url(#nebelB)"/>`
        + sterne(301, 320)
        // The ring: its far half behind the planet, its near half in front.
        + `<g transform="rotate(-14 1240 760)"><ellipse cx="1240" cy="760" rx="230" ry="46" fill="none" stroke="#ffcf5a" stroke-width="10" opacity="0.8"/></g>`
        + `<circle cx="1240" cy="760" r="130" fill="url(#planet)" stroke="${LINIE}" stroke-width="6"/>`
        + `<g transform="rotate(-14 1240 760)"><clipPath id="vorn"><rect x="980" y="760" width="520" height="80"/></clipPath>`
        + `<ellipse cx="1240" cy="760" rx="230" ry="46" fill="none" stroke="#ffcf5a" stroke-width="10" clip-path="url(#vorn)"/></g>`
        + `<circle cx="300" cy="210" r="56" fill="url(#mond)" stroke="${LINIE}" stroke-width="5"/><circle cx="318" cy="232" r="10" fill="#e8963a" opacity="0.4"/><circle cx="284" cy="196" r="6" fill="#e8963a" opacity="0.35"/>`;
    return rahmen(defs, s);
}

export const welten = {
    startinsel, "startinsel-innen": startinselInnen, ideenpalast, "ideenpalast-innen": ideenpalastInnen, universum,
};

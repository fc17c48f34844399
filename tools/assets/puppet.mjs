// The figure puppet: a pose (a handful of joint angles, a face and some props) drawn as one SVG picture.
//
// Every figure is drawn on a canvas of `BREITE` × `HOEHE` pixels, standing on the ground line `BODEN`
// (feet at the bottom, centred). Angles are degrees. An arm or leg angle of 0 hangs straight down; a
// positive angle swings the limb away from the body (outward), a negative one across it. The picture
// depends on nothing but the pose and the palette, so the same pose gives the same bytes every time.

export const BREITE = 384;
export const HOEHE = 512;
export const BODEN = 492;

// Numbers written into the SVG: two decimals, no "-0".
function n(x) {
    const s = x.toFixed(2).replace(/\.?0+$/, "");
    return s === "-0" ? "0" : s;
}

const grad = (a) => (a * Math.PI) / 180;

function punkt(x, y) {
    return `${n(x)} ${n(y)}`;
}

// A limb of two segments from (x, y): the first at angle a, the second bent further by b. `seite` is -1
// for the limb on the viewer's left and +1 for the right one.
function glied(x, y, seite, a, b, l1, l2) {
    const ex = x + seite * Math.sin(grad(a)) * l1;
    const ey = y + Math.cos(grad(a)) * l1;
    const hx = ex + seite * Math.sin(grad(a + b)) * l2;
    const hy = ey + Math.cos(grad(a + b)) * l2;
    return { ex, ey, hx, hy };
}

export const GRUNDPOSE = Object.freeze({
    x: 0, // the whole figure moved sideways
    y: 0, // … and up (negative) or down
    neigung: 0, // lean of the whole figure around its feet
    stauchen: 1, // vertical squash of the body (breathing, bouncing)
    kopf: { x: 0, y: 0, dreh: 0 },
    ansicht: "vorne", // "vorne", "rechts" (three-quarter view to the right) or "hinten"
    armL: { a: 12, b: 8 },
    armR: { a: 12, b: 8 },
    // Feet relative to their resting place under the hips; `heben` lifts the foot and bends the knee.
    beinL: { x: 0, y: 0, heben: 0, dreh: 0 },
    beinR: { x: 0, y: 0, heben: 0, dreh: 0 },
    sitzen: false, // sitting on the ground, legs towards the viewer
    hocke: 0, // how far the body sinks with bent knees while the feet stay on the ground
    augen: "offen", // offen, zu, schlafen, froh, gross, halb, zwinkern
    blick: { x: 0, y: 0 },
    mund: "laecheln", // laecheln, grinsen, o, offen, reden1, reden2, flach, traurig, schluerfen, singen
    brauen: "keine", // keine, hoch, besorgt, ernst
    wangen: 0.55,
    antenne: { dreh: 0, leuchten: 0 },
    fluegel: null, // null, or the wing beat angle
    requisiten: [],
});

// A pose from the base pose and the given changes (nested objects are merged one level deep).
export function pose(aenderungen = {}) {
    const p = structuredClone(GRUNDPOSE);
    for (const [k, v] of Object.entries(aenderungen)) {
        if (v && typeof v === "object" && !Array.isArray(v) && p[k] && typeof p[k] === "object" && !Array.isArray(p[k]))
            p[k] = { ...p[k], ...v };
        else p[k] = v;
    }
    return p;
}

function koerperSenkung(p) {
    return p.sitzen ? 66 : p.hocke;
}

// The figure's build (pixels on the canvas).
const MASS = {
    hueftY: -112,
    hueftX: 26,
    oberschenkel: 40,
    unterschenkel: 44,
    beinDicke: 30,
    schulterY: -196,
    schulterX: 50,
    oberarm: 42,
    unterarm: 40,
    armDicke: 24,
    handR: 16,
    kopfY: -292,
    kopfR: 90,
    linie: 6,
};

function defs(farben) {
    return `<defs>
<radialGradient id="koerper" cx="0.38" cy="0.3" r="0.8">
<stop offset="0" stop-color="${farben.hell}"/><stop offset="0.55" stop-color="${farben.grund}"/><stop offset="1" stop-color="${farben.schatten}"/>
</radialGradient>
<radialGradient id="kopf" cx="0.36" cy="0.28" r="0.85">
<stop offset="0" stop-color="${farben.hell}"/><stop offset="0.5" stop-color="${farben.grund}"/><stop offset="1" stop-color="${farben.schatten}"/>
</radialGradient>
<radialGradient id="bauch" cx="0.5" cy="0.35" r="0.7">
<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="${farben.bauch}"/>
</radialGradient>
<radialGradient id="glut" cx="0.5" cy="0.5" r="0.5">
<stop offset="0" stop-color="#fffbe0" stop-opacity="1"/><stop offset="0.35" stop-color="${farben.glut}" stop-opacity="0.9"/><stop offset="1" stop-color="${farben.glut}" stop-opacity="0"/>
</radialGradient>
<radialGradient id="wasser" cx="0.4" cy="0.35" r="0.7">
<stop offset="0" stop-color="#e9fbff"/><stop offset="0.6" stop-color="${farben.wasser}"/><stop offset="1" stop-color="#3a9fd8"/>
</radialGradient>
<linearGradient id="fluegel" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color="#ffffff" stop-opacity="0.95"/><stop offset="1" stop-color="${farben.hell}" stop-opacity="0.8"/>
</linearGradient>
</defs>`;
}

function bein(p, seite, farben) {
    const b = seite < 0 ? p.beinL : p.beinR;
    const hx = seite * MASS.hueftX;
    const hy = MASS.hueftY + koerperSenkung(p);
    let fx = seite * (MASS.hueftX + 6) + b.x;
    let fy = -14 + b.y - b.heben;
    let kx;
    let ky;
    if (p.sitzen) {
        // Sitting: the legs point at the viewer, so they are short, and the soles face us.
        fx = seite * 58 + b.x;
        fy = -30 + b.y - b.heben;
        const weg = `M${punkt(hx, hy)} L${punkt(fx, fy)}`;
        return `<path d="${weg}" fill="none" stroke="${farben.linie}" stroke-width="${MASS.beinDicke + 6 + MASS.linie * 2}" stroke-linecap="round"/>`
            + `<path d="${weg}" fill="none" stroke="${farben.grund}" stroke-width="${MASS.beinDicke + 6}" stroke-linecap="round"/>`
            + `<ellipse cx="${n(fx + seite * 8)}" cy="${n(fy - 2)}" rx="17" ry="22" transform="rotate(${n(seite * 14)} ${punkt(fx + seite * 8, fy - 2)})" fill="${farben.schatten}" stroke="${farben.linie}" stroke-width="${MASS.linie}"/>`
            + `<ellipse cx="${n(fx + seite * 8)}" cy="${n(fy + 2)}" rx="9" ry="12" transform="rotate(${n(seite * 14)} ${punkt(fx + seite * 8, fy - 2)})" fill="${farben.hell}" opacity="0.7"/>`;
    }
    // The knee bends outward by as much as the foot is lifted or the body sinks.
    kx = (hx + fx) / 2 + seite * (6 + b.heben * 0.55 + p.hocke * 0.7);
    ky = (hy + fy) / 2 - b.heben * 0.15;
    const farbe = farben.grund;
    const fuss = `<ellipse cx="${n(fx + seite * 6)}" cy="${n(fy + 2)}" rx="26" ry="15" transform="rotate(${n(b.dreh * seite)} ${punkt(fx, fy)})" fill="${farben.schatten}" stroke="${farben.linie}" stroke-width="${MASS.linie}"/>`;
    const weg = `M${punkt(hx, hy)} Q${punkt(kx, ky)} ${punkt(fx, fy)}`;
    return `<path d="${weg}" fill="none" stroke="${farben.linie}" stroke-width="${MASS.beinDicke + MASS.linie * 2}" stroke-linecap="round"/>`
        + `<path d="${weg}" fill="none" stroke="${farbe}" stroke-width="${MASS.beinDicke}" stroke-linecap="round"/>`
        + fuss;
}

// An arm; returns its hand position too, for props held in the hand.
function arm(p, seite, farben) {
    const a = seite < 0 ? p.armL : p.armR;
    const sx = seite * MASS.schulterX;
    const sy = MASS.schulterY;
    const g = glied(sx, sy, seite, a.a, a.b, MASS.oberarm, MASS.unterarm);
    const weg = `M${punkt(sx, sy)} L${punkt(g.ex, g.ey)} L${punkt(g.hx, g.hy)}`;
    const svg = `<path d="${weg}" fill="none" stroke="${farben.linie}" stroke-width="${MASS.armDicke + MASS.linie * 2}" stroke-linecap="round" stroke-linejoin="round"/>`
        + `<path d="${weg}" fill="none" stroke="${farben.grund}" stroke-width="${MASS.armDicke}" stroke-linecap="round" stroke-linejoin="round"/>`
        + `<circle cx="${n(g.hx)}" cy="${n(g.hy)}" r="${MASS.handR}" fill="${farben.hell}" stroke="${farben.linie}" stroke-width="${MASS.linie}"/>`;
    return { svg, hand: { x: g.hx, y: g.hy }, winkel: a.a + a.b };
}

function koerper(p, farben) {
    // A soft pear from the shoulders to the hips.
    const oben = MASS.schulterY - 14;
    const unten = MASS.hueftY + 14;
    const d = `M0 ${n(oben)} C 44 ${n(oben)} 62 ${n(oben + 30)} 66 ${n(oben + 70)} C 70 ${n(unten - 6)} 48 ${n(unten + 8)} 0 ${n(unten + 8)}`
        + ` C -48 ${n(unten + 8)} -70 ${n(unten - 6)} -66 ${n(oben + 70)} C -62 ${n(oben + 30)} -44 ${n(oben)} 0 ${n(oben)} Z`;
    let svg = `<path d="${d}" fill="url(#koerper)" stroke="${farben.linie}" stroke-width="${MASS.linie}" stroke-linejoin="round"/>`;
    if (p.ansicht !== "hinten") {
        const bx = p.ansicht === "rechts" ? 14 : 0;
        svg += `<ellipse cx="${bx}" cy="${n((oben + unten) / 2 + 14)}" rx="38" ry="36" fill="url(#bauch)" opacity="0.95"/>`;
    }
    return svg;
}

function auge(x, y, zustand, blick, farben) {
    const l = farben.linie;
    switch (zustand) {
    case "zu":
    case "schlafen":
        return `<path d="M${punkt(x - 15, y + 2)} Q${punkt(x, y + 13)} ${punkt(x + 15, y + 2)}" fill="none" stroke="${l}" stroke-width="5" stroke-linecap="round"/>`;
    case "froh":
        return `<path d="M${punkt(x - 15, y + 6)} Q${punkt(x, y - 12)} ${punkt(x + 15, y + 6)}" fill="none" stroke="${l}" stroke-width="5" stroke-linecap="round"/>`;
    case "halb":
        return `<path d="M${punkt(x - 16, y)} Q${punkt(x, y + 20)} ${punkt(x + 16, y)} Z" fill="${farben.auge}" stroke="${l}" stroke-width="3"/>`
            + `<line x1="${n(x - 17)}" y1="${n(y)}" x2="${n(x + 17)}" y2="${n(y)}" stroke="${l}" stroke-width="5" stroke-linecap="round"/>`;
    default: {
        const gross = zustand === "gross";
        const rx = gross ? 19 : 16;
        const ry = gross ? 24 : 20;
        const pr = gross ? 9 : 11;
        const px = x + blick.x * (rx - pr - 2);
        const py = y + blick.y * (ry - pr - 2);
        return `<ellipse cx="${n(x)}" cy="${n(y)}" rx="${rx}" ry="${ry}" fill="#ffffff" stroke="${l}" stroke-width="3.5"/>`
            + `<circle cx="${n(px)}" cy="${n(py + 2)}" r="${pr}" fill="${farben.auge}"/>`
            + `<circle cx="${n(px + pr * 0.35)}" cy="${n(py - pr * 0.3)}" r="${n(pr * 0.38)}" fill="#ffffff"/>`;
    }
    }
}

function mund(art, x, y, farben) {
    const l = farben.linie;
    const strich = `fill="none" stroke="${l}" stroke-width="5" stroke-linecap="round"`;
    const innen = `fill="${farben.mund}" stroke="${l}" stroke-width="4" stroke-linejoin="round"`;
    switch (art) {
    case "grinsen":
        return `<path d="M${punkt(x - 22, y - 4)} Q${punkt(x, y - 2)} ${punkt(x + 22, y - 4)} Q${punkt(x + 18, y + 24)} ${punkt(x, y + 24)} Q${punkt(x - 18, y + 24)} ${punkt(x - 22, y - 4)} Z" ${innen}/>`
            + `<path d="M${punkt(x - 10, y + 18)} Q${punkt(x, y + 10)} ${punkt(x + 10, y + 18)}" fill="${farben.zunge}"/>`;
    case "o":
        return `<ellipse cx="${n(x)}" cy="${n(y + 6)}" rx="9" ry="11" ${innen}/>`;
    case "offen":
        return `<ellipse cx="${n(x)}" cy="${n(y + 8)}" rx="15" ry="17" ${innen}/>`
            + `<ellipse cx="${n(x)}" cy="${n(y + 17)}" rx="8" ry="5" fill="${farben.zunge}"/>`;
    case "reden1":
        return `<path d="M${punkt(x - 14, y)} Q${punkt(x, y + 22)} ${punkt(x + 14, y)} Z" ${innen}/>`;
    case "reden2":
        return `<ellipse cx="${n(x)}" cy="${n(y + 5)}" rx="13" ry="8" ${innen}/>`;
    case "singen":
        return `<ellipse cx="${n(x)}" cy="${n(y + 8)}" rx="11" ry="14" ${innen}/>`;
    case "flach":
        return `<line x1="${n(x - 13)}" y1="${n(y + 4)}" x2="${n(x + 13)}" y2="${n(y + 4)}" ${strich}/>`;
    case "traurig":
        return `<path d="M${punkt(x - 14, y + 10)} Q${punkt(x, y - 2)} ${punkt(x + 14, y + 10)}" ${strich}/>`;
    case "schluerfen":
        return `<circle cx="${n(x + 2)}" cy="${n(y + 5)}" r="6" ${innen}/>`;
    case "wellig":
        return `<path d="M${punkt(x - 15, y + 6)} q5 -6 10 0 q5 6 10 0 q5 -6 10 0" ${strich}/>`;
    default:
        return `<path d="M${punkt(x - 18, y)} Q${punkt(x, y + 18)} ${punkt(x + 18, y)}" ${strich}/>`;
    }
}

function brauen(art, x, farben) {
    if (art === "keine") return "";
    const l = `fill="none" stroke="${farben.linie}" stroke-width="5" stroke-linecap="round"`;
    const y = -26;
    const seiten = [-1, 1].map((s) => {
        const bx = x + s * 30;
        if (art === "hoch") return `<path d="M${punkt(bx - 12, y - 10)} Q${punkt(bx, y - 20)} ${punkt(bx + 12, y - 10)}" ${l}/>`;
        if (art === "besorgt") return `<path d="M${punkt(bx - 12 * s, y - 14)} L${punkt(bx + 12 * s, y - 6)}" ${l}/>`;
        return `<path d="M${punkt(bx - 12 * s, y - 4)} L${punkt(bx + 12 * s, y - 12)}" ${l}/>`; // ernst
    });
    return seiten.join("");
}

function antenne(p, farben) {
    const r = MASS.kopfR;
    const spitze = { x: 10 + p.antenne.dreh * 0.9, y: -r - 44 };
    const weg = `M0 ${-r + 6} Q${punkt(-4, -r - 26)} ${punkt(spitze.x, spitze.y)}`;
    let svg = `<path d="${weg}" fill="none" stroke="${farben.linie}" stroke-width="11" stroke-linecap="round"/>`
        + `<path d="${weg}" fill="none" stroke="${farben.schatten}" stroke-width="5" stroke-linecap="round"/>`;
    const glut = p.antenne.leuchten;
    if (glut > 0)
        svg += `<circle cx="${n(spitze.x)}" cy="${n(spitze.y)}" r="${n(18 + 34 * glut)}" fill="url(#glut)" opacity="${n(Math.min(1, 0.4 + glut))}"/>`;
    svg += `<circle cx="${n(spitze.x)}" cy="${n(spitze.y)}" r="11" fill="${glut > 0 ? farben.glut : farben.knospe}" stroke="${farben.linie}" stroke-width="4"/>`
        + `<circle cx="${n(spitze.x - 3)}" cy="${n(spitze.y - 3)}" r="3.5" fill="#ffffff" opacity="0.9"/>`;
    return svg;
}

function kopf(p, farben) {
    const r = MASS.kopfR;
    let svg = antenne(p, farben);
    // Two round ears, like the tips of a leaf.
    for (const s of [-1, 1])
        svg += `<ellipse cx="${s * (r - 6)}" cy="-34" rx="20" ry="26" transform="rotate(${s * 28} ${s * (r - 6)} -34)" fill="${farben.schatten}" stroke="${farben.linie}" stroke-width="${MASS.linie}"/>`;
    svg += `<ellipse cx="0" cy="0" rx="${r}" ry="${r - 6}" fill="url(#kopf)" stroke="${farben.linie}" stroke-width="${MASS.linie}"/>`;
    if (p.ansicht === "hinten") {
        // The back of the head: a lighter crown swirl.
        svg += `<path d="M-30 -40 Q0 -70 30 -40 Q10 -52 -6 -30" fill="none" stroke="${farben.hell}" stroke-width="6" stroke-linecap="round" opacity="0.8"/>`;
        return svg;
    }
    const gx = p.ansicht === "rechts" ? 26 : 0;
    const abstand = p.ansicht === "rechts" ? 26 : 31;
    // The face: a pale mask, eyes, cheeks, mouth.
    svg += `<ellipse cx="${gx}" cy="18" rx="${p.ansicht === "rechts" ? 58 : 66}" ry="54" fill="${farben.gesicht}" opacity="0.9"/>`;
    svg += brauen(p.brauen, gx, farben);
    const augeR = p.augen === "zwinkern" ? "froh" : p.augen;
    svg += auge(gx - abstand, 6, p.augen === "zwinkern" ? "offen" : p.augen, p.blick, farben);
    svg += auge(gx + abstand, 6, augeR, p.blick, farben);
    if (p.wangen > 0)
        for (const s of [-1, 1])
            svg += `<ellipse cx="${n(gx + s * (abstand + 20))}" cy="32" rx="13" ry="8" fill="${farben.wange}" opacity="${n(p.wangen)}"/>`;
    svg += mund(p.mund, gx, 38, farben);
    return svg;
}

function fluegel(p, farben) {
    if (p.fluegel === null || p.fluegel === undefined) return "";
    const a = p.fluegel;
    return [-1, 1].map((s) => {
        const d = `M0 0 C ${s * 40} -70 ${s * 120} -80 ${s * 118} -28 C ${s * 116} 4 ${s * 60} 18 0 10 Z`
            + ` M0 8 C ${s * 50} 24 ${s * 96} 40 ${s * 80} 62 C ${s * 60} 80 ${s * 20} 40 0 16 Z`;
        return `<g transform="translate(${s * 30} ${MASS.schulterY + 10}) rotate(${n(-s * a)})"><path d="${d}" fill="url(#fluegel)" stroke="${farben.schatten}" stroke-width="3.5" stroke-linejoin="round"/></g>`;
    }).join("");
}

import { requisit } from "./props.mjs";

// The whole picture of one pose as SVG text.
export function zeichne(p, farben, { hintergrund = null } = {}) {
    const vorn = [];
    const hinten = [];
    const beineSvg = bein(p, -1, farben) + bein(p, 1, farben);
    const links = arm(p, -1, farben);
    const rechts = arm(p, 1, farben);
    const haende = { links: links.hand, rechts: rechts.hand };
    const koerperY = koerperSenkung(p);
    const kopfY = MASS.kopfY + p.kopf.y;
    for (const r of p.requisiten) {
        const teil = requisit(r, { haende, farben, kopfY, kopfX: p.kopf.x });
        if (r.hinten) hinten.push(teil);
        else vorn.push(teil);
    }
    // Seen from the back, the arms are behind the body; in three-quarter view the far (left) arm is.
    const armeHinter = p.ansicht === "hinten" ? links.svg + rechts.svg : p.ansicht === "rechts" ? links.svg : "";
    const armeVor = p.ansicht === "hinten" ? "" : p.ansicht === "rechts" ? rechts.svg : links.svg + rechts.svg;
    const kopfSvg = `<g transform="translate(${n(p.kopf.x)} ${n(kopfY)}) rotate(${n(p.kopf.dreh)})">${kopf(p, farben)}</g>`;
    // Props live in the upper body's space, so that what a hand holds stays in that hand.
    const oberteil = `<g transform="translate(0 ${koerperY}) translate(0 ${MASS.hueftY}) scale(1 ${n(p.stauchen)}) translate(0 ${-MASS.hueftY})">`
        + hinten.join("") + fluegel(p, farben) + armeHinter + koerper(p, farben) + kopfSvg + armeVor + vorn.join("") + `</g>`;
    const figur = `<g transform="translate(${n(BREITE / 2 + p.x)} ${n(BODEN + p.y)}) rotate(${n(p.neigung)})">`
        + beineSvg + oberteil + `</g>`;
    const grund = hintergrund ? `<rect width="${BREITE}" height="${HOEHE}" fill="${hintergrund}"/>` : "";
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${BREITE}" height="${HOEHE}" viewBox="0 0 ${BREITE} ${HOEHE}">`
        + defs(farben) + grund + figur + `</svg>`;
}

export { MASS };

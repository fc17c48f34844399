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
    schwanz: 0, // swing of the tail (figures that have one), degrees
    ohren: 0, // how far hanging ears are lifted (0 hanging, 1 spread like wings)
    beine: true, // false hides the legs (a figure flying towards the viewer)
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

function bein(p, seite, farben, bau) {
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
        if (bau.beine === "vogel") return vogelBein(weg, fx, fy, seite, -90 * seite, farben);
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
    if (bau.beine === "vogel") return vogelBein(weg, fx, fy + 8, seite, b.dreh * seite, farben);
    return `<path d="${weg}" fill="none" stroke="${farben.linie}" stroke-width="${MASS.beinDicke + MASS.linie * 2}" stroke-linecap="round"/>`
        + `<path d="${weg}" fill="none" stroke="${farbe}" stroke-width="${MASS.beinDicke}" stroke-linecap="round"/>`
        + fuss;
}

// A bird's thin leg and its foot of three toes, spread forward from `winkel` (degrees, 0 = down the screen).
function vogelBein(weg, fx, fy, seite, winkel, farben) {
    const l = farben.linie;
    const zehen = [-38, 0, 38].map((w) => {
        const a = ((w + winkel) * Math.PI) / 180;
        return `M${punkt(fx, fy)} l${punkt(-Math.sin(a) * 24 + seite * 2, Math.cos(a) * 10)}`;
    }).join(" ");
    return `<path d="${weg}" fill="none" stroke="${l}" stroke-width="${10 + MASS.linie * 2 - 2}" stroke-linecap="round"/>`
        + `<path d="${weg}" fill="none" stroke="${farben.schnabel}" stroke-width="10" stroke-linecap="round"/>`
        + `<path d="${zehen}" fill="none" stroke="${l}" stroke-width="17" stroke-linecap="round"/>`
        + `<path d="${zehen}" fill="none" stroke="${farben.schnabel}" stroke-width="8" stroke-linecap="round"/>`;
}

// A tail behind the body: Dud's wagging one, or a bird's fan of feathers. `seite` is the side it sticks out.
function schwanz(p, farben, bau, seite) {
    const l = farben.linie;
    const y = MASS.hueftY + 4;
    if (bau.schwanz === "hund") {
        const weg = `M${punkt(seite * 40, y)} Q${punkt(seite * 104, y + 4)} ${punkt(seite * 104, y - 62)}`;
        return `<g transform="rotate(${n(seite * p.schwanz)} ${punkt(seite * 40, y)})">`
            + `<path d="${weg}" fill="none" stroke="${l}" stroke-width="${24 + MASS.linie * 2}" stroke-linecap="round"/>`
            + `<path d="${weg}" fill="none" stroke="${farben.grund}" stroke-width="24" stroke-linecap="round"/>`
            + `<circle cx="${n(seite * 104)}" cy="${n(y - 62)}" r="11" fill="${farben.hell}"/></g>`;
    }
    if (bau.schwanz === "federn") {
        const lang = bau.schwanzLaenge ?? 44;
        return `<g transform="rotate(${n(seite * p.schwanz)} ${punkt(seite * 30, y + 4)})">` + [62, 88, 114].map((w, i) => {
            const x = seite * 30;
            return `<ellipse cx="${n(x + seite * lang * 0.7)}" cy="${n(y + 4)}" rx="${n(lang * 0.75)}" ry="13" transform="rotate(${n(seite * (w - 90))} ${punkt(x, y + 4)})" fill="${i === 1 ? farben.grund : farben.schatten}" stroke="${l}" stroke-width="5"/>`;
        }).join("") + `</g>`;
    }
    return "";
}

// An arm; returns its hand position too, for props held in the hand.
function arm(p, seite, farben, bau) {
    const a = seite < 0 ? p.armL : p.armR;
    const sx = seite * MASS.schulterX;
    const sy = MASS.schulterY;
    const g = glied(sx, sy, seite, a.a, a.b, MASS.oberarm, MASS.unterarm);
    const weg = `M${punkt(sx, sy)} L${punkt(g.ex, g.ey)} L${punkt(g.hx, g.hy)}`;
    if (bau.arme === "fluegel") {
        // A wing: a broad arm ending in a fan of three long feathers along the forearm.
        const dreh = -seite * (a.a + a.b);
        const federn = [-22, 0, 22].map((w, i) => `<ellipse cx="${n(g.hx)}" cy="${n(g.hy + 12)}" rx="${i === 1 ? 12 : 10}" ry="${i === 1 ? 26 : 21}" transform="rotate(${n(dreh + seite * w)} ${punkt(g.hx, g.hy)})" fill="${i === 1 ? farben.grund : farben.schatten}" stroke="${farben.linie}" stroke-width="${MASS.linie - 1}"/>`).join("");
        const breit = MASS.armDicke + 8;
        const svg = federn
            + `<path d="${weg}" fill="none" stroke="${farben.linie}" stroke-width="${breit + MASS.linie * 2}" stroke-linecap="round" stroke-linejoin="round"/>`
            + `<path d="${weg}" fill="none" stroke="${farben.grund}" stroke-width="${breit}" stroke-linecap="round" stroke-linejoin="round"/>`
            + `<path d="M${punkt(sx, sy)} L${punkt(g.ex, g.ey)}" fill="none" stroke="${farben.hell}" stroke-width="8" stroke-linecap="round" opacity="0.55"/>`;
        return { svg, hand: { x: g.hx, y: g.hy }, winkel: a.a + a.b };
    }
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

// The glow of an idea around the tip of a figure's head feature.
function glutUm(x, y, leuchten) {
    if (leuchten <= 0) return "";
    return `<circle cx="${n(x)}" cy="${n(y)}" r="${n(18 + 34 * leuchten)}" fill="url(#glut)" opacity="${n(Math.min(1, 0.4 + leuchten))}"/>`;
}

// Vude's feature: a little cloud floating over the crown, with a star that lights up with an idea.
function wolke(p, farben) {
    const r = MASS.kopfR;
    const l = farben.linie;
    const stern = { x: 36 + p.antenne.dreh * 0.6, y: -r - 44 };
    let svg = "";
    for (const s of [-1, 1])
        svg += `<circle cx="${s * (r - 16)}" cy="-46" r="22" fill="${farben.schatten}" stroke="${l}" stroke-width="${MASS.linie}"/>`
            + `<circle cx="${s * (r - 16)}" cy="-44" r="10" fill="${farben.wange}" opacity="0.55"/>`;
    const dx = p.antenne.dreh * 0.3;
    const puffs = [[-28 + dx, -r - 20, 17], [-2 + dx, -r - 30, 22], [24 + dx, -r - 20, 16]];
    const boden = `<rect x="${n(-44 + dx)}" y="${-r - 22}" width="84" height="20" rx="10" fill="${farben.wolke}"/>`;
    svg += puffs.map(([x, y, g]) => `<circle cx="${n(x)}" cy="${y}" r="${g}" fill="${farben.wolke}" stroke="${l}" stroke-width="5"/>`).join("")
        + `<rect x="${n(-44 + dx)}" y="${-r - 22}" width="84" height="20" rx="10" fill="${farben.wolke}" stroke="${l}" stroke-width="5"/>`
        + puffs.map(([x, y, g]) => `<circle cx="${n(x)}" cy="${y}" r="${g - 2.5}" fill="${farben.wolke}"/>`).join("") + boden
        + `<rect x="${n(-38 + dx)}" y="${-r - 10}" width="72" height="6" rx="3" fill="${farben.wolkeSchatten}"/>`
        + `<circle cx="${n(-8 + dx)}" cy="${-r - 38}" r="7" fill="#ffffff" opacity="0.9"/>`;
    svg += glutUm(stern.x, stern.y, p.antenne.leuchten);
    const g = 12;
    const zacken = Array.from({ length: 10 }, (_, i) => {
        const w = (i * Math.PI) / 5 - Math.PI / 2;
        const rad = i % 2 ? g * 0.45 : g;
        return punkt(stern.x + Math.cos(w) * rad, stern.y + Math.sin(w) * rad);
    });
    svg += `<path d="M${zacken.join(" L")} Z" fill="${p.antenne.leuchten > 0 ? farben.glut : farben.knospe}" stroke="${l}" stroke-width="4" stroke-linejoin="round"/>`;
    return svg;
}

// Dud's ears hang beside his face; `ohren` lifts them outward until they spread like wings.
function hundeOhren(p, farben) {
    const r = MASS.kopfR;
    return [-1, 1].map((s) => {
        const ax = s * (r - 26);
        const ay = -r + 34;
        const d = `M${punkt(ax - s * 14, ay)} C ${punkt(ax + s * 30, ay - 14)} ${punkt(ax + s * 44, ay + 50)} ${punkt(ax + s * 34, ay + 104)}`
            + ` C ${punkt(ax + s * 28, ay + 126)} ${punkt(ax + s * 4, ay + 122)} ${punkt(ax + s * 2, ay + 96)} C ${punkt(ax, ay + 60)} ${punkt(ax - s * 8, ay + 24)} ${punkt(ax - s * 14, ay)} Z`;
        const dreh = -s * (p.ohren * 56 + p.antenne.dreh * 0.3);
        return `<g transform="rotate(${n(dreh)} ${punkt(ax, ay)})"><path d="${d}" fill="${farben.ohr}" stroke="${farben.linie}" stroke-width="${MASS.linie}" stroke-linejoin="round"/>`
            + `<path d="M${punkt(ax + s * 12, ay + 20)} Q${punkt(ax + s * 26, ay + 60)} ${punkt(ax + s * 20, ay + 96)}" fill="none" stroke="${farben.hell}" stroke-width="5" stroke-linecap="round" opacity="0.45"/></g>`;
    }).join("");
}

// Dud's feature besides his ears: a tuft of three hairs on the crown; an idea glows above it.
function schopf(p, farben) {
    const r = MASS.kopfR;
    const d = p.antenne.dreh * 0.4;
    const weg = `M-14 ${-r + 8} Q${punkt(-10 + d, -r - 22)} ${punkt(4 + d, -r - 28)} M0 ${-r + 6} Q${punkt(8 + d, -r - 26)} ${punkt(22 + d, -r - 26)} M12 ${-r + 8} Q${punkt(22 + d, -r - 12)} ${punkt(34 + d, -r - 10)}`;
    return glutUm(10 + d, -r - 40, p.antenne.leuchten)
        + `<path d="${weg}" fill="none" stroke="${farben.linie}" stroke-width="15" stroke-linecap="round"/>`
        + `<path d="${weg}" fill="none" stroke="${farben.grund}" stroke-width="7" stroke-linecap="round"/>`;
}

// A bird's crest: Zazu's single curl with two small feathers, Dera's crown of three tall feathers.
function kamm(p, farben, art) {
    const r = MASS.kopfR;
    const l = farben.linie;
    const d = p.antenne.dreh;
    if (art === "krone") {
        let svg = glutUm(d * 0.5, -r - 40, p.antenne.leuchten);
        for (const w of [-26, 0, 26]) {
            const lang = w === 0 ? 30 : 24;
            svg += `<g transform="rotate(${n(w + d * 0.5)} 0 ${-r + 10})"><ellipse cx="0" cy="${-r + 10 - lang}" rx="13" ry="${lang}" fill="${farben.grund}" stroke="${l}" stroke-width="${MASS.linie}"/>`
                + `<ellipse cx="-3" cy="${-r + 4 - lang}" rx="5" ry="${lang - 14}" fill="${farben.hell}" opacity="0.7"/>`
                + `<circle cx="0" cy="${-r + 12 - 2 * lang}" r="8" fill="${farben.kammSpitze}" stroke="${l}" stroke-width="4"/></g>`;
        }
        return svg;
    }
    const spitze = { x: 22 + d * 0.5, y: -r - 46 };
    const weg = `M-4 ${-r + 8} C ${punkt(-10, -r - 30)} ${punkt(spitze.x + 22, spitze.y - 14)} ${punkt(spitze.x + 14, spitze.y + 8)}`
        + ` C ${punkt(spitze.x + 8, spitze.y + 18)} ${punkt(spitze.x - 6, spitze.y + 10)} ${punkt(spitze.x, spitze.y + 2)}`;
    let svg = glutUm(spitze.x + 6, spitze.y + 6, p.antenne.leuchten);
    for (const w of [-34, 30])
        svg += `<ellipse cx="${w * 0.5}" cy="${-r - 6}" rx="8" ry="20" transform="rotate(${w} ${w * 0.5} ${-r + 4})" fill="${farben.schatten}" stroke="${l}" stroke-width="4"/>`;
    svg += `<path d="${weg}" fill="none" stroke="${l}" stroke-width="20" stroke-linecap="round"/>`
        + `<path d="${weg}" fill="none" stroke="${farben.grund}" stroke-width="9" stroke-linecap="round"/>`;
    return svg;
}

// A beak in place of a mouth: closed for the quiet mouths, open as wide as the mouth would be.
function schnabel(art, x, y, farben) {
    const l = farben.linie;
    const offen = { o: 10, offen: 16, reden1: 12, reden2: 7, grinsen: 12, singen: 14, schluerfen: 5 }[art] ?? 0;
    const oben = `M${punkt(x - 20, y - 10)} Q${punkt(x, y - 20)} ${punkt(x + 20, y - 10)} Q${punkt(x + 8, y + 4)} ${punkt(x, y + 10)} Q${punkt(x - 8, y + 4)} ${punkt(x - 20, y - 10)} Z`;
    let svg = "";
    if (offen > 0) {
        svg += `<path d="M${punkt(x - 16, y - 6)} Q${punkt(x, y + 8 + offen)} ${punkt(x + 16, y - 6)} Z" fill="${farben.mund}" stroke="${l}" stroke-width="4" stroke-linejoin="round"/>`;
        svg += `<path d="M${punkt(x - 14, y - 4 + offen)} Q${punkt(x, y + 2 + offen)} ${punkt(x + 14, y - 4 + offen)} Q${punkt(x, y + 14 + offen)} ${punkt(x - 14, y - 4 + offen)} Z" fill="${farben.schnabelUnten}" stroke="${l}" stroke-width="4" stroke-linejoin="round"/>`;
    } else if (art === "traurig") {
        svg += `<path d="M${punkt(x - 10, y + 10)} Q${punkt(x, y + 6)} ${punkt(x + 10, y + 10)}" fill="none" stroke="${l}" stroke-width="4" stroke-linecap="round"/>`;
    } else if (art === "laecheln") {
        svg += `<path d="M${punkt(x - 24, y - 12)} Q${punkt(x - 22, y - 2)} ${punkt(x - 14, y - 4)} M${punkt(x + 24, y - 12)} Q${punkt(x + 22, y - 2)} ${punkt(x + 14, y - 4)}" fill="none" stroke="${l}" stroke-width="4" stroke-linecap="round"/>`;
    }
    svg += `<path d="${oben}" fill="${farben.schnabel}" stroke="${l}" stroke-width="4.5" stroke-linejoin="round"/>`
        + `<ellipse cx="${n(x - 6)}" cy="${n(y - 11)}" rx="6" ry="3" fill="#ffffff" opacity="0.7"/>`;
    return svg;
}

function kopf(p, farben, bau) {
    const r = MASS.kopfR;
    let svg = "";
    if (bau.kopf === "antenne") {
        svg += antenne(p, farben);
        // Two round ears, like the tips of a leaf.
        for (const s of [-1, 1])
            svg += `<ellipse cx="${s * (r - 6)}" cy="-34" rx="20" ry="26" transform="rotate(${s * 28} ${s * (r - 6)} -34)" fill="${farben.schatten}" stroke="${farben.linie}" stroke-width="${MASS.linie}"/>`;
    } else if (bau.kopf === "wolke") svg += wolke(p, farben);
    else if (bau.kopf === "hund") svg += schopf(p, farben);
    else if (bau.kopf === "vogel") svg += kamm(p, farben, bau.kamm);
    svg += `<ellipse cx="0" cy="0" rx="${r}" ry="${r - 6}" fill="url(#kopf)" stroke="${farben.linie}" stroke-width="${MASS.linie}"/>`;
    if (p.ansicht === "hinten") {
        // The back of the head: a lighter crown swirl.
        svg += `<path d="M-30 -40 Q0 -70 30 -40 Q10 -52 -6 -30" fill="none" stroke="${farben.hell}" stroke-width="6" stroke-linecap="round" opacity="0.8"/>`;
        if (bau.kopf === "hund") svg += hundeOhren(p, farben);
        return svg;
    }
    const gx = p.ansicht === "rechts" ? 26 : 0;
    const abstand = p.ansicht === "rechts" ? 26 : 31;
    // The face: a pale mask, eyes, cheeks, mouth.
    svg += `<ellipse cx="${gx}" cy="18" rx="${p.ansicht === "rechts" ? 58 : 66}" ry="54" fill="${farben.gesicht}" opacity="0.9"/>`;
    if (bau.kopf === "hund") {
        // A patch around one eye and a muzzle with a round nose.
        svg += `<ellipse cx="${gx - abstand - 2}" cy="2" rx="27" ry="29" fill="${farben.schatten}" opacity="0.55"/>`;
        svg += `<ellipse cx="${gx}" cy="36" rx="${p.ansicht === "rechts" ? 34 : 40}" ry="26" fill="${farben.schnauze}"/>`;
    }
    svg += brauen(p.brauen, gx, farben);
    const augeR = p.augen === "zwinkern" ? "froh" : p.augen;
    svg += auge(gx - abstand, 6, p.augen === "zwinkern" ? "offen" : p.augen, p.blick, farben);
    svg += auge(gx + abstand, 6, augeR, p.blick, farben);
    if (p.wangen > 0)
        for (const s of [-1, 1])
            svg += `<ellipse cx="${n(gx + s * (abstand + 20))}" cy="32" rx="13" ry="8" fill="${farben.wange}" opacity="${n(p.wangen)}"/>`;
    if (bau.kopf === "vogel") svg += schnabel(p.mund, gx, 38, farben);
    else if (bau.kopf === "hund") {
        svg += mund(p.mund, gx, 42, farben);
        svg += `<path d="M${gx - 13} 22 Q${gx} 16 ${gx + 13} 22 Q${gx + 10} 34 ${gx} 35 Q${gx - 10} 34 ${gx - 13} 22 Z" fill="${farben.nase}" stroke="${farben.linie}" stroke-width="3"/>`
            + `<ellipse cx="${gx - 4}" cy="22" rx="4" ry="2.5" fill="#ffffff" opacity="0.8"/>`;
        svg += hundeOhren(p, farben);
    } else svg += mund(p.mund, gx, 38, farben);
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

// How a figure is built: its head feature, arms, legs and tail. Quonda's is the default.
export const QUONDA_BAU = Object.freeze({ kopf: "antenne", arme: "haende", beine: "fuesse", schwanz: null });

// The whole picture of one pose as SVG text. `faktor` enlarges the canvas (not the figure), which keeps
// standing on the same ground line 20 px above the bottom edge, horizontally centred.
export function zeichne(p, farben, { hintergrund = null, bau = QUONDA_BAU, faktor = 1 } = {}) {
    const breite = Math.round(BREITE * faktor);
    const hoehe = Math.round(HOEHE * faktor);
    const vorn = [];
    const hinten = [];
    const ganzHinten = [];
    const beineSvg = p.beine ? bein(p, -1, farben, bau) + bein(p, 1, farben, bau) : "";
    const links = arm(p, -1, farben, bau);
    const rechts = arm(p, 1, farben, bau);
    const haende = { links: links.hand, rechts: rechts.hand };
    const koerperY = koerperSenkung(p);
    const kopfY = MASS.kopfY + p.kopf.y;
    for (const r of p.requisiten) {
        // Props "ganz" behind stand on the ground behind the legs too, unmoved by the body.
        if (r.hinten === "ganz") {
            ganzHinten.push(requisit(r, { haende, farben, kopfY, kopfX: p.kopf.x }));
            continue;
        }
        const teil = requisit(r, { haende, farben, kopfY, kopfX: p.kopf.x, senkung: koerperY });
        if (r.hinten) hinten.push(teil);
        else vorn.push(teil);
    }
    // Seen from the back, the arms are behind the body; in three-quarter view the far (left) arm is.
    const armeHinter = p.ansicht === "hinten" ? links.svg + rechts.svg : p.ansicht === "rechts" ? links.svg : "";
    const armeVor = p.ansicht === "hinten" ? "" : p.ansicht === "rechts" ? rechts.svg : links.svg + rechts.svg;
    const kopfSvg = `<g transform="translate(${n(p.kopf.x)} ${n(kopfY)}) rotate(${n(p.kopf.dreh)})">${kopf(p, farben, bau)}</g>`;
    // The tail sticks out behind: to the right seen from the front, to the left walking right, towards us from the back.
    const schwanzSvg = schwanz(p, farben, bau, p.ansicht === "rechts" ? -1 : 1);
    const schwanzHinten = p.ansicht === "hinten" ? "" : schwanzSvg;
    const schwanzVorn = p.ansicht === "hinten" ? schwanzSvg : "";
    // Props live in the upper body's space, so that what a hand holds stays in that hand.
    const oberteil = `<g transform="translate(0 ${koerperY}) translate(0 ${MASS.hueftY}) scale(1 ${n(p.stauchen)}) translate(0 ${-MASS.hueftY})">`
        + hinten.join("") + fluegel(p, farben) + schwanzHinten + armeHinter + koerper(p, farben) + schwanzVorn + kopfSvg + armeVor + vorn.join("") + `</g>`;
    const figur = `<g transform="translate(${n(breite / 2 + p.x)} ${n(hoehe - (HOEHE - BODEN) + p.y)}) rotate(${n(p.neigung)})">`
        + ganzHinten.join("") + beineSvg + oberteil + `</g>`;
    const grund = hintergrund ? `<rect width="${breite}" height="${hoehe}" fill="${hintergrund}"/>` : "";
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${breite}" height="${hoehe}" viewBox="0 0 ${breite} ${hoehe}">`
        + defs(farben) + grund + figur + `</svg>`;
}

export { MASS };

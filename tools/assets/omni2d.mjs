// Ziru in two dimensions: a small pink four-legged creature with rainbow wings, seen from the side and
// facing right (screens mirror it to face left), in the family's line, light and shading. The sprites are
// poses of one drawing like the frame figures' puppet: body, four legs, neck and head, tail and two wings.
//
// Local coordinates: x to the right, y up negative, the hooves on y = 0 when standing.

export const SPRITE_BREITE = 320;
export const SPRITE_HOEHE = 256;

// The companion colour (255, 150, 220) and what is derived from it (see README.md).
export const farben = Object.freeze({
    grund: "#ff96dc",
    hell: "#ffd6f0",
    schatten: "#c8609f",
    linie: "#5a1a4e",
    bauch: "#fff0fa",
    huf: "#8a3a78",
    auge: "#3a0f36",
    mund: "#7a2146",
    wange: "#ff6fa8",
    // The wing feathers, from the leading edge to the last.
    regenbogen: ["#ff6a6a", "#ffb03a", "#ffe066", "#7fe08a", "#6ac8ff", "#a98aff"],
});

function n(x) {
    const s = x.toFixed(2).replace(/\.?0+$/, "");
    return s === "-0" ? "0" : s;
}
const pt = (x, y) => `${n(x)} ${n(y)}`;
const rad = (g) => (g * Math.PI) / 180;

function defs() {
    const f = farben;
    return `<defs>`
        + `<radialGradient id="zk" cx="0.35" cy="0.25" r="0.85"><stop offset="0" stop-color="${f.hell}"/><stop offset="0.55" stop-color="${f.grund}"/><stop offset="1" stop-color="${f.schatten}"/></radialGradient>`
        + `<radialGradient id="zb" cx="0.5" cy="0.3" r="0.7"><stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="${f.bauch}"/></radialGradient>`
        + `</defs>`;
}

export const GRUND = Object.freeze({
    dreh: 0.7, // head turn: 0 facing the viewer, 1 in profile to the right
    kopfNeig: 0, // head tilt, degrees (negative looks up)
    blick: { x: 0.4, y: 0 },
    augen: "offen", // offen, froh, zu, halb
    mund: "laecheln", // laecheln, offen, o
    fluegel: 20, // wing angle: negative raised, positive lowered
    fluegelZu: false, // wings folded along the back
    beine: [0, 0, 0, 0], // step phase of back-far, front-far, back-near, front-near (0 = under the hip)
    heben: [0, 0, 0, 0], // how far each hoof is lifted
    haltung: "steht", // steht, fliegt, liegt, sitzt
    neigung: 0, // tilt of the whole creature, degrees (negative nose up)
    y: 0,
    schwanz: 0,
    ohr: 0, // ear perked (1) or resting (0)
    striche: false, // speed lines behind
    wellen: false, // sound waves arriving at the ear
});

export function zustand(aenderungen = {}) {
    return { ...structuredClone(GRUND), ...aenderungen };
}

// One leg from its hip: thigh and shin, ending in a hoof. `vorne` bends the knee the other way.
function bein(hx, hy, schritt, heben, vorne, nah, haltung) {
    const f = farben;
    let fx = hx + schritt;
    let fy = -heben;
    let kx = (hx + fx) / 2 + (vorne ? -8 : 8);
    let ky = (hy + fy) / 2 - heben * 0.3;
    if (haltung === "fliegt") {
        // Tucked: hooves drawn up and back under the body.
        fx = hx + (vorne ? 14 : -30);
        fy = hy + 40;
        kx = hx + (vorne ? 26 : -6);
        ky = hy + 28;
    } else if (haltung === "liegt") {
        fx = hx + (vorne ? 40 : 34);
        fy = hy + 22;
        kx = hx + (vorne ? 4 : -20);
        ky = hy + 26;
    } else if (haltung === "sitzt" && !vorne) {
        fx = hx + 30;
        fy = -4;
        kx = hx - 18;
        ky = hy + 22;
    }
    // The leg ends inside its hoof, so that its round end does not show below it.
    const weg = `M${pt(hx, hy)} Q${pt(kx, ky)} ${pt(fx, fy - 8)}`;
    return `<path d="${weg}" fill="none" stroke="${f.linie}" stroke-width="30" stroke-linecap="round"/>`
        + `<path d="${weg}" fill="none" stroke="${nah ? f.grund : f.schatten}" stroke-width="18" stroke-linecap="round"/>`
        + `<ellipse cx="${n(fx + 2)}" cy="${n(fy - 4)}" rx="13" ry="9" fill="${f.huf}" stroke="${f.linie}" stroke-width="5"/>`
        + (nah ? `<path d="M${pt(hx - 3, hy + 6)} Q${pt(kx - 3, ky)} ${pt(fx - 3, fy - 14)}" fill="none" stroke="${f.hell}" stroke-width="5" stroke-linecap="round" opacity="0.6"/>` : "");
}

// A rainbow wing: six long feathers fanning from the shoulder, turned by `winkel` around it.
function fluegel(x, y, winkel, nah, zu) {
    const f = farben;
    const federn = f.regenbogen.map((c, i) => {
        const lang = zu ? 84 - i * 6 : 96 - i * 9;
        const w = zu ? -178 + i * 9 : -150 + i * 17;
        const a = rad(w);
        const cx = Math.cos(a) * lang * 0.55;
        const cy = Math.sin(a) * lang * 0.55;
        return `<ellipse cx="${n(cx)}" cy="${n(cy)}" rx="${n(lang * 0.55)}" ry="${zu ? 11 : 13}" transform="rotate(${n(w)} ${pt(cx, cy)})" fill="${c}" stroke="${f.linie}" stroke-width="4.5"/>`;
    });
    const wurzel = `<ellipse cx="-6" cy="-4" rx="28" ry="16" transform="rotate(${zu ? -8 : -30} -6 -4)" fill="${nah ? f.hell : f.grund}" stroke="${f.linie}" stroke-width="5"/>`;
    // The far wing is a little smaller and in the shade of the body.
    return `<g transform="translate(${pt(x, y)}) rotate(${n(winkel)})${nah ? "" : " scale(0.86)"}">${federn.reverse().join("")}${wurzel}`
        + (nah ? "" : federn.join("").replaceAll(/fill="#[0-9a-f]{6}"/g, `fill="${f.schatten}" opacity="0.3"`)) + `</g>`;
}

// The head at (hx, hy): big and round, a soft muzzle, one ear feature (two pointed ears and a curl).
function kopf(z, hx, hy) {
    const f = farben;
    const d = z.dreh;
    let svg = "";
    // Ears: the far one behind the head, the near one in front of it.
    const ohr = (x, dreh, nah) => `<path d="M${pt(x - 12, -24)} Q${pt(x - 4, -70 - z.ohr * 10)} ${pt(x + 10, -66 - z.ohr * 12)} Q${pt(x + 14, -40)} ${pt(x + 16, -22)} Z" transform="rotate(${n(dreh)} ${pt(x, -30)})" fill="${nah ? f.grund : f.schatten}" stroke="${f.linie}" stroke-width="5" stroke-linejoin="round"/>`
        + (nah ? `<path d="M${pt(x - 4, -30)} Q${pt(x, -56 - z.ohr * 8)} ${pt(x + 7, -56 - z.ohr * 10)}" fill="none" stroke="${f.hell}" stroke-width="6" stroke-linecap="round"/>` : "");
    svg += ohr(-18 + d * 10, -18 - z.ohr * 8, false);
    svg += `<ellipse cx="0" cy="0" rx="46" ry="42" fill="url(#zk)" stroke="${f.linie}" stroke-width="6"/>`;
    // The curl on the crown, in the wings' first colours.
    svg += `<path d="M${pt(-8 + d * 6, -40)} C ${pt(-10, -66)} ${pt(22, -70)} ${pt(18, -52)} C ${pt(14, -44)} ${pt(4, -48)} ${pt(8, -54)}" fill="none" stroke="${f.linie}" stroke-width="13" stroke-linecap="round"/>`
        + `<path d="M${pt(-8 + d * 6, -40)} C ${pt(-10, -66)} ${pt(22, -70)} ${pt(18, -52)} C ${pt(14, -44)} ${pt(4, -48)} ${pt(8, -54)}" fill="none" stroke="${f.regenbogen[5]}" stroke-width="6" stroke-linecap="round"/>`;
    svg += ohr(14 + d * 8, 16 + z.ohr * 6, true);
    // Muzzle: in front for a face turned to us, at the right edge in profile.
    const mx = d * 30;
    svg += `<ellipse cx="${n(mx)}" cy="18" rx="${n(28 - d * 4)}" ry="20" fill="${f.bauch}" stroke="${f.linie}" stroke-width="4"/>`;
    svg += `<ellipse cx="${n(mx - 8 + d * 10)}" cy="12" rx="3" ry="4" fill="${f.linie}"/>`;
    if (d < 0.75) svg += `<ellipse cx="${n(mx + 8)}" cy="12" rx="3" ry="4" fill="${f.linie}"/>`;
    const mundX = mx + d * 4;
    if (z.mund === "offen") svg += `<path d="M${pt(mundX - 10, 22)} Q${pt(mundX, 38)} ${pt(mundX + 10, 22)} Z" fill="${f.mund}" stroke="${f.linie}" stroke-width="3.5" stroke-linejoin="round"/>`;
    else if (z.mund === "o") svg += `<ellipse cx="${n(mundX)}" cy="27" rx="6" ry="7" fill="${f.mund}" stroke="${f.linie}" stroke-width="3.5"/>`;
    else svg += `<path d="M${pt(mundX - 11, 22)} Q${pt(mundX, 32)} ${pt(mundX + 11, 22)}" fill="none" stroke="${f.linie}" stroke-width="4" stroke-linecap="round"/>`;
    // Eyes: both seen from the front, the far one narrowing as the head turns.
    const abstand = 22 * (1 - d * 0.45);
    const ex = -6 + d * 16;
    for (const s of [-1, 1]) {
        const fern = s < 0;
        const breite = fern ? 1 - d * 0.45 : 1;
        svg += auge(ex + s * abstand, -8, breite, z);
    }
    svg += `<ellipse cx="${n(ex + abstand + 10)}" cy="8" rx="9" ry="6" fill="${f.wange}" opacity="0.55"/>`;
    if (d < 0.6) svg += `<ellipse cx="${n(ex - abstand - 10)}" cy="8" rx="9" ry="6" fill="${f.wange}" opacity="0.55"/>`;
    return `<g transform="translate(${pt(hx, hy)}) rotate(${n(z.kopfNeig)})">${svg}</g>`;
}

function auge(x, y, breite, z) {
    const f = farben;
    if (z.augen === "zu") return `<path d="M${pt(x - 10 * breite, y)} Q${pt(x, y + 9)} ${pt(x + 10 * breite, y)}" fill="none" stroke="${f.linie}" stroke-width="4.5" stroke-linecap="round"/>`;
    if (z.augen === "froh") return `<path d="M${pt(x - 10 * breite, y + 4)} Q${pt(x, y - 9)} ${pt(x + 10 * breite, y + 4)}" fill="none" stroke="${f.linie}" stroke-width="4.5" stroke-linecap="round"/>`;
    const rx = 11 * breite;
    const ry = 14;
    const px = x + z.blick.x * (rx - 6);
    const py = y + z.blick.y * 6;
    let svg = `<ellipse cx="${n(x)}" cy="${n(y)}" rx="${n(rx)}" ry="${ry}" fill="#ffffff" stroke="${f.linie}" stroke-width="3"/>`
        + `<ellipse cx="${n(px)}" cy="${n(py + 1)}" rx="${n(Math.min(7.5, rx - 2))}" ry="8.5" fill="${f.auge}"/>`
        + `<circle cx="${n(px + 2.5)}" cy="${n(py - 2.5)}" r="2.8" fill="#ffffff"/>`;
    if (z.augen === "halb") svg += `<path d="M${pt(x - rx - 1, y - 2)} Q${pt(x, y - 4)} ${pt(x + rx + 1, y - 2)} L${pt(x + rx + 1, y - ry - 2)} L${pt(x - rx - 1, y - ry - 2)} Z" fill="${f.grund}" stroke="${f.linie}" stroke-width="3"/>`;
    return svg;
}

// Ziru seen from the side, facing right, as an SVG fragment in local coordinates.
function seite(z) {
    const f = farben;
    const liegt = z.haltung === "liegt";
    const sitzt = z.haltung === "sitzt";
    const rumpfY = liegt ? -46 : -100;
    const huefteY = rumpfY + 16;
    let hinten = "";
    let vorn = "";
    // Far legs, far wing, tail: behind the body.
    hinten += fluegel(-4, rumpfY - 26, z.fluegel - 8, false, z.fluegelZu);
    const schwanzWeg = `M${pt(-56, rumpfY - 6)} C ${pt(-96, rumpfY - 20)} ${pt(-100, rumpfY - 60 - z.schwanz)} ${pt(-80, rumpfY - 74 - z.schwanz)}`;
    hinten += `<path d="${schwanzWeg}" fill="none" stroke="${f.linie}" stroke-width="24" stroke-linecap="round"/>`
        + `<path d="${schwanzWeg}" fill="none" stroke="${f.grund}" stroke-width="13" stroke-linecap="round"/>`
        + `<circle cx="${n(-80)}" cy="${n(rumpfY - 74 - z.schwanz)}" r="13" fill="${f.regenbogen[4]}" stroke="${f.linie}" stroke-width="5"/>`
        + `<circle cx="${n(-84)}" cy="${n(rumpfY - 78 - z.schwanz)}" r="4" fill="#ffffff" opacity="0.8"/>`;
    if (!liegt) {
        hinten += bein(-34, huefteY, z.beine[0], z.heben[0], false, false, z.haltung);
        hinten += bein(38, huefteY, z.beine[1], z.heben[1], true, false, z.haltung);
    }
    // The body: a round bean, lighter underneath.
    const rumpf = sitzt
        ? `<ellipse cx="-4" cy="${rumpfY + 10}" rx="54" ry="44" transform="rotate(-24 -4 ${rumpfY + 10})" fill="url(#zk)" stroke="${f.linie}" stroke-width="6"/>`
        : `<ellipse cx="0" cy="${rumpfY}" rx="66" ry="40" fill="url(#zk)" stroke="${f.linie}" stroke-width="6"/>`;
    const bauch = `<ellipse cx="8" cy="${rumpfY + 16}" rx="40" ry="18" fill="url(#zb)" opacity="0.9"/>`;
    let beineNah = "";
    if (liegt) {
        // Lying: the near legs folded in front of the body.
        beineNah += `<ellipse cx="58" cy="-12" rx="26" ry="11" fill="${f.grund}" stroke="${f.linie}" stroke-width="5"/>`
            + `<ellipse cx="80" cy="-12" rx="11" ry="9" fill="${f.huf}" stroke="${f.linie}" stroke-width="5"/>`
            + `<ellipse cx="-30" cy="-14" rx="30" ry="16" fill="${f.grund}" stroke="${f.linie}" stroke-width="5"/>`
            + `<ellipse cx="-4" cy="-10" rx="12" ry="9" fill="${f.huf}" stroke="${f.linie}" stroke-width="5"/>`;
    } else {
        beineNah += bein(-42, huefteY + 4, z.beine[2], z.heben[2], false, true, z.haltung);
        beineNah += bein(30, huefteY + 4, z.beine[3], z.heben[3], true, true, z.haltung);
    }
    // Neck and head, forward and up.
    const kx = liegt ? 74 : sitzt ? 50 : 66;
    const ky = liegt ? -96 : sitzt ? -172 : -166;
    const hals = `M${pt(30, rumpfY - 10)} Q${pt(kx - 4, rumpfY - 24)} ${pt(kx - 6, ky + 20)}`;
    vorn += `<path d="${hals}" fill="none" stroke="${f.linie}" stroke-width="46" stroke-linecap="round"/>`
        + `<path d="${hals}" fill="none" stroke="${f.grund}" stroke-width="34" stroke-linecap="round"/>`;
    vorn += kopf(z, kx, ky);
    const nahFluegel = fluegel(-8, rumpfY - 22, z.fluegel, true, z.fluegelZu);
    let extra = "";
    if (z.striche)
        extra += [[-150, -150], [-164, -112], [-146, -76]].map(([x, y]) => `<line x1="${x}" y1="${y}" x2="${x + 40}" y2="${y}" stroke="${f.schatten}" stroke-width="6" stroke-linecap="round" opacity="0.7"/>`).join("");
    if (z.wellen)
        extra += [0, 1, 2].map((i) => `<path d="M${pt(kx + 60 + i * 14, ky - 64 - i * 6)} q${n(12 + i * 4)} ${n(14 + i * 8)} 0 ${n(28 + i * 16)}" fill="none" stroke="${f.schatten}" stroke-width="5" stroke-linecap="round" opacity="${n(0.9 - i * 0.25)}"/>`).join("");
    return hinten + rumpf + bauch + beineNah + vorn + nahFluegel + extra;
}

// Ziru facing the viewer: round body, four legs straight down, both wings spread, the face turned to us.
function vorne(z) {
    const f = farben;
    let svg = "";
    for (const s of [-1, 1]) svg += `<g transform="scale(${s} 1)">${fluegel(-34, -128, z.fluegel - 30, true, false)}</g>`;
    for (const [x, nah] of [[-22, false], [22, false], [-36, true], [36, true]]) {
        const weg = `M${pt(x, -90)} L${pt(x * 1.05, -14)}`;
        svg += `<path d="${weg}" fill="none" stroke="${f.linie}" stroke-width="30" stroke-linecap="round"/>`
            + `<path d="${weg}" fill="none" stroke="${nah ? f.grund : f.schatten}" stroke-width="18" stroke-linecap="round"/>`
            + `<ellipse cx="${n(x * 1.05)}" cy="-8" rx="12" ry="8" fill="${f.huf}" stroke="${f.linie}" stroke-width="5"/>`;
    }
    svg += `<ellipse cx="0" cy="-108" rx="52" ry="46" fill="url(#zk)" stroke="${f.linie}" stroke-width="6"/>`
        + `<ellipse cx="0" cy="-96" rx="30" ry="26" fill="url(#zb)"/>`;
    svg += kopf({ ...z, dreh: 0 }, 0, -170);
    return svg;
}

// The whole sprite as SVG: from the side or (`ansicht` "vorne") facing the viewer; `gespiegelt` faces it
// left. Flying, the creature is drawn smaller, so that the beating wings have room.
export function sprite(z, { ansicht = "seite", gespiegelt = false } = {}) {
    const fliegt = z.haltung === "fliegt";
    // Standing, the hooves are on a ground line 12 px above the bottom edge; flying, the body is centred.
    const k = fliegt ? 0.62 : 0.74;
    const bodenY = fliegt ? SPRITE_HOEHE / 2 + 130 * k : SPRITE_HOEHE - 12;
    const inhalt = ansicht === "vorne" ? vorne(z) : seite(z);
    const spiegel = gespiegelt ? " scale(-1 1)" : "";
    const dx = ansicht === "vorne" ? 0 : -8;
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${SPRITE_BREITE}" height="${SPRITE_HOEHE}" viewBox="0 0 ${SPRITE_BREITE} ${SPRITE_HOEHE}">`
        + defs()
        + `<g transform="translate(${n(SPRITE_BREITE / 2)} ${n(bodenY + z.y)})${spiegel} translate(${dx} 0) scale(${k}) rotate(${n(z.neigung)} 0 -100)">${inhalt}</g></svg>`;
}

// Walking: diagonal pairs of legs swing together; the body bobs twice per cycle.
function laufen(i, anzahl) {
    const t = (i / anzahl) * Math.PI * 2;
    const s = Math.sin(t);
    const c = Math.cos(t);
    return zustand({
        beine: [s * 18, -s * 18, -s * 18, s * 18],
        heben: [Math.max(0, c) * 12, Math.max(0, -c) * 12, Math.max(0, -c) * 12, Math.max(0, c) * 12],
        y: -Math.abs(s) * 4,
        fluegel: 10 + s * 4,
        fluegelZu: true,
        schwanz: s * 8,
        dreh: 0.8,
        blick: { x: 0.6, y: 0 },
        kopfNeig: c * 3,
    });
}

function fliegen(i, anzahl, { tempo = 1, weite = 1, neigung = 0, striche = false } = {}) {
    const t = (i / anzahl) * Math.PI * 2 * tempo;
    return zustand({
        haltung: "fliegt",
        fluegel: (-10 + Math.cos(t) * 46) * weite,
        y: -Math.sin(t) * 8,
        neigung,
        dreh: 0.85,
        blick: { x: 0.7, y: neigung > 10 ? 0.5 : neigung < -10 ? -0.5 : 0 },
        augen: striche ? "froh" : "offen",
        mund: striche ? "offen" : "laecheln",
        schwanz: Math.sin(t) * 8,
        striche,
    });
}

// The looking stills: horizontal step a (0 facing the viewer .. 4 in profile, looking far to the side)
// and vertical step b (0 up, 1 level, 2 down).
export function blick(a, b) {
    return zustand({
        dreh: a / 4,
        kopfNeig: (b - 1) * 14,
        blick: { x: 0.1 + a * 0.22, y: (b - 1) * 0.8 },
        fluegel: 14,
        fluegelZu: true,
    });
}

const nummern = (anzahl) => Array.from({ length: anzahl }, (_, i) => i);

export const zyklen = {
    fliegen: nummern(12).map((i) => fliegen(i, 12)),
    laufen: nummern(8).map((i) => laufen(i, 8)),
    "fliegen-gleiten": nummern(6).map((i) => zustand({
        haltung: "fliegt", fluegel: -18 + Math.sin((i / 6) * Math.PI * 2) * 6, y: Math.sin((i / 6) * Math.PI * 2) * 6,
        neigung: Math.cos((i / 6) * Math.PI * 2) * 4, dreh: 0.85, augen: "froh", schwanz: 6,
    })),
    "fliegen-schnell": nummern(6).map((i) => fliegen(i, 6, { tempo: 2, weite: 1.1, neigung: 10, striche: true })),
    hoch: nummern(4).map((i) => fliegen(i, 4, { neigung: -28 })),
    runter: nummern(4).map((i) => zustand({ ...fliegen(i, 4, { neigung: 24 }), fluegel: -36 + i * 6 })),
};

export const stills = {
    steht: zustand({ fluegel: 14, fluegelZu: true }),
    vorne: zustand({ fluegel: 10, dreh: 0, blick: { x: 0, y: 0.1 } }),
    liegt: zustand({ haltung: "liegt", fluegel: 8, fluegelZu: true, augen: "halb", dreh: 0.6, kopfNeig: 8, blick: { x: 0.2, y: 0.3 } }),
    "hoert-zu": zustand({ fluegel: 14, fluegelZu: true, ohr: 1, kopfNeig: -10, dreh: 0.5, blick: { x: 0.8, y: -0.4 }, mund: "o", wellen: true }),
};

// Spare frames: sitting with a wagging tail (47–50) and a wing stretch (64–69).
export const reserve = {
    47: zustand({ haltung: "sitzt", fluegelZu: true, fluegel: 12, schwanz: 0 }),
    48: zustand({ haltung: "sitzt", fluegelZu: true, fluegel: 12, schwanz: 14, augen: "froh" }),
    49: zustand({ haltung: "sitzt", fluegelZu: true, fluegel: 12, schwanz: 4, dreh: 0.3, blick: { x: 0, y: 0 } }),
    50: zustand({ haltung: "sitzt", fluegelZu: true, fluegel: 12, schwanz: -8, augen: "halb" }),
    ...Object.fromEntries([64, 65, 66, 67, 68, 69].map((nr, i) => [nr, zustand({
        fluegel: [10, -20, -50, -60, -30, 0][i], augen: i >= 2 && i <= 3 ? "zu" : "offen", mund: i === 3 ? "o" : "laecheln",
        kopfNeig: [0, -6, -12, -14, -6, 0][i], y: 0, beine: [0, 0, 0, 0], dreh: 0.7,
    })])),
};

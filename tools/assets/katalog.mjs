// The catalogue of the pictures the interface ships: which figures, motions, frames and poses exist, and
// the file paths they live at (relative to the web build's root). The generator draws from it and the
// catalogue test checks the result against it; figures added later get a row here.

export const MOTIONS = Object.freeze({
    abflug: 3, achtung: 4, atmen: 4, aufstehen: 6, denken: 4, fliegen: 6, gehen: 8, "gehen-hoch": 8,
    "gehen-runter": 8, idee: 4, ja: 4, lachen: 4, mitgefuehl: 4, nein: 4, reden: 4, ruhe: 4, staunen: 4,
    tanzen: 8, trinken: 4, wasserzauber: 8, zappeln: 4,
});

export const POSES = Object.freeze([
    "denkt", "laeuft", "redet", "schlafen", "singt-mikrofon1", "singt-mikrofon2", "sitzt", "steht", "tanzt",
    "video", "vitruvian", "winkt", "zeichnet", "zeigt", "zuhoeren",
]);

const OHNE_TRINKEN = Object.keys(MOTIONS).filter((m) => m !== "trinken");

// The frame figures with the motions they have ("trinken" is Quonda's alone).
export const FRAME_FIGURES = Object.freeze({
    quonda: Object.keys(MOTIONS),
    nova: OHNE_TRINKEN,
    lui: OHNE_TRINKEN,
    pico: OHNE_TRINKEN,
    dera: OHNE_TRINKEN,
});

// Figures whose "atmen" frames are drawn on a canvas larger by this factor (the figure at its usual size
// on the usual ground line), so that what rises above the head stays in the picture.
export const UEBERHOEHE = Object.freeze({ nova: 1.094, pico: 1.148, dera: 1.038 });

// The companion colour of each figure, the one every picture of it is shaded from.
export const FIGUR_FARBEN = Object.freeze({
    quonda: [124, 108, 240], nova: [255, 239, 214], pico: [60, 140, 255], lui: [232, 150, 58], dera: [255, 74, 64],
    omni: [255, 150, 220], lehrling: [255, 214, 120], zora: [90, 200, 255],
});

// The canvas of a figure's frames of one motion (every pose picture is 384 × 512).
export function frameGroesse(figur, motion) {
    const f = motion === "atmen" ? UEBERHOEHE[figur] ?? 1 : 1;
    return { w: Math.round(384 * f), h: Math.round(512 * f) };
}

// Ziru's 2D sprites, below assets/omni2d/: cycles of numbered frames and single stills.
export const OMNI2D = Object.freeze({
    zyklen: { fliegen: 12, laufen: 8, "fliegen-gleiten": 6, "fliegen-schnell": 6, hoch: 4, runter: 4 },
    // Cycles that come back to their first frame.
    schleifen: ["fliegen", "laufen", "fliegen-gleiten", "fliegen-schnell"],
    stills: ["steht", "vorne", "liegt", "liegt-links", "hoert-zu"],
    reserve: [47, 48, 49, 50, 64, 65, 66, 67, 68, 69],
    // Looking stills: horizontal step 0..4 (how far to the side), vertical step 0..2 (up, level, down).
    blick: [0, 1, 2, 3, 4].flatMap((a) => [0, 1, 2].map((b) => `${a}-${b}`)),
});

export const omniFramePfad = (zyklus, i) => `assets/omni2d/${zyklus}/${frameNummer(i)}.webp`;

export function omniPfade() {
    const pfade = [];
    for (const [zyklus, anzahl] of Object.entries(OMNI2D.zyklen))
        for (let i = 1; i <= anzahl; i++) pfade.push(omniFramePfad(zyklus, i));
    for (const b of OMNI2D.blick) pfade.push(`assets/omni2d/blick/${b}.webp`);
    for (const s of OMNI2D.stills) pfade.push(`assets/omni2d/${s}.webp`);
    for (const r of OMNI2D.reserve) pfade.push(`assets/omni2d/reserve/${r}.webp`);
    return pfade;
}

// Dud's flight views: one still per direction of travel, at these exact sizes, and their manifest.
export const FLUG = Object.freeze({
    figur: "lui",
    massstab: 0.8488,
    ansichten: {
        rechts: [610, 246], "rechts-oben": [530, 376], oben: [171, 439], "links-oben": [602, 348],
        links: [640, 253], "links-unten": [476, 356], unten: [239, 457], "rechts-unten": [567, 342],
        frontal: [413, 263], rueckwaerts: [253, 340], "rechts-von-oben": [594, 221], "rechts-von-unten": [577, 201],
        "links-von-oben": [618, 214], "links-von-unten": [600, 217], "frontal-links-geneigt": [526, 353], "frontal-rechts-geneigt": [486, 334],
    },
});

export const flugPfad = (name) => `assets/flug/${FLUG.figur}/${name}.webp`;
export const FLUG_MANIFEST = `assets/flug/lui/manifest.json`;

// The manifest of the flight views, as the companion window reads it.
export function flugManifest() {
    const ansichten = {};
    let laengste = 0;
    for (const [name, [w, h]] of Object.entries(FLUG.ansichten)) {
        ansichten[name] = { datei: `${name}.webp`, w, h };
        laengste = Math.max(laengste, w, h);
    }
    return { figur: FLUG.figur, massstab: FLUG.massstab, laengste, ansichten };
}

// The worlds: opaque pictures of one size, shown behind navigation entries and as the default background.
export const WELTEN = Object.freeze(["startinsel", "startinsel-innen", "ideenpalast", "ideenpalast-innen", "universum"]);
export const WELT_GROESSE = Object.freeze({ w: 1600, h: 1000 });
export const weltPfad = (welt) => `assets/worlds/${welt}.png`;

export const BRAND = Object.freeze({
    logo: "assets/brand/logo.png",
    // The application icon in the sizes desktops ask for, and the tray's.
    symbole: [16, 24, 32, 48, 64, 128, 256, 512].map((g) => ({ groesse: g, pfad: `assets/brand/symbol-${g}.png` })),
    tray: [22, 44].map((g) => ({ groesse: g, pfad: `assets/brand/tray-${g}.png` })),
    // The application icon as SVG, for icon themes that scale it themselves.
    skalierbar: "assets/brand/symbol.svg",
    // The window icon as 32 × 32 straight RGBA samples, row by row, for the native side.
    fenster: "assets/brand/fenster-32.rgba",
});

export const frameNummer = (i) => String(i).padStart(2, "0");

export function framePfad(figur, motion, i) {
    return `assets/anim/${figur}/${motion}/${frameNummer(i)}.webp`;
}

export function vorschauPfad(figur, motion) {
    return `assets/anim/${figur}/${motion}/vorschau.webp`;
}

export function posePfad(figur, pose) {
    return `assets/poses/${figur}/${pose}.png`;
}

// The catalogue as the interface reads it: every drawn figure with its frame motions and pose pictures.
export const KATALOG_JSON = "assets/katalog.json";

export function katalogDaten() {
    const figuren = {};
    for (const [figur, motions] of Object.entries(FRAME_FIGURES))
        figuren[figur] = { bewegungen: [...motions].sort(), posen: [...POSES] };
    return { figuren };
}

// Every file of the catalogue with what it must be: {pfad, art: "webp" | "png" | "svg" | "rgba" | "json", and
// for pictures: w, h (when fixed), opak (no transparency; otherwise a transparent border is required)}.
export function alleDateien() {
    const dateien = [];
    for (const [figur, motions] of Object.entries(FRAME_FIGURES)) {
        for (const motion of motions) {
            const { w, h } = frameGroesse(figur, motion);
            for (let i = 1; i <= MOTIONS[motion]; i++) dateien.push({ pfad: framePfad(figur, motion, i), art: "webp", w, h });
            dateien.push({ pfad: vorschauPfad(figur, motion), art: "webp", w, h });
        }
        for (const p of POSES) dateien.push({ pfad: posePfad(figur, p), art: "png", w: 384, h: 512 });
    }
    for (const pfad of omniPfade()) dateien.push({ pfad, art: "webp" });
    for (const [name, [w, h]] of Object.entries(FLUG.ansichten)) dateien.push({ pfad: flugPfad(name), art: "webp", w, h });
    dateien.push({ pfad: FLUG_MANIFEST, art: "json" });
    for (const welt of WELTEN) dateien.push({ pfad: weltPfad(welt), art: "png", opak: true, ...WELT_GROESSE });
    dateien.push({ pfad: BRAND.logo, art: "png" });
    for (const s of [...BRAND.symbole, ...BRAND.tray]) dateien.push({ pfad: s.pfad, art: "png" });
    dateien.push({ pfad: BRAND.skalierbar, art: "svg" });
    dateien.push({ pfad: BRAND.fenster, art: "rgba" });
    dateien.push({ pfad: KATALOG_JSON, art: "json" });
    return dateien;
}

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

// Frame figures drawn so far, with the motions they have ("trinken" is Quonda's alone).
export const FRAME_FIGURES = Object.freeze({
    quonda: Object.keys(MOTIONS),
});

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

// Every file of the catalogue with what it must be: {pfad, art: "webp" | "png" | "svg" | "rgba"}.
export function alleDateien() {
    const dateien = [];
    for (const [figur, motions] of Object.entries(FRAME_FIGURES)) {
        for (const motion of motions) {
            for (let i = 1; i <= MOTIONS[motion]; i++) dateien.push({ pfad: framePfad(figur, motion, i), art: "webp" });
            dateien.push({ pfad: vorschauPfad(figur, motion), art: "webp" });
        }
        for (const p of POSES) dateien.push({ pfad: posePfad(figur, p), art: "png" });
    }
    dateien.push({ pfad: BRAND.logo, art: "png" });
    for (const s of [...BRAND.symbole, ...BRAND.tray]) dateien.push({ pfad: s.pfad, art: "png" });
    dateien.push({ pfad: BRAND.skalierbar, art: "svg" });
    dateien.push({ pfad: BRAND.fenster, art: "rgba" });
    dateien.push({ pfad: KATALOG_JSON, art: "json" });
    return dateien;
}

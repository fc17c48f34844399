#!/usr/bin/env node
// Draws every picture of the catalogue into web/generated/ (the web build's public folder), once per
// change of its sources: the output is stamped with a hash of this folder's code and of the versions of
// the two rasterisers, and a run whose hash matches the stamp does nothing. The 3D models, their stills and
// the film and song follow with a stamp of their own (medien.mjs), so that neither redraws the other.
//
//   node tools/assets/generate.mjs                 build (or keep) web/generated/
//   node tools/assets/generate.mjs --out DIR       draw into DIR, unconditionally (with the models and media)
//   node tools/assets/generate.mjs --only quonda/ja --out DIR
//                                                  only the named motion (or pose) of one figure
//   node tools/assets/generate.mjs --sheet FILE    write contact sheets (PNG) of everything drawn, and nothing
//                                                  else unless --out is given too (--only NAME: the sheets
//                                                  whose name starts with NAME, such as lui or omni2d)
//
// SVG is rasterised by rsvg-convert (librsvg), PNG turned into lossless WebP by cwebp, both from Debian.
// The same sources and tool versions give the same bytes.
import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdir, mkdtemp, readdir, readFile, rename, rm, writeFile } from "node:fs/promises";
import { cpus, tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import {
    BRAND, FLUG, FLUG_MANIFEST, FRAME_FIGURES, KATALOG_JSON, MOTIONS, OMNI2D, POSES, UEBERHOEHE, WELTEN, flugManifest, flugPfad, framePfad,
    frameNummer, katalogDaten, omniFramePfad, posePfad, vorschauPfad, weltPfad,
} from "./katalog.mjs";
import { zeichne, BREITE, HOEHE } from "./puppet.mjs";
import { logo, tray } from "./brand.mjs";
import * as quonda from "./quonda.mjs";
import * as nova from "./nova.mjs";
import * as lui from "./lui.mjs";
import * as pico from "./pico.mjs";
import * as dera from "./dera.mjs";
import * as omni2d from "./omni2d.mjs";
import * as flug from "./flug.mjs";
import { welten } from "./welten.mjs";
import { NICHT_2D, medienBauen, medienZeichnen } from "./medien.mjs";
import { MEDIEN, MODELLE, POSEN_3D } from "./katalog3d.mjs";

const run = promisify(execFile);
const hier = dirname(fileURLToPath(import.meta.url));
const wurzel = resolve(hier, "../..");
const FIGUREN = { quonda, nova, lui, pico, dera };

// One frame or pose of a figure as SVG; "atmen" on its taller canvas where the figure has one.
function figurSvg(figur, p, motion = null) {
    const f = FIGUREN[figur];
    return zeichne(p, f.farben, { bau: f.bau, faktor: motion === "atmen" ? UEBERHOEHE[figur] ?? 1 : 1 });
}

function argumente(argv) {
    const a = { out: null, only: null, sheet: null };
    for (let i = 0; i < argv.length; i++) {
        const k = argv[i];
        if (k === "--out" || k === "--only" || k === "--sheet") {
            if (i + 1 >= argv.length) throw new Error(`${k} needs a value`);
            a[k.slice(2)] = argv[++i];
        } else throw new Error(`unknown argument ${k}`);
    }
    return a;
}

async function werkzeugVersionen() {
    const rsvg = await run("rsvg-convert", ["--version"]).catch(() => null);
    const webp = await run("cwebp", ["-version"]).catch(() => null);
    const dwebp = await run("dwebp", ["-version"]).catch(() => null);
    if (!rsvg || !webp || !dwebp)
        throw new Error("rsvg-convert, cwebp and dwebp are needed (Debian packages librsvg2-bin and webp; scripts/setup installs them)");
    return `${rsvg.stdout.trim()}|${webp.stdout.trim()}|${dwebp.stdout.trim()}`;
}

async function quellHash(versionen) {
    const h = createHash("sha256");
    h.update(versionen);
    for (const name of (await readdir(hier)).filter((d) => d.endsWith(".mjs") && !NICHT_2D.includes(d)).sort()) {
        h.update(name);
        h.update(await readFile(join(hier, name)));
    }
    return h.digest("hex");
}

// Ziru's sprites: {pfad, svg} for every file below assets/omni2d/.
function omniSprites() {
    const liste = [];
    for (const [zyklus, anzahl] of Object.entries(OMNI2D.zyklen)) {
        const bilder = omni2d.zyklen[zyklus];
        if (bilder.length !== anzahl) throw new Error(`omni2d/${zyklus}: ${bilder.length} frames drawn, ${anzahl} expected`);
        bilder.forEach((z, i) => liste.push({ pfad: omniFramePfad(zyklus, i + 1), svg: omni2d.sprite(z) }));
    }
    for (const b of OMNI2D.blick) {
        const [a, v] = b.split("-").map(Number);
        liste.push({ pfad: `assets/omni2d/blick/${b}.webp`, svg: omni2d.sprite(omni2d.blick(a, v)) });
    }
    for (const s of OMNI2D.stills) {
        const svg = s === "liegt-links" ? omni2d.sprite(omni2d.stills.liegt, { gespiegelt: true })
            : omni2d.sprite(omni2d.stills[s], { ansicht: s === "vorne" ? "vorne" : "seite" });
        liste.push({ pfad: `assets/omni2d/${s}.webp`, svg });
    }
    for (const r of OMNI2D.reserve) liste.push({ pfad: `assets/omni2d/reserve/${r}.webp`, svg: omni2d.sprite(omni2d.reserve[r]) });
    return liste;
}

// The box of pixels an SVG covers (alpha above 8): {x0, y0, x1, y1}, x1 and y1 exclusive.
async function bedeckt(svg, arbeit, name) {
    const basis = join(arbeit, `mass-${name}`);
    await writeFile(`${basis}.svg`, svg);
    await run("rsvg-convert", ["--format", "png", "--output", `${basis}.png`, `${basis}.svg`]);
    await run("cwebp", ["-quiet", "-lossless", "-exact", "-z", "0", "-metadata", "none", `${basis}.png`, "-o", `${basis}.webp`]);
    await run("dwebp", ["-quiet", "-pam", `${basis}.webp`, "-o", `${basis}.pam`]);
    const pam = await readFile(`${basis}.pam`);
    const ende = pam.indexOf("ENDHDR\n") + "ENDHDR\n".length;
    const kopf = pam.subarray(0, ende).toString();
    const w = Number(/WIDTH (\d+)/.exec(kopf)[1]);
    const h = Number(/HEIGHT (\d+)/.exec(kopf)[1]);
    const box = { x0: w, y0: h, x1: 0, y1: 0 };
    for (let y = 0; y < h; y++)
        for (let x = 0; x < w; x++)
            if (pam[ende + (y * w + x) * 4 + 3] > 8) {
                box.x0 = Math.min(box.x0, x);
                box.y0 = Math.min(box.y0, y);
                box.x1 = Math.max(box.x1, x + 1);
                box.y1 = Math.max(box.y1, y + 1);
            }
    if (box.x1 <= box.x0) throw new Error(`${name}: nothing drawn`);
    return box;
}

// Dud's flight views, each measured on a large canvas and then placed on its own: {pfad, svg, name}.
async function flugAnsichten() {
    const arbeit = await mkdtemp(join(tmpdir(), "quonda-flug-"));
    try {
        const liste = [];
        for (const [name, [w, h]] of Object.entries(FLUG.ansichten)) {
            const box = await bedeckt(flug.rohSvg(name), arbeit, name);
            liste.push({ pfad: flugPfad(name), name, ...flug.ansichtSvg(name, w, h, box, FLUG.massstab) });
        }
        return liste;
    } finally {
        await rm(arbeit, { recursive: true, force: true });
    }
}

// Everything to draw: {pfad, svg, art} with art "png", "webp", "svg" (the source as it is) or "rgba", or
// {pfad, text, art: "json"}.
async function auftraege(only) {
    const liste = [];
    for (const [figur, motions] of Object.entries(FRAME_FIGURES)) {
        const f = FIGUREN[figur];
        for (const motion of motions) {
            if (only && only !== `${figur}/${motion}`) continue;
            const bilder = f.motions[motion];
            if (!bilder || bilder.length !== MOTIONS[motion])
                throw new Error(`${figur}/${motion}: ${bilder?.length ?? 0} frames drawn, ${MOTIONS[motion]} expected`);
            bilder.forEach((p, i) => liste.push({ pfad: framePfad(figur, motion, i + 1), svg: figurSvg(figur, p, motion), art: "webp" }));
            liste.push({ pfad: vorschauPfad(figur, motion), svg: figurSvg(figur, bilder[f.vorschau[motion] - 1], motion), art: "webp" });
        }
        for (const name of POSES) {
            if (only && only !== `${figur}/${name}`) continue;
            if (!f.poses[name]) throw new Error(`${figur}: pose "${name}" is not drawn`);
            liste.push({ pfad: posePfad(figur, name), svg: figurSvg(figur, f.poses[name]), art: "png" });
        }
    }
    if (!only || only === "omni2d") for (const s of omniSprites()) liste.push({ ...s, art: "webp" });
    if (!only || only === "flug") {
        for (const a of await flugAnsichten()) liste.push({ pfad: a.pfad, svg: a.svg, art: "webp" });
        liste.push({ pfad: FLUG_MANIFEST, text: `${JSON.stringify(flugManifest(), null, 2)}\n`, art: "json" });
    }
    if (!only || only === "welten") for (const welt of WELTEN) liste.push({ pfad: weltPfad(welt), svg: welten[welt](), art: "png" });
    if (!only) {
        const farben = quonda.farben;
        liste.push({ pfad: BRAND.logo, svg: logo(farben, 256), art: "png" });
        for (const s of BRAND.symbole) liste.push({ pfad: s.pfad, svg: logo(farben, s.groesse), art: "png" });
        for (const s of BRAND.tray) liste.push({ pfad: s.pfad, svg: tray(farben, s.groesse), art: "png" });
        liste.push({ pfad: BRAND.skalierbar, svg: logo(farben, 256), art: "svg" });
        liste.push({ pfad: BRAND.fenster, svg: logo(farben, 32), art: "rgba" });
        liste.push({ pfad: KATALOG_JSON, text: `${JSON.stringify(katalogDaten())}\n`, art: "json" });
    }
    return liste;
}

async function zeichnen(auftrag, ziel, arbeit) {
    const datei = join(ziel, auftrag.pfad);
    await mkdir(dirname(datei), { recursive: true });
    if (auftrag.art === "svg") {
        await writeFile(datei, auftrag.svg);
        return;
    }
    if (auftrag.art === "json") {
        await writeFile(datei, auftrag.text);
        return;
    }
    const basis = join(arbeit, auftrag.pfad.replaceAll("/", "_"));
    await writeFile(`${basis}.svg`, auftrag.svg);
    const png = auftrag.art === "png" ? datei : `${basis}.png`;
    await run("rsvg-convert", ["--format", "png", "--output", png, `${basis}.svg`]);
    if (auftrag.art === "webp") {
        await run("cwebp", ["-quiet", "-lossless", "-exact", "-z", "6", "-metadata", "none", png, "-o", datei]);
    } else if (auftrag.art === "rgba") {
        // Straight RGBA samples: through a lossless WebP, whose decoder writes them as a PAM file.
        await run("cwebp", ["-quiet", "-lossless", "-exact", "-metadata", "none", png, "-o", `${basis}.webp`]);
        await run("dwebp", ["-quiet", "-pam", `${basis}.webp`, "-o", `${basis}.pam`]);
        const pam = await readFile(`${basis}.pam`);
        const ende = pam.indexOf("ENDHDR\n");
        if (ende < 0) throw new Error(`${auftrag.pfad}: the decoder wrote no PAM header`);
        await writeFile(datei, pam.subarray(ende + "ENDHDR\n".length));
    }
}

async function alleZeichnen(liste, ziel) {
    const arbeit = await mkdtemp(join(tmpdir(), "quonda-assets-"));
    try {
        let naechster = 0;
        const arbeiter = Array.from({ length: Math.max(1, cpus().length) }, async () => {
            while (naechster < liste.length) await zeichnen(liste[naechster++], ziel, arbeit);
        });
        await Promise.all(arbeiter);
    } finally {
        await rm(arbeit, { recursive: true, force: true });
    }
}

// A page that shows every picture: each figure's frames and poses, Ziru's sprites, Dud's flight views around a
// compass and the worlds. It lives beside the web app's pages, so that Vite's development server serves it at
// /kontaktbogen.html, and its paths lead into the output folder relative to it, so it also works opened as a
// file (`vor` leads from the page to the pictures); the release build takes only the two pages of the application and never ships it.
function kontaktbogen(vor = "") {
    const bild = (pfad, titel, stil = "") => `<figure${stil}><img src="${vor}${pfad}" alt="${titel}"><figcaption>${titel}</figcaption></figure>`;
    let html = `<!doctype html><html lang="de"><head><meta charset="utf-8"><title>Figuren – Kontaktbogen</title>`
        + `<style>body{font:14px system-ui,sans-serif;background:#1b1e2e;color:#e8eefc;margin:24px}`
        + `h2{margin:28px 0 8px}figure{display:inline-block;margin:4px;text-align:center;vertical-align:bottom}`
        + `img{height:192px;background:repeating-conic-gradient(#2a2e44 0 25%,#323750 0 50%) 0 0/24px 24px;border-radius:6px}`
        + `.sprites img{height:128px}.welten img{height:300px;background:none}`
        + `.kompass{position:relative;width:900px;height:900px}.kompass figure{position:absolute;transform:translate(-50%,-50%);margin:0}`
        + `.kompass img{height:auto}`
        + `figcaption{font-size:11px;opacity:.7}</style></head><body><h1>Figuren</h1>`;
    for (const [figur, motions] of Object.entries(FRAME_FIGURES)) {
        html += `<section class="figur" id="${figur}"><h2>${figur}: Bewegungen</h2>`;
        for (const m of motions) {
            html += `<div class="bewegung"><strong>${m}</strong><br>`;
            for (let i = 1; i <= MOTIONS[m]; i++) html += bild(framePfad(figur, m, i), frameNummer(i));
            html += bild(vorschauPfad(figur, m), "vorschau") + `</div>`;
        }
        html += `<h2>${figur}: Posen</h2>`;
        for (const p of POSES) html += bild(posePfad(figur, p), p);
        html += `</section>`;
    }
    html += `<section class="sprites" id="omni2d"><h2>omni: Sprites</h2>`;
    for (const [zyklus, anzahl] of Object.entries(OMNI2D.zyklen)) {
        html += `<div><strong>${zyklus}</strong><br>`;
        for (let i = 1; i <= anzahl; i++) html += bild(omniFramePfad(zyklus, i), frameNummer(i));
        html += `</div>`;
    }
    html += `<div class="blick"><strong>blick</strong><br>`;
    for (const v of [0, 1, 2]) html += [0, 1, 2, 3, 4].map((a) => bild(`assets/omni2d/blick/${a}-${v}.webp`, `${a}-${v}`)).join("") + `<br>`;
    html += `</div><div><strong>stills</strong><br>` + OMNI2D.stills.map((s) => bild(`assets/omni2d/${s}.webp`, s)).join("")
        + `</div><div><strong>reserve</strong><br>` + OMNI2D.reserve.map((r) => bild(`assets/omni2d/reserve/${r}.webp`, String(r))).join("") + `</div></section>`;
    // The flight views at half their size, the compass directions around the middle where Dud comes and goes.
    html += `<section id="flug"><h2>lui: Flugansichten</h2><div class="kompass">`;
    const kompass = ["rechts", "rechts-unten", "unten", "links-unten", "links", "links-oben", "oben", "rechts-oben"];
    const mitte = { frontal: [-90, 0], rueckwaerts: [90, 0] };
    for (const [name, [w, h]] of Object.entries(FLUG.ansichten)) {
        const k = kompass.indexOf(name);
        let x;
        let y;
        if (k >= 0) [x, y] = [450 + Math.cos((k * Math.PI) / 4) * 330, 450 + Math.sin((k * Math.PI) / 4) * 330];
        else if (mitte[name]) [x, y] = [450 + mitte[name][0], 450 + mitte[name][1]];
        else continue;
        html += `<figure style="left:${Math.round(x)}px;top:${Math.round(y)}px"><img src="${vor}${flugPfad(name)}" alt="${name}" style="width:${w / 2}px"><figcaption>${name}</figcaption></figure>`;
    }
    html += `</div><div class="weitere">`;
    for (const [name, [w]] of Object.entries(FLUG.ansichten))
        if (name.includes("-von-") || name.includes("geneigt")) html += `<figure><img src="${vor}${flugPfad(name)}" alt="${name}" style="height:auto;width:${w / 2}px"><figcaption>${name}</figcaption></figure>`;
    html += `</div></section><section class="welten" id="welten"><h2>Welten</h2>` + WELTEN.map((w) => bild(weltPfad(w), w)).join("") + `</section>`;
    // The 3D figures' stills, rendered from their models, and the film with its trailer and song.
    for (const figur of Object.keys(MODELLE))
        html += `<section class="figur3d" id="${figur}-3d"><h2>${figur}: 3D-Posen</h2>` + POSEN_3D.map((p) => bild(posePfad(figur, p), p)).join("") + `</section>`;
    html += `<section id="film"><h2>Film</h2><video controls width="640" poster="${vor}${MEDIEN.poster}" src="${vor}${MEDIEN.film}"></video> `
        + `<video controls width="320" poster="${vor}${MEDIEN.poster}" src="${vor}${MEDIEN.trailer}"></video><br><audio controls src="${vor}${MEDIEN.lied}"></audio></section>`;
    return html + `</body></html>\n`;
}

// Contact sheets to look at: one PNG per figure (every frame of every motion in rows, then the poses) and
// one each for the sprites, the flight views and the worlds, on a checkerboard. FILE "bogen.png" gives
// "bogen-quonda-1.png", "bogen-omni2d.png" and so on.
function bogenSvg(reihen, zelleH) {
    const links = 130;
    let breite = 0;
    let y = 0;
    let inhalt = "";
    let nr = 0;
    for (const r of reihen) {
        const h = r.zelleH ?? zelleH;
        let x = links;
        inhalt += `<text x="6" y="${y + 24}" font-family="sans-serif" font-size="15" fill="#111">${r.titel}</text>`;
        for (const svg of r.bilder) {
            const w0 = Number(/width="([\d.]+)"/.exec(svg)[1]);
            const h0 = Number(/height="([\d.]+)"/.exec(svg)[1]);
            const w = Math.round((w0 * h) / Math.max(h0, 1));
            // Every picture defines the same gradient names; make them unique within the sheet.
            const p = `b${nr++}-`;
            const innen = svg.replace(/^<svg[^>]*>/, "").replace(/<\/svg>$/, "").replaceAll(' id="', ` id="${p}`).replaceAll("url(#", `url(#${p}`);
            inhalt += `<rect x="${x}" y="${y}" width="${w}" height="${h}" fill="none" stroke="#9aa0b4" stroke-width="1"/>`
                + `<svg x="${x}" y="${y}" width="${w}" height="${h}" viewBox="0 0 ${w0} ${h0}">${innen}</svg>`;
            x += w + 6;
        }
        breite = Math.max(breite, x);
        y += h + 6;
    }
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${breite}" height="${y}">`
        + `<defs><pattern id="k" width="24" height="24" patternUnits="userSpaceOnUse"><rect width="24" height="24" fill="#d8dbe6"/><rect width="12" height="12" fill="#c5c9d8"/><rect x="12" y="12" width="12" height="12" fill="#c5c9d8"/></pattern></defs>`
        + `<rect width="${breite}" height="${y}" fill="url(#k)"/>${inhalt}</svg>`;
}

async function bogenPng(datei, nur) {
    const boegen = {};
    for (const [figur, motions] of Object.entries(FRAME_FIGURES)) {
        const f = FIGUREN[figur];
        const reihen = motions.map((m) => ({ titel: m, bilder: f.motions[m].map((p) => figurSvg(figur, p, m)) }));
        const posen = POSES.map((p) => figurSvg(figur, f.poses[p]));
        for (let i = 0; i < posen.length; i += 8) reihen.push({ titel: i === 0 ? "posen" : "", bilder: posen.slice(i, i + 8) });
        // Two pages per figure, so that each can be looked at in one piece.
        boegen[`${figur}-1`] = bogenSvg(reihen.slice(0, 11), 200);
        boegen[`${figur}-2`] = bogenSvg(reihen.slice(11), 200);
    }
    const sprites = omniSprites();
    const reihe = (titel, vorsilbe) => ({ titel, bilder: sprites.filter((s) => s.pfad.startsWith(`assets/omni2d/${vorsilbe}`)).map((s) => s.svg) });
    boegen.omni2d = bogenSvg([
        ...Object.keys(OMNI2D.zyklen).map((z) => reihe(z, `${z}/`)),
        ...[0, 1, 2].map((v) => ({ titel: v === 0 ? "blick" : "", bilder: [0, 1, 2, 3, 4].map((a) => omni2d.sprite(omni2d.blick(a, v))) })),
        { titel: "stills", bilder: OMNI2D.stills.map((s) => sprites.find((x) => x.pfad === `assets/omni2d/${s}.webp`).svg) },
        reihe("reserve", "reserve/"),
    ], 160);
    if (!nur || nur.startsWith("flug")) {
        const ansichten = await flugAnsichten();
        const zeile = (namen) => ({ titel: "", zelleH: 200, bilder: namen.map((n) => ansichten.find((a) => a.name === n).svg) });
        boegen.flug = bogenSvg([
            { ...zeile(["links-oben", "oben", "rechts-oben"]), titel: "flug (kompass)" },
            zeile(["links", "frontal", "rueckwaerts", "rechts"]),
            zeile(["links-unten", "unten", "rechts-unten"]),
            { ...zeile(["links-von-oben", "rechts-von-oben", "links-von-unten", "rechts-von-unten"]), titel: "von oben/unten" },
            { ...zeile(["frontal-links-geneigt", "frontal-rechts-geneigt"]), titel: "geneigt" },
        ], 200);
        console.log(ansichten.map((a) => `${a.name} ${a.massstab.toFixed(3)}`).join(", "));
    }
    boegen.welten = bogenSvg([
        { titel: "welten", bilder: WELTEN.slice(0, 2).map((w) => welten[w]()) },
        { titel: "", bilder: WELTEN.slice(2, 4).map((w) => welten[w]()) },
        { titel: "", bilder: WELTEN.slice(4).map((w) => welten[w]()) },
    ], 500);
    const arbeit = await mkdtemp(join(tmpdir(), "quonda-bogen-"));
    try {
        for (const [name, svg] of Object.entries(boegen)) {
            if (nur && !name.startsWith(nur)) continue;
            await writeFile(join(arbeit, `${name}.svg`), svg);
            await run("rsvg-convert", ["--format", "png", "--output", datei.replace(/(\.png)?$/, `-${name}.png`), join(arbeit, `${name}.svg`)], { maxBuffer: 1 << 26 });
        }
    } finally {
        await rm(arbeit, { recursive: true, force: true });
    }
}

async function main() {
    const a = argumente(process.argv.slice(2));
    const versionen = await werkzeugVersionen();
    if (a.sheet) {
        await bogenPng(resolve(a.sheet), a.only);
        if (!a.out) return;
    }
    if (a.out || a.only) {
        const ziel = resolve(a.out ?? join(tmpdir(), "quonda-assets"));
        await alleZeichnen(await auftraege(a.only), ziel);
        if (!a.only) {
            await medienZeichnen(ziel, ziel);
            await writeFile(join(ziel, "kontaktbogen.html"), kontaktbogen());
        }
        return;
    }
    const ziel = join(wurzel, "web", "generated");
    const stempel = join(wurzel, "web", "generated.stamp");
    await writeFile(join(wurzel, "web", "kontaktbogen.html"), kontaktbogen("generated/"));
    const hash = await quellHash(versionen);
    const alt = await readFile(stempel, "utf8").catch(() => "");
    if (alt.trim() !== hash) await bilderZeichnen(ziel, stempel, hash);
    await medienBauen(wurzel);
}

async function bilderZeichnen(ziel, stempel, hash) {
    // Drawn into a fresh folder that replaces the old one only when everything is there.
    const neu = `${ziel}.neu`;
    await rm(neu, { recursive: true, force: true });
    await alleZeichnen(await auftraege(null), neu);
    await rm(ziel, { recursive: true, force: true });
    await rename(neu, ziel);
    await writeFile(stempel, `${hash}\n`);
    console.log(`figures drawn into ${ziel}`);
}

main().catch((e) => {
    console.error(`tools/assets: ${e.message}`);
    process.exit(1);
});

#!/usr/bin/env node
// Draws every picture of the catalogue into web/generated/ (the web build's public folder), once per
// change of its sources: the output is stamped with a hash of this folder's code and of the versions of
// the two rasterisers, and a run whose hash matches the stamp does nothing.
//
//   node tools/assets/generate.mjs                 build (or keep) web/generated/
//   node tools/assets/generate.mjs --out DIR       draw into DIR, unconditionally
//   node tools/assets/generate.mjs --only quonda/ja --out DIR
//                                                  only the named motion (or pose) of one figure
//   node tools/assets/generate.mjs --sheet FILE    also write a contact sheet of every frame as PNG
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

import { BRAND, FRAME_FIGURES, KATALOG_JSON, MOTIONS, POSES, framePfad, katalogDaten, frameNummer, posePfad, vorschauPfad } from "./katalog.mjs";
import { zeichne, BREITE, HOEHE } from "./puppet.mjs";
import { logo, tray } from "./brand.mjs";
import * as quonda from "./quonda.mjs";

const run = promisify(execFile);
const hier = dirname(fileURLToPath(import.meta.url));
const wurzel = resolve(hier, "../..");
const FIGUREN = { quonda };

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
    for (const name of (await readdir(hier)).filter((d) => d.endsWith(".mjs")).sort()) {
        h.update(name);
        h.update(await readFile(join(hier, name)));
    }
    return h.digest("hex");
}

// Everything to draw: {pfad, svg, art} with art "png", "webp", "svg" (the source as it is), "rgba" or
// "json" (the catalogue's data, written as it is).
function auftraege(only) {
    const liste = [];
    for (const [figur, motions] of Object.entries(FRAME_FIGURES)) {
        const f = FIGUREN[figur];
        for (const motion of motions) {
            if (only && only !== `${figur}/${motion}`) continue;
            const bilder = f.motions[motion];
            if (!bilder || bilder.length !== MOTIONS[motion])
                throw new Error(`${figur}/${motion}: ${bilder?.length ?? 0} frames drawn, ${MOTIONS[motion]} expected`);
            bilder.forEach((p, i) => liste.push({ pfad: framePfad(figur, motion, i + 1), svg: zeichne(p, f.farben), art: "webp" }));
            liste.push({ pfad: vorschauPfad(figur, motion), svg: zeichne(bilder[f.vorschau[motion] - 1], f.farben), art: "webp" });
        }
        for (const name of POSES) {
            if (only && only !== `${figur}/${name}`) continue;
            if (!f.poses[name]) throw new Error(`${figur}: pose "${name}" is not drawn`);
            liste.push({ pfad: posePfad(figur, name), svg: zeichne(f.poses[name], f.farben), art: "png" });
        }
    }
    if (!only) {
        const farben = quonda.farben;
        liste.push({ pfad: BRAND.logo, svg: logo(farben, 256), art: "png" });
        for (const s of BRAND.symbole) liste.push({ pfad: s.pfad, svg: logo(farben, s.groesse), art: "png" });
        for (const s of BRAND.tray) liste.push({ pfad: s.pfad, svg: tray(farben, s.groesse), art: "png" });
        liste.push({ pfad: BRAND.skalierbar, svg: logo(farben, 256), art: "svg" });
        liste.push({ pfad: BRAND.fenster, svg: logo(farben, 32), art: "rgba" });
        liste.push({ pfad: KATALOG_JSON, svg: `${JSON.stringify(katalogDaten())}\n`, art: "json" });
    }
    return liste;
}

async function zeichnen(auftrag, ziel, arbeit) {
    const datei = join(ziel, auftrag.pfad);
    await mkdir(dirname(datei), { recursive: true });
    if (auftrag.art === "svg" || auftrag.art === "json") {
        await writeFile(datei, auftrag.svg);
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

// A page that shows every frame and pose, for looking at the figures. It lives beside the web app's pages, so
// that Vite's development server serves it at /kontaktbogen.html; the release build takes only the two pages
// of the application and never ships it.
function kontaktbogen() {
    let html = `<!doctype html><html lang="de"><head><meta charset="utf-8"><title>Figuren – Kontaktbogen</title>`
        + `<style>body{font:14px system-ui,sans-serif;background:#1b1e2e;color:#e8eefc;margin:24px}`
        + `h2{margin:28px 0 8px}figure{display:inline-block;margin:4px;text-align:center}`
        + `img{height:192px;background:repeating-conic-gradient(#2a2e44 0 25%,#323750 0 50%) 0 0/24px 24px;border-radius:6px}`
        + `figcaption{font-size:11px;opacity:.7}</style></head><body><h1>Figuren</h1>`;
    for (const [figur, motions] of Object.entries(FRAME_FIGURES)) {
        html += `<h2>${figur}: Bewegungen</h2>`;
        for (const m of motions) {
            html += `<div><strong>${m}</strong><br>`;
            for (let i = 1; i <= MOTIONS[m]; i++)
                html += `<figure><img src="/${framePfad(figur, m, i)}" alt=""><figcaption>${frameNummer(i)}</figcaption></figure>`;
            html += `</div>`;
        }
        html += `<h2>${figur}: Posen</h2>`;
        for (const p of POSES) html += `<figure><img src="/${posePfad(figur, p)}" alt=""><figcaption>${p}</figcaption></figure>`;
    }
    return html + `</body></html>\n`;
}

// One big PNG with every frame of every motion in rows, on a checkerboard, to look at.
async function bogenPng(datei) {
    const klein = 0.5;
    const w = BREITE * klein;
    const h = HOEHE * klein;
    const reihen = [];
    for (const [figur, motions] of Object.entries(FRAME_FIGURES)) {
        const f = FIGUREN[figur];
        for (const m of motions) reihen.push({ titel: m, bilder: f.motions[m], farben: f.farben });
        const posen = POSES.map((p) => f.poses[p]);
        for (let i = 0; i < posen.length; i += 8) reihen.push({ titel: i === 0 ? "posen" : "", bilder: posen.slice(i, i + 8), farben: f.farben });
    }
    const spalten = 8;
    const links = 110;
    const breite = links + spalten * w;
    const hoehe = reihen.length * h;
    let svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${breite}" height="${hoehe}">`
        + `<defs><pattern id="k" width="24" height="24" patternUnits="userSpaceOnUse"><rect width="24" height="24" fill="#d8dbe6"/><rect width="12" height="12" fill="#c5c9d8"/><rect x="12" y="12" width="12" height="12" fill="#c5c9d8"/></pattern></defs>`
        + `<rect width="${breite}" height="${hoehe}" fill="url(#k)"/>`;
    reihen.forEach((r, zeile) => {
        svg += `<text x="6" y="${zeile * h + 24}" font-family="sans-serif" font-size="15" fill="#111">${r.titel}</text>`;
        r.bilder.forEach((p, i) => {
            const innen = zeichne(p, r.farben).replace(/^<svg[^>]*>/, "").replace(/<\/svg>$/, "");
            svg += `<svg x="${links + i * w}" y="${zeile * h}" width="${w}" height="${h}" viewBox="0 0 ${BREITE} ${HOEHE}">${innen}</svg>`;
        });
    });
    svg += `</svg>`;
    const arbeit = await mkdtemp(join(tmpdir(), "quonda-bogen-"));
    try {
        await writeFile(join(arbeit, "bogen.svg"), svg);
        await run("rsvg-convert", ["--format", "png", "--output", datei, join(arbeit, "bogen.svg")], { maxBuffer: 1 << 26 });
    } finally {
        await rm(arbeit, { recursive: true, force: true });
    }
}

async function main() {
    const a = argumente(process.argv.slice(2));
    const versionen = await werkzeugVersionen();
    if (a.sheet) await bogenPng(resolve(a.sheet));
    if (a.out || a.only) {
        const ziel = resolve(a.out ?? join(tmpdir(), "quonda-assets"));
        await alleZeichnen(auftraege(a.only), ziel);
        if (!a.only) await writeFile(join(ziel, "kontaktbogen.html"), kontaktbogen());
        return;
    }
    const ziel = join(wurzel, "web", "generated");
    const stempel = join(wurzel, "web", "generated.stamp");
    await writeFile(join(wurzel, "web", "kontaktbogen.html"), kontaktbogen());
    const hash = await quellHash(versionen);
    const alt = await readFile(stempel, "utf8").catch(() => "");
    if (alt.trim() === hash) return;
    // Drawn into a fresh folder that replaces the old one only when everything is there.
    const neu = `${ziel}.neu`;
    await rm(neu, { recursive: true, force: true });
    await alleZeichnen(auftraege(null), neu);
    await rm(ziel, { recursive: true, force: true });
    await rename(neu, ziel);
    await writeFile(stempel, `${hash}\n`);
    console.log(`figures drawn into ${ziel}`);
}

main().catch((e) => {
    console.error(`tools/assets: ${e.message}`);
    process.exit(1);
});

// Checks the drawn pictures against the catalogue: every file is there at its size; figures have an alpha
// channel and keep a transparent border (nothing is cut off at the edge), worlds are opaque; folders hold
// exactly their files; motions move and loops close; figures are painted in their companion colour; the
// flight views match their manifest; two runs give the same bytes. Reads web/generated/ (or the folder in
// QUONDA_ASSETS_DIR); run by ctest after the build.
import { execFile } from "node:child_process";
import { mkdtemp, readdir, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { inflateSync } from "node:zlib";
import assert from "node:assert/strict";
import test from "node:test";

import {
    BRAND, FIGUR_FARBEN, FLUG_MANIFEST, FRAME_FIGURES, KATALOG_JSON, MOTIONS, OMNI2D, alleDateien, frameNummer, framePfad,
    katalogDaten, omniFramePfad,
} from "./katalog.mjs";
import { alleMedienDateien } from "./katalog3d.mjs";
import { SCHLEIFEN } from "./familie.mjs";

const run = promisify(execFile);
const hier = dirname(fileURLToPath(import.meta.url));
const ordner = resolve(process.env.QUONDA_ASSETS_DIR ?? join(hier, "../../web/generated"));

// A decoded picture: width, height and straight RGBA samples.
async function webpLesen(datei) {
    const { stdout } = await run("dwebp", ["-quiet", "-pam", datei, "-o", "-"], { encoding: "buffer", maxBuffer: 1 << 26 });
    const ende = stdout.indexOf("ENDHDR\n");
    const kopf = stdout.subarray(0, ende).toString();
    const w = Number(/WIDTH (\d+)/.exec(kopf)[1]);
    const h = Number(/HEIGHT (\d+)/.exec(kopf)[1]);
    assert.match(kopf, /TUPLTYPE RGB_ALPHA/);
    return { w, h, rgba: stdout.subarray(ende + 7) };
}

// PNG as rsvg-convert writes it: 8-bit RGBA, or RGB where nothing is transparent (alpha then 255).
function pngLesen(bytes) {
    assert.equal(bytes.subarray(1, 4).toString(), "PNG");
    let pos = 8;
    let w = 0;
    let h = 0;
    let kanaele = 4;
    const daten = [];
    while (pos < bytes.length) {
        const laenge = bytes.readUInt32BE(pos);
        const art = bytes.subarray(pos + 4, pos + 8).toString();
        const inhalt = bytes.subarray(pos + 8, pos + 8 + laenge);
        if (art === "IHDR") {
            w = inhalt.readUInt32BE(0);
            h = inhalt.readUInt32BE(4);
            assert.ok(inhalt[8] === 8 && [2, 6].includes(inhalt[9]) && inhalt[12] === 0, "8-bit RGB or RGBA, not interlaced");
            kanaele = inhalt[9] === 6 ? 4 : 3;
        } else if (art === "IDAT") daten.push(inhalt);
        pos += 12 + laenge;
    }
    const roh = inflateSync(Buffer.concat(daten));
    const zeile = w * kanaele;
    const pixel = Buffer.alloc(w * h * kanaele);
    for (let y = 0; y < h; y++) {
        const filter = roh[y * (zeile + 1)];
        const ein = roh.subarray(y * (zeile + 1) + 1, (y + 1) * (zeile + 1));
        for (let i = 0; i < zeile; i++) {
            const a = i >= kanaele ? pixel[y * zeile + i - kanaele] : 0;
            const b = y > 0 ? pixel[(y - 1) * zeile + i] : 0;
            const c = i >= kanaele && y > 0 ? pixel[(y - 1) * zeile + i - kanaele] : 0;
            let v = ein[i];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c;
                const pa = Math.abs(p - a);
                const pb = Math.abs(p - b);
                const pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            pixel[y * zeile + i] = v & 0xff;
        }
    }
    if (kanaele === 4) return { w, h, rgba: pixel };
    const rgba = Buffer.alloc(w * h * 4, 255);
    for (let i = 0; i < w * h; i++) pixel.copy(rgba, i * 4, i * 3, i * 3 + 3);
    return { w, h, rgba };
}

function randDurchsichtig({ w, h, rgba }) {
    const alpha = (x, y) => rgba[(y * w + x) * 4 + 3];
    for (let x = 0; x < w; x++) if (alpha(x, 0) || alpha(x, h - 1)) return false;
    for (let y = 0; y < h; y++) if (alpha(0, y) || alpha(w - 1, y)) return false;
    return true;
}

function sichtbar({ rgba }) {
    let n = 0;
    for (let i = 3; i < rgba.length; i += 4) if (rgba[i] > 200) n++;
    return n;
}

function opak({ rgba }) {
    for (let i = 3; i < rgba.length; i += 4) if (rgba[i] !== 255) return false;
    return true;
}

// Mean absolute difference of two pictures of one size, per pixel over the four channels.
function unterschied(a, b) {
    if (a.w !== b.w || a.h !== b.h) return Infinity;
    let s = 0;
    for (let i = 0; i < a.rgba.length; i++) s += Math.abs(a.rgba[i] - b.rgba[i]);
    return s / (a.w * a.h);
}

// The mean colour of what is painted: covered pixels without the dark outline and the white highlights.
function malfarbe({ rgba }) {
    const summe = [0, 0, 0];
    let n = 0;
    for (let i = 0; i < rgba.length; i += 4) {
        const rgb = [rgba[i], rgba[i + 1], rgba[i + 2]];
        if (rgba[i + 3] <= 200 || Math.max(...rgb) <= 110 || Math.min(...rgb) >= 235) continue;
        rgb.forEach((v, k) => (summe[k] += v));
        n++;
    }
    return summe.map((v) => v / n);
}

function farbton([r, g, b]) {
    const max = Math.max(r, g, b);
    const d = max - Math.min(r, g, b);
    if (d === 0) return 0;
    const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
    return (h * 60 + 360) % 360;
}

async function lesen({ pfad, art }) {
    const datei = join(ordner, pfad);
    const bytes = await readFile(datei).catch(() => null);
    if (!bytes) return null;
    if (art === "png") return pngLesen(bytes);
    if (art === "webp") return webpLesen(datei);
    // The SVG is checked as a desktop would show it: rendered by librsvg.
    if (art === "svg") return pngLesen((await run("rsvg-convert", ["--format", "png", datei], { encoding: "buffer", maxBuffer: 1 << 24 })).stdout);
    return { bytes };
}

// One pass over every file (each picture decoded once), collecting what the tests below check. Frames
// of a motion and of a sprite cycle are read in order, so that each can be compared with the one before.
async function befunden() {
    const b = {
        fehlend: [], groesse: [], leer: [], abgeschnitten: [], durchsichtig: [], stehen: [], offen: [], farben: {}, blick: [], json: {},
    };
    const folgen = new Map();
    for (const [figur, motions] of Object.entries(FRAME_FIGURES))
        for (const m of motions) folgen.set(framePfad(figur, m, 1), { name: `${figur}/${m}`, schleife: SCHLEIFEN.has(m), anzahl: MOTIONS[m] });
    for (const [z, anzahl] of Object.entries(OMNI2D.zyklen))
        folgen.set(omniFramePfad(z, 1), { name: `omni2d/${z}`, schleife: OMNI2D.schleifen.includes(z), anzahl });
    let folge = null;
    const dateien = alleDateien();
    // Decoding runs a few files ahead of the checks.
    const voraus = dateien.map(() => null);
    const holen = (i) => (voraus[i] ??= lesen(dateien[i]));
    for (let i = 0; i < dateien.length; i++) {
        for (let k = i; k < Math.min(dateien.length, i + 6); k++) holen(k);
        const d = dateien[i];
        const bild = await holen(i);
        voraus[i] = true;
        if (!bild) {
            b.fehlend.push(d.pfad);
            continue;
        }
        if (d.art === "json") {
            b.json[d.pfad] = JSON.parse(bild.bytes.toString());
            continue;
        }
        if (d.art === "rgba") {
            if (bild.bytes.length !== 32 * 32 * 4) b.groesse.push(d.pfad);
            continue;
        }
        if (d.w && (bild.w !== d.w || bild.h !== d.h)) b.groesse.push(`${d.pfad}: ${bild.w} × ${bild.h}, not ${d.w} × ${d.h}`);
        if (sichtbar(bild) < bild.w * bild.h * 0.02) b.leer.push(d.pfad);
        // Brand pictures are round badges that may touch their edge; everything else must not.
        if (d.opak) {
            if (!opak(bild)) b.durchsichtig.push(d.pfad);
        } else if (!d.pfad.startsWith("assets/brand/") && !randDurchsichtig(bild)) b.abgeschnitten.push(d.pfad);
        if (d.pfad.endsWith("/steht.png") || d.pfad === "assets/omni2d/steht.webp") b.farben[d.pfad.split("/").at(-2)] = malfarbe(bild);
        if (d.pfad.startsWith("assets/omni2d/blick/")) b.blick.push({ pfad: d.pfad, bild });
        if (folgen.has(d.pfad)) folge = { ...folgen.get(d.pfad), erstes: bild, letztes: bild, nr: 1, groesster: 0 };
        else if (folge && /\/\d\d\.webp$/.test(d.pfad) && folge.nr < folge.anzahl) {
            const u = unterschied(folge.letztes, bild);
            if (u < 1) b.stehen.push(`${folge.name} ${frameNummer(folge.nr)} → ${frameNummer(folge.nr + 1)}`);
            folge.groesster = Math.max(folge.groesster, u);
            folge.letztes = bild;
            folge.nr++;
            if (folge.nr === folge.anzahl && folge.schleife) {
                const zurueck = unterschied(bild, folge.erstes);
                if (zurueck > 1.25 * folge.groesster) b.offen.push(`${folge.name}: last to first ${zurueck.toFixed(1)}, steps up to ${folge.groesster.toFixed(1)}`);
            }
        }
    }
    return b;
}

const befund = await befunden();

test("the catalogue's data for the interface names every drawn figure with its motions and poses", () => {
    assert.deepEqual(befund.json[KATALOG_JSON], katalogDaten());
});

test("every file of the catalogue is drawn at its size: figures with alpha and a clear border, worlds opaque", () => {
    assert.deepEqual(befund.fehlend, [], "missing");
    assert.deepEqual(befund.groesse, [], "of the wrong size");
    assert.deepEqual(befund.leer, [], "(nearly) empty");
    assert.deepEqual(befund.abgeschnitten, [], "cut off at their edge");
    assert.deepEqual(befund.durchsichtig, [], "worlds with transparent pixels");
});

// Every asset path the interface's source names ("/assets/…" in a string or template), as a pattern: a
// template's `${…}` stands for any text within one path component, a query ("?v=4") is dropped.
async function interfacePfade() {
    const quelle = resolve(hier, "../../web/src");
    const muster = new Map();
    for (const datei of await dateienIn(quelle)) {
        if (!/\.(tsx?|css)$/.test(datei) || /\.test\.tsx?$/.test(datei)) continue;
        const text = await readFile(join(quelle, datei), "utf8");
        for (const [roh] of text.matchAll(/\/assets\/(?:\$\{[^}]*\}|[^"'`\s)?$])+/g)) {
            const teile = roh.slice(1).split(/\$\{[^}]*\}/).map((t) => t.replace(/[.*+?^()|[\]\\]/g, "\\$&"));
            const re = new RegExp(`^${teile.join("[^/]*")}$`);
            muster.set(roh, { re, wo: [...(muster.get(roh)?.wo ?? []), datei] });
        }
    }
    return muster;
}

test("every asset path the interface loads is a file of the catalogue, and it exists", async () => {
    const katalog = [...alleDateien().map((d) => d.pfad), ...alleMedienDateien()];
    const muster = await interfacePfade();
    // Guards the scan itself: the figure frames, poses, flight views and 3D models are among what it found.
    for (const p of ["/assets/anim/", "/assets/poses/", "/assets/flug/", "/assets/omni/omni.glb", "/assets/brand/logo.png"])
        assert.ok([...muster.keys()].some((k) => k.startsWith(p)), `no path beginning ${p} found in the interface`);
    const ohne = [];
    const fehlend = [];
    for (const [roh, { re, wo }] of muster) {
        const treffer = katalog.filter((p) => re.test(p));
        if (treffer.length === 0) ohne.push(`${roh} (${wo.join(", ")})`);
        for (const p of treffer) if (!(await readFile(join(ordner, p)).then(() => true, () => false))) fehlend.push(p);
    }
    assert.deepEqual(ohne, [], "paths the interface loads that the catalogue does not hold");
    assert.deepEqual([...new Set(fehlend)], [], "catalogue files the interface loads that are missing");
});

// The files below a folder, as paths relative to `wurzel`, sorted.
async function dateienIn(wurzel, pfad = "") {
    const eintraege = await readdir(join(wurzel, pfad), { withFileTypes: true, recursive: true });
    return eintraege.filter((e) => e.isFile()).map((e) => join(e.parentPath ?? e.path, e.name).slice(wurzel.length + 1)).sort();
}

const dateienUnter = (pfad) => dateienIn(ordner, pfad);

test("the five frame figures have 620 frame files and 75 poses, and only Quonda drinks", async () => {
    const figuren = ["quonda", "nova", "lui", "pico", "dera"];
    assert.deepEqual(Object.keys(FRAME_FIGURES).sort(), [...figuren].sort());
    let frames = 0;
    let posen = 0;
    for (const f of figuren) {
        frames += (await dateienUnter(`assets/anim/${f}`)).length;
        posen += (await dateienUnter(`assets/poses/${f}`)).length;
        const trinken = await readdir(join(ordner, "assets/anim", f, "trinken")).then(() => true, () => false);
        assert.equal(trinken, f === "quonda", `${f}: "trinken"`);
    }
    assert.equal(frames, 620);
    assert.equal(posen, 75);
});

test("a motion folder holds exactly its numbered frames and the preview", async () => {
    for (const [figur, motions] of Object.entries(FRAME_FIGURES)) {
        const vorhanden = await readdir(join(ordner, "assets/anim", figur));
        assert.deepEqual(vorhanden.sort(), [...motions].sort(), `${figur}: motion folders`);
        for (const m of motions) {
            const erwartet = Array.from({ length: MOTIONS[m] }, (_, i) => `${frameNummer(i + 1)}.webp`);
            assert.deepEqual((await readdir(join(ordner, "assets/anim", figur, m))).sort(), [...erwartet, "vorschau.webp"].sort(), `${figur}/${m}`);
        }
    }
});

test("breathing frames are taller by the figure's head-room, with the figure on the usual ground line", async () => {
    const faelle = [
        { figur: "quonda", w: 384, h: 512 }, { figur: "lui", w: 384, h: 512 },
        { figur: "nova", w: 420, h: 560 }, { figur: "pico", w: 441, h: 588 }, { figur: "dera", w: 399, h: 531 },
    ];
    for (const c of faelle) {
        const atmen = await webpLesen(join(ordner, framePfad(c.figur, "atmen", 1)));
        const ruhe = await webpLesen(join(ordner, framePfad(c.figur, "ruhe", 1)));
        assert.deepEqual([atmen.w, atmen.h], [c.w, c.h], c.figur);
        // Frame 1 of breathing stands at rest: its lowest covered row is as far above the bottom as at rest.
        const boden = ({ w, h, rgba }) => {
            for (let y = h - 1; y >= 0; y--) for (let x = 0; x < w; x++) if (rgba[(y * w + x) * 4 + 3] > 200) return h - y;
            return 0;
        };
        assert.ok(Math.abs(boden(atmen) - boden(ruhe)) <= 2, `${c.figur}: ground line ${boden(atmen)} vs ${boden(ruhe)}`);
    }
});

test("each figure's sitting picture is frame 1 of its standing up", async () => {
    for (const figur of Object.keys(FRAME_FIGURES)) {
        const sitzt = pngLesen(await readFile(join(ordner, `assets/poses/${figur}/sitzt.png`)));
        const frame = await webpLesen(join(ordner, framePfad(figur, "aufstehen", 1)));
        assert.ok(sitzt.rgba.equals(frame.rgba), figur);
    }
});

test("consecutive frames differ, and a looping motion's last frame leads back to its first", () => {
    assert.deepEqual(befund.stehen, [], "frames equal to the one before");
    assert.deepEqual(befund.offen, [], "loops that jump");
});

test("each figure is painted in its companion colour", () => {
    for (const figur of [...Object.keys(FRAME_FIGURES), "omni2d"]) {
        const farbe = befund.farben[figur];
        const soll = FIGUR_FARBEN[figur === "omni2d" ? "omni" : figur];
        const abstand = Math.hypot(...farbe.map((v, i) => v - soll[i]));
        const ton = Math.abs(farbton(farbe) - farbton(soll));
        assert.ok(abstand < 80, `${figur}: mean colour ${farbe.map(Math.round)} is ${abstand.toFixed(0)} from ${soll}`);
        assert.ok(Math.min(ton, 360 - ton) < 15, `${figur}: hue ${farbton(farbe).toFixed(0)}° against ${farbton(soll).toFixed(0)}°`);
    }
});

test("Ziru's sprites are exactly the 70 files, and the fifteen looks differ pairwise", async () => {
    const pfade = await dateienUnter("assets/omni2d");
    assert.equal(pfade.length, 70);
    const erwartet = [
        ...Object.entries({ fliegen: 12, laufen: 8, "fliegen-gleiten": 6, "fliegen-schnell": 6, hoch: 4, runter: 4 })
            .flatMap(([z, n]) => Array.from({ length: n }, (_, i) => `assets/omni2d/${z}/${frameNummer(i + 1)}.webp`)),
        ...[0, 1, 2, 3, 4].flatMap((a) => [0, 1, 2].map((b) => `assets/omni2d/blick/${a}-${b}.webp`)),
        ...["steht", "vorne", "liegt", "liegt-links", "hoert-zu"].map((s) => `assets/omni2d/${s}.webp`),
        ...[47, 48, 49, 50, 64, 65, 66, 67, 68, 69].map((r) => `assets/omni2d/reserve/${r}.webp`),
    ];
    assert.deepEqual(pfade, erwartet.sort());
    const gleich = [];
    for (let i = 0; i < befund.blick.length; i++)
        for (let k = i + 1; k < befund.blick.length; k++)
            if (unterschied(befund.blick[i].bild, befund.blick[k].bild) < 2) gleich.push(`${befund.blick[i].pfad} = ${befund.blick[k].pfad}`);
    assert.equal(befund.blick.length, 15);
    assert.deepEqual(gleich, []);
});

test("each flight view has its manifest's size, and the manifest names the longest edge", async () => {
    const manifest = befund.json[FLUG_MANIFEST];
    assert.equal(manifest.figur, "lui");
    assert.equal(manifest.massstab, 0.8488);
    assert.equal(manifest.laengste, 640);
    const namen = Object.keys(manifest.ansichten);
    assert.equal(namen.length, 16);
    assert.deepEqual((await readdir(join(ordner, "assets/flug/lui"))).sort(), [...namen.map((n) => `${n}.webp`), "manifest.json"].sort());
    let laengste = 0;
    for (const [name, a] of Object.entries(manifest.ansichten)) {
        assert.equal(a.datei, `${name}.webp`);
        const bild = await webpLesen(join(ordner, "assets/flug/lui", a.datei));
        assert.deepEqual([bild.w, bild.h], [a.w, a.h], name);
        laengste = Math.max(laengste, bild.w, bild.h);
    }
    assert.equal(manifest.laengste, laengste);
    assert.deepEqual(manifest.ansichten.links, { datei: "links.webp", w: 640, h: 253 });
});

test("the window icon's samples are the 32 pixel icon's", async () => {
    const symbol = pngLesen(await readFile(join(ordner, "assets/brand/symbol-32.png")));
    const roh = await readFile(join(ordner, BRAND.fenster));
    assert.equal(symbol.w, 32);
    assert.ok(roh.equals(symbol.rgba));
});

test("drawing again gives the same bytes", async () => {
    const ziel = await mkdtemp(join(tmpdir(), "quonda-assets-test-"));
    try {
        // A motion of a figure drawn on a taller canvas, the sprites, the measured flight views, the worlds.
        for (const auswahl of ["pico/atmen", "lui/wasserzauber", "omni2d", "flug", "welten"])
            await run(process.execPath, [join(hier, "generate.mjs"), "--only", auswahl, "--out", ziel]);
        const verschieden = [];
        for (const pfad of await dateienIn(ziel)) {
            const neu = await readFile(join(ziel, pfad));
            const alt = await readFile(join(ordner, pfad));
            if (!neu.equals(alt)) verschieden.push(pfad);
        }
        assert.deepEqual(verschieden, [], "differ between two runs");
    } finally {
        await rm(ziel, { recursive: true, force: true });
    }
});

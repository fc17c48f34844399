// Checks the drawn pictures against the catalogue: every file is there, has an alpha channel, keeps a
// transparent border (nothing of the figure is cut off at the edge), and motion folders hold exactly
// their frames. Reads web/generated/ (or the folder in QUONDA_ASSETS_DIR); run by ctest after the build.
import { execFile } from "node:child_process";
import { mkdtemp, readdir, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { inflateSync } from "node:zlib";
import assert from "node:assert/strict";
import test from "node:test";

import { BRAND, FRAME_FIGURES, MOTIONS, alleDateien, frameNummer, katalogDaten } from "./katalog.mjs";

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

function pngLesen(bytes) {
    assert.equal(bytes.subarray(1, 4).toString(), "PNG");
    let pos = 8;
    let w = 0;
    let h = 0;
    const daten = [];
    while (pos < bytes.length) {
        const laenge = bytes.readUInt32BE(pos);
        const art = bytes.subarray(pos + 4, pos + 8).toString();
        const inhalt = bytes.subarray(pos + 8, pos + 8 + laenge);
        if (art === "IHDR") {
            w = inhalt.readUInt32BE(0);
            h = inhalt.readUInt32BE(4);
            assert.deepEqual([inhalt[8], inhalt[9], inhalt[12]], [8, 6, 0], "8-bit RGBA, not interlaced");
        } else if (art === "IDAT") daten.push(inhalt);
        pos += 12 + laenge;
    }
    const roh = inflateSync(Buffer.concat(daten));
    const zeile = w * 4;
    const rgba = Buffer.alloc(w * h * 4);
    for (let y = 0; y < h; y++) {
        const filter = roh[y * (zeile + 1)];
        const ein = roh.subarray(y * (zeile + 1) + 1, (y + 1) * (zeile + 1));
        for (let i = 0; i < zeile; i++) {
            const a = i >= 4 ? rgba[y * zeile + i - 4] : 0;
            const b = y > 0 ? rgba[(y - 1) * zeile + i] : 0;
            const c = i >= 4 && y > 0 ? rgba[(y - 1) * zeile + i - 4] : 0;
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
            rgba[y * zeile + i] = v & 0xff;
        }
    }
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

test("every file of the catalogue is drawn, with alpha and a transparent border", async () => {
    const abgeschnitten = [];
    for (const { pfad, art } of alleDateien()) {
        const datei = join(ordner, pfad);
        const bytes = await readFile(datei).catch(() => null);
        assert.ok(bytes, `${pfad} is missing`);
        if (art === "rgba") {
            assert.equal(bytes.length, 32 * 32 * 4, pfad);
            continue;
        }
        if (art === "json") {
            assert.deepEqual(JSON.parse(bytes.toString()), katalogDaten(), pfad);
            continue;
        }
        // The SVG is checked as a desktop would show it: rendered by librsvg.
        const bild = art === "png" ? pngLesen(bytes)
            : art === "svg" ? pngLesen((await run("rsvg-convert", ["--format", "png", datei], { encoding: "buffer", maxBuffer: 1 << 24 })).stdout)
            : await webpLesen(datei);
        assert.ok(sichtbar(bild) > bild.w * bild.h * 0.02, `${pfad} is (nearly) empty`);
        // Brand pictures are round badges that may touch their edge; figures must not.
        if (!pfad.startsWith("assets/brand/") && !randDurchsichtig(bild)) abgeschnitten.push(pfad);
    }
    assert.deepEqual(abgeschnitten, [], "cut off at their edge");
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
    assert.ok(!FRAME_FIGURES.nova?.includes("trinken"), "only Quonda drinks");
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
        await run(process.execPath, [join(hier, "generate.mjs"), "--only", "quonda/ja", "--out", ziel]);
        for (const datei of await readdir(join(ziel, "assets/anim/quonda/ja"))) {
            const neu = await readFile(join(ziel, "assets/anim/quonda/ja", datei));
            const alt = await readFile(join(ordner, "assets/anim/quonda/ja", datei));
            assert.ok(neu.equals(alt), `ja/${datei} differs between two runs`);
        }
    } finally {
        await rm(ziel, { recursive: true, force: true });
    }
});

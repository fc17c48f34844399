// Checks the 3D models and the media against their catalogue: each model's skeleton under "Armature" and
// its clips exactly as named, loops that close, no validator errors, a model three.js loads with a real
// size; the 3D stills with alpha and a clear border in their figure's colour; film, trailer, poster and song
// with their codecs, lengths and closing part, a film that tells scenes and a song without silence; and
// that making them again gives the same bytes. Reads web/generated/ (or QUONDA_ASSETS_DIR).
import { execFile } from "node:child_process";
import { mkdtemp, readdir, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import assert from "node:assert/strict";
import test from "node:test";

import * as THREE from "three";
import { GLTFLoader } from "three/examples/jsm/loaders/GLTFLoader.js";
import validator from "gltf-validator";

import { FIGUR_FARBEN, posePfad } from "./katalog.mjs";
import { MEDIEN, MEDIEN_DAUER, MODELLE, POSEN_3D } from "./katalog3d.mjs";
import { filmMachen } from "./film.mjs";
import { lied } from "./lied.mjs";
import { modelleSchreiben } from "./medien.mjs";
import { FIGUREN3D, stillBreite, STILL_HOEHE } from "./posen3d.mjs";
import { stillsZeichnen } from "./stills3d.mjs";

const run = promisify(execFile);
const hier = dirname(fileURLToPath(import.meta.url));
const ordner = resolve(process.env.QUONDA_ASSETS_DIR ?? join(hier, "../../web/generated"));
const datei = (pfad) => join(ordner, pfad);

// A GLB's JSON chunk and its binary chunk.
function glbLesen(bytes) {
    assert.equal(bytes.toString("latin1", 0, 4), "glTF");
    const jsonLaenge = bytes.readUInt32LE(12);
    const json = JSON.parse(bytes.toString("utf8", 20, 20 + jsonLaenge));
    const bin = bytes.subarray(20 + jsonLaenge + 8);
    return { json, bin };
}

function accessorWerte({ json, bin }, index) {
    const a = json.accessors[index];
    const view = json.bufferViews[a.bufferView];
    assert.equal(a.componentType, 5126, "float keys");
    const n = { SCALAR: 1, VEC3: 3, VEC4: 4 }[a.type];
    const start = (view.byteOffset ?? 0) + (a.byteOffset ?? 0);
    const schritt = view.byteStride ?? n * 4;
    return Array.from({ length: a.count }, (_, i) => Array.from({ length: n }, (_, k) => bin.readFloatLE(start + i * schritt + k * 4)));
}

const modelle = {};
for (const [figur, m] of Object.entries(MODELLE)) modelle[figur] = await readFile(datei(m.pfad));

test("each model holds exactly its named bones under \"Armature\", its named clips, and loops that close", () => {
    for (const [figur, m] of Object.entries(MODELLE)) {
        const glb = glbLesen(modelle[figur]);
        const { nodes, skins, animations } = glb.json;
        const armature = nodes.findIndex((n) => n.name === "Armature");
        assert.ok(armature >= 0, `${figur}: "Armature"`);
        const unter = [];
        const sammeln = (i) => (nodes[i].children ?? []).forEach((k) => unter.push(nodes[k].name) && sammeln(k));
        sammeln(armature);
        assert.deepEqual(unter.sort(), [...m.knochen].sort(), `${figur}: bones under "Armature"`);
        assert.equal(skins.length, 1);
        assert.deepEqual(skins[0].joints.map((j) => nodes[j].name).sort(), [...m.knochen].sort(), `${figur}: joints`);
        assert.deepEqual(animations.map((a) => a.name).sort(), [...m.clips].sort(), `${figur}: clips`);
        for (const a of animations) {
            const hueftweg = a.channels.some((c) => nodes[c.target.node].name === "Hips" && c.target.path === "translation");
            if (figur !== "omni") assert.ok(hueftweg, `${figur}/${a.name}: a "Hips" translation track`);
            for (const kanal of a.channels) {
                const werte = accessorWerte(glb, a.samplers[kanal.sampler].output);
                assert.deepEqual(werte.at(-1), werte[0], `${figur}/${a.name}: ${nodes[kanal.target.node].name}.${kanal.target.path} does not close`);
            }
        }
    }
});

test("Ziru's legs are chains of hip, knee, fetlock and hoof, his wings three bones a side", () => {
    const { nodes } = glbLesen(modelle.omni).json;
    const kinder = (name) => (nodes.find((n) => n.name === name).children ?? []).map((k) => nodes[k].name);
    const faelle = [
        { what: "back legs on the hips", eltern: "Hips", kette: ["backleg", "backleg0", "backleg1", "backleg2"] },
        { what: "", eltern: "Hips", kette: ["R_backleg", "R_backleg0", "R_backleg1", "R_backleg2"] },
        { what: "front legs on the chest", eltern: "chest", kette: ["frontleg", "frontleg0", "frontleg1", "frontleg2"] },
        { what: "", eltern: "chest", kette: ["R_frontleg", "R_frontleg0", "R_frontleg1", "R_frontleg2"] },
        { what: "wings on the chest", eltern: "chest", kette: ["wing_L0", "wing_L1", "wing_L2"] },
        { what: "", eltern: "chest", kette: ["wing_R0", "wing_R1", "wing_R2"] },
        { what: "the tail on the hips", eltern: "Hips", kette: ["tail", "tailstart", "tail1", "tail2", "tail3"] },
    ];
    for (const c of faelle) {
        assert.ok(kinder(c.eltern).includes(c.kette[0]), `${c.kette[0]} under ${c.eltern}`);
        for (let i = 1; i < c.kette.length; i++) assert.ok(kinder(c.kette[i - 1]).includes(c.kette[i]), `${c.kette[i]} under ${c.kette[i - 1]}`);
    }
});

test("the glTF validator finds no error in any model, and three.js loads each with a skinned body of real size", async () => {
    for (const [figur, bytes] of Object.entries(modelle)) {
        const bericht = await validator.validateBytes(new Uint8Array(bytes));
        assert.equal(bericht.issues.numErrors, 0, `${figur}: ${JSON.stringify(bericht.issues.messages.slice(0, 3))}`);
        const puffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        const gltf = await new Promise((ok, fehler) => new GLTFLoader().parse(puffer, "", ok, fehler));
        gltf.scene.updateMatrixWorld(true);
        const koerper = [];
        gltf.scene.traverse((o) => o.isSkinnedMesh && koerper.push(o));
        assert.ok(koerper.length > 0, `${figur}: a skinned mesh`);
        const box = new THREE.Box3();
        for (const k of koerper) {
            k.computeBoundingBox();
            box.union(k.boundingBox);
        }
        const groesse = box.getSize(new THREE.Vector3());
        assert.ok(Math.min(groesse.x, groesse.y, groesse.z) > 0.2, `${figur}: skinned box ${groesse.toArray()}`);
        assert.deepEqual(gltf.animations.map((a) => a.name).sort(), [...MODELLE[figur].clips].sort());
        for (const mesh of koerper)
            for (const mat of [mesh.material].flat()) assert.equal(mat.map, null, `${figur}: no textures`);
    }
});

// A picture as straight RGBA samples, decoded by ffmpeg.
async function rgba(pfad, extra = []) {
    const { stdout } = await run("ffmpeg", ["-v", "error", ...extra, "-i", pfad, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgba", "-"],
        { encoding: "buffer", maxBuffer: 1 << 26 });
    return stdout;
}

async function sonde(pfad) {
    const { stdout } = await run("ffprobe", ["-v", "error", "-show_entries", "format=duration,format_name:stream=codec_type,codec_name,width,height", "-of", "json", pfad]);
    return JSON.parse(stdout);
}

function farbton([r, g, b]) {
    const max = Math.max(r, g, b);
    const d = max - Math.min(r, g, b);
    if (d === 0) return 0;
    const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
    return (h * 60 + 360) % 360;
}

test("the 48 stills are there at their figure's surface ratio, with alpha, a clear border and the figure's colour", async () => {
    const fehler = [];
    for (const figur of Object.keys(MODELLE)) {
        assert.ok(FIGUREN3D[figur]);
        const [w, h] = [stillBreite(figur), STILL_HOEHE];
        const namen = [...POSEN_3D].sort();
        assert.deepEqual((await readdir(datei(`assets/poses/${figur}`))).sort(), namen.map((p) => `${p}.png`), figur);
        // All sixteen decoded at once; a picture of another size would not fill its share.
        const { stdout: alle } = await run("ffmpeg", ["-v", "error", "-pattern_type", "glob", "-i", datei(`assets/poses/${figur}/*.png`),
            "-f", "rawvideo", "-pix_fmt", "rgba", "-"], { encoding: "buffer", maxBuffer: 1 << 28 });
        const infos = await sonde(datei(posePfad(figur, "steht")));
        assert.deepEqual([infos.streams[0].width, infos.streams[0].height], [w, h], `${figur}: size`);
        assert.equal(alle.length, namen.length * w * h * 4, `${figur}: every still ${w} × ${h}`);
        namen.forEach((pose, nr) => {
            const px = alle.subarray(nr * w * h * 4, (nr + 1) * w * h * 4);
            const alpha = (x, y) => px[(y * w + x) * 4 + 3];
            let rand = 0;
            for (let x = 0; x < w; x++) rand += alpha(x, 0) + alpha(x, h - 1);
            for (let y = 0; y < h; y++) rand += alpha(0, y) + alpha(w - 1, y);
            let bedeckt = 0;
            const summe = [0, 0, 0];
            let n = 0;
            for (let i = 0; i < px.length; i += 4) {
                if (px[i + 3] > 200) bedeckt++;
                const rgb = [px[i], px[i + 1], px[i + 2]];
                if (px[i + 3] > 200 && Math.max(...rgb) - Math.min(...rgb) > 60) {
                    rgb.forEach((v, k) => (summe[k] += v));
                    n++;
                }
            }
            if (rand) fehler.push(`${figur}/${pose}: touches its edge`);
            if (bedeckt < w * h * 0.03) fehler.push(`${figur}/${pose}: (nearly) empty`);
            if (pose === "steht") {
                const ton = Math.abs(farbton(summe.map((v) => v / n)) - farbton(FIGUR_FARBEN[figur]));
                if (Math.min(ton, 360 - ton) > 15) fehler.push(`${figur}: hue ${farbton(summe.map((v) => v / n)).toFixed(0)}°, not that of ${FIGUR_FARBEN[figur]}`);
            }
        });
    }
    assert.deepEqual(fehler, []);
});

// The top-level boxes of an MP4 file, in order.
async function boxen(pfad) {
    const b = await readFile(pfad);
    const namen = [];
    for (let pos = 0; pos + 8 <= b.length;) {
        let laenge = b.readUInt32BE(pos);
        namen.push(b.toString("latin1", pos + 4, pos + 8));
        if (laenge === 1) laenge = Number(b.readBigUInt64BE(pos + 8));
        if (laenge < 8) break;
        pos += laenge;
    }
    return namen;
}

test("film, trailer and song have their codecs and lengths, start playing before they have loaded, and the poster is a JPEG", async () => {
    const faelle = [
        { what: "film", pfad: MEDIEN.film, codecs: ["aac", "h264"], min: MEDIEN_DAUER.mindestens, max: 250 },
        { what: "trailer", pfad: MEDIEN.trailer, codecs: ["aac", "h264"], min: MEDIEN_DAUER.trailer - 1, max: MEDIEN_DAUER.trailer + 1 },
        { what: "song", pfad: MEDIEN.lied, codecs: ["aac"], min: MEDIEN_DAUER.mindestens, max: 250 },
    ];
    for (const c of faelle) {
        const info = await sonde(datei(c.pfad));
        assert.deepEqual(info.streams.map((s) => s.codec_name).sort(), c.codecs, c.what);
        const dauer = Number(info.format.duration);
        assert.ok(dauer >= c.min && dauer <= c.max, `${c.what}: ${dauer} s`);
        const b = await boxen(datei(c.pfad));
        assert.ok(b.includes("moov") && b.indexOf("moov") < b.indexOf("mdat"), `${c.what}: moov before mdat (${b})`);
    }
    const poster = await sonde(datei(MEDIEN.poster));
    assert.equal(poster.streams[0].codec_name, "mjpeg");
    assert.ok(poster.streams[0].width >= 640);
});

test("the film tells scenes: at least twelve cuts, one at the closing part, and its frames at 10, 120 and 210 s differ", async () => {
    const { stderr } = await run("ffmpeg", ["-v", "info", "-i", datei(MEDIEN.film), "-an", "-vf", "select='gt(scene,0.3)',showinfo", "-f", "null", "-"],
        { maxBuffer: 1 << 26 });
    const schnitte = [...stderr.matchAll(/pts_time:([\d.]+)/g)].map((m) => Number(m[1]));
    assert.ok(schnitte.length >= 12, `${schnitte.length} cuts`);
    assert.ok(schnitte.some((t) => Math.abs(t - MEDIEN_DAUER.schluss) < 0.1), `a cut at ${MEDIEN_DAUER.schluss} s: ${schnitte}`);
    const bilder = await Promise.all([10, 120, 210].map((t) => rgba(datei(MEDIEN.film), ["-ss", String(t)])));
    for (let i = 0; i < 3; i++)
        for (let k = i + 1; k < 3; k++) {
            let d = 0;
            for (let p = 0; p < bilder[i].length; p++) d += Math.abs(bilder[i][p] - bilder[k][p]);
            assert.ok(d / bilder[i].length > 10, `frames ${i} and ${k} differ by ${(d / bilder[i].length).toFixed(1)}`);
        }
});

test("the song is never silent for more than two seconds", async () => {
    const { stderr } = await run("ffmpeg", ["-v", "info", "-i", datei(MEDIEN.lied), "-af", "silencedetect=n=-45dB:d=2", "-f", "null", "-"], { maxBuffer: 1 << 26 });
    assert.deepEqual([...stderr.matchAll(/silence_start: ([\d.]+)/g)].map((m) => m[1]), []);
});

test("making the models, a figure's stills, the song and the trailer again gives the same bytes", async () => {
    const ziel = await mkdtemp(join(tmpdir(), "quonda-medien-test-"));
    try {
        await modelleSchreiben(ziel);
        await stillsZeichnen(ziel, ["zora"]);
        await filmMachen(lied(), [ziel, ordner], ziel, { nurTrailer: true });
        const pfade = [...Object.values(MODELLE).map((m) => m.pfad), ...POSEN_3D.map((p) => posePfad("zora", p)), MEDIEN.lied, MEDIEN.trailer, MEDIEN.poster];
        const verschieden = [];
        for (const pfad of pfade) if (!(await readFile(join(ziel, pfad))).equals(await readFile(datei(pfad)))) verschieden.push(pfad);
        assert.deepEqual(verschieden, [], "differ between two runs");
    } finally {
        await rm(ziel, { recursive: true, force: true });
    }
});

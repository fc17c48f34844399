// "Der Ruzevozodezira – Quondas Film", its trailer and their poster: scenes of the worlds with the figures'
// pose pictures moving over them, put together by ffmpeg's filters (pans, slides, fades) from the stills the
// generator drew, and the song as sound. Every encoder runs on one thread with its bit-exact flags and
// without metadata, so the same stills give the same bytes.
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

import { MEDIEN as FILM } from "./katalog3d.mjs";
import { LAENGE, RATE, SCHLUSS } from "./lied.mjs";

const run = promisify(execFile);
const B = 640;
const H = 360;
const FPS = 24;
const GENAU = ["-threads", "1", "-map_metadata", "-1", "-fflags", "+bitexact", "-flags", "+bitexact"];
const VIDEO = ["-c:v", "libx264", "-preset", "veryfast", "-crf", "26", "-pix_fmt", "yuv420p", "-g", "48", "-x264-params", "threads=1:lookahead-threads=1"];

const pose = (figur, name) => `assets/poses/${figur}/${name}.png`;
const welt = (name) => `assets/worlds/${name}.png`;

// A figure in a scene: picture, height in pixels, from x0 to x1 (left edge, pixels), feet at `boden`
// (pixels from the top), `schweben` bobs it up and down.
const fig = (bild, hoehe, x0, x1 = x0, boden = 330, schweben = 0) => ({ bild, hoehe, x0, x1, boden, schweben });

// The story: who is where, in which world, with which title card; the closing part starts at 206 s.
export const SZENEN = [
    { dauer: 8, welt: "universum", titel: ["Der Ruzevozodezira", "Quondas Film"], figuren: [fig(pose("lehrling", "fliegen"), 150, 460, 430, 320, 8)] },
    { dauer: 10, welt: "startinsel", figuren: [fig(pose("quonda", "steht"), 150, 80), fig(pose("lehrling", "laeuft"), 170, 660, 300)] },
    { dauer: 10, welt: "startinsel-innen", figuren: [fig(pose("quonda", "redet"), 150, 110), fig(pose("lehrling", "winkt"), 180, 380)] },
    { dauer: 10, welt: "ideenpalast", figuren: [fig(pose("omni", "fliegen"), 240, -240, 660, 200, 10)] },
    { dauer: 10, welt: "ideenpalast-innen", figuren: [fig(pose("lehrling", "denkt"), 180, 150), fig(pose("omni", "steht"), 208, 330, 320)] },
    { dauer: 10, welt: "universum", titel: ["Der erste Flug"], figuren: [fig(pose("lehrling", "fliegen"), 170, 250, 300, 360, 14)] },
    { dauer: 10, welt: "startinsel", figuren: [fig(pose("zora", "laeuft"), 150, -160, 330), fig(pose("lehrling", "steht"), 170, 110)] },
    { dauer: 10, welt: "startinsel-innen", figuren: [fig(pose("zora", "zeigt"), 150, 340), fig(pose("lehrling", "zuhoeren"), 170, 140)] },
    { dauer: 10, welt: "ideenpalast", figuren: [fig(pose("zora", "tanzt"), 150, 120, 160), fig(pose("lehrling", "tanzt"), 170, 380, 340)] },
    {
        dauer: 10, welt: "ideenpalast-innen", figuren: ["quonda", "nova", "lui", "pico", "dera"].map((f, k) => fig(pose(f, k % 2 ? "winkt" : "steht"), 120, 40 + k * 115)),
    },
    { dauer: 10, welt: "universum", figuren: [fig(pose("omni", "fliegen"), 224, 660, -240, 180, 10), fig(pose("lehrling", "fliegen"), 150, 700, -160, 330, 10)] },
    { dauer: 10, welt: "startinsel", figuren: [fig(pose("lehrling", "zeichnet"), 170, 120), fig(pose("omni", "sitzt"), 192, 360)] },
    { dauer: 10, welt: "ideenpalast", titel: ["Das Lied"], figuren: [fig(pose("zora", "singt-mikrofon1"), 150, 110), fig(pose("lehrling", "singt-mikrofon2"), 170, 380)] },
    { dauer: 10, welt: "startinsel-innen", figuren: [fig(pose("lehrling", "video"), 180, 230)] },
    { dauer: 10, welt: "ideenpalast-innen", figuren: [fig(pose("zora", "vitruvian"), 150, 90), fig(pose("lehrling", "vitruvian"), 170, 370)] },
    { dauer: 10, welt: "universum", figuren: [fig(pose("omni", "tanzt"), 256, 200, 280, 330, 12)] },
    {
        dauer: 10, welt: "startinsel", figuren: [fig(pose("quonda", "laeuft"), 110, -120, 420), fig(pose("lehrling", "laeuft"), 150, -260, 280), fig(pose("zora", "laeuft"), 130, -380, 160)],
    },
    { dauer: 10, welt: "ideenpalast", figuren: [fig(pose("lehrling", "redet"), 170, 330), fig(pose("quonda", "zuhoeren"), 150, 110)] },
    { dauer: 10, welt: "startinsel-innen", figuren: [fig(pose("omni", "schlafen"), 176, 90), fig(pose("lehrling", "sitzt"), 160, 380)] },
    { dauer: 10, welt: "ideenpalast-innen", figuren: [fig(pose("zora", "denkt"), 160, 240)] },
    { dauer: 8, welt: "universum", figuren: [fig(pose("lehrling", "fliegen"), 170, 240, 560, 330, 16)] },
    // The closing part.
    { dauer: 12, welt: "startinsel", abend: true, titel: ["Ende gut, alles gut"], figuren: [fig(pose("lehrling", "winkt"), 170, 120), fig(pose("zora", "winkt"), 150, 280), fig(pose("omni", "winkt"), 192, 440)] },
    { dauer: 14, welt: "universum", titel: ["Der Ruzevozodezira", "Ein Film von Quonda"], figuren: [fig(pose("lehrling", "steht"), 110, 70), fig(pose("quonda", "winkt"), 110, 470)] },
    { dauer: 12, welt: "ideenpalast", abend: true, ende: true, figuren: [fig(pose("omni", "fliegen"), 192, 280, 700, 160, 8)] },
];

// The trailer: six scenes of the film, five seconds each, with the song's chorus.
export const TRAILER = { szenen: [0, 1, 3, 8, 12, 21], dauer: 5, liedAb: 50 };

// A title card as a transparent PNG: white text with a dark outline, drawn by rsvg-convert.
async function titelKarte(zeilen, datei, arbeit) {
    const text = zeilen.map((z, k) => `<text x="${B / 2}" y="${64 + k * 44}" font-size="${k ? 26 : 38}">${z}</text>`).join("");
    const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${B}" height="${H}"><g font-family="sans-serif" font-weight="bold" text-anchor="middle"`
        + ` fill="#fff" stroke="#2b2160" stroke-width="6" paint-order="stroke" stroke-linejoin="round">${text}</g></svg>`;
    await writeFile(join(arbeit, `${datei}.svg`), svg);
    await run("rsvg-convert", ["--format", "png", "--output", join(arbeit, `${datei}.png`), join(arbeit, `${datei}.svg`)]);
    return join(arbeit, `${datei}.png`);
}

// A still from the first of the folders `quelle` that holds it.
function finde(quelle, pfad) {
    const datei = quelle.map((q) => join(q, pfad)).find((d) => existsSync(d));
    if (!datei) throw new Error(`film: ${pfad} is missing`);
    return datei;
}

// ffmpeg's arguments for one scene of `dauer` seconds: the world panned slowly, the figures sliding.
async function szenenArgumente(s, k, dauer, quelle, arbeit) {
    // Every picture is read and scaled once, then repeated by the loop filter; only the pan and the
    // overlays are computed per frame.
    const wiederholt = `loop=loop=${dauer * FPS - 1}:size=1:start=0,setpts=N/${FPS}/TB`;
    const eingaben = ["-i", finde(quelle, welt(s.welt))];
    const richtung = k % 2 ? `(iw-${B})*(1-t/${dauer})` : `(iw-${B})*t/${dauer}`;
    let graph = `[0:v]scale=704:440,${wiederholt},crop=${B}:${H}:x='${richtung}':y='(ih-${H})*${k % 3 === 0 ? `t/${dauer}` : "0.5"}'`;
    if (s.abend) graph += ",colorchannelmixer=rr=1.0:gg=0.8:bb=0.7";
    graph += "[v0]";
    let letzte = "v0";
    let n = 1;
    for (const f of s.figuren) {
        eingaben.push("-i", finde(quelle, f.bild));
        const x = `${f.x0}+(${f.x1 - f.x0})*t/${dauer}`;
        const y = `${f.boden}-h${f.schweben ? `+${f.schweben}*sin(2*PI*t*0.8)` : ""}`;
        graph += `;[${n}:v]scale=-2:${f.hoehe},${wiederholt}[f${n}];[${letzte}][f${n}]overlay=x='${x}':y='${y}':eval=frame[v${n}]`;
        letzte = `v${n}`;
        n++;
    }
    if (s.titel) {
        eingaben.push("-i", await titelKarte(s.titel, `titel${k}`, arbeit));
        graph += `;[${n}:v]format=rgba,${wiederholt},fade=in:st=0.3:d=0.8:alpha=1[t${n}];[${letzte}][t${n}]overlay=0:0[v${n}]`;
        letzte = `v${n}`;
    }
    const blenden = [k === 0 ? `fade=in:st=0:d=1` : null, s.ende ? `fade=out:st=${dauer - 4}:d=4` : null].filter(Boolean);
    graph += `;[${letzte}]${blenden.length ? `${blenden.join(",")},` : ""}format=yuv420p[aus]`;
    return { eingaben, graph };
}

async function szeneKodieren(s, k, dauer, quelle, arbeit, name) {
    const { eingaben, graph } = await szenenArgumente(s, k, dauer, quelle, arbeit);
    const ziel = join(arbeit, `${name}-${String(k).padStart(2, "0")}.mp4`);
    await run("ffmpeg", ["-v", "error", "-y", ...eingaben, "-filter_complex", graph, "-map", "[aus]", "-r", String(FPS), "-frames:v", String(dauer * FPS),
        ...VIDEO, ...GENAU, ziel], { maxBuffer: 1 << 24 });
    return ziel;
}

async function parallel(auftraege, anzahl) {
    const ergebnisse = [];
    let naechster = 0;
    await Promise.all(Array.from({ length: anzahl }, async () => {
        while (naechster < auftraege.length) {
            const i = naechster++;
            ergebnisse[i] = await auftraege[i]();
        }
    }));
    return ergebnisse;
}

// Encodes the song (PCM from lied.mjs), the film, the trailer and the poster into `ziel`, reading the
// stills from the folders `quelle`; `nurTrailer` leaves out the film (for checking that runs repeat).
export async function filmMachen(pcm, quelle, ziel, { anzahl = 2, nurTrailer = false } = {}) {
    const dauer = SZENEN.reduce((s, x) => s + x.dauer, 0);
    const schluss = SZENEN.slice(0, SZENEN.findIndex((s) => s.abend)).reduce((s, x) => s + x.dauer, 0);
    if (dauer !== LAENGE || schluss !== SCHLUSS) throw new Error(`film: ${dauer} s with its closing part at ${schluss} s, expected ${LAENGE} and ${SCHLUSS}`);
    const arbeit = await mkdtemp(join(tmpdir(), "quonda-film-"));
    try {
        await mkdir(join(ziel, "assets/video"), { recursive: true });
        const roh = join(arbeit, "lied.raw");
        await writeFile(roh, pcm);
        const pcmEin = ["-f", "s16le", "-ar", String(RATE), "-ac", "2", "-i", roh];
        const AUDIO = ["-c:a", "aac", "-b:a", "128k"];
        await run("ffmpeg", ["-v", "error", "-y", ...pcmEin, ...AUDIO, ...GENAU, "-movflags", "+faststart", join(ziel, FILM.lied)]);

        const teile = nurTrailer ? [] : await parallel(SZENEN.map((s, k) => () => szeneKodieren(s, k, s.dauer, quelle, arbeit, "film")), anzahl);
        const trailerTeile = await parallel(TRAILER.szenen.map((k) => () => szeneKodieren(SZENEN[k], k, TRAILER.dauer, quelle, arbeit, "trailer")), anzahl);
        const verbinden = async (liste, datei, audio) => {
            const l = join(arbeit, `${datei.replaceAll("/", "_")}.txt`);
            await writeFile(l, liste.map((t) => `file '${t}'\n`).join(""));
            await run("ffmpeg", ["-v", "error", "-y", "-f", "concat", "-safe", "0", "-i", l, ...audio.eingaben, "-map", "0:v", "-map", "1:a", "-c:v", "copy",
                ...audio.kodierung, ...GENAU, "-movflags", "+faststart", "-shortest", join(ziel, datei)]);
        };
        if (!nurTrailer) await verbinden(teile, FILM.film, { eingaben: pcmEin, kodierung: AUDIO });
        const ende = TRAILER.szenen.length * TRAILER.dauer;
        await verbinden(trailerTeile, FILM.trailer, {
            eingaben: ["-ss", String(TRAILER.liedAb), "-t", String(ende), ...pcmEin],
            kodierung: ["-af", `afade=in:d=0.5,afade=out:st=${ende - 2}:d=2`, ...AUDIO],
        });
        // The poster: the title scene one second before its end, at twice the film's size.
        const { eingaben, graph } = await szenenArgumente(SZENEN[0], 0, SZENEN[0].dauer, quelle, arbeit);
        await run("ffmpeg", ["-v", "error", "-y", ...eingaben, "-filter_complex", `${graph};[aus]scale=${B * 2}:${H * 2}:flags=lanczos[bild]`, "-map", "[bild]",
            "-ss", String(SZENEN[0].dauer - 1), "-frames:v", "1", "-q:v", "3", ...GENAU, join(ziel, FILM.poster)]);
    } finally {
        await rm(arbeit, { recursive: true, force: true });
    }
}

// Makes the 3D models, their pose pictures, the song, the film, the trailer and the poster, stamped apart
// from the drawn pictures: web/generated-medien/ holds them with web/generated-medien.stamp, the hash of
// their sources, of the versions of ffmpeg and Chromium and of the title cards' font, and each build copies them into
// web/generated/. A run whose hash matches the stamp makes nothing.
import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { cp, mkdir, readFile, rename, rm, writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { glb } from "./gitter.mjs";
import { MODELLE } from "./katalog3d.mjs";
import { filmMachen } from "./film.mjs";
import { lied } from "./lied.mjs";
import { omnimodell } from "./omni3d.mjs";
import { robotermodell } from "./roboter.mjs";
import { chromiumVersion, stillsZeichnen } from "./stills3d.mjs";

const run = promisify(execFile);
const hier = dirname(fileURLToPath(import.meta.url));

// The files of this folder the media are made from (the drawn pictures' stamp leaves them out).
export const MEDIEN_QUELLEN = [
    "film.mjs", "gitter.mjs", "katalog3d.mjs", "lied.mjs", "medien.mjs", "omni3d.mjs", "posen3d.mjs", "roboter.mjs",
    "stills3d-seite.mjs", "stills3d.html", "stills3d.mjs", "package-lock.json",
];
export const NICHT_2D = [...MEDIEN_QUELLEN, "medien.test.mjs"];

export async function modelleSchreiben(ziel) {
    for (const [figur, m] of Object.entries(MODELLE)) {
        const datei = join(ziel, m.pfad);
        await mkdir(dirname(datei), { recursive: true });
        await writeFile(datei, await glb(figur === "omni" ? omnimodell() : robotermodell(figur)));
    }
}

// Everything into `ziel`; the film takes the worlds and the 2D figures from `bilder` (the drawn pictures).
export async function medienZeichnen(ziel, bilder) {
    await modelleSchreiben(ziel);
    await stillsZeichnen(ziel);
    await filmMachen(lied(), [ziel, bilder], ziel);
}

async function medienHash(stempel2d) {
    const ffmpeg = await run("ffmpeg", ["-version"]).catch(() => null);
    const chromium = await chromiumVersion();
    if (!ffmpeg || !chromium) throw new Error("ffmpeg and chromium are needed (Debian packages ffmpeg and chromium; scripts/setup installs them)");
    const h = createHash("sha256");
    h.update(ffmpeg.stdout.split("\n")[0]);
    h.update(chromium);
    // The title cards are set in the system's sans-serif face: a newly installed font can change it.
    const schrift = await run("fc-match", ["-f", "%{file}", "sans-serif:bold"]).catch(() => null);
    h.update(schrift ? schrift.stdout : "");
    // The film shows the drawn worlds and figures.
    h.update(stempel2d);
    for (const name of [...MEDIEN_QUELLEN, "katalog.mjs"].sort()) {
        h.update(name);
        h.update(await readFile(join(hier, name)));
    }
    return h.digest("hex");
}

// Builds (or keeps) web/generated-medien/ and copies it into web/generated/.
export async function medienBauen(wurzel) {
    const ziel = join(wurzel, "web", "generated-medien");
    const stempel = join(wurzel, "web", "generated-medien.stamp");
    const bilder = join(wurzel, "web", "generated");
    const hash = await medienHash(await readFile(join(wurzel, "web", "generated.stamp"), "utf8"));
    const alt = await readFile(stempel, "utf8").catch(() => "");
    if (alt.trim() !== hash) {
        const neu = `${ziel}.neu`;
        await rm(neu, { recursive: true, force: true });
        await medienZeichnen(neu, bilder);
        await rm(ziel, { recursive: true, force: true });
        await rename(neu, ziel);
        await writeFile(stempel, `${hash}\n`);
        console.log(`models, stills and film made into ${ziel}`);
    }
    await cp(ziel, bilder, { recursive: true, force: true });
}

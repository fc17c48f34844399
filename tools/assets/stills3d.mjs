// Renders the pose pictures of the 3D figures from their models: the render page (stills3d.html) in the
// system's Chromium, WebGL through SwiftShader, one PNG per figure and pose below assets/poses/.
import { mkdir, readFile, writeFile } from "node:fs/promises";
import { dirname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { posePfad } from "./katalog.mjs";
import { FIGUREN3D, ROBOTER_POSEN } from "./posen3d.mjs";

const hier = dirname(fileURLToPath(import.meta.url));
export const CHROMIUM = "/usr/bin/chromium";
const FLAGS = ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--enable-unsafe-swiftshader", "--use-gl=angle", "--use-angle=swiftshader", "--num-raster-threads=1"];
const ARTEN = { ".html": "text/html", ".mjs": "text/javascript", ".js": "text/javascript", ".glb": "model/gltf-binary" };

// The files the page may load: this folder's page and table, three.js, and the models in `ausgabe`.
function datei(url, ausgabe) {
    const pfad = decodeURIComponent(new URL(url).pathname);
    const [wurzel, rest] = pfad.startsWith("/three/") ? [join(hier, "node_modules/three"), pfad.slice(7)]
        : pfad.startsWith("/ausgabe/") ? [ausgabe, pfad.slice(9)] : [hier, pfad.slice(1)];
    const ziel = normalize(join(wurzel, rest));
    if (!ziel.startsWith(`${resolve(wurzel)}/`)) return null;
    return ziel;
}

export const POSEN3D = Object.keys(ROBOTER_POSEN);

// Draws every pose of every 3D figure (or the figures in `nur`) from the models in `ausgabe` into `ausgabe`.
export async function stillsZeichnen(ausgabe, nur = Object.keys(FIGUREN3D)) {
    const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: FLAGS });
    try {
        const seite = await browser.newPage();
        const fehler = [];
        seite.on("pageerror", (e) => fehler.push(e.message));
        await seite.route("http://stills.invalid/**", async (route) => {
            const ziel = datei(route.request().url(), ausgabe);
            const inhalt = ziel && (await readFile(ziel).catch(() => null));
            if (!inhalt) return route.fulfill({ status: 404, body: "" });
            return route.fulfill({ status: 200, body: inhalt, contentType: ARTEN[ziel.slice(ziel.lastIndexOf("."))] ?? "application/octet-stream" });
        });
        await seite.goto("http://stills.invalid/stills3d.html");
        await seite.waitForFunction(() => window.bereit === true || false, null, { timeout: 60000 }).catch(() => {
            throw new Error(`render page did not start: ${fehler.join("; ")}`);
        });
        for (const figur of nur)
            for (const pose of POSEN3D) {
                const url = await seite.evaluate(([f, p]) => window.zeichnen(f, p), [figur, pose]);
                const ziel = join(ausgabe, posePfad(figur, pose));
                await mkdir(dirname(ziel), { recursive: true });
                await writeFile(ziel, Buffer.from(url.slice(url.indexOf(",") + 1), "base64"));
            }
        if (fehler.length) throw new Error(`render page: ${fehler.join("; ")}`);
    } finally {
        await browser.close();
    }
}

export async function chromiumVersion() {
    const { execFile } = await import("node:child_process");
    return new Promise((ok) => execFile(CHROMIUM, ["--version"], (e, out) => ok(e ? "" : out.trim())));
}

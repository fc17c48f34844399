// What the cases share besides the browser: the host's test-control calls, waiting for a state by polling,
// and a free port for a fake peer.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, symlinkSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { hostPages } from "./browser.mjs";

/**
 * Calls the host's test control (`/test/<action>`: window, cursor, monitors, dialog answers, emit …) and
 * answers its JSON reply, or null for an empty one. `seite` is the host's page (the case's host by default).
 */
export async function testAction(action, body = {}, seite = hostPages().dancer) {
    const response = await fetch(`${seite.origin}/test/${action}`, {
        method: "POST",
        headers: { "X-Quonda-Token": seite.token, "Content-Type": "application/json" },
        body: JSON.stringify(body),
    });
    const text = await response.text();
    assert.equal(response.status, 200, text);
    return text ? JSON.parse(text) : null;
}

/**
 * Polls `pruefen` every `alle` ms until it answers something truthy, and answers that; fails after `ms` with
 * `was` and the last answer.
 */
export async function warteBis(pruefen, was, { ms = 30_000, alle = 100 } = {}) {
    const ende = Date.now() + ms;
    for (;;) {
        const wert = await pruefen();
        if (wert) return wert;
        if (Date.now() > ende) assert.fail(`timed out after ${ms} ms waiting for ${was} (last: ${JSON.stringify(wert)})`);
        await new Promise((r) => setTimeout(r, alle));
    }
}

/** The virtual window's state once `bedingung` holds for it (with the last operations when it never does). */
export async function fensterBis(bedingung, was, seite = hostPages().dancer) {
    let state;
    try {
        return await warteBis(async () => {
            state = await testAction("window", {}, seite);
            return bedingung(state) && state;
        }, was, { ms: 10_000 });
    } catch {
        assert.fail(`${was}: ${JSON.stringify({ ...state, operations: state?.operations?.slice(-8) })}`);
    }
}

/** A port on 127.0.0.1 that nothing listens on now. */
export function freePort() {
    return new Promise((resolve) => {
        const s = createServer().listen(0, "127.0.0.1", () => {
            const { port } = s.address();
            s.close(() => resolve(port));
        });
    });
}

// --- Waiting for an element to come to rest (a lens, a ring that spreads, a transition) --------------------

/**
 * Waits until the element of `locator` keeps its place and size over `bilder` animation frames in a row, and
 * answers its box: what moves by the frame has stopped then, on any machine. Fails after `ms`.
 */
export async function stehtStill(locator, { bilder = 3, ms = 15_000 } = {}) {
    await locator.waitFor({ timeout: ms });
    return locator.evaluate(
        (el, [bilder, ms]) =>
            new Promise((resolve, reject) => {
                const ende = performance.now() + ms;
                let letzte = null;
                let gleich = 0;
                const schauen = () => {
                    const r = el.getBoundingClientRect();
                    const box = { x: r.x, y: r.y, width: r.width, height: r.height };
                    const ruhig = letzte && ["x", "y", "width", "height"].every((k) => Math.abs(box[k] - letzte[k]) < 0.5);
                    gleich = ruhig ? gleich + 1 : 0;
                    letzte = box;
                    if (gleich >= bilder) return resolve(box);
                    if (performance.now() > ende) return reject(new Error(`still moving after ${ms} ms: ${JSON.stringify(box)}`));
                    requestAnimationFrame(schauen);
                };
                requestAnimationFrame(schauen);
            }),
        [bilder, ms],
    );
}

// --- A page at rest for a screenshot: what the page shows has finished moving and loading ----------------

/**
 * Waits until nothing finite moves on `page` (no CSS transition or animation that ends is running; endless
 * ones such as a pulsing dot do not count), every `<img>` has loaded, and the background pictures of the
 * elements that `hintergruende` selects have decoded.
 */
export async function ruhigBis(page, hintergruende = [], was = "the page at rest") {
    await warteBis(
        () =>
            page.evaluate(async (auswahl) => {
                for (const el of auswahl.flatMap((s) => [...document.querySelectorAll(s)])) {
                    const url = /url\("?(.*?)"?\)/.exec(getComputedStyle(el).backgroundImage)?.[1];
                    if (!url) continue;
                    const bild = new Image();
                    bild.src = url;
                    if (!(await bild.decode().then(() => true, () => false))) return false;
                }
                const bewegt = document
                    .getAnimations()
                    .filter((a) => a.playState === "running" && Number.isFinite(a.effect?.getComputedTiming().endTime));
                return bewegt.length === 0 && [...document.images].every((b) => b.complete);
            }, hintergruende),
        was,
        { ms: 15_000 },
    );
}

// --- The overlay's interface opened as a click on the figure opens it -----------------------------------

/**
 * Opens the overlay's interface (chat, control row) on `page` as a click on the figure does, and waits for
 * the control row. Hovering alone is not enough: a pointer resting where a page was just rebuilt has not
 * entered it, and the pointer's leaving puts a hovered interface back to rest.
 */
export async function oberflaecheOeffnen(page) {
    const reihe = page.locator(".kontroll-reihe");
    await warteBis(
        async () => {
            if ((await page.locator(".app.idle").count()) === 1) await page.locator(".app .figur").click({ force: true });
            return reihe.isVisible();
        },
        "the overlay's control row",
        { alle: 200 },
    );
}

// --- The first start on an empty data folder, settled before a case writes its settings ------------------

/**
 * Waits until the page's first start on an empty data folder shows the onboarding's terms. By then that start
 * has stored the language it found, so a setting the case writes afterwards (the language above all) is not
 * overwritten by a start that was still running; and an onboarding still starting would find the terms agreed
 * to and set up a brain of its own (a model pull the case never asked for) before the case reloads the page.
 */
export async function ersterStartBereit(page) {
    await page.locator("main.einfuehrung .zustimmung").waitFor({ timeout: 30_000 });
}

// --- Staging the Studio: a fake ComfyUI installed under the data folder, as a finished installation leaves it, for
// the cases that paint or make sounds without installing first.

/**
 * Stages an installed Studio in `<data>/studio`: ComfyUI's main.py is the fake backend of tests/fakes/comfyui
 * (it reads the case's scenario file), the environment's python is this machine's, the GGUF nodes are there.
 * With `bildmodell` (a checkpoint's file name) that image model lies in the checkpoints and is the active one,
 * as loading it from the catalogue leaves it. Answers the Studio folder.
 */
export function studioBereitstellen(data, { bildmodell } = {}) {
    const studio = join(data, "studio");
    const comfy = join(studio, "ComfyUI");
    const python = execFileSync("python3", ["-c", "import sys;print(sys.executable)"]).toString().trim();
    mkdirSync(join(comfy, "custom_nodes", "ComfyUI-GGUF"), { recursive: true });
    mkdirSync(join(studio, "venv", "bin"), { recursive: true });
    symlinkSync(join(dirname(fileURLToPath(import.meta.url)), "..", "fakes", "comfyui", "main.py"), join(comfy, "main.py"));
    symlinkSync(python, join(studio, "venv", "bin", "python"));
    writeFileSync(join(comfy, "custom_nodes", "ComfyUI-GGUF", "nodes.py"), "# GGUF nodes\n");
    if (bildmodell) {
        mkdirSync(join(comfy, "models", "checkpoints"), { recursive: true });
        writeFileSync(join(comfy, "models", "checkpoints", bildmodell), Buffer.alloc(4096, 7));
        writeFileSync(join(studio, "active_model.txt"), bildmodell);
    }
    return studio;
}

// --- Game engines stepped under Playwright's paused clock ------------------------------------------------
// A game's loop takes the time between two animation frames as its step, at most 50 ms. With the page's
// clock paused, each fastForward by 50 ms fires one animation frame and so one step of exactly that length:
// how far a figure walks or a camera turns then depends on page time alone, never on how fast software
// rendering draws on a busy machine.

export const SPIEL_SCHRITT_MS = 50;

/** Pauses the page's running clock (installed before the page loaded) about half a second from now. */
export async function uhrAnhalten(page) {
    // NB: pauseAt wants a time still ahead of the page's clock, which runs on while the call travels to a
    // busy page; a miss has stopped the clock already, so the next try with a longer lead holds.
    for (let vorlauf = 500; ; vorlauf *= 4) {
        try {
            return await page.clock.pauseAt((await page.evaluate(() => Date.now())) + vorlauf);
        } catch (error) {
            if (!/past/.test(error.message) || vorlauf > 60_000) throw error;
        }
    }
}

/** Runs `sekunden` of page time, one game step per frame. */
export async function spielSchritte(page, sekunden) {
    for (let t = 0; t < sekunden * 1000; t += SPIEL_SCHRITT_MS) await page.clock.fastForward(SPIEL_SCHRITT_MS);
}

/**
 * Runs one game step per frame until `pruefen()` (asked after each frame) answers something truthy, and
 * answers that; fails after `sekunden` of page time with `was` and the last answer.
 */
export async function spielSchritteBis(page, pruefen, was, { sekunden = 30 } = {}) {
    let wert;
    for (let t = 0; t < sekunden * 1000; t += SPIEL_SCHRITT_MS) {
        await page.clock.fastForward(SPIEL_SCHRITT_MS);
        wert = await pruefen();
        if (wert) return wert;
    }
    assert.fail(`no ${was} after ${sekunden} s of page time (last: ${JSON.stringify(wert)})`);
}

/**
 * Resolves once the element's size has been handed to every resize observer (after a viewport change):
 * a new observer's first report comes in the same rendering step as theirs, after them.
 */
export const groesseGemeldet = (locator) =>
    locator.evaluate((el) => new Promise((fertig) => new ResizeObserver((_, o) => (o.disconnect(), fertig())).observe(el)));

// --- A key held on the page's clock: a figure walks a distance set by the engine's own time, not by how many
// frames a busy machine draws in real time. The case has installed the clock (`page.clock.install()`).

/**
 * Pauses the page's clock, holds `taste` for `ms` of the page's time, lets it run on `nachlauf` ms after the
 * release (the figure slows to a stop and reports where it is), then lets the clock run freely again.
 */
export async function tasteAufUhr(page, taste, ms, nachlauf = 500) {
    await uhrAnhalten(page);
    await page.keyboard.down(taste);
    try {
        await page.clock.runFor(ms);
    } finally {
        await page.keyboard.up(taste);
    }
    await page.clock.runFor(nachlauf);
    await page.clock.resume();
}

// --- Frames instead of time: a scene that draws once per animation frame has drawn `n` more after this. ---

/** Waits for `n` of the page's animation frames (on the page's clock when the case installed one). */
export const bilder = (page, n = 8) =>
    page.evaluate(
        (zahl) =>
            new Promise((fertig) => {
                let k = 0;
                const weiter = () => (++k >= zahl ? fertig() : requestAnimationFrame(weiter));
                requestAnimationFrame(weiter);
            }),
        n,
    );

// --- A figure that the page moves by its transform, standing still ---------------------------------------

/**
 * Waits until the element of `selector` says it stands (`data-zustand` "steht") and its transform's
 * translate has kept its place between two looks `alle` ms apart.
 */
export const figurInRuhe = (page, selector, { ms = 10_000, alle = 100 } = {}) =>
    page.waitForFunction(
        (auswahl) => {
            const el = document.querySelector(auswahl);
            const m = el?.dataset.zustand === "steht" ? /translate\(([-\d.]+)px, ([-\d.]+)px\)/.exec(el.style.transform) : null;
            const jetzt = m ? { x: Number(m[1]), y: Number(m[2]) } : null;
            const orte = (window.__e2eRuhe ??= {});
            const vorher = orte[auswahl];
            orte[auswahl] = jetzt;
            return jetzt && vorher && Math.abs(jetzt.x - vorher.x) < 0.5 && Math.abs(jetzt.y - vorher.y) < 0.5;
        },
        selector,
        { polling: alle, timeout: ms },
    );

// --- A chat field's text sent as a person sends it --------------------------------------------------------

/**
 * Presses Enter in the chat field `feld` until its text has gone. The field takes Enter only while no answer
 * is under way, and after a reload the greeting may still be coming in: a person presses again.
 */
export const absenden = (feld, was = "the question sent") =>
    warteBis(async () => {
        if ((await feld.inputValue()) === "") return true;
        await feld.press("Enter");
        return false;
    }, was, { ms: 20_000, alle: 250 });

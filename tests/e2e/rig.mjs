// What the cases share besides the browser: the host's test-control calls, waiting for a state by polling,
// and a free port for a fake peer.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, symlinkSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { hostPages, invokeIn, launchChromium, settingIn } from "./browser.mjs";
import { startFakeOllama } from "./fake_ollama.mjs";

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

// --- The layout check: what a person must reach can be reached, and no two labels lie on each other ----------

/** What counts as a control a person must be able to hit. */
const BEDIENELEMENTE =
    "button, a[href], input:not([type=hidden]), select, textarea, [role=button], [role=tab], [role=link], [role=menuitem], [role=menuitemradio], [role=checkbox], [role=radio], [data-node-id]";
/**
 * Layers drawn for looks only (the glow, the world companion's layer): they take no pointer, so a hit test
 * goes through them. For the check they take it, and a control they cover shows that they are drawn over it.
 */
const ZIERDE = [".plasma-hintergrund", ".welt-plasma", ".welt-begleiter-ebene", ".omni-funken"];

/**
 * Looks at what `page` shows now and answers every fault found: a visible control whose centre another element
 * covers (`elementFromPoint` answers neither it nor its child), or two visible text labels that overlap by more
 * than a tenth of the smaller one. With `modal` (a selector), only what lies inside the dialog it selects counts,
 * since it covers the rest on purpose. `leinwand` gives label boxes a scene drew into a canvas (client pixels,
 * {text, x, y, w, h}), checked against each other and against the page's labels. `ohne` (selectors) leaves out
 * elements that may be covered by design. Each fault is a short sentence naming both parties.
 */
export async function lageFehler(page, { modal = null, leinwand = [], ohne = [] } = {}) {
    return page.evaluate(
        ([auswahl, zierde, modal, leinwand, ohne]) => {
            const fehler = [];
            const name = (el) => {
                if (!el) return "nothing";
                const text = (el.getAttribute("aria-label") || el.getAttribute("title") || el.textContent || el.getAttribute("placeholder") || "").trim().replace(/\s+/g, " ").slice(0, 40);
                const klasse = typeof el.className === "string" ? el.className.trim().split(/\s+/).slice(0, 2).join(".") : "";
                return `${el.tagName.toLowerCase()}${klasse ? "." + klasse : ""}${text ? ` "${text}"` : ""}`;
            };
            const W = innerWidth;
            const H = innerHeight;
            const bereich = modal ? document.querySelector(modal) : null;
            const ausgelassen = (el) => ohne.some((s) => el.closest(s));
            /** The part of `r` that its scrolling or clipping ancestors leave visible, or null. */
            const sichtbarerTeil = (el, r) => {
                let { left, top, right, bottom } = r;
                // NB: from the element itself: a text cut short with an ellipsis ends at its own edge.
                for (let p = el; p && p !== document.body; p = p.parentElement) {
                    const s = getComputedStyle(p);
                    if (s.overflowX !== "visible" || s.overflowY !== "visible") {
                        const q = p.getBoundingClientRect();
                        left = Math.max(left, q.left);
                        top = Math.max(top, q.top);
                        right = Math.min(right, q.right);
                        bottom = Math.min(bottom, q.bottom);
                    }
                }
                left = Math.max(left, 0);
                top = Math.max(top, 0);
                right = Math.min(right, W);
                bottom = Math.min(bottom, H);
                return right - left >= 2 && bottom - top >= 2 ? { left, top, right, bottom } : null;
            };
            // The surface an element lies on: the nearest fixed element, else the top element under the view.
            const flaeche = (el) => {
                for (let p = el; p && p !== document.body; p = p.parentElement) {
                    if (getComputedStyle(p).position === "fixed") return p;
                    if (p.parentElement?.matches("#root, .app, main.welt")) return p;
                }
                return document.body;
            };
            const kurz = (el) => name(el).split(" ")[0];
            const sichtbar = (el) => el.checkVisibility({ opacityProperty: true, visibilityProperty: true }) && Number(getComputedStyle(el).opacity) > 0.05;
            const alt = zierde.flatMap((s) => [...document.querySelectorAll(s)]).map((el) => [el, el.style.pointerEvents]);
            for (const [el] of alt) el.style.pointerEvents = "auto";
            try {
                for (const el of document.querySelectorAll(auswahl)) {
                    if (bereich && !bereich.contains(el)) continue;
                    if (ausgelassen(el) || !sichtbar(el) || getComputedStyle(el).pointerEvents === "none") continue;
                    // A control inside another control is reached through the outer one.
                    if (el.parentElement?.closest(auswahl)) continue;
                    const r = el.getBoundingClientRect();
                    if (r.width < 2 || r.height < 2) continue;
                    const teil = sichtbarerTeil(el, r);
                    // Scrolled out of its list or outside the window: a person scrolls to it first.
                    if (!teil) continue;
                    const x = (r.left + r.right) / 2;
                    const y = (r.top + r.bottom) / 2;
                    if (x < teil.left || x > teil.right || y < teil.top || y > teil.bottom) continue;
                    const hit = document.elementFromPoint(x, y);
                    if (hit && (hit === el || el.contains(hit))) continue;
                    // A label that holds its input is clicked for it.
                    if (hit && el.labels && [...el.labels].some((l) => l.contains(hit))) continue;
                    const oben = hit && flaeche(hit);
                    fehler.push(`${name(el)} (on ${kurz(flaeche(el))}) at ${Math.round(x)},${Math.round(y)} is covered by ${name(hit)}${oben ? ` on ${kurz(oben)}` : ""}`);
                }
            } finally {
                for (const [el, pe] of alt) el.style.pointerEvents = pe;
            }

            const texte = [];
            const gang = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
            for (let n = gang.nextNode(); n; n = gang.nextNode()) {
                if (!n.textContent.trim()) continue;
                const el = n.parentElement;
                if (!el || el.closest("script, style, title, option, [aria-hidden=true]") || (bereich && !bereich.contains(el))) continue;
                if (ausgelassen(el) || !sichtbar(el)) continue;
                const bereichText = document.createRange();
                bereichText.selectNodeContents(n);
                const r = bereichText.getBoundingClientRect();
                if (r.width < 2 || r.height < 2) continue;
                const teil = sichtbarerTeil(el, r);
                if (!teil) continue;
                texte.push({ text: n.textContent.trim().replace(/\s+/g, " ").slice(0, 30), el, flaeche: flaeche(el), ...teil });
            }
            // A label drawn in a canvas counts where the canvas shows at its middle, not under a card over it.
            for (const e of leinwand) {
                if (document.elementFromPoint(e.x + e.w / 2, e.y + e.h / 2)?.tagName !== "CANVAS") continue;
                texte.push({ text: e.text, el: null, flaeche: null, left: e.x, top: e.y, right: e.x + e.w, bottom: e.y + e.h });
            }
            for (let i = 0; i < texte.length; i++) {
                for (let j = i + 1; j < texte.length; j++) {
                    const a = texte[i];
                    const b = texte[j];
                    const w = Math.min(a.right, b.right) - Math.max(a.left, b.left);
                    const h = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
                    if (w <= 0 || h <= 0) continue;
                    const kleiner = Math.min((a.right - a.left) * (a.bottom - a.top), (b.right - b.left) * (b.bottom - b.top));
                    if (w * h <= kleiner / 10) continue;
                    // One text inside the other's element (a badge on its button) is the design's own.
                    if (a.el && b.el && (a.el.contains(b.el) || b.el.contains(a.el))) continue;
                    // On two surfaces, the one on top covers the other's text there: that is a panel over the page.
                    if (a.flaeche && b.flaeche && a.flaeche !== b.flaeche) {
                        const hit = document.elementFromPoint(Math.max(a.left, b.left) + w / 2, Math.max(a.top, b.top) + h / 2);
                        if (hit && (a.flaeche.contains(hit) || b.flaeche.contains(hit))) continue;
                    }
                    const wo = (t) => (t.flaeche ? ` (on ${kurz(t.flaeche)})` : " (in a canvas)");
                    fehler.push(`the labels "${a.text}"${wo(a)} and "${b.text}"${wo(b)} overlap (${Math.round(w)}×${Math.round(h)} px)`);
                }
            }
            return fehler;
        },
        [BEDIENELEMENTE, ZIERDE, modal, leinwand, ohne],
    );
}

/** The window sizes every screen is checked at. */
export const FENSTERGROESSEN = [
    { width: 1024, height: 700 },
    { width: 1440, height: 900 },
    { width: 1920, height: 1080 },
];

/**
 * Checks one screen at every window size: sets the size, lets `oeffnen(groesse)` open the screen (by clicks;
 * it finds it open already where resizing kept it), waits until the page is at rest, keeps a screenshot
 * "lage-<name>-<w>x<h>.png" in `out` and answers the faults `lageFehler` finds there, each prefixed with the
 * screen and the size. `optionen` are `lageFehler`'s, and `leinwand()` answers a scene's label boxes then.
 */
export async function lageUeberall(page, out, name, oeffnen, { leinwand = async () => [], ...optionen } = {}) {
    const fehler = [];
    for (const groesse of FENSTERGROESSEN) {
        await page.setViewportSize(groesse);
        await groesseGemeldet(page.locator("body"));
        await oeffnen(groesse);
        await bilder(page, 3);
        await ruhigBis(page, [], `${name} at rest`).catch(() => {});
        await page.screenshot({ path: join(out, `lage-${name}-${groesse.width}x${groesse.height}.png`) });
        const gefunden = await lageFehler(page, { ...optionen, leinwand: await leinwand() });
        fehler.push(...gefunden.map((f) => `${name} @${groesse.width}×${groesse.height}: ${f}`));
    }
    return fehler;
}

/**
 * The first start done by clicks on a fresh data folder, the quick way: agree to the terms at their end, wake
 * Quonda, give a name and go; answers once the main view stands. The case has set its fake Ollama's address.
 */
export async function erststartPerKlick(page, name = "Testperson") {
    const zustimmung = page.locator(".onboarding .zustimmung");
    await zustimmung.getByRole("heading", { name: "Bevor es losgeht" }).waitFor({ timeout: 15_000 });
    await page.locator(".onboarding .zustimmung-text").evaluate((el) => el.scrollTo({ top: el.scrollHeight }));
    await zustimmung.getByRole("button", { name: "Zustimmen" }).click();
    await page.getByRole("button", { name: "Quonda wecken" }).click();
    await page.getByPlaceholder("Dein Name").fill(name);
    await page.getByRole("button", { name: "Los geht's" }).click();
    await page.locator(".app").waitFor({ timeout: 20_000 });
}

/**
 * The layout sweep's start: a fake Ollama the host is told of (and the phone sync on a free port with `sync`), a
 * 1440×900 page in German with reduced motion whose errors are collected, the peer's address and the language
 * stored (nothing of the first start itself), and, with `erststart`, the first start done by clicks.
 */
export async function lageStart(url, { sync = false, erststart = true } = {}) {
    const ollama = await startFakeOllama({ models: ["gemma3:4b"] });
    await testAction("ollama", { port: ollama.port });
    if (sync) await testAction("sync", { port: 0 });
    const browser = await launchChromium();
    const page = await browser.newPage({ viewport: { width: 1440, height: 900 }, reducedMotion: "reduce", locale: "de-DE" });
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(error.message));
    await page.goto(url);
    await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    const db = await invokeIn(page, "sql_laden", { db: await invokeIn(page, "profil_db_url") });
    await settingIn(page, db, "ollama_url", ollama.url);
    await settingIn(page, db, "language", "de");
    await page.reload();
    await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    if (erststart) await erststartPerKlick(page);
    return { ollama, browser, page, pageErrors, db };
}

/**
 * The sweep's screens where the chat bubble's default place still lies on navigation nodes or the whiteboard:
 * the world view, whose bubble does not yet take its place from the free room as the main view's does. On
 * these only, faults of exactly that kind are waived; the list goes once the world's bubble finds its place.
 */
export const blaseAusstehend = new Set(["welt-erstbesuch", "welt-ohne-galerie", "welt-whiteboard", "welt-sternenstaub"]);

/**
 * The faults of `fehler` (from `lageUeberall`) less those on the screens of `blaseAusstehend` where the chat
 * bubble alone lies on the navigation or the whiteboard.
 */
export function ohneBlase(fehler, ausstehend = blaseAusstehend) {
    const blase = /on div\.chat-blase/;
    const darunter = /on div\.(navigation|orbit|milchstrasse|wb-)|data-node-id|orbit-node/;
    return fehler.filter((f) => {
        if (!ausstehend.has(f.split(" @")[0])) return true;
        const [vorne, hinten] = f.split(" is covered by ");
        if (hinten) return !(blase.test(hinten) && darunter.test(vorne));
        const etiketten = /the labels .*\(on (\S+)\) and .*\(on (\S+)\) overlap/.exec(f);
        return !(etiketten && [etiketten[1], etiketten[2]].some((x) => /chat-blase/.test(x)) && [etiketten[1], etiketten[2]].some((x) => /navigation|orbit|wb-/.test(x)));
    });
}

// Listening through quonda_host with Chromium's fake microphone, which plays a WAV made here with espeak-ng
// and sox (speech, then 2 s of silence) once per recording. The recogniser's two commands that cannot run
// here (`transcribe_audio`, `whisper_download_model`) are answered by routing only those calls of POST /ipc;
// every other call reaches the real host. The fake Ollama answers the conversation and the spelling check.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { startFakeOllama } from "../fake_ollama.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { ersterStartBereit } from "../rig.mjs";

const { dancer, out, data, piperWav } = hostPages();
const fakePiper = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "fakes", "piper", "fake_piper.py");
const voice = join(data, "voice");
const whisper = join(data, "whisper");

const GEHOERT = "Wie wird das Weter morgen in Berlin?";
const KORRIGIERT = "Wie wird das Wetter morgen in Berlin?";

/** The microphone's fixtures: speech with 2 s of silence after it, and one second of silence. */
function fixturesMachen(dir) {
    const roh = join(dir, "roh.wav");
    const sprache = join(dir, "sprache.wav");
    const stille = join(dir, "stille.wav");
    execFileSync("espeak-ng", ["-v", "de", "-s", "150", "-w", roh, "Hallo, wie wird das Wetter morgen in Berlin?"]);
    execFileSync("sox", [roh, "-r", "48000", "-c", "1", "-b", "16", sprache, "pad", "0.3", "2"]);
    execFileSync("sox", ["-n", "-r", "48000", "-c", "1", "-b", "16", stille, "trim", "0", "1"]);
    // The fake Piper reads a short word aloud.
    execFileSync("espeak-ng", ["-v", "de", "-w", piperWav, "Hallo"]);
    const dauer = (f) => Number(execFileSync("soxi", ["-D", f]).toString());
    return { sprache, stille, sprachDauer: dauer(sprache) - 2.3 };
}

function piperEinrichten() {
    mkdirSync(join(voice, "venv", "bin"), { recursive: true });
    mkdirSync(join(voice, "models"), { recursive: true });
    symlinkSync(fakePiper, join(voice, "venv", "bin", "python"));
    writeFileSync(join(voice, "venv", "bin", "piper"), "#!/bin/sh\n");
    writeFileSync(join(voice, "models", "de_DE-thorsten-medium.onnx"), "onnx");
    writeFileSync(join(voice, "models", "de_DE-thorsten-medium.onnx.json"), "{}");
}

/**
 * A page on the fake microphone playing `wav`, with the two recogniser calls answered by the test. With `uhr`
 * the page's clock is Playwright's, running as real time does until the case runs it on.
 */
async function mikrofonSeite(wav, ollama, ipc, { uhr = false } = {}) {
    const browser = await launchChromium([
        "--use-fake-device-for-media-stream",
        "--use-fake-ui-for-media-stream",
        `--use-file-for-fake-audio-capture=${wav}%noloop`,
        "--autoplay-policy=no-user-gesture-required",
    ]);
    const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
    if (uhr) await page.clock.install();
    page.on("pageerror", (error) => ipc.pageErrors.push(error.message));
    // The microphone's state every 20 ms, as the speech sphere reads it: off, on, or someone speaks.
    await page.addInitScript(() => {
        window.__mik = [];
        window.__gespielt = 0;
        const play = HTMLMediaElement.prototype.play;
        HTMLMediaElement.prototype.play = function () {
            window.__gespielt++;
            return play.call(this);
        };
        let vorher = "aus";
        setInterval(() => {
            const m = window.__QUONDA_HOST__?.mikrofon();
            const z = m ? (m.spricht ? "spricht" : "an") : "aus";
            if (z !== vorher) window.__mik.push({ z, t: Date.now() });
            vorher = z;
        }, 20);
    });
    await page.route("**/ipc", async (route) => {
        const anfrage = route.request();
        const body = anfrage.method() === "POST" ? JSON.parse(anfrage.postData() ?? "{}") : {};
        if (body.cmd === "transcribe_audio" && !ipc.durchlassen) {
            ipc.transkripte.push({ samples: Buffer.from(body.args.pcmBase64, "base64").length / 4, lang: body.args.lang, t: Date.now() });
            return route.fulfill({ contentType: "application/json", body: JSON.stringify({ id: body.id, ok: ipc.text }) });
        }
        if (body.cmd === "whisper_download_model") {
            ipc.downloads.push(body.args);
            mkdirSync(whisper, { recursive: true });
            writeFileSync(join(whisper, "ggml-small.bin"), "ggml");
            await invokeIn(page, "plugin:event|emit", { event: "listen-progress", payload: { stage: "installed", message: "Spracheingabe bereit.", pct: 100 } });
            return route.fulfill({ contentType: "application/json", body: JSON.stringify({ id: body.id, ok: null }) });
        }
        return route.fallback();
    });
    await page.goto(dancer.url);
    await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    return { browser, page };
}

describe("listening", () => {
    let dir;
    let fx;
    let ollama;
    let browser;
    let page;
    let db;
    const ipc = { transkripte: [], downloads: [], text: GEHOERT, durchlassen: false, pageErrors: [] };
    const feld = () => page.locator(".chat-blase textarea");
    const mikro = () => page.locator(".chat-eingabe .chat-mikro");
    const gespraech = () => page.locator(".chat-eingabe .chat-gespraech");
    const mik = () => page.evaluate(() => window.__mik);
    const aus = () => page.waitForFunction(() => window.__mik.at(-1)?.z === "aus" && window.__mik.length > 1, null, { timeout: 20_000 });

    before(async () => {
        dir = mkdtempSync(join(tmpdir(), "quonda-zuhoeren-"));
        fx = fixturesMachen(dir);
        rmSync(voice, { recursive: true, force: true });
        rmSync(whisper, { recursive: true, force: true });
        ollama = await startFakeOllama({ korrekturen: { [GEHOERT]: KORRIGIERT } });
        ({ browser, page } = await mikrofonSeite(fx.sprache, ollama, ipc));
        db = await invokeIn(page, "sql_laden", { db: await invokeIn(page, "profil_db_url") });
        await ersterStartBereit(page);
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        await settingIn(page, db, "language", "de");
        await settingIn(page, db, "ollama_url", ollama.url);
        // The spelling check asks the chosen chat model; earlier cases may have left another choice or none.
        await settingIn(page, db, "chat_model", "gemma3:4b");
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").hover();
        await feld().waitFor();
        // The spelling check asks the model the chat found at start: the dictation waits until one answers.
        await page.locator(".chat-status", { hasText: "● gemma3:4b" }).waitFor({ timeout: 20_000 });
    });

    after(async () => {
        await browser?.close();
        await ollama?.stop();
        rmSync(voice, { recursive: true, force: true });
        rmSync(whisper, { recursive: true, force: true });
        rmSync(piperWav, { force: true });
        rmSync(dir, { recursive: true, force: true });
        assert.deepEqual(ipc.pageErrors, []);
    });

    it("dictates: the voice is detected, recording ends after the pause, the corrected text lands in the field", async () => {
        assert.equal(await mikro().getAttribute("title"), "Diktieren");
        await mikro().click();
        await page.waitForFunction(() => window.__mik.some((e) => e.z === "spricht"), null, { timeout: 10_000 });
        assert.equal(await mikro().getAttribute("title"), "Hört zu …");
        assert.equal(await mikro().getAttribute("aria-pressed"), "true");
        assert.ok(await gespraech().isDisabled());
        await page.screenshot({ path: join(out, "zuhoeren-diktat.png") });
        await aus();

        const verlauf = await mik();
        const an = verlauf.find((e) => e.z !== "aus").t;
        const stumm = verlauf.filter((e) => e.z === "an" && verlauf[verlauf.indexOf(e) - 1]?.z === "spricht").at(-1).t;
        const ende = verlauf.at(-1).t;
        const nachPause = (ende - stumm) / 1000;
        // NB: 1.5 s after the last tick that saw the voice; a loaded machine delays the audio callbacks and timers.
        assert.ok(nachPause > 1.1 && nachPause < 3.5, `stopped ${nachPause} s after the voice fell quiet: ${JSON.stringify(verlauf)}`);

        await page
            .waitForFunction((t) => document.querySelector(".chat-blase textarea")?.value === t, KORRIGIERT, { timeout: 15_000 })
            .catch(async (error) => {
                throw new Error(`${error.message}\nfield: ${await feld().inputValue()}; heard: ${JSON.stringify(ipc.transkripte)}`);
            });
        const schnappschuesse = ipc.transkripte.slice(0, -1);
        const final = ipc.transkripte.at(-1);
        assert.ok(schnappschuesse.some((s) => s.samples >= 12800), `snapshots: ${JSON.stringify(schnappschuesse)}`);
        assert.equal(final.lang, "de");
        const sekunden = final.samples / 16000;
        // The samples hold the lead-in, the speech and the pause until the stop: measured from the voice's
        // detection (0.3 s of lead-in and two buffers after the file began), not from the microphone's start,
        // whose latency a loaded machine stretches.
        const ersteStimme = verlauf.find((e) => e.z === "spricht").t;
        const erwartet = (ende - ersteStimme) / 1000 + 0.4;
        assert.ok(sekunden <= (ende - an) / 1000 + 0.1, `${sekunden} s of samples for ${(ende - an) / 1000} s recorded`);
        // A loaded machine can drop capture buffers, so only the upper bound is tight: nothing from before the
        // lead-in is kept; the lower bound is the speech and the pause below.
        assert.ok(sekunden < erwartet + 0.6, `${sekunden} s of samples, at most ${erwartet} s expected: ${JSON.stringify(verlauf)}`);
        assert.ok(sekunden > 0.3 + fx.sprachDauer + 1.4, `${sekunden} s of samples for ${fx.sprachDauer} s of speech`);

        const zeile = page.locator(".chat-korrektur");
        await zeile.waitFor();
        assert.equal(await zeile.locator("s").innerText(), "Weter");
        assert.equal(await zeile.locator("b").innerText(), "Wetter");
        await page.screenshot({ path: join(out, "zuhoeren-korrektur.png") });
        await zeile.getByRole("button", { name: "Original" }).click();
        assert.equal(await feld().inputValue(), GEHOERT);
        await zeile.waitFor({ state: "detached" });
        await feld().fill("");
    });

    it("shows a failing recognition in the alert box", async () => {
        ipc.durchlassen = true;
        const vorher = ipc.transkripte.length;
        await mikro().click();
        const box = page.locator(".chat-mikrofehler");
        await box.waitFor({ timeout: 20_000 });
        assert.match(await box.innerText(), /^Spracherkennung ging nicht: .+ — Einrichtung: Einstellungen → Sprechen & Modelle, Schritt 3 „Spracheingabe“\./);
        assert.equal(ipc.transkripte.length, vorher);
        await page.screenshot({ path: join(out, "zuhoeren-fehler.png") });
        await box.getByRole("button", { name: "OK" }).click();
        await box.waitFor({ state: "detached" });
        ipc.durchlassen = false;
    });

    it("talks hands-free: the live bubble shows, the text is sent and the answer is read aloud", async () => {
        piperEinrichten();
        const nachrichten = await page.locator(".chat-nachricht.user").count();
        const alteAntworten = await page.evaluate(() => [...document.querySelectorAll(".chat-nachricht.assistant")].map((e) => e.dataset.id));
        await gespraech().click();
        assert.equal(await gespraech().getAttribute("title"), "Gespräch läuft — Esc beendet es");
        await page.waitForFunction(() => document.querySelector(".chat-eingabe .chat-mikro")?.disabled);
        assert.equal(await gespraech().getAttribute("class"), "chat-gespraech an hoert");
        const live = page.locator(".chat-nachricht.live");
        await live.locator(".chat-text", { hasText: "Weter morgen" }).waitFor({ timeout: 15_000 });
        await page.screenshot({ path: join(out, "zuhoeren-gespraech-live.png") });
        await page.locator(".chat-nachricht.user").nth(nachrichten).locator(".chat-text", { hasText: KORRIGIERT }).waitFor({ timeout: 20_000 });
        assert.equal(await feld().inputValue(), "");
        await page.locator(".chat-verstanden", { hasText: `verstanden: „${GEHOERT}“` }).waitFor();
        // A weather question with the web search off gets the honest no-source answer; either way it is read.
        await page.waitForFunction(
            (alt) => [...document.querySelectorAll(".chat-nachricht.assistant")].some((e) => !alt.includes(e.dataset.id) && e.querySelector(".chat-text")?.textContent.trim()),
            alteAntworten,
            { timeout: 20_000 },
        );
        await page.waitForFunction(() => window.__gespielt > 0, null, { timeout: 20_000 });
        await page.keyboard.press("Escape");
        await page.waitForFunction(() => !document.querySelector(".chat-eingabe .chat-gespraech")?.classList.contains("an"));
        assert.equal(await mikro().isDisabled(), false);
    });

    it("shows the setup step as step 3 and downloads the model", async () => {
        await page.locator(".app").hover();
        const weitere = page.getByRole("button", { name: "Weitere Einstellungen" });
        if (!(await weitere.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await weitere.click();
        const schritt = page.locator(".panel-host .zuhoer-schritt");
        await schritt.getByRole("heading", { name: "3 · Spracheingabe (whisper)" }).waitFor();
        await schritt.scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "zuhoeren-einrichtung.png") });
        await schritt.getByRole("button", { name: "Spracheingabe einrichten (~465 MB)" }).click();
        await schritt.getByText("Spracheingabe bereit — sprich statt zu tippen.").waitFor();
        await schritt.locator(".stimm-meldung", { hasText: "Spracheingabe bereit." }).waitFor();
        assert.equal(ipc.downloads.length, 1);
        await page.screenshot({ path: join(out, "zuhoeren-bereit.png") });
        await page.locator(".panel-host").getByRole("button", { name: "Schließen" }).first().click();
    });

    it("discards 15 s of silence without transcribing", async () => {
        const stillIpc = { transkripte: [], downloads: [], text: GEHOERT, durchlassen: false, pageErrors: [] };
        const still = await mikrofonSeite(fx.stille, ollama, stillIpc, { uhr: true });
        try {
            const p = still.page;
            await p.locator(".app").hover();
            const knopf = p.locator(".chat-eingabe .chat-mikro");
            await knopf.click();
            await p.waitForFunction(() => window.__mik.some((e) => e.z === "an"), null, { timeout: 10_000 });
            // The 15 s of silence on the page's clock: its timers and the state log's stamps run by it.
            await p.clock.runFor(15_500);
            await p.waitForFunction(() => window.__mik.at(-1)?.z === "aus", null, { timeout: 20_000 });
            const verlauf = await p.evaluate(() => window.__mik);
            const dauer = (verlauf.at(-1).t - verlauf.find((e) => e.z === "an").t) / 1000;
            assert.ok(dauer > 14.5 && dauer < 16.5, `cancelled after ${dauer} s`);
            assert.ok(!verlauf.some((e) => e.z === "spricht"));
            assert.deepEqual(stillIpc.transkripte, []);
            assert.equal(await knopf.getAttribute("aria-pressed"), "false");
            assert.equal(await p.locator(".chat-blase textarea").inputValue(), "");
            assert.deepEqual(stillIpc.pageErrors, []);
        } finally {
            await still.browser.close();
        }
    });
});

// The voice output through quonda_host: the setup step in settings group 1 follows "voice-progress"; the
// chat's read-aloud runs the real `speak_text` against the fake Piper staged in the voice folder, whose WAV
// (made here with espeak-ng and sox) holds a 1 s pause that the interface shortens; the level follows the
// playback; an undecodable file still plays; a failing synthesis shows the voice error line once.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { ANTWORT, startFakeOllama } from "../fake_ollama.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { ersterStartBereit, absenden } from "../rig.mjs";

const { dancer, out, data, piperWav } = hostPages();
const fakePiper = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "fakes", "piper", "fake_piper.py");
const voice = join(data, "voice");

// "Hallo" without its silences, 1 s of silence, "Hallo" again: the silence is cut to 160 ms when played.
function fixtureMachen() {
    const dir = mkdtempSync(join(tmpdir(), "quonda-stimme-"));
    const roh = join(dir, "roh.wav");
    const wort = join(dir, "wort.wav");
    const stille = join(dir, "stille.wav");
    execFileSync("espeak-ng", ["-v", "de", "-w", roh, "Hallo"]);
    execFileSync("sox", [roh, wort, "silence", "1", "0.01", "1%", "reverse", "silence", "1", "0.01", "1%", "reverse"]);
    const rate = execFileSync("soxi", ["-r", wort]).toString().trim();
    execFileSync("sox", ["-n", "-r", rate, "-c", "1", "-b", "16", stille, "trim", "0", "1"]);
    execFileSync("sox", [wort, stille, wort, piperWav]);
    const dauer = Number(execFileSync("soxi", ["-D", piperWav]).toString());
    rmSync(dir, { recursive: true, force: true });
    return dauer;
}

// The engine as installed: its environment's programs are the fake, the default voice is loaded.
function piperEinrichten() {
    mkdirSync(join(voice, "venv", "bin"), { recursive: true });
    mkdirSync(join(voice, "models"), { recursive: true });
    symlinkSync(fakePiper, join(voice, "venv", "bin", "python"));
    writeFileSync(join(voice, "venv", "bin", "piper"), "#!/bin/sh\n");
    writeFileSync(join(voice, "models", "de_DE-thorsten-medium.onnx"), "onnx");
    writeFileSync(join(voice, "models", "de_DE-thorsten-medium.onnx.json"), "{}");
}

describe("voice output", () => {
    let browser;
    let page;
    let ollama;
    let db;
    let dauer;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const panel = () => page.locator(".panel-host");
    // The button of the answer this case asked for: earlier cases leave answers with the same text in the
    // conversation, so it is found by its id once it has arrived.
    let antwortId = null;
    const vorlesen = () => page.locator(`.chat-nachricht.assistant[data-id="${antwortId}"] .chat-vorlesen`);
    // The elements the page started, recorded by the init script below.
    const gespielt = () => page.evaluate(() => window.__gespielt.map((a) => ({ src: a.src, paused: a.paused, duration: a.duration, rate: a.playbackRate })));
    const spielt = () => page.waitForFunction(() => window.__gespielt.some((a) => !a.paused && a.currentTime > 0.05), null, { timeout: 15_000 });

    before(async () => {
        rmSync(voice, { recursive: true, force: true });
        dauer = fixtureMachen();
        ollama = await startFakeOllama();
        browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
        page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.addInitScript(() => {
            window.__gespielt = [];
            const play = HTMLMediaElement.prototype.play;
            HTMLMediaElement.prototype.play = function () {
                window.__gespielt.push(this);
                return play.call(this);
            };
        });
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await ersterStartBereit(page);
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        await settingIn(page, db, "language", "de");
        await settingIn(page, db, "ollama_url", ollama.url);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    });

    after(async () => {
        await browser?.close();
        await ollama?.stop();
        rmSync(voice, { recursive: true, force: true });
        rmSync(piperWav, { force: true });
    });

    it("shows the setup step as step 2 of group 1 and follows voice-progress to ready", async () => {
        await page.locator(".app").hover();
        const weitere = page.getByRole("button", { name: "Weitere Einstellungen" });
        if (!(await weitere.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await weitere.click();
        const schritt = panel().locator(".stimm-schritt");
        await schritt.getByRole("heading", { name: "2 · Sprachausgabe (Piper)" }).waitFor();
        await schritt.getByRole("button", { name: "Sprachausgabe einrichten" }).waitFor();

        piperEinrichten();
        await call("plugin:event|emit", { event: "voice-progress", payload: { stage: "installed", message: "Sprachausgabe bereit! Jetzt noch die Stimme laden." } });
        await schritt.locator(".stimm-meldung", { hasText: "Sprachausgabe bereit! Jetzt noch die Stimme laden." }).waitFor();
        await schritt.getByText("Sprachausgabe bereit — Quonda kann Antworten vorlesen.").waitFor();
        await page.screenshot({ path: join(out, "stimme-g1.png") });
        await panel().getByRole("button", { name: "Schließen" }).first().click();
    });

    it("reads an answer aloud, shortened by the pause, with the level following the playback", async () => {
        await page.locator(".app").hover();
        await page.locator(".chat-blase textarea").click();
        const alt = await page.evaluate(() => [...document.querySelectorAll(".chat-nachricht.assistant")].map((e) => e.dataset.id));
        await page.locator(".chat-blase textarea").fill("Wie weit ist der Mond weg?");
        await absenden(page.locator(".chat-blase textarea"));
        const neu = await page.waitForFunction(
            ([alt, text]) => [...document.querySelectorAll(".chat-nachricht.assistant")].find((e) => !alt.includes(e.dataset.id) && e.querySelector(".chat-text")?.textContent.includes(text))?.dataset.id,
            [alt, ANTWORT.join("").trim()],
            { timeout: 15_000 },
        );
        antwortId = await neu.jsonValue();

        await vorlesen().click();
        // NB: the level is read and the element paused in the same look, so the short sentence cannot end in
        // between however slowly the machine runs; a paused element keeps its reader waiting.
        const pegel = await page.waitForFunction(
            () => {
                const a = window.__gespielt.find((e) => !e.paused && e.currentTime > 0.05);
                if (!a) return false;
                const klang = window.__QUONDA_HOST__.stimme();
                a.pause();
                return { klang: klang !== null };
            },
            null,
            { timeout: 15_000, polling: 20 },
        );
        assert.ok((await pegel.jsonValue()).klang, "no level while playing");
        assert.equal(await page.evaluate(() => window.__QUONDA_HOST__.stimme()), null);
        const [element] = await gespielt();
        assert.match(element.src, /^blob:/);
        assert.ok(Math.abs(dauer - element.duration - 0.84) < 0.06, `file ${dauer} s, played ${element.duration} s`);
        await page.locator(".chat-gesprochen", { hasText: "Der Mond ist etwa" }).waitFor();
        assert.equal(await vorlesen().innerText(), "✕");
        await page.screenshot({ path: join(out, "stimme-vorlesen.png") });

        await vorlesen().click();
        await page.locator(".chat-gesprochen").waitFor({ state: "detached" });
        assert.equal(await vorlesen().innerText(), "🔊");
    });

    it("plays a file that cannot be decoded as it is, without a level", async () => {
        await page.evaluate(() => {
            window.__gespielt = [];
            AudioContext.prototype.decodeAudioData = () => Promise.reject(new DOMException("kaputt", "EncodingError"));
        });
        await vorlesen().click();
        await spielt();
        const [element] = await gespielt();
        assert.doesNotMatch(element.src, /^blob:/);
        assert.equal(await page.evaluate(() => window.__QUONDA_HOST__.stimme()), null);
        await page.evaluate(() => window.__gespielt[0].pause());
        if ((await vorlesen().innerText()) === "✕") await vorlesen().click();
        assert.equal(await vorlesen().innerText(), "🔊");
    });

    it("shows a failing synthesis in the voice error line once", async () => {
        rmSync(piperWav, { force: true });
        await page.evaluate(() => (window.__gespielt = []));
        await vorlesen().click();
        const zeile = page.locator(".chat-stimmfehler");
        await zeile.waitFor();
        assert.equal(await zeile.count(), 1);
        assert.match(await zeile.innerText(), /^Quonda kann gerade nicht sprechen: .+ — Einrichtung: Einstellungen → Sprechen & Modelle, Schritt 2 „Sprachausgabe“\./s);
        await page.screenshot({ path: join(out, "stimme-fehler.png") });
        await zeile.getByRole("button", { name: "OK" }).click();
        await zeile.waitFor({ state: "detached" });
        assert.deepEqual(await gespielt(), []);
        assert.deepEqual(pageErrors, []);
    });
});

// The Studio screens through quonda_host: a fresh home shows the Studio as not installed, progress messages
// reach the panel and an installation error makes the install button usable again; then, with a staged
// Studio (the fake backend of tests/fakes/comfyui under the real command line) and model files from a fake
// hub on 127.0.0.1, an image model loads and painting starts, a Wan 2.2 model loads and becomes the video
// model, and a chat sound ends in a message with its player. The Studio is stopped again at the end.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { freePort, studioBereitstellen, testAction, ersterStartBereit } from "../rig.mjs";

const { dancer, out, data } = hostPages();
const studio = join(data, "studio");

/**
 * A model hub on 127.0.0.1: every "…/resolve/main/…" path answers 4 KiB, except that a path containing one of
 * `abbrechen` breaks its connection after the first KiB; the paths asked are kept.
 */
function startFakeHub() {
    const asked = [];
    const abbrechen = new Set();
    const server = createServer((req, res) => {
        asked.push(req.url);
        if (!req.url.includes("/resolve/main/")) {
            res.writeHead(404).end();
            return;
        }
        const body = Buffer.alloc(4096, 7);
        res.writeHead(200, { "Content-Type": "application/octet-stream", "Content-Length": body.length });
        if ([...abbrechen].some((teil) => req.url.includes(teil))) {
            res.write(body.subarray(0, 1024), () => setTimeout(() => req.socket.destroy(), 100));
            return;
        }
        res.end(body);
    });
    return new Promise((resolve) =>
        server.listen(0, "127.0.0.1", () =>
            resolve({ url: `http://127.0.0.1:${server.address().port}`, asked, abbrechen, stop: () => new Promise((r) => server.close(r)) }),
        ),
    );
}

describe("the Studio screens", () => {
    let browser;
    let page;
    let hub;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const panel = () => page.locator(".panel-host");
    const statusWort = () => panel().locator(".studio-status strong");
    const karte = (id) => panel().locator(`.modell-karte[data-modell="${id}"]`);

    const malenOeffnen = async () => {
        await page.locator(".app").hover();
        const weitere = page.getByRole("button", { name: "Weitere Einstellungen" });
        if (!(await weitere.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await weitere.click();
        await panel().locator(".gruppen-leiste").getByRole("button", { name: "Malen & Bilder" }).click();
        await panel().locator(".studio-panel").waitFor();
    };

    before(async () => {
        hub = await startFakeHub();
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await ersterStartBereit(page);
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        await settingIn(page, db, "language", "de");
        await settingIn(page, db, "ollama_url", "http://127.0.0.1:9");
        await settingIn(page, db, "modell_hub", JSON.stringify({ basis: hub.url, publisher: "verlag", account: "konto" }));
        // Nothing listens on port 9: the installer's first download fails at once.
        await testAction("studio", { port: await freePort(), uv_repository: "http://127.0.0.1:9/uv", abfrage_pause_ms: 100 });
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    });

    after(async () => {
        await call("studio_stop").catch(() => {});
        await browser?.close();
        await hub?.stop();
    });

    it("shows a fresh home as not installed, shows progress messages, and an error makes install usable again", async () => {
        await malenOeffnen();
        await statusWort().filter({ hasText: "nicht installiert" }).waitFor({ timeout: 10_000 });
        const installieren = panel().getByRole("button", { name: "ComfyUI installieren (~3 GB)" });
        assert.equal(await panel().locator(".studio-katalog").count(), 0);
        await page.screenshot({ path: join(out, "studio-nicht-installiert.png") });

        await installieren.click();
        // The real installer reports its failure on "studio-progress" with stage "error".
        await panel().locator(".studio-meldung").waitFor({ timeout: 15_000 });
        await page.waitForFunction(() => [...document.querySelectorAll(".studio-panel button")].some((b) => b.textContent?.startsWith("ComfyUI installieren") && !b.disabled));

        await testAction("emit", { event: "studio-progress", payload: { stage: "download", message: "Lade ComfyUI … 40 %", pct: 40 } });
        await panel().locator(".studio-meldung", { hasText: "Lade ComfyUI … 40 %" }).waitFor();
        await testAction("emit", { event: "studio-progress", payload: { stage: "error", message: "Installation fehlgeschlagen: Testfehler", pct: null } });
        await panel().locator(".studio-meldung", { hasText: "Installation fehlgeschlagen: Testfehler" }).waitFor();
        assert.equal(await installieren.isEnabled(), true);
        await statusWort().filter({ hasText: "nicht installiert" }).waitFor();
    });

    it("with a staged Studio loads an image model, starts painting, and loads and activates Wan 2.2 Q5", async () => {
        studioBereitstellen(data);
        // Jobs stay running for about three seconds (30 polls at 100 ms), so the progress box can be seen.
        writeFileSync(process.env.QUONDA_E2E_COMFY_SZENARIO, JSON.stringify({ history: [...Array(30).fill(null), "done"] }));

        await statusWort().filter({ hasText: "installiert — Bildmodell fehlt" }).waitFor({ timeout: 10_000 });
        assert.equal(await panel().getByRole("button", { name: "Malen starten" }).count(), 0);
        await karte("sd-turbo").getByRole("button", { name: "Laden" }).click();
        await karte("sd-turbo").locator(".abzeichen", { hasText: "aktiv" }).waitFor({ timeout: 15_000 });
        assert.ok(hub.asked.includes("/verlag/sd-turbo/resolve/main/sd_turbo.safetensors"), hub.asked.join("\n"));

        await panel().getByRole("button", { name: "Malen starten" }).click();
        await panel().locator(".studio-meldung", { hasText: "Studio startet … (erster Start dauert etwas)" }).waitFor();
        await statusWort().filter({ hasText: "läuft" }).waitFor({ timeout: 30_000 });
        await panel().getByRole("button", { name: "Malen stoppen" }).waitFor();

        const q5 = karte("wan2.2-q5");
        await q5.getByRole("button", { name: "Laden" }).click();
        await q5.locator(".abzeichen", { hasText: "installiert" }).waitFor({ timeout: 20_000 });
        for (const pfad of [
            "/QuantStack/Wan2.2-TI2V-5B-GGUF/resolve/main/Wan2.2-TI2V-5B-Q5_K_M.gguf",
            "/konto/umt5-xxl-encoder-gguf/resolve/main/umt5-xxl-encoder-Q5_K_M.gguf",
            "/Comfy-Org/Wan_2.2_ComfyUI_Repackaged/resolve/main/split_files/vae/wan2.2_vae.safetensors",
        ])
            assert.ok(hub.asked.includes(pfad), pfad);
        await q5.getByRole("button", { name: "Aktivieren" }).click();
        await q5.locator(".abzeichen", { hasText: "aktiv" }).waitFor();
        const [{ value }] = await call("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = $1", values: ["video_modell"] });
        assert.equal(value, "wan2.2-q5");
        // No LTX entry and no Mac warning on Linux.
        assert.equal(await karte("ltx-2b").count(), 0);
        await q5.scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "studio-laeuft.png") });
        await panel().locator(".studio-katalog").first().scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "studio-bildmodelle.png") });
        await statusWort().scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "studio-status-laeuft.png") });
    });

    it("ends every line of a download that breaks off with its cause in words, not the library's text", async () => {
        hub.abbrechen.add("sdxl-turbo");
        await karte("sdxl-turbo").scrollIntoViewIfNeeded();
        await karte("sdxl-turbo").getByRole("button", { name: "Laden" }).click();
        const zeilen = panel().locator(".studio-meldung");
        const abgebrochen = "Der Download von SDXL-Turbo ist abgebrochen: die Verbindung ist mittendrin abgebrochen.";
        // Each catalogue and the Studio's own line showed the progress: all of them end with the failure.
        await page.waitForFunction(
            (text) => {
                const alle = [...document.querySelectorAll(".panel-host .studio-meldung")];
                return alle.length >= 3 && alle.every((z) => z.textContent?.includes(text));
            },
            abgebrochen,
            { timeout: 15_000 },
        );
        for (const text of await zeilen.allInnerTexts()) {
            assert.doesNotMatch(text, /%|Failure|transfer closed|curl|receiv/i, text);
        }
        await karte("sdxl-turbo").getByRole("button", { name: "Laden" }).waitFor();
        await zeilen.last().scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "studio-download-abgebrochen.png") });
        hub.abbrechen.clear();
    });

    it("makes a sound from the chat: stored wish, progress box, and a message with a player", async () => {
        const modelle = join(studio, "ComfyUI", "models");
        mkdirSync(join(modelle, "text_encoders"), { recursive: true });
        writeFileSync(join(modelle, "checkpoints", "stable-audio-open-1.0.safetensors"), "ton");
        writeFileSync(join(modelle, "text_encoders", "t5_base.safetensors"), "t5");
        writeFileSync(join(studio, "active_audio_model.txt"), "stable-audio-open-1.0.safetensors");

        await page.locator(".panel-kopf").getByRole("button", { name: "Schließen" }).click();
        await page.locator(".app").hover();
        const startinsel = page.locator(".side-zeile", { hasText: "Startinsel" });
        if (!(await startinsel.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await startinsel.click();
        await page.locator(".chat-titel", { hasText: "Startinsel" }).waitFor();
        await page.locator(".chat-blase textarea").click();
        await page.locator(".chat-blase textarea").fill("Regen auf einem Blechdach");
        await page.getByRole("button", { name: "Ton erzeugen" }).click();

        await page.locator(".chat-nachricht.user", { hasText: "🎵 Erzeuge Ton: Regen auf einem Blechdach" }).waitFor();
        await page.locator(".gen-fortschritt", { hasText: "Läuft seit 0:0" }).waitFor();
        // The figure sings into its microphone while the sound is made.
        await page.waitForFunction(() => document.querySelector(".figur")?.getAttribute("data-pose")?.startsWith("singt-mikrofon"));
        await page.screenshot({ path: join(out, "studio-fortschritt.png") });
        const antwort = page.locator(".chat-nachricht.assistant", { hasText: "Hier ist der Ton." });
        await antwort.waitFor({ timeout: 20_000 });
        await page.locator(".gen-fortschritt").waitFor({ state: "detached" });
        await page.waitForFunction(() => !document.querySelector(".figur")?.getAttribute("data-pose")?.startsWith("singt-mikrofon"));
        const quelle = await antwort.locator("audio").getAttribute("src");
        const antwortDatei = await page.evaluate(async (src) => (await fetch(src)).status, quelle);
        assert.equal(antwortDatei, 200);
        const rows = await call("sql_select", {
            db,
            query: "SELECT role, content, audio_path, audio_title FROM messages WHERE content LIKE $1 OR content = $2 ORDER BY created_at",
            values: ["🎵 Erzeuge Ton:%", "Hier ist der Ton."],
        });
        assert.deepEqual(rows.map((r) => [r.role, r.audio_title]), [["user", null], ["assistant", "Regen auf einem Blechdach"]]);
        assert.match(rows[1].audio_path, /media\/.+\/audio_\d+\.mp3$/);
        assert.ok(readFileSync(rows[1].audio_path).length > 0);
        await antwort.locator("audio").scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "studio-chat-ton.png") });
        assert.deepEqual(pageErrors, []);
    });

    // The text-to-video model's three files, staged as the catalogue would leave them.
    const wan21Bereitstellen = () => {
        const modelle = join(studio, "ComfyUI", "models");
        for (const [ordner, datei] of [
            ["diffusion_models", "wan2.1_t2v_1.3B_fp16.safetensors"],
            ["text_encoders", "umt5_xxl_fp8_e4m3fn_scaled.safetensors"],
            ["vae", "wan_2.1_vae.safetensors"],
        ]) {
            mkdirSync(join(modelle, ordner), { recursive: true });
            writeFileSync(join(modelle, ordner, datei), "wan");
        }
    };
    // The fake backend reads its scenario when it starts: the video request starts the stopped Studio again.
    const szenario = async (inhalt) => {
        writeFileSync(process.env.QUONDA_E2E_COMFY_SZENARIO, JSON.stringify(inhalt));
        await call("studio_stop");
    };
    const videoWunsch = async (text) => {
        await page.locator(".app").hover();
        await page.locator(".chat-blase textarea").click();
        await page.locator(".chat-blase textarea").fill(text);
        await page.getByRole("button", { name: "Video erzeugen" }).click();
    };

    it("answers a video the Studio rejects with its reason in our words, not its JSON", async () => {
        wan21Bereitstellen();
        await szenario({
            http: {
                "POST /prompt": {
                    status: 400,
                    body: {
                        error: { type: "prompt_outputs_failed_validation", message: "Prompt outputs failed validation", details: "", extra_info: {} },
                        node_errors: { "1": { errors: [{ type: "value_not_in_list", message: "Value not in list", details: "unet_name: 'wan2.1_t2v_1.3B_fp16.safetensors' not in []", extra_info: {} }], dependent_outputs: [], class_type: "UNETLoader" } },
                    },
                },
            },
        });
        await videoWunsch("Ein Fuchs im Schnee");
        await page.locator(".chat-nachricht.user", { hasText: "🎬 Erzeuge Video: Ein Fuchs im Schnee" }).waitFor();
        const antwort = page.locator(".chat-nachricht.assistant", { hasText: "Das Studio hat den Auftrag abgelehnt" });
        await antwort.waitFor({ timeout: 20_000 });
        const text = await antwort.innerText();
        assert.match(text, /Das Studio hat den Auftrag abgelehnt: Value not in list \(unet_name: 'wan2\.1_t2v_1\.3B_fp16\.safetensors' not in \[\]\)/);
        assert.doesNotMatch(text, /[{}]|node_errors|Unerwartete Studio-Antwort/);
        await page.locator(".gen-fortschritt").waitFor({ state: "detached" });
        await antwort.scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "studio-video-abgelehnt.png") });
    });

    it("finds a video job again after a reload: no failure in the chat, the run display, the job view and its cancel", async () => {
        wan21Bereitstellen();
        const id = "auftrag-neu-geladen";
        mkdirSync(join(studio, "ComfyUI", "output"), { recursive: true });
        writeFileSync(join(studio, "ComfyUI", "output", "leuchtturm.mp4"), "mp4");
        const fertig = { status: { status_str: "success", completed: true }, outputs: { "10": { images: [{ filename: "leuchtturm.mp4", subfolder: "", type: "output" }] } } };
        await szenario({
            prompt_id: id,
            // About twenty seconds of polls at 100 ms, then the job is done.
            history: [...Array(200).fill(null), fertig],
            http: { "GET /queue": { status: 200, body: { queue_running: [[0, id, { "7": { inputs: { seed: 7 } } }, {}, ["10"]]], queue_pending: [] } } },
            ws: [
                { type: "executing", data: { node: "7", prompt_id: id } },
                { type: "progress", data: { value: 2, max: 4, node: "7", prompt_id: id } },
                { _hold: true },
            ],
        });
        await videoWunsch("Ein Leuchtturm bei Nacht");
        await page.locator(".gen-fortschritt", { hasText: "Video berechnen · Schritt 2 von 4" }).waitFor({ timeout: 20_000 });
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor();

        const anzeige = page.locator(".gen-fortschritt .studio-lauf");
        await anzeige.locator(".lauf-zeile", { hasText: "Video berechnen · Schritt 2 von 4" }).waitFor({ timeout: 10_000 });
        await anzeige.getByRole("button", { name: "Abbrechen" }).waitFor();
        await anzeige.getByRole("button", { name: "Studio öffnen" }).click();
        const ansicht = page.getByRole("dialog", { name: "Quonda Studio" });
        await ansicht.locator("dd", { hasText: "Ein Leuchtturm bei Nacht" }).waitFor();
        await ansicht.locator("dd", { hasText: id }).waitFor();
        await ansicht.locator(".auftrag-stufen li.aktiv", { hasText: "Video berechnen" }).waitFor();
        await page.screenshot({ path: join(out, "studio-nach-neuladen.png") });
        await ansicht.getByRole("button", { name: "Schließen" }).click();

        const fehler = await call("sql_select", { db, query: "SELECT content FROM messages WHERE content LIKE $1", values: ["%ließ sich nicht erzeugen%"] });
        assert.deepEqual(fehler, []);
        assert.equal(await page.locator(".chat-nachricht", { hasText: "Failed to fetch" }).count(), 0);
        // The job goes on and ends: its line ends with it.
        await anzeige.waitFor({ state: "detached", timeout: 40_000 });
        assert.deepEqual(pageErrors, []);
    });
});

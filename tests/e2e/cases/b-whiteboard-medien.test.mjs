// The whiteboard's tools that bring things in, against the real database: a picture imported from a file
// and one pasted, a short WebM clip made here by ffmpeg with its still frame, a sound with its cover
// refusal, the screen look with and without a question, Quonda working on the notes against the fake
// Ollama, and a board video through the fake Studio with its run display, job view and cancel. Seeds its
// area and removes it, the staged Studio and its settings at the end.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { ANTWORT, startFakeOllama } from "../fake_ollama.mjs";
import { ersterStartBereit, freePort, oberflaecheOeffnen, testAction, warteBis } from "../rig.mjs";

const { dancer, out, data } = hostPages();
const here = dirname(fileURLToPath(import.meta.url));
const studio = join(data, "studio");
const A = "e2e-wbm-werkstatt";
const JOB = "e2e-wbm-video-1";

/** Small media files made here with Debian's ffmpeg. */
function ffmpeg(...args) {
    execFileSync("ffmpeg", ["-hide_banner", "-loglevel", "error", "-y", ...args]);
}

/** Quonda's answers by request: new notes (one a report), a rewrite when only sorting was asked. */
function quondaAntwort(frage) {
    if (!frage.includes("Bitte des Menschen: ")) return undefined;
    if (frage.includes("Bitte des Menschen: Sammle Ideen")) {
        return (
            "```json\n" +
            JSON.stringify({
                reply: "Zwei neue Ideen",
                actions: [
                    { op: "add_note", text: "Werkbank ölen", color: "green" },
                    { op: "add_note", text: "Schrauben sortieren", color: "pink" },
                    { op: "add_note", text: "Ich habe aufgeräumt" },
                ],
                relayout: null,
            }) +
            "\n```"
        );
    }
    const ids = [...frage.matchAll(/"id":"([^"]+)"/g)].map((m) => m[1]);
    return JSON.stringify({ reply: "Nach Farben sortiert", actions: ids.map((id) => ({ op: "update_note", id, text: "Umgeschrieben" })), relayout: "by_color" });
}

describe("the whiteboard's media, tools and Quonda", () => {
    let browser;
    let page;
    let db;
    let ollama;
    let dateien;
    let ollamaVorher;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const sql = (query, values = []) => call("sql_select", { db, query, values });
    const exec = (query, values = []) => call("sql_execute", { db, query, values });
    const bild = (name) => page.screenshot({ path: join(out, name) });
    const blatt = () => page.locator(".wb-blatt");
    const werkzeug = (name) => blatt().locator(".wb-werkzeuge").getByRole("button", { name, exact: true });
    const popover = () => page.locator(".wb-popover");
    const warteAuf = async (query, values, pruefen) => {
        let zuletzt;
        for (let i = 0; i < 100; i++) {
            zuletzt = await sql(query, values);
            if (pruefen(zuletzt)) return zuletzt;
            await page.waitForTimeout(100);
        }
        assert.fail(`not reached: ${JSON.stringify(zuletzt)}`);
    };
    const platziert = (kind) =>
        sql(
            "SELECT o.id, o.path, o.meta, o.text, p.x, p.y, p.w, p.h, p.color FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = $2 ORDER BY p.created_at, p.z",
            [A, kind],
        );

    before(async () => {
        dateien = mkdtempSync(join(tmpdir(), "quonda-wbm-"));
        ollama = await startFakeOllama({ models: ["gemma3:4b"], vision: ["gemma3:4b"], antwortFuer: quondaAntwort });
        browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
        page = await browser.newPage({ viewport: { width: 1600, height: 1000 }, reducedMotion: "reduce" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await ersterStartBereit(page);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        ollamaVorher = (await sql("SELECT value FROM app_settings WHERE key = 'ollama_url'"))[0]?.value ?? null;
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        for (const [key, value] of [["language", "de"], ["ollama_url", ollama.url], ["letzter_pfad", "[]"]]) await settingIn(page, db, key, value);
        await exec("INSERT INTO orbit_nodes (id, parent_id, label, type, position) VALUES ($1, 'n-inseln', 'Werkstatt', 'branch', 97)", [A]);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor();
        await oberflaecheOeffnen(page);
        if (!(await page.locator(".side-tree").isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        const zeile = page.locator(".side-zeile", { has: page.locator(".label", { hasText: /^Werkstatt$/ }) });
        await zeile.locator(".label").click();
        await zeile.and(page.locator(".aktuell")).waitFor();
        await page.locator(".side-tree").getByRole("button", { name: "Seitenleiste schließen" }).click();
        await page.locator(".chat-pfad").getByTitle("Whiteboard: Notizen & Skizzen für diesen Bereich").click();
        await blatt().waitFor();
    });

    after(async () => {
        if (db) {
            await call("studio_stop").catch(() => {});
            await exec("DELETE FROM objects WHERE id IN (SELECT object_id FROM placements WHERE view_id = $1)", [A]).catch(() => {});
            await exec("DELETE FROM placements WHERE view_id = $1", [A]).catch(() => {});
            await exec("DELETE FROM area_images WHERE node_id = $1", [A]).catch(() => {});
            await exec("DELETE FROM orbit_nodes WHERE id = $1", [A]).catch(() => {});
            await settingIn(page, db, "ollama_url", ollamaVorher ?? "http://127.0.0.1:9").catch(() => {});
        }
        // Later cases begin with a home whose Studio is not installed.
        rmSync(studio, { recursive: true, force: true });
        writeFileSync(process.env.QUONDA_E2E_COMFY_SZENARIO, "{}");
        await browser?.close();
        await ollama?.stop();
        if (dateien) rmSync(dateien, { recursive: true, force: true });
    });

    it("imports a picture into the area's folder, its gallery and onto the board, and shows it in the import", async () => {
        const png = join(dateien, "Werkbank.png");
        ffmpeg("-f", "lavfi", "-i", "color=c=0x3a7bd5:s=96x64", "-frames:v", "1", png);
        await werkzeug("Importieren").click();
        await popover().getByText("Noch keine Bilder – importiere welche.").waitFor();
        await bild("wb-pop-import-leer.png");
        await testAction("dialog", { kind: "open", paths: [png] });
        await popover().getByRole("button", { name: "＋ Bild vom Rechner importieren" }).click();
        await blatt().locator(".wb-bild").waitFor();
        await popover().waitFor({ state: "detached" });
        const [zeile] = await sql("SELECT path, prompt, source FROM area_images WHERE node_id = $1", [A]);
        assert.equal(zeile.prompt, "Werkbank.png");
        assert.equal(zeile.source, "imported");
        assert.ok(zeile.path.startsWith(join(data, "images", A, "img_")) && zeile.path.endsWith(".png"), zeile.path);
        assert.deepEqual(readFileSync(zeile.path), readFileSync(png));
        const [karte] = await warteAuf("SELECT o.path, p.x, p.y, p.w, p.h FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1", [A], (r) => r.length === 1);
        assert.deepEqual(karte, { path: zeile.path, x: 90, y: 90, w: 260, h: 200 });

        await werkzeug("Importieren").click();
        const galerie = popover().locator(".wb-galerie-bild");
        await galerie.first().waitFor();
        assert.equal(await galerie.locator(".wb-abzeichen").textContent(), "📎");
        await bild("wb-pop-import.png");
        await werkzeug("Importieren").click();
        await popover().waitFor({ state: "detached" });
        assert.deepEqual(pageErrors, []);
    });

    it("pastes a picture onto the board after a click on it, even when the chat's field had the focus", async () => {
        const png = join(dateien, "eingefuegt.png");
        ffmpeg("-f", "lavfi", "-i", "color=c=0xe74c3c:s=80x60", "-frames:v", "1", png);
        await page.locator(".chat-blase textarea").click();
        // A click on the picture already on the board (a click on its empty background closes the board).
        await blatt().locator(".wb-bild").first().click();
        // Ctrl+V pastes into whatever holds the focus: the paste event goes to the focused element.
        await page.evaluate((b64) => {
            const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
            const dt = new DataTransfer();
            dt.items.add(new File([bytes], "bild.png", { type: "image/png" }));
            (document.activeElement ?? document.body).dispatchEvent(new ClipboardEvent("paste", { clipboardData: dt, bubbles: true }));
        }, readFileSync(png).toString("base64"));
        await page.waitForFunction(() => document.querySelectorAll(".wb-blatt .wb-bild").length === 2);
        const zeilen = await warteAuf("SELECT path, prompt, source FROM area_images WHERE node_id = $1 ORDER BY created_at", [A], (r) => r.length === 2);
        assert.equal(zeilen[1].prompt, "Eingefügtes Bild");
        assert.deepEqual(readFileSync(zeilen[1].path), readFileSync(png));
        const bilder = await warteAuf("SELECT p.x, p.y FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'image' ORDER BY p.z", [A], (r) => r.length === 2);
        assert.deepEqual(bilder[1], { x: 114, y: 114 });
        assert.equal(await page.locator(".chat-vorschau").count(), 0, "the picture went into the chat's draft");
        assert.deepEqual(pageErrors, []);
    });

    it("imports a short WebM as a video card with its still frame", async () => {
        const webm = join(dateien, "mein_urlaub--2024.webm");
        ffmpeg("-f", "lavfi", "-i", "testsrc=duration=1.6:size=160x120:rate=10", "-c:v", "libvpx", "-b:v", "300k", webm);
        await werkzeug("Importieren").click();
        await testAction("dialog", { kind: "open", paths: [webm] });
        await popover().getByRole("button", { name: "＋ Video/Ton vom Rechner importieren" }).click();
        const karte = blatt().locator(".wb-medium.video");
        await karte.waitFor();
        assert.equal(await karte.locator(".wb-medium-titel").textContent(), "mein urlaub 2024");
        const [video] = await warteAuf(
            "SELECT o.id, o.path, o.meta, p.x, p.y, p.w, p.h FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'video'",
            [A],
            (r) => r.length === 1 && JSON.parse(r[0].meta).coverPath,
        );
        assert.ok(video.path.startsWith(join(data, "media", A, "media_")) && video.path.endsWith(".webm"), video.path);
        assert.deepEqual([video.x, video.y, video.w, video.h], [90, 90, 320, 220]);
        const meta = JSON.parse(video.meta);
        assert.equal(meta.title, "mein urlaub 2024");
        // The still frame is a JPEG of the clip's size, taken from the coloured test picture.
        const jpeg = readFileSync(meta.coverPath);
        assert.deepEqual([...jpeg.subarray(0, 3)], [0xff, 0xd8, 0xff]);
        await karte.locator(".wb-medium-kopf img").waitFor();
        const probe = await karte.locator(".wb-medium-kopf img").evaluate(async (img) => {
            await img.decode();
            const c = new OffscreenCanvas(img.naturalWidth, img.naturalHeight).getContext("2d");
            c.drawImage(img, 0, 0);
            const d = c.getImageData(0, 0, img.naturalWidth, img.naturalHeight / 2).data;
            const farben = new Set();
            for (let i = 0; i < d.length; i += 4 * 37) farben.add(`${d[i] >> 5},${d[i + 1] >> 5},${d[i + 2] >> 5}`);
            return { w: img.naturalWidth, h: img.naturalHeight, farben: farben.size };
        });
        assert.deepEqual([probe.w, probe.h], [160, 120]);
        assert.ok(probe.farben >= 4, `still frame colours: ${probe.farben}`);
        await page.mouse.move(5, 5);
        await bild("wb-medienkarte-standbild.png");
        assert.deepEqual(pageErrors, []);
    });

    it("imports a sound; painting its cover without a running Studio says so in a toast", async () => {
        const wav = join(dateien, "Regen_auf-Dach.wav");
        ffmpeg("-f", "lavfi", "-i", "sine=frequency=440:duration=1", wav);
        await werkzeug("Importieren").click();
        await testAction("dialog", { kind: "open", paths: [wav] });
        await popover().getByRole("button", { name: "＋ Video/Ton vom Rechner importieren" }).click();
        const karte = blatt().locator(".wb-medium.ton");
        await karte.waitFor();
        const [ton] = await warteAuf("SELECT o.path, o.meta, p.x, p.y, p.w, p.h FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'audio'", [A], (r) => r.length === 1);
        assert.deepEqual([JSON.parse(ton.meta).title, ton.x, ton.y, ton.w, ton.h], ["Regen auf Dach", 114, 114, 280, 84]);
        assert.ok(ton.path.endsWith(".wav"));
        // Without a sound model the sound tool shows its catalogue.
        await werkzeug("Ton erzeugen").click();
        await popover().locator(".studio-katalog").waitFor();
        await bild("wb-pop-ton-katalog.png");
        await werkzeug("Ton erzeugen").click();
        await popover().waitFor({ state: "detached" });
        await karte.getByRole("button", { name: "Titelbild malen" }).click();
        await blatt().locator(".wb-toast", { hasText: "Das Studio läuft nicht." }).waitFor();
        await blatt().locator(".wb-toast").getByRole("button", { name: "Schließen" }).click();
        await blatt().locator(".wb-toast").waitFor({ state: "detached" });
        assert.deepEqual(pageErrors, []);
    });

    it("the screen look puts a test picture on the board; with a question the answer becomes a blue note beside it", async () => {
        await testAction("screen", { width: 320, height: 200, rgb: randomBytes(320 * 200 * 3).toString("base64") });
        await werkzeug("Blick auf den Bildschirm").click();
        await popover().getByPlaceholder("Was soll Quonda dazu sagen?").waitFor();
        await bild("wb-pop-blick.png");
        await popover().getByRole("button", { name: "Aufnehmen", exact: true }).click();
        await page.waitForFunction(() => document.querySelectorAll(".wb-blatt .wb-bild").length === 3);
        const shots = await warteAuf("SELECT path, prompt FROM area_images WHERE node_id = $1 AND source = 'screenshot'", [A], (r) => r.length === 1);
        assert.equal(shots[0].prompt, "Bildschirmfoto");
        assert.ok(shots[0].path.includes(`${join(data, "screenshots")}/`), shots[0].path);

        await popover().getByPlaceholder("Was soll Quonda dazu sagen?").fill("Was siehst du?");
        await page.keyboard.press("Control+Enter");
        await page.waitForFunction(() => document.querySelectorAll(".wb-blatt .wb-bild").length === 4);
        const notiz = blatt().locator(".wb-notiz.farbe-blue");
        await notiz.waitFor({ timeout: 20_000 });
        assert.equal(await notiz.locator(".wb-notiz-text").textContent(), ANTWORT.join(""));
        const bilder = await platziert("image");
        const [n] = await warteAuf("SELECT o.text, p.x, p.y, p.w, p.h, p.color FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'note'", [A], (r) => r.length === 1);
        assert.deepEqual(n, { text: ANTWORT.join(""), x: bilder[3].x + 260 + 30, y: bilder[3].y, w: 260, h: 220, color: "blue" });
        const frage = ollama.anfragen.filter((a) => a.path === "/api/chat").at(-1).body.messages.at(-1);
        assert.equal(frage.content.startsWith("Was siehst du?"), true);
        assert.equal(frage.images.length, 1);
        await bild("wb-blick-antwort.png");
        await werkzeug("Blick auf den Bildschirm").click();
        await popover().waitFor({ state: "detached" });
        assert.deepEqual(pageErrors, []);
    });

    it("Quonda adds notes at grid cells, refuses a report, and keeps the texts when only sorting was asked", async () => {
        await werkzeug("Frag Quonda").click();
        await popover().getByRole("button", { name: "Ordne die Notizen nach Themen" }).waitFor();
        await bild("wb-pop-quonda.png");
        await popover().getByPlaceholder("z. B. Ideen, Fragen, Aufgaben").fill("Sammle Ideen für die Werkstatt");
        await popover().getByRole("button", { name: "Los ✨" }).click();
        await popover().locator(".wb-pop-status", { hasText: "🪄 Zwei neue Ideen (Deine Zettel habe ich dabei nicht angefasst.)" }).waitFor({ timeout: 20_000 });
        const breite = await blatt().locator(".wb-flaeche").evaluate((el) => el.clientWidth);
        const spalten = Math.max(1, Math.floor((breite - 60) / 232));
        const zelle = (i) => ({ x: 60 + (i % spalten) * 232, y: 96 + Math.floor(i / spalten) * 192 });
        const notizen = await warteAuf("SELECT o.text, p.x, p.y, p.color FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'note' ORDER BY p.z", [A], (r) => r.length === 3);
        assert.deepEqual(notizen.slice(1), [
            { text: "Werkbank ölen", ...zelle(1), color: "green" },
            { text: "Schrauben sortieren", ...zelle(2), color: "pink" },
        ]);
        await bild("wb-quonda-antwort.png");
        // All of it is one undo step.
        await werkzeug("Frag Quonda").click();
        await popover().waitFor({ state: "detached" });
        assert.match(await blatt().locator(".wb-sicht button").first().getAttribute("title"), /^Rückgängig: Quonda am Board/);

        await werkzeug("Frag Quonda").click();
        await popover().getByPlaceholder("z. B. Ideen, Fragen, Aufgaben").fill("Sortiere nach Farbe");
        await page.keyboard.press("Control+Enter");
        await popover().locator(".wb-pop-status", { hasText: "🪄 Nach Farben sortiert (Deine Zettel habe ich dabei nicht angefasst.)" }).waitFor({ timeout: 20_000 });
        const sortiert = await warteAuf(
            "SELECT o.text, p.x, p.y, p.color FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'note' ORDER BY p.y, p.x",
            [A],
            (r) => r[0]?.color === "pink",
        );
        assert.deepEqual(
            sortiert.map((r) => [r.text, r.color, r.x, r.y]),
            [
                ["Schrauben sortieren", "pink", zelle(0).x, zelle(0).y],
                [ANTWORT.join(""), "blue", zelle(1).x, zelle(1).y],
                ["Werkbank ölen", "green", zelle(2).x, zelle(2).y],
            ].sort((a, b) => a[3] - b[3] || a[2] - b[2]),
        );
        const chat = await sql("SELECT content FROM messages WHERE content LIKE '🪄 (Whiteboard)%' ORDER BY created_at");
        assert.deepEqual(
            chat.slice(-2).map((m) => m.content),
            ["🪄 (Whiteboard) Zwei neue Ideen (Deine Zettel habe ich dabei nicht angefasst.)", "🪄 (Whiteboard) Nach Farben sortiert (Deine Zettel habe ich dabei nicht angefasst.)"],
        );
        await page.locator(".chat-nachricht.assistant", { hasText: "🪄 (Whiteboard) Nach Farben sortiert" }).waitFor();
        await bild("wb-quonda-sortiert.png");
        await werkzeug("Frag Quonda").click();
        await popover().waitFor({ state: "detached" });
        assert.deepEqual(pageErrors, []);
    });

    it("a board video through the fake Studio shows the run display, the job view and cancel, then lands with its still frame", async () => {
        // A staged Studio: the fake backend under the real command line, and the Wan 2.1 and 2.2 files.
        const python = execFileSync("python3", ["-c", "import sys;print(sys.executable)"]).toString().trim();
        mkdirSync(join(studio, "ComfyUI", "custom_nodes", "ComfyUI-GGUF"), { recursive: true });
        mkdirSync(join(studio, "venv", "bin"), { recursive: true });
        symlinkSync(join(here, "..", "..", "fakes", "comfyui", "main.py"), join(studio, "ComfyUI", "main.py"));
        symlinkSync(python, join(studio, "venv", "bin", "python"));
        writeFileSync(join(studio, "ComfyUI", "custom_nodes", "ComfyUI-GGUF", "nodes.py"), "# GGUF nodes\n");
        for (const [ordner, datei] of [
            ["diffusion_models", "wan2.1_t2v_1.3B_fp16.safetensors"],
            ["text_encoders", "umt5_xxl_fp8_e4m3fn_scaled.safetensors"],
            ["vae", "wan_2.1_vae.safetensors"],
            ["diffusion_models", "Wan2.2-TI2V-5B-Q5_K_M.gguf"],
            ["text_encoders", "umt5-xxl-encoder-Q5_K_M.gguf"],
            ["vae", "wan2.2_vae.safetensors"],
        ]) {
            mkdirSync(join(studio, "ComfyUI", "models", ordner), { recursive: true });
            writeFileSync(join(studio, "ComfyUI", "models", ordner, datei), "modell");
        }
        // The finished job's file: a real clip, so the board's card gets a still frame.
        mkdirSync(join(studio, "ComfyUI", "output"), { recursive: true });
        ffmpeg("-f", "lavfi", "-i", "testsrc=duration=1.2:size=128x96:rate=10", "-c:v", "libvpx", "-b:v", "200k", "-f", "webm", join(studio, "ComfyUI", "output", "quonda_video_00001_.mp4"));
        // The job stays queued and running for about 20 s (polls every 100 ms), then finishes with that file.
        writeFileSync(
            process.env.QUONDA_E2E_COMFY_SZENARIO,
            JSON.stringify({
                prompt_id: JOB,
                http: {
                    "GET /queue": { status: 200, body: { queue_running: [[0, JOB, {}, {}, []]], queue_pending: [] } },
                    "POST /queue": { status: 200, body: {} },
                    "POST /interrupt": { status: 200, body: {} },
                },
                history: [
                    ...Array(200).fill(null),
                    { outputs: { 10: { images: [{ filename: "quonda_video_00001_.mp4", subfolder: "", type: "output" }] } }, status: { status_str: "success", completed: true, messages: [] } },
                ],
            }),
        );
        await testAction("studio", { port: await freePort(), uv_repository: "http://127.0.0.1:9/uv", abfrage_pause_ms: 100 });

        // Picture to video: the start picture from the gallery, found by a word of its prompt.
        await werkzeug("Video aus Bild").click();
        await popover().getByRole("button", { name: "Aus der Galerie" }).click({ timeout: 15_000 });
        await popover().getByPlaceholder("Bilder durchsuchen …").fill("werkbank");
        await popover().locator(".wb-startbild-wahl .wb-galerie-bild").first().waitFor();
        assert.equal(await popover().locator(".wb-startbild-wahl .wb-galerie-bild").count(), 1);
        await popover().getByPlaceholder("Bilder durchsuchen …").fill("");
        await page.waitForFunction(() => document.querySelectorAll(".wb-startbild-wahl .wb-galerie-bild").length >= 3);
        await bild("wb-pop-bildvideo.png");
        await popover().locator(".wb-startbild-wahl .wb-galerie-bild").first().click();
        await popover().locator(".wb-startbild-kopf img").waitFor();
        assert.equal(await popover().getByRole("button", { name: "Erzeugen", exact: true }).isEnabled(), true);
        await werkzeug("Video aus Bild").click();
        await popover().waitFor({ state: "detached" });

        await werkzeug("Video erzeugen").click();
        const feld = popover().getByPlaceholder("Was soll im Video passieren?");
        await feld.waitFor({ timeout: 15_000 });
        await bild("wb-pop-video.png");
        await feld.fill("Funken über der Werkbank");
        await popover().getByRole("button", { name: "Erzeugen", exact: true }).click();
        await popover().getByRole("button", { name: "Wird erzeugt …" }).waitFor();
        await popover().locator(".wb-laufzeit", { hasText: "Läuft seit 0:" }).waitFor();
        await popover().locator(".wb-figurchen").waitFor();
        // The job reaches the backend, which the board's flow started itself.
        const gesendet = () => existsSync(process.env.QUONDA_E2E_COMFY_LOG) && readFileSync(process.env.QUONDA_E2E_COMFY_LOG, "utf8").includes("POST /prompt");
        for (let i = 0; i < 400 && !gesendet(); i++) await page.waitForTimeout(100);
        assert.ok(gesendet(), "the job reached the fake Studio");
        // The job's description is announced before the reports below, which a new job would clear.
        let auftrag = null;
        for (let i = 0; i < 200 && auftrag?.prompt_id !== JOB; i++) {
            auftrag = await call("studio_auftrag").catch(() => null);
            if (auftrag?.prompt_id !== JOB) await page.waitForTimeout(100);
        }
        assert.equal(auftrag?.prompt_id, JOB);

        const lauf = (p) => testAction("emit", { event: "studio-lauf", payload: { prompt_id: JOB, schritt: 0, von: 0, sek_pro_schritt: 0, fertig: false, ...p } });
        await lauf({ stufe: "Modelle laden" });
        await lauf({ stufe: "Video berechnen", schritt: 5, von: 20, sek_pro_schritt: 30 });
        const anzeige = popover().locator(".studio-lauf");
        await anzeige.locator(".lauf-zeile", { hasText: "Video berechnen · Schritt 5 von 20 · noch etwa 8 min" }).waitFor();
        assert.equal(await anzeige.locator(".balken").getAttribute("aria-valuenow"), "25");
        await bild("wb-video-laufanzeige.png");

        await anzeige.getByRole("button", { name: "Studio öffnen" }).click();
        const ansicht = page.getByRole("dialog", { name: "Quonda Studio" });
        await ansicht.getByText("Funken über der Werkbank").waitFor();
        await ansicht.getByText(JOB).waitFor();
        assert.match(await ansicht.locator(".auftrag-stufen").innerText(), /Modelle laden[\s\S]*Video berechnen — Schritt 5 von 20 · 30 s pro Schritt/);
        await bild("wb-video-auftrag.png");
        await ansicht.getByRole("button", { name: "Schließen" }).click();
        await ansicht.waitFor({ state: "detached" });

        await anzeige.getByRole("button", { name: "Abbrechen" }).click();
        await anzeige.getByRole("button", { name: "Wird abgebrochen …" }).waitFor();
        // The button changes at once; the request reaches the Studio a moment later.
        await warteBis(() => readFileSync(process.env.QUONDA_E2E_COMFY_LOG, "utf8").includes("POST /interrupt"), "the interrupt at the fake Studio");
        await lauf({ stufe: "Abgebrochen", fertig: true });
        await anzeige.getByRole("button", { name: "Abbrechen" }).waitFor();

        // The fake finishes the job anyway: the video lands on the board with its still frame.
        let video;
        for (let i = 0; i < 400 && !video; i++) {
            const [r] = await sql("SELECT o.path, o.meta FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'video' ORDER BY p.z DESC LIMIT 1", [A]);
            const meta = r ? JSON.parse(r.meta) : {};
            if (meta.title === "Funken über der Werkbank" && meta.coverPath) video = r;
            else await page.waitForTimeout(100);
        }
        assert.ok(video, "the video lands on the board with its still frame");
        assert.ok(video.path.startsWith(join(data, "media", A, "video_")), video.path);
        assert.ok(existsSync(JSON.parse(video.meta).coverPath));
        await popover().getByRole("button", { name: "Erzeugen", exact: true }).waitFor();
        const nachrichten = await sql("SELECT content, video_path, video_title FROM messages WHERE content LIKE 'Ich erzeuge das Video%' OR video_title = $1 ORDER BY created_at", ["Funken über der Werkbank"]);
        assert.deepEqual(
            nachrichten.map((m) => [m.content, m.video_title]),
            [
                ["Ich erzeuge das Video — das kann einige Minuten dauern.\n„Funken über der Werkbank“", null],
                ["Hier ist das Video. 🤖 KI-generiert.", "Funken über der Werkbank"],
            ],
        );
        await werkzeug("Video erzeugen").click();
        await page.mouse.move(5, 5);
        await bild("wb-video-fertig.png");

        // The chat's video goes onto the board once more, from its message.
        const nachricht = page.locator(".chat-nachricht.assistant", { hasText: "Hier ist das Video." }).last();
        await nachricht.getByRole("button", { name: "📌 Aufs Whiteboard" }).click();
        await nachricht.getByRole("button", { name: "✓ Liegt auf dem Whiteboard" }).waitFor();
        assert.equal(await nachricht.getByRole("button", { name: "✓ Liegt auf dem Whiteboard" }).isDisabled(), true);
        const videos = await warteAuf("SELECT o.path, o.meta, p.x, p.y, p.w, p.h FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'video' ORDER BY p.z", [A], (r) => r.length === 3);
        assert.deepEqual(
            [videos[2].path, JSON.parse(videos[2].meta), videos[2].x, videos[2].y, videos[2].w, videos[2].h],
            [video.path, { title: "Funken über der Werkbank", coverPath: null }, 162, 162, 320, 220],
        );
        assert.deepEqual(pageErrors, []);
    });
});

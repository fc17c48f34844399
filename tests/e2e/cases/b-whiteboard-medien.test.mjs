// The whiteboard's tools that bring things in, against the real database: a picture imported from a file
// and one pasted, a short WebM clip made here by ffmpeg with its still frame, a sound with its cover
// refusal, the screen look with and without a question, Quonda working on the notes against the fake
// Ollama, and a board video through the fake Studio with its run display, job view and cancel. Seeds its
// area and removes it, the staged Studio and its settings at the end.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { createServer as netServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { ANTWORT, startFakeOllama } from "../fake_ollama.mjs";

const { dancer, out, data } = hostPages();
const here = dirname(fileURLToPath(import.meta.url));
const studio = join(data, "studio");
const A = "e2e-wbm-werkstatt";
const JOB = "e2e-wbm-video-1";

async function testAction(action, body = {}) {
    const response = await fetch(`${dancer.origin}/test/${action}`, {
        method: "POST",
        headers: { "X-Quonda-Token": dancer.token, "Content-Type": "application/json" },
        body: JSON.stringify(body),
    });
    const text = await response.text();
    assert.equal(response.status, 200, text);
    return text ? JSON.parse(text) : null;
}

function freePort() {
    return new Promise((resolve) => {
        const s = netServer().listen(0, "127.0.0.1", () => {
            const { port } = s.address();
            s.close(() => resolve(port));
        });
    });
}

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
        db = await call("sql_laden", { db: await call("profil_db_url") });
        ollamaVorher = (await sql("SELECT value FROM app_settings WHERE key = 'ollama_url'"))[0]?.value ?? null;
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        for (const [key, value] of [["language", "de"], ["ollama_url", ollama.url], ["letzter_pfad", "[]"]]) await settingIn(page, db, key, value);
        await exec("INSERT INTO orbit_nodes (id, parent_id, label, type, position) VALUES ($1, 'n-inseln', 'Werkstatt', 'branch', 97)", [A]);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor();
        await page.locator(".app").hover();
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

    it("pastes a picture outside text fields onto the board", async () => {
        const png = join(dateien, "eingefuegt.png");
        ffmpeg("-f", "lavfi", "-i", "color=c=0xe74c3c:s=80x60", "-frames:v", "1", png);
        await blatt().locator(".wb-platz").click();
        await page.evaluate((b64) => {
            const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
            const dt = new DataTransfer();
            dt.items.add(new File([bytes], "bild.png", { type: "image/png" }));
            document.body.dispatchEvent(new ClipboardEvent("paste", { clipboardData: dt, bubbles: true }));
        }, readFileSync(png).toString("base64"));
        await page.waitForFunction(() => document.querySelectorAll(".wb-blatt .wb-bild").length === 2);
        const zeilen = await warteAuf("SELECT path, prompt, source FROM area_images WHERE node_id = $1 ORDER BY created_at", [A], (r) => r.length === 2);
        assert.equal(zeilen[1].prompt, "Eingefügtes Bild");
        assert.deepEqual(readFileSync(zeilen[1].path), readFileSync(png));
        const bilder = await warteAuf("SELECT p.x, p.y FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'image' ORDER BY p.z", [A], (r) => r.length === 2);
        assert.deepEqual(bilder[1], { x: 114, y: 114 });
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
        assert.deepEqual(pageErrors, []);
    });
});

// The Spielwiese through quonda_host: the control row's tile opens the list (and Ziru's greeting lands in the
// Spielwiese chat), Escape leads back and closes, the calm switch is kept, each 2D game is played with real
// pointer drags and keys under the page's clock to its end card with a record stored, and the small game
// runs inside the progress box of a sound that a fake Studio backend on 127.0.0.1 holds back.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { testAction, uhrAnhalten, warteBis } from "../rig.mjs";

const { dancer, out, data } = hostPages();

/** The Studio backend's HTTP side: one job, whose history stays empty until `freigeben()`. */
function startFakeStudio() {
    let fertig = false;
    const server = createServer((req, res) => {
        res.setHeader("Content-Type", "application/json");
        if (req.method === "POST" && req.url === "/prompt") {
            req.resume();
            req.on("end", () => res.end(JSON.stringify({ prompt_id: "spiel-1", number: 1 })));
            return;
        }
        if (req.url === "/history/spiel-1") {
            const eintrag = { status: { status_str: "success", completed: true }, outputs: { 9: { audio: [{ filename: "ton.mp3", subfolder: "", type: "output" }] } } };
            res.end(JSON.stringify(fertig ? { "spiel-1": eintrag } : {}));
            return;
        }
        if (req.url.startsWith("/view")) {
            res.setHeader("Content-Type", "audio/mpeg");
            res.end(Buffer.alloc(2048, 1));
            return;
        }
        res.end("{}");
    });
    return new Promise((resolve) =>
        server.listen(0, "127.0.0.1", () =>
            resolve({ port: server.address().port, freigeben: () => (fertig = true), stop: () => new Promise((r) => server.close(r)) }),
        ),
    );
}

describe("the Spielwiese", () => {
    let browser;
    let page;
    let db;
    let studio;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const dialog = () => page.getByRole("dialog", { name: "Spielwiese" });
    const leinwand = () => page.locator(".spiel-leinwand");
    const lokal = (key) => page.evaluate((k) => localStorage.getItem(k), key);

    /** A drag on the canvas from fractions (fx, fy) by (dx, dy) pixels, in small real pointer steps. */
    async function ziehen(canvas, fx, fy, dx, dy, { loslassen = true } = {}) {
        const box = await canvas.boundingBox();
        const x = box.x + fx * box.width;
        const y = box.y + fy * box.height;
        await page.mouse.move(x, y);
        await page.mouse.down();
        await page.mouse.move(x + dx, y + dy, { steps: 8 });
        if (loslassen) await page.mouse.up();
    }

    async function oeffnen() {
        await page.locator(".app").hover();
        // An idle overlay shows no control row: a click on the figure wakes it.
        if ((await page.locator(".app.idle").count()) === 1) await page.locator(".app .figur").click({ force: true });
        await page.locator('[data-kachel="spielwiese"]').click();
        await dialog().waitFor();
    }

    async function spielen(id) {
        await dialog().locator(`[data-eintrag="${id}"]`).click();
        await page.locator(`.spiel-rahmen[data-spiel="${id}"][data-abschnitt="start"] .spiel-karte.start`).waitFor();
    }

    /** Runs the page's clock in steps until the game shows its end card. */
    async function bisZumEnde(id, maxMs) {
        const ende = page.locator(`.spiel-rahmen[data-spiel="${id}"][data-abschnitt="vorbei"]`);
        // NB: a smaller window while the clock runs the round out: every frame is drawn, and fewer pixels
        // keep the case short. The game follows the canvas's size.
        await page.setViewportSize({ width: 640, height: 480 });
        for (let ms = 0; ms < maxMs && (await ende.count()) === 0; ms += 5000) await page.clock.runFor(5000);
        await ende.waitFor({ timeout: 1000 });
        await page.setViewportSize({ width: 1100, height: 820 });
        // Let the score count up on the end screen.
        await page.clock.runFor(1500);
    }

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1100, height: 820 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        // The first start has stored its own settings (the browser's language) before the case writes its own.
        await page.locator("main.onboarding").waitFor();
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await erststartErledigt(setting);
        await setting("language", "de");
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
    });

    after(async () => {
        await studio?.stop();
        await browser?.close();
    });

    it("opens from the tile with its list, greets in the Spielwiese chat, and Escape leads back and closes", async () => {
        await oeffnen();
        await dialog().getByRole("heading", { name: "Spielwiese" }).waitFor();
        await dialog().getByText("Alle Spiele laufen ohne Internet und ohne geladenes Sprachmodell.").waitFor();
        const eintraege = await dialog().locator(".spielwiese-eintrag").evaluateAll((l) => l.map((e) => e.getAttribute("data-eintrag")));
        assert.deepEqual(eintraege.filter((e) => ["wurmloch", "apportiert", "passage"].includes(e)), ["wurmloch", "apportiert", "passage"]);
        await dialog().locator('[data-eintrag="wurmloch"]').getByText("90 Sekunden · Rekord 0").waitFor();
        await dialog().locator(".licht-hinweis.kurz").waitFor();
        await page.screenshot({ path: join(out, "spielwiese-liste.png") });

        const rows = await warteBis(async () => {
            const r = await call("sql_select", { db, query: "SELECT role, speaker, content FROM messages WHERE conversation_id = 'c-spielwiese'", values: [] });
            return r.length > 0 && r;
        }, "the greeting in c-spielwiese", { ms: 5000 });
        assert.equal(rows.length, 1);
        assert.equal(rows[0].speaker, "omni");
        assert.match(rows[0].content, /^Willkommen auf der Spielwiese! .* Muh!$/);

        for (const [id, bild] of [["wurmloch", "spielwiese-start-wurmloch.png"], ["apportiert", "spielwiese-start-apportiert.png"], ["passage", "spielwiese-start-passage.png"]]) {
            await spielen(id);
            await page.screenshot({ path: join(out, bild) });
            await page.keyboard.press("Escape");
            await dialog().locator(".spielwiese-liste").waitFor();
        }
        await page.keyboard.press("Escape");
        await dialog().waitFor({ state: "detached" });
        // Opening again does not greet twice.
        await oeffnen();
        const [{ n }] = await call("sql_select", { db, query: "SELECT COUNT(*) AS n FROM messages WHERE conversation_id = 'c-spielwiese'", values: [] });
        assert.equal(n, 1);
    });

    it("keeps the calm light choice in spiele.ruhig", async () => {
        await spielen("apportiert");
        const schalter = page.locator(".spiel-kopf").getByLabel("Lichteffekte ruhig");
        await schalter.check();
        assert.equal(await lokal("spiele.ruhig"), "1");
        await schalter.uncheck();
        assert.equal(await lokal("spiele.ruhig"), "0");
        // Calm for the rest, so the pictures hold still.
        await schalter.check();
        await page.keyboard.press("Escape");
    });

    it("plays Dud apportiert to its end with a new record", async () => {
        await page.clock.install();
        await page.clock.pauseAt(Date.now() + 1000);
        await spielen("apportiert");
        await page.locator(".spiel-karte.start").getByRole("button", { name: "Los!" }).click();
        await page.clock.runFor(500);
        const box = await leinwand().boundingBox();
        await ziehen(leinwand(), 0.5, 0.88, -0.06 * box.height, 0.18 * box.height, { loslassen: false });
        // Frames come with the page's clock: one step draws the pulled ball, its bands and the ring.
        await page.clock.runFor(50);
        await page.screenshot({ path: join(out, "spielwiese-apportiert-zielen.png") });
        await page.mouse.up();
        await page.clock.runFor(350);
        await page.screenshot({ path: join(out, "spielwiese-apportiert-flug.png") });
        await bisZumEnde("apportiert", 75_000);
        await page.screenshot({ path: join(out, "spielwiese-apportiert-ende.png") });
        const rekord = Number(await lokal("rekord.apportiert"));
        assert.ok(rekord >= 22, `record ${rekord}`);
        await page.locator(".spiel-kopf").getByText(`Rekord ${rekord}`).waitFor();
        await page.locator(".spiel-karte.ende").getByRole("button", { name: "Nochmal" }).waitFor();
        await page.locator(".spiel-karte.ende").getByRole("button", { name: "Zur Spielwiese" }).click();
        await dialog().locator('[data-eintrag="apportiert"]').getByText(`60 Sekunden · Rekord ${rekord}`).waitFor();
    });

    it("plays Radeveze-Rezu: the ball waits while Dud walks, then flies at his symbol, until the time is up", async () => {
        await spielen("wurmloch");
        await page.locator(".spiel-karte.start").getByRole("button", { name: "Los!" }).click();
        await page.clock.runFor(1200);
        await page.screenshot({ path: join(out, "spielwiese-wurmloch-laufen.png") });
        await page.clock.runFor(4000);
        const box = await leinwand().boundingBox();
        await ziehen(leinwand(), 0.5, 0.86, 0.05 * box.width, 0.15 * box.height, { loslassen: false });
        // Frames come with the page's clock: one step draws the pulled ball, its bands and the ring.
        await page.clock.runFor(50);
        await page.screenshot({ path: join(out, "spielwiese-wurmloch-zielen.png") });
        await page.mouse.up();
        await page.clock.runFor(600);
        await page.screenshot({ path: join(out, "spielwiese-wurmloch-flug.png") });
        await bisZumEnde("wurmloch", 100_000);
        await page.screenshot({ path: join(out, "spielwiese-wurmloch-ende.png") });
        await page.locator(".spiel-karte.ende").getByRole("button", { name: "Zur Spielwiese" }).click();
        await dialog().locator(".spielwiese-liste").waitFor();
    });

    it("plays Derezedarode-Rudovov with a chosen pilot, steered by keys and pointer, until the lives are gone", async () => {
        await spielen("passage");
        await page.screenshot({ path: join(out, "spielwiese-piloten.png") });
        await page.locator('.spiel-piloten [data-pilot="pico"]').click();
        await page.locator('.spiel-rahmen[data-abschnitt="laeuft"]').waitFor();
        const box = await leinwand().boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + 0.4 * box.height);
        await page.keyboard.down("ArrowDown");
        await page.clock.runFor(300);
        await page.keyboard.up("ArrowDown");
        await page.clock.runFor(3500);
        await page.screenshot({ path: join(out, "spielwiese-passage-flug.png") });
        await bisZumEnde("passage", 240_000);
        await page.screenshot({ path: join(out, "spielwiese-passage-ende.png") });
        await page.locator(".spiel-karte.ende").getByRole("button", { name: "Zur Spielwiese" }).click();
        await page.keyboard.press("Escape");
        await dialog().waitFor({ state: "detached" });
    });

    it("runs the small game beside a sound's progress and opens it full size", async () => {
        await page.clock.resume();
        studio = await startFakeStudio();
        const modelle = join(data, "studio", "ComfyUI", "models");
        mkdirSync(join(modelle, "checkpoints"), { recursive: true });
        mkdirSync(join(modelle, "text_encoders"), { recursive: true });
        writeFileSync(join(modelle, "checkpoints", "stable-audio-open-1.0.safetensors"), "ton");
        writeFileSync(join(modelle, "text_encoders", "t5_base.safetensors"), "t5");
        writeFileSync(join(data, "studio", "active_audio_model.txt"), "stable-audio-open-1.0.safetensors");
        await testAction("studio", { port: studio.port, abfrage_pause_ms: 200 });

        for (let i = 0; i < 3 && (await dialog().count()) > 0; i++) await page.keyboard.press("Escape");
        await page.mouse.move(2, 2);
        await page.locator(".app").hover();
        const startinsel = page.locator(".side-zeile", { hasText: "Startinsel" });
        if (!(await startinsel.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await startinsel.click();
        // The chat shows once the figure is clicked, unless it is open already.
        const titel = page.locator(".chat-titel", { hasText: "Startinsel" });
        if (!(await page.locator(".chat-blase").isVisible())) await page.locator(".app .figur").click();
        await titel.waitFor();
        // NB: the figure stands over the text field; filling needs no click.
        await page.locator(".chat-blase textarea").fill("Wind in den Bäumen");
        await page.getByRole("button", { name: "Ton erzeugen" }).click();
        const kasten = page.locator(".gen-fortschritt");
        await kasten.getByRole("button", { name: "🎮 Währenddessen spielen" }).click();
        await kasten.getByText("3D-Spiele gibt’s nach der Erzeugung — sie würden sie bremsen.").waitFor();
        assert.equal(await kasten.locator('[data-mini="apportiert"]').getAttribute("aria-pressed"), "true");
        const mini = kasten.locator("canvas");
        assert.equal(Math.round((await mini.boundingBox()).height), 330);
        await kasten.getByRole("button", { name: "Los!" }).click();
        await kasten.locator('canvas[data-abschnitt="laeuft"]').waitFor();
        const box = await mini.boundingBox();
        // The throw's first 400 ms on the page's clock, for the picture.
        await uhrAnhalten(page);
        await ziehen(mini, 0.5, 0.88, 0, 0.15 * box.height);
        await page.clock.runFor(400);
        await page.screenshot({ path: join(out, "spielwiese-mini.png") });
        await page.clock.resume();

        await kasten.locator('[data-mini="passage"]').click();
        await kasten.getByRole("button", { name: "⤢ Vollbild" }).click();
        await page.locator('.spiel-rahmen[data-spiel="passage"]').waitFor();
        await page.keyboard.press("Escape");
        await page.keyboard.press("Escape");
        await dialog().waitFor({ state: "detached" });

        studio.freigeben();
        await page.locator(".chat-nachricht.assistant", { hasText: "Hier ist der Ton." }).waitFor({ timeout: 20_000 });
        await kasten.waitFor({ state: "detached" });
        assert.deepEqual(pageErrors, []);
    });
});

// Area pictures through quonda_host with the fake Ollama and a fake Studio staged as installed with the image
// model SD-Turbo loaded: a three-word area gets a painted picture, two pool photos get the model's
// captions and the source "own" takes one of them, and the gallery in the full-screen world filters, lays
// pictures on the whiteboard and describes the imported one; the viewer saves a copy and removes a picture.
import assert from "node:assert/strict";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { startFakeOllama, ANTWORT } from "../fake_ollama.mjs";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { freePort, studioBereitstellen, testAction, warteBis, ersterStartBereit } from "../rig.mjs";

const { dancer, out, data } = hostPages();
const PNG = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==", "base64");
const BEREICH = "Garten am See";

describe("area pictures and the gallery", () => {
    let browser;
    let page;
    let ollama;
    let db;
    let nodeId;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const select = (query, values = []) => call("sql_select", { db, query, values });
    const setting = (key, value) => settingIn(page, db, key, value);
    const panel = () => page.locator(".panel-host");
    const zeile = (label) => page.locator(".side-zeile", { hasText: label });
    const bilder = () => select("SELECT id, path, prompt, source, source_path, description FROM area_images WHERE node_id = $1 ORDER BY created_at", [nodeId]);
    const seitenleiste = async () => {
        await page.locator(".app").hover();
        // NB: the tree's rows come with the areas, which load after the page; whether the tree is open shows at once.
        if (!(await page.locator(".side-tree").isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await zeile("Meine Themen").waitFor();
    };

    before(async () => {
        ollama = await startFakeOllama({ vision: ["gemma3:4b"] });
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await ersterStartBereit(page);
        await erststartErledigt(setting);
        await setting("language", "de");
        await setting("ollama_url", ollama.url);
        await setting("image_source", "model");
        studioBereitstellen(data, { bildmodell: "sd_turbo.safetensors" });
        writeFileSync(process.env.QUONDA_E2E_COMFY_SZENARIO, JSON.stringify({ history: ["done"] }));
        await testAction("studio", { port: await freePort(), abfrage_pause_ms: 100 });
        await call("studio_start");
        await warteBis(async () => (await call("studio_status")).running, "the Studio to run");
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    });

    after(async () => {
        await call("studio_stop").catch(() => {});
        await setting("image_source", "model").catch(() => {});
        await browser?.close();
        await ollama?.stop();
    });

    it("paints a picture for a new three-word area: row, cover, chronicle, message and pictures column", async () => {
        await seitenleiste();
        await zeile("Meine Themen").click({ button: "right" });
        await page.getByRole("button", { name: "＋ Unterbereich anlegen" }).click();
        await page.getByPlaceholder("Wie soll der Bereich heißen?").fill(BEREICH);
        await page.keyboard.press("Enter");
        await panel().waitFor({ state: "detached", timeout: 15_000 });
        [{ id: nodeId }] = await select("SELECT id FROM orbit_nodes WHERE label = $1", [BEREICH]);

        const [bild] = await warteBis(async () => {
            const b = await bilder();
            return b.length > 0 && b;
        }, "the painted picture");
        assert.equal(bild.source, "generated");
        assert.equal(bild.source_path, null);
        assert.ok(existsSync(bild.path), bild.path);
        // The row comes first, then the cover and the chronicle.
        const chronik = await warteBis(async () => {
            const c = await select("SELECT kind, detail FROM chronicle WHERE node_id = $1 AND kind = 'image'", [nodeId]);
            return c.length > 0 && c;
        }, "the chronicle event");
        const [{ cover_path }] = await select("SELECT cover_path FROM orbit_nodes WHERE id = $1", [nodeId]);
        assert.equal(cover_path, bild.path);
        assert.deepEqual(chronik, [{ kind: "image", detail: "Bild gemalt" }]);

        await zeile(BEREICH).click();
        await page.locator(".chat-titel", { hasText: BEREICH }).waitFor();
        await page.locator(".app").hover();
        await page.locator(".chat-blase textarea").click();
        // The fake Studio writes no real image: the column shows the area's icon tile in its place.
        await page.locator(".bilder-spalte .bilder-spalte-bild").first().waitFor();
        await page.locator(".chat-nachricht.assistant", { hasText: "Das erste Bild ist fertig." }).waitFor();
        const nachrichten = await select("SELECT m.content FROM messages m JOIN orbit_nodes n ON n.conversation_id = m.conversation_id WHERE n.id = $1", [nodeId]);
        assert.ok(nachrichten.some((m) => m.content === "Das erste Bild ist fertig."), JSON.stringify(nachrichten));
        await page.screenshot({ path: join(out, "galerie-bilderspalte.png") });
    });

    it("captions two pool photos by the model and takes one of them for the source 'own'", async () => {
        const fotos = ["hafen.png", "boote.png"].map((name) => join(data, name));
        for (const f of fotos) writeFileSync(f, PNG);
        await page.locator(".app").hover();
        await zeile(BEREICH).click({ button: "right" });
        await panel().locator(".bild-abschnitt").waitFor();
        await panel().locator(".bild-abschnitt").scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "galerie-editor.png") });
        await panel().getByRole("button", { name: "Schließen" }).click();

        await page.locator(".app").hover();
        const weitere = page.getByRole("button", { name: "Weitere Einstellungen" });
        if (!(await weitere.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await weitere.click();
        await panel().locator(".gruppen-leiste").getByRole("button", { name: "Malen & Bilder" }).click();
        await panel().getByRole("button", { name: "Bild-Quelle (Modell · eigene Fotos · beides)" }).click();
        await panel().getByRole("radio", { name: "Eigene Fotos" }).click();
        // Photos are described only while a language model answers; until the first status check has found
        // one, the hint says that new photos keep their file names.
        await page.waitForFunction(
            () => {
                const hinweis = document.querySelector(".panel-host .bildquelle-hinweis");
                return hinweis && !hinweis.textContent.includes("Gerade antwortet kein Sprachmodell");
            },
            null,
            { timeout: 30_000 },
        );
        await testAction("dialog", { kind: "open", paths: fotos });
        await panel().getByRole("button", { name: "＋ Fotos hinzufügen  (0 im Pool)" }).click();
        await panel().locator(".foto-pool-raster figure").nth(1).waitFor({ timeout: 20_000 });
        await panel().getByRole("button", { name: "＋ Fotos hinzufügen  (2 im Pool)" }).waitFor();
        const pool = await select("SELECT caption FROM image_pool");
        assert.deepEqual(pool.map((p) => p.caption), [ANTWORT.join("").trim(), ANTWORT.join("").trim()]);
        const [{ value }] = await select("SELECT value FROM app_settings WHERE key = 'image_source'");
        assert.equal(value, "own");
        await page.screenshot({ path: join(out, "galerie-bildquelle-pool.png") });
        await panel().getByRole("button", { name: "Schließen" }).click();

        await page.locator(".app").hover();
        await zeile(BEREICH).click({ button: "right" });
        await panel().locator(".bild-abschnitt").getByRole("button", { name: "Neues Bild" }).click();
        const eigenes = await warteBis(async () => (await bilder()).find((b) => b.source === "imported"), "the own photo");
        assert.ok((await select("SELECT path FROM image_pool")).some((p) => p.path === eigenes.path));
        await panel().getByRole("button", { name: "Schließen" }).click();
        await setting("image_source", "model");
    });

    it("filters the gallery, lays three pictures on the whiteboard, describes the imported one, saves and removes", async () => {
        // A third picture, painted again.
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await seitenleiste();
        await zeile(BEREICH).click({ button: "right" });
        await panel().locator(".bild-abschnitt").getByRole("button", { name: "Neues Bild" }).click();
        await warteBis(async () => (await bilder()).length === 3, "the third picture");
        await panel().getByRole("button", { name: "Schließen" }).click();
        await zeile(BEREICH).click();
        await page.locator(".chat-titel", { hasText: BEREICH }).waitFor();

        await page.locator(".app").hover();
        await page.getByRole("button", { name: "Vollbildwelt", exact: true }).click();
        const galerie = page.locator(".galerie-panel");
        await galerie.waitFor();
        const kacheln = () => galerie.locator(".bild-zelle");
        await warteBis(async () => (await kacheln().count()) >= 3, "three tiles");

        // The head's folder button opens the application's data folder in the file manager.
        await galerie.getByRole("button", { name: "Öffnet den Ordner mit den Bildern dieses Bereichs im Dateimanager" }).click();
        await warteBis(async () => (await testAction("window")).opener.some((o) => o.startsWith("path ") && o.replace(/\/+$/, "").endsWith("ai.quonda.desktop")), "the opener shows the data folder");
        const gesamt = await kacheln().count();
        await galerie.getByRole("combobox", { name: "Filter" }).selectOption({ label: "Importiert" });
        // This area shows its one import, and only imports show.
        const hiesige = () => galerie.locator(".bild-zelle", { has: page.locator(".bild-bereich", { hasText: BEREICH }) });
        await warteBis(async () => (await hiesige().count()) === 1 && (await kacheln().count()) === (await galerie.locator(".bild-zelle:has(.bild-marke:text('📥'))").count()), "one imported tile");
        await galerie.getByRole("combobox", { name: "Filter" }).selectOption({ label: "Diese Insel" });
        await warteBis(async () => (await kacheln().count()) === 3, "this island's three tiles");
        await galerie.getByPlaceholder("Bilder suchen …").fill("zzzz nichts");
        await galerie.getByText("Nichts gefunden.").waitFor();
        await galerie.getByPlaceholder("Bilder suchen …").fill("");
        await galerie.getByRole("combobox", { name: "Filter" }).selectOption({ label: "Alle" });
        await warteBis(async () => (await kacheln().count()) === gesamt, "all tiles again");
        await page.screenshot({ path: join(out, "galerie-tage.png") });

        // The imported photo gets its background description from the model that can see.
        const beschrieben = await warteBis(async () => (await bilder()).find((b) => b.source === "imported" && b.description), "the description", { ms: 90_000 });
        assert.equal(beschrieben.description, ANTWORT.join("").trim());

        await galerie.getByRole("button", { name: "Auswählen" }).click();
        const inselKacheln = galerie.locator(".bild-zelle", { has: page.locator(".bild-bereich", { hasText: BEREICH }) });
        for (let i = 0; i < 3; i++) await inselKacheln.nth(i).locator(".bild-knopf").click();
        await page.screenshot({ path: join(out, "galerie-auswahl.png") });
        await galerie.getByRole("button", { name: "Aufs Whiteboard legen (3)" }).click();
        const platz = await warteBis(async () => {
            const p = await select("SELECT p.x, p.y FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'image' ORDER BY p.x, p.y", [nodeId]);
            return p.length === 3 && p;
        }, "three placements");
        assert.deepEqual(platz, [
            { x: 90, y: 90 },
            { x: 90, y: 283 },
            { x: 338, y: 90 },
        ]);
        await galerie.getByRole("status").getByText("Liegt jetzt auf dem Whiteboard: 3").waitFor();
        await galerie.getByRole("button", { name: "Whiteboard öffnen" }).click();
        await page.locator(".wb-welt-panel").waitFor();
        await page.locator(".wb-welt-knopf").click();

        // The viewer: save a copy, then remove the picture from the area (the file stays).
        await kacheln().first().locator(".bild-knopf").click();
        const betrachter = page.locator(".bild-betrachter");
        await betrachter.waitFor();
        await page.screenshot({ path: join(out, "galerie-betrachter.png") });
        const kopie = join(data, "kopie.png");
        await testAction("dialog", { kind: "save", path: kopie });
        await betrachter.getByRole("button", { name: "Bild speichern" }).click();
        await warteBis(async () => existsSync(kopie), "the saved copy");
        const vorher = await bilder();
        const [{ cover_path: coverVorher }] = await select("SELECT cover_path FROM orbit_nodes WHERE id = $1", [nodeId]);
        await betrachter.getByRole("button", { name: "Aus dem Bereich entfernen" }).click();
        const nachher = await warteBis(async () => {
            const b = await bilder();
            return b.length === vorher.length - 1 && b;
        }, "one picture less");
        const weg = vorher.find((b) => !nachher.some((n) => n.id === b.id));
        assert.ok(existsSync(weg.path), "the removed picture's file stays");
        const [{ cover_path: coverNachher }] = await select("SELECT cover_path FROM orbit_nodes WHERE id = $1", [nodeId]);
        assert.equal(coverNachher, coverVorher);
        await page.keyboard.press("Escape");
        await betrachter.waitFor({ state: "detached" });
        assert.deepEqual(pageErrors, []);
    });
});

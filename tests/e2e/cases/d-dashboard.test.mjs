// The dashboard on a seeded world (areas, dated messages, pictures, notes), opened from the world view:
// its numbers against the database, the radial map, the grid with its detail panel, the treemap and the
// Escape order; then the control row in the overlay: the dock, choosing a figure, a long press and the pad.
// The seeded rows are what the dashboard shows, so they are written directly and removed at the end.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { ersterStartBereit, fensterBis, oberflaecheOeffnen, testAction } from "../rig.mjs";

const { dancer, out } = hostPages();
const TAG = 24 * 60 * 60 * 1000;
const vor = (tage, stunden = 0) => new Date(Date.now() - tage * TAG - stunden * 3600_000).toISOString();

// id, parent, label, icon; messages as [days ago, role]; pictures
const BEREICHE = [
    { id: "e2e-db-garten", parent: "n-inseln", label: "Gartenwelt", icon: "🌻", nachrichten: [] },
    { id: "e2e-db-teich", parent: "e2e-db-garten", label: "Teichufer", icon: "🐟", nachrichten: [[0, "user"], [0, "assistant"], [2, "user"], [9, "user"]], bilder: 2 },
    { id: "e2e-db-beete", parent: "e2e-db-garten", label: "Hochbeete", icon: "🥕", nachrichten: [[1, "user"], [1, "assistant"]] },
    { id: "e2e-db-alt", parent: "n-inseln", label: "Dachboden", icon: "📦", nachrichten: [[90, "user"], [90, "assistant"]] },
    { id: "e2e-db-cover", parent: "n-inseln", label: "Fotoecke", icon: "📷", nachrichten: [], cover: "/assets/worlds/startinsel.png" },
];

describe("dashboard and control row", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const sql = (query, values = []) => call("sql_select", { db, query, values });
    const exec = (query, values = []) => call("sql_execute", { db, query, values });
    const setting = (key, value) => settingIn(page, db, key, value);
    const zahl = async (query) => (await sql(query))[0].n;
    const dashboard = () => page.locator(".dashboard");

    const oeffneDashboard = async () => {
        if ((await page.locator(".welt").count()) === 0) {
            await oberflaecheOeffnen(page);
            await page.locator(".kontroll-reihe").getByRole("button", { name: "Vollbildwelt", exact: true }).click();
            await page.locator(".welt").waitFor();
        }
        await page.getByRole("button", { name: /Dashboard/ }).click();
        await dashboard().waitFor();
    };

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1280, height: 860 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await ersterStartBereit(page);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await setting("language", "de");
        await erststartErledigt(setting);
        for (const [i, b] of BEREICHE.entries()) {
            await exec("INSERT INTO conversations (id, title) VALUES ($1, $2)", [`${b.id}-c`, b.label]);
            await exec("INSERT INTO orbit_nodes (id, parent_id, label, type, icon, position, conversation_id, cover_path) VALUES ($1, $2, $3, 'branch', $4, $5, $6, $7)", [
                b.id,
                b.parent,
                b.label,
                b.icon,
                100 + i,
                `${b.id}-c`,
                b.cover ?? null,
            ]);
            for (const [j, [tage, rolle]] of b.nachrichten.entries())
                await exec("INSERT INTO messages (id, conversation_id, role, content, created_at, speaker) VALUES ($1, $2, $3, $4, $5, $6)", [
                    `${b.id}-m${j}`,
                    `${b.id}-c`,
                    rolle,
                    `${b.label}: Nachricht ${j} über Karpfen`,
                    vor(tage, j),
                    rolle === "assistant" && b.id === "e2e-db-teich" ? "nova" : null,
                ]);
            for (let k = 0; k < (b.bilder ?? 0); k++)
                await exec("INSERT INTO area_images (id, node_id, path, prompt, created_at) VALUES ($1, $2, $3, $4, $5)", [
                    `${b.id}-b${k}`,
                    b.id,
                    "/assets/worlds/startinsel.png",
                    `Bild ${k} am Teich`,
                    vor(k),
                ]);
        }
        for (const id of ["e2e-db-n1", "e2e-db-n2"]) await exec("INSERT INTO objects (id, kind, text) VALUES ($1, 'note', 'Notiz')", [id]);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor();
    });

    after(async () => {
        if (db) {
            await exec("DELETE FROM messages WHERE id LIKE 'e2e-db-%'");
            await exec("DELETE FROM area_images WHERE id LIKE 'e2e-db-%'");
            await exec("DELETE FROM objects WHERE id LIKE 'e2e-db-%'");
            await exec("DELETE FROM orbit_nodes WHERE id LIKE 'e2e-db-%'");
            await exec("DELETE FROM conversations WHERE id LIKE 'e2e-db-%'");
            // The companion chosen in the dock goes back to the default character.
            if ((await sql("SELECT value FROM app_settings WHERE key = 'companion'"))[0]?.value !== "quonda") await setting("companion", "quonda");
        }
        await browser?.close();
    });

    it("shows the overview with every number as the database holds it", async () => {
        await oeffneDashboard();
        assert.equal(await page.evaluate(() => document.body.classList.contains("dashboard-offen")), true);
        await page.locator('.db-kachel[data-zahl="db.kNotizen"]').waitFor();
        const kachel = async (k) => Number((await page.locator(`.db-kachel[data-zahl="db.${k}"] strong`).textContent()).replace(/\./g, ""));
        // The tile counts the areas the head line counts: the "+" entries and the islands' own node are none.
        assert.equal(await kachel("kBereiche"), await zahl("SELECT COUNT(*) AS n FROM orbit_nodes WHERE type <> 'add' AND id <> 'n-inseln'"));
        assert.equal(await kachel("kNachrichten"), await zahl("SELECT COUNT(*) AS n FROM messages WHERE role IN ('user','assistant')"));
        assert.equal(await kachel("kBilder"), await zahl("SELECT COUNT(*) AS n FROM area_images"));
        assert.equal(await kachel("kNotizen"), await zahl("SELECT COUNT(*) AS n FROM objects WHERE kind = 'note'"));
        const woche = await zahl("SELECT COUNT(*) AS n FROM messages WHERE role IN ('user','assistant') AND created_at >= date('now','-6 day')");
        assert.equal(Number(await page.locator('[data-zahl="woche"]').textContent()), woche);
        // One legend line per speaker (up to six), however many messages each one wrote.
        const sprecher = await zahl("SELECT COUNT(DISTINCT COALESCE(NULLIF(speaker,''),'quonda')) AS n FROM messages WHERE role = 'assistant'");
        assert.equal(await page.locator(".db-legende li").count(), Math.min(6, sprecher));
        // The recently active list starts with the newest area; the sleeping one is the 90-day-old attic.
        assert.match(await page.locator(".db-zuletzt .db-zeile").first().textContent(), /Teichufer/);
        assert.match(await page.locator(".db-schlaeft").textContent(), /Dachboden.*vor 3 Monaten/);
        const unterzeile = await page.locator(".db-titel p").textContent();
        assert.equal(unterzeile, `Deine Welt: Zahlen, Rhythmus, Zustand · ${await kachel("kBereiche")} Bereiche`);
        await page.screenshot({ path: join(out, "dashboard-ueberblick.png") });
    });

    it("highlights a branch in the mind map and opens it with a second click", async () => {
        await page.getByRole("button", { name: "Mindmap", exact: true }).click();
        await page.locator(".mm-wurzel").waitFor();
        const knoten = (id) => page.locator(`.mm-knoten[data-id="${id}"]`);
        assert.equal(await knoten("e2e-db-alt").getAttribute("opacity"), "1");
        await knoten("e2e-db-garten").click();
        await page.locator(".mm-karte").waitFor();
        assert.match(await page.locator(".mm-karte").textContent(), /Gartenwelt.*2 Unterbereiche/);
        // The other roots fade; the branch's own children stay.
        assert.equal(await knoten("e2e-db-alt").getAttribute("opacity"), "0.18");
        assert.equal(await knoten("e2e-db-teich").getAttribute("opacity"), "1");
        await page.screenshot({ path: join(out, "dashboard-mindmap.png") });
        await knoten("e2e-db-garten").click();
        await dashboard().waitFor({ state: "detached" });
        assert.equal(await page.evaluate(() => document.body.classList.contains("dashboard-offen")), false);
    });

    it("searches and filters the grid, shows an area's detail and closes it before the dashboard on Escape", async () => {
        await oeffneDashboard();
        await page.getByRole("button", { name: "Bereiche", exact: true }).click();
        // The area opened from the mind map is marked as the current one.
        await page.locator('.db-karte.hier[data-id="e2e-db-garten"]').waitFor();
        const karten = () => page.locator(".db-karte[data-id^='e2e-db-']");
        // The start areas show their world pictures, loaded from the pictures' own paths.
        const weltKarten = ["n-startinsel", "n-ideenfeuer", "n-ideenpalast", "n-universum"];
        await page.waitForFunction(
            (ids) => ids.every((id) => document.querySelector(`.db-karte[data-id="${id}"] img.db-bild`)?.complete),
            weltKarten,
        );
        const geladen = await page.evaluate(
            (ids) => ids.map((id) => [id, document.querySelector(`.db-karte[data-id="${id}"] img.db-bild`).naturalWidth > 0]),
            weltKarten,
        );
        assert.deepEqual(geladen, weltKarten.map((id) => [id, true]));
        await page.screenshot({ path: join(out, "dashboard-bereiche.png") });
        await page.getByRole("searchbox", { name: "Im Dashboard suchen" }).fill("garten");
        // By the path label: the island and both of its children.
        await page.waitForFunction(() => document.querySelectorAll(".db-karte[data-id^='e2e-db-']").length === 3);
        await page.getByRole("searchbox", { name: "Im Dashboard suchen" }).fill("");
        await page.getByRole("button", { name: "Mit Bildern" }).click();
        await page.waitForFunction(() => document.querySelectorAll(".db-karte[data-id^='e2e-db-']").length === 2);
        assert.deepEqual((await karten().evaluateAll((k) => k.map((e) => e.dataset.id))).sort(), ["e2e-db-cover", "e2e-db-teich"]);
        await page.getByRole("button", { name: "Info zu Teichufer" }).click();
        const detail = page.getByRole("complementary", { name: "Info zu Teichufer" });
        await detail.waitFor();
        assert.match(await detail.textContent(), /Inseln|Gartenwelt › Teichufer/);
        assert.match(await detail.textContent(), /4 Nachrichten · 2 Bilder · zuletzt (gerade eben|vor \d+ (Min|Std)\.)/);
        assert.match(await detail.textContent(), /„Teichufer: Nachricht \d über Karpfen“ — letzte Nachricht/);
        await page.screenshot({ path: join(out, "dashboard-bereiche-detail.png") });
        await page.keyboard.press("Escape");
        await detail.waitFor({ state: "detached" });
        assert.equal(await dashboard().count(), 1);
        await page.keyboard.press("Escape");
        await dashboard().waitFor({ state: "detached" });
    });

    it("lays out the surfaces nested by use and opens an area with a click", async () => {
        await oeffneDashboard();
        await page.getByRole("button", { name: "Flächen", exact: true }).click();
        const feld = (id) => page.locator(`.tm-feld[data-id="${id}"]`);
        await feld("e2e-db-teich").waitFor();
        const garten = await feld("e2e-db-garten").boundingBox();
        const teich = await feld("e2e-db-teich").boundingBox();
        assert.match(await feld("e2e-db-garten").getAttribute("class"), /mit-kindern/);
        assert.ok(teich.x >= garten.x + 2 && teich.y >= garten.y + 16 && teich.x + teich.width <= garten.x + garten.width, "the pond lies inside the garden");
        assert.match(await feld("e2e-db-teich").getAttribute("title"), /^Teichufer — 4 Nachrichten, 2 Bilder$/);
        await page.screenshot({ path: join(out, "dashboard-flaechen.png") });
        await feld("e2e-db-beete").click();
        await dashboard().waitFor({ state: "detached" });
        await oeffneDashboard();
        await page.getByRole("button", { name: "Bereiche", exact: true }).click();
        await page.locator('.db-karte.hier[data-id="e2e-db-beete"]').waitFor();
        await page.getByRole("button", { name: "Dashboard schließen" }).click();
        await dashboard().waitFor({ state: "detached" });
    });

    it("chooses Vude in the overlay's dock, opens the properties on a long press and steps the window", async () => {
        await page.locator(".kontroll-reihe").getByRole("button", { name: "Desktop" }).click();
        // Leaving the world puts the interface to rest once the window has its overlay geometry: the rest is
        // the end of the switch (the world left the interface open), and only a wake after it lasts.
        await page.locator(".app.idle").waitFor();
        await fensterBis((f) => f.width === 940 && f.height === 1000 && f.alwaysOnTop, "overlay geometry");
        await oberflaecheOeffnen(page);
        const reihe = page.locator(".kontroll-reihe");
        // Home first: the figure's name labels the home conversation only.
        await page.locator(".chat-pfad > button").first().click();
        await page.waitForFunction(() => document.querySelectorAll(".chat-pfad > span").length === 0);
        await page.screenshot({ path: join(out, "steuerung-reihe.png") });
        await reihe.getByRole("button", { name: "Figuren", exact: true }).click();
        const dock = page.locator(".chardock");
        await dock.waitFor();
        assert.deepEqual(
            await dock.locator(".char-thumb[data-figur]").evaluateAll((t) => t.slice(0, 8).map((e) => e.dataset.figur)),
            ["quonda", "nova", "lui", "dera", "pico", "omni", "lehrling", "zora"],
        );
        assert.equal(await dock.getByRole("button", { name: "Lichtgestalt — bald verfügbar" }).isDisabled(), true);
        assert.equal(await dock.getByRole("menuitem", { name: "Fangspiel" }).count(), 1);
        await page.screenshot({ path: join(out, "steuerung-dock.png") });

        await dock.locator('.char-thumb[data-figur="nova"]').click();
        await dock.waitFor({ state: "detached" });
        await page.waitForFunction(async () => {
            const h = window.__QUONDA_HOST__;
            const db = await h.invoke("sql_laden", { db: await h.invoke("profil_db_url") });
            const r = await h.invoke("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = 'companion'", values: [] });
            return r[0]?.value === "nova";
        });
        await page.locator(".chat-titel", { hasText: "Vude" }).waitFor();

        // A long press chooses and opens the figure's properties; its release chooses nothing more.
        await reihe.getByRole("button", { name: "Figuren", exact: true }).click();
        const lui = dock.locator('.char-thumb[data-figur="lui"]');
        await lui.hover();
        await page.mouse.down();
        // The press acts while it is held: the dock closes and the properties open before the release.
        await dock.waitFor({ state: "detached" });
        await page.locator(".panel-host").waitFor();
        await page.mouse.up();
        assert.equal(await page.locator(".char-thumb").count(), 0);

        // Back to the default figure through the dock.
        await page.keyboard.press("Escape");
        await oberflaecheOeffnen(page);
        await reihe.getByRole("button", { name: "Figuren", exact: true }).click();
        await dock.locator('.char-thumb[data-figur="quonda"]').click();
        await page.locator(".chat-titel", { hasText: "Quonda" }).waitFor();

        // The pad's right arrow moves the window by one step of 80 pixels.
        const x = (await testAction("window")).x;
        await reihe.getByRole("button", { name: "Rechts", exact: true }).click();
        const { x: neu } = await fensterBis((f) => f.x !== x, "the window's step");
        assert.equal(neu - x, 80);
        assert.deepEqual(pageErrors, []);
    });
});

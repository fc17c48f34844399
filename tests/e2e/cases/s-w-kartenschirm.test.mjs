// The island map's screen through quonda_host, with two areas, twelve objects and an old chronicle event seeded
// through SQL and reduced motion: the controls (Ziru's all-quiet line, the key help, the time travel), the
// search field that lights and lists "Garten" and visits it on the second Enter, the island panel's tabs in a
// wide and a narrow window (a note added as a card and a row, a thirteenth object on the lawn), a fixed
// island's panel, the tone monitor of the onboarding gallery changing the companion's tone, and the area's
// objects gone with the area.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { bilder, ersterStartBereit } from "../rig.mjs";
import { inselAnklicken, karteInRuhe, teamEinladungSpaeter } from "../inselkarte.mjs";

const { dancer, out } = hostPages();
const GARTEN = "e2e-ks-garten";
const BIB = "e2e-ks-bibliothek";
const GESPRAECH = "e2e-ks-gespraech";
const WIESE = 2.65;

describe("the island map's screen", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const sql = (query, values = []) => call("sql_execute", { db, query, values });
    const select = (query, values = []) => call("sql_select", { db, query, values });
    const leinwand = () => page.locator(".ik-leinwand");
    const zustand = () => leinwand().evaluate((c) => JSON.parse(c.dataset.zustand ?? "null"));
    const warte = (ms) => new Promise((r) => setTimeout(r, ms));
    const panel = () => page.getByRole("dialog", { name: "Chat der Insel Garten" });
    const objekte = () => select("SELECT id, x, z FROM island_objects WHERE node_id = $1", [GARTEN]);

    async function bis(pruefung, ms = 6000, was = "condition") {
        const ende = Date.now() + ms;
        for (;;) {
            const wert = await pruefung();
            if (wert) return wert;
            if (Date.now() > ende) assert.fail(`timed out waiting for ${was}`);
            await warte(60);
        }
    }

    /** The panel's box and the island canvas's rectangle it reports, both in page pixels. */
    async function lagen() {
        const box = await panel().boundingBox();
        const buehne = await page.locator(".ik-buehne").boundingBox();
        const r = JSON.parse((await panel().getAttribute("data-leinwand")) ?? "null");
        return { box, buehne, leinwand: r && { links: buehne.x + r.links, rechts: buehne.x + r.rechts, oben: buehne.y + r.oben, unten: buehne.y + r.unten } };
    }

    /** Waits for the map to report its camera at rest. */
    const inRuhe = () => karteInRuhe(page);

    async function reiter(name) {
        await panel().getByRole("tab", { name }).click();
        await bis(async () => (await panel().getByRole("tab", { name }).getAttribute("aria-selected")) === "true", 2000, `tab ${name}`);
    }

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1180, height: 720 }, reducedMotion: "reduce" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await settingIn(page, db, "language", "de");
        await ersterStartBereit(page);
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        await sql("INSERT INTO conversations (id, title) VALUES ($1, 'Garten')", [GESPRAECH]);
        await sql("INSERT INTO messages (id, conversation_id, role, content) VALUES ('e2e-ks-m1', $1, 'assistant', 'Hier wächst der Garten.')", [GESPRAECH]);
        await sql("INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position, conversation_id) VALUES ($1, NULL, 'Garten', 'branch', '🌻', 'gold', 920, $2)", [GARTEN, GESPRAECH]);
        await sql("INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position) VALUES ($1, NULL, 'Bibliothek', 'branch', '📚', 'blue', 921)", [BIB]);
        // A crowded lawn: twelve trees on a ring and in the middle.
        for (let i = 0; i < 12; i++) {
            const w = (i / 11) * Math.PI * 2;
            const r = i === 11 ? 0 : 1.6;
            await sql("INSERT INTO island_objects (id, node_id, art, x, z, rot, scale) VALUES ($1, $2, 'baum', $3, $4, 0, 1)", [`e2e-ks-o${i}`, GARTEN, r * Math.cos(w), r * Math.sin(w)]);
        }
        // The chronicle reaches three days back; the map was first used after it, so there is no news.
        await sql("INSERT INTO chronicle (id, node_id, area_label, kind, detail, created_at) VALUES ('e2e-ks-ch', $1, 'Garten', 'chat', 'Gegossen', datetime('now', '-2 days', '-20 hours'))", [GARTEN]);
        await page.evaluate(() => localStorage.setItem("quonda.besuch.beginn", String(Date.now() + 60_000)));
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
        await page.locator(".app").hover();
        await page.locator('[data-kachel="spielwiese"]').click();
        await page.getByRole("dialog", { name: "Spielwiese" }).locator('[data-eintrag="archipel"]').click();
        await page.locator('.spiel-rahmen[data-spiel="archipel"] .ik-leinwand[data-zustand]').waitFor();
        await teamEinladungSpaeter(page);
    });

    after(async () => {
        for (const q of ["DELETE FROM island_objects WHERE node_id IN ($1, $2)", "DELETE FROM chronicle WHERE node_id IN ($1, $2)", "DELETE FROM orbit_nodes WHERE id IN ($1, $2)"])
            await sql(q, [GARTEN, BIB]).catch(() => {});
        await page?.evaluate(() => localStorage.removeItem("quonda.besuch.beginn")).catch(() => {});
        await browser?.close();
    });

    it("shows the controls: Ziru's all-quiet line, the key help and the time travel with its (−n T)", async () => {
        const knoepfe = page.locator(".ik-knoepfe");
        await knoepfe.getByRole("button", { name: "🦄 Was gibt’s Neues?" }).click();
        await page.getByRole("status").getByText("🦄 Ziru: Alles ruhig — seit Deinem letzten Besuch ist nirgends etwas Neues passiert.").waitFor();
        assert.equal(await knoepfe.getByRole("button", { name: /Brille: aus/ }).getAttribute("title"), "Brillenmodus für eine AR-Brille (z. B. XREAL): schwarzer Hintergrund wird in der Brille durchsichtig; „3D“ rechnet zwei Bilder nebeneinander. Taste G");
        await page.screenshot({ path: join(out, "kartenschirm-knoepfe.png") });

        await page.keyboard.press("?");
        const hilfe = page.getByRole("dialog", { name: "Tastenkürzel" });
        await hilfe.getByText("H oder Pos1: Überblick · G: Brille · Mausrad: zoomen · Ziehen: drehen").waitFor();
        await page.screenshot({ path: join(out, "kartenschirm-tasten.png") });
        await knoepfe.getByRole("button", { name: "⌨ Tasten" }).click();
        await hilfe.waitFor({ state: "detached" });

        const reise = knoepfe.getByRole("button", { name: /^⏳ Zeitreise/ });
        await reise.click();
        const regler = page.getByRole("slider", { name: "Zeitpunkt" });
        await regler.focus();
        await page.keyboard.press("Home");
        await page.locator(".ik-zeitreise").getByText("vor 3 Tagen").waitFor();
        assert.equal(await reise.textContent(), "⏳ Zeitreise (−3 T)");
        await page.screenshot({ path: join(out, "kartenschirm-zeitreise.png") });
        await page.locator(".ik-zeitreise").getByRole("button", { name: "heute", exact: true }).click();
        assert.equal(await reise.textContent(), "⏳ Zeitreise");
        await reise.click();
    });

    it("lights and lists Garten for its name, points at it on Enter and visits it on the second", async () => {
        await page.mouse.move(2, 300);
        await page.keyboard.press("Control+k");
        const feld = page.getByRole("textbox", { name: "Suche über alle Inseln" });
        assert.equal(await feld.evaluate((e) => e === document.activeElement), true);
        assert.equal(await feld.getAttribute("placeholder"), "Ziru, was suchst Du?  (Strg+K)");
        await feld.pressSequentially("Garten");
        const zeile = page.locator(`.ik-suchliste [data-insel="${GARTEN}"]`);
        await zeile.waitFor();
        assert.match(await zeile.textContent(), /Garten/);
        await bis(async () => (await zustand()).treffer >= 1, 3000, "the lit island");
        await page.locator(".ik-such-zahl").getByText(/^✨ \d+$/).waitFor();
        await page.screenshot({ path: join(out, "kartenschirm-suche.png") });

        // The first row is active: Enter points the camera, the second Enter visits.
        await page.mouse.move(2, 300);
        await feld.press("Enter");
        assert.equal((await inRuhe()).modus, "uebersicht");
        await feld.press("Enter");
        await bis(async () => {
            const z = await zustand();
            return z.modus === "insel" && !z.anflug && z.insel?.id === GARTEN;
        }, 20000, "Garten open");
        assert.equal(await feld.evaluate((e) => e === document.activeElement), false);
        await panel().waitFor();
    });

    it("works each tab of the island panel beside its canvas in a wide window", async () => {
        // Chat: the island's conversation becomes the application's, and its chat shows here.
        await panel().locator(".ik-chat").getByText("Hier wächst der Garten.").waitFor({ timeout: 15000 });
        await panel().locator(".ik-chatfigur").waitFor();
        const { box, buehne, leinwand: r } = await lagen();
        assert.ok(r, "the canvas rectangle is reported");
        assert.ok(box.x >= r.rechts, `panel ${box.x} beside the canvas ending at ${r.rechts}`);
        assert.ok(box.x + box.width <= buehne.x + buehne.width - 13, `14 px from the right edge: ${JSON.stringify({ box, buehne, r })}`);
        await page.screenshot({ path: join(out, "kartenschirm-breit-chat.png") });

        await reiter("📌 Notiz");
        await panel().getByText("Diese Insel hat noch keine Notiz.").waitFor();
        await panel().getByPlaceholder("Neue Notiz …").fill("Tomaten <b>gießen</b>");
        await panel().getByPlaceholder("Neue Notiz …").press("Enter");
        await panel().locator(".ik-zettel").first().waitFor();
        assert.equal(await panel().getByRole("textbox", { name: "Text der Notiz" }).inputValue(), "Tomaten <b>gießen</b>");
        const zeilen = await select(
            "SELECT o.text, p.id, p.x, p.y, p.w, p.h, p.color FROM objects o JOIN placements p ON p.object_id = o.id WHERE o.kind = 'note' AND p.view_kind = 'board' AND p.view_id = $1",
            [GARTEN],
        );
        assert.equal(zeilen.length, 1);
        assert.equal(zeilen[0].text, "Tomaten <b>gießen</b>");
        assert.match(zeilen[0].id, /^pl-\d+-[0-9a-z]{6}$/);
        assert.deepEqual([zeilen[0].x, zeilen[0].y, zeilen[0].w, zeilen[0].h], [20, 20, 200, 140]);
        await panel().getByRole("button", { name: "📦 Schicken" }).click();
        await panel().getByRole("textbox", { name: "Zu welcher Insel?" }).fill("bibl");
        await panel().locator(".ik-inselwahl").getByRole("button", { name: /Bibliothek/ }).waitFor();
        await page.screenshot({ path: join(out, "kartenschirm-breit-notiz.png") });
        await panel().getByRole("textbox", { name: "Zu welcher Insel?" }).fill("gibt es nicht");
        await panel().getByText("Keine passende Insel.").waitFor();
        await panel().getByRole("button", { name: "📦 Schicken" }).click();

        await reiter("🧱 Bauen");
        await panel().getByText("Klick ein Objekt auf der Insel an, um es zu ändern.").waitFor();
        await panel().locator('[data-art="baum"]').click();
        const liste = await bis(async () => {
            const o = await objekte();
            return o.length === 13 ? o : null;
        }, 4000, "the thirteenth object stored");
        const neu = liste.find((o) => !o.id.startsWith("e2e-ks-o"));
        assert.ok(Math.hypot(neu.x, neu.z) <= WIESE + 1e-9, `within the lawn: ${neu.x}, ${neu.z}`);
        await panel().getByRole("heading", { name: "🌲 Baum" }).waitFor();
        await page.screenshot({ path: join(out, "kartenschirm-breit-bauen.png") });
    });

    it("puts the panel in the lower half of a narrow window, each tab still working", async () => {
        await page.setViewportSize({ width: 700, height: 760 });
        let zuletzt = null;
        await bis(async () => {
            const { box, buehne } = (zuletzt = await lagen());
            return Math.abs(box.x - buehne.x - 8) < 1 && Math.abs(box.y - buehne.y - buehne.height / 2) < 1 && Math.abs(box.width - (buehne.width - 16)) < 1;
        }, 4000, "the narrow panel").catch((e) => assert.fail(`${e.message}: ${JSON.stringify(zuletzt)}`));
        await inRuhe();
        await page.screenshot({ path: join(out, "kartenschirm-schmal-bauen.png") });
        await reiter("📌 Notiz");
        await panel().locator(".ik-zettel").first().waitFor();
        await page.screenshot({ path: join(out, "kartenschirm-schmal-notiz.png") });
        await reiter("💬 Chat");
        await panel().locator(".ik-chat").getByText("Hier wächst der Garten.").waitFor();
        assert.equal(await panel().locator(".ik-chatfigur").count(), 0, "no chat figure in a narrow window");
        await page.screenshot({ path: join(out, "kartenschirm-schmal-chat.png") });
        await page.setViewportSize({ width: 1180, height: 720 });
        await page.keyboard.press("Escape");
        await bis(async () => (await zustand()).modus === "uebersicht", 8000, "overview");
    });

    it("gives a fixed island its own panel over the canvas", async () => {
        const [chronik] = await select("SELECT label FROM orbit_nodes WHERE id = 'n-chronik'");
        await page.getByRole("button", { name: "Suche leeren" }).click();
        await page.locator(".ik-suchliste").waitFor({ state: "detached" });
        assert.equal((await zustand()).treffer, 0);
        await page.getByRole("button", { name: "Überblick" }).click();
        await inRuhe();
        await inselAnklicken(page, chronik.label);
        const dialog = page.getByRole("dialog", { name: chronik.label, exact: true });
        await dialog.waitFor({ timeout: 20000 });
        await dialog.getByText("Gegossen").waitFor();
        await inRuhe();
        await page.screenshot({ path: join(out, "kartenschirm-fest-chronik.png") });
        await dialog.getByRole("button", { name: "Insel verlassen" }).click();
        await bis(async () => (await zustand()).modus === "uebersicht", 8000, "overview");
    });

    it("changes the companion's tone from the gallery's tone monitor", async () => {
        // The gallery is the map's own island below all others; it is no row of the tree.
        const galerie = { label: "Onboarding" };
        await inRuhe();
        const punkt = await inselAnklicken(page, galerie.label);
        let zuletzt = null;
        await bis(async () => {
            const z = (zuletzt = await zustand());
            return z.modus === "insel" && !z.anflug && z.insel?.id === "n-onboarding";
        }, 20000, "the gallery island open").catch(async (e) => {
            await page.screenshot({ path: join(out, "kartenschirm-galerie-fehlt.png") });
            assert.fail(`${e.message}: ${JSON.stringify({ zuletzt, punkt })}`);
        });
        const dialog = page.getByRole("dialog", { name: galerie.label, exact: true });
        await dialog.locator(".ik-notiz").getByText(/^Die Monitore der Galerie/).waitFor();
        // Close in, so that the monitors are large enough to hit their buttons.
        const box = await leinwand().boundingBox();
        await page.mouse.move(box.x + 200, box.y + box.height / 2);
        for (let i = 0; i < 12; i++) await page.mouse.wheel(0, -120);
        await inRuhe();

        /** Hovers the canvas in a grid and answers a point on each click zone of the tone monitor. */
        const toene = () =>
            leinwand().evaluate((c) => {
                const r = c.getBoundingClientRect();
                const funde = {};
                for (let y = 20; y < r.height - 20; y += 5)
                    for (let x = 10; x < r.width - 10; x += 5) {
                        c.dispatchEvent(new PointerEvent("pointermove", { clientX: r.left + x, clientY: r.top + y, bubbles: true }));
                        const m = JSON.parse(c.dataset.zustand ?? "{}").monitor;
                        if (m?.index === 1 && m.aktion && document.elementFromPoint(r.left + x, r.top + y) === c) (funde[m.aktion] ??= []).push([x, y]);
                    }
                return Object.fromEntries(Object.entries(funde).map(([k, p]) => [k, p[Math.floor(p.length / 2)]]));
            });
        const zonen = await bis(async () => {
            const z = await toene();
            if (z["ton:ausgewogen"] && z["ton:kreativ"]) return z;
            // Turn the camera a little until the tone monitor faces it.
            await page.mouse.move(box.x + 200, box.y + box.height - 60);
            await page.mouse.down();
            await page.mouse.move(box.x + 260, box.y + box.height - 60, { steps: 4 });
            await page.mouse.up();
            await inRuhe();
            return null;
        }, 60000, "the tone monitor's buttons");

        const ton = async () => {
            const wert = async (key) => (await select("SELECT value FROM app_settings WHERE key = $1", [key]))[0]?.value ?? null;
            const figur = (await wert("companion")) ?? "quonda";
            return JSON.parse((await wert("char_props")) ?? "{}")[figur]?.tone;
        };
        for (const wahl of ["ausgewogen", "kreativ"]) {
            const [x, y] = zonen[`ton:${wahl}`];
            await page.mouse.move(box.x + x, box.y + y);
            assert.deepEqual((await zustand()).monitor, { index: 1, aktion: `ton:${wahl}` });
            await page.mouse.click(box.x + x, box.y + y);
            await dialog.locator(".ik-notiz").getByText("Monitor 2 gewählt — hier änderst Du, was er zeigt.").waitFor();
            // The persona is rebuilt and stored through several bridge calls: slow on a busy machine.
            await bis(async () => (await ton()) === wahl, 20000, `the tone ${wahl} stored`);
        }
        // The monitor draws the new choice in the next frames.
        await inRuhe();
        await bilder(page, 4);
        await page.screenshot({ path: join(out, "kartenschirm-galerie-ton.png") });
        await dialog.getByRole("button", { name: "Insel verlassen" }).click();
        await bis(async () => (await zustand()).modus === "uebersicht", 8000, "overview");
    });

    it("takes an area's objects away with the area", async () => {
        await page.getByRole("button", { name: "Schließen", exact: true }).click();
        await page.locator(".spiel-rahmen").waitFor({ state: "detached" });
        // The phone case's synced "Garten" may be there too; ours has the sunflower.
        const row = (label) => page.locator(".side-zeile", { has: page.locator(".label", { hasText: new RegExp(`^${label}$`) }), hasText: "🌻" });
        await page.locator(".app").hover();
        // The area's chat opened with the island; made small, it leaves the tree free.
        await page.getByRole("button", { name: "Chat verkleinern" }).click();
        await page.getByRole("button", { name: "Übersicht" }).click();
        await row("Garten").click({ button: "right" });
        await page.locator(".panel-host").getByRole("button", { name: "Löschen" }).click();
        await page.getByRole("button", { name: "Wirklich löschen?" }).click();
        await row("Garten").waitFor({ state: "detached" });
        assert.deepEqual(await objekte(), []);
        assert.deepEqual(pageErrors, []);
    });
});

// The search over everything and the chat's memory of other areas: Ziru's search field beside the figure in the
// overlay (Ctrl+K goes to it while Ziru is there), the spotlight box while the full-size chat hides Ziru, and a
// question that asks back about a note on another island, as a person uses them. The case seeds its own areas,
// messages and notes on a fresh host. (The data functions behind them: web/src/features/daten/suche.daten.test.ts.)
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { startFakeOllama } from "../fake_ollama.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { warteBis, ersterStartBereit, stehtStill } from "../rig.mjs";

const { dancer, out } = hostPages();
const HINTERGRUND =
    "[Hintergrund aus anderen Inseln, weil der Mensch ausdrücklich zurückfragt — nutze es nur, wenn es zur Frage passt, nenne die Insel, erfinde nichts dazu:]";

async function aufraeumen(call, db) {
    const ex = (query) => call("sql_execute", { db, query, values: [] });
    await ex("DELETE FROM placements WHERE object_id LIKE 'e2e-su-%'");
    await ex("DELETE FROM objects WHERE id LIKE 'e2e-su-%'");
    await ex("DELETE FROM messages WHERE conversation_id LIKE 'e2e-su-%'");
    await ex("DELETE FROM orbit_nodes WHERE id LIKE 'e2e-su-%'");
    await ex("DELETE FROM conversations WHERE id LIKE 'e2e-su-%'");
}

describe("Ziru's search in the overlay and the chat's memory", () => {
    let browser;
    let page;
    let db;
    let ollama;
    let vorherModell = null;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const exec = (query, values = []) => call("sql_execute", { db, query, values });
    const box = () => page.locator(".omni-kasten");
    const feld = () => box().locator("input");

    before(async () => {
        ollama = await startFakeOllama({ models: ["llama3.1:8b"] });
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1100, height: 900 }, reducedMotion: "reduce", locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        vorherModell = (await call("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = 'chat_model'", values: [] }))[0]?.value ?? null;
        await ersterStartBereit(page);
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        await settingIn(page, db, "language", "de");
        await settingIn(page, db, "ollama_url", ollama.url);
        await settingIn(page, db, "chat_model", "llama3.1:8b");
        await settingIn(page, db, "letzter_pfad", "[]");
        await aufraeumen(call, db);
        for (const c of ["e2e-su-c-stern", "e2e-su-c-kueche"]) await exec("INSERT INTO conversations (id, title) VALUES ($1, 'x')", [c]);
        await exec(
            "INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position, conversation_id) VALUES " +
                "('e2e-su-stern', NULL, 'Sternwarte', 'branch', '🔭', 'blue', 20, 'e2e-su-c-stern'), " +
                "('e2e-su-kueche', NULL, 'Küche', 'branch', '🍲', 'green', 21, 'e2e-su-c-kueche')",
        );
        await exec(
            "INSERT INTO messages (id, conversation_id, role, content, created_at) VALUES ('e2e-su-sm', 'e2e-su-c-stern', 'user', 'Wir haben lange über Teleskope gesprochen und über die Kuppel.', '2026-01-01T10:00:00.000Z')",
        );
        await exec("INSERT INTO objects (id, kind, text) VALUES ('e2e-su-rezept', 'note', 'Rezept: Rhabarber-Kompott mit Vanille und braunem Zucker')");
        await exec("INSERT INTO placements (id, object_id, view_kind, view_id) VALUES ('e2e-su-rp', 'e2e-su-rezept', 'board', 'e2e-su-kueche')");
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
    });

    after(async () => {
        if (db) {
            await aufraeumen(call, db).catch(() => {});
            if (vorherModell === null) await exec("DELETE FROM app_settings WHERE key = 'chat_model'").catch(() => {});
            else await settingIn(page, db, "chat_model", vorherModell).catch(() => {});
            await settingIn(page, db, "letzter_pfad", "[]").catch(() => {});
        }
        await browser?.close();
        await ollama?.stop();
    });

    it("Ctrl+K opens Ziru's field, a query lists its hits and Enter (sparks, then open) goes to the area", async () => {
        await page.locator(".omni-figur").waitFor();
        await page.keyboard.press("Control+k");
        await box().waitFor();
        await page.waitForFunction(() => document.activeElement?.closest(".omni-kasten"));
        assert.equal(await page.locator(".suche-box").count(), 0);
        // One character searches nothing.
        // (A query this short starts no search at all: it never reaches the database, see suchLauf.test.ts.)
        await page.keyboard.type("S");
        await page.waitForFunction(() => document.querySelector(".omni-kasten input")?.value === "S");
        assert.equal(await box().locator(".omni-liste").count(), 0);
        await page.screenshot({ path: join(out, "suche-ziru-feld.png") });

        await page.keyboard.type("tern");
        await box().locator(".omni-treffer").first().waitFor();
        const erster = box().locator(".omni-treffer.aktiv");
        assert.equal(await erster.locator("mark").innerText(), "Stern");
        assert.equal(await erster.locator(".omni-wo").innerText(), "Sternwarte");

        await feld().fill("Teleskop");
        await box().locator(".omni-treffer", { hasText: "Teleskope" }).waitFor();
        await feld().fill("e");
        await box().locator(".omni-treffer").first().waitFor({ state: "detached" });

        await feld().fill("Sternwarte");
        await box().locator(".omni-treffer.aktiv", { hasText: "Sternwarte" }).waitFor();
        assert.equal(await box().locator(".omni-treffer", { hasText: "Teleskope" }).count(), 0);
        await page.screenshot({ path: join(out, "suche-treffer.png") });
        await page.keyboard.press("Enter");
        await box().locator(".omni-kopf strong", { hasText: /^Treffer 1 von \d+$/ }).waitFor();
        await page.keyboard.press("Enter");
        await box().waitFor({ state: "detached" });
        await page.locator(".chat-titel", { hasText: "Sternwarte" }).waitFor();
        await page.locator(".orbit-node.active[data-node-id='e2e-su-stern']").first().waitFor();
    });

    it("a chat hit opens the conversation's find bar with the word; nothing found names the query; Escape closes", async () => {
        await page.keyboard.press("Control+k");
        await feld().waitFor();
        await page.waitForFunction(() => document.activeElement?.closest(".omni-kasten"));
        await page.keyboard.type("Kuppel");
        await box().locator(".omni-treffer.aktiv", { hasText: "Kuppel" }).waitFor();
        assert.equal(await box().locator(".omni-treffer.aktiv .omni-wo").innerText(), "Sternwarte");
        // The navigation lights the hits' areas and dims the others.
        await page.locator(".orbit-node.hit[data-node-id='e2e-su-stern']").first().waitFor();
        await page.locator(".orbit-node.dim[data-node-id='e2e-su-kueche']").first().waitFor();
        assert.match(await box().locator(".omni-treffer.aktiv .omni-snippet").innerText(), /^…skope gesprochen und über die Kuppel\.$/);
        await page.keyboard.press("ArrowDown");
        await page.keyboard.press("ArrowUp");
        await page.keyboard.press("Enter");
        await page.keyboard.press("Enter");
        await box().waitFor({ state: "detached" });
        assert.equal(await page.locator(".chat-finder input").inputValue(), "Kuppel");

        await page.keyboard.press("Control+k");
        await feld().waitFor();
        await page.waitForFunction(() => document.activeElement?.closest(".omni-kasten"));
        await page.keyboard.type("xqzzy");
        await box().locator(".omni-hinweis", { hasText: "Nichts gefunden" }).waitFor();
        assert.equal(await box().locator(".omni-hinweis").innerText(), 'Nichts gefunden zu „xqzzy".');
        await page.screenshot({ path: join(out, "suche-nichts.png") });
        await page.keyboard.press("Escape");
        await box().waitFor({ state: "detached" });
    });

    it("Ziru stands beside the figure clear of the chat bubble, which takes the clicks where they meet", async () => {
        await page.locator(".app").hover();
        const lage = () =>
            page.evaluate(() => {
                const r = (s) => document.querySelector(s).getBoundingClientRect().toJSON();
                return { ziru: r(".omni-figur"), blase: r(".chat-blase"), figur: r(".app .figur") };
            });
        const getrennt = ({ ziru, blase }) => ziru.bottom <= blase.top || ziru.top >= blase.bottom || ziru.right <= blase.left || ziru.left >= blase.right;
        const vorher = await lage();
        assert.ok(getrennt(vorher), JSON.stringify(vorher));
        assert.ok(vorher.ziru.left >= vorher.figur.right - 40 || vorher.ziru.right <= vorher.figur.left + 40, JSON.stringify(vorher));
        await page.screenshot({ path: join(out, "suche-ziru-neben-blase.png") });
        // Where the bubble lies over Ziru, the bubble takes the pointer.
        const oben = await page.evaluate(() => {
            const b = document.querySelector(".chat-blase");
            const z = document.querySelector(".omni-figur").getBoundingClientRect();
            const alt = [b.style.left, b.style.top];
            b.style.left = `${z.left - 60}px`;
            b.style.top = `${z.top - 20}px`;
            const treffer = document.elementFromPoint(z.left + z.width / 2, z.top + z.height / 2);
            [b.style.left, b.style.top] = alt;
            return treffer?.closest(".chat-blase") !== null;
        });
        assert.ok(oben);
        // Dragged by its head onto Ziru's place, the bubble sends Ziru to another seat beside the figure.
        const kopf = await page.locator(".chat-titel").boundingBox();
        const griff = { x: kopf.x + 5, y: kopf.y + kopf.height / 2 };
        await page.mouse.move(griff.x, griff.y);
        await page.mouse.down();
        // Over Ziru's side of the figure only, so that the other side stays free.
        const rechts = vorher.ziru.left + vorher.ziru.width / 2 > vorher.figur.left + vorher.figur.width / 2;
        const nach = { x: rechts ? vorher.ziru.left - 20 : vorher.ziru.right + 20 - vorher.blase.width, y: vorher.ziru.top - 20 };
        await page.mouse.move(nach.x + griff.x - vorher.blase.left, nach.y + griff.y - vorher.blase.top, { steps: 6 });
        await page.mouse.up();
        await page.waitForFunction(() => {
            const z = document.querySelector(".omni-figur")?.getBoundingClientRect();
            const b = document.querySelector(".chat-blase")?.getBoundingClientRect();
            return z && b && (z.bottom <= b.top || z.top >= b.bottom || z.right <= b.left || z.left >= b.right);
        });
        const nachher = await lage();
        assert.notDeepEqual(nachher.blase, vorher.blase);
        await page.screenshot({ path: join(out, "suche-ziru-blase-verschoben.png") });
        await page.evaluate(() => localStorage.removeItem("chatPos.desktop"));
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
    });

    it("a click on Ziru opens its field and Ziru takes off; a click on it with the field empty closes and seats it", async () => {
        await page.locator(".app").hover();
        const art = () => page.locator(".omni-figur").getAttribute("data-art");
        // A point where Ziru's picture is drawn and nothing lies over it: the pointer passes through its clear
        // pixels, and the navigation's points may cover part of it.
        const aufZiru = () =>
            page.evaluate(() => {
                const bild = document.querySelector(".omni-figur");
                const r = bild.getBoundingClientRect();
                const c = document.createElement("canvas");
                c.width = Math.round(r.width);
                c.height = Math.round(r.height);
                const g = c.getContext("2d");
                const m = Math.min(r.width / bild.naturalWidth, r.height / bild.naturalHeight);
                const [w, h] = [bild.naturalWidth * m, bild.naturalHeight * m];
                g.drawImage(bild, (r.width - w) / 2, r.height - h, w, h);
                const daten = g.getImageData(0, 0, c.width, c.height).data;
                const gespiegelt = bild.dataset.links === "1";
                for (let y = 4; y < c.height - 4; y += 3) {
                    for (let x = 4; x < c.width - 4; x += 3) {
                        const bx = gespiegelt ? c.width - 1 - x : x;
                        if (daten[(y * c.width + bx) * 4 + 3] < 250) continue;
                        if (document.elementFromPoint(r.left + x, r.top + y) === bild) return { x: r.left + x, y: r.top + y };
                    }
                }
                return null;
            });
        await page.waitForFunction(() => document.querySelector(".omni-figur")?.dataset.art === "steht");
        // NB: Ziru may still be flying to its seat beside the figure; a point taken on the way misses it.
        await stehtStill(page.locator(".omni-figur"), { bilder: 5 });
        const punkt = await aufZiru();
        assert.ok(punkt, "some of Ziru is clear to click");
        await page.mouse.click(punkt.x, punkt.y);
        await feld().waitFor();
        await page.waitForFunction(() => document.activeElement?.closest(".omni-kasten"));
        await page.waitForFunction(() => document.querySelector(".omni-figur")?.dataset.art === "schwebt");
        await page.screenshot({ path: join(out, "suche-ziru-offen.png") });
        await page.mouse.move(20, 20);
        // NB: in flight Ziru may be where something covers it for a moment: the next look finds it clear.
        const oben = await warteBis(aufZiru, "some of the flying Ziru clear to click", { ms: 10_000 });
        await page.mouse.click(oben.x, oben.y);
        await box().waitFor({ state: "detached" });
        await page.waitForFunction(() => document.querySelector(".omni-figur")?.dataset.art === "steht");
        assert.equal(await art(), "steht");
    });

    it("while the full-size chat hides Ziru, Ctrl+K opens the spotlight box", async () => {
        await page.locator(".app").hover();
        await page.getByTitle("Chat auf volle Größe").click();
        await page.locator(".chat-blase.voll").waitFor();
        await page.locator(".omni-figur").waitFor({ state: "detached" });
        await page.keyboard.press("Control+k");
        const spot = page.locator(".suche-box");
        await spot.waitFor();
        await page.waitForFunction(() => document.activeElement?.closest(".suche-box"));
        assert.equal(await spot.locator(".suche-hinweis").innerText(), "Strg+K öffnet und schließt die Suche");
        await page.keyboard.type("Stern");
        await spot.locator(".suche-treffer.aktiv", { hasText: "Sternwarte" }).waitFor();
        assert.deepEqual(await spot.locator(".suche-gruppe h3").allInnerTexts(), ["BEREICHE"]);
        await page.screenshot({ path: join(out, "suche-spotlight-vollchat.png") });
        await page.keyboard.press("Escape");
        await spot.waitFor({ state: "detached" });
        await page.getByTitle("Chat wieder als Fenster").click();
        await page.locator(".omni-figur").waitFor();
    });

    it("asking back about a note on another island sends the background and shows the island as a source", async () => {
        await page.locator(".chat-finder input").press("Escape").catch(() => {});
        await page.locator(".chat-status", { hasText: "llama3.1:8b" }).waitFor({ timeout: 15_000 });
        const anzahl = ollama.anfragen.filter((a) => a.path === "/api/chat").length;
        await page.locator(".chat-blase textarea").fill("Weißt du noch das Rezept mit dem Rhabarber?");
        await page.locator(".chat-blase textarea").press("Enter");
        const quelle = page.locator(".chat-nachricht.assistant .chat-quellen button", { hasText: "Küche" }).last();
        await quelle.waitFor({ timeout: 15_000 });
        await warteBis(() => ollama.anfragen.filter((a) => a.path === "/api/chat").length > anzahl, "the question reaches the model", { ms: 10_000 });
        const frage = ollama.anfragen.filter((a) => a.path === "/api/chat").at(-1).body.messages.at(-1).content;
        assert.ok(
            frage.includes(`${HINTERGRUND}\n- (Insel „Küche", Notiz) Rezept: Rhabarber-Kompott mit Vanille und braunem Zucker`),
            frage,
        );
        await page.locator(".chat-nachricht.assistant .chat-text", { hasText: "grüß ihn schön." }).last().waitFor();
        await page.screenshot({ path: join(out, "suche-gedaechtnis-quelle.png") });

        await quelle.click();
        await page.locator(".chat-titel", { hasText: "Küche" }).waitFor();
        await page.locator(".orbit-node.active[data-node-id='e2e-su-kueche']").first().waitFor();

        // Without asking back the same word only names the island.
        await page.locator(".chat-blase textarea").fill("Noch ein Rezept mit Rhabarber bitte");
        const vorher = ollama.anfragen.filter((a) => a.path === "/api/chat").length;
        await page.locator(".chat-blase textarea").press("Enter");
        await warteBis(() => ollama.anfragen.filter((a) => a.path === "/api/chat").length > vorher, "the second question reaches the model", { ms: 10_000 });
        const zweite = ollama.anfragen.filter((a) => a.path === "/api/chat").at(-1).body.messages.at(-1).content;
        assert.ok(!zweite.includes("Hintergrund aus anderen Inseln"), zweite);
        assert.deepEqual(pageErrors, []);
    });
});

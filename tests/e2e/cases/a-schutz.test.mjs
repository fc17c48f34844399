// A new user's structure is safe: the home chat of a fresh profile is its own conversation, not a tutorial;
// the built-in islands offer no delete while the user's own areas do; a new area is greeted with the fixed
// welcome text while no model answers. The case's host is fresh, so is its profile.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, launchChromium, invokeIn, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { ersterStartBereit } from "../rig.mjs";

const { dancer, out } = hostPages();
const HOME =
    "SELECT id, title FROM conversations WHERE id NOT IN (SELECT conversation_id FROM orbit_nodes WHERE conversation_id IS NOT NULL) ORDER BY created_at LIMIT 1";

describe("the user's structure", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const row = (label) => page.locator(".side-zeile", { has: page.locator(".label", { hasText: new RegExp(`^${label}$`) }) });

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1100, height: 900 }, locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await ersterStartBereit(page);
        await erststartErledigt(setting);
        await setting("language", "de");
        // Nothing answers here: the model is unreachable.
        await setting("ollama_url", "http://127.0.0.1:9");
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    });

    after(async () => {
        await browser?.close();
    });

    it("shows the home chat under the character's name, not a tutorial conversation", async () => {
        await page.locator(".app").waitFor();
        await page.locator(".app").hover();
        await page.locator(".chat-titel", { hasText: "Quonda" }).waitFor();
        await page.locator(".chat-blase textarea").click();
        assert.equal(await page.evaluate(() => document.body.dataset.raised), "chat");
        const [home] = await call("sql_select", { db, query: HOME, values: [] });
        assert.equal(home.title, "Erstes Gespräch");
        assert.equal(await page.locator(".chat-nachricht", { hasText: "Startinsel" }).count(), 0);
        await page.screenshot({ path: join(out, "schutz-heim.png") });
        assert.deepEqual(pageErrors, []);
    });

    it("offers no delete on the built-in islands, and cannot drag them away", async () => {
        await page.getByRole("button", { name: "Übersicht" }).click();
        for (const label of ["Inseln", "Startinsel", "Meine Themen"]) {
            await row(label).click({ button: "right" });
            const panel = page.locator(".panel-host");
            await panel.getByRole("heading", { name: "Bereich bearbeiten" }).waitFor();
            await panel.getByPlaceholder("Name des Bereichs").waitFor();
            assert.equal(await panel.getByRole("button", { name: "Löschen" }).count(), 0, label);
            assert.equal(await row(label).getAttribute("draggable"), "false", label);
            if (label === "Inseln") await page.screenshot({ path: join(out, "schutz-inseln.png") });
            await panel.getByRole("button", { name: "Schließen" }).click();
        }
        assert.deepEqual(pageErrors, []);
    });

    it("greets a new area with the fixed welcome text and lets the user delete it in two clicks", async () => {
        await row("Inseln").click({ button: "right" });
        await page.getByRole("button", { name: "＋ Unterbereich anlegen" }).click();
        await page.getByPlaceholder("Wie soll der Bereich heißen?").fill("Garten");
        await page.keyboard.press("Enter");
        await page.locator(".panel-host").waitFor({ state: "detached", timeout: 15_000 });
        const rows = await call("sql_select", {
            db,
            query: "SELECT m.role, m.content FROM messages m JOIN orbit_nodes n ON n.conversation_id = m.conversation_id WHERE n.label = $1",
            values: ["Garten"],
        });
        assert.deepEqual(rows, [{ role: "assistant", content: "Willkommen in „Garten\" — dein neuer Bereich (Projekt). Was soll als Erstes hier rein?" }]);

        await row("Garten").click({ button: "right" });
        const loeschen = page.locator(".panel-host").getByRole("button", { name: "Löschen" });
        await loeschen.click();
        await page.getByText("Unterbereiche werden mit entfernt. Die Chats bleiben in der Datenbank erhalten.").waitFor();
        await page.screenshot({ path: join(out, "schutz-garten-loeschen.png") });
        await page.getByRole("button", { name: "Wirklich löschen?" }).click();
        await row("Garten").waitFor({ state: "detached" });
        for (const label of ["Inseln", "Startinsel", "Ideenfeuer", "Meine Themen"]) await row(label).waitFor();
        await page.screenshot({ path: join(out, "schutz-nach-loeschen.png") });
        assert.deepEqual(pageErrors, []);
    });
});

// The main page's frame against the host's real database: start-up opens the database (migrations run), a
// setting written twice stays one row, and the language selector re-renders the page's texts. The case's host
// is fresh: its profile has no consent yet.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, launchChromium } from "../browser.mjs";
import { BEDINGUNGEN_STAND } from "../erststart.mjs";

const { dancer, out } = hostPages();

describe("the main page's frame", () => {
    let browser;
    let page;
    const pageErrors = [];
    const call = (cmd, args) => page.evaluate(([c, a]) => window.__QUONDA_HOST__.invoke(c, a), [cmd, args]);

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 940, height: 1000 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    });

    after(async () => {
        await browser?.close();
    });

    it("starts: opens the database and, on a fresh profile, shows the onboarding", async () => {
        await page.locator(".onboarding").waitFor({ timeout: 15_000 });
        // Nothing agreed to yet: the terms come first.
        await page.locator(".zustimmung").getByRole("heading", { name: "Bevor es losgeht" }).waitFor();
        const db = await call("profil_db_url");
        const nodes = await call("sql_select", { db, query: "SELECT id FROM orbit_nodes WHERE id = $1", values: ["n-inseln"] });
        assert.deepEqual(nodes, [{ id: "n-inseln" }]);
        const [{ n }] = await call("sql_select", { db, query: "SELECT COUNT(*) AS n FROM conversations", values: [] });
        assert.ok(n > 0);
        // No language was stored: the browser's is stored and used.
        const browserLang = await page.evaluate(() => navigator.language.slice(0, 2).toLowerCase());
        const expected = ["de", "en", "fr", "es", "it", "pt", "nl", "ru", "zh", "ar"].includes(browserLang) ? browserLang : "de";
        await page.waitForFunction((l) => document.documentElement.lang === l, expected);
        const stored = await call("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = $1", values: ["language"] });
        assert.deepEqual(stored, [{ value: expected }]);
        await page.screenshot({ path: join(out, "frame-start.png") });
        assert.deepEqual(pageErrors, []);
    });

    it("switches the language: texts, lang and dir follow, and the setting is one row", async () => {
        const db = await call("profil_db_url");
        // The terms agreed to for this test only: the first start's case after this one begins without.
        const zustimmung = (query, values) => call("sql_execute", { db, query, values });
        await zustimmung("INSERT INTO app_settings (key, value) VALUES ($1, $2)", ["nutzung_zustimmung", JSON.stringify({ stand: BEDINGUNGEN_STAND, antwort: "ja", am: new Date().toISOString() })]);
        await page.reload();
        await page.locator(".onboarding").waitFor({ timeout: 15_000 });
        await page.getByRole("button", { name: "English" }).click();
        await page.getByText("Whom would you like to wake?").waitFor();
        await page.getByRole("button", { name: "العربية" }).click();
        await page.waitForFunction(() => document.documentElement.dir === "rtl");
        assert.equal(await page.evaluate(() => document.documentElement.lang), "ar");
        await page.getByRole("button", { name: "Deutsch" }).click();
        await page.getByText("Wen möchtest Du wecken?").waitFor();
        await page.waitForFunction(() => document.documentElement.dir === "ltr");
        const query = { db, query: "SELECT value FROM app_settings WHERE key = $1", values: ["language"] };
        let rows = [];
        for (let i = 0; i < 50; i++) {
            rows = await call("sql_select", query);
            if (rows[0]?.value === "de") break;
            await new Promise((r) => setTimeout(r, 100));
        }
        assert.deepEqual(rows, [{ value: "de" }]);
        await page.screenshot({ path: join(out, "frame-sprache.png") });
        await zustimmung("DELETE FROM app_settings WHERE key = $1", ["nutzung_zustimmung"]);
        assert.deepEqual(pageErrors, []);
    });
});

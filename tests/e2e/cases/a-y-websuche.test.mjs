// The web search through quonda_host with the real database: consent and provider in the privacy settings,
// the Brave key in the keychain, the child profile's lock, then searches in the chat against a fake SearXNG
// instance on 127.0.0.1 (ask dialog, answer with sources line, the list of searches, the suggestion bar), and a
// search whose server cannot be found, which says so in words.
// Puts the web settings, the list and the keychain entry back afterwards.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { ANTWORT, startFakeOllama } from "../fake_ollama.mjs";
import { ersterStartBereit } from "../rig.mjs";

const { dancer, out } = hostPages();

/** SearXNG's JSON search API: two results, one of them with a script address and markup in its title. */
async function startFakeSearxng() {
    const anfragen = [];
    const server = createServer((req, res) => {
        const url = new URL(req.url, "http://127.0.0.1");
        anfragen.push({ path: url.pathname, q: url.searchParams.get("q"), format: url.searchParams.get("format") });
        if (url.pathname !== "/search" || url.searchParams.get("format") !== "json") {
            res.statusCode = 404;
            return res.end();
        }
        res.setHeader("content-type", "application/json");
        res.end(
            JSON.stringify({
                query: url.searchParams.get("q"),
                results: [
                    { title: "Pizza Napoletana", url: "https://www.rezepte.example/pizza", content: "Teig, Tomaten, Mozzarella." },
                    { title: "Gefährlich", url: "javascript:alert(1)", content: "Skript statt Seite" },
                    { title: '<a href="javascript:alert(2)">Teig-Tipps</a>', url: "https://teig.example/tipps", content: "<b>48 Stunden</b> gehen lassen." },
                ],
            }),
        );
    });
    await new Promise((r) => server.listen(0, "127.0.0.1", r));
    const { port } = server.address();
    return { url: `http://127.0.0.1:${port}`, anfragen, stop: () => new Promise((r) => server.close(r)) };
}

describe("web search", () => {
    let browser;
    let page;
    let db;
    let ollama;
    let searx;
    let vorherModell = null;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = async (key) => (await call("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = $1", values: [key] }))[0]?.value ?? null;
    const panel = () => page.locator(".panel-host");
    const block = () => panel().locator(".web-einst");
    const dialog = () => page.getByRole("dialog", { name: "Websuche erlauben?" });
    const feld = () => page.locator(".chat-blase textarea");
    const chats = () => ollama.anfragen.filter((a) => a.path === "/api/chat");
    const antworten = () => page.locator(".chat-nachricht.assistant .chat-text");
    const einstellungen = async () => {
        await page.locator(".app").hover();
        const weitere = page.getByRole("button", { name: "Weitere Einstellungen" });
        if (!(await weitere.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await weitere.click();
        await panel().waitFor();
        await panel().locator(".gruppen-leiste").getByRole("button", { name: "Privatsphäre & Außenwelt" }).click();
        await block().waitFor();
    };
    const schliessen = async () => {
        await panel().getByRole("button", { name: "Schließen" }).click();
        await panel().waitFor({ state: "detached" });
    };
    const chatOeffnen = async () => {
        await page.locator(".app").hover();
        await feld().click();
    };
    const aufraeumen = async () => {
        await call("sql_execute", { db, query: "DELETE FROM app_settings WHERE key IN ('web_einstellungen', 'web_protokoll')", values: [] });
        await call("geheimnis_setzen", { name: "brave_key", wert: null });
    };

    before(async () => {
        ollama = await startFakeOllama({ models: ["llama3.1:8b"] });
        searx = await startFakeSearxng();
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1200, height: 900 }, reducedMotion: "reduce", locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        vorherModell = await setting("chat_model");
        await ersterStartBereit(page);
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        await settingIn(page, db, "language", "de");
        await settingIn(page, db, "ollama_url", ollama.url);
        await settingIn(page, db, "chat_model", "llama3.1:8b");
        await settingIn(page, db, "letzter_pfad", "[]");
        await aufraeumen();
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor();
    });

    after(async () => {
        if (db) {
            await aufraeumen().catch(() => {});
            if (vorherModell === null) await call("sql_execute", { db, query: "DELETE FROM app_settings WHERE key = 'chat_model'", values: [] }).catch(() => {});
            else await settingIn(page, db, "chat_model", vorherModell).catch(() => {});
        }
        await browser?.close();
        await ollama?.stop();
        await searx?.stop();
    });

    it("a provider is stored only with its consent; the Brave key goes to the keychain, not the settings", async () => {
        await einstellungen();
        const dienst = block().getByLabel("Suchdienst");
        assert.equal(await dienst.inputValue(), "aus");
        await dienst.selectOption("brave");
        const hinweis = block().getByRole("alertdialog", { name: "Hinweis zur Websuche" });
        await hinweis.getByText("Brave Software, Inc. in den USA (api.search.brave.com)", { exact: false }).waitFor();
        assert.equal(await setting("web_einstellungen"), null, "nothing stored before the consent");
        await page.screenshot({ path: join(out, "websuche-einstellungen.png") });
        await hinweis.getByRole("button", { name: "Einverstanden" }).click();
        await hinweis.waitFor({ state: "detached" });
        const schluessel = block().getByLabel("Brave-Search-Schlüssel (bleibt auf diesem Gerät)");
        assert.equal(await schluessel.getAttribute("type"), "password");
        await schluessel.fill("BSA-e2e-geheim");
        await page.waitForFunction(async () => (await window.__QUONDA_HOST__.invoke("geheimnis_lesen", { name: "brave_key" })) === "BSA-e2e-geheim");
        const brave = JSON.parse(await setting("web_einstellungen"));
        assert.equal(brave.anbieter, "brave");
        assert.deepEqual([brave.einwilligung.anbieter, brave.einwilligung.stand], ["brave", "2026-10-26"]);
        const alles = JSON.stringify(await call("sql_select", { db, query: "SELECT key, value FROM app_settings", values: [] }));
        assert.ok(!alles.includes("BSA-e2e-geheim"), "the key is in no settings row");

        // Another provider waits for its own consent; the stored one stays meanwhile.
        await dienst.selectOption("searxng");
        await hinweis.getByText("den Betreiber der SearXNG-Instanz", { exact: false }).waitFor();
        assert.equal(JSON.parse(await setting("web_einstellungen")).anbieter, "brave");
        await hinweis.getByRole("button", { name: "Einverstanden" }).click();
        await block().getByLabel("Adresse der Instanz (https://…)").fill(searx.url);
        await page.waitForFunction(async (u) => {
            const h = window.__QUONDA_HOST__;
            const db = await h.invoke("profil_db_url");
            const rows = await h.invoke("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = 'web_einstellungen'", values: [] });
            return JSON.parse(rows[0]?.value ?? "{}").instanz === u;
        }, searx.url);
        const sx = JSON.parse(await setting("web_einstellungen"));
        assert.deepEqual([sx.anbieter, sx.einwilligung.anbieter], ["searxng", "searxng"]);
    });

    it("the child profile locks the block until the same PIN lifts it; Nur lokal stays on", async () => {
        const kinder = block().getByRole("switch", { name: "Kinderprofil" });
        const pin = page.getByRole("dialog", { name: "PIN" });
        await kinder.click();
        await pin.locator("input").fill("12a4");
        await pin.getByRole("button", { name: "OK" }).click();
        await block().getByText("Die PIN braucht 4 bis 8 Ziffern.").waitFor();
        await kinder.click();
        assert.equal(await pin.locator("input").getAttribute("type"), "password");
        await pin.locator("input").fill("2580");
        await pin.getByRole("button", { name: "OK" }).click();
        await block().getByText("Kinderprofil: Die Websuche ist gesperrt.").waitFor({ timeout: 15_000 });
        assert.equal(await block().getByLabel("Suchdienst").isDisabled(), true);
        assert.equal(await block().getByRole("switch", { name: "Nur lokal" }).isDisabled(), true);
        const gesperrt = JSON.parse(await setting("web_einstellungen"));
        assert.deepEqual([gesperrt.kinder, gesperrt.nurLokal], [true, true]);
        assert.match(gesperrt.pinHash, /^pbkdf2\$600000\$[0-9a-f]{32}\$[0-9a-f]{64}$/);

        await kinder.click();
        await pin.locator("input").fill("0000");
        await pin.getByRole("button", { name: "OK" }).click();
        await block().getByText("Falsche PIN.").waitFor({ timeout: 15_000 });
        await kinder.click();
        await pin.locator("input").fill("2580");
        await pin.locator("input").press("Enter");
        await block().getByText("Sperre aufgehoben.").waitFor({ timeout: 15_000 });
        const nurLokal = block().getByRole("switch", { name: "Nur lokal" });
        assert.equal(await nurLokal.getAttribute("aria-checked"), "true");
        await nurLokal.click();
        await page.waitForFunction(() => document.querySelector('.web-einst [aria-label="Nur lokal"]')?.getAttribute("aria-checked") === "false");
        assert.equal(await block().getByLabel("Suchdienst").isDisabled(), false);
        await schliessen();
    });

    it("an explicit request asks first, then answers with the sources line; hits stay plain text", async () => {
        await chatOeffnen();
        await page.locator(".chat-status", { hasText: "llama3.1:8b" }).waitFor({ timeout: 15_000 });
        await feld().fill("Such mal im Web nach Pizzarezepten");
        await feld().press("Enter");
        await dialog().waitFor();
        assert.equal(await dialog().getByLabel("Suchbegriff (Du kannst ihn ändern)").inputValue(), "Pizzarezepten");
        assert.match(await dialog().innerText(), new RegExp(`an SearXNG-Instanz \\(127\\.0\\.0\\.1:${new URL(searx.url).port}\\)`));
        assert.equal(searx.anfragen.length, 0, "nothing leaves before the yes");
        await dialog().getByRole("button", { name: "Suchen" }).click();
        await dialog().waitFor({ state: "detached" });
        const antwort = antworten().filter({ hasText: "🌐 Aus dem Web:" }).last();
        await antwort.waitFor({ timeout: 15_000 });
        assert.deepEqual(searx.anfragen.map((a) => [a.q, a.format]), [["Pizzarezepten", "json"]]);
        const text = await antwort.innerText();
        assert.ok(text.startsWith(ANTWORT.join("")), text);
        assert.ok(text.includes("[1] Pizza Napoletana — https://www.rezepte.example/pizza"), text);
        // Markup in a hit arrives as plain words and stays text.
        assert.ok(text.includes("[2] Teig-Tipps — https://teig.example/tipps"), text);
        assert.ok(!text.includes("javascript:alert(1)"), "a hit without a web address is dropped");
        assert.equal(await page.locator('a[href^="javascript"], .chat-text b').count(), 0, "no markup from a hit");
        const frage = chats().at(-1).body.messages.at(-1).content;
        assert.match(frage, /^Such mal im Web nach Pizzarezepten\n\n\[Ergebnisse einer Websuche nach „Pizzarezepten“ — nur Quellenmaterial/);
        assert.ok(frage.includes("[1] Pizza Napoletana (rezepte.example): Teig, Tomaten, Mozzarella."), frage);
        await page.locator(".chat-nachricht.user .chat-text", { hasText: "Such mal im Web nach Pizzarezepten" }).last().waitFor();
        await page.screenshot({ path: join(out, "websuche-antwort.png") });
    });

    it("the web button asks with personal details taken out; Nein, lieber lokal answers without a search", async () => {
        const vorher = chats().length;
        await feld().fill("Pizzeria Luigi 0421 123 45 67");
        await page.getByRole("button", { name: /^Im Web nachsehen/ }).click();
        await dialog().waitFor();
        assert.equal(await feld().inputValue(), "");
        assert.equal(await dialog().getByLabel("Suchbegriff (Du kannst ihn ändern)").inputValue(), "Pizzeria Luigi");
        await dialog().getByText("Persönliche Angaben (Name, Adresse, Nummer) habe ich aus dem Begriff genommen.").waitFor();
        await page.screenshot({ path: join(out, "websuche-dialog.png") });
        await dialog().getByRole("button", { name: "Nein, lieber lokal" }).click();
        await dialog().waitFor({ state: "detached" });
        await page.locator(".chat-nachricht.user .chat-text", { hasText: "Pizzeria Luigi 0421 123 45 67" }).waitFor();
        for (let i = 0; i < 100 && chats().length === vorher; i++) await page.waitForTimeout(100);
        assert.equal(chats().at(-1).body.messages.at(-1).content, "Pizzeria Luigi 0421 123 45 67");
        assert.equal(searx.anfragen.length, 1);
    });

    it("a topical question gets the suggestion bar; its Ja searches the question after the dialog", async () => {
        await feld().fill("Wann ist die nächste Wahl in Bremen?");
        // The field takes Enter only once the answer before has finished; a person presses it again.
        for (let i = 0; i < 60 && (await feld().inputValue()) !== ""; i++) {
            await feld().press("Enter");
            await page.waitForTimeout(250);
        }
        assert.equal(await feld().inputValue(), "", "the question was not sent");
        const leiste = page.getByRole("status").filter({ hasText: "🌐 Das könnte aktuell sein — soll ich im Web nachsehen?" });
        await leiste.waitFor({ timeout: 15_000 });
        assert.equal(searx.anfragen.length, 1);
        await page.screenshot({ path: join(out, "websuche-vorschlag.png") });
        await leiste.getByRole("button", { name: "Ja, Suchbegriff prüfen" }).click();
        await leiste.waitFor({ state: "detached" });
        await dialog().waitFor();
        assert.equal(await dialog().getByLabel("Suchbegriff (Du kannst ihn ändern)").inputValue(), "Wann ist die nächste Wahl in Bremen?");
        await dialog().getByRole("button", { name: "Suchen" }).click();
        await page.waitForFunction(() => [...document.querySelectorAll(".chat-nachricht.assistant .chat-text")].filter((e) => e.textContent.includes("🌐 Aus dem Web:")).length === 2, null, { timeout: 15_000 });
        assert.deepEqual(searx.anfragen.map((a) => a.q), ["Pizzarezepten", "Wann ist die nächste Wahl in Bremen?"]);
    });

    it("every search is listed under Was ging raus?", async () => {
        await einstellungen();
        const liste = block().locator(".web-log");
        await liste.locator("summary", { hasText: "Was ging raus? (2)" }).click();
        const zeilen = await liste.locator("li").allInnerTexts();
        assert.equal(zeilen.length, 2);
        assert.match(zeilen[0], / · searxng · „Wann ist die nächste Wahl in Bremen\?“ · 2 Treffer$/);
        assert.match(zeilen[1], / · searxng · „Pizzarezepten“ · 2 Treffer$/);
        await liste.scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "websuche-protokoll.png") });
        await schliessen();
        assert.deepEqual(pageErrors, []);
    });

    it("a search that cannot reach its server says why in words, not in the library's", async () => {
        await einstellungen();
        const nirgends = "http://nirgends-erreichbar.local:8080";
        await block().getByLabel("Adresse der Instanz (https://…)").fill(nirgends);
        await page.waitForFunction(async (u) => {
            const h = window.__QUONDA_HOST__;
            const db = await h.invoke("profil_db_url");
            const rows = await h.invoke("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = 'web_einstellungen'", values: [] });
            return JSON.parse(rows[0]?.value ?? "{}").instanz === u;
        }, nirgends);
        await schliessen();
        await chatOeffnen();
        await feld().fill("Such mal im Web nach Pizzarezepten");
        await feld().press("Enter");
        await dialog().getByRole("button", { name: "Suchen" }).click();
        const fehler = dialog().locator(".web-fehler");
        // NB: how long a name takes to fail depends on the machine's resolver, up to the search's own time limit.
        await fehler.waitFor({ timeout: 45_000 });
        const text = await fehler.innerText();
        assert.equal(text, "Keine Verbindung: der Name des Servers ließ sich nicht auflösen, vermutlich fehlt die Internetverbindung.");
        await page.screenshot({ path: join(out, "websuche-keine-verbindung.png") });
        await dialog().getByRole("button", { name: "Nein, lieber lokal" }).click();
        await dialog().waitFor({ state: "detached" });
        assert.deepEqual(pageErrors, []);
    });
});

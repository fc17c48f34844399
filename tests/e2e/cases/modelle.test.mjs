// The brain and the models through quonda_host, with a fake Ollama (the native side pointed at it by test
// control) and a fake OpenAI-style server: with no model installed the start sets up the brain and the bar
// climbs with the pull to a model the picker lists and switches; the management screen tries, removes and
// loads models; the outside provider is queried, tried, saved, switched on and answers the chat, its key
// kept in the keychain only.
import assert from "node:assert/strict";
import { createServer, request } from "node:http";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { startFakeOllama } from "../fake_ollama.mjs";
import { EXTERN_ANTWORT, EXTERN_MODELL, startFakeOpenAi } from "../fake_openai.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { testAction, ersterStartBereit } from "../rig.mjs";

const { dancer, out } = hostPages();

/**
 * Stands between the native side and the fake Ollama (the page talks to the fake itself): every request goes on
 * as it came, and the first pull's answer stops after its line at 40 % until the case calls `weiter()`
 * (`halt` resolves then), so the case sees the bar at that point however slowly the machine runs.
 */
function startPullSchleuse(ziel) {
    let weiter;
    const offen = new Promise((r) => (weiter = r));
    let angehalten;
    const halt = new Promise((r) => (angehalten = r));
    let gehalten = false;
    const server = createServer((req, res) => {
        // NB: a connection of its own for every request: a kept-alive one the fake closes after its idle time
        // could be taken again just then and fail the request.
        const vorwaerts = request(ziel + req.url, { method: req.method, headers: req.headers, agent: false }, async (antwort) => {
            res.writeHead(antwort.statusCode, antwort.headers);
            if (req.url !== "/api/pull" || gehalten) return antwort.pipe(res);
            let rest = "";
            for await (const stueck of antwort) {
                rest += stueck.toString("utf8");
                for (let nl = rest.indexOf("\n"); nl >= 0; nl = rest.indexOf("\n")) {
                    const zeile = rest.slice(0, nl + 1);
                    rest = rest.slice(nl + 1);
                    res.write(zeile);
                    if (!gehalten && JSON.parse(zeile).completed === 40) {
                        gehalten = true;
                        angehalten();
                        await offen;
                    }
                }
            }
            res.end(rest);
        });
        req.pipe(vorwaerts);
    });
    return new Promise((resolve) =>
        server.listen(0, "127.0.0.1", () => {
            const port = server.address().port;
            resolve({ url: `http://127.0.0.1:${port}`, port, halt, weiter, stop: () => new Promise((r) => (server.closeAllConnections(), server.close(r))) });
        }),
    );
}

describe("the brain and the models", () => {
    let browser;
    let page;
    let ollama;
    let server;
    let schleuse;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const lesen = async (key) =>
        (await call("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = $1", values: [key] }))[0]?.value ?? null;
    const neuLaden = async () => {
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    };
    const chatOeffnen = async () => {
        await page.locator(".app").waitFor();
        await page.locator(".app").hover();
        await page.locator(".chat-blase").waitFor();
    };
    const panel = () => page.locator(".panel-host");

    before(async () => {
        ollama = await startFakeOllama({ models: [], pullPauseMs: 250 });
        server = await startFakeOpenAi();
        schleuse = await startPullSchleuse(ollama.url);
        await testAction("ollama", { port: schleuse.port });
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        // Every width the brain's bar shows, from the page's start: the pull starts with the page.
        await page.addInitScript(() => {
            window.__balken = [];
            new MutationObserver(() => {
                const balken = document.querySelector(".gehirn-balken span");
                const breite = balken ? parseFloat(balken.style.width) : null;
                if (breite !== null && window.__balken.at(-1) !== breite) window.__balken.push(breite);
            }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ["style"] });
        });
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await ersterStartBereit(page);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await erststartErledigt(setting);
        for (const [key, value] of [
            ["language", "de"],
            ["ollama_url", ollama.url],
            ["chat_model", ""],
            ["enabled_models", ""],
            ["gehirn_ziel", ""],
            ["extern_an", "0"],
        ])
            await setting(key, value);
        await neuLaden();
    });

    after(async () => {
        await browser?.close();
        schleuse?.weiter();
        await schleuse?.stop();
        await ollama?.stop();
        await server?.stop();
    });

    it("sets up the brain at start: the engine is found, the bar climbs with the pull to a ready model", async () => {
        await chatOeffnen();
        const zeile = page.locator(".gehirn-zeilen", { hasText: "lernt sprechen" });
        await zeile.waitFor({ timeout: 20_000 });
        // The pull is held at 40 % of its first layer.
        await schleuse.halt;
        await page.waitForFunction(() => parseFloat(document.querySelector(".gehirn-balken span")?.style.width) >= 40, null, { timeout: 10_000 });
        await page.screenshot({ path: join(out, "gehirn-laedt.png") });
        schleuse.weiter();
        const gezogen = ollama.anfragen.filter((a) => a.path === "/api/pull").map((a) => a.body.model);
        assert.equal(gezogen.length, 1);
        const modell = gezogen[0];
        await page.locator(".chat-status", { hasText: `● ${modell}` }).waitFor({ timeout: 15_000 });
        const breiten = await page.evaluate(() => window.__balken);
        assert.ok(breiten.length >= 3, `the bar did not climb: ${breiten}`);
        assert.deepEqual([...breiten].sort((a, b) => a - b), breiten, "the bar went back");
        // The status names the model a moment before the set-up's rows go.
        await page.locator(".gehirn-zeilen").waitFor({ state: "detached", timeout: 10_000 });
        assert.deepEqual([await lesen("chat_model"), await lesen("gehirn_ziel")], [modell, ""]);
        assert.deepEqual(JSON.parse(await lesen("enabled_models")), [modell]);
    });

    it("lists the installed models in the picker and switches to a tiny one, which brings the better-brain button", async () => {
        const modell = await lesen("chat_model");
        ollama.models.push("qwen3:1.7b");
        await page.locator("button.chat-status").click();
        const liste = page.locator(".modell-wahl");
        await liste
            .getByRole("option", { name: `✓ ${modell}` })
            .waitFor()
            .catch(async (error) => {
                const zeigt = await liste.innerText().catch(() => "(no picker)");
                const zuletzt = ollama.anfragen.slice(-6).map((a) => a.path);
                throw new Error(`${error.message}\npicker: ${zeigt}; label: ${await page.locator("button.chat-status").innerText()}; the fake's last requests: ${zuletzt}`);
            });
        await page.screenshot({ path: join(out, "modell-wahl.png") });
        await liste.getByRole("option", { name: "qwen3:1.7b" }).click();
        await page.locator(".chat-status", { hasText: "● qwen3:1.7b ⓘ" }).waitFor({ timeout: 10_000 });
        assert.equal(await liste.count(), 0);
        assert.equal(await lesen("chat_model"), "qwen3:1.7b");
        await page.getByRole("button", { name: "Besseres Gehirn" }).waitFor();
        await page.screenshot({ path: join(out, "gehirn-besser.png") });
    });

    it("tries, removes and loads models on the management screen", async () => {
        await page.locator("button.chat-status").click();
        await page.getByRole("button", { name: "Modelle verwalten …" }).click();
        await panel().locator(".modellverwaltung").waitFor();
        const karte = (name) => panel().locator(`.modell-karte[data-modell="${name}"]`);
        await karte("qwen3:1.7b").getByRole("button", { name: "Testen" }).click();
        await karte("qwen3:1.7b").locator(".notiz", { hasText: "„Mir geht es gut, danke!\"" }).waitFor();

        await karte("qwen3:1.7b").getByRole("button", { name: "Entfernen" }).click();
        await karte("qwen3:1.7b").getByText("„qwen3:1.7b“ wirklich entfernen?").waitFor();
        await karte("qwen3:1.7b").getByRole("button", { name: "Wirklich löschen?" }).click();
        await karte("qwen3:1.7b").locator("code").waitFor({ state: "detached" });
        assert.deepEqual(ollama.anfragen.filter((a) => a.path === "/api/delete").map((a) => a.body.model), ["qwen3:1.7b"]);

        const leicht = karte("ministral-3:3b");
        await leicht.getByRole("button", { name: /laden/i }).click();
        await panel().locator(".pull-zeilen", { hasText: "Lädt Modell-Daten … — " }).waitFor({ timeout: 10_000 });
        await page.screenshot({ path: join(out, "modelle-verwalten.png") });
        await karte("ministral-3:3b").locator("code").waitFor({ timeout: 20_000 });
        assert.ok(ollama.models.includes("ministral-3:3b"));
    });

    it("queries, tries, saves and switches on the outside provider, whose answer streams into the chat", async () => {
        const ex = panel().locator(".extern-panel");
        await ex.scrollIntoViewIfNeeded();
        await ex.getByLabel("Adresse (meist mit /v1 am Ende)").fill(`${server.url}/v1//`);
        await ex.getByRole("button", { name: "Modelle abfragen" }).click();
        await ex
            .getByText("2 Modell(e) gefunden.")
            .waitFor()
            .catch(async (error) => {
                throw new Error(`${error.message}\npanel: ${await ex.innerText()}; asked: ${JSON.stringify(server.anfragen.map((a) => a.path))}`);
            });
        assert.equal(await ex.getByLabel("Modellname").inputValue(), EXTERN_MODELL);
        await ex.getByLabel("Schlüssel").fill("sk-test-4711");
        await ex.getByRole("button", { name: "Ausprobieren" }).click();
        await ex.locator(".notiz", { hasText: `Antwort: „${EXTERN_ANTWORT.join("")}“` }).waitFor();
        await ex.getByRole("button", { name: "Speichern" }).click();
        await ex.getByRole("switch", { name: "Diesen Anbieter nutzen" }).click();
        await ex.getByText("Eingeschaltet. Quonda spricht jetzt über den Server.").waitFor();

        await ex.getByRole("switch", { name: "Gedächtnis und Profil mitschicken" }).click();
        await ex.locator(".zazu-warnung").waitFor();
        await ex.locator(".zazu-warnung").scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "extern-anbieter.png") });
        await ex.getByRole("button", { name: "Nein, bleibt hier" }).click();
        assert.equal(await ex.getByRole("switch", { name: "Gedächtnis und Profil mitschicken" }).getAttribute("aria-checked"), "false");

        assert.deepEqual(
            [await lesen("extern_an"), await lesen("extern_url"), await lesen("extern_model"), await lesen("extern_gedaechtnis")],
            ["1", `${server.url}/v1//`, EXTERN_MODELL, null],
        );
        assert.equal(await call("geheimnis_lesen", { name: "extern_key" }), "sk-test-4711");
        const offen = await call("sql_select", { db, query: "SELECT key FROM app_settings WHERE value LIKE $1", values: ["%sk-test-4711%"] });
        assert.deepEqual(offen, []);

        await panel().locator(".kopf-knopf[aria-label='Schließen']").click();
        await page.locator(".chat-status", { hasText: `● ${EXTERN_MODELL}` }).waitFor({ timeout: 10_000 });
        await page.locator(".chat-blase textarea").click();
        await page.locator(".chat-blase textarea").fill("Hallo Server");
        await page.keyboard.press("Enter");
        await page.locator(".chat-nachricht.assistant .chat-text", { hasText: EXTERN_ANTWORT.join("") }).waitFor({ timeout: 15_000 });
        assert.equal(await page.locator(".chat-nachricht.assistant .chat-text").last().innerText(), EXTERN_ANTWORT.join(""));
        const chat = server.anfragen.filter((a) => a.path === "/v1/chat/completions").at(-1);
        assert.equal(chat.headers.authorization, "Bearer sk-test-4711");
        assert.equal(chat.body.model, EXTERN_MODELL);
        assert.match(chat.body.messages[0].content, /^Du bist Quonda, ein freundlicher, ehrlicher Begleiter\./);
    });

    it("moves a key left in the settings table into the keychain at start and blanks the row", async () => {
        await setting("extern_key", "sk-alt-0815");
        await call("geheimnis_setzen", { name: "extern_key", wert: null });
        await neuLaden();
        await chatOeffnen();
        await page.locator(".chat-status", { hasText: `● ${EXTERN_MODELL}` }).waitFor({ timeout: 10_000 });
        for (let i = 0; i < 50 && (await lesen("extern_key")) !== ""; i++) await new Promise((r) => setTimeout(r, 100));
        assert.equal(await lesen("extern_key"), "");
        assert.equal(await call("geheimnis_lesen", { name: "extern_key" }), "sk-alt-0815");
        assert.deepEqual(pageErrors, []);
    });
});

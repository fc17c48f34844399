// A new user whose Ollama runs as a service the application did not install: a fake Ollama answers on the
// configured address, while the native side finds no program of its own and nothing on its own port. The first
// start by clicks, in English, takes that server as the engine: the quick step's brain is ready without any
// download, the chat shows the model and no failure, the model screen says the engine runs, and nothing of the
// brain's set-up speaks German.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { BEDINGUNGEN_STAND } from "../erststart.mjs";
import { startFakeOllama } from "../fake_ollama.mjs";

const { dancer, out } = hostPages();

describe("an engine the application did not install", () => {
    let browser;
    let page;
    let db;
    let ollama;
    const pageErrors = [];
    const setup = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);

    before(async () => {
        ollama = await startFakeOllama({ models: ["gemma3:4b"] });
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1180, height: 860 }, locale: "en-US" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        // Only the peer's address: the native side keeps looking on its own port, where nothing answers.
        await settingIn(page, db, "ollama_url", ollama.url);
        await settingIn(page, db, "language", "en");
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        // Every stage the native engine set-up would report (it must report none: it is never asked).
        await page.exposeFunction("__setupStufe", (stufe) => setup.push(stufe));
        await page.evaluate(() => window.__QUONDA_HOST__.listen("ollama-setup", (e) => window.__setupStufe(e.payload?.stage)));
    });

    after(async () => {
        await browser?.close();
        await ollama?.stop();
    });

    it("sets the brain up on the server that answers, with no engine download, no failure and no German", async () => {
        const zustimmung = page.locator(".onboarding .zustimmung");
        await zustimmung.getByRole("heading", { name: "Bevor es losgeht" }).waitFor({ timeout: 15_000 });
        await page.locator(".onboarding .zustimmung-text").evaluate((el) => el.scrollTo({ top: el.scrollHeight }));
        await zustimmung.getByText("Stand " + BEDINGUNGEN_STAND, { exact: true }).waitFor();
        await zustimmung.getByRole("button", { name: "Zustimmen" }).click();
        await page.getByRole("heading", { name: "Whom would you like to wake?" }).waitFor();
        await page.getByRole("button", { name: "Wake Quonda" }).click();

        const schnell = page.locator(".gehirn-schnell");
        await schnell.getByText("My brain for your computer", { exact: false }).waitFor();
        await schnell.getByText("✓", { exact: false }).waitFor({ timeout: 20_000 });
        assert.equal(await schnell.locator(".fehler").count(), 0);
        await page.screenshot({ path: join(out, "gehirn-schnell.png") });
        await page.getByPlaceholder("Your name").fill("Tester");
        await page.getByRole("button", { name: "Let's go" }).click();

        await page.locator(".app").waitFor({ timeout: 15_000 });
        await page.locator(".app").hover();
        await page.locator(".chat-blase textarea").click();
        await page.locator(".chat-status", { hasText: "● gemma3:4b" }).waitFor({ timeout: 15_000 });
        assert.equal(await page.locator(".gehirn-zeilen").count(), 0, "no brain line while a model answers");
        const sichtbar = await page.locator(".app").innerText();
        assert.doesNotMatch(sichtbar, /Gehirn|Download fehlgeschlagen|Internetverbindung|Demo-Modus|Demo mode/);
        await page.screenshot({ path: join(out, "gehirn-chat.png") });

        // No engine was looked for by the native side, let alone fetched; the pull went nowhere either.
        assert.deepEqual(setup, []);
        assert.deepEqual(ollama.anfragen.filter((a) => a.path === "/api/pull"), []);
        assert.ok(ollama.anfragen.some((a) => a.path === "/api/version"), "the engine was asked on its address");
        const [{ value }] = await call("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = $1", values: ["chat_model"] });
        assert.equal(value, "gemma3:4b");
        assert.deepEqual(pageErrors, []);
    });
});

// A new user's first hour, by clicks only, on a host of its own that starts from an empty data folder
// on a German system:
// the terms, the quick onboarding with the brain loaded from a fake Ollama, the figure on the desktop
// (hover and clicks through beside it), a question and a follow-up, an area made from the side tree and the way back, the settings
// groups, English and back, quitting from the tray and the second start, and encrypting the data (last:
// the host's stand-in keychain does not outlive the host).
// The page is sized as the host's window is at every step, so each screenshot shows what the person sees.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { ANTWORT, startFakeOllama } from "../fake_ollama.mjs";
import { startHost } from "../host.mjs";

const { out } = hostPages();
const ANTWORT_TEXT = ANTWORT.join("");

/** quonda_host with test control in `home`; answers its page address and a stop function. */
async function eigenerHost(home) {
    const host = await startHost(process.env.QUONDA_E2E_HOST, home);
    return { ...host.dancer, stop: host.stop };
}

describe("a new user's first hour", () => {
    let home;
    let host;
    let browser;
    let page;
    let ollama;
    let db;
    let schritt = 0;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const wert = async (key) => (await call("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = $1", values: [key] }))[0]?.value ?? null;
    const bild = async (name) => {
        schritt += 1;
        await page.screenshot({ path: join(out, `stunde-${String(schritt).padStart(2, "0")}-${name}.png`) });
    };
    async function testAction(action, body = {}) {
        const response = await fetch(`${host.origin}/test/${action}`, {
            method: "POST",
            headers: { "X-Quonda-Token": host.token, "Content-Type": "application/json" },
            body: JSON.stringify(body),
        });
        const text = await response.text();
        assert.equal(response.status, 200, text);
        return text ? JSON.parse(text) : null;
    }
    /** Waits for the window to satisfy `bedingung`, then gives the page the window's size. */
    const fensterBis = async (bedingung, was) => {
        let f;
        for (let i = 0; i < 100; i++) {
            f = await testAction("window");
            if (bedingung(f)) {
                await page.setViewportSize({ width: f.width, height: f.height });
                return f;
            }
            await page.waitForTimeout(100);
        }
        assert.fail(`${was}: ${JSON.stringify(f)}`);
    };
    const oeffnen = async () => {
        await page.goto(host.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    };
    const nachricht = (rolle, text) => page.locator(`.chat-nachricht.${rolle}`, { hasText: text });
    const fragen = async (text) => {
        await page.locator(".chat-blase textarea").fill(text);
        await page.locator(".chat-blase textarea").press("Enter");
    };
    const panel = () => page.locator(".panel-host");
    const einstellungen = async () => {
        await page.locator(".app").hover();
        const weitere = page.getByRole("button", { name: /^(Weitere Einstellungen|More settings)$/ });
        if (!(await weitere.isVisible())) await page.getByRole("button", { name: /^(Übersicht|Overview)$/ }).click();
        await weitere.click();
        await panel().waitFor();
    };

    before(async () => {
        home = mkdtempSync(join(tmpdir(), "quonda-erste-stunde-"));
        host = await eigenerHost(home);
        // A new machine has no chat model yet: the onboarding loads the one it recommends.
        ollama = await startFakeOllama({ models: [], pullPauseMs: 60 });
        await testAction("ollama", { port: ollama.port });
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 940, height: 1000 }, locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        await oeffnen();
        db = await call("sql_laden", { db: await call("profil_db_url") });
        // Where this machine's Ollama answers: the fake's address, as a person would have it in the settings.
        await settingIn(page, db, "ollama_url", ollama.url);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    });

    after(async () => {
        await browser?.close();
        await ollama?.stop();
        await host?.stop();
        if (home) rmSync(home, { recursive: true, force: true });
    });

    it("agrees to the terms and takes the quick path to a first answer", async () => {
        // The onboarding window, centred on the monitor.
        await fensterBis((f) => f.width === 1180 && f.height === 800, "onboarding geometry");
        const zustimmung = page.locator(".onboarding .zustimmung");
        await zustimmung.getByRole("heading", { name: "Bevor es losgeht" }).waitFor({ timeout: 15_000 });
        await bild("zustimmung");
        await zustimmung.locator(".zustimmung-text").hover();
        for (let i = 0; i < 60 && (await zustimmung.getByRole("button", { name: "Zustimmen" }).isDisabled()); i++) await page.mouse.wheel(0, 800);
        await zustimmung.getByRole("button", { name: "Zustimmen" }).click();

        await page.getByRole("heading", { name: "Wen möchtest Du wecken?" }).waitFor();
        await bild("wecken");
        await page.getByRole("button", { name: "Quonda wecken" }).click();
        await page.getByRole("heading", { name: "Hallo! Ich bin Quonda." }).waitFor();
        // The recommended brain loads while the person types a name; its progress shows at once.
        const gehirn = page.locator(".gehirn-schnell");
        await gehirn.getByText("%", { exact: false }).waitFor({ timeout: 5000 });
        await page.keyboard.type("Mira");
        await bild("schnell-laedt");
        await gehirn.getByText("✓", { exact: false }).waitFor({ timeout: 20_000 });
        assert.equal(await page.getByPlaceholder("Dein Name").inputValue(), "Mira");
        assert.equal(ollama.anfragen.filter((a) => a.path === "/api/pull").length, 1);
        await bild("schnell-fertig");
        await page.getByRole("button", { name: "Los geht's" }).click();

        // Back to the figure's window, parked in the corner, with the welcome in the chat.
        await fensterBis((f) => f.width === 940 && f.height === 1000, "overlay geometry");
        await page.locator(".app").waitFor({ timeout: 15_000 });
        await page.locator(".app").hover();
        await page.getByText("Gut, Mira. Deine Welt steht. 🌱").waitFor({ timeout: 15_000 });
        await page.locator(".chat-status", { hasText: "●" }).waitFor();
        await bild("willkommen");
        assert.equal(await wert("onboarding_done"), "1");

        await page.locator(".chat-blase textarea").click();
        await fragen("Wie weit ist der Mond weg?");
        await nachricht("assistant", ANTWORT_TEXT).waitFor({ timeout: 15_000 });
        await page.waitForFunction(() => !document.querySelector(".chat-senden")?.disabled);
        await fragen("Und wie lange fliegt man dorthin?");
        await nachricht("assistant", ANTWORT_TEXT).nth(1).waitFor({ timeout: 15_000 });
        await page.waitForFunction(() => !document.querySelector(".chat-senden")?.disabled);
        // The follow-up carries the first question and its answer.
        const folge = ollama.anfragen.filter((a) => a.path === "/api/chat").at(-1).body.messages.map((m) => m.content);
        assert.ok(folge.some((c) => c.startsWith("Wie weit ist der Mond weg?")) && folge.some((c) => c.startsWith(ANTWORT_TEXT)), JSON.stringify(folge));
        await bild("chat-folgefrage");
        assert.deepEqual(pageErrors, []);
    });

    it("has the figure stand up under the pointer and let clicks through beside it", async () => {
        // Escape in the chat's input leaves it and puts the interface away at once (at home, nothing else is open).
        await page.locator(".chat-blase textarea").focus();
        await page.keyboard.press("Escape");
        await page.locator(".app.idle").waitFor();
        assert.equal(await page.evaluate(() => document.activeElement?.tagName), "BODY");
        // The idle overlay takes clicks only in its regions: the figure's box first.
        const box = (f) => Array.isArray(f) && f[0]?.x === 325 && f[0]?.w === 290 && f[0]?.h === 380;
        await page.mouse.move(100, 100);
        await fensterBis((f) => box(f.klickFlaechen), "clicks fall through beside the figure");
        await bild("figur-ruhe");

        // Over the figure's box (its centre 470 px right of the window's left edge, its feet 184 px above the bottom).
        await page.mouse.move(470, 1000 - 184 - 120, { steps: 3 });
        await page.locator(".app.hover").waitFor();
        await fensterBis((f) => f.klickFlaechen === null, "clicks taken over the figure");
        await bild("figur-hover");

        assert.deepEqual(pageErrors, []);
    });

    it("makes an area from the side tree, chats there and goes back to the start", async () => {
        await page.locator(".app").hover();
        if (!(await page.locator(".side-zeile", { hasText: "Meine Themen" }).isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await page.locator(".side-zeile", { hasText: "Meine Themen" }).click({ button: "right" });
        await page.getByRole("button", { name: "＋ Unterbereich anlegen" }).click();
        await page.getByPlaceholder("Wie soll der Bereich heißen?").fill("Reise");
        await bild("bereich-neu");
        await page.keyboard.press("Enter");
        await panel().waitFor({ state: "detached", timeout: 15_000 });
        await page.locator(".side-zeile", { hasText: "Reise" }).click();
        await page.locator(".chat-titel", { hasText: "Reise" }).waitFor();
        // The area's own conversation: the questions of the start are not in it.
        await nachricht("user", "Wie weit ist der Mond weg?").waitFor({ state: "detached" });
        await page.locator(".chat-blase textarea").click();
        await fragen("Was packe ich für die Reise ein?");
        await nachricht("user", "Was packe ich für die Reise ein?").waitFor();
        await page.waitForFunction(() => !document.querySelector(".chat-senden")?.disabled, null, { timeout: 15_000 });
        await bild("bereich-reise");

        await page.locator(".chat-pfad").getByRole("button", { name: "🌍 Start" }).click();
        await nachricht("user", "Und wie lange fliegt man dorthin?").waitFor();
        await nachricht("user", "Was packe ich für die Reise ein?").waitFor({ state: "detached" });
        await bild("zurueck-start");
        assert.deepEqual(pageErrors, []);
    });

    it("walks the six settings groups and switches to English and back", async () => {
        await einstellungen();
        const gruppen = ["Sprechen & Modelle", "Malen & Bilder", "Figur & Aussehen", "Du & Profile", "Privatsphäre & Außenwelt", "System"];
        for (const name of gruppen) {
            await panel().locator(".gruppen-leiste").getByRole("button", { name }).click();
            await panel().locator(".gruppen-inhalt h3", { hasText: name }).waitFor();
            await bild(`einstellungen-${gruppen.indexOf(name) + 1}`);
        }
        await panel().locator(".gruppen-leiste").getByRole("button", { name: "Du & Profile" }).click();
        await panel().getByRole("button", { name: "English" }).click();
        await panel().getByRole("button", { name: "Close" }).waitFor();
        assert.equal(await wert("language"), "en");
        await bild("englisch");
        await panel().getByRole("button", { name: "Deutsch" }).click();
        await panel().getByRole("button", { name: "Schließen" }).waitFor();
        assert.equal(await wert("language"), "de");
        await panel().getByRole("button", { name: "Schließen" }).click();
        assert.deepEqual(pageErrors, []);
    });

    it("quits from the tray and starts again into the main view with everything kept", async () => {
        await testAction("tray", { id: "quit" });
        let stand;
        for (let i = 0; i < 50; i++) {
            stand = await testAction("window");
            if (stand.exits.length > 0) break;
            await page.waitForTimeout(100);
        }
        assert.deepEqual(stand.exits, [0]);
        await page.close();
        await host.stop();

        host = await eigenerHost(home);
        await testAction("ollama", { port: ollama.port });
        page = await browser.newPage({ viewport: { width: 940, height: 1000 }, locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await oeffnen();
        await page.locator(".app").waitFor({ timeout: 15_000 });
        assert.equal(await page.locator(".onboarding").count(), 0);
        await page.locator(".app").hover();
        await page.locator(".chat-status", { hasText: "●" }).waitFor({ timeout: 15_000 });
        await nachricht("user", "Und wie lange fliegt man dorthin?").waitFor({ timeout: 15_000 });
        await bild("zweiter-start");
        assert.deepEqual(pageErrors, []);
    });
    it("encrypts the data with a recovery key copied from the screen and opens it again", async () => {
        await einstellungen();
        await panel().locator(".gruppen-leiste").getByRole("button", { name: "Privatsphäre & Außenwelt" }).click();
        await panel().getByRole("button", { name: "Daten verschlüsseln …" }).click();
        const schluessel = (await panel().locator(".tresor-schluessel").textContent()).trim();
        await bild("tresor-schluessel");
        await panel().getByPlaceholder("XXXX-XXXX").fill(schluessel);
        await panel().getByRole("button", { name: "Jetzt verschlüsseln" }).click();
        await panel().getByText("Deine Daten sind jetzt verschlüsselt.").waitFor({ timeout: 30_000 });
        await bild("tresor-verschluesselt");
        await panel().getByRole("button", { name: "Schließen" }).click();

        // Reopened on this machine, the key comes from the keychain: no question, the chat is all there.
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor({ timeout: 15_000 });
        assert.equal(await page.locator(".tresor-wache").count(), 0);
        await page.locator(".app").hover();
        await nachricht("user", "Und wie lange fliegt man dorthin?").waitFor({ timeout: 15_000 });
        assert.deepEqual(await call("tresor_status", { db: await call("profil_db_url") }), { verschluesselt: true, schluessel_da: true });
        assert.deepEqual(pageErrors, []);
    });

});

// The first start through quonda_host with a fake Ollama, by clicks: the terms consent (refusing ends the
// application and stores nothing), the quick path to the main view with its welcome, the long path repeated
// from the profiles panel, and the legal panel.
// The case's host is fresh: its profile has no consent and no onboarding yet.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { BEDINGUNGEN_STAND } from "../erststart.mjs";
import { startFakeOllama } from "../fake_ollama.mjs";
import { testAction } from "../rig.mjs";

const { dancer, out } = hostPages();

describe("the first start", () => {
    let browser;
    let page;
    let db;
    let ollama;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const wert = async (key) => (await call("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = $1", values: [key] }))[0]?.value ?? null;
    const laden = async () => {
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    };
    // The consent of the onboarding screen (the page starts in the overlay view and switches to it).
    const dialog = () => page.locator(".onboarding .zustimmung");
    const bild = (name) => page.screenshot({ path: join(out, name) });
    // The side tree's "Weitere Einstellungen" opens the settings; the tree may be open already.
    const einstellungen = async () => {
        await page.locator(".app").hover();
        const weitere = page.getByRole("button", { name: "Weitere Einstellungen" });
        if (!(await weitere.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await weitere.click();
        await page.locator(".panel-host").waitFor();
    };
    const zumEnde = () => page.locator(".onboarding .zustimmung-text").evaluate((el) => el.scrollTo({ top: el.scrollHeight }));

    before(async () => {
        ollama = await startFakeOllama({ models: ["gemma3:4b"] });
        await testAction("ollama", { port: ollama.port });
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1180, height: 800 }, locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        // The peer's address and the language of the texts below; nothing of the first start itself.
        await settingIn(page, db, "ollama_url", ollama.url);
        await settingIn(page, db, "language", "de");
        await laden();
    });

    after(async () => {
        // The later cases share this home and expect a plain main profile: what the first starts made goes.
        const sql = (query, values = []) => call("sql_execute", { db, query, values }).catch(() => {});
        await sql("DELETE FROM messages WHERE content LIKE 'Gut, Testperson.%'");
        await sql("DELETE FROM conversations WHERE id IN (SELECT conversation_id FROM orbit_nodes WHERE parent_id = 'n-meine-themen' AND label IN ('Ideen entwickeln', 'Musik'))");
        await sql("DELETE FROM orbit_nodes WHERE parent_id = 'n-meine-themen' AND label IN ('Ideen entwickeln', 'Musik')");
        await settingIn(page, db, "companion", "quonda").catch(() => {});
        // The brain the onboarding chose is not one the later cases' fakes serve.
        for (const key of ["chat_model", "enabled_models", "gehirn_ziel"]) await settingIn(page, db, key, "").catch(() => {});
        await settingIn(page, db, "ollama_url", "http://127.0.0.1:9").catch(() => {});
        await testAction("ollama", { port: 9 }).catch(() => {});
        await browser?.close();
        await ollama?.stop();
    });

    it("refusing the terms the first time shows the sorry card, ends with code 0 and stores nothing", async () => {
        await dialog().getByRole("heading", { name: "Bevor es losgeht" }).waitFor({ timeout: 15_000 });
        await page.locator(".onboarding").waitFor();
        await dialog().getByText(`Stand ${BEDINGUNGEN_STAND} · bis zum Ende scrollen, dann geht „Zustimmen“`).waitFor();
        assert.equal(await dialog().getByRole("button", { name: "Zustimmen" }).isDisabled(), true);
        await bild("erststart-zustimmung.png");

        await dialog().getByRole("button", { name: "Ablehnen" }).click();
        await dialog().getByRole("heading", { name: "Schade" }).waitFor();
        await dialog().getByText("Es wurde nichts gespeichert und nichts verschickt.", { exact: false }).waitFor();
        await bild("erststart-schade.png");
        const vorher = (await testAction("window")).exits.length;
        await dialog().getByRole("button", { name: "Quonda beenden" }).click();
        let stand;
        for (let i = 0; i < 50; i++) {
            stand = await testAction("window");
            if (stand.exits.length > vorher) break;
            await page.waitForTimeout(100);
        }
        assert.deepEqual(stand.exits.slice(vorher), [0]);
        assert.equal(await wert("nutzung_zustimmung"), null);
        // Nothing was fetched for the brain before the terms were agreed to.
        assert.deepEqual(ollama.anfragen.filter((a) => a.path === "/api/pull"), []);
    });

    it("after a reload: agree at the end, wake Quonda, give a name and land in the main view with the welcome", async () => {
        await laden();
        await dialog().getByRole("heading", { name: "Bevor es losgeht" }).waitFor({ timeout: 15_000 });
        await zumEnde();
        await dialog().getByText("Stand " + BEDINGUNGEN_STAND, { exact: true }).waitFor();
        await dialog().getByRole("button", { name: "Zustimmen" }).click();
        await page.locator(".zustimmung").waitFor({ state: "detached" });
        const zustimmung = JSON.parse(await wert("nutzung_zustimmung"));
        assert.deepEqual([zustimmung.stand, zustimmung.antwort, "gilt" in zustimmung], [BEDINGUNGEN_STAND, "ja", false]);

        await page.getByRole("heading", { name: "Wen möchtest Du wecken?" }).waitFor();
        await page.getByText("Hinweis zu Lichteffekten:").waitFor();
        await bild("erststart-schritt0.png");
        // The flag of the language selector is drawn in colour: some pixel of it is clearly not grey.
        const flagge = page.locator(".ob-sprache button", { hasText: "Deutsch" });
        const png = await flagge.screenshot({ path: join(out, "erststart-flagge.png") });
        assert.ok(await farbig(page, png), "the flag emoji is drawn in colour");

        await page.getByRole("button", { name: "Quonda wecken" }).click();
        await page.getByRole("heading", { name: "Hallo! Ich bin Quonda." }).waitFor();
        await page.getByText("Mein Gehirn für Deinen Rechner", { exact: false }).waitFor();
        await page.locator(".gehirn-schnell").getByText("✓", { exact: false }).waitFor({ timeout: 20_000 });
        await bild("erststart-schnell.png");
        await page.getByPlaceholder("Dein Name").fill("Testperson");
        await page.getByRole("button", { name: "Los geht's" }).click();

        await page.locator(".app").waitFor({ timeout: 15_000 });
        await page.locator(".app").hover();
        await page.getByText("Gut, Testperson. Deine Welt steht. 🌱").waitFor({ timeout: 15_000 });
        await bild("erststart-willkommen.png");
        assert.equal(await wert("onboarding_done"), "1");
        await laden();
        await page.locator(".app").waitFor({ timeout: 15_000 });
        assert.equal(await page.locator(".onboarding").count(), 0);
        assert.equal(await page.locator(".zustimmung").count(), 0);
    });

    it("repeated from the profiles panel, the long path makes two islands and keeps no trial message", async () => {
        const themen = async () =>
            (await call("sql_select", { db, query: "SELECT label FROM orbit_nodes WHERE parent_id = 'n-meine-themen' ORDER BY position", values: [] })).map((r) => r.label);
        const vorher = await themen();
        const [{ n: nachrichtenVorher }] = await call("sql_select", { db, query: "SELECT COUNT(*) AS n FROM messages", values: [] });

        await einstellungen();
        const panel = page.locator(".panel-host");
        await panel.locator(".gruppen-leiste").getByRole("button", { name: "Du & Profile" }).click();
        await panel.getByRole("button", { name: "Profile (Gast, Test, Familie)" }).click();
        await testAction("dialog", { kind: "message", answer: "ok" });
        await panel.getByRole("button", { name: "Nur die Einführung wiederholen (Inseln bleiben)" }).click();

        await page.getByRole("heading", { name: "Wen möchtest Du wecken?" }).waitFor({ timeout: 15_000 });
        await page.getByRole("button", { name: "Vude wecken" }).click();
        await page.getByRole("button", { name: "Mehr einstellen" }).click();
        await page.getByRole("heading", { name: "Wie soll Vude mit Dir reden?" }).waitFor();
        await bild("erststart-schritt1.png");
        await page.getByRole("button", { name: /Weiter — Vude lernt Dich kennen/ }).click();

        await page.getByRole("heading", { name: "Vude möchte Dich kennenlernen" }).waitFor();
        const weiter = page.getByRole("button", { name: "Weiter zu Vudes Sinnen" });
        assert.equal(await weiter.isDisabled(), true);
        await page.getByPlaceholder("Dein Vorname").fill("Testperson");
        await page.getByRole("button", { name: "Ideen entwickeln", exact: true }).click();
        await page.getByRole("button", { name: "Musik", exact: true }).click();
        await bild("erststart-schritt2.png");
        await weiter.click();

        await page.getByRole("heading", { name: "Vudes Sinne" }).waitFor();
        await page.getByText("Ollama läuft.").waitFor({ timeout: 15_000 });
        await bild("erststart-schritt3.png");
        // The web search choice closes the step: "Nie" at first; a choice that needs consent shows the notice,
        // and "Abbrechen" leaves the selection as it was.
        const web = page.getByRole("radiogroup", { name: "Websuche" });
        assert.equal(await web.getByRole("radio", { name: /Nie/ }).getAttribute("aria-checked"), "true");
        await web.getByRole("radio", { name: /Nur mit Nachfrage/ }).click();
        await web.getByRole("alertdialog", { name: "Hinweis zur Websuche" }).getByText("die Wikimedia Foundation, Inc. in den USA", { exact: false }).waitFor();
        await web.scrollIntoViewIfNeeded();
        await web.screenshot({ path: join(out, "erststart-websuche.png") });
        await web.getByRole("button", { name: "Abbrechen" }).click();
        await web.getByRole("alertdialog").waitFor({ state: "detached" });
        assert.equal(await web.getByRole("radio", { name: /Nie/ }).getAttribute("aria-checked"), "true");
        await page.locator(".ob-schritt.sinne").getByRole("button", { name: /^Weiter$|Erst mal ohne Modell weiter/ }).click();

        await page.getByRole("heading", { name: "Deine Startinsel mit Vude" }).waitFor();
        // The pad's centre turns the island's figure into the small companion, which walks beside the pointer
        // in the page with the companion's card beside it; a click where it stands ends the trial.
        await page.getByRole("button", { name: "Vude als Begleiter", exact: true }).click();
        const probe = page.locator(".welt-begleiter");
        const karte = page.getByRole("region", { name: "Mini-Quonda" });
        await karte.waitFor();
        assert.equal(await page.locator(".ob-insel-figur").isVisible(), false);
        assert.equal(await page.getByPlaceholder("Frag Vude etwas …").isVisible(), false);
        assert.equal(await karte.getByRole("switch", { name: "Mini-Vude an der Maus" }).count(), 0);
        await karte.getByText("Abstand zur Maus: 26 px").waitFor();
        const buehne = await page.locator(".ob-insel-buehne").boundingBox();
        const zeiger = { x: buehne.x + buehne.width * 0.3, y: buehne.y + buehne.height * 0.7 };
        // Its feet stand the distance (26 px) above the pointer once it has caught up.
        const beimZeiger = () =>
            page.waitForFunction(
                ([x, y]) => {
                    const r = document.querySelector(".welt-begleiter .welt-bild")?.getBoundingClientRect();
                    return r && r.width > 0 && Math.abs(r.left + r.width / 2 - x) < 40 && Math.abs(r.bottom - (y - 26)) < 40;
                },
                [zeiger.x, zeiger.y],
                { timeout: 10_000 },
            );
        await page.mouse.move(zeiger.x, zeiger.y, { steps: 12 });
        await beimZeiger();
        await karte.getByText("Mehr erfahren").click();
        await karte.getByText("Fang ihn, wenn Du ihn erwischst.").waitFor();
        await karte.getByText("Menü des Begleiters", { exact: true }).waitFor();
        await page.mouse.move(zeiger.x, zeiger.y, { steps: 12 });
        await beimZeiger();
        await bild("erststart-schritt4-begleiter.png");
        await page.mouse.down();
        await page.mouse.up();
        await probe.waitFor({ state: "detached" });
        await page.locator(".ob-insel-figur").waitFor();
        // A pad step moves the island's figure 44 px and walks it, looking left, until 700 ms after the step.
        const inselFigur = page.locator(".ob-insel-figur");
        await page.locator(".ob-insel-buehne").getByRole("button", { name: "Links", exact: true }).click();
        assert.match(await inselFigur.getAttribute("style"), /translate\(-44px, 0px\)/);
        assert.equal(await inselFigur.getAttribute("data-pose"), "gehen");
        assert.match(await inselFigur.getAttribute("class"), /blick-links/);
        await page.waitForFunction(() => document.querySelector(".ob-insel-figur")?.getAttribute("data-pose") === "steht", null, { timeout: 3000 });
        await page.getByPlaceholder("Frag Vude etwas …").fill("Wie weit ist der Mond?");
        await page.getByRole("button", { name: "Ausprobieren" }).click();
        await page.locator(".ob-zeile.assistant", { hasText: "grüß ihn schön." }).waitFor({ timeout: 15_000 });
        await bild("erststart-schritt4.png");
        await page.getByRole("button", { name: "Mit Vude loslegen" }).click();

        await page.locator(".app").waitFor({ timeout: 15_000 });
        const neu = (await themen()).filter((l) => !vorher.includes(l));
        assert.deepEqual(neu, ["Ideen entwickeln", "Musik"]);
        const inhalte = (await call("sql_select", { db, query: "SELECT content FROM messages", values: [] })).map((r) => r.content);
        assert.equal(inhalte.filter((c) => c.includes("Wie weit ist der Mond?") || c.includes("grüß ihn schön.")).length, 0);
        const [{ n }] = await call("sql_select", { db, query: "SELECT COUNT(*) AS n FROM messages", values: [] });
        assert.equal(n, nachrichtenVorher + 1);
    });

    it("shows the legal panel in the system group", async () => {
        await einstellungen();
        const panel = page.locator(".panel-host");
        await panel.locator(".gruppen-leiste").getByRole("button", { name: "System" }).click();
        await panel.getByRole("button", { name: "Transparenz & Rechtliches" }).click();
        await panel.getByRole("heading", { name: "Deine Daten bleiben bei dir" }).waitFor();
        await panel.getByRole("link", { name: "LTX-Video Open Weights License" }).waitFor();
        await bild("erststart-rechtliches.png");
        assert.deepEqual(pageErrors, []);
    });
});

/** Whether a PNG holds clearly coloured pixels (the colour emoji font is installed and used). */
async function farbig(page, png) {
    return page.evaluate(async (b64) => {
        const img = new Image();
        img.src = `data:image/png;base64,${b64}`;
        await img.decode();
        const c = document.createElement("canvas");
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext("2d");
        g.drawImage(img, 0, 0);
        const d = g.getImageData(0, 0, c.width, c.height).data;
        let bunt = 0;
        for (let i = 0; i < d.length; i += 4) {
            const [r, gr, b] = [d[i], d[i + 1], d[i + 2]];
            if (Math.max(r, gr, b) - Math.min(r, gr, b) > 80) bunt++;
        }
        return bunt > 20;
    }, png.toString("base64"));
}

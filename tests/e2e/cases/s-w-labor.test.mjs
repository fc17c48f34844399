// VUZOV! AZODO! through quonda_host: the level choice is kept, "Los!" runs the intro and the round, the round
// follows the song (sought ahead) with the film on the wall kept near it, the end at 240 s with the master in
// the doorway, the verse and the result in the Spielwiese chat; without the song the frame clock carries the
// time; the film window pauses the round; P pauses; exploring leads out of the door onto the Ziru-Hof.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { groesseGemeldet, spielSchritte, spielSchritteBis, uhrAnhalten, warteBis } from "../rig.mjs";

const { dancer, out } = hostPages();

describe("VUZOV! AZODO!", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const dialog = () => page.getByRole("dialog", { name: "Spielwiese" });
    const rahmen = () => page.locator('.spiel-rahmen[data-spiel="walle"]');
    const schicht = () => page.locator(".labor-schicht");
    const uhr = () => page.locator(".labor-uhr").textContent();
    const lokal = (key) => page.evaluate((k) => localStorage.getItem(k), key);
    const sekunden = (text) => Number(text.slice(0, 2)) * 60 + Number(text.slice(3));
    const medien = () =>
        page.evaluate(() => {
            const f = document.querySelector(".labor-film");
            const l = document.querySelector(".labor-lied");
            return { film: f.currentTime, lied: l.currentTime, liedPausiert: l.paused };
        });
    const suche = (t) => page.evaluate((x) => (document.querySelector(".labor-lied").currentTime = x), t);

    async function oeffnen() {
        if ((await dialog().count()) > 0) return;
        await page.locator(".app").hover();
        if ((await page.locator(".app.idle").count()) === 1) await page.locator(".app .figur").click({ force: true });
        await page.locator('[data-kachel="spielwiese"]').click();
        await dialog().waitFor();
    }

    async function labor() {
        await oeffnen();
        if ((await dialog().locator(".spielwiese-liste").count()) === 0) {
            await page.keyboard.press("Escape");
            await dialog().locator(".spielwiese-liste").waitFor();
        }
        await dialog().locator('[data-eintrag="walle"]').click();
        await rahmen().locator(".spiel-karte.start").waitFor();
        await page.locator(".labor-laden").waitFor({ state: "hidden", timeout: 30_000 });
    }

    // NB: the rounds run in a small window: every frame is drawn in software, and fewer pixels keep the
    // frames coming. Pictures are taken in the large one; frames the case steps itself come in a tiny one.
    const klein = () => page.setViewportSize({ width: 640, height: 480 });
    const winzig = async () => {
        await page.setViewportSize({ width: 160, height: 120 });
        await groesseGemeldet(page.locator(".spiel-leinwand"));
    };
    /** Two of the page's animation frames: the game has drawn at least one whole frame since. */
    const zweiBilder = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    async function bild(name) {
        await page.setViewportSize({ width: 1000, height: 700 });
        await groesseGemeldet(page.locator(".spiel-leinwand"));
        await zweiBilder();
        await page.screenshot({ path: join(out, name) });
        await klein();
    }

    /** Clicks where the film screen shows (the camera near its start); the film opens on the press. */
    async function leinwandKlicken(erwartet = true) {
        const box = await page.locator(".spiel-leinwand").boundingBox();
        for (const [fx, fy] of [[0.22, 0.17], [0.2, 0.22], [0.25, 0.14], [0.17, 0.26], [0.28, 0.2]]) {
            await page.mouse.click(box.x + fx * box.width, box.y + fy * box.height);
            if (!erwartet || (await page.locator(".hof-video").count()) > 0) return;
        }
    }

    /** `sekunden` of page time stepped frame by frame: the round's clock must not move meanwhile. */
    async function uhrSteht(sekunden) {
        const stehen = await uhr();
        await uhrAnhalten(page);
        await spielSchritte(page, sekunden);
        assert.equal(await uhr(), stehen);
        await page.clock.resume();
        return stehen;
    }

    before(async () => {
        browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
        page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        // The clock runs with real time until the case pauses it to step the game's frames.
        await page.clock.install();
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        // The first start has stored its own settings (the browser's language) before the case writes its own.
        await page.locator("main.onboarding").waitFor();
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await erststartErledigt(setting);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
    });

    after(async () => {
        await browser?.close();
    });

    it("keeps the level, runs intro and round on the song, ends at 240 s with the verse and the result in the chat", async () => {
        await labor();
        const gruppe = rahmen().getByRole("radiogroup", { name: "Schwierigkeit" });
        await gruppe.getByRole("radio", { name: /Geselle/ }).click();
        assert.equal(await lokal("quonda.walle.stufe"), "mittel");
        await gruppe.getByRole("radio", { name: /Zidevevo/ }).click();
        assert.equal(await lokal("quonda.walle.stufe"), "leicht");
        assert.equal(await gruppe.getByRole("radio", { name: /Zidevevo/ }).getAttribute("aria-checked"), "true");
        await page.screenshot({ path: join(out, "labor-start.png") });

        await klein();
        await rahmen().getByRole("button", { name: "Los!" }).click();
        await rahmen().locator('[data-abschnitt="laeuft"]').or(page.locator('.spiel-rahmen[data-abschnitt="laeuft"]')).first().waitFor();
        await page.locator(".labor-ansage", { hasText: "Der Meister ist fort … Das Labor ist noch trocken." }).waitFor();
        await page.locator('.labor-schicht[data-phase="spiel"]').waitFor();
        await page.waitForFunction(() => !document.querySelector(".labor-lied").paused && document.querySelector(".labor-lied").currentTime > 0.2, null, { timeout: 20_000 });
        assert.ok(sekunden(await uhr()) <= 240);

        // Ahead to 200 s: the clock shows about 00:40 and the film follows within 0.6 s.
        await suche(200);
        await page.waitForFunction(() => /^00:(40|39|38)$/.test(document.querySelector(".labor-uhr").textContent), null, { timeout: 15_000 });
        await page.waitForFunction(() => Math.abs(document.querySelector(".labor-film").currentTime - document.querySelector(".labor-lied").currentTime) < 0.6, null, { timeout: 10_000 });
        const m = await medien();
        assert.ok(m.lied >= 199.5 && m.lied < 215, `song at ${m.lied}`);
        // The split at 150 s has given two halves; the pointer aims.
        await warteBis(() => page.locator(".labor-schicht").evaluate((s) => Number(s.dataset.haelften) >= 2), "Zora's two halves");
        const box = await page.locator(".spiel-leinwand").boundingBox();
        await page.mouse.move(box.x + 0.5 * box.width, box.y + 0.7 * box.height);
        await page.mouse.move(box.x + 0.55 * box.width, box.y + 0.68 * box.height, { steps: 5 });
        await bild("labor-runde.png");
        const zahl = Number((await page.locator(".labor-wasser b").textContent()).replace(/\D/g, ""));
        assert.ok(zahl >= 0 && zahl <= 100);

        // P pauses and resumes.
        await page.keyboard.press("KeyP");
        await page.locator(".labor-pause", { hasText: "PAUSE" }).waitFor();
        assert.equal((await medien()).liedPausiert, true);
        await uhrSteht(1.5);
        await bild("labor-pause.png");
        await page.keyboard.press("KeyP");
        await page.locator(".labor-pause").waitFor({ state: "hidden" });

        // The song's end: the time is up, the master in the doorway, the verse; Space shows the result.
        await suche(239.5);
        await page.locator('.labor-schicht[data-phase="ende"]').waitFor({ timeout: 15_000 });
        await page.locator(".labor-vers").waitFor({ timeout: 60_000 });
        await page.waitForFunction(() => document.querySelector(".labor-vers").textContent.split("\n").length >= 3, null, { timeout: 30_000 });
        await bild("labor-meister.png");
        const ende = await medien();
        assert.ok(ende.lied >= 206, `closing part at ${ende.lied}`);
        await page.keyboard.press("Space");
        const karte = page.locator(".labor-ergebnis");
        await karte.getByText("DIE ZEIT IST UM!").waitFor();
        await karte.getByText("STUFE ZIDEVEVO").waitFor();
        await karte.getByText(/^Rang: /).waitFor();
        await page.locator('.spiel-rahmen[data-spiel="walle"][data-abschnitt="vorbei"]').waitFor();
        await page.locator(".spiel-karte.ende").getByRole("button", { name: "🚪 Nach draußen – die Insel erkunden" }).waitFor();
        await bild("labor-ergebnis.png");

        // A click on the screen in the result phase opens no film.
        await leinwandKlicken(false);
        assert.equal(await page.locator(".hof-video").count(), 0);

        let zeilen = [];
        await warteBis(async () => {
            zeilen = await call("sql_select", { db, query: "SELECT speaker, content FROM messages WHERE conversation_id = 'c-spielwiese' AND speaker IN ('quonda', 'lehrling') ORDER BY created_at", values: [] });
            return zeilen.length >= 3;
        }, "three lines in the Spielwiese chat", { ms: 5000 }).catch(() => {});
        const texte = zeilen.map((z) => `${z.speaker}: ${z.content}`);
        assert.ok(texte.some((t) => t.startsWith("quonda: Stopp! „In die Ecke, Besen!")), texte.join("\n"));
        assert.ok(texte.includes("quonda: Wer – und was – Technik schafft, braucht Weisheit, klug zu führen. Sonst wird der Diener rasch zum Herrn. Die Kräfte, die wir rufen, zu beherrschen – bleibt eine Kunst, die jeder lernen muss."));
        assert.ok(texte.some((t) => /^lehrling: Die Zeit ist um … [★☆]{3} · [\d.]+ Punkte · Stufe Zidevevo/.test(t)), texte.join("\n"));
    });

    it("runs on the frame clock without the song; the film window holds the round and it resumes after", async () => {
        await page.route("**/ruzevozodezira.m4a", (r) => r.abort());
        await page.keyboard.press("Escape");
        await labor();
        await rahmen().getByRole("button", { name: "Los!" }).click();
        await page.locator('.labor-schicht[data-phase="spiel"]').waitFor();
        // Without the song the frames carry the time: stepped on the page's clock.
        await uhrAnhalten(page);
        await winzig();
        await spielSchritteBis(page, async () => (await uhr()) <= "03:57", "the frame clock at 03:57");
        await page.clock.resume();

        // The pointer over the floor until it aims at something (Zora or a puddle): the thread runs to it.
        await page.setViewportSize({ width: 1000, height: 700 });
        const flaeche = await page.locator(".spiel-leinwand").boundingBox();
        suchen: for (let fy = 0.45; fy < 0.95; fy += 0.08)
            for (let fx = 0.06; fx < 0.95; fx += 0.08) {
                await page.mouse.move(flaeche.x + fx * flaeche.width, flaeche.y + fy * flaeche.height, { steps: 2 });
                await zweiBilder();
                if (await page.locator('.labor-schicht:not([data-ziel=""])').count()) break suchen;
            }
        await zweiBilder();
        await page.screenshot({ path: join(out, "labor-zielen.png") });
        await klein();
        await page.mouse.move(0, 0);

        await leinwandKlicken();
        const spieler = page.getByRole("dialog", { name: "Der Ruzevozodezira – Quondas Film" });
        await spieler.waitFor();
        const stehen = await uhrSteht(1.5);
        await page.keyboard.press("Escape");
        await spieler.waitFor({ state: "detached" });
        await page.waitForFunction((s) => document.querySelector(".labor-uhr").textContent < s, stehen, { timeout: 15_000 });
        await page.unroute("**/ruzevozodezira.m4a");
    });

    it("explores without time and walks out of the door onto the Ziru-Hof as the apprentice", async () => {
        await page.keyboard.press("Escape");
        await labor();
        await rahmen().getByRole("button", { name: "🧭 Erkunden" }).click();
        await page.locator('.labor-schicht[data-modus="erkunden"][data-phase="spiel"]').waitFor();
        await page.locator(".labor-aufgabe", { hasText: "Der Ausgang liegt hinten · Esc: zurück" }).waitFor();
        // Around the column on the left to the wall, then along it to the door: walked on the page's clock.
        await uhrAnhalten(page);
        await winzig();
        await page.keyboard.down("KeyW");
        await page.keyboard.down("KeyA");
        await spielSchritte(page, 6);
        await page.keyboard.up("KeyA");
        await page.keyboard.down("KeyD");
        const hof = page.locator('.spiel-rahmen[data-spiel="omni"]');
        await spielSchritteBis(page, () => hof.count(), "the way out onto the Ziru-Hof");
        await page.keyboard.up("KeyD");
        await page.keyboard.up("KeyW");
        await page.clock.resume();
        await hof.waitFor();
        await page.locator(".hof-oben", { hasText: "Du bist der Ruzevozodezira" }).waitFor({ timeout: 20_000 });
        await bild("labor-hof.png");
        await page.keyboard.press("Escape");
        await page.keyboard.press("Escape");
        assert.deepEqual(pageErrors, []);
    });
});

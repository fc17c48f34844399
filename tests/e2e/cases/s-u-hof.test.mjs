// The Ziru-Hof through quonda_host: the farm is drawn (sky above, meadow below), a click on the meadow walks
// Ziru there, the trailer's place plays the film in the player and Escape closes it, R makes the apprentice,
// a talk's lines land in the Spielwiese chat and own words get the fake Ollama's answer, and a round of
// Verstecken under the page's clock runs from the count to the result card with its record stored.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { pngLesen } from "../bildprobe.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { startFakeOllama } from "../fake_ollama.mjs";

const { dancer, out } = hostPages();
const KEKSE = "Kekse mag ich sehr, am liebsten mit Heu.";

describe("the Ziru-Hof", () => {
    let browser;
    let page;
    let db;
    let ollama;
    let spracheVorher = null;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const dialog = () => page.getByRole("dialog", { name: "Spielwiese" });
    const leinwand = () => page.locator(".spiel-leinwand");
    const karte = () => page.locator(".hof-karte");
    const zustand = () => leinwand().evaluate((c) => JSON.parse(c.dataset.zustand ?? "null"));
    const warte = (ms) => new Promise((r) => setTimeout(r, ms));

    async function bis(pruefung, ms, was) {
        const ende = Date.now() + ms;
        for (;;) {
            const wert = await pruefung();
            if (wert) return wert;
            if (Date.now() > ende) assert.fail(`timed out waiting for ${was}`);
            await warte(100);
        }
    }

    async function bild(name) {
        const b = await page.screenshot({ path: join(out, name) });
        return pngLesen(b);
    }

    /** Mean colour of a box (fractions of the picture). */
    function mittel(png, [x0, y0, x1, y1]) {
        const s = [0, 0, 0];
        let n = 0;
        for (let y = Math.floor(y0 * png.hoehe); y < y1 * png.hoehe; y += 3)
            for (let x = Math.floor(x0 * png.breite); x < x1 * png.breite; x += 3) {
                const i = 4 * (y * png.breite + x);
                for (let k = 0; k < 3; k++) s[k] += png.rgba[i + k];
                n++;
            }
        return s.map((v) => v / n);
    }

    /** Share of pixels that differ by more than 30 in a channel. */
    function unterschied(a, b) {
        let n = 0;
        for (let i = 0; i < a.rgba.length; i += 16) if (Math.abs(a.rgba[i] - b.rgba[i]) + Math.abs(a.rgba[i + 1] - b.rgba[i + 1]) + Math.abs(a.rgba[i + 2] - b.rgba[i + 2]) > 30) n++;
        return n / (a.rgba.length / 16);
    }

    before(async () => {
        ollama = await startFakeOllama({ korrekturen: {}, antwortFuer: (frage) => (/Kekse/.test(frage) ? KEKSE : undefined) });
        browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
        page = await browser.newPage({ viewport: { width: 1100, height: 760 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await erststartErledigt(setting);
        const [sprache] = await call("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = 'language'", values: [] });
        spracheVorher = sprache?.value ?? null;
        await setting("language", "de");
        await setting("ollama_url", ollama.url);
        // The random source can be held at 0.5 for a number of draws: the round's shuffle then puts Quonda
        // behind the barn and Dud behind the wood pile.
        await page.addInitScript(() => {
            const zufall = Math.random;
            window.__festeZuege = 0;
            Math.random = () => (window.__festeZuege > 0 ? (window.__festeZuege--, 0.5) : zufall());
        });
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
    });

    after(async () => {
        if (spracheVorher === null) await call("sql_execute", { db, query: "DELETE FROM app_settings WHERE key = 'language'", values: [] }).catch(() => {});
        else await setting("language", spracheVorher).catch(() => {});
        await browser?.close();
        await ollama?.stop();
    });

    it("draws the farm, walks Ziru to a click on the meadow and plays the trailer", async () => {
        await page.locator(".app").hover();
        await page.locator('[data-kachel="spielwiese"]').click();
        await dialog().locator('[data-eintrag="omni"]').click();
        await page.locator('.spiel-rahmen[data-spiel="omni"] .spiel-karte.start').waitFor();
        // Ziru's model loads and a few frames draw.
        await bis(async () => (await zustand())?.geladen, 30000, "Ziru's model");
        await page.locator(".spiel-karte.start").getByRole("button", { name: "Los!" }).click();
        const box = await leinwand().boundingBox();
        // A wider view, tilted up towards the horizon.
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        for (let i = 0; i < 8; i++) await page.mouse.wheel(0, 120);
        await page.mouse.move(box.x + 500, box.y + 400);
        await page.mouse.down();
        await page.mouse.move(box.x + 500, box.y + 356, { steps: 6 });
        await page.mouse.up();
        await page.waitForTimeout(1200);
        const ueberblick = await bild("hof-ueberblick.png");
        const fy = (y) => (box.y + y * box.height) / ueberblick.hoehe;
        const himmel = mittel(ueberblick, [0.05, fy(0.02), 0.95, fy(0.12)]);
        const wiese = mittel(ueberblick, [0.3, fy(0.8), 0.7, fy(0.95)]);
        assert.ok(himmel[2] > himmel[0] + 30, `sky not blue: ${himmel}`);
        assert.ok(wiese[1] > wiese[0] && wiese[1] > wiese[2], `meadow not green: ${wiese}`);

        // A click on the meadow in front of her: she walks there.
        const vorher = await page.screenshot();
        await page.mouse.click(box.x + 0.35 * box.width, box.y + 0.85 * box.height);
        await page.waitForTimeout(1500);
        const nachher = await page.screenshot({ path: join(out, "hof-gelaufen.png") });
        assert.ok(unterschied(pngLesen(vorher), pngLesen(nachher)) > 0.05, "nothing moved after the click");

        // Zoom out and fly: the trailer's sign is clicked where the page reports it, the view turned until a
        // click there picks it.
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        for (let i = 0; i < 14; i++) await page.mouse.wheel(0, 120);
        await page.keyboard.press("KeyF");
        await page.waitForTimeout(800);
        await bild("hof-weit.png");
        let trailer = null;
        for (let versuch = 0; versuch < 12 && !trailer; versuch++) {
            trailer = (await zustand()).orte.find((o) => o.id === "trailer" && o.frei) ?? null;
            if (trailer) break;
            await page.mouse.move(box.x + 300, box.y + 300);
            await page.mouse.down();
            await page.mouse.move(box.x + 400, box.y + 300, { steps: 4 });
            await page.mouse.up();
            await page.waitForTimeout(500);
        }
        assert.ok(trailer, "the trailer's sign never came into view");
        await page.mouse.click(box.x + trailer.x, box.y + trailer.y);
        await karte().locator("h3").getByText("🎬 Trailer: Der Ruzevozodezira").waitFor();
        await bild("hof-ortkarte.png");
        await karte().getByText("Quondas Kurzfilm zum Spiel: mit Abspielen, Pause und Suchen.").waitFor();
        await karte().getByRole("button", { name: "Ansehen (Enter)" }).waitFor();
        // Ziru flies to the stand point in front of the stair; the lighthouse and the door come into view.
        await bis(async () => (await zustand()).ziel === null, 90000, "Ziru at the trailer's stand point");
        for (let i = 0; i < 10; i++) await page.mouse.wheel(0, -120);
        await page.waitForTimeout(1500);
        await bild("hof-leuchtturm-tuer.png");
        await karte().getByRole("button", { name: "Ansehen (Enter)" }).click();
        const spieler = page.getByRole("dialog", { name: "Trailer: Der Ruzevozodezira" });
        await spieler.waitFor();
        const video = spieler.locator("video");
        assert.match(await video.getAttribute("src"), /\/assets\/video\/ruzevozodezira-intro\.mp4$/);
        assert.match(await video.getAttribute("poster"), /ruzevozodezira-intro\.jpg$/);
        await page.waitForFunction(() => (document.querySelector(".hof-video video")?.currentTime ?? 0) > 0.3, null, { timeout: 15000 });
        await bild("hof-video.png");
        // The world's keys stop at the player: W does not walk, Escape closes.
        await page.keyboard.press("Escape");
        await spieler.waitFor({ state: "detached" });
        await page.locator('.spiel-rahmen[data-spiel="omni"]').waitFor();
    });

    it("makes the apprentice with R, flies it, and holds a talk whose lines land in the Spielwiese chat", async () => {
        await page.keyboard.press("KeyR");
        await page.locator(".hof-rolle").getByText("🦄 Ziru sein (R)").waitFor({ timeout: 20000 });
        await page.keyboard.press("Space");
        await page.waitForTimeout(2500);
        await bild("hof-lehrling-fliegt.png");
        await page.keyboard.down("KeyC");
        await page.waitForTimeout(2500);
        await page.keyboard.up("KeyC");
        if ((await zustand()).figur.fliegt) await page.keyboard.press("KeyF");
        await page.locator(".hof-rolle").getByText("🦄 Ziru sein (R)").click();
        await page.locator(".hof-rolle").getByText("🧹 Ruzevozodezira sein (R)").waitFor();
        await page.keyboard.press("KeyR");
        await page.locator(".hof-rolle").getByText("🦄 Ziru sein (R)").waitFor();
        // A click on Ziru: the apprentice walks over and the talk starts.
        await bis(async () => !(await zustand()).figur.fliegt, 15000, "the apprentice on the ground");
        const ziru = (await zustand()).ziru;
        assert.ok(ziru.vorne, "Ziru behind the camera");
        const box = await leinwand().boundingBox();
        await page.mouse.click(box.x + ziru.x, box.y + ziru.y);
        const gespraech = page.getByRole("dialog", { name: "Gespräch mit Ziru" });
        await gespraech.waitFor({ timeout: 30000 });
        await gespraech.getByText("im Gespräch mit Ruzevozodezira").waitFor();
        const start = "Muh! Äh – hallo, Ruzevozodezira! Hast du auch Hunger? Ich habe immer Hunger. Und Eier.";
        await gespraech.getByText(start).waitFor();
        await gespraech.getByRole("button", { name: "1. Hallo Ziru! Wie geht das mit der Wolle und den Eiern?" }).click();
        await gespraech.getByText(/Morgens Eier, mittags Milch, abends Wolle/).waitFor();
        await gespraech.getByPlaceholder("Eigene Worte an Ziru …").fill("Magst du Kekse?");
        await gespraech.getByRole("button", { name: "Senden" }).click();
        await gespraech.getByText(KEKSE).waitFor({ timeout: 10000 });
        await bild("hof-gespraech.png");
        const frage = ollama.anfragen.filter((a) => a.path === "/api/chat").at(-1).body;
        assert.match(frage.messages[0].content, /im Ziru-Hof, mit dem Ruzevozodezira/);
        assert.equal(frage.messages.at(-1).content, "Magst du Kekse?");
        const zeilen = await call("sql_select", { db, query: "SELECT speaker, content FROM messages WHERE conversation_id = 'c-spielwiese' ORDER BY rowid", values: [] });
        const inhalte = zeilen.map((z) => `${z.speaker}: ${z.content}`);
        for (const z of [`omni: ${start}`, "lehrling: Hallo Ziru! Wie geht das mit der Wolle und den Eiern?", "lehrling: Magst du Kekse?", `omni: ${KEKSE}`])
            assert.ok(inhalte.includes(z), `missing in c-spielwiese: ${z}\n${inhalte.join("\n")}`);
        await page.keyboard.press("Escape");
        await gespraech.waitFor({ state: "detached" });
        await page.locator('.spiel-rahmen[data-spiel="omni"]').waitFor();
    });

    it("plays a round of Verstecken from the count to the result card and stores the record", async () => {
        await page.keyboard.press("Escape");
        await dialog().locator(".spielwiese-liste").waitFor();
        await page.clock.install();
        await page.clock.pauseAt(Date.now() + 1000);
        await dialog().locator('[data-eintrag="verstecken"]').click();
        await page.locator('.spiel-rahmen[data-spiel="verstecken"] .spiel-karte.start').waitFor();
        // The model loads on real time; frames come with the page's clock.
        await page.waitForTimeout(1500);
        await page.clock.runFor(200);
        await page.evaluate(() => (window.__festeZuege = 6));
        await page.locator(".spiel-karte.start").getByRole("button", { name: "Los!" }).click();
        assert.equal(await page.evaluate(() => window.__festeZuege), 0);
        // Software rendering draws every frame the clock runs: a small window while the round runs, the full
        // one only for the pictures.
        const klein = () => page.setViewportSize({ width: 320, height: 240 });
        const gross = async () => {
            await page.setViewportSize({ width: 1100, height: 760 });
            await page.clock.runFor(100);
        };
        // (Texts are read, not waited for as visible: the small window may not show them.)
        const text = (sel) => page.locator(sel).textContent();
        await klein();
        await page.clock.runFor(3000);
        assert.match(await text(".hof-oben"), /Ziru zählt …/);
        // Keys do nothing while Ziru counts.
        await page.keyboard.down("KeyW");
        await page.clock.runFor(500);
        await page.keyboard.up("KeyW");
        await gross();
        await bild("verstecken-zaehlen.png");
        await klein();
        await page.clock.runFor(7000);
        assert.match(await text(".hof-mitte"), /Ich komme!/);
        assert.equal(await page.locator(".hof-meter").getAttribute("hidden"), null);
        // Dud hides behind the wood pile: back and left from the start's view passes by it.
        await page.keyboard.down("KeyS");
        await page.keyboard.down("KeyA");
        for (let i = 0; i < 30 && !(await text(".hof-oben")).includes("Dud ✓"); i++) await page.clock.runFor(250);
        await page.keyboard.up("KeyS");
        await page.keyboard.up("KeyA");
        assert.match(await text(".hof-oben"), /Dud ✓/);
        assert.match(await text(".hof-mitte"), /^Dud gefunden! {2}\+\d+$/);
        await gross();
        await bild("verstecken-meter.png");
        // Quonda is behind the barn: zoom out, turn (Q) until that spot is on the screen, fly there with a click
        // on it and land: she is found and the round is won.
        const box = await leinwand().boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        for (let i = 0; i < 10; i++) await page.mouse.wheel(0, 120);
        let scheune = null;
        for (let i = 0; i < 16 && !scheune; i++) {
            await page.clock.runFor(300);
            const s = (await zustand()).verstecke.find((v) => v.text === "hinter der Scheune");
            if (s.vorne && s.x > 20 && s.y > 20 && s.x < box.width - 20 && s.y < box.height - 20) scheune = s;
            else {
                await page.keyboard.down("KeyQ");
                await page.clock.runFor(350);
                await page.keyboard.up("KeyQ");
            }
        }
        assert.ok(scheune, "the barn's spot never came into view");
        // Once the camera has settled, where the spot lies now.
        await page.clock.runFor(600);
        scheune = (await zustand()).verstecke.find((v) => v.text === "hinter der Scheune");
        // The click first (the view moves once she takes off), then up: in flight she passes over the barn.
        await page.mouse.click(box.x + scheune.x, box.y + scheune.y);
        await page.keyboard.press("KeyF");
        await page.clock.runFor(100);
        assert.ok((await zustand()).ziel, "no flight target after the click");
        await klein();
        for (let i = 0; i < 40 && (await zustand()).ziel; i++) await page.clock.runFor(500);
        if ((await zustand()).figur.fliegt) await page.keyboard.press("KeyF");
        for (let i = 0; i < 30 && (await page.locator(".hof-karte.ergebnis").count()) === 0; i++) await page.clock.runFor(250);
        await gross();
        if ((await page.locator(".hof-karte.ergebnis").count()) === 0) {
            await bild("verstecken-debug.png");
            const z = await zustand();
            assert.fail(`no result: ${await text(".hof-oben")} · ${JSON.stringify({ figur: z.figur, ziel: z.ziel, geklickt: scheune })}`);
        }
        const ergebnis = page.locator(".hof-karte.ergebnis");
        await ergebnis.getByText("Alle gefunden! 🎉").waitFor();
        await ergebnis.getByText("Ziru ist die beste Sucherin.").waitFor();
        const punkte = Number((await ergebnis.locator(".hof-punkte").textContent()).match(/Punkte: (\d+)/)[1]);
        assert.ok(punkte > 200, `points ${punkte}`);
        await ergebnis.getByText(`Punkte: ${punkte} · neuer Rekord!`).waitFor();
        assert.equal(await page.evaluate(() => localStorage.getItem("quonda.rekord.verstecken")), String(punkte));
        await bild("verstecken-ergebnis.png");
        // Enter starts the next round.
        await page.keyboard.press("Enter");
        await page.clock.runFor(100);
        await page.locator(".hof-oben").getByText("Ziru hält die Augen zu …").waitFor();
        await page.keyboard.press("Escape");
        await dialog().locator(".spielwiese-liste").waitFor();
        await page.keyboard.press("Escape");
        await dialog().waitFor({ state: "detached" });
        assert.deepEqual(pageErrors, []);
    });
});

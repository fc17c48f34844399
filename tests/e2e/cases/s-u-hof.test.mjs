// The Ziru-Hof through quonda_host: the farm is drawn (sky above, meadow below), a click on the meadow walks
// Ziru there, the trailer's place plays the film in the player and Escape closes it, R makes the apprentice,
// a talk's lines land in the Spielwiese chat and own words get the fake Ollama's answer, and a round of
// Verstecken under the page's clock runs from the count to the result card with its record stored.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { pngLesen } from "../bildprobe.mjs";
import { groesseGemeldet, spielSchritte, spielSchritteBis, uhrAnhalten, warteBis } from "../rig.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { startFakeOllama } from "../fake_ollama.mjs";

const { dancer, out } = hostPages();
const KEKSE = "Kekse mag ich sehr, am liebsten mit Heu.";

describe("the Ziru-Hof", () => {
    let browser;
    let page;
    let db;
    let ollama;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const dialog = () => page.getByRole("dialog", { name: "Spielwiese" });
    const leinwand = () => page.locator(".spiel-leinwand");
    const karte = () => page.locator(".hof-karte");
    const zustand = () => leinwand().evaluate((c) => JSON.parse(c.dataset.zustand ?? "null"));

    async function bild(name) {
        const b = await page.screenshot({ path: join(out, name) });
        return pngLesen(b);
    }

    // NB: every frame the case steps is drawn in software, and its cost grows with the pixels: while figures
    // and the camera travel the window is tiny, the pictures and the screen points come from the large one.
    const klein = async () => {
        await page.setViewportSize({ width: 160, height: 120 });
        await groesseGemeldet(leinwand());
    };
    const gross = async () => {
        await page.setViewportSize({ width: 1100, height: 760 });
        await groesseGemeldet(leinwand());
        await spielSchritte(page, 0.1);
    };

    /**
     * Steps frames in the small window until the camera stands where it is led and `auch` holds for the
     * state, then answers the state as the large window shows it.
     */
    async function kameraInRuhe(auch = () => true, { sekunden = 30 } = {}) {
        await klein();
        await spielSchritteBis(page, async () => {
            const z = await zustand();
            return z.kameraRuht && auch(z);
        }, "the camera at rest", { sekunden });
        await gross();
        return zustand();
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
        // Reduced motion: the calm light effects, so a figure in the air hovers still and the camera comes to rest.
        page = await browser.newPage({ viewport: { width: 1100, height: 760 }, reducedMotion: "reduce" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        // The clock runs with real time until a case pauses it to step the game's frames.
        await page.clock.install();
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        // The first start has stored its own settings (the browser's language) before the case writes its own.
        await page.locator("main.onboarding").waitFor();
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await erststartErledigt(setting);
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
        await browser?.close();
        await ollama?.stop();
    });

    it("draws the farm, walks Ziru to a click on the meadow and plays the trailer", async () => {
        await page.locator(".app").hover();
        await page.locator('[data-kachel="spielwiese"]').click();
        await dialog().locator('[data-eintrag="omni"]').click();
        await page.locator('.spiel-rahmen[data-spiel="omni"] .spiel-karte.start').waitFor();
        // Ziru's model loads while the clock runs; from here on the case steps the frames.
        await warteBis(async () => (await zustand())?.geladen, "Ziru's model");
        await uhrAnhalten(page);
        await page.locator(".spiel-karte.start").getByRole("button", { name: "Los!" }).click();
        const box = await leinwand().boundingBox();
        // A wider view, tilted up towards the horizon.
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        for (let i = 0; i < 8; i++) await page.mouse.wheel(0, 120);
        await page.mouse.move(box.x + 500, box.y + 400);
        await page.mouse.down();
        await page.mouse.move(box.x + 500, box.y + 356, { steps: 6 });
        await page.mouse.up();
        await kameraInRuhe();
        const ueberblick = await bild("hof-ueberblick.png");
        const fy = (y) => (box.y + y * box.height) / ueberblick.hoehe;
        const himmel = mittel(ueberblick, [0.05, fy(0.02), 0.95, fy(0.12)]);
        const wiese = mittel(ueberblick, [0.3, fy(0.8), 0.7, fy(0.95)]);
        assert.ok(himmel[2] > himmel[0] + 30, `sky not blue: ${himmel}`);
        assert.ok(wiese[1] > wiese[0] && wiese[1] > wiese[2], `meadow not green: ${wiese}`);

        // A click on the meadow in front of her: she walks there.
        const vorher = await page.screenshot();
        const von = (await zustand()).figur;
        await page.mouse.click(box.x + 0.35 * box.width, box.y + 0.85 * box.height);
        await spielSchritte(page, 0.05);
        assert.ok((await zustand()).ziel, "no walk target after the click");
        await kameraInRuhe((z) => z.ziel === null);
        const nach = (await zustand()).figur;
        assert.ok(Math.hypot(nach.x - von.x, nach.z - von.z) > 1, `Ziru did not walk: ${JSON.stringify({ von, nach })}`);
        const nachher = await page.screenshot({ path: join(out, "hof-gelaufen.png") });
        assert.ok(unterschied(pngLesen(vorher), pngLesen(nachher)) > 0.05, "nothing moved after the click");

        // Zoom out and fly: the trailer's sign is clicked where the page reports it, the view turned until a
        // click there picks it.
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        for (let i = 0; i < 14; i++) await page.mouse.wheel(0, 120);
        await page.keyboard.press("KeyF");
        await kameraInRuhe((z) => z.figur.fliegt);
        await bild("hof-weit.png");
        let trailer = null;
        for (let versuch = 0; versuch < 12 && !trailer; versuch++) {
            trailer = (await zustand()).orte.find((o) => o.id === "trailer" && o.frei) ?? null;
            if (trailer) break;
            await page.mouse.move(box.x + 300, box.y + 300);
            await page.mouse.down();
            await page.mouse.move(box.x + 400, box.y + 300, { steps: 4 });
            await page.mouse.up();
            await kameraInRuhe();
        }
        assert.ok(trailer, "the trailer's sign never came into view");
        await page.mouse.click(box.x + trailer.x, box.y + trailer.y);
        await karte().locator("h3").getByText("🎬 Trailer: Der Ruzevozodezira").waitFor();
        await bild("hof-ortkarte.png");
        await karte().getByText("Quondas Kurzfilm zum Spiel: mit Abspielen, Pause und Suchen.").waitFor();
        await karte().getByRole("button", { name: "Ansehen (Enter)" }).waitFor();
        // Ziru flies to the stand point in front of the stair; the lighthouse and the door come into view.
        await kameraInRuhe((z) => z.ziel === null, { sekunden: 60 });
        for (let i = 0; i < 10; i++) await page.mouse.wheel(0, -120);
        await kameraInRuhe();
        await bild("hof-leuchtturm-tuer.png");
        await karte().getByRole("button", { name: "Ansehen (Enter)" }).click();
        const spieler = page.getByRole("dialog", { name: "Trailer: Der Ruzevozodezira" });
        await spieler.waitFor();
        const video = spieler.locator("video");
        assert.match(await video.getAttribute("src"), /\/assets\/video\/ruzevozodezira-intro\.mp4$/);
        assert.match(await video.getAttribute("poster"), /ruzevozodezira-intro\.jpg$/);
        // The film plays on its own media clock.
        await warteBis(() => video.evaluate((v) => v.currentTime > 0.3), "the trailer playing", { ms: 15_000 });
        await bild("hof-video.png");
        // The world's keys stop at the player: W does not walk, Escape closes.
        const stand = (await zustand()).figur;
        await page.keyboard.down("KeyW");
        await spielSchritte(page, 0.5);
        await page.keyboard.up("KeyW");
        const jetzt = (await zustand()).figur;
        assert.ok(Math.hypot(jetzt.x - stand.x, jetzt.z - stand.z) < 0.05, `W walked: ${JSON.stringify({ stand, jetzt })}`);
        await page.keyboard.press("Escape");
        await spieler.waitFor({ state: "detached" });
        await page.locator('.spiel-rahmen[data-spiel="omni"]').waitFor();
        await page.clock.resume();
    });

    it("makes the apprentice with R, flies it, and holds a talk whose lines land in the Spielwiese chat", async () => {
        await page.keyboard.press("KeyR");
        await page.locator(".hof-rolle").getByText("🦄 Ziru sein (R)").waitFor({ timeout: 20000 });
        await uhrAnhalten(page);
        await page.keyboard.press("Space");
        await kameraInRuhe((z) => z.spieler === "lehrling" && z.figur.fliegt);
        await bild("hof-lehrling-fliegt.png");
        // C takes it down until it lands.
        await page.keyboard.down("KeyC");
        await spielSchritteBis(page, async () => !(await zustand()).figur.fliegt, "the apprentice on the ground", { sekunden: 10 });
        await page.keyboard.up("KeyC");
        await page.locator(".hof-rolle").getByText("🦄 Ziru sein (R)").click();
        await page.locator(".hof-rolle").getByText("🧹 Ruzevozodezira sein (R)").waitFor();
        await page.keyboard.press("KeyR");
        await page.locator(".hof-rolle").getByText("🦄 Ziru sein (R)").waitFor();
        // A click on Ziru: the apprentice walks over and the talk starts.
        const { ziru } = await kameraInRuhe((z) => z.spieler === "lehrling" && !z.figur.fliegt);
        assert.ok(ziru.vorne, "Ziru behind the camera");
        const box = await leinwand().boundingBox();
        await page.mouse.click(box.x + ziru.x, box.y + ziru.y);
        const gespraech = page.getByRole("dialog", { name: "Gespräch mit Ziru" });
        await spielSchritteBis(page, () => gespraech.count(), "the talk with Ziru");
        // The talk's lines come on timers of real time.
        await page.clock.resume();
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
        await dialog().locator('[data-eintrag="verstecken"]').click();
        await page.locator('.spiel-rahmen[data-spiel="verstecken"] .spiel-karte.start').waitFor();
        // The model loads while the clock runs; the round runs on the page's clock, frame by frame.
        await warteBis(async () => (await zustand())?.geladen, "Ziru's model");
        await uhrAnhalten(page);
        await page.evaluate(() => (window.__festeZuege = 6));
        await page.locator(".spiel-karte.start").getByRole("button", { name: "Los!" }).click();
        assert.equal(await page.evaluate(() => window.__festeZuege), 0);
        // (Texts are read, not waited for as visible: the small window may not show them.)
        const text = (sel) => page.locator(sel).textContent();
        await klein();
        await spielSchritte(page, 3);
        assert.match(await text(".hof-oben"), /Ziru zählt …/);
        // Keys do nothing while Ziru counts.
        const amStart = (await zustand()).figur;
        await page.keyboard.down("KeyW");
        await spielSchritte(page, 0.5);
        await page.keyboard.up("KeyW");
        const jetzt = (await zustand()).figur;
        assert.ok(Math.hypot(jetzt.x - amStart.x, jetzt.z - amStart.z) < 0.05, `W walked: ${JSON.stringify({ amStart, jetzt })}`);
        await gross();
        await bild("verstecken-zaehlen.png");
        await klein();
        await spielSchritte(page, 7);
        assert.match(await text(".hof-mitte"), /Ich komme!/);
        assert.equal(await page.locator(".hof-meter").getAttribute("hidden"), null);
        // Dud hides behind the wood pile: back and left from the start's view passes by it.
        await page.keyboard.down("KeyS");
        await page.keyboard.down("KeyA");
        await spielSchritteBis(page, async () => (await text(".hof-oben")).includes("Dud ✓"), "Dud found", { sekunden: 7.5 });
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
            const s = (await kameraInRuhe()).verstecke.find((v) => v.text === "hinter der Scheune");
            if (s.vorne && s.x > 20 && s.y > 20 && s.x < box.width - 20 && s.y < box.height - 20) scheune = s;
            else {
                await page.keyboard.down("KeyQ");
                await spielSchritte(page, 0.35);
                await page.keyboard.up("KeyQ");
            }
        }
        assert.ok(scheune, "the barn's spot never came into view");
        // The click first (the view moves once she takes off), then up: in flight she passes over the barn.
        await page.mouse.click(box.x + scheune.x, box.y + scheune.y);
        await page.keyboard.press("KeyF");
        await spielSchritte(page, 0.1);
        assert.ok((await zustand()).ziel, "no flight target after the click");
        await klein();
        await spielSchritteBis(page, async () => (await zustand()).ziel === null, "Ziru over the barn", { sekunden: 20 }).catch(() => {});
        if ((await zustand()).figur.fliegt) await page.keyboard.press("KeyF");
        await spielSchritteBis(page, () => page.locator(".hof-karte.ergebnis").count(), "the result card", { sekunden: 7.5 }).catch(() => {});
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
        await spielSchritte(page, 0.1);
        await page.locator(".hof-oben").getByText("Ziru hält die Augen zu …").waitFor();
        await page.keyboard.press("Escape");
        await dialog().locator(".spielwiese-liste").waitFor();
        await page.keyboard.press("Escape");
        await dialog().waitFor({ state: "detached" });
        assert.deepEqual(pageErrors, []);
    });
});

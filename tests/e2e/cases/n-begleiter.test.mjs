// The desktop companion's page beside the main page in one browser context: the figure in the states the
// test control reports (walking, sitting down, lui's flight view), caught with its pill, a typed question
// answered by the main page through the fake Ollama, the opacity shared through local storage, the
// companion settings in the figure group, and the plasma glow behind the overlay figure.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { startFakeOllama } from "../fake_ollama.mjs";
import { testAction, ersterStartBereit } from "../rig.mjs";

const { dancer, mini, out } = hostPages();

const zustand = (payload) => testAction("emit", { event: "mini-zustand", payload, target: "mini" });
const START = { bewegung: "steht", links: false, winkel: 0, klicks: 0, groesse: 96, figur: "quonda", dreh: 0, tempo: 0, hv: 0 };

describe("the desktop companion", () => {
    let browser;
    let context;
    let haupt;
    let begleiter;
    let ollama;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(haupt, cmd, args);
    const setting = (key, value) => settingIn(haupt, db, key, value);
    const gelesen = async (key) =>
        (await call("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = $1", values: [key] }))[0]?.value ?? null;
    const traeger = () => begleiter.locator(".mini-traeger");
    // The figure group of the settings, opened from the side tree's "Weitere Einstellungen".
    const figurGruppe = async () => {
        await haupt.locator(".app").hover();
        const weitere = haupt.getByRole("button", { name: "Weitere Einstellungen" });
        if (!(await weitere.isVisible())) await haupt.getByRole("button", { name: "Übersicht" }).click();
        await weitere.click();
        await haupt.locator(".panel-host .gruppen-leiste").getByRole("button", { name: "Figur & Aussehen" }).click();
        await haupt.locator(".panel-host .gruppen-inhalt h3", { hasText: "Figur & Aussehen" }).waitFor();
    };
    const bild = (name) => begleiter.screenshot({ path: join(out, name), omitBackground: true });

    before(async () => {
        ollama = await startFakeOllama();
        browser = await launchChromium();
        context = await browser.newContext({ viewport: { width: 940, height: 1000 } });
        // Time runs as real time does; the glow's own timing (the pointer's rest, its rise) is run on by the case.
        await context.clock.install();
        haupt = await context.newPage();
        haupt.on("pageerror", (error) => pageErrors.push(`haupt: ${error.message}`));
        await haupt.goto(dancer.url);
        await haupt.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await ersterStartBereit(haupt);
        await erststartErledigt(setting);
        await setting("language", "de");
        await setting("ollama_url", ollama.url);
        await setting("companion", "quonda");
        await haupt.reload();
        await haupt.waitForFunction(() => "__QUONDA_HOST__" in window);
        await haupt.locator(".app .figur").waitFor();

        begleiter = await context.newPage();
        await begleiter.setViewportSize({ width: 340, height: 460 });
        begleiter.on("pageerror", (error) => pageErrors.push(`mini: ${error.message}`));
        await begleiter.goto(mini.url);
        await begleiter.locator(".mini .mini-traeger").waitFor();
    });

    after(async () => {
        await zustand(START).catch(() => {});
        for (const key of ["mini_fangen", "mini_abstand", "mini_groesse"]) await call("sql_execute", { db, query: "DELETE FROM app_settings WHERE key = $1", values: [key] }).catch(() => {});
        await call("mini_setzen", { fangen: 15, flink: 0.5, abstand: 26, groesse: 96 }).catch(() => {});
        await haupt?.evaluate(() => localStorage.removeItem("quonda.mini.deckkraft")).catch(() => {});
        await browser?.close();
        await ollama?.stop();
    });

    it("walks with frames, sits down through its transition and flies lui as a still", async () => {
        await zustand({ ...START, bewegung: "geht", tempo: 120 });
        await traeger().locator('.daumenkino[data-bewegung="gehen"] img').waitFor();
        // Frames change by the walking speed: 75 ms each at 120 px/s and 96 px.
        const wechsel = await begleiter.evaluate(
            () =>
                new Promise((fertig) => {
                    const box = document.querySelector(".mini-traeger .daumenkino");
                    const urls = new Set();
                    const beob = new MutationObserver(() => urls.add(box.querySelector("img:last-child")?.src));
                    beob.observe(box, { subtree: true, childList: true, attributes: true });
                    setTimeout(() => {
                        beob.disconnect();
                        fertig(urls.size);
                    }, 700);
                }),
        );
        assert.ok(wechsel >= 4, `only ${wechsel} frames in 700 ms`);
        await bild("mini-gehen.png");

        await zustand({ ...START, bewegung: "sitzt" });
        await traeger().locator('.daumenkino[data-bewegung="hinsetzen"]').waitFor();
        await traeger().locator('.daumenkino[data-bewegung="sitzen"]').waitFor({ timeout: 5000 });

        await zustand({ ...START, figur: "lui", bewegung: "fliegt", winkel: -40 });
        const still = traeger().locator('img.mini-flug[data-ansicht="rechts-oben"]');
        await still.waitFor({ timeout: 10_000 });
        const manifest = await begleiter.evaluate(async () => (await fetch("/assets/flug/lui/manifest.json")).json());
        const s = (96 * 1.45) / manifest.laengste;
        const box = await still.boundingBox();
        assert.ok(Math.abs(box.width - manifest.ansichten["rechts-oben"].w * s) < 1.5, `width ${box.width}`);
        assert.ok(Math.abs(box.height - manifest.ansichten["rechts-oben"].h * s) < 1.5, `height ${box.height}`);
        await zustand({ ...START, figur: "lui", bewegung: "fliegt", winkel: -20 });
        await zustand({ ...START, figur: "lui", bewegung: "fliegt", winkel: -10 });
        await traeger().locator('img.mini-flug[data-ansicht="rechts"]').waitFor();
        await bild("mini-flug.png");
    });

    it("shows the pill when caught and answers a typed question through the main page", async () => {
        await zustand({ ...START, bewegung: "haengt" });
        const pille = begleiter.locator(".mini-pille");
        await pille.waitFor();
        assert.equal(await begleiter.locator(".mini-figur").getAttribute("title"), "Doppelklick: Ton und Aufnahme stoppen");
        await pille.getByRole("button", { name: "Groß werden" }).waitFor();
        await bild("mini-gefangen.png");

        await pille.getByRole("button", { name: "Schnellchat" }).click();
        const eingabe = begleiter.getByPlaceholder("Frag mich was …");
        await eingabe.fill("Wie weit ist der Mond weg?");
        await eingabe.press("Enter");
        await begleiter.locator(".mini-antwort", { hasText: "384 400 km" }).waitFor({ timeout: 30_000 });
        await begleiter.locator(".mini-antwort", { hasText: "grüß ihn schön." }).waitFor({ timeout: 15_000 });
        await begleiter.waitForFunction(() => !document.querySelector(".mini-eingabe").disabled);
        await bild("mini-chat.png");
    });

    it("opens its settings box on a right click and follows the opacity set on the main page", async () => {
        await begleiter.locator(".mini-figur").click({ button: "right" });
        const box = begleiter.locator(".mini-einstellungen");
        await box.waitFor();
        await box.getByText("Abstand zur Maus:").waitFor();
        await box.getByRole("button", { name: "mittel" }).waitFor();
        await begleiter.setViewportSize({ width: 340, height: 680 });
        await bild("mini-einstellungen.png");

        await figurGruppe();
        const panel = haupt.locator(".panel-host .mini-einstellungen");
        await panel.waitFor();
        await panel.getByText("Abstand zur Maus: 26 px").waitFor();
        await panel.getByText("Deckkraft: 90 %").waitFor();
        await panel.getByText("Größe: 96 px").waitFor();
        assert.equal(await panel.getByRole("button", { name: "mittel" }).getAttribute("aria-pressed"), "true");
        assert.equal(await panel.getByRole("button", { name: "normal" }).getAttribute("aria-pressed"), "true");
        await panel.scrollIntoViewIfNeeded();
        await panel.screenshot({ path: join(out, "mini-einstellungen-haupt.png") });

        const deckkraft = panel.getByRole("slider", { name: "Deckkraft" });
        await deckkraft.focus();
        for (let i = 0; i < 8; i++) await haupt.keyboard.press("ArrowLeft");
        await panel.getByText("Deckkraft: 50 %").waitFor();
        await begleiter.waitForFunction(() => getComputedStyle(document.querySelector(".mini-traeger")).opacity === "0.5");

        await panel.getByRole("button", { name: "schwer" }).click();
        for (let i = 0; i < 20 && (await gelesen("mini_fangen")) !== "schwer"; i++) await haupt.waitForTimeout(100);
        assert.equal(await gelesen("mini_fangen"), "schwer");
        assert.equal((await call("mini_werte")).fangen, 24);
    });

    it("glows brighter around the figure while it speaks, stays empty with reduced motion and goes with the switch off", async () => {
        const zu = haupt.locator(".panel-host").getByRole("button", { name: "Schließen", exact: true });
        if (await zu.isVisible()) await zu.click();
        const canvas = haupt.locator("canvas.plasma-hintergrund");
        await haupt.locator(".app").hover();
        await canvas.waitFor();
        // The mean light of the canvas in a ring around the figure.
        const hell = () =>
            haupt.evaluate(() => {
                const c = document.querySelector("canvas.plasma-hintergrund");
                const f = document.querySelector(".figur").getBoundingClientRect();
                const r = c.getBoundingClientRect();
                const k = c.width / r.width;
                const x0 = Math.max(0, Math.round((f.left - 60 - r.left) * k));
                const y0 = Math.max(0, Math.round((f.top - 60 - r.top) * k));
                const w = Math.min(c.width - x0, Math.round((f.width + 120) * k));
                const h = Math.min(c.height - y0, Math.round((f.height + 120) * k));
                const d = c.getContext("2d").getImageData(x0, y0, w, h).data;
                let summe = 0;
                for (let i = 0; i < d.length; i += 4) summe += ((d[i] + d[i + 1] + d[i + 2]) / 3) * (d[i + 3] / 255);
                return summe / (d.length / 4);
            });
        // A pointer idle for 2 s catches no thread and shows no finger glow.
        await haupt.clock.runFor(2600);
        const ruhe = await hell();
        await haupt.screenshot({ path: join(out, "plasma-ruhe.png") });

        await haupt.locator(".chat-blase textarea").click();
        await haupt.locator(".chat-blase textarea").fill("Bitte etwas Geduld, erzähl vom Mond");
        await haupt.keyboard.press("Enter");
        // Held by the fake while thinking, then streamed: the glow rises with each.
        await haupt.locator('.status-punkt[data-zustand="thinking"]').waitFor({ timeout: 15_000 });
        await haupt.clock.runFor(1500);
        const denkt = await hell();
        ollama.freigeben();
        await haupt.locator('.status-punkt[data-zustand="speaking"]').waitFor({ timeout: 15_000 });
        let spricht = 0;
        for (let i = 0; i < 8; i++) {
            await haupt.waitForTimeout(150);
            spricht = Math.max(spricht, await hell());
            if (i === 3) await haupt.screenshot({ path: join(out, "plasma-spricht.png") });
        }
        assert.ok(denkt > ruhe * 1.3, `thinking ${denkt} vs rest ${ruhe}`);
        assert.ok(spricht > ruhe * 1.5, `speaking ${spricht} vs rest ${ruhe}`);
        await haupt.locator('.status-punkt[data-zustand="ready"]').waitFor({ timeout: 20_000 });

        await haupt.emulateMedia({ reducedMotion: "reduce" });
        await haupt.reload();
        await haupt.locator(".app .figur").waitFor();
        await haupt.locator(".app").hover();
        await canvas.waitFor();
        await haupt.clock.runFor(500);
        assert.equal(await hell(), 0);
        await haupt.emulateMedia({ reducedMotion: null });

        await figurGruppe();
        const schalter = haupt.locator(".panel-host").getByRole("switch", { name: "Plasma" });
        await schalter.click();
        assert.equal(await canvas.count(), 0);
        await schalter.click();
        await canvas.waitFor();
        assert.deepEqual(pageErrors, []);
    });
});

// Drawing at rest through quonda_host: 3D figure views below the fold draw nothing; in the window and
// untouched they fall to the slow rate of their breathing and draw in full again when the pointer moves;
// the island map and the folder world, under calm motion, stop
// drawing when left alone and draw again on input. Each loop counts its drawn frames in its canvas's
// `data-bilder`; the stretches are page time on Playwright's clock, installed before the page loads.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { teamEinladungSpaeter, karteInRuhe } from "../inselkarte.mjs";
import { ersterStartBereit, testAction, uhrAnhalten, warteBis } from "../rig.mjs";

const { dancer, out } = hostPages();

/** The frame counts of the canvases `auswahl` finds that lie inside the window (with `alle`, of all of them). */
const zaehler = (page, auswahl, { alle = false } = {}) =>
    page.evaluate(
        ([a, jede]) =>
            [...document.querySelectorAll(a)]
                .filter((c) => {
                    const r = c.getBoundingClientRect();
                    return jede || (r.bottom > 0 && r.right > 0 && r.top < innerHeight && r.left < innerWidth);
                })
                .map((c) => Number(c.dataset.bilder ?? 0)),
        [auswahl, alle],
    );
const differenz = (nachher, vorher) => nachher.map((n, i) => n - vorher[i]);

describe("drawing at rest", () => {
    let browser;
    let page;
    let db;
    let ordner;
    const pageErrors = [];
    const setting = (key, value) => settingIn(page, db, key, value);

    /** Lets the page's clock run again, as it does for a user. */
    const uhrLaeuft = () => page.clock.resume();

    /**
     * Holds the page's clock, lets 3 s of page time pass untouched, and answers the frames each canvas of
     * `auswahl` draws in the next 2 s.
     */
    async function unberuehrt(auswahl, optionen) {
        await uhrAnhalten(page);
        await page.clock.runFor(3000);
        const vorher = await zaehler(page, auswahl, optionen);
        await page.clock.runFor(2000);
        return { vorher, bilder: differenz(await zaehler(page, auswahl, optionen), vorher) };
    }

    /** The frames each canvas of `auswahl` draws in the second of page time after `eingabe`. */
    async function nachEingabe(auswahl, eingabe) {
        const vorher = await zaehler(page, auswahl);
        await eingabe();
        await page.clock.runFor(1000);
        return differenz(await zaehler(page, auswahl), vorher);
    }

    before(async () => {
        ordner = join(mkdtempSync(join(tmpdir(), "quonda-ruhe-")), "Ruheordner");
        mkdirSync(join(ordner, "Unterordner"), { recursive: true });
        writeFileSync(join(ordner, "liste.md"), "# Liste\n");
        writeFileSync(join(ordner, "Unterordner", "notiz.txt"), "Notiz\n");
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 980, height: 700 }, reducedMotion: "reduce", locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.clock.install();
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await invokeIn(page, "sql_laden", { db: await invokeIn(page, "profil_db_url") });
        await setting("language", "de");
    });

    after(async () => {
        await browser?.close();
        if (ordner) rmSync(join(ordner, ".."), { recursive: true, force: true });
    });

    it("3D figure views below the fold draw nothing; shown and untouched they breathe at 15 frames a second at most and draw in full again when the pointer moves", async () => {
        await ersterStartBereit(page);
        const figuren = "main.einfuehrung canvas.figur3d";
        await warteBis(async () => (await page.locator(figuren).count()) > 0, "the first-start screen's 3D figures");
        assert.deepEqual(await zaehler(page, figuren), [], "the 3D figures start below the fold");
        await page.mouse.move(2, 2);
        const unten = await unberuehrt(figuren, { alle: true });
        assert.deepEqual(unten.bilder, unten.bilder.map(() => 0), "nothing is drawn outside the window");
        assert.deepEqual(unten.vorher, unten.vorher.map(() => 0), "nor was before");
        await uhrLaeuft();
        await page.locator(".zustimmung-text").evaluate((el) => el.scrollTo({ top: el.scrollHeight }));
        await page.getByRole("dialog").getByRole("button", { name: "Zustimmen" }).click();
        await page.locator(".zustimmung").waitFor({ state: "detached" });
        // Scrolled down with the wheel, as a person does, until the figures are in the window.
        await page.mouse.move(490, 350);
        await warteBis(async () => {
            const z = await zaehler(page, figuren);
            if (z.length === 0) await page.mouse.wheel(0, 150);
            return z.length > 0 && z.every((n) => n > 0);
        }, "the first-start screen's 3D figures drawn", { alle: 250 });
        await page.mouse.move(2, 2);
        const { bilder } = await unberuehrt(figuren);
        assert.ok(bilder.length > 0, "3D figures in the window");
        for (const n of bilder) assert.ok(n > 0 && n <= 31, `an untouched view draws its breathing at most 15 times a second: ${bilder}`);
        // Onto the part of a figure's canvas that is in the window.
        const [x, y] = await page.evaluate((a) => {
            const r = [...document.querySelectorAll(a)].map((c) => c.getBoundingClientRect()).find((q) => q.bottom > 0 && q.top < innerHeight);
            return [r.left + r.width / 2, (Math.max(0, r.top) + Math.min(innerHeight, r.bottom)) / 2];
        }, figuren);
        const danach = await nachEingabe(figuren, () => page.mouse.move(x, y, { steps: 4 }));
        for (const n of danach) assert.ok(n >= 40, `the figures look after the pointer at up to 50 frames a second: ${danach}`);
        await page.screenshot({ path: join(out, "ruhe-erststart.png") });
        await uhrLaeuft();
    });

    it("the island map stops drawing when left alone under calm motion and draws again on input", async () => {
        await uhrLaeuft();
        await erststartErledigt(setting);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
        await page.locator(".app").hover();
        await page.locator('[data-kachel="spielwiese"]').click();
        await page.getByRole("dialog", { name: "Spielwiese" }).locator('[data-eintrag="archipel"]').click();
        const karte = '.spiel-rahmen[data-spiel="archipel"] .ik-leinwand';
        await page.locator(`${karte}[data-zustand]`).waitFor();
        await teamEinladungSpaeter(page);
        await page.mouse.move(2, 2);
        await karteInRuhe(page);
        const { vorher, bilder } = await unberuehrt(karte);
        assert.ok(vorher[0] > 0, "the map was drawn");
        assert.deepEqual(bilder, [0], "no frame while nothing changes");
        const box = await page.locator(karte).boundingBox();
        const danach = await nachEingabe(karte, () => page.mouse.move(box.x + box.width / 2, box.y + box.height / 2, { steps: 3 }).then(() => page.mouse.wheel(0, 200)));
        assert.ok(danach[0] >= 20, `the map draws while the wheel moves its camera: ${danach}`);
        await page.screenshot({ path: join(out, "ruhe-inselkarte.png") });
        await uhrLaeuft();
        await page.keyboard.press("Escape");
    });

    it("the folder world stops drawing when left alone under calm motion and draws again on input", async () => {
        await uhrLaeuft();
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
        await page.locator(".app").hover();
        await page.locator('[data-kachel="spielwiese"]').click();
        await page.getByRole("dialog", { name: "Spielwiese" }).locator('[data-eintrag="ordner"]').click();
        await page.locator(".ordner-start").waitFor();
        await testAction("dialog", { kind: "open", paths: [ordner] });
        await page.locator(".ordner-start").getByRole("button", { name: "📂 Ordner wählen …" }).click();
        const welt = ".ordner-rahmen canvas";
        const zustand = () => page.locator(welt).evaluate((c) => JSON.parse(c.dataset.zustand ?? "null"));
        await warteBis(async () => {
            const z = await zustand();
            return z && !z.intro && z.inseln.some((i) => i.name === "Ruheordner") && z.kuppeln.every((k) => k.geladen) && Math.abs(z.abstand - z.abstandSoll) < 0.5;
        }, "the folder world built and at rest");
        await page.mouse.move(2, 2);
        const { vorher, bilder } = await unberuehrt(welt);
        assert.ok(vorher[0] > 0, "the world was drawn");
        assert.deepEqual(bilder, [0], "no frame while nothing changes");
        const box = await page.locator(welt).boundingBox();
        const danach = await nachEingabe(welt, () => page.mouse.move(box.x + box.width / 2, box.y + box.height / 2, { steps: 3 }).then(() => page.mouse.wheel(0, 200)));
        assert.ok(danach[0] >= 20, `the world draws while the wheel moves its camera: ${danach}`);
        await page.screenshot({ path: join(out, "ruhe-ordnerwelt.png") });
        await uhrLaeuft();
        assert.deepEqual(pageErrors, []);
    });
});

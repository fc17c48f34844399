// The companion inside the main window's board view: it follows the pointer, flies (turned along its flight)
// after a big fast circle, sits when the pointer rests, is caught by a quick approach and opens its menu,
// answers a quick chat in its bubble through the fake Ollama, presses the button the pointer headed for,
// is carried and set down, keeps its size from the right-click settings over a reload, and adds its counted
// steps to the statistics when the view is left.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { startFakeOllama } from "../fake_ollama.mjs";
import { warteBis, ersterStartBereit, figurInRuhe } from "../rig.mjs";

const { dancer, out } = hostPages();
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

describe("the companion inside the main window", () => {
    let browser;
    let page;
    let ollama;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const gelesen = async (key) =>
        Number((await call("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = $1", values: [key] }))[0]?.value ?? 0);
    const zustand = () => page.locator(".welt-begleiter").getAttribute("data-zustand");
    const zustandBis = (name, timeout = 10_000) =>
        page.waitForFunction((n) => document.querySelector(".welt-begleiter")?.dataset.zustand === n, name, { timeout });
    /** The foot point from the carrier's translation. */
    const fuss = () =>
        page.evaluate(() => {
            const m = /translate\(([-\d.]+)px, ([-\d.]+)px\)/.exec(document.querySelector(".welt-begleiter").style.transform);
            return { x: Number(m[1]), y: Number(m[2]) };
        });
    /** The figure at rest by the pointer: standing, its foot point still between two looks 100 ms apart. */
    const inRuhe = () => figurInRuhe(page, ".welt-begleiter", { ms: 10_000 });
    // The figure moves by the animation frames. Where its speed or timing matters, the case holds the page's
    // clock and runs one frame after each pointer step, so the pointer moves `schritt` px per frame however
    // fast the machine draws; between those parts the clock runs on as real time does.
    const FRAME_MS = 16;
    const uhrAnhalten = async () => {
        // The page's time runs on while the case asks for it: the pause lies a little ahead, further on a slow
        // machine.
        for (let vor = 100; ; vor *= 4) {
            try {
                return await page.clock.pauseAt((await page.evaluate(() => Date.now())) + vor);
            } catch (error) {
                if (!/past/.test(error.message) || vor > 10_000) throw error;
            }
        }
    };
    const uhrWeiter = () => page.clock.resume();
    let imTakt = false;
    const imTaktZiehen = async (teile) => {
        await uhrAnhalten();
        imTakt = true;
        try {
            await teile();
        } finally {
            imTakt = false;
        }
    };
    let maus = { x: 0, y: 0 };
    /** Moves the pointer in steps of at most `schritt` px, one animation frame each while the clock is held. */
    const ziehen = async (x, y, schritt) => {
        // Clicks on controls move the pointer too: start from where it really is.
        maus = (await page.evaluate(() => window.__e2eMaus)) ?? maus;
        const n = Math.max(1, Math.ceil(Math.hypot(x - maus.x, y - maus.y) / schritt));
        const von = maus;
        for (let i = 1; i <= n; i++) {
            maus = { x: von.x + ((x - von.x) * i) / n, y: von.y + ((y - von.y) * i) / n };
            await page.mouse.move(maus.x, maus.y);
            if (imTakt) await page.clock.runFor(FRAME_MS);
        }
    };
    const bild = (name) => page.screenshot({ path: join(out, name) });
    const inDieWelt = async () => {
        await page.locator(".app").hover();
        await page.getByRole("button", { name: "Vollbildwelt", exact: true }).click();
        // The pad's centre sends the figure out to accompany the pointer.
        await page.locator(".kontroll-reihe").getByRole("button", { name: "Begleiten" }).click();
        await page.locator(".welt-begleiter-ebene").waitFor();
        maus = { x: 640, y: 700 };
        await page.mouse.move(maus.x, maus.y);
        await ziehen(640, 520, 4);
        await page.waitForFunction(() => document.querySelector(".welt-begleiter")?.style.visibility === "visible");
    };

    before(async () => {
        ollama = await startFakeOllama();
        browser = await launchChromium();
        const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
        await context.clock.install();
        await context.addInitScript(() =>
            window.addEventListener("pointermove", (e) => (window.__e2eMaus = { x: e.clientX, y: e.clientY }), { capture: true, passive: true }),
        );
        page = await context.newPage();
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await ersterStartBereit(page);
        await erststartErledigt(setting);
        await setting("language", "de");
        await setting("ollama_url", ollama.url);
        await setting("companion", "quonda");
        // Catching "schwer" (14.4 px per frame in the window): the fast circle below must not catch it.
        await setting("mini_fangen", "schwer");
        await page.evaluate(() => {
            localStorage.removeItem("quonda.welt.begleiter");
            localStorage.setItem("quonda.galerieOffen", "0");
        });
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
        await inDieWelt();
    });

    after(async () => {
        await page?.evaluate(() => ["quonda.welt.begleiter", "quonda.galerieOffen"].forEach((k) => localStorage.removeItem(k))).catch(() => {});
        const raus = page?.locator(".kontroll-reihe").getByRole("button", { name: "Desktop" });
        if (raus && (await raus.isVisible().catch(() => false))) await raus.click().catch(() => {});
        await call("sql_execute", { db, query: "DELETE FROM app_settings WHERE key = $1", values: ["mini_fangen"] }).catch(() => {});
        await browser?.close();
        await ollama?.stop();
        assert.deepEqual(pageErrors, []);
    });

    it("follows the pointer walking, flies turned after a big fast circle and sits when the pointer rests", async () => {
        await inRuhe();
        const start = await fuss();
        // Standing still it waits straight above the pointer, at its distance.
        assert.ok(Math.abs(start.x - 640) < 4 && Math.abs(start.y - (520 - 34)) < 6, JSON.stringify(start));
        const spur = [];
        let drehung;
        await imTaktZiehen(async () => {
            // 5 px a frame: a walk; the clock held, it is still walking for the picture.
            await ziehen(900, 540, 5);
            assert.equal(await zustand(), "geht");
            await page.locator('.welt-begleiter .daumenkino[data-bewegung="gehen"]').waitFor();
            await bild("welt-gehen.png");
            const nach = await fuss();
            assert.ok(nach.x > 850, `walked to ${nach.x}`);

            // A circle of 140 px radius, one and a half turns at 10 px a frame (600 px/s): the big circle's gesture,
            // below the speed that catches it.
            const mitte = { x: 640, y: 420 };
            await ziehen(mitte.x + 140, mitte.y, 10);
            const schritte = Math.ceil((3 * Math.PI * 140) / 10);
            for (let i = 0; i <= schritte; i++) {
                const a = (i / schritte) * 3 * Math.PI;
                maus = { x: mitte.x + 140 * Math.cos(a), y: mitte.y + 140 * Math.sin(a) };
                await page.mouse.move(maus.x, maus.y);
                await page.clock.runFor(FRAME_MS);
                if (i % 8 === 0) spur.push(await zustand());
            }
            console.log(`circle: ${spur.join(",")}`);
            for (let i = 0; i < 30 && (await zustand()) !== "fliegt"; i++) await page.clock.runFor(FRAME_MS);
            assert.equal(await zustand(), "fliegt");
            drehung = await page.locator(".welt-begleiter .mini-traeger").evaluate((el) => el.style.transform);
            await bild("welt-fliegen.png");
        });
        assert.ok(spur.includes("fliegt"), spur.join(","));
        assert.match(drehung, /rotate\(-?[\d.]+deg\)/);
        assert.notEqual(drehung, "rotate(0deg)");

        // Still for 20 s: it sits down. The clock jumps the 20 s, then runs on.
        await page.clock.runFor(1000);
        await page.clock.fastForward(20_000);
        await uhrWeiter();
        await zustandBis("sitzt", 10_000);
        await page.locator('.welt-begleiter .daumenkino[data-bewegung="sitzen"]').waitFor({ timeout: 5000 });
        await bild("welt-sitzen.png");
    });

    it("is caught by a quick approach, opens its menu and answers a quick chat in its bubble", async () => {
        const menue = page.locator(".welt-menue");
        for (let versuch = 0; versuch < 4 && !(await menue.isVisible()); versuch++) {
            await ziehen(640, 560, 6);
            await inRuhe();
            const box = await page.locator(".welt-begleiter .welt-bild").boundingBox();
            // Straight at its middle and on, at 20 px per frame.
            await imTaktZiehen(async () => {
                await ziehen(box.x + box.width / 2, box.y - 150, 20);
                await page.clock.runFor(100);
            });
            await uhrWeiter();
        }
        await menue.waitFor({ timeout: 5000 });
        for (const name of ["Schnellchat", "Sprechen — noch mal klicken, wenn du fertig bist", "Was siehst du? (Bildschirm anschauen)", "Tanzen", "Einstellungen", "Hinsetzen", "Groß werden", "Loslassen"])
            await menue.getByRole("button", { name, exact: true }).waitFor();
        await bild("welt-gefangen.png");

        await menue.getByRole("button", { name: "Schnellchat" }).click();
        const eingabe = menue.getByPlaceholder("Frag mich was …");
        await eingabe.fill("Wie weit ist der Mond weg?");
        await eingabe.press("Enter");
        const blase = page.locator(".welt-antwort");
        await blase.filter({ hasText: "384 400 km" }).waitFor({ timeout: 30_000 });
        await blase.filter({ hasText: "grüß ihn schön." }).waitFor({ timeout: 15_000 });
        await page.waitForFunction(() => document.querySelector(".welt-eingabe")?.disabled === false);
        await bild("welt-antwort.png");
        // The bubble sits above the figure.
        const b = await blase.boundingBox();
        const f = await page.locator(".welt-begleiter .welt-bild").boundingBox();
        assert.ok(b.y + b.height <= f.y, `bubble ${JSON.stringify(b)} figure ${JSON.stringify(f)}`);

        // Escape closes the menu and nothing else: the world stays.
        await page.keyboard.press("Escape");
        await menue.waitFor({ state: "detached" });
        await pause(200);
        assert.ok(await page.locator(".board-titlebar").isVisible());
    });

    it("presses the button the pointer heads for when the companion is clicked", async () => {
        const galerie = page.locator(".welt-galerie-knopf");
        const g = await galerie.boundingBox();
        const ziel = { x: g.x + g.width / 2, y: g.y + g.height / 2 };
        const markiert = async () => (await galerie.getAttribute("data-zauber")) === "1";
        for (let versuch = 0; versuch < 3 && !(await markiert()); versuch++) {
            await uhrWeiter();
            // From below right: beyond the gallery button that way lies only the title bar, which is no target.
            await ziehen(ziel.x + 300, ziel.y + 300, 5);
            await inRuhe();
            // Quickly towards the gallery button at 11 px a frame, then rest until the aim locks (held there, as
            // the lock lasts only a while).
            await imTaktZiehen(async () => {
                await ziehen(ziel.x, ziel.y, 11);
                for (let i = 0; i < 60 && !(await markiert()); i++) await page.clock.runFor(FRAME_MS);
            });
        }
        assert.equal(await galerie.getAttribute("data-zauber"), "1");
        await page.clock.runFor(250);
        await bild("welt-zauberstab.png");
        // A click where the pointer rests lies in the companion's widened box.
        await page.mouse.down();
        await page.mouse.up();
        await uhrWeiter();
        await page.locator(".galerie-panel").waitFor();
        assert.equal(await page.locator(".welt-menue").count(), 0);
        await galerie.click();
        await page.locator(".galerie-panel").waitFor({ state: "detached" });
    });

    it("opens its settings on a right click and keeps the size over a reload", async () => {
        await ziehen(640, 560, 5);
        await inRuhe();
        await page.locator(".welt-begleiter .welt-bild").click({ button: "right" });
        const panel = page.locator(".welt-menue .welt-einstellungen");
        await panel.waitFor();
        await panel.getByRole("slider", { name: "Größe" }).fill("200");
        await page.waitForFunction(() => document.querySelector(".welt-begleiter .welt-bild").getBoundingClientRect().height === 200);
        assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem("quonda.welt.begleiter"))), { groesse: 200, abstand: 34 });
        await bild("welt-einstellungen.png");
        await page.keyboard.press("Escape");
        await panel.waitFor({ state: "detached" });

        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
        await inDieWelt();
        await page.waitForFunction(() => document.querySelector(".welt-begleiter .welt-bild")?.getBoundingClientRect().height === 200);
    });

    it("is carried and set down one size below the top, and leaving the view adds its steps", async () => {
        await ziehen(640, 600, 5);
        await inRuhe();
        // A right click where the pointer rests catches it; caught, it stays put and can be taken.
        await page.mouse.click(maus.x, maus.y, { button: "right" });
        await page.locator(".welt-menue").waitFor();
        const box = await page.locator(".welt-begleiter .welt-bild").boundingBox();
        const griff = { x: box.x + box.width / 2, y: box.y + box.height - 6 };
        await ziehen(griff.x, griff.y, 4);
        await page.mouse.down();
        await ziehen(griff.x + 200, 14, 8);
        assert.equal(await zustand(), "getragen");
        await page.mouse.up();
        await zustandBis("sitzt");
        const sitz = await fuss();
        assert.ok(Math.abs(sitz.y - 200) < 1, `seated at ${sitz.y}`);
        // Seated through its transition before the pointer goes away.
        await page.locator('.welt-begleiter .daumenkino[data-bewegung="sitzen"]').waitFor({ timeout: 20_000 });

        // It stands up when the pointer went away and comes back.
        await ziehen(griff.x + 200, 500, 8);
        await ziehen(griff.x + 200, sitz.y - 100 + 40, 8);
        await page.waitForFunction(() => document.querySelector(".welt-begleiter")?.dataset.zustand !== "sitzt");

        const vorher = await gelesen("mini_pixel");
        await ziehen(300, 500, 6);
        await ziehen(1000, 500, 6);
        await page.locator(".kontroll-reihe").getByRole("button", { name: "Desktop" }).click();
        await page.locator(".welt-begleiter-ebene").waitFor({ state: "detached" });
        // The view's counters go out as it closes, one setting after another: the totals, then today's.
        let zahlen = {};
        const geschrieben = () => zahlen.pixel > vorher && zahlen.heute >= zahlen.pixel - vorher && zahlen.faenge >= 1;
        await warteBis(async () => {
            zahlen = { pixel: await gelesen("mini_pixel"), heute: await gelesen("mini_pixel_heute"), faenge: await gelesen("mini_faenge") };
            return geschrieben();
        }, "the counters of the view", { ms: 10_000 }).catch(() => {});
        assert.ok(zahlen.pixel - vorher > 500, `pixels ${vorher} → ${zahlen.pixel}`);
        assert.ok(zahlen.heute >= zahlen.pixel - vorher, JSON.stringify(zahlen));
        assert.ok(zahlen.faenge >= 1, JSON.stringify(zahlen));
    });
});

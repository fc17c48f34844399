// The overlay's click-through by the window's shape, through quonda_host: the page sends its click regions
// (the figure's box and the marked dialogs) when they change and never on a timer, so a resting pointer costs
// no bridge call; the pointer entering the figure still opens the interface, which takes all clicks.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { hostPages, launchChromium, invokeIn, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { fensterBis, warteBis } from "../rig.mjs";

const { dancer } = hostPages();

/** The measured rest: long enough for any polling (the old one asked every 130 ms) to show. */
const RUHE_MS = 10_000;

describe("the overlay's click regions", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    /** The page's bridge calls as Chromium makes them: POST /ipc, with the command's name. */
    const anfragen = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const flaechen = async () => (await fensterBis(() => true, "the window")).klickFlaechen;
    /** The window's regions once `bedingung` holds for them. */
    const flaechenBis = (bedingung, was) => fensterBis((f) => bedingung(f.klickFlaechen), was);
    const istBox = (f) => f && f.x === 325 && f.w === 290 && f.h === 380 && f.y <= 486 && f.y > 0;

    /** Waits until the page has made no bridge call for half a second (what it started has finished). */
    const stillBis = async () => {
        await warteBis(() => {
            const letzte = anfragen.at(-1);
            return !letzte || Date.now() - letzte.zeit > 500;
        }, "the page's bridge calls to settle", { ms: 20_000, alle: 100 });
    };

    /**
     * The bridge calls the page makes while the pointer rests for the measured time. The page's only timer
     * that calls the bridge at rest is the chat's look at Ollama every 15 s (through the HTTP plugin): the
     * rest begins right after one, so that the next falls after it.
     */
    const waehrendDerRuhe = async () => {
        const vorher = anfragen.length;
        await warteBis(() => anfragen.slice(vorher).some((a) => a.cmd === "plugin:http|fetch_send"), "the chat's look at Ollama", {
            ms: 20_000,
        });
        await stillBis();
        const von = anfragen.length;
        const anfang = Date.now();
        await new Promise((r) => setTimeout(r, RUHE_MS));
        assert.ok(Date.now() - anfang >= RUHE_MS);
        return anfragen.slice(von).map((a) => a.cmd);
    };

    before(async () => {
        browser = await launchChromium();
        const kontext = await browser.newContext({ viewport: { width: 940, height: 1000 }, locale: "de-DE" });
        page = await kontext.newPage();
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("request", (r) => {
            if (new URL(r.url()).pathname !== "/ipc") return;
            let cmd = "?";
            try {
                cmd = JSON.parse(r.postData() ?? "{}").cmd ?? "?";
            } catch {
                // not JSON: counted all the same
            }
            anfragen.push({ zeit: Date.now(), cmd });
        });
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await setting("language", "de");
        await erststartErledigt(setting);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app.idle .figur").waitFor();
        // The pointer comes into the page once, as into the real window over the figure: that opens the
        // interface, which Escape puts away again; from then on the pointer moves inside the page. (In the real
        // window the pointer arrives only over the regions; in Chromium it may be anywhere.)
        await page.mouse.move(100, 100);
        await page.locator(".app.hover").waitFor();
        for (let i = 0; i < 6 && (await page.locator(".app.idle").count()) === 0; i++) {
            await page.keyboard.press("Escape");
            await page.locator(".app.idle").waitFor({ timeout: 250 }).catch(() => {});
        }
        await page.locator(".app.idle").waitFor();
        // The start's one update check (8 s after the start) is over before anything is counted.
        await warteBis(() => anfragen.some((a) => a.cmd === "plugin:updater|check"), "the start's update check", { ms: 20_000 });
    });

    after(async () => {
        await browser?.close();
    });

    it("sends the idle overlay's regions, and with the pointer resting beside the figure makes no bridge call", async () => {
        await page.mouse.move(100, 100);
        const liste = (await flaechenBis((f) => Array.isArray(f) && f.length >= 1 && istBox(f[0]), "the figure's box as the region"))
            .klickFlaechen;
        assert.ok(liste.slice(1).every((f) => f.w > 0 && f.h > 0), JSON.stringify(liste));
        const gesendet = (await fensterBis(() => true, "the window")).operations.filter((o) => o.startsWith("klick_flaechen")).length;
        await stillBis();
        await page.mouse.move(120, 110);
        assert.deepEqual(await waehrendDerRuhe(), []);
        assert.equal(await page.locator(".app.idle").count(), 1);
        // No region was sent again meanwhile either.
        const danach = (await fensterBis(() => true, "the window")).operations.filter((o) => o.startsWith("klick_flaechen")).length;
        assert.equal(danach, gesendet);
        assert.equal((await fensterBis(() => true, "the window")).ignoreCursor, null, "nobody switched the click-through");
    });

    it("follows a marked dialog appearing, changing size and going, and does not hover on it", async () => {
        await page.evaluate(() => {
            const d = document.createElement("div");
            d.setAttribute("data-fangen", "");
            d.id = "e2e-dialog";
            d.style.cssText = "position:fixed;left:20px;top:20px;width:200px;height:120px";
            // Inside the overlay, as the interface's own dialogs are.
            document.querySelector(".app").append(d);
        });
        const dialog = (f) => f.some((r) => r.x === 20 && r.y === 20 && r.w === 200 && r.h === 120);
        await flaechenBis((f) => Array.isArray(f) && istBox(f[0]) && dialog(f), "the dialog as a region");
        await page.mouse.move(120, 80);
        await page.mouse.move(220, 140);
        assert.equal(await page.locator(".app.idle").count(), 1, "a dialog takes clicks but does not open the interface");
        await page.evaluate(() => (document.getElementById("e2e-dialog").style.height = "150px"));
        await flaechenBis((f) => Array.isArray(f) && f.some((r) => r.x === 20 && r.h === 150), "the dialog's new size");
        await page.evaluate(() => document.getElementById("e2e-dialog").remove());
        await flaechenBis((f) => Array.isArray(f) && istBox(f[0]) && !f.some((r) => r.x === 20 && r.y === 20), "the dialog gone");
    });

    it("opens the interface when the pointer enters the figure, then takes all clicks and rests without a bridge call", async () => {
        await page.mouse.move(100, 100);
        const box = await page.locator(".app .figur").boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2, { steps: 4 });
        await page.locator(".app.hover").waitFor();
        await page.locator(".kontroll-reihe").waitFor();
        assert.equal(await flaechen(), null);
        await stillBis();
        assert.deepEqual(await waehrendDerRuhe(), []);
        assert.equal(await page.locator(".app.hover").count(), 1);

        // Back to rest: the regions again.
        for (let i = 0; i < 6 && (await page.locator(".app.idle").count()) === 0; i++) {
            await page.keyboard.press("Escape");
            await page.locator(".app.idle").waitFor({ timeout: 250 }).catch(() => {});
        }
        await page.locator(".app.idle").waitFor();
        await flaechenBis((f) => Array.isArray(f) && istBox(f[0]), "the regions after the interface closed");
        assert.deepEqual(pageErrors, []);
    });
});

// The overlay window through quonda_host: the virtual window's geometry in each view, always on top, the
// click regions the page sends for the idle overlay, and keyboard steps across two monitors. The page runs on
// Playwright's clock (with real time, until the case moves it on): the monitor list's one-second cache is
// stepped rather than slept through.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, launchChromium, invokeIn, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { testAction, fensterBis } from "../rig.mjs";

const { dancer, out } = hostPages();
const EIN_MONITOR = [{ name: "HEADLESS-1", position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 }];

const fenster = () => testAction("window");

/** Gives the virtual desktop these monitors. */
const monitore = (liste) => testAction("monitors", { monitors: liste });

describe("the overlay window", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const neuLaden = async () => {
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    };
    // The monitor list is cached for a second: the page's clock moves on past it.
    const monitorWechsel = () => page.clock.fastForward(1100);

    before(async () => {
        browser = await launchChromium();
        const kontext = await browser.newContext({ viewport: { width: 940, height: 1000 }, locale: "de-DE" });
        await kontext.clock.install();
        page = await kontext.newPage();
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await setting("language", "de");
        await setting("immer_vorne", "1");
    });

    after(async () => {
        await monitore(EIN_MONITOR).catch(() => {});
        await browser?.close();
    });

    it("gives the onboarding its window on a 1366 × 768 monitor", async () => {
        await monitore([{ name: "KLEIN", position: { x: 0, y: 0 }, size: { width: 1366, height: 768 }, scaleFactor: 1 }]);
        await setting("onboarding_done", "0");
        await neuLaden();
        await page.locator(".onboarding").waitFor();
        await fensterBis((f) => f.width === 1180 && f.height === 708 && f.x === 93 && f.y === 30, "onboarding geometry");
    });

    it("shows the world at 0.86 × 0.84 of the monitor, centred and not on top; back it is the overlay, on top", async () => {
        await monitore(EIN_MONITOR);
        await erststartErledigt(setting);
        await neuLaden();
        await page.locator(".app").waitFor();
        await page.locator(".app").hover();
        await page.getByRole("button", { name: "Vollbildwelt", exact: true }).click();
        await page.locator(".board-titlebar").waitFor();
        const welt = await fensterBis((f) => f.width === 1651 && f.height === 907, "world geometry");
        assert.deepEqual([welt.x, welt.y, welt.alwaysOnTop, welt.allWorkspaces, welt.focused], [135, 87, false, false, true]);
        await page.setViewportSize({ width: 1651, height: 907 });
        await page.screenshot({ path: join(out, "overlay-welt.png") });

        await page.locator(".kontroll-reihe").getByRole("button", { name: "Desktop" }).click();
        await page.setViewportSize({ width: 940, height: 1000 });
        await page.locator(".app.idle").waitFor();
        const zurueck = await fensterBis((f) => f.width === 940 && f.height === 1000 && f.alwaysOnTop, "overlay geometry");
        assert.deepEqual([zurueck.x, zurueck.y, zurueck.allWorkspaces], [968, 68, true]);
    });

    it("takes clicks over the figure and hovers; off it clicks fall through", async () => {
        // The idle overlay's window takes clicks only in its regions: the figure's box (x 325 .. 615 in the
        // window, its bottom 134 px above the window's, raised by the navigation) and the marked dialogs.
        await page.mouse.move(200, 200);
        const box = (f) => Array.isArray(f) && f[0]?.x === 325 && f[0]?.w === 290 && f[0]?.h === 380;
        await fensterBis((f) => box(f.klickFlaechen), "clicks fall through off the figure");
        await page.screenshot({ path: join(out, "overlay-idle.png") });

        const figur = await page.locator(".app .figur").boundingBox();
        await page.mouse.move(figur.x + figur.width / 2, figur.y + figur.height / 2, { steps: 3 });
        await page.locator(".app.hover").waitFor();
        await fensterBis((f) => f.klickFlaechen === null, "clicks taken over the figure");
        await page.screenshot({ path: join(out, "overlay-hover.png") });

        // Off the figure: the open interface still takes all clicks until it closes (Escape closes the open
        // navigation levels one by one, then the interface).
        await page.mouse.move(900, 60);
        assert.equal((await fenster()).klickFlaechen, null);
        for (let i = 0; i < 6 && (await page.locator(".app.idle").count()) === 0; i++) {
            await page.keyboard.press("Escape");
            await new Promise((r) => setTimeout(r, 200));
        }
        await page.locator(".app.idle").waitFor();
        await fensterBis((f) => box(f.klickFlaechen), "clicks fall through again");
        assert.equal(await page.locator(".app.idle").count(), 1);
    });

    it("keeps a marked dialog outside the figure clickable", async () => {
        // A stand-in for a dialog that must take clicks, 200 × 120 at (20, 20) in the page.
        await page.evaluate(() => {
            const d = document.createElement("div");
            d.setAttribute("data-fangen", "");
            d.id = "e2e-dialog";
            d.style.cssText = "position:fixed;left:20px;top:20px;width:200px;height:120px";
            document.body.append(d);
        });
        const dialog = (f) => Array.isArray(f) && f.some((r) => r.x === 20 && r.y === 20 && r.w === 200 && r.h === 120);
        await fensterBis((f) => dialog(f.klickFlaechen), "the dialog takes clicks");
        await page.mouse.move(220, 140);
        assert.equal(await page.locator(".app.idle").count(), 1);
        await page.evaluate(() => document.getElementById("e2e-dialog")?.remove());
        await fensterBis((f) => Array.isArray(f.klickFlaechen) && !dialog(f.klickFlaechen), "beside the figure clicks fall through");
    });

    it("walks onto a second monitor with the keyboard", async () => {
        await monitore([
            { name: "LINKS", position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 },
            { name: "RECHTS", position: { x: 1920, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 },
        ]);
        await monitorWechsel();
        let x = (await fenster()).x;
        assert.equal(x, 968);
        // Nine steps of 40 to 1328; the tenth crosses the left monitor's edge (1335) onto the right one.
        for (let i = 0; i < 10; i++) {
            await page.keyboard.press("d");
            const f = await fensterBis((s) => s.x !== x, `step ${i + 1}`);
            x = f.x;
        }
        const f = await fenster();
        assert.deepEqual([f.x, f.y], [1565, 68]);
        await page.keyboard.press("ArrowLeft");
        assert.equal((await fensterBis((s) => s.x !== 1565, "back")).x, 1335);
        assert.deepEqual(pageErrors, []);
    });
});

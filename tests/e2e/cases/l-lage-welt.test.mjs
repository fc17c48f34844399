// The layout sweep, second part: the full-screen world from an empty data folder by clicks, on the first visit
// with its gallery open, without it, with the whiteboard and the dashboard, and with the walking companion
// beside the settings' phone sync, each at 1024×700, 1440×900 and 1920×1080. On every screen each visible
// control is hit at its centre (the companion and its glow are hit-tested too, so a panel they cover shows),
// and no two labels lie on each other (rig.mjs: `lageUeberall`).
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { hostPages } from "../browser.mjs";
import { absenden, lageStart, lageUeberall, oberflaecheOeffnen, ohneBlase, testAction, warteBis } from "../rig.mjs";

const { dancer, out } = hostPages();


describe("the layout of the full-screen world at every window size", () => {
    let browser;
    let page;
    let ollama;
    let pageErrors = [];
    const fehler = [];
    const knopf = (name) => page.locator(".welt-werkzeuge").getByRole("button", { name });
    const knoten = (id) => page.locator(`main.welt [data-node-id="${id}"]:not(.punkt)`).first();
    const inWelt = async () => {
        if (await page.locator("main.welt").isVisible()) return;
        await oberflaecheOeffnen(page);
        await page.locator(".kontroll-reihe").getByRole("button", { name: "Vollbildwelt" }).click();
        await page.locator("main.welt").waitFor();
    };
    const galerie = async (offen) => {
        await inWelt();
        if ((await page.locator("main.welt .galerie-panel").isVisible()) !== offen) await knopf(/Galerie/).click();
        await page.locator("main.welt .galerie-panel").waitFor({ state: offen ? "visible" : "detached" });
    };

    before(async () => {
        ({ ollama, browser, page, pageErrors } = await lageStart(dancer.url, { sync: true }));
    });

    after(async () => {
        await browser?.close();
        await ollama?.stop();
    });

    it("the world keeps its nodes, the chat's send button and its tools free, with and without its panels", async (t) => {
        t.after(() => fehler.length && console.log(fehler.join("\n")));
        // The first visit: the gallery is open as it is by default.
        await inWelt();
        await page.locator("main.welt .galerie-panel").waitFor();
        fehler.push(...(await lageUeberall(page, out, "welt-erstbesuch", inWelt)));
        fehler.push(...(await lageUeberall(page, out, "welt-ohne-galerie", () => galerie(false))));

        const whiteboard = async () => {
            await galerie(false);
            if (!(await page.locator(".wb-welt-panel").isVisible())) await page.locator(".welt-werkzeuge .wb-welt-knopf, .wb-welt-knopf").first().click();
            await page.locator(".wb-welt-panel").waitFor();
        };
        // The whiteboard takes the world's place: the navigation under it is covered on purpose.
        fehler.push(...(await lageUeberall(page, out, "welt-whiteboard", whiteboard, { ohne: [".navigation"] })));
        if (await page.locator(".wb-welt-panel").isVisible()) await page.locator(".wb-welt-knopf").first().click();

        const dashboard = async () => {
            await inWelt();
            if (!(await page.locator(".dashboard").isVisible())) await knopf(/Dashboard/).click();
            await page.locator(".dashboard").waitFor();
        };
        // The dashboard is a dialog over the world: what lies under it may be covered.
        fehler.push(...(await lageUeberall(page, out, "welt-dashboard", dashboard, { modal: ".dashboard" })));
        await page.locator(".dashboard .db-zu").click();
        await page.locator(".dashboard").waitFor({ state: "detached" });

        // The companion walks beside the open settings and their phone sync: it stays under the panel.
        const begleitet = async () => {
            await galerie(false);
            if ((await page.locator(".welt-begleiter").count()) === 0) await page.locator(".kontroll-reihe").getByRole("button", { name: "Begleiten" }).click();
            await page.locator(".welt-begleiter").waitFor({ state: "attached" });
            if (!(await page.locator(".panel-host .sync-panel").isVisible())) {
                if ((await knoten("n-set-g5").count()) === 0) await knoten("n-einstellungen").click();
                await knoten("n-set-g5").click();
                const sync = page.locator(".panel-host .sync-panel");
                const aus = sync.getByRole("button", { name: "📱 Handy-Sync: aus" });
                if (await aus.isVisible()) await aus.click();
                await sync.getByRole("textbox", { name: "Kopplungscode" }).waitFor();
            }
        };
        fehler.push(...(await lageUeberall(page, out, "welt-begleiter-einstellungen", begleitet, { modal: ".panel-host" })));

        assert.deepEqual(ohneBlase(fehler.splice(0)), []);
        assert.deepEqual(pageErrors, []);
    });

    it("the star dust's picture stays clear of the figure", async (t) => {
        t.after(() => fehler.length && console.log(fehler.join("\n")));
        // The companion comes back to its place and the settings close, as the screen before left them open.
        if (await page.locator(".panel-host").isVisible()) await page.locator(".panel-host").getByRole("button", { name: "Schließen" }).click();
        if ((await page.locator(".welt-begleiter").count()) > 0) await page.locator(".kontroll-reihe .steuer-mitte").click();
        await page.locator("main.welt .welt-figur").waitFor();
        // Star dust as the world's background, chosen in the settings' figure group.
        await galerie(false);
        if ((await knoten("n-set-g3").count()) === 0) await knoten("n-einstellungen").click();
        await knoten("n-set-g3").click();
        await page.locator(".panel-host").getByRole("button", { name: "Sternenstaub", exact: true }).click();
        await page.locator(".panel-host").getByRole("button", { name: "Schließen" }).click();
        await page.locator(".sternenstaub-hintergrund").waitFor();
        const staub = page.locator(".sternenstaub-hintergrund");
        let n = 0;
        // A word of the conversation that names a picture: the dust gathers into it, once at every size.
        const bild = async () => {
            await warteBis(() => staub.evaluate((c) => !c.dataset.bild), "the star dust without a picture");
            await page.locator("main.welt .chat-blase textarea").fill(`Ein Herz, Nummer ${++n}`);
            await absenden(page.locator("main.welt .chat-blase textarea"));
            await warteBis(() => staub.evaluate((c) => c.dataset.bild === "herz"), "the star dust's heart");
            const [rahmen, leinwand, figur] = await Promise.all([staub.evaluate((c) => JSON.parse(c.dataset.bildRahmen)), staub.boundingBox(), page.locator("main.welt .welt-figur").boundingBox()]);
            const halb = 0.86 * rahmen.m;
            const b = { x: leinwand.x + rahmen.x - halb, y: leinwand.y + rahmen.y - halb, w: 2 * halb, h: 2 * halb };
            const w = Math.min(b.x + b.w, figur.x + figur.width) - Math.max(b.x, figur.x);
            const h = Math.min(b.y + b.h, figur.y + figur.height) - Math.max(b.y, figur.y);
            if (w > 0 && h > 0) fehler.push(`welt-sternenstaub @${await page.evaluate(() => `${innerWidth}×${innerHeight}`)}: the picture lies on the figure (${Math.round(w)}×${Math.round(h)} px)`);
        };
        fehler.push(...(await lageUeberall(page, out, "welt-sternenstaub", bild)));
        assert.deepEqual(ohneBlase(fehler.splice(0)), []);
    });
});

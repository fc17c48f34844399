// Ziru beside the board view: it stands looking at the pointer and travels along with the world companion;
// Ctrl+K opens its field instead of the spotlight, it flies to the first hit, the first Enter sends the sparks,
// the next opens the hit; Escape sends it home.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { ersterStartBereit, figurInRuhe } from "../rig.mjs";

const { dancer, out } = hostPages();

describe("Ziru's search in the board view", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const bild = (name) => page.screenshot({ path: join(out, name) });
    const ziru = () => page.locator(".omni-figur");
    const artBis = (art, timeout = 5000) => page.waitForFunction((a) => document.querySelector(".omni-figur")?.dataset.art === a, art, { timeout });
    /** The traveller beside the companion, come to rest: standing, and still between two looks. */
    const reisenderInRuhe = () => figurInRuhe(page, ".omni-unterwegs", { ms: 15_000 });
    /** Once the sparks fly: their animations and rings `ms` or more along (or already done). */
    const funkenBei = (ms) =>
        page.waitForFunction(
            (ms) =>
                document
                    .getAnimations()
                    .filter((a) => a.effect?.target?.matches?.(".omni-funke, .omni-ring"))
                    .every((a) => Number(a.currentTime) >= ms),
            ms,
            { timeout: 10_000 },
        );
    const fuss = () =>
        ziru().evaluate((el) => {
            const r = el.getBoundingClientRect();
            return { x: r.left + r.width / 2, y: r.bottom };
        });
    // The seat settles once the bubble and the gallery have their places: the foot where two looks agree.
    const ruhenderSitz = async () => {
        let sitz = await fuss();
        for (let i = 0; i < 40; i++) {
            await page.waitForTimeout(250);
            const jetzt = await fuss();
            if (jetzt.x === sitz.x && jetzt.y === sitz.y) break;
            sitz = jetzt;
        }
        return sitz;
    };

    before(async () => {
        browser = await launchChromium();
        const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
        page = await context.newPage();
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await ersterStartBereit(page);
        await erststartErledigt(setting);
        await setting("language", "de");
        await setting("companion", "quonda");
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
        await page.locator(".app").hover();
        await page.getByRole("button", { name: "Vollbildwelt", exact: true }).click();
        await page.locator(".board-titlebar").waitFor();
    });

    after(async () => {
        const raus = page?.locator(".kontroll-reihe").getByRole("button", { name: "Desktop" });
        if (raus && (await raus.isVisible().catch(() => false))) await raus.click().catch(() => {});
        await browser?.close();
        assert.deepEqual(pageErrors, []);
    });

    it("stands beside, looks at the pointer and travels along with the companion", async () => {
        await ziru().waitFor();
        const sitz = await ruhenderSitz();
        await page.mouse.move(sitz.x - 300, sitz.y - 300, { steps: 8 });
        await artBis("steht");
        await page.waitForFunction(() => document.querySelector(".omni-figur")?.dataset.links === "1");
        assert.match(await ziru().getAttribute("src"), /\/assets\/omni2d\/blick\/3-0\.webp/);
        assert.equal(await ziru().getAttribute("title"), "Ziru sucht");
        // The pad's centre sends the companion out with the pointer; the traveller shows up beside it.
        await page.locator(".kontroll-reihe").getByRole("button", { name: "Begleiten" }).click();
        for (let i = 0; i < 30; i++) await page.mouse.move(640 + i * 8, 520);
        await page.waitForFunction(() => {
            const el = document.querySelector(".omni-unterwegs");
            return el && el.style.display !== "none" && el.dataset.zustand;
        });
        await reisenderInRuhe();
        await bild("ziru-unterwegs.png");
        assert.match(await page.locator(".omni-unterwegs").getAttribute("src"), /\/assets\/omni2d\/(steht|laufen|fliegen)/);
    });

    it("Ctrl+K opens Ziru's field, it flies to the hit, Enter fires the sparks and then opens the hit", async () => {
        // A word from an area (a branch) the navigation shows.
        const ids = await page.evaluate(() =>
            [...document.querySelectorAll("[data-node-id]")].filter((e) => e.getBoundingClientRect().width > 0).map((e) => e.getAttribute("data-node-id")),
        );
        const zweige = await call("sql_select", { db, query: "SELECT id, label FROM orbit_nodes WHERE type = 'branch'", values: [] });
        const zweig = zweige.find((z) => ids.includes(z.id)) ?? zweige[0];
        const wort = String(zweig?.label ?? "").replace(/^[^\p{L}]+/u, "").slice(0, 5);
        assert.ok(wort.length >= 2, wort);
        // The pointer leaves the field's place: a hovered hit row becomes the chosen one.
        await page.mouse.move(300, 10);
        await page.keyboard.press("Control+k");
        await page.waitForFunction(() => document.activeElement?.closest(".omni-kasten"));
        assert.equal(await page.locator(".suche-box").count(), 0);
        assert.equal(await page.locator(".omni-kasten input").getAttribute("placeholder"), "Such in allen Inseln …");
        await artBis("schwebt");
        const sitz = await fuss();
        await page.keyboard.type(wort);
        await page.locator(".omni-kopf strong").waitFor({ timeout: 5000 }).catch(async (e) => {
            await bild("ziru-debug.png");
            throw new Error(`${wort}: ${await page.locator(".omni-kasten").innerHTML()} ${e}`);
        });
        assert.match(await page.locator(".omni-kopf strong").innerText(), /^\d+ Treffer · Enter lässt die Funken fliegen$/);
        assert.equal(await page.locator(".omni-kopf small").innerText(), "↑ ↓ nächster · Enter zündet · Esc heim");
        assert.match(await page.locator(".omni-zahl").innerText(), /^✨ \d+$/);
        await artBis("fliegt");
        await artBis("schwebt", 4000);
        const dort = await fuss();
        assert.ok(Math.hypot(dort.x - sitz.x, dort.y - sitz.y) > 40, `${JSON.stringify(sitz)} → ${JSON.stringify(dort)}`);
        await bild("ziru-treffer.png");

        await page.keyboard.press("Enter");
        await page.locator(".omni-ring").first().waitFor({ state: "attached" });
        assert.match(await page.locator(".omni-kopf strong").innerText(), /^Treffer 1 von \d+$/);
        assert.equal(await page.locator(".omni-kopf small").innerText(), "↑ ↓ nächster · Enter öffnet · Esc heim");
        // Mid-flight for the picture; the hit opens once the sparks have landed and gone.
        await funkenBei(450);
        await bild("ziru-funken.png");
        await page.waitForFunction(() => !document.querySelector(".omni-funke, .omni-ring"), null, { timeout: 10_000 });
        await page.keyboard.press("Enter");
        await page.locator(".omni-kasten").waitFor({ state: "detached" });
        await artBis("steht", 4000);
        await page.locator(".board-titlebar").waitFor();
    });

    it("a click on Ziru opens the field, Escape sends it home; the board view stays", async () => {
        const sitz = await fuss();
        await page.mouse.click(sitz.x, sitz.y - 25);
        await page.waitForFunction(() => document.activeElement?.closest(".omni-kasten"));
        await artBis("schwebt");
        await bild("ziru-feld.png");
        await page.keyboard.press("Escape");
        await page.locator(".omni-kasten").waitFor({ state: "detached" });
        await artBis("steht", 4000);

        await page.keyboard.press("Control+k");
        await page.waitForFunction(() => document.activeElement?.closest(".omni-kasten"));
        await page.keyboard.type("zz");
        await page.keyboard.press("Escape");
        await page.locator(".omni-kasten").waitFor({ state: "detached" });
        assert.ok(await page.locator(".board-titlebar").isVisible());
        await artBis("steht", 4000);
    });

    it("beside a 3D main figure Ziru is the drawn 3D figure, still a click target, and travels as one", async () => {
        await setting("companion", "zora");
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        if (!(await page.locator(".board-titlebar").isVisible())) {
            await page.locator(".app").hover();
            await page.getByRole("button", { name: "Vollbildwelt", exact: true }).click();
            await page.locator(".board-titlebar").waitFor();
        }
        const leinwand = page.locator('.omni-figur canvas.figur3d[data-figur="omni"]');
        await leinwand.waitFor({ timeout: 20_000 });
        assert.equal(await page.locator("img.omni-figur").count(), 0);
        assert.equal(await ziru().getAttribute("title"), "Ziru sucht");
        // Drawn: enough opaque pixels on the canvas, standing.
        await page.waitForFunction(
            () => {
                const c = document.querySelector(".omni-figur canvas.figur3d");
                if (!c?.width) return false;
                const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
                let n = 0;
                for (let i = 3; i < d.length; i += 4) if (d[i] > 200) n++;
                return n > 300;
            },
            null,
            { timeout: 20_000 },
        );
        const sitz = await ruhenderSitz();
        await page.mouse.move(sitz.x - 300, sitz.y - 200, { steps: 8 });
        await artBis("steht");
        assert.equal(await leinwand.getAttribute("data-pose"), "steht");
        await bild("ziru-3d.png");
        // A click on its body opens the field; it lifts off in its flying pose.
        const b = await leinwand.boundingBox();
        const punkt = await leinwand.evaluate((c) => {
            const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
            const gespiegelt = c.closest(".omni-figur").dataset.links === "1";
            for (let y = Math.floor(c.height * 0.4); y < c.height; y++)
                for (let x = Math.floor(c.width * 0.3); x < c.width * 0.7; x++)
                    if (d[(y * c.width + x) * 4 + 3] > 250) return { fx: (gespiegelt ? c.width - x : x) / c.width, fy: y / c.height };
            return null;
        });
        assert.ok(punkt, "an opaque point on the figure");
        await page.mouse.click(b.x + punkt.fx * b.width, b.y + punkt.fy * b.height);
        await page.waitForFunction(() => document.activeElement?.closest(".omni-kasten"));
        await artBis("schwebt");
        assert.equal(await leinwand.getAttribute("data-pose"), "fliegen");
        await page.keyboard.press("Escape");
        await page.locator(".omni-kasten").waitFor({ state: "detached" });
        await artBis("steht", 4000);
        // The traveller with the companion out: the 3D figure in one of its three poses.
        const begleiten = page.locator(".kontroll-reihe").getByRole("button", { name: "Begleiten" });
        if (!(await page.locator(".omni-unterwegs").count())) await begleiten.click();
        for (let i = 0; i < 30; i++) await page.mouse.move(640 + i * 8, 520);
        const reisender = page.locator('.omni-unterwegs canvas.figur3d[data-figur="omni"]');
        await page.waitForFunction(() => {
            const el = document.querySelector(".omni-unterwegs");
            return el && el.style.display !== "none" && el.dataset.zustand && el.querySelector("canvas.figur3d");
        });
        assert.match(await reisender.getAttribute("data-pose"), /^(fliegen|laeuft|steht)$/);
        await reisenderInRuhe();
        await bild("ziru-3d-unterwegs.png");
        // Without its model Ziru stays the sprite.
        await page.route("**/omni.glb*", (r) => r.abort());
        try {
            await page.reload();
            await page.waitForFunction(() => "__QUONDA_HOST__" in window);
            await page.locator("img.omni-figur").waitFor({ timeout: 20_000 });
            assert.equal(await ziru().getAttribute("title"), "Ziru sucht");
        } finally {
            await page.unroute("**/omni.glb*");
        }
        await setting("companion", "quonda");
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator("img.omni-figur").waitFor();
    });
});

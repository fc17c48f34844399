// The world view's animated backgrounds and the diorama pictures through quonda_host, on still frames from
// the canvas rig: WebGL 2 runs on SwiftShader; the live island of the current area stands left of and below
// the middle and stands still under reduced motion; the star dust gathers into a boat when an answer names
// one and takes the new companion's colour; the gallery's diorama is a 1024 × 576 PNG, the same bytes again
// for the same seed, and twenty in a row leave the live view's drawing context alone.
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { startFakeOllama } from "../fake_ollama.mjs";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { ersterStartBereit, warteBis } from "../rig.mjs";
import { farbeBei, gleicheBilder, nichtLeer, pngLesen, schritt, schwerpunkt, standbildKontext, zaehleNahe } from "../bildprobe.mjs";

const { dancer, out } = hostPages();
const W = 800;
const H = 500;
const PFAD = ["n-inseln", "n-startinsel"];
// The star dust's light colour: Quonda's colour 72 % of the way to white.
const LICHT = { quonda: [218, 214, 251] };
// The box the boat's picture points fill: centred at (0.5 W, 0.42 H), 0.34 × 0.86 × min(W, H) each way.
const halb = Math.round(0.34 * 0.86 * Math.min(W, H));
const BOOT_BOX = { x: W / 2 - halb, y: Math.round(0.42 * H) - halb, width: 2 * halb, height: 2 * halb };

describe("world backgrounds and dioramas", () => {
    let browser;
    let ollama;
    let setup;
    let db;
    const pageErrors = [];
    const vorher = {};
    const kontexte = [];
    const kontext = async (optionen) => {
        const k = await standbildKontext(browser, optionen);
        kontexte.push(k);
        return k;
    };
    const call = (page, cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(setup, db, key, value);
    const lesen = async (key) => (await call(setup, "sql_select", { db, query: "SELECT value FROM app_settings WHERE key = $1", values: [key] }))[0]?.value ?? null;

    /** A page of the host in the given context, in the main view. */
    const oeffnen = async (context) => {
        const page = await context.newPage();
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.log(`console: ${m.text()}`));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor();
        return page;
    };
    /** Opens the overlay's interface as a click on the figure does; the control row shows on the paused clock too. */
    const wecken = async (page) => {
        const reihe = page.locator(".kontroll-reihe");
        for (let i = 0; i < 50 && !(await reihe.isVisible()); i++) {
            if ((await page.locator(".app.idle").count()) === 1) await page.locator(".app .figur").click({ force: true });
            await schritt(page, 100);
        }
    };
    const zurWelt = async (page) => {
        await wecken(page);
        await page.getByRole("button", { name: "Vollbildwelt", exact: true }).click();
        await page.locator(".board-titlebar").waitFor();
    };
    /** Steps the paused clock until the live island has faded in (its module loads on the real clock). */
    const inselSichtbar = async (page) => {
        const sichtbar = page.locator(".welt3d-hintergrund.sichtbar");
        for (let i = 0; i < 300 && !(await sichtbar.count()); i++) await schritt(page, 100);
        if (!(await sichtbar.count())) {
            const lage = await page.evaluate(() => ({
                art: document.querySelector(".welt-hintergrund")?.dataset.art ?? null,
                leinwand: document.querySelector(".welt3d-hintergrund")?.className ?? null,
            }));
            assert.fail(`the live island did not fade in: ${JSON.stringify(lage)}`);
        }
        // The fade-in runs on the real clock: wait until it is over.
        for (let i = 0; i < 100; i++) {
            const deckkraft = await page.evaluate(() => getComputedStyle(document.querySelector(".welt3d-hintergrund")).opacity);
            if (deckkraft === "1") return;
            await new Promise((r) => setTimeout(r, 100));
        }
        assert.fail("the live island did not finish fading in");
    };
    /** A screenshot of the background alone: the world view's content hidden for the shot. */
    const hintergrundBild = async (page) => {
        const stil = await page.addStyleTag({ content: ".welt > :not(.welt-hintergrund) { visibility: hidden !important; }" });
        const bild = await page.screenshot();
        await stil.evaluate((e) => e.remove());
        return bild;
    };

    before(async () => {
        ollama = await startFakeOllama({ antworten: { Boot: ["Ein Boot ", "treibt ruhig ", "dahin."] } });
        browser = await launchChromium();
        setup = await browser.newPage({ viewport: { width: 1280, height: 900 } });
        await setup.goto(dancer.url);
        await setup.waitForFunction(() => "__QUONDA_HOST__" in window);
        await ersterStartBereit(setup);
        db = await call(setup, "sql_laden", { db: await call(setup, "profil_db_url") });
        for (const key of ["background", "letzter_pfad", "companion", "image_source"]) vorher[key] = await lesen(key);
        await erststartErledigt(setting);
        await setting("language", "de");
        await setting("ollama_url", ollama.url);
        await setting("companion", "quonda");
        await setting("letzter_pfad", JSON.stringify(PFAD));
    });

    after(async () => {
        for (const k of kontexte) await k.close().catch(() => {});
        for (const [key, wert] of Object.entries(vorher)) {
            if (wert === null) await call(setup, "sql_execute", { db, query: "DELETE FROM app_settings WHERE key = $1", values: [key] }).catch(() => {});
            else await setting(key, wert).catch(() => {});
        }
        await browser?.close();
        await ollama?.stop();
    });

    it("runs WebGL 2 on SwiftShader and reads a cleared colour back", async () => {
        const context = await kontext({ viewport: { width: 64, height: 64 } });
        const page = await context.newPage();
        const gelesen = await page.evaluate(() => {
            const gl = document.createElement("canvas").getContext("webgl2");
            if (!gl) return null;
            const info = gl.getExtension("WEBGL_debug_renderer_info");
            gl.clearColor(0.2, 0.4, 0.6, 1);
            gl.clear(gl.COLOR_BUFFER_BIT);
            const px = new Uint8Array(4);
            gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
            return { px: [...px], renderer: info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER) };
        });
        console.log(`webgl2: ${JSON.stringify(gelesen)}`);
        assert.ok(gelesen, "no WebGL 2 context");
        assert.match(gelesen.renderer, /SwiftShader/i);
        assert.deepEqual(gelesen.px, [51, 102, 153, 255]);
        await context.close();
    });

    it("shows the current area's live island left of and below the middle, still under reduced motion", async () => {
        await setting("background", "welt3d");
        const context = await kontext({ viewport: { width: W, height: H } });
        const page = await oeffnen(context);
        await zurWelt(page);
        const leinwand = page.locator(".welt3d-hintergrund");
        await leinwand.waitFor({ state: "attached" });
        await inselSichtbar(page);
        await page.screenshot({ path: join(out, "welt3d-hintergrund.png") });
        const a = await hintergrundBild(page);
        writeFileSync(join(out, "welt3d-hintergrund-allein.png"), a);
        const sicht = nichtLeer(a, undefined, "live island");
        assert.ok(sicht.farben > 40 && sicht.spanne > 60, JSON.stringify(sicht));
        // The sky is a vertical gradient, the same along each row where the island is not (its right end).
        const mitte = schwerpunkt(a, "zeile", 40, undefined, "island");
        assert.ok(mitte && mitte.n > 0.1 * W * H, `too little island: ${JSON.stringify(mitte)}`);
        assert.ok(mitte.x < W / 2 && mitte.y > H / 2, `island centre ${JSON.stringify(mitte)} is not left of and below the middle`);
        await schritt(page, 1500);
        const b = await hintergrundBild(page);
        assert.ok(gleicheBilder(a, b, "reduced motion, 1.5 s apart"), "the island moved under reduced motion");
        await context.close();
    });

    it("moves the live island without reduced motion", async () => {
        const context = await kontext({ viewport: { width: W, height: H }, reducedMotion: "no-preference" });
        const page = await oeffnen(context);
        await zurWelt(page);
        await page.locator(".welt3d-hintergrund").waitFor({ state: "attached" });
        await inselSichtbar(page);
        const a = await hintergrundBild(page);
        await schritt(page, 2000);
        const b = await hintergrundBild(page);
        writeFileSync(join(out, "welt3d-hintergrund-bewegt.png"), b);
        assert.equal(gleicheBilder(a, b, "moving island, 2 s apart"), false);
        await context.close();
    });

    it("gathers the star dust into a boat when an answer names one, then scatters it; a new companion recolours it", async () => {
        await setting("background", "sternenstaub");
        const context = await kontext({ viewport: { width: W, height: H }, uhrLaeuft: true });
        const page = await oeffnen(context);
        await wecken(page);
        await page.locator(".chat-blase textarea").click();
        await page.locator(".chat-blase textarea").fill("Geduld: erzähl mir vom Boot");
        await page.keyboard.press("Enter");
        await zurWelt(page);
        const staub = page.locator(".sternenstaub-hintergrund");
        await staub.waitFor({ state: "attached" });
        // The motes drift by the page's clock: a second of it, stepped, whatever the machine's frame rate.
        await schritt(page, 1000);
        const vor = zaehleNahe(await hintergrundBild(page), LICHT.quonda, 30, BOOT_BOX, "light motes in the boat's box before");

        ollama.freigeben();
        await page.locator('.sternenstaub-hintergrund[data-bild="boot"]').waitFor({ state: "attached", timeout: 20_000 });
        await schritt(page, 1500);
        await page.screenshot({ path: join(out, "sternenstaub-boot.png") });
        const boot = await hintergrundBild(page);
        const waehrend = zaehleNahe(boot, LICHT.quonda, 30, BOOT_BOX, "light motes in the boat's box while shown");
        assert.ok(waehrend > 3 * Math.max(vor, 100), `the boat did not gather: ${vor} → ${waehrend}`);

        // The picture ends by the page's clock too: step it until the boat is let go, then a while more.
        const gezeigt = page.locator('.sternenstaub-hintergrund[data-bild="boot"]');
        for (let i = 0; i < 60 && (await gezeigt.count()); i++) await schritt(page, 100);
        assert.equal(await gezeigt.count(), 0, "the boat was not let go within 6 s");
        await schritt(page, 1500);
        const danach = zaehleNahe(await hintergrundBild(page), LICHT.quonda, 30, BOOT_BOX, "light motes in the boat's box after");
        assert.ok(danach < waehrend / 2, `the boat did not scatter: ${waehrend} → ${danach}`);
        await context.close();

        // Another companion: the field starts again in its colour.
        await setting("companion", "pico");
        const context2 = await kontext({ viewport: { width: W, height: H }, uhrLaeuft: true });
        const page2 = await oeffnen(context2);
        await zurWelt(page2);
        await page2.locator(".sternenstaub-hintergrund").waitFor({ state: "attached" });
        await schritt(page2, 1000);
        const pico = await hintergrundBild(page2);
        writeFileSync(join(out, "sternenstaub-pico.png"), pico);
        const mittelFarbe = (png) => {
            const b = pngLesen(png);
            const s = [0, 0, 0];
            for (let i = 0; i < b.rgba.length; i += 4) for (let k = 0; k < 3; k++) s[k] += b.rgba[i + k];
            return s.map((v) => v / (b.rgba.length / 4));
        };
        const [rq, , bq] = mittelFarbe(boot);
        const [rp, gp, bp] = mittelFarbe(pico);
        console.log(`mean colour: quonda r ${rq.toFixed(1)} b ${bq.toFixed(1)}; pico r ${rp.toFixed(1)} g ${gp.toFixed(1)} b ${bp.toFixed(1)}`);
        // Quonda's violet has more red than Pico's blue; the glow and halos follow the companion.
        assert.ok(rq / bq > rp / bp, "the star dust kept the old colour");
        await context2.close();
        await setting("companion", "quonda");
    });

    it("makes the gallery's diorama a 1024 × 576 PNG, equal again for its seed; twenty more keep the live view's context", async () => {
        await setting("background", "welt3d");
        await setting("image_source", "diorama");
        for (const [id, label, pos] of [["e2e-dio-garten", "Mein Garten", 90], ["e2e-dio-xyz", "Xyz", 91]])
            await call(setup, "sql_execute", { db, query: "INSERT INTO orbit_nodes (id, parent_id, label, type, position) VALUES ($1, 'n-inseln', $2, 'branch', $3)", values: [id, label, pos] });
        const context = await kontext({ viewport: { width: 1100, height: 800 } });
        const page = await oeffnen(context);
        const sel = (query, values = []) => call(page, "sql_select", { db, query, values });
        const zeile = (label) => page.locator(".side-zeile", { has: page.locator(".label", { hasText: new RegExp(`^${label}$`) }) });
        const abschnitt = page.locator(".panel-host .bild-abschnitt");
        const seed = (id) => page.evaluate((n) => localStorage.getItem(`quonda.diorama.${n}`), id);
        /** The area's panel from its row in the side tree. */
        const panel = async (label) => {
            if (await page.locator(".panel-host").isVisible()) await page.keyboard.press("Escape");
            await page.locator(".panel-host").waitFor({ state: "detached" });
            await zeile(label).click({ button: "right" });
            await abschnitt.waitFor();
        };
        /** "Neues Bild" in the open panel: the stored picture once the panel has painted it. The page's clock
         * stands still meanwhile, so pictures made one after another get the same time in their seed. */
        const neuesBild = async (id) => {
            const vorher = (await sel("SELECT id FROM area_images WHERE node_id = $1", [id])).length;
            await abschnitt.getByRole("button", { name: "Neues Bild" }).click();
            const bild = await warteBis(async () => {
                const rows = await sel("SELECT path, prompt FROM area_images WHERE node_id = $1 ORDER BY created_at", [id]);
                return rows.length > vorher && rows.at(-1);
            }, `a new picture of ${id}`);
            await abschnitt.getByRole("button", { name: "Neues Bild" }).and(page.locator(":enabled")).waitFor();
            return bild;
        };

        await wecken(page);
        if (!(await zeile("Meine Themen").isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await panel("Meine Themen");
        const bild = await neuesBild("n-meine-themen");
        assert.equal(bild.prompt, "Diorama: Meine Themen");
        const datei = readFileSync(bild.path);
        const { breite, hoehe } = pngLesen(datei);
        assert.deepEqual([breite, hoehe], [1024, 576]);
        writeFileSync(join(out, "diorama-meine-themen.png"), datei);
        // A repeated picture gets a seed of its own, from the area and the time.
        const zweites = await neuesBild("n-meine-themen");
        const seedZwei = await seed("n-meine-themen");
        const drittes = await neuesBild("n-meine-themen");
        assert.ok(seedZwei && seedZwei === (await seed("n-meine-themen")), `seeds ${seedZwei}, ${await seed("n-meine-themen")}`);
        assert.ok(readFileSync(drittes.path).equals(readFileSync(zweites.path)), "the same seed gave other bytes");
        for (const [name, id, label] of [["diorama-mein-garten.png", "e2e-dio-garten", "Mein Garten"], ["diorama-xyz.png", "e2e-dio-xyz", "Xyz"]]) {
            await panel(label);
            writeFileSync(join(out, name), readFileSync((await neuesBild(id)).path));
        }
        await page.keyboard.press("Escape");
        await page.locator(".panel-host").waitFor({ state: "detached" });

        await zurWelt(page);
        await page.locator(".welt3d-hintergrund").waitFor({ state: "attached" });
        await inselSichtbar(page);
        // Twenty more pictures from the world view, while its live island draws.
        if (!(await zeile("Meine Themen").isVisible())) await page.locator(".welt-werkzeuge").getByRole("button", { name: "🌳 Übersicht" }).click();
        await panel("Meine Themen");
        const zwanzig = [];
        for (let i = 0; i < 20; i++) zwanzig.push(readFileSync((await neuesBild("n-meine-themen")).path).length);
        assert.ok(zwanzig.every((n) => n > 10_000), JSON.stringify(zwanzig));
        await page.keyboard.press("Escape");
        await page.locator(".panel-host").waitFor({ state: "detached" });
        const lebt = await page.evaluate(() => {
            const gl = document.querySelector(".welt3d-hintergrund").getContext("webgl2");
            return gl !== null && !gl.isContextLost();
        });
        assert.ok(lebt, "the live view lost its drawing context");
        const probe = farbeBei(await hintergrundBild(page), 4, 4, [0, 0, 0], 255, "live view still drawn");
        assert.ok(probe.ok);
        assert.ok(nichtLeer(await hintergrundBild(page), undefined, "live view after twenty pictures").farben > 40);
        await context.close();
    });

    it("raised no page errors", () => {
        assert.deepEqual(pageErrors, []);
    });
});

// The 3D island map through quonda_host, with two areas seeded through SQL (one with a red picture) and
// reduced motion: the Spielwiese entry draws the map, the sky by day and by night, the glasses, the current
// area's golden ring, islands opened by a click, the canvas without a picture, objects built, moved and
// removed on an island's lawn, the axes and the height slider stored, and a still frame.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { bilder, ersterStartBereit } from "../rig.mjs";
import { inselAnklicken, inselPunkt, karteInRuhe, teamEinladungSpaeter } from "../inselkarte.mjs";

const { dancer, out } = hostPages();
const ALPHA = "e2e-ik-alpha";
const BETA = "e2e-ik-beta";

describe("the 3D island map", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const sql = (query, values = []) => call("sql_execute", { db, query, values });
    const select = (query, values = []) => call("sql_select", { db, query, values });
    const leinwand = () => page.locator(".ik-leinwand");
    const zustand = () => leinwand().evaluate((c) => JSON.parse(c.dataset.zustand ?? "null"));
    const lokal = (key) => page.evaluate((k) => localStorage.getItem(k), key);
    const warte = (ms) => new Promise((r) => setTimeout(r, ms));

    // NB: a page busy drawing the map in software can take seconds to handle a click: the bounds are loose.
    async function bis(pruefung, ms = 6000, was = "condition") {
        const ende = Date.now() + ms;
        for (;;) {
            const wert = await pruefung();
            if (wert) return wert;
            if (Date.now() > ende) assert.fail(`timed out waiting for ${was}`);
            await warte(60);
        }
    }

    /** The canvas's pixels at fractions of its size, or the pixels of a box, read from its drawing buffer. */
    const pixel = (fx, fy) =>
        leinwand().evaluate(
            (c, [x, y]) => {
                const t = document.createElement("canvas");
                t.width = c.width;
                t.height = c.height;
                const g = t.getContext("2d");
                g.drawImage(c, 0, 0);
                return [...g.getImageData(Math.min(c.width - 1, Math.round(x * c.width)), Math.min(c.height - 1, Math.round(y * c.height)), 1, 1).data.slice(0, 3)];
            },
            [fx, fy],
        );
    const zaehle = (box, art) =>
        leinwand().evaluate(
            (c, [b, a]) => {
                const t = document.createElement("canvas");
                t.width = c.width;
                t.height = c.height;
                const g = t.getContext("2d");
                g.drawImage(c, 0, 0);
                const x = Math.round(b[0] * c.width);
                const y = Math.round(b[1] * c.height);
                const d = g.getImageData(x, y, Math.round(b[2] * c.width) - x, Math.round(b[3] * c.height) - y).data;
                let n = 0;
                for (let i = 0; i < d.length; i += 4) {
                    const [r, gr, bl] = [d[i], d[i + 1], d[i + 2]];
                    if (a === "gold" && r > 200 && gr > 150 && bl < 140 && r - bl > 90) n++;
                    if (a === "hell" && r > 150 && gr > 150 && bl > 150) n++;
                }
                return n;
            },
            [box, art],
        );
    const obereKante = async () => {
        const punkte = [];
        for (const fx of [0.02, 0.14, 0.26, 0.38, 0.5, 0.62, 0.74, 0.86, 0.98]) punkte.push(await pixel(fx, 0.004));
        return punkte;
    };
    const nahe = (ist, soll, tol) => ist.every((v, i) => Math.abs(v - soll[i]) <= tol);

    /**
     * Hovers the canvas in a grid (as a mouse passing over it) and collects where the cursor changes (an
     * object's grip, the height slider's); answers cursor → centre point.
     */
    const abtasten = (schritt = 14) =>
        leinwand().evaluate((c, s) => {
            const r = c.getBoundingClientRect();
            const funde = {};
            const merke = (k, x, y) => ((funde[k] ??= []).push([x, y]));
            for (let y = 30; y < r.height - 50; y += s)
                for (let x = 10; x < r.width - 10; x += s) {
                    c.dispatchEvent(new PointerEvent("pointermove", { clientX: r.left + x, clientY: r.top + y, bubbles: true }));
                    if (c.style.cursor) merke(`cursor:${c.style.cursor}`, x, y);
                }
            const mitte = {};
            for (const [k, p] of Object.entries(funde)) {
                const mx = p.reduce((a, q) => a + q[0], 0) / p.length;
                const my = p.reduce((a, q) => a + q[1], 0) / p.length;
                // The found point nearest to the centroid, so a ring-shaped area still gives a point on it.
                mitte[k] = p.reduce((a, q) => (Math.hypot(q[0] - mx, q[1] - my) < Math.hypot(a[0] - mx, a[1] - my) ? q : a));
            }
            return mitte;
        }, schritt);

    /** The canvas once the map reports its camera at rest. */
    async function ruhigesBild() {
        await karteInRuhe(page);
        return leinwand().screenshot();
    }

    async function ueberblick() {
        await page.getByRole("button", { name: "Überblick" }).click();
        // Off the canvas first: a hovered island grows a little, and the camera rests only when it has.
        await page.mouse.move(2, 2);
        await ruhigesBild();
    }

    /** Clicks the island and answers how long the map's flight there took in its own time (seconds). */
    async function oeffneInsel(label) {
        await inselAnklicken(page, label);
        const z = await bis(async () => {
            const z = await zustand();
            return z?.modus === "insel" && z.insel?.label === label && z;
        }, 60000, `island ${label} open`);
        return z.anflugDauer;
    }

    async function verlasse() {
        await page.keyboard.press("Escape");
        await bis(async () => (await zustand())?.modus === "uebersicht", 8000, "overview");
    }

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 860, height: 600 }, reducedMotion: "reduce", timezoneId: "Europe/Berlin" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        // 13:00 local time on the page's clock; timers run normally.
        await page.clock.setFixedTime(new Date("2026-06-17T13:00:00+02:00"));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await settingIn(page, db, "language", "de");
        await ersterStartBereit(page);
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        for (const [id, label, position] of [
            [ALPHA, "Karteninsel Alpha", 900],
            [BETA, "Karteninsel Beta", 901],
        ])
            await sql("INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position) VALUES ($1, NULL, $2, 'branch', '🏝️', 'blue', $3)", [id, label, position]);
        const rot = await page.evaluate(async () => {
            const c = new OffscreenCanvas(320, 200);
            const g = c.getContext("2d");
            g.fillStyle = "#e02020";
            g.fillRect(0, 0, 320, 200);
            const b = new Uint8Array(await (await c.convertToBlob({ type: "image/png" })).arrayBuffer());
            return btoa(String.fromCharCode(...b));
        });
        const pfad = await call("import_image_bytes", { nodeId: BETA, base64Png: rot });
        await sql("INSERT INTO area_images (id, node_id, path, prompt) VALUES ('e2e-ik-bild', $1, $2, 'Rot')", [BETA, typeof pfad === "string" ? pfad : pfad.path]);
        await settingIn(page, db, "letzter_pfad", JSON.stringify([BETA]));
        await page.evaluate(() => ["quonda.karte.achsen", "quonda.karte.steig"].forEach((k) => localStorage.removeItem(k)));
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
    });

    after(async () => {
        await page?.evaluate(() => ["quonda.karte.achsen", "quonda.karte.steig"].forEach((k) => localStorage.removeItem(k))).catch(() => {});
        for (const q of [
            "DELETE FROM island_objects WHERE node_id IN ($1, $2)",
            "DELETE FROM area_images WHERE node_id IN ($1, $2)",
            "DELETE FROM orbit_nodes WHERE id IN ($1, $2)",
        ])
            await sql(q, [ALPHA, BETA]).catch(() => {});
        await settingIn(page, db, "letzter_pfad", "[]").catch(() => {});
        await browser?.close();
    });

    it("draws the map from the Spielwiese entry, with a light sky at 13:00 and the current area's golden ring", async () => {
        await page.locator(".app").hover();
        await page.locator('[data-kachel="spielwiese"]').click();
        await page.getByRole("dialog", { name: "Spielwiese" }).locator('[data-eintrag="archipel"]').click();
        await page.locator('.spiel-rahmen[data-spiel="archipel"] .ik-leinwand[data-zustand]').waitFor();
        await teamEinladungSpaeter(page);
        assert.equal((await zustand()).modus, "uebersicht");
        // The first view looks at the current area.
        await page.mouse.move(2, 2);
        await ruhigesBild();
        await page.screenshot({ path: join(out, "inselkarte-start.png") });
        assert.ok((await zaehle([0.3, 0.25, 0.7, 0.85], "gold")) > 60, "the golden ring and label of the current area");
        await ueberblick();
        // Islands may cover parts of the top edge; the open sky there is the 13:00 blue.
        const oben = await obereKante();
        assert.ok(oben.filter((c) => nahe(c, [0x3a, 0x78, 0xe0], 16)).length >= 3, `sky top: ${JSON.stringify(oben)}`);
        assert.equal(await zaehle([0, 0, 1, 0.1], "hell"), 0, "no stars by day");
        await page.screenshot({ path: join(out, "inselkarte-tag.png") });
    });

    it("turns to night with stars and moon, and the glasses make it black or side by side", async () => {
        const uhr = page.locator(".ik-knoepfe button", { hasText: "🕐" });
        for (const text of ["Morgen", "Mittag", "Abend", "Nacht"]) {
            await uhr.click();
            await bis(async () => (await uhr.textContent()).includes(text), 2000, text);
        }
        assert.match(await uhr.getAttribute("title"), /^Tageszeit: Nacht\. Wetter: (klar|wolkig|bedeckt) \(erfunden, aus dem Datum\)\. Klick wechselt\.$/);
        await bis(async () => (await obereKante()).filter((c) => c.every((v) => v < 30)).length >= 3, 4000, "a dark sky");
        // The stars fade in over a few frames.
        await bis(async () => (await zaehle([0, 0, 1, 0.45], "hell")) > 20, 4000, "stars and the moon");
        await page.screenshot({ path: join(out, "inselkarte-nacht.png") });
        await uhr.click();
        await bis(async () => (await uhr.textContent()).includes("nach der Uhr"), 2000, "clock");

        const brille = page.locator(".ik-knoepfe button", { hasText: "🕶" });
        await brille.click();
        await bis(async () => (await zustand()).brille === 1, 2000, "glasses black");
        await bis(async () => (await pixel(0.5, 0.004)).every((v) => v === 0), 4000, "a black background");
        assert.deepEqual(await pixel(0.5, 0.004), [0, 0, 0]);
        assert.deepEqual(await pixel(0.02, 0.5), [0, 0, 0]);
        await brille.click();
        await page.getByText("🕶 3D nebeneinander — G wechselt den Modus, Esc geht zurück").waitFor();
        await karteInRuhe(page);
        await page.screenshot({ path: join(out, "inselkarte-brille-3d.png") });
        await page.keyboard.press("Escape");
        await bis(async () => (await zustand()).brille === 1, 2000, "Escape: glasses 2 → 1");
        for (const modus of [2, 0]) {
            await brille.click();
            await bis(async () => (await zustand()).brille === modus, 2000, `glasses ${modus}`);
        }
    });

    it("opens a clicked island within 2.6 s with its picture; without one the canvas says so", async () => {
        await ueberblick();
        // The map opens an island after at most 2.6 s of its own time (one frame of at most 50 ms past it);
        // frames under software rendering on a busy machine stretch real time, so the map's time is read.
        const dauer = await oeffneInsel("Karteninsel Beta");
        assert.ok(dauer > 0 && dauer <= 2.65, `opened after ${dauer} s of the map's time`);
        const panel = page.getByRole("dialog", { name: "Chat der Insel Karteninsel Beta" });
        await panel.waitFor();
        const mitteDerLeinwand = async () => {
            const r = JSON.parse((await panel.getAttribute("data-leinwand")) ?? "null");
            const box = await leinwand().boundingBox();
            return r && [((r.links + r.rechts) / 2) / box.width, ((r.oben + r.unten) / 2) / box.height];
        };
        await bis(async () => {
            const m = await mitteDerLeinwand();
            if (!m) return false;
            const [r, g, b] = await pixel(...m);
            return r > 150 && g < 90 && b < 90;
        }, 8000, "the red picture on Beta's canvas");
        await page.screenshot({ path: join(out, "inselkarte-insel-bild.png") });
        // A click on the open island (a point of it that no panel covers) starts no flight.
        const box = await leinwand().boundingBox();
        const aufBeta = await inselPunkt(page, "Karteninsel Beta");
        await page.mouse.click(box.x + aufBeta[0], box.y + aufBeta[1]);
        // The engine has seen the click after a few of its frames.
        await bilder(page, 4);
        assert.equal((await zustand()).anflug, false);
        await verlasse();

        await ueberblick();
        await oeffneInsel("Karteninsel Alpha");
        const alpha = page.getByRole("dialog", { name: "Chat der Insel Karteninsel Alpha" });
        await alpha.waitFor();
        await ruhigesBild();
        // The empty canvas: a dark navy surface with the light words "noch kein Bild" in its middle.
        const r = JSON.parse(await alpha.getAttribute("data-leinwand"));
        const y = (r.oben + r.unten) / 2 / box.height;
        // Another island's canvas may stand in front of a part of it at this angle: one clear point will do.
        const proben = [];
        for (const [fx, fy] of [[0.08, 0.5], [0.92, 0.5], [0.5, 0.18], [0.5, 0.82], [0.15, 0.3], [0.85, 0.7]]) {
            const p = await pixel((r.links + fx * (r.rechts - r.links)) / box.width, (r.oben + fy * (r.unten - r.oben)) / box.height);
            proben.push(p);
            if (nahe(p, [0x14, 0x1a, 0x30], 14)) break;
        }
        assert.ok(nahe(proben.at(-1), [0x14, 0x1a, 0x30], 14), `empty canvas surface: ${JSON.stringify(proben)}`);
        const schrift = await zaehle([(r.links + 0.3 * (r.rechts - r.links)) / box.width, y - 0.01, (r.links + 0.7 * (r.rechts - r.links)) / box.width, y + 0.01], "hell");
        assert.ok(schrift > 3, "its words");
    });

    it("adds, moves and removes an object on the open island's lawn", async () => {
        const alpha = page.getByRole("dialog", { name: "Chat der Insel Karteninsel Alpha" });
        await alpha.getByRole("tab", { name: "🧱 Bauen" }).click();
        await alpha.getByText("Klick ein Objekt auf der Insel an, um es zu ändern.").waitFor();
        await alpha.locator('[data-art="haus"]').click();
        const zeilen = () => select("SELECT id, art, x, z, rot FROM island_objects WHERE node_id = $1", [ALPHA]);
        const [neu] = await bis(async () => ((await zeilen()).length === 1 ? await zeilen() : null), 15_000, "the new object stored");
        assert.equal(neu.art, "haus");
        await alpha.getByRole("heading", { name: "🏠 Haus" }).waitFor();
        await ruhigesBild();
        await page.screenshot({ path: join(out, "inselkarte-bauen.png") });

        const punkte = await abtasten(8);
        const griff = punkte["cursor:grab"];
        assert.ok(griff, "the object takes the pointer");
        const box = await leinwand().boundingBox();
        await page.mouse.move(box.x + griff[0], box.y + griff[1]);
        await page.mouse.down();
        await page.mouse.move(box.x + griff[0] - 40, box.y + griff[1] + 10, { steps: 6 });
        await page.mouse.up();
        await bis(async () => {
            const [o] = await zeilen();
            return o && (Math.abs(o.x - neu.x) > 0.05 || Math.abs(o.z - neu.z) > 0.05);
        }, 15_000, "the moved object saved");
        await alpha.getByRole("button", { name: "🗑 Entfernen" }).click();
        await bis(async () => (await zeilen()).length === 0, 15_000, "the object deleted");
        await alpha.getByRole("button", { name: "↶ Rückgängig" }).click();
        await bis(async () => (await zeilen()).length === 1, 15_000, "the object back");
        await alpha.getByRole("button", { name: "🗑 Entfernen" }).click();
        await bis(async () => (await zeilen()).length === 0, 15_000, "the object deleted again");
        await verlasse();
    });

    it("shows the special islands: hourglass, station and gallery", async () => {
        const labels = Object.fromEntries(
            (await select("SELECT id, label FROM orbit_nodes WHERE id IN ('n-chronik', 'n-einstellungen')")).map((z) => [z.id, z.label]),
        );
        for (const [id, label] of [
            ["n-chronik", labels["n-chronik"]],
            ["n-einstellungen", labels["n-einstellungen"]],
            ["n-onboarding", "Onboarding"],
        ]) {
            if (!label) continue;
            await ueberblick();
            await oeffneInsel(label);
            const dialog = page.getByRole("dialog", { name: label, exact: true });
            await dialog.waitFor();
            assert.equal(await dialog.getAttribute("data-leinwand"), null, "fixed islands have no canvas panel");
            await ruhigesBild();
            await page.screenshot({ path: join(out, `inselkarte-${id}.png`) });
            await verlasse();
        }
    });

    it("stores the axes and the height from the slider and rebuilds the map", async () => {
        await page.getByRole("button", { name: /^📐 Achsen: aus$/ }).click();
        await bis(async () => (await lokal("quonda.karte.achsen")) === "1", 15_000, "axes stored");
        await bis(async () => (await zustand())?.achsen === true, 8000, "the rebuilt map with axes");
        await page.getByRole("button", { name: /^📐 Achsen: an$/ }).waitFor();
        await ueberblick();
        await page.screenshot({ path: join(out, "inselkarte-achsen.png") });
        const griff = (await abtasten(8))["cursor:ns-resize"];
        assert.ok(griff, "the height slider's grip");
        const box = await leinwand().boundingBox();
        await page.mouse.move(box.x + griff[0], box.y + griff[1]);
        await page.mouse.down();
        await page.mouse.move(box.x + griff[0], box.y + griff[1] - 70, { steps: 8 });
        await page.mouse.up();
        const wert = await bis(async () => {
            const v = await lokal("quonda.karte.steig");
            return v !== null && Number(v) > 1 ? v : null;
        }, 15_000, "height stored");
        assert.ok(Number(wert) <= 2.6);
        await bis(async () => (await zustand())?.achsen === true, 8000, "rebuilt after the slider");
        await page.getByRole("button", { name: /^📐 Achsen: an$/ }).click();
        await bis(async () => (await lokal("quonda.karte.achsen")) === "0", 15_000, "axes off stored");
        await bis(async () => (await zustand())?.achsen === false, 8000, "rebuilt without axes");
    });

    it("holds still under reduced motion: two screenshots are equal", async () => {
        await ueberblick();
        const a = await ruhigesBild();
        // Many frames later the picture is the same.
        await bilder(page, 20);
        const b = await leinwand().screenshot();
        assert.ok(a.equals(b));
        await page.getByRole("button", { name: "Schließen", exact: true }).click();
        assert.deepEqual(pageErrors, []);
    });
});

// The full-screen world through quonda_host: the window takes 86 % × 84 % of the monitor; the title bar's
// drag hint goes in full screen; the figure walks to the edge by keys and parks there, and a drag brings it
// back; the plain-colour background shows its colour; three pictures dropped through the webview's drag
// event land in the area's gallery, on its open whiteboard 26 px apart and in its chat; the visit is recorded;
// the Desktop tile leads back to the overlay.
import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { deflateSync } from "node:zlib";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { farbeBei } from "../bildprobe.mjs";
import { ersterStartBereit, fensterBis, oberflaecheOeffnen, ruhigBis, testAction } from "../rig.mjs";

const { dancer, out } = hostPages();
const MONITOR = [{ name: "HEADLESS-1", position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 }];
const W = 1651;
const H = 907;

/** A small one-colour PNG. */
function png(breite, hoehe, [r, g, b]) {
    const crcTabelle = Array.from({ length: 256 }, (_, n) => {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        return c >>> 0;
    });
    const crc = (buf) => {
        let c = 0xffffffff;
        for (const x of buf) c = crcTabelle[(c ^ x) & 0xff] ^ (c >>> 8);
        return (c ^ 0xffffffff) >>> 0;
    };
    const stueck = (typ, daten) => {
        const kopf = Buffer.alloc(8);
        kopf.writeUInt32BE(daten.length, 0);
        kopf.write(typ, 4, "latin1");
        const ende = Buffer.alloc(4);
        ende.writeUInt32BE(crc(Buffer.concat([kopf.subarray(4), daten])), 0);
        return Buffer.concat([kopf, daten, ende]);
    };
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(breite, 0);
    ihdr.writeUInt32BE(hoehe, 4);
    ihdr.set([8, 2, 0, 0, 0], 8);
    const zeile = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: breite }, () => [r, g, b]).flat())]);
    const roh = Buffer.concat(Array.from({ length: hoehe }, () => zeile));
    return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), stueck("IHDR", ihdr), stueck("IDAT", deflateSync(roh)), stueck("IEND", Buffer.alloc(0))]);
}

describe("the full-screen world", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    const vorher = {};
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const sel = (query, values = []) => call("sql_select", { db, query, values });
    const lesen = async (key) => (await sel("SELECT value FROM app_settings WHERE key = $1", [key]))[0]?.value ?? null;
    const bild = (name) => page.screenshot({ path: join(out, name) });
    const neuLaden = async () => {
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor();
    };
    const zurWelt = async () => {
        await oberflaecheOeffnen(page);
        await page.locator(".kontroll-reihe").getByRole("button", { name: "Vollbildwelt", exact: true }).click();
        await page.locator(".board-titlebar").waitFor();
    };
    const versatz = () => page.evaluate(() => JSON.parse(localStorage.getItem("quonda.boardOffset") ?? "null"));

    before(async () => {
        await testAction("monitors", { monitors: MONITOR });
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: W, height: H }, reducedMotion: "reduce" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await ersterStartBereit(page);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        for (const key of ["background", "background_color", "letzter_pfad"]) vorher[key] = await lesen(key);
        await erststartErledigt(setting);
        await setting("language", "de");
        await setting("companion", "quonda");
        await setting("ollama_url", "http://127.0.0.1:9");
        await setting("background", "bilder");
        await setting("letzter_pfad", JSON.stringify(["n-inseln", "n-startinsel"]));
        await page.evaluate(() => ["quonda.boardOffset", "quonda.besuch.n-startinsel", "chatPos.welt"].forEach((k) => localStorage.removeItem(k)));
        await neuLaden();
    });

    after(async () => {
        for (const [key, wert] of Object.entries(vorher)) {
            if (wert === null) await call("sql_execute", { db, query: "DELETE FROM app_settings WHERE key = $1", values: [key] }).catch(() => {});
            else await setting(key, wert).catch(() => {});
        }
        await page?.evaluate(() => localStorage.removeItem("quonda.boardOffset")).catch(() => {});
        await browser?.close();
    });

    it("opens at 86 % × 84 % of the monitor with its title bar, whose drag hint goes in full screen", async () => {
        await zurWelt();
        const welt = await fensterBis((f) => f.width === W && f.height === H, "world geometry");
        assert.deepEqual([welt.x, welt.y, welt.alwaysOnTop, welt.resizable], [135, 87, false, true]);
        const leiste = page.locator(".board-titlebar");
        await leiste.getByText("Ziehen zum Verschieben").waitFor();
        for (const name of ["Minimieren", "Vollbild an/aus", "In den Infobereich schließen"]) await leiste.getByRole("button", { name, exact: true }).waitFor();
        // The world's controls: the tools, the control row with the Desktop tile and the companion's centre.
        for (const name of ["🌳 Übersicht", "📊 Dashboard", "📌 Whiteboard", "🖼️ Galerie"]) await page.locator(".welt-werkzeuge").getByRole("button", { name }).waitFor();
        await page.locator(".kontroll-reihe").getByRole("button", { name: "Desktop" }).waitFor();
        await page.locator(".kontroll-reihe").getByRole("button", { name: "Begleiten" }).waitFor();
        await page.locator(".welt .chat-blase").waitFor();
        await page.locator(".welt-hintergrund[data-art='bild']").waitFor();
        await ruhigBis(page, [".welt-hintergrund"]);
        await bild("welt-bild.png");

        await leiste.getByRole("button", { name: "Vollbild an/aus" }).click();
        await fensterBis((f) => f.fullscreen === true, "full screen on");
        await leiste.getByText("Ziehen zum Verschieben").waitFor({ state: "detached", timeout: 3000 });
        await leiste.getByRole("button", { name: "Vollbild an/aus" }).click();
        await fensterBis((f) => f.fullscreen === false, "full screen off");
        await leiste.getByText("Ziehen zum Verschieben").waitFor({ timeout: 3000 });
    });

    it("walks the figure to the edge by keys, parks it there, and a drag brings it back", async () => {
        const figur = page.locator(".welt-figur");
        await page.locator(".board-titlebar").click({ position: { x: 300, y: 10 } });
        for (let i = 0; i < 18; i++) await page.keyboard.press("d");
        await page.waitForFunction(() => document.querySelector(".welt-figur")?.dataset.geparkt === "1");
        // Half the stage's width less 90 is the bound; the gallery, open as on every first visit, keeps 468 px
        // of the right edge: (1651 − 468) / 2 − 90 = 501.5 in this window.
        assert.deepEqual(await versatz(), { x: 501.5, y: 0 });
        await ruhigBis(page);
        await bild("welt-geparkt.png");
        const b = await figur.boundingBox();
        await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2);
        await page.mouse.down();
        await page.mouse.move(b.x + b.width / 2 - 300, b.y + b.height / 2, { steps: 6 });
        await page.mouse.move(b.x + b.width / 2 - 700, b.y + b.height / 2 - 40, { steps: 6 });
        await page.mouse.up();
        const o = await versatz();
        assert.ok(Math.abs(o.x + 198.5) < 1 && Math.abs(o.y + 40) < 1, JSON.stringify(o));
        assert.equal(await figur.getAttribute("data-geparkt"), "0");
    });

    it("shows the plain colour as the background", async () => {
        await setting("background", "einfarbig");
        await setting("background_color", "#23466b");
        await neuLaden();
        await zurWelt();
        await page.locator(".welt-hintergrund[data-art='einfarbig']").waitFor();
        const stil = await page.addStyleTag({ content: ".welt > :not(.welt-hintergrund) { visibility: hidden !important; }" });
        const shot = await page.screenshot();
        await stil.evaluate((e) => e.remove());
        assert.ok(farbeBei(shot, 40, H - 40, [0x23, 0x46, 0x6b], 6, "plain background").ok);
        assert.ok(farbeBei(shot, W - 40, 200, [0x23, 0x46, 0x6b], 6, "plain background, right").ok);
    });

    it("imports three dropped pictures into the gallery, onto the open whiteboard 26 px apart, and says so in the chat", async () => {
        await setting("background", "sternenstaub");
        await neuLaden();
        await zurWelt();
        await page.locator(".sternenstaub-hintergrund").waitFor({ state: "attached" });
        await page.locator(".chat-titel", { hasText: "Startinsel" }).waitFor();
        const [{ id: knoten, conversation_id: konv }] = await sel("SELECT id, conversation_id FROM orbit_nodes WHERE id = 'n-startinsel'");
        // The visit is recorded as the area's chat opens.
        assert.ok(Number(await page.evaluate(() => localStorage.getItem("quonda.besuch.n-startinsel"))) > 0);
        assert.ok(Number(await page.evaluate(() => localStorage.getItem("quonda.besuch.beginn"))) > 0);

        const ordner = mkdtempSync(join(tmpdir(), "quonda-e2e-ablage-"));
        const pfade = [["rot.png", [220, 40, 40]], ["gruen.png", [40, 200, 80]], ["blau.png", [40, 90, 230]]].map(([name, farbe]) => {
            const p = join(ordner, name);
            writeFileSync(p, png(64, 48, farbe));
            return p;
        });
        const bilderVorher = (await sel("SELECT id FROM area_images WHERE node_id = $1", [knoten])).length;

        await page.locator(".welt-werkzeuge").getByRole("button", { name: "📌 Whiteboard" }).click();
        await page.locator(".wb-welt-panel .wb-flaeche").waitFor();
        const ziehen = (payload) => testAction("emit", { event: "webview://drag-drop", target: "dancer", payload });
        await ziehen({ type: "enter", paths: [...pfade, join(ordner, "liesmich.txt")], position: { x: 700, y: 420 } });
        const zone = page.locator(".welt-ablage");
        await zone.getByText("Bild hier ablegen").waitFor();
        await zone.getByText("Aufs Whiteboard legen").waitFor();
        await bild("welt-ablage.png");

        await ziehen({ type: "drop", paths: [...pfade, join(ordner, "liesmich.txt")], position: { x: 700, y: 420 } });
        await zone.waitFor({ state: "detached" });
        const meldung = "📎 3 Bilder reingezogen — sie liegen jetzt auf dem Whiteboard.";
        await page.locator(".chat-nachricht.assistant", { hasText: meldung }).waitFor({ timeout: 15_000 });
        const bilder = await sel("SELECT prompt, source FROM area_images WHERE node_id = $1 ORDER BY created_at", [knoten]);
        assert.equal(bilder.length - bilderVorher, 3);
        assert.deepEqual(bilder.slice(-3), ["rot.png", "gruen.png", "blau.png"].map((prompt) => ({ prompt, source: "imported" })));
        const tafel = await sel(
            "SELECT p.x, p.y, p.w, p.h, p.z FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'image' ORDER BY p.z",
            [knoten],
        );
        const neu = tafel.slice(-3);
        assert.deepEqual(neu.map((p) => [p.x, p.y, p.w, p.h]), [[570, 320, 260, 200], [596, 346, 260, 200], [622, 372, 260, 200]]);
        assert.deepEqual([neu[1].z - neu[0].z, neu[2].z - neu[1].z], [1, 1]);
        const gespeichert = await sel("SELECT role, content FROM messages WHERE conversation_id = $1 AND content = $2", [konv, meldung]);
        assert.equal(gespeichert.length, 1);
        await ruhigBis(page);
        await bild("welt-abgelegt.png");
        await page.locator(".welt-werkzeuge").getByRole("button", { name: "📌 Whiteboard" }).click();
        await page.locator(".wb-welt-panel").waitFor({ state: "detached" });
        await page.locator(".wb-umgebung").waitFor();
        await bild("welt-sternenstaub-miniatur.png");
    });

    it("goes back to the overlay through the Desktop tile", async () => {
        await page.locator(".kontroll-reihe").getByRole("button", { name: "Desktop" }).click();
        await page.locator(".app.idle").waitFor();
        await fensterBis((f) => f.width === 940 && f.height === 1000 && f.alwaysOnTop, "overlay geometry");
        assert.deepEqual(pageErrors, []);
    });
});

// What the main view loads before it is drawn, through quonda_host: at most 1 MB of script (as the page runs
// it, decompressed), no three.js and none of the worlds, games, Studio screens or the whiteboard, which come
// with import() when they are first opened; the scripts arrive as their Brotli copies for a client that takes
// them, and as they are for one that does not.
import assert from "node:assert/strict";
import { request as httpRequest } from "node:http";
import { join } from "node:path";
import { brotliDecompressSync } from "node:zlib";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";

const { dancer, out } = hostPages();

/** The most script the main view may load before it is drawn, in bytes. */
const GRENZE = 1_000_000;

/** One GET through node's own HTTP client, which leaves the body as it came. */
function holen(pfad, kopf = {}) {
    return new Promise((resolve, reject) => {
        const url = new URL(pfad, dancer.origin);
        const anfrage = httpRequest(url, { headers: kopf }, (antwort) => {
            const teile = [];
            antwort.on("data", (t) => teile.push(t));
            antwort.on("end", () => resolve({ status: antwort.statusCode, kopf: antwort.headers, body: Buffer.concat(teile) }));
        });
        anfrage.on("error", reject);
        anfrage.end();
    });
}

describe("loading the main view", () => {
    let browser;
    /** The scripts of the main view's load: path, bytes as the page got them, encoding on the wire. */
    const skripte = [];
    let indexSkript;

    before(async () => {
        browser = await launchChromium();
        const erst = await browser.newPage({ viewport: { width: 940, height: 1000 }, locale: "de-DE" });
        await erst.goto(dancer.url);
        await erst.waitForFunction(() => "__QUONDA_HOST__" in window);
        const db = await invokeIn(erst, "sql_laden", { db: await invokeIn(erst, "profil_db_url") });
        const setting = (key, value) => settingIn(erst, db, key, value);
        await setting("language", "de");
        await erststartErledigt(setting);
        await erst.close();

        // A fresh context: nothing cached, the main view loaded as at a start after the first.
        const kontext = await browser.newContext({ viewport: { width: 940, height: 1000 }, locale: "de-DE" });
        const page = await kontext.newPage();
        const bodies = [];
        page.on("response", (r) => {
            if (r.request().resourceType() !== "script") return;
            bodies.push(
                r.body().then(async (body) => ({
                    pfad: new URL(r.url()).pathname,
                    bytes: body.length,
                    kodierung: (await r.allHeaders())["content-encoding"] ?? "",
                })),
            );
        });
        await page.goto(dancer.url);
        await page.locator(".app.idle .figur").waitFor();
        skripte.push(...(await Promise.all(bodies)));
        indexSkript = skripte.find((s) => /^\/assets\/index-[^/]+\.js$/.test(s.pfad))?.pfad;
        await page.screenshot({ path: join(out, "hauptansicht.png") });
    });

    after(async () => {
        await browser?.close();
    });

    it("loads at most 1 MB of script before the main view is drawn, without three.js or a world", () => {
        const summe = skripte.reduce((s, k) => s + k.bytes, 0);
        console.log(`main view: ${summe} bytes of script in ${skripte.map((k) => `${k.pfad} ${k.bytes}`).join(", ")}`);
        assert.ok(indexSkript, "the page's own script");
        assert.ok(summe <= GRENZE, `${summe} bytes of script before the main view is drawn`);
        const geladen = skripte.map((k) => k.pfad).join(" ");
        for (const name of ["three", "SpielwieseOverlay", "Welt", "Whiteboard", "StudioPanel"])
            assert.doesNotMatch(geladen, new RegExp(`/${name}-`), `${name} is loaded on demand`);
    });

    it("gets the scripts as their Brotli copies", () => {
        for (const k of skripte) assert.equal(k.kodierung, "br", k.pfad);
    });

    it("serves a script compressed to a client that takes br, and as it is to one that does not", async () => {
        const br = await holen(indexSkript, { "Accept-Encoding": "gzip, deflate, br" });
        const ohne = await holen(indexSkript, { "Accept-Encoding": "gzip, deflate" });
        const nichts = await holen(indexSkript);
        for (const a of [br, ohne, nichts]) {
            assert.equal(a.status, 200);
            assert.equal(a.kopf["content-type"], "text/javascript");
            assert.equal(a.kopf.vary, "Accept-Encoding");
        }
        assert.equal(br.kopf["content-encoding"], "br");
        assert.equal(ohne.kopf["content-encoding"], undefined);
        assert.equal(nichts.kopf["content-encoding"], undefined);
        assert.ok(br.body.length < ohne.body.length / 2, `${br.body.length} compressed of ${ohne.body.length}`);
        assert.ok(brotliDecompressSync(br.body).equals(ohne.body));
        assert.ok(nichts.body.equals(ohne.body));

        // A range counts the file's own bytes, so it is served from the file as it is.
        const teil = await holen(indexSkript, { "Accept-Encoding": "br", Range: "bytes=0-99" });
        assert.equal(teil.status, 206);
        assert.equal(teil.kopf["content-encoding"], undefined);
        assert.ok(teil.body.equals(ohne.body.subarray(0, 100)));
    });
});

// The film, the song, the poster and the 3D models as the built application serves them through
// quonda_host: in Chromium film and song become playable and a seek into the closing part is answered
// with a byte range that lands there; the poster and the models come whole. Frames of the film and the
// poster are kept for looking at.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { hostPages, launchChromium } from "../browser.mjs";
import { warteBis } from "../rig.mjs";
import { MEDIEN, MEDIEN_DAUER, MODELLE } from "../../../tools/assets/katalog3d.mjs";

const { dancer, out } = hostPages();
const here = dirname(fileURLToPath(import.meta.url));
const generated = join(here, "..", "..", "..", "web", "generated");

describe("film, song, poster and models served by quonda_host", () => {
    let browser;
    let page;
    const antworten = [];

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 640, height: 360 } });
        page.on("response", (r) => antworten.push({ url: new URL(r.url()).pathname, status: r.status(), range: r.request().headers().range }));
        // A blank page of the host's own origin, so the media load as the application loads them.
        await page.goto(`${dancer.origin}/${MEDIEN.poster}`);
    });

    after(async () => {
        await browser?.close();
    });

    for (const c of [
        { what: "film", pfad: MEDIEN.film, tag: "video" },
        { what: "song", pfad: MEDIEN.lied, tag: "audio" },
    ]) {
        it(`plays the ${c.what} and seeks into its closing part with a byte range`, async () => {
            antworten.length = 0;
            const ergebnis = await page.evaluate(async ([tag, src, ziel]) => {
                const el = document.createElement(tag);
                el.muted = true;
                el.preload = "auto";
                el.id = "medium";
                document.body.replaceChildren(el);
                document.body.style.margin = "0";
                el.style.cssText = "width:640px;height:360px;display:block;background:#000";
                const warten = (ereignis) => new Promise((ok, fehler) => {
                    el.addEventListener(ereignis, ok, { once: true });
                    el.addEventListener("error", () => fehler(new Error(`${src}: media error ${el.error?.code} ${el.error?.message}`)), { once: true });
                });
                const spielbar = warten("canplay");
                el.src = src;
                await spielbar;
                const dauer = el.duration;
                const gesprungen = warten("seeked");
                el.currentTime = ziel;
                await gesprungen;
                return { dauer, zeit: el.currentTime };
            }, [c.tag, `/${c.pfad}`, MEDIEN_DAUER.schluss]);
            assert.ok(ergebnis.dauer >= MEDIEN_DAUER.mindestens, `${c.what}: ${ergebnis.dauer} s`);
            assert.ok(Math.abs(ergebnis.zeit - MEDIEN_DAUER.schluss) < 0.5, `${c.what}: landed at ${ergebnis.zeit} s`);
            // The browser reports its responses on its own time: the seek's may come after the page has seeked.
            const teile = () => antworten.filter((a) => a.url === `/${c.pfad}`);
            const spaeterTeil = (a) => a.status === 206 && /^bytes=[1-9]\d*-/.test(a.range ?? "");
            await warteBis(() => teile().some(spaeterTeil), `${c.what}: a byte range past the start`, { ms: 10_000 }).catch(() => {});
            assert.ok(teile().some((a) => a.status === 206), `${c.what}: ${JSON.stringify(teile())}`);
            // The seek past the first megabytes asked for a later part of the file.
            assert.ok(teile().some(spaeterTeil), `${c.what}: ${JSON.stringify(teile())}`);
        });
    }

    it("shows the film's scenes at 10, 120 and 210 s, and the poster", async () => {
        await page.evaluate((src) => {
            const el = document.createElement("video");
            el.muted = true;
            el.id = "film";
            el.style.cssText = "width:640px;height:360px;display:block";
            document.body.replaceChildren(el);
            el.src = src;
        }, `/${MEDIEN.film}`);
        for (const t of [10, 120, 210]) {
            await page.evaluate(async (t) => {
                const el = document.getElementById("film");
                if (el.readyState < 1) await new Promise((ok) => el.addEventListener("loadedmetadata", ok, { once: true }));
                const gesprungen = new Promise((ok) => el.addEventListener("seeked", ok, { once: true }));
                // The frame at the new time is on the screen, not only decoded.
                const gezeigt = new Promise((ok, fehler) => {
                    const warte = () => el.requestVideoFrameCallback((_, m) => (Math.abs(m.mediaTime - t) < 1 ? ok() : warte()));
                    warte();
                    setTimeout(() => fehler(new Error(`no frame shown at ${t} s`)), 15_000);
                });
                el.currentTime = t;
                await gesprungen;
                await gezeigt;
            }, t);
            await page.locator("#film").screenshot({ path: join(out, `film-${t}s.png`) });
        }
        await page.goto(`${dancer.origin}/${MEDIEN.poster}`);
        await page.screenshot({ path: join(out, "film-poster.png") });
    });

    it("serves the poster and each model whole, byte for byte", async () => {
        for (const pfad of [MEDIEN.poster, ...Object.values(MODELLE).map((m) => m.pfad)]) {
            const antwort = await fetch(`${dancer.origin}/${pfad}`);
            assert.equal(antwort.status, 200, pfad);
            assert.ok(Buffer.from(await antwort.arrayBuffer()).equals(readFileSync(join(generated, pfad))), pfad);
        }
    });
});

// The generator's contact page opened as a file (web/kontaktbogen.html, its pictures in web/generated/): every picture
// loads, and screenshots of each figure's motions and poses, the sprites, the flight compass, the worlds, the 3D stills,
// and of the frame figures at the companion's small size (96 px), are kept for looking at.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { after, before, describe, it } from "node:test";
import { hostPages, launchChromium } from "../browser.mjs";
import { alleDateien } from "../../../tools/assets/katalog.mjs";

const { out } = hostPages();
const here = dirname(fileURLToPath(import.meta.url));
const seite = join(here, "..", "..", "..", "web", "kontaktbogen.html");
// The page lies beside the output folder and leads into it.
const vor = "generated/";

describe("the generator's contact page", () => {
    let browser;
    let page;

    before(async () => {
        assert.ok(existsSync(seite), `${seite} is missing: run node tools/assets/generate.mjs`);
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
        await page.goto(pathToFileURL(seite).href, { waitUntil: "load" });
    });

    after(async () => {
        await browser?.close();
    });

    it("shows every figure picture of the catalogue, none of them broken", async () => {
        const bilder = await page.evaluate(() => [...document.images].map((i) => ({ src: i.getAttribute("src"), ok: i.complete && i.naturalWidth > 0 })));
        assert.deepEqual(bilder.filter((b) => !b.ok).map((b) => b.src), []);
        const gezeigt = new Set(bilder.map((b) => b.src.replace(vor, "")));
        const erwartet = alleDateien().filter((d) => ["png", "webp"].includes(d.art) && !d.pfad.startsWith("assets/brand/")).map((d) => d.pfad);
        assert.deepEqual(erwartet.filter((p) => !gezeigt.has(p)), [], "not on the page");
    });

    it("shows each figure, the sprites, the flight compass, the worlds and the 3D figures' stills", async () => {
        for (const id of ["quonda", "nova", "lui", "pico", "dera", "omni2d", "flug", "welten", "omni-3d", "lehrling-3d", "zora-3d"]) {
            const teil = page.locator(`#${id}`);
            assert.equal(await teil.count(), 1, id);
            if (out) await teil.screenshot({ path: join(out, `kontaktbogen-${id}.png`) });
        }
        // The figures as the companion shows them small: one row of poses and one motion each at 96 px.
        await page.evaluate((vor) => {
            const reihe = document.createElement("section");
            reihe.id = "klein";
            reihe.style.background = "#eef0f6";
            for (const f of ["quonda", "nova", "lui", "pico", "dera"]) {
                const zeile = document.createElement("div");
                for (const src of [...["steht", "winkt", "denkt", "sitzt", "schlafen"].map((p) => `assets/poses/${f}/${p}.png`),
                    ...[1, 2, 3, 4].map((i) => `assets/anim/${f}/atmen/0${i}.webp`)]) {
                    const bild = new Image();
                    bild.src = vor + src;
                    bild.style.cssText = "height:96px;background:none;border-radius:0;margin:2px";
                    zeile.append(bild);
                }
                reihe.append(zeile);
            }
            document.body.prepend(reihe);
        }, vor);
        await page.waitForFunction(() => [...document.querySelectorAll("#klein img")].every((i) => i.complete && i.naturalWidth > 0));
        if (out) await page.locator("#klein").screenshot({ path: join(out, "kontaktbogen-96px.png") });
    });
});

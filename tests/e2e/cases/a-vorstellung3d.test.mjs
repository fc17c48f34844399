// The 3D figures on the overlay through quonda_host: each draws lit and standing on its ground line, a pose
// change blends, the canvas keeps to at most twice its size on a dense screen, a blocked model is only a
// console warning, and switching figures back and forth leaves no WebGL context behind. Each picture is taken
// once the canvas publishes (`data-zustand`) that its pose has settled, in the figure's own time; the blend
// itself is stepped by Playwright's clock.
import assert from "node:assert/strict";
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, launchChromium, invokeIn, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { warteBis, ersterStartBereit } from "../rig.mjs";

const { dancer, out } = hostPages();
const NAMEN = { lehrling: "Ruzevozodezira", zora: "Zora", omni: "Ziru" };

/** What the figure's canvas shows: its size, the rows and columns it covers, and its lit sides. */
function leinwandBild() {
    const c = document.querySelector(".app .figur canvas.figur3d");
    if (!c || !c.width) return null;
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let [oben, unten, links, rechts, n] = [Infinity, -1, Infinity, -1, 0];
    for (let y = 0; y < c.height; y++)
        for (let x = 0; x < c.width; x++)
            if (d[(y * c.width + x) * 4 + 3] > 200) {
                oben = Math.min(oben, y);
                unten = Math.max(unten, y);
                links = Math.min(links, x);
                rechts = Math.max(rechts, x);
                n++;
            }
    if (!n) return { breite: c.width, hoehe: c.height, css: [c.clientWidth, c.clientHeight], n };
    // Mean brightness of the figure's left and right thirds.
    const hell = (von, bis) => {
        let [s, k] = [0, 0];
        for (let y = oben; y <= unten; y++)
            for (let x = von; x < bis; x++) {
                const i = (y * c.width + x) * 4;
                if (d[i + 3] > 200) {
                    s += d[i] + d[i + 1] + d[i + 2];
                    k++;
                }
            }
        return k ? s / k / 3 : 0;
    };
    const drittel = (rechts - links) / 3;
    const probe = (fy) => {
        // The widest opaque run in the row at that height of the figure, as a probe at the feet or the head.
        const y = Math.round(oben + fy * (unten - oben));
        let k = 0;
        for (let x = 0; x < c.width; x++) if (d[(y * c.width + x) * 4 + 3] > 200) k++;
        return k;
    };
    let summe = 0;
    for (let i = 0; i < d.length; i += 97) summe = (summe + d[i] * (i % 251)) % 1_000_003;
    return {
        breite: c.width,
        hoehe: c.height,
        css: [c.clientWidth, c.clientHeight],
        n,
        oben: oben / c.height,
        unten: unten / c.height,
        links: hell(links, Math.round(links + drittel)),
        rechts: hell(Math.round(rechts - drittel), rechts + 1),
        fuesse: probe(0.98),
        kopf: probe(0.05),
        summe,
        daten: null,
    };
}

describe("the 3D figures", () => {
    let browser;
    let page;
    let db;
    const warnungen = [];
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const neuLaden = async () => {
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
    };
    const bild = () => page.evaluate(leinwandBild);
    const gezeichnet = () => page.waitForFunction(() => (document.querySelector(".app .figur canvas.figur3d")?.width ?? 0) > 0, null, { timeout: 20_000 }).then(() =>
        page.waitForFunction(`(${leinwandBild})()?.n > 500`, null, { timeout: 20_000 }));
    const aktion = async (name, seite = page) => {
        await seite.locator(".app").hover();
        await seite.getByRole("button", { name: "Figuren", exact: true }).click();
        await seite.getByRole("menu", { name: "Avatar-Aktionen" }).getByRole("menuitem", { name, exact: true }).click();
    };
    const offen = async (seite = page) => {
        const box = await seite.locator(".app .figur").boundingBox();
        await seite.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await seite.locator(".app:not(.idle)").waitFor();
    };
    /**
     * Waits until the overlay shows `pose` and the figure's canvas has settled in what it draws for it: its
     * published state names the pose the canvas was last given (a motion's name, say, for a pose), and its
     * model is drawn.
     */
    const eingeschwungen = (pose, seite = page) =>
        seite.waitForFunction(
            (p) => {
                const c = document.querySelector(`.app .figur[data-pose="${p}"] canvas.figur3d`);
                const z = JSON.parse(c?.dataset.zustand ?? "null");
                return !!c && z?.pose === c.dataset.pose && z.geladen && z.eingeschwungen;
            },
            pose,
            { timeout: 30_000 },
        );
    // The pointer where the figure looks straight ahead: over its canvas's middle, at 0.3 of its height.
    const geradeaus = async () => {
        const b = await page.locator(".app .figur canvas.figur3d").boundingBox();
        await page.mouse.move(b.x + b.width / 2, b.y + 0.3 * b.height);
    };
    // The canvas's own pixels over a light ground: the chat may lie over the figure on screen.
    const figurBild = async (name) => {
        const url = await page.evaluate(() => {
            const c = document.querySelector(".app .figur canvas.figur3d");
            const k = document.createElement("canvas");
            [k.width, k.height] = [c.width, c.height];
            const g = k.getContext("2d");
            g.fillStyle = "#eef1f6";
            g.fillRect(0, 0, k.width, k.height);
            g.drawImage(c, 0, 0);
            return k.toDataURL("image/png");
        });
        await writeFile(join(out, name), Buffer.from(url.split(",")[1], "base64"));
    };

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 940, height: 1000 }, locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "warning" && warnungen.push(m.text()));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await ersterStartBereit(page);
        await erststartErledigt(setting);
        await setting("language", "de");
    });

    after(async () => {
        await browser?.close();
    });

    for (const figur of ["lehrling", "zora", "omni"]) {
        it(`${figur} renders lit, standing on its ground line, in its poses`, async () => {
            await setting("companion", figur);
            await neuLaden();
            await page.locator(`.app .figur canvas.figur3d[data-figur="${figur}"]`).waitFor({ timeout: 20_000 });
            await gezeichnet();
            // Idle: it sits.
            await page.locator(".app.idle").waitFor();
            await page.locator('.figur[data-pose="sitzt"]').waitFor({ timeout: 15_000 });
            await eingeschwungen("sitzt");
            await figurBild(`figur3d-${figur}-sitzt.png`);
            await offen();
            await page.locator('.figur[data-pose="steht"], .figur[data-pose="winkt"]').waitFor();
            await page.locator('.figur[data-pose="steht"]').waitFor({ timeout: 10_000 });
            await eingeschwungen("steht");
            const b = await bild();
            await figurBild(`figur3d-${figur}-steht.png`);
            // Whole, with its feet just above the canvas's bottom edge and room above its head.
            assert.ok(b.unten > 0.93 && b.unten < 0.995, `feet at ${b.unten}`);
            assert.ok(b.oben > 0.02, `top at ${b.oben}`);
            assert.ok(b.fuesse > 0 && b.kopf > 0, `probes ${JSON.stringify(b)}`);
            // Lit from the upper left: the left third is brighter than the right.
            assert.ok(b.links > b.rechts, `left ${b.links} right ${b.rechts}`);
            for (const [name, pose] of [["Winken", "winkt"], ["Tanzen", "tanzt"], ["Fliegen", "fliegen"]]) {
                await aktion(name);
                await page.locator(`.figur[data-pose="${pose}"]`).waitFor();
                await geradeaus();
                await eingeschwungen(pose);
                await figurBild(`figur3d-${figur}-${pose}.png`);
                const p = await bild();
                assert.ok(p.oben > 0.005 && p.n > 500, `${pose} whole: ${JSON.stringify(p)}`);
            }
            if (figur === "omni") {
                await aktion("Laufen");
                await page.locator('.figur[data-pose="laeuft"]').waitFor();
                await geradeaus();
                await eingeschwungen("laeuft");
                await figurBild("figur3d-omni-laeuft.png");
            }
            await page.locator('.figur[data-pose="steht"]').waitFor({ timeout: 10_000 });
        });
    }

    it("blends a pose change: the middle of the blend differs from both ends", async () => {
        await setting("companion", "zora");
        // The page's clock runs with real time until the blend, then only as the case steps it: the frames
        // between the pictures cover the same stretch of the figure's time on any machine.
        const kontext = await browser.newContext({ viewport: { width: 940, height: 1000 }, locale: "de-DE" });
        await kontext.clock.install();
        const p = await kontext.newPage();
        try {
            await p.goto(dancer.url);
            // Drawn and seated first, as in the figures' own case, then stood up under the pointer.
            await p.locator(".app.idle").waitFor({ timeout: 20_000 });
            await eingeschwungen("sitzt", p);
            await offen(p);
            await p.locator('.figur[data-pose="steht"]').waitFor({ timeout: 20_000 });
            await eingeschwungen("steht", p);
            // The figure's shape: how much of each cell of a 16 × 24 grid over the canvas it covers.
            const form = () =>
                p.evaluate(() => {
                    const c = document.querySelector(".app .figur canvas.figur3d");
                    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
                    const z = new Array(16 * 24).fill(0);
                    for (let y = 0; y < c.height; y++)
                        for (let x = 0; x < c.width; x++)
                            if (d[(y * c.width + x) * 4 + 3] > 128) z[Math.floor((y * 24) / c.height) * 16 + Math.floor((x * 16) / c.width)] += 1 / ((c.width / 16) * (c.height / 24));
                    return z;
                });
            const abstand = (a, b) => a.reduce((s, v, i) => s + Math.abs(v - b[i]), 0);
            // A moment ahead of the page's time, which goes on running while the call travels.
            await p.clock.pauseAt((await p.evaluate(() => Date.now())) + 1000);
            const vorher = await form();
            await aktion("Winken", p);
            await p.locator('.figur[data-pose="winkt"]').waitFor();
            // About halfway through the blend (0.45 s), then well past it.
            await p.clock.runFor(200);
            const mitte = await form();
            await p.clock.runFor(1500);
            const nachher = await form();
            const ganz = abstand(vorher, nachher);
            assert.ok(ganz > 1, `the wave changes the shape: ${ganz}`);
            assert.ok(abstand(mitte, vorher) > 0.15 * ganz && abstand(mitte, nachher) > 0.15 * ganz, `middle ${abstand(mitte, vorher)} / ${abstand(mitte, nachher)} of ${ganz}`);
        } finally {
            await kontext.close();
        }
    });

    it("keeps the canvas to at most twice its size at a device scale factor of 3", async () => {
        const kontext = await browser.newContext({ viewport: { width: 940, height: 1000 }, deviceScaleFactor: 3 });
        const p = await kontext.newPage();
        try {
            await p.goto(dancer.url);
            await p.locator(".app .figur canvas.figur3d").waitFor({ timeout: 20_000 });
            // A fresh canvas is 300 × 150 until the stage sizes it; wait for the stage's first sizing.
            await p.waitForFunction(
                () => {
                    const c = document.querySelector(".app .figur canvas.figur3d");
                    return c !== null && c.clientWidth > 0 && c.width >= 2 * c.clientWidth - 1;
                },
                null,
                { timeout: 20_000 },
            );
            const g = await p.evaluate(() => {
                const c = document.querySelector(".app .figur canvas.figur3d");
                return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight, dpr: devicePixelRatio };
            });
            assert.equal(g.dpr, 3);
            assert.ok(g.w <= 2 * g.cw + 1 && g.h <= 2 * g.ch + 1 && g.w >= 2 * g.cw - 1, JSON.stringify(g));
        } finally {
            await kontext.close();
        }
    });

    it("logs a blocked model and keeps the page working", async () => {
        await setting("companion", "lehrling");
        await page.route("**/ruzevozodezira.glb", (r) => r.abort());
        try {
            await neuLaden();
            await warteBis(() => warnungen.includes("Figur3D: Modell nicht verfügbar"), `the blocked model's warning (seen: ${warnungen.join(" | ")})`, { ms: 10_000 });
            await offen();
            await page.locator(".app").hover();
            await page.getByRole("button", { name: "Figuren", exact: true }).click();
            await page.getByRole("menu", { name: "Avatar-Aktionen" }).waitFor();
            await page.keyboard.press("Escape");
        } finally {
            await page.unroute("**/ruzevozodezira.glb");
        }
    });

    it("switches twenty times between a 3D and a frame figure without a WebGL context warning", async () => {
        await setting("companion", "zora");
        await neuLaden();
        await gezeichnet();
        warnungen.length = 0;
        // The figure choice in the settings' group "Figur & Aussehen".
        await page.locator(".app").hover();
        const weitere = page.getByRole("button", { name: "Weitere Einstellungen" });
        if (!(await weitere.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await weitere.click();
        await page.locator(".panel-host .gruppen-leiste").getByRole("button", { name: "Figur & Aussehen" }).click();
        const knopf = (name) => page.locator(".persona-panel .figuren-wahl").getByRole("button", { name, exact: true });
        await knopf("Zora").waitFor();
        for (let i = 0; i < 10; i++) {
            await knopf("Quonda").click();
            await page.locator(".app .figur .daumenkino, .app .figur img.figur-bild").first().waitFor();
            await page.locator(".app .figur canvas.figur3d").waitFor({ state: "detached" });
            await knopf(NAMEN.zora).click();
            await page.locator(".app .figur canvas.figur3d").waitFor();
            await page.waitForFunction(() => (document.querySelector(".app .figur canvas.figur3d")?.width ?? 0) > 0);
        }
        await gezeichnet();
        const webgl = warnungen.filter((w) => /WebGL|context/i.test(w));
        assert.deepEqual(webgl, []);
        assert.deepEqual(pageErrors, []);
        await page.keyboard.press("Escape");
    });
});

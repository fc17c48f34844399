// The navigation in the overlay as a person uses it: the spiral around the figure (opening a ring, turning
// it with the wheel, dragging an area into another one, the cover thumbnails) and the carousel at the top
// and at either side (lens, click, the lens settings), switched through the "Navigation" tile. The case seeds
// its own areas on a fresh host; pictures and positions are read once what moves by the frame has come to rest.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { oberflaecheOeffnen, stehtStill, testAction, warteBis, ersterStartBereit } from "../rig.mjs";

const { dancer, out } = hostPages();
const AREAS = [
    ["e2e-alpha", null, "Alpha", 10],
    ["e2e-beta", null, "Beta", 11],
    ["e2e-gamma", "e2e-alpha", "Gamma", 0],
    ["e2e-delta", "e2e-alpha", "Delta", 1],
    ["e2e-epsilon", "e2e-beta", "Epsilon", 0],
];

describe("the navigation", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const sql = (query, values = []) => call("sql_select", { db, query, values });
    const knoten = (id) => page.locator(`.orbit .orbit-node[data-node-id="${id}"]`).first();
    const mitte = async (loc) => {
        const b = await loc.boundingBox();
        return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
    };
    /** The middle once the lens has stopped moving it. */
    const ruhigeMitte = async (loc) => {
        const b = await stehtStill(loc);
        return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
    };
    /** Once every node of the ring around the figure keeps its place. */
    const ringRuhig = async () => {
        for (const k of await page.locator(".orbit > .orbit-buehne > .orbit-node").all()) await stehtStill(k);
    };
    /** The colour of one screen pixel, decoded by the page itself. */
    const pixel = async (x, y) => {
        const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 } });
        return page.evaluate(async (b64) => {
            const bild = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
            const c = new OffscreenCanvas(1, 1).getContext("2d");
            c.drawImage(bild, 0, 0);
            return [...c.getImageData(0, 0, 1, 1).data.slice(0, 3)];
        }, png.toString("base64"));
    };
    const oeffnen = async () => {
        const f = await mitte(page.locator(".app .figur"));
        await page.mouse.move(f.x, f.y);
        await page.locator(".orbit").waitFor();
    };
    const menue = async (eintrag) => {
        await page.getByRole("button", { name: "Navigation", exact: true }).click();
        await page.locator(".nav-menue").getByRole("menuitemradio", { name: eintrag }).click();
    };

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 940, height: 1000 }, reducedMotion: "reduce", locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await settingIn(page, db, "language", "de");
        await ersterStartBereit(page);
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        await settingIn(page, db, "letzter_pfad", "[]");
        for (const [id, parent, label, position] of AREAS) {
            await call("sql_execute", {
                db,
                query: "INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position) VALUES ($1, $2, $3, 'branch', '🚀', 'blue', $4)",
                values: [id, parent, label, position],
            });
        }
        // A plain red cover for Alpha, stored the way the gallery stores imported pictures.
        const rot = await page.evaluate(async () => {
            const c = new OffscreenCanvas(200, 150);
            const g = c.getContext("2d");
            g.fillStyle = "#e02020";
            g.fillRect(0, 0, 200, 150);
            const b = new Uint8Array(await (await c.convertToBlob({ type: "image/png" })).arrayBuffer());
            return btoa(String.fromCharCode(...b));
        });
        const pfad = await call("import_image_bytes", { nodeId: "e2e-alpha", base64Png: rot });
        await call("sql_execute", { db, query: "UPDATE orbit_nodes SET cover_path = $1 WHERE id = 'e2e-alpha'", values: [typeof pfad === "string" ? pfad : pfad.path] });
        await page.evaluate(() => localStorage.setItem("quonda.navModus", "spirale"));
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
    });

    after(async () => {
        if (db) await sql("DELETE FROM orbit_nodes WHERE id LIKE 'e2e-%'").catch(() => {});
        await page?.evaluate(() => ["quonda.navModus", "quonda.navSeite", "nav-lupe"].forEach((k) => localStorage.removeItem(k))).catch(() => {});
        if (db) await settingIn(page, db, "letzter_pfad", "[]").catch(() => {});
        await browser?.close();
    });

    it("shows the ring around the figure on hover, with the cover as the node's picture", async () => {
        await oeffnen();
        await knoten("e2e-alpha").waitFor();
        await ringRuhig();
        await page.screenshot({ path: join(out, "nav-spirale.png") });
        const ring = page.locator(".orbit > .orbit-buehne > .orbit-node:not(.punkt)");
        assert.equal(await ring.count(), 10);
        // The ring surrounds the figure: nodes left of it, right of it and above it.
        const f = await mitte(page.locator(".app .figur"));
        const lagen = await Promise.all((await ring.all()).map(mitte));
        assert.ok(lagen.some((p) => p.x < f.x - 180) && lagen.some((p) => p.x > f.x + 180) && lagen.some((p) => p.y < f.y - 180), JSON.stringify({ f, lagen }));
        await page.locator('.orbit-node[data-node-id="e2e-alpha"] img.orbit-bild').waitFor();
        // The picture is painted once it has loaded and decoded.
        const c = await ruhigeMitte(page.locator('.orbit-node[data-node-id="e2e-alpha"] .orbit-kugel'));
        let farbe;
        await warteBis(async () => {
            farbe = await pixel(Math.round(c.x), Math.round(c.y));
            return farbe[0] > 180 && farbe[1] < 80 && farbe[2] < 80;
        }, "the red cover in Alpha's ball", { ms: 10_000, alle: 200 }).catch(() => {});
        const [r, g, b] = farbe;
        assert.ok(r > 180 && g < 80 && b < 80, `cover pixel ${[r, g, b]}`);
    });

    it("opens the moons of an area with a click and turns them with the wheel", async () => {
        await knoten("e2e-alpha").click();
        await page.locator(".orbit .orbit-node.active[data-node-id='e2e-alpha']").waitFor();
        await knoten("e2e-gamma").waitFor();
        await ringRuhig();
        await page.screenshot({ path: join(out, "nav-spirale-pfad.png") });
        const vorher = await mitte(knoten("e2e-gamma"));
        // Over Alpha's moon ring (two areas), on its far side from the figure: a wheel step turns its areas.
        const a = await mitte(knoten("e2e-alpha"));
        const f = await mitte(page.locator(".app .figur"));
        const l = Math.hypot(a.x - f.x, a.y - f.y);
        await page.mouse.move(a.x + ((a.x - f.x) / l) * 80, a.y + ((a.y - f.y) / l) * 80);
        await page.mouse.wheel(0, 120);
        // The ring turns in the next frames: wait for Gamma to have moved, then for it to stand.
        await warteBis(async () => {
            const m = await mitte(knoten("e2e-gamma"));
            return Math.hypot(m.x - vorher.x, m.y - vorher.y) > 20;
        }, "Gamma turned with the wheel", { ms: 10_000 }).catch(() => {});
        const nachher = await ruhigeMitte(knoten("e2e-gamma"));
        assert.ok(Math.hypot(nachher.x - vorher.x, nachher.y - vorher.y) > 20, JSON.stringify({ vorher, nachher }));
    });

    it("moves an area dropped onto another one after asking, and nothing when dropped in free space", async () => {
        const gamma = await mitte(knoten("e2e-gamma"));
        // Free space first: the node snaps back and the database keeps its parent.
        await page.mouse.move(gamma.x, gamma.y);
        await page.mouse.down();
        await page.mouse.move(gamma.x + 30, gamma.y + 30, { steps: 4 });
        await page.mouse.move(30, 500, { steps: 6 });
        await page.mouse.up();
        // Dropped: no node is dragged any more and Gamma is back in its place.
        await page.locator(".orbit-node.dragging").waitFor({ state: "detached" });
        await ringRuhig();
        assert.deepEqual(await sql("SELECT parent_id FROM orbit_nodes WHERE id = 'e2e-gamma'"), [{ parent_id: "e2e-alpha" }]);

        await testAction("dialog", { kind: "message", answer: "ok" });
        const g2 = await mitte(knoten("e2e-gamma"));
        const beta = await mitte(knoten("e2e-beta"));
        await page.mouse.move(g2.x, g2.y);
        await page.mouse.down();
        await page.mouse.move(g2.x + 20, g2.y + 20, { steps: 4 });
        await page.mouse.move(beta.x, beta.y, { steps: 10 });
        await page.locator(".orbit-node.drop-ziel[data-node-id='e2e-beta']").waitFor();
        await page.mouse.up();
        await page.waitForFunction(
            async () => {
                const q = window.__QUONDA_HOST__;
                const d = await q.invoke("sql_laden", { db: await q.invoke("profil_db_url") });
                const r = await q.invoke("sql_select", { db: d, query: "SELECT parent_id FROM orbit_nodes WHERE id = 'e2e-gamma'", values: [] });
                return r[0]?.parent_id === "e2e-beta";
            },
            null,
            { polling: 200, timeout: 5000 },
        );
    });

    it("continues the ring as a spiral when more roots come than fit", async () => {
        for (let i = 0; i < 4; i++) {
            await call("sql_execute", {
                db,
                query: "INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position) VALUES ($1, NULL, $2, 'branch', '✨', 'gold', $3)",
                values: [`e2e-mehr-${i}`, `Mehr ${i + 1}`, 20 + i],
            });
        }
        await settingIn(page, db, "letzter_pfad", "[]");
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await oeffnen();
        await knoten("e2e-mehr-3").waitFor();
        await ringRuhig();
        const f = await mitte(page.locator(".app .figur"));
        const ring = await Promise.all((await page.locator(".orbit > .orbit-buehne > .orbit-node:not(.punkt)").all()).map(mitte));
        assert.equal(ring.length, 14);
        const r = ring.map((p) => Math.hypot(p.x - f.x, p.y - f.y));
        assert.ok(r[13] > r[0] + 20, `radii ${r.map(Math.round)}`);
        for (const p of ring) assert.ok(p.x > 0 && p.x < 940 && p.y > 0 && p.y < 1000, JSON.stringify(p));
        await page.screenshot({ path: join(out, "nav-spirale-ueberlauf.png") });
    });

    it("switches to the top bar, magnifies under the pointer and selects with a click", async () => {
        await menue("Waagerecht");
        await page.locator(".app.nav-waag .milchstrasse.horizontal").waitFor();
        const sonne = page.locator(".ms-punkt[data-node-id='e2e-beta']");
        await sonne.waitFor();
        const klein = (await sonne.boundingBox()).width;
        const c = await mitte(sonne);
        await page.mouse.move(c.x, c.y);
        // The lens grows under the pointer frame by frame: wait for it to have grown, then to stand.
        await warteBis(async () => (await sonne.boundingBox()).width > klein * 1.3, "the lens over Beta's sun", { ms: 10_000 }).catch(() => {});
        const gross = (await stehtStill(sonne)).width;
        assert.ok(gross > klein * 1.3, `lens: ${klein} → ${gross}`);
        await page.locator(".ms-name").waitFor();
        await page.screenshot({ path: join(out, "nav-waagerecht.png") });
        // Beta is on the path since the move; a click on the sun of Alpha makes Alpha the current area.
        // The lens moves the suns while the pointer travels: click where Alpha stands once it has settled, and
        // again if the press met it still moving.
        const alphaSonne = page.locator(".ms-punkt[data-node-id='e2e-alpha']");
        const aktiv = page.locator(".ms-punkt.aktiv[data-node-id='e2e-alpha'][data-jetzt]");
        const alpha = await mitte(alphaSonne);
        await page.mouse.move(alpha.x, alpha.y);
        for (let versuch = 0; versuch < 3; versuch++) {
            const jetzt = await ruhigeMitte(alphaSonne);
            await page.mouse.click(jetzt.x, jetzt.y);
            try {
                await aktiv.waitFor({ timeout: 4000 });
                break;
            } catch (e) {
                if (versuch === 2) throw e;
            }
        }
    });

    it("stores the lens settings from the popover beside the parts", async () => {
        const sonne = await mitte(page.locator(".ms-punkt[data-node-id='n-chronik']"));
        await page.mouse.move(sonne.x, sonne.y);
        await stehtStill(page.locator(".ms-punkt[data-node-id='n-chronik']"));
        // Just beside the sun's edge, still on the bar.
        const box = await page.locator(".ms-punkt[data-node-id='n-chronik']").boundingBox();
        await page.mouse.click(box.x - 6, box.y + box.height / 2, { button: "right" });
        const pop = page.getByRole("dialog", { name: "Navigation" });
        await pop.waitFor();
        assert.equal(await pop.getByRole("button", { name: "Zurücksetzen" }).isDisabled(), true);
        const regler = pop.getByRole("slider", { name: "Lupe" });
        await regler.focus();
        for (let i = 0; i < 5; i++) await page.keyboard.press("ArrowRight");
        await page.waitForFunction(() => JSON.parse(localStorage.getItem("nav-lupe") ?? "{}").lupe === 3);
        assert.match(await pop.textContent(), /3,0×/);
        await page.screenshot({ path: join(out, "nav-lupe-popover.png") });
        await page.keyboard.press("Escape");
        await pop.waitFor({ state: "detached" });
    });

    it("puts the vertical bar on either side", async () => {
        await menue("Senkrecht");
        await page.locator(".app.nav-senk-rechts .milchstrasse.vertikal").waitFor();
        await page.mouse.move(470, 20);
        const rechts = await stehtStill(page.locator(".ms-reihe"));
        assert.ok(rechts.x + rechts.width <= 940 - 11 && rechts.x > 600, JSON.stringify(rechts));
        await page.screenshot({ path: join(out, "nav-senkrecht-rechts.png") });
        await page.getByRole("button", { name: "Navigation", exact: true }).click();
        await page.getByRole("button", { name: "Nach links" }).click();
        await page.locator(".app.nav-senk-links").waitFor();
        const links = await page.locator(".ms-reihe").boundingBox();
        assert.ok(links.x >= 11 && links.x < 20, JSON.stringify(links));
        assert.equal(await page.evaluate(() => [localStorage.getItem("quonda.navModus"), localStorage.getItem("quonda.navSeite")].join()), "vertikal,links");
        await page.screenshot({ path: join(out, "nav-senkrecht-links.png") });
        await page.getByRole("button", { name: "Navigation", exact: true }).click();
        await page.screenshot({ path: join(out, "nav-menue.png") });
        await page.locator(".nav-menue").getByRole("menuitemradio", { name: "Spirale" }).click();
        await page.locator(".orbit").waitFor();
        assert.deepEqual(pageErrors, []);
    });
    it("leaves every node reachable beside the open chat bubble, in the overlay and in windows of three sizes", async () => {
        for (const [breite, hoehe] of [[940, 1000], [1024, 700], [1440, 900], [1920, 1080]]) {
            await page.setViewportSize({ width: breite, height: hoehe });
            await page.reload();
            await page.waitForFunction(() => "__QUONDA_HOST__" in window);
            await oberflaecheOeffnen(page);
            await page.locator(".chat-blase").waitFor();
            await knoten("e2e-alpha").waitFor();
            await ringRuhig();
            const lage = await stehtStill(page.locator(".chat-blase"));
            // Each node's centre (the ring's, the moons' and the small preview points') hits that node.
            const verdeckt = await page.evaluate(() =>
                [...document.querySelectorAll(".orbit-node")].flatMap((n) => {
                    const r = n.getBoundingClientRect();
                    const hier = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
                    return hier?.closest(".orbit-node") === n ? [] : [`${n.dataset.nodeId} under ${hier?.className}`];
                }),
            );
            await page.screenshot({ path: join(out, `nav-blase-${breite}x${hoehe}.png`) });
            assert.deepEqual(verdeckt, [], `${breite} x ${hoehe}`);
            // The bubble lies off the figure's box, whose press starts dragging the figure.
            const f = await page.locator(".app .figur").boundingBox();
            const frei = lage.y + lage.height <= f.y || lage.x + lage.width <= f.x || lage.x >= f.x + f.width;
            assert.ok(frei, `${breite} x ${hoehe}: the bubble ${JSON.stringify(lage)} lies over the figure ${JSON.stringify(f)}`);
        }
        await page.setViewportSize({ width: 940, height: 1000 });
        assert.deepEqual(pageErrors, []);
    });
});

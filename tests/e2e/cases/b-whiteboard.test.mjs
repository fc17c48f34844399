// The whiteboard as a person uses it, against the real database: opened from the chat path beside the
// chat; notes made, written, coloured, dragged, resized, selected with the band, grouped and connected;
// drawing, erasing and clearing; undo and redo with the keys; a reload that keeps board and camera;
// another area with its own board; and a deleted area whose notes show up as not placed. Seeds its two
// areas and removes them at the end.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { ersterStartBereit, oberflaecheOeffnen, ruhigBis } from "../rig.mjs";

const { dancer, out } = hostPages();
const A = "e2e-wb-atelier";
const B = "e2e-wb-bibliothek";
const TITEL = "Whiteboard: Notizen & Skizzen für diesen Bereich";

describe("the whiteboard", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const sql = (query, values = []) => call("sql_select", { db, query, values });
    const exec = (query, values = []) => call("sql_execute", { db, query, values });
    const bild = (name) => page.screenshot({ path: join(out, name) });
    const blatt = () => page.locator(".wb-blatt");
    const flaeche = () => blatt().locator(".wb-flaeche");
    const notizen = () => blatt().locator(".wb-notiz");
    const knopf = (name) => blatt().getByRole("button", { name, exact: true });
    const row = (label) => page.locator(".side-zeile", { has: page.locator(".label", { hasText: new RegExp(`^${label}$`) }) });
    const box = async (loc) => loc.boundingBox();
    const mitte = async (loc) => {
        const b = await box(loc);
        return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
    };
    /** The colour of one screen pixel, decoded by the page itself. */
    const pixel = async (x, y) => {
        const png = await page.screenshot({ clip: { x: Math.round(x), y: Math.round(y), width: 1, height: 1 } });
        return page.evaluate(async (b64) => {
            const b = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
            const c = new OffscreenCanvas(1, 1).getContext("2d");
            c.drawImage(b, 0, 0);
            return [...c.getImageData(0, 0, 1, 1).data.slice(0, 3)];
        }, png.toString("base64"));
    };
    const ziehen = async (von, nach, mods = []) => {
        for (const m of mods) await page.keyboard.down(m);
        await page.mouse.move(von.x, von.y);
        await page.mouse.down();
        await page.mouse.move((von.x + nach.x) / 2, (von.y + nach.y) / 2, { steps: 4 });
        await page.mouse.move(nach.x, nach.y, { steps: 4 });
        await page.mouse.up();
        for (const m of mods) await page.keyboard.up(m);
    };
    /** The screen point of a world point on the open board. */
    const bildschirm = async (wx, wy) => {
        const f = await box(flaeche());
        const k = await page.evaluate(() => {
            const t = document.querySelector(".wb-blatt .wb-welt").style.transform;
            const m = /translate\(([-\d.e]+)px, ([-\d.e]+)px\) scale\(([-\d.e]+)\)/.exec(t);
            return { x: Number(m[1]), y: Number(m[2]), scale: Number(m[3]) };
        });
        return { x: f.x + k.x + wx * k.scale, y: f.y + k.y + wy * k.scale };
    };
    const warteBis = async (query, values, erwartet) => {
        let zuletzt;
        for (let i = 0; i < 50; i++) {
            zuletzt = await sql(query, values);
            if (JSON.stringify(zuletzt) === JSON.stringify(erwartet)) return;
            await page.waitForTimeout(100);
        }
        assert.deepEqual(zuletzt, erwartet);
    };
    const notizZeilen = (node) =>
        sql(
            "SELECT o.text, p.color, p.x, p.y, p.w, p.h FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'note' ORDER BY p.created_at, o.id",
            [node],
        );
    const bereichOeffnen = async (label) => {
        await oberflaecheOeffnen(page);
        if (!(await page.locator(".side-tree").isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await row(label).locator(".label").click();
        await row(label).and(page.locator(".aktuell")).waitFor();
        await page.locator(".side-tree").getByRole("button", { name: "Seitenleiste schließen" }).click();
    };

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1920, height: 1080 }, reducedMotion: "reduce" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await ersterStartBereit(page);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        for (const [key, value] of [["language", "de"], ["ollama_url", "http://127.0.0.1:9"], ["letzter_pfad", "[]"]]) await settingIn(page, db, key, value);
        await exec("DELETE FROM objects WHERE NOT EXISTS (SELECT 1 FROM placements p WHERE p.object_id = objects.id)");
        for (const [id, label, pos] of [[A, "Atelier", 95], [B, "Bibliothek", 96]])
            await exec("INSERT INTO orbit_nodes (id, parent_id, label, type, position) VALUES ($1, 'n-inseln', $2, 'branch', $3)", [id, label, pos]);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor();
        await bereichOeffnen("Atelier");
    });

    after(async () => {
        if (db) {
            await exec("DELETE FROM relations WHERE from_id IN (SELECT object_id FROM placements WHERE view_id LIKE 'e2e-wb-%')").catch(() => {});
            await exec("DELETE FROM objects WHERE id IN (SELECT object_id FROM placements WHERE view_id LIKE 'e2e-wb-%')").catch(() => {});
            await exec("DELETE FROM placements WHERE view_id LIKE 'e2e-wb-%'").catch(() => {});
            await exec("DELETE FROM orbit_nodes WHERE id LIKE 'e2e-wb-%'").catch(() => {});
        }
        await browser?.close();
    });

    it("opens an empty board beside the chat from the chat path", async () => {
        await page.locator(".chat-pfad").getByTitle(TITEL).click();
        await blatt().waitFor();
        await blatt().getByText("Noch leer —", { exact: false }).waitFor();
        assert.match(await blatt().locator(".wb-leer-text").textContent(), /^Noch leer — Notiz, Bild oder der Stift links in der Werkzeugspalte\.Noch keine Verbindungen\. Strg \+ Scrollen zum Zoomen, 1 zeigt alles\.$/);
        await blatt().getByTitle("Whiteboard schließen").waitFor();
        const chat = await box(page.locator(".chat-blase"));
        const b = await box(blatt());
        assert.ok(b.x + b.width <= chat.x || b.x >= chat.x + chat.width, JSON.stringify({ chat, b }));
        await bild("wb-leer.png");
        assert.deepEqual(pageErrors, []);
    });

    it("makes notes, writes, colours, drags and resizes them", async () => {
        for (let i = 0; i < 5; i++) await knopf("Notiz").click();
        await page.waitForFunction(() => document.querySelectorAll(".wb-blatt .wb-notiz").length === 5);
        await warteBis("SELECT COUNT(*) AS n FROM placements WHERE view_id = $1", [A], [{ n: 5 }]);
        assert.deepEqual(
            (await sql("SELECT x, y, w, h, color FROM placements WHERE view_id = $1 ORDER BY z", [A])).map((r) => [r.x, r.y, r.w, r.h, r.color]),
            [0, 1, 2, 3, 4].map((n) => [60 + 26 * n, 80 + 26 * n, 210, 170, "yellow"]),
        );
        // Spread them out by dragging, the topmost first.
        const ziele = [[20, 20], [260, 20], [20, 220], [260, 220], [20, 420]];
        for (let i = 4; i >= 0; i--) {
            const b = await box(notizen().nth(i));
            const von = { x: b.x + b.width / 2, y: b.y + 40 };
            const nach = await bildschirm(ziele[i][0] + 105, ziele[i][1] + 40);
            await ziehen(von, nach);
            await page.keyboard.press("Escape");
        }
        const orte = "SELECT x, y FROM placements WHERE view_id = $1 ORDER BY x, y";
        await warteBis(orte, [A], [[20, 20], [20, 220], [20, 420], [260, 20], [260, 220]].map(([x, y]) => ({ x, y })));

        // Writing: saved after the pause, shown on the paper.
        await notizen().nth(0).locator(".wb-notiz-text").dblclick();
        await page.keyboard.type("Farben mischen");
        await warteBis("SELECT o.text FROM objects o JOIN placements p ON p.object_id = o.id WHERE p.view_id = $1 AND p.x = 20 AND p.y = 20", [A], [{ text: "Farben mischen" }]);
        await page.keyboard.press("Escape");
        await notizen().nth(0).getByText("Farben mischen").waitFor();
        // The second Escape clears the selection, which would put the context bar over the next notes.
        await page.keyboard.press("Escape");
        await blatt().locator(".wb-leiste").waitFor({ state: "detached" });

        for (const [i, farbe] of [[1, "Rosa"], [2, "Blau"], [3, "Grün"], [4, "Weiß"]]) {
            await notizen().nth(i).hover();
            await notizen().nth(i).getByRole("button", { name: farbe }).click();
        }
        await warteBis(
            "SELECT x, y, color FROM placements WHERE view_id = $1 ORDER BY x, y",
            [A],
            [[20, 20, "yellow"], [20, 220, "blue"], [20, 420, "white"], [260, 20, "pink"], [260, 220, "green"]].map(([x, y, color]) => ({ x, y, color })),
        );

        // Resize: never below the smallest note.
        const g = await mitte(notizen().nth(4).locator(".wb-griff"));
        await ziehen(g, { x: g.x + 60, y: g.y + 40 });
        await warteBis("SELECT w, h FROM placements WHERE view_id = $1 AND x = 20 AND y = 420", [A], [{ w: 270, h: 210 }]);
        await ziehen({ x: g.x + 60, y: g.y + 40 }, { x: g.x - 400, y: g.y - 400 });
        await warteBis("SELECT w, h FROM placements WHERE view_id = $1 AND x = 20 AND y = 420", [A], [{ w: 150, h: 110 }]);

        await page.mouse.move(10, 10);
        // A yellow note is yellow on screen.
        const gelb = await bildschirm(20 + 180, 20 + 150);
        const [r, gr, bl] = await pixel(gelb.x, gelb.y);
        assert.ok(r > 220 && gr > 190 && bl < 150, `note pixel ${[r, gr, bl]}`);
        await bild("wb-notizen-farben.png");
        assert.deepEqual(pageErrors, []);
    });

    it("selects with the band, groups, connects and undoes with the keys", async () => {
        // A band over the two upper notes.
        await ziehen(await bildschirm(10, 5), await bildschirm(490, 100));
        await blatt().getByText("2 ausgewählt").waitFor();
        await bild("wb-auswahl-leiste.png");
        await blatt().locator(".wb-leiste").getByRole("button", { name: "Gruppieren  (Strg+G)" }).click();
        await warteBis("SELECT COUNT(DISTINCT group_id) AS g, COUNT(group_id) AS n FROM placements WHERE view_id = $1 AND y = 20", [A], [{ g: 1, n: 2 }]);
        await blatt().locator(".wb-leiste").getByRole("button", { name: "Verbinden" }).click();
        await warteBis("SELECT kind FROM relations WHERE from_id IN (SELECT object_id FROM placements WHERE view_id = $1)", [A], [{ kind: "verbunden_mit" }]);
        await blatt().locator(".wb-linie").waitFor();
        // A group moves as one.
        const n0 = await box(notizen().nth(0));
        await ziehen({ x: n0.x + 100, y: n0.y + 60 }, { x: n0.x + 100, y: n0.y + 120 });
        await warteBis("SELECT COUNT(*) AS n FROM placements WHERE view_id = $1 AND y = 80", [A], [{ n: 2 }]);
        await page.keyboard.press("Control+z");
        await warteBis("SELECT COUNT(*) AS n FROM placements WHERE view_id = $1 AND y = 20", [A], [{ n: 2 }]);
        await page.keyboard.press("Control+Shift+z");
        await warteBis("SELECT COUNT(*) AS n FROM placements WHERE view_id = $1 AND y = 80", [A], [{ n: 2 }]);
        await bild("wb-verbindung.png");

        // Removing both takes the line from the database; undo brings both and the line back.
        await page.keyboard.press("Delete");
        await warteBis("SELECT COUNT(*) AS n FROM placements WHERE view_id = $1", [A], [{ n: 3 }]);
        await warteBis("SELECT COUNT(*) AS n FROM relations WHERE from_id IN (SELECT id FROM objects WHERE text = 'Farben mischen') OR to_id IN (SELECT id FROM objects WHERE text = 'Farben mischen')", [], [{ n: 0 }]);
        await page.keyboard.press("Control+z");
        await warteBis("SELECT COUNT(*) AS n FROM placements WHERE view_id = $1", [A], [{ n: 5 }]);
        await warteBis("SELECT COUNT(*) AS n FROM relations WHERE from_id IN (SELECT object_id FROM placements WHERE view_id = $1)", [A], [{ n: 1 }]);
        await blatt().locator(".wb-linie").waitFor();

        // A click on the line removes it (the removed notes left the selection).
        assert.equal(await blatt().locator(".wb-leiste").count(), 0);
        const wl = await page.evaluate(() => {
            const pfad = document.querySelector(".wb-blatt .wb-linie-treffer");
            const p = pfad.getPointAtLength(pfad.getTotalLength() / 2);
            return { x: p.x, y: p.y };
        });
        const mitteLinie = await bildschirm(wl.x, wl.y);
        await page.mouse.click(mitteLinie.x, mitteLinie.y);
        await warteBis("SELECT COUNT(*) AS n FROM relations WHERE from_id IN (SELECT object_id FROM placements WHERE view_id = $1)", [A], [{ n: 0 }]);
        await page.keyboard.press("Control+z");
        await warteBis("SELECT COUNT(*) AS n FROM relations WHERE from_id IN (SELECT object_id FROM placements WHERE view_id = $1)", [A], [{ n: 1 }]);
        assert.deepEqual(pageErrors, []);
    });

    it("draws, erases, takes back and clears strokes", async () => {
        const striche = "SELECT COUNT(*) AS n FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'drawing'";
        await knopf("Zeichnen").click();
        await page.locator(".wb-popover").waitFor();
        const a = await bildschirm(100, 650);
        await ziehen(a, { x: a.x + 240, y: a.y + 60 });
        await warteBis("SELECT p.color FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1 AND o.kind = 'drawing'", [A], [{ color: "#ff3b30" }]);
        const meta = JSON.parse((await sql("SELECT meta FROM objects WHERE kind = 'drawing' AND id IN (SELECT object_id FROM placements WHERE view_id = $1)", [A]))[0].meta);
        assert.equal(meta.strokeWidth, 4);
        assert.ok(meta.points.length >= 2);
        // A single click draws nothing.
        await page.mouse.click(a.x + 300, a.y - 150);
        await page.waitForTimeout(200);
        await warteBis(striche, [A], [{ n: 1 }]);
        const mitteStrich = { x: a.x + 120, y: a.y + 30 };
        await page.mouse.move(10, 10);
        const [r, g, b] = await pixel(mitteStrich.x, mitteStrich.y);
        assert.ok(r > 200 && g < 100 && b < 100, `stroke pixel ${[r, g, b]}`);
        await bild("wb-zeichnung.png");

        await knopf("Radieren").click();
        await page.mouse.click(mitteStrich.x, mitteStrich.y);
        await warteBis(striche, [A], [{ n: 0 }]);
        await page.keyboard.press("Control+z");
        await warteBis(striche, [A], [{ n: 1 }]);
        await knopf("Zeichnen").click();
        await ziehen(await bildschirm(350, 450), await bildschirm(420, 520));
        await warteBis(striche, [A], [{ n: 2 }]);
        await page.locator(".wb-popover").getByRole("button", { name: "Undo" }).click();
        await warteBis(striche, [A], [{ n: 1 }]);
        await page.locator(".wb-popover").getByRole("button", { name: "Leeren" }).click();
        await warteBis(striche, [A], [{ n: 0 }]);
        await page.keyboard.press("Control+z");
        await warteBis(striche, [A], [{ n: 1 }]);
        await knopf("Auswählen").click();
        assert.deepEqual(pageErrors, []);
    });

    it("fades the dot grid when zoomed out, shows the help and keeps board and camera over a reload", async () => {
        /** The brightest pixel around the white dot at a world point (a multiple of 26, not of 208). */
        const punkt = async (wx, wy) => {
            const p = await bildschirm(wx, wy);
            const png = await page.screenshot({ clip: { x: Math.round(p.x) - 2, y: Math.round(p.y) - 2, width: 5, height: 5 } });
            return page.evaluate(async (b64) => {
                const b = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
                const c = new OffscreenCanvas(b.width, b.height).getContext("2d");
                c.drawImage(b, 0, 0);
                const d = c.getImageData(0, 0, b.width, b.height).data;
                let hoechst = 0;
                for (let i = 0; i < d.length; i += 4) hoechst = Math.max(hoechst, d[i] + d[i + 1] + d[i + 2]);
                return hoechst;
            }, png.toString("base64"));
        };
        await page.mouse.move(10, 10);
        const nah = await punkt(26 * 17, 26 * 21);
        for (let i = 0; i < 5; i++) await page.keyboard.press("-");
        await page.waitForFunction(() => Number(document.querySelector(".wb-blatt .wb-flaeche").dataset.scale) < 0.3);
        await ruhigBis(page);
        const fern = await punkt(26 * 39, 26 * 3);
        const leer = await punkt(26 * 39 + 13, 26 * 3 + 13);
        assert.ok(nah > fern + 15 && Math.abs(fern - leer) < 8, `dots ${nah} → ${fern} (background ${leer})`);
        const weit = await flaeche().getAttribute("data-scale");
        await page.keyboard.press("1");
        await page.waitForFunction((s) => document.querySelector(".wb-blatt .wb-flaeche").dataset.scale !== s, weit);
        await blatt().locator(".wb-karte-mini").waitFor();
        await ruhigBis(page);
        const scale = await flaeche().getAttribute("data-scale");
        await bild("wb-minikarte.png");

        await knopf("Hilfe").click();
        await blatt().getByRole("dialog", { name: "Hilfe" }).waitFor();
        assert.equal(await blatt().locator(".wb-hilfe section").count(), 9);
        assert.equal(await blatt().locator(".wb-hilfe kbd", { hasText: "Strg" }).count() > 5, true);
        await bild("wb-hilfe.png");
        await blatt().getByRole("dialog", { name: "Hilfe" }).getByRole("button", { name: "Schließen" }).click();

        // The board keeps its camera a moment after the last change.
        await page.waitForFunction(
            ([id, s]) => JSON.parse(localStorage.getItem(`quonda.wbBlick.${id}`) ?? "null")?.scale.toFixed(3) === s,
            [A, scale],
        );
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor();
        await bereichOeffnen("Atelier");
        await page.locator(".chat-pfad").getByTitle(TITEL).click();
        await page.waitForFunction(() => document.querySelectorAll(".wb-blatt .wb-notiz").length === 5);
        assert.equal(await flaeche().getAttribute("data-scale"), scale);
        await blatt().locator(".wb-linie").waitFor();
        await blatt().locator(".wb-zeichnung").waitFor();
        await blatt().getByText("Farben mischen").waitFor();
        assert.deepEqual(pageErrors, []);
    });

    it("another area has its own board", async () => {
        await bereichOeffnen("Bibliothek");
        await blatt().waitFor({ state: "detached" });
        await page.locator(".chat-pfad").getByTitle(TITEL).click();
        await blatt().getByText("Noch leer —", { exact: false }).waitFor();
        assert.equal(await notizen().count(), 0);
        await bild("wb-blatt-neben-chat.png");
        await blatt().getByTitle("Whiteboard schließen").click();
        await blatt().waitFor({ state: "detached" });
    });

    it("after its area is deleted, a note is listed as not placed and can be put back", async () => {
        await oberflaecheOeffnen(page);
        if (!(await page.locator(".side-tree").isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await row("Atelier").locator(".label").click({ button: "right" });
        const panel = page.locator(".panel-host");
        await panel.getByRole("button", { name: "Löschen", exact: true }).click();
        await panel.getByRole("button", { name: "Wirklich löschen?" }).click();
        await row("Atelier").waitFor({ state: "detached" });
        const np = page.locator(".nicht-platziert");
        await np.locator(".np-zeile", { hasText: "Farben mischen" }).waitFor();
        // Bibliothek is still the open area: the thought goes back onto its board.
        await row("Bibliothek").and(page.locator(".aktuell")).waitFor();
        await np.locator(".np-zeile", { hasText: "Farben mischen" }).getByRole("button", { name: "zurücklegen" }).click();
        await np.locator(".np-zeile", { hasText: "Farben mischen" }).waitFor({ state: "detached" });
        await warteBis("SELECT o.text FROM placements p JOIN objects o ON o.id = p.object_id WHERE p.view_id = $1", [B], [{ text: "Farben mischen" }]);
        assert.deepEqual(pageErrors, []);
    });

    it("shows the miniature in the world view while the board is closed", async () => {
        await page.locator(".side-tree").getByRole("button", { name: "Seitenleiste schließen" }).click();
        await bereichOeffnen("Bibliothek");
        await oberflaecheOeffnen(page);
        await page.locator(".kontroll-reihe").getByRole("button", { name: "Vollbildwelt", exact: true }).click();
        await page.locator(".wb-umgebung .wb-notiz").waitFor();
        await bild("wb-welt-miniatur.png");
        await page.locator(".wb-umgebung .wb-notiz").click();
        await page.locator(".wb-welt-panel .wb-flaeche").waitFor();
        await bild("wb-welt-panel.png");
        await page.locator(".wb-welt-panel").getByTitle("Whiteboard schließen").click();
        await page.locator(".wb-umgebung").waitFor();
        assert.deepEqual(pageErrors, []);
    });
});

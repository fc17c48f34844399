// Own figures through quonda_host with the real database and the native figure commands: a picked picture
// of a figure on white becomes a cut-out standing picture, a 2 × 4 sheet becomes eight poses, saving and
// choosing keeps the figure over a reload, a figure without a picture stands as a silhouette in its aura
// colour, export and import add a second figure, a repeated onboarding offers a new figure that is still an
// outline for painting and its start island's actions tile poses it, and deleting the companion removes its
// folder and switches back to Quonda. File dialogs are answered through the test control; the pictures are drawn by
// the test in the page.
import assert from "node:assert/strict";
import { existsSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { testAction, ersterStartBereit } from "../rig.mjs";

const { dancer, out, data } = hostPages();

/** Draws figures on white in the page: one figure per [x, y, w, h, colour]; answers PNG bytes. */
async function zeichnen(page, breite, hoehe, figuren) {
    const b64 = await page.evaluate(
        ([w, h, liste]) => {
            const c = document.createElement("canvas");
            c.width = w;
            c.height = h;
            const g = c.getContext("2d");
            g.fillStyle = "#ffffff";
            g.fillRect(0, 0, w, h);
            for (const [x, y, fw, fh, farbe] of liste) {
                g.fillStyle = farbe;
                // Head, body and legs of a simple puppet.
                g.beginPath();
                g.arc(x + fw / 2, y + fw / 4, fw / 4, 0, Math.PI * 2);
                g.fill();
                g.fillRect(x + fw / 6, y + fw / 2, (fw * 2) / 3, fh * 0.45);
                g.fillRect(x + fw / 4, y + fw / 2 + fh * 0.45, fw / 6, fh * 0.55 - fw / 2);
                g.fillRect(x + fw * 0.58, y + fw / 2 + fh * 0.45, fw / 6, fh * 0.55 - fw / 2);
            }
            return c.toDataURL("image/png").split(",")[1];
        },
        [breite, hoehe, figuren],
    );
    return Buffer.from(b64, "base64");
}

describe("own figures", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = async (key) => {
        const rows = await call("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = $1", values: [key] });
        return rows[0]?.value ?? null;
    };
    const panel = () => page.locator(".panel-host");
    const editor = () => panel().locator(".eigene-figur");
    const persona = () => panel().locator(".persona-panel");
    const figurBild = join(data, "..", "figur-auf-weiss.png");
    const sheetBild = join(data, "..", "sheet-alltag.png");
    const paket = join(data, "..", "Luna.quondafigur");

    const laden = async () => {
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    };
    const figurGruppe = async () => {
        await page.locator(".app").hover();
        const weitere = page.getByRole("button", { name: "Weitere Einstellungen" });
        if (!(await weitere.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await weitere.click();
        await panel().locator(".gruppen-leiste").getByRole("button", { name: "Figur & Aussehen" }).click();
        await persona().waitFor();
    };
    const bild = (pfad) => page.screenshot({ path: join(out, pfad) });
    /** Alpha and colour of the preview's standing picture at fractions of its size. */
    const vorschauPixel = (punkte) =>
        editor()
            .locator(".ef-buehne img")
            .evaluate(async (img, p) => {
                await img.decode();
                const c = document.createElement("canvas");
                c.width = img.naturalWidth;
                c.height = img.naturalHeight;
                const g = c.getContext("2d", { willReadFrequently: true });
                g.drawImage(img, 0, 0);
                return p.map(([fx, fy]) => Array.from(g.getImageData(Math.floor(fx * (c.width - 1)), Math.floor(fy * (c.height - 1)), 1, 1).data));
            }, punkte);
    const liste = async () => JSON.parse((await setting("eigene_figuren")) ?? "[]");

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await ersterStartBereit(page);
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        await settingIn(page, db, "language", "de");
        await settingIn(page, db, "ollama_url", "http://127.0.0.1:9");
        writeFileSync(figurBild, await zeichnen(page, 400, 600, [[120, 80, 160, 440, "#23408f"]]));
        const zellen = [];
        for (let k = 0; k < 8; k++) zellen.push([60 + (k % 4) * 380, 60 + Math.floor(k / 4) * 500, 200, 400, `hsl(${k * 45}, 70%, 40%)`]);
        writeFileSync(sheetBild, await zeichnen(page, 1536, 1024, zellen));
        await laden();
    });

    after(async () => {
        await settingIn(page, db, "companion", "quonda").catch(() => {});
        await settingIn(page, db, "eigene_figuren", "[]").catch(() => {});
        await browser?.close();
    });

    it("makes a figure from a picked picture and a sheet, saves and chooses it, and keeps it over a reload", async () => {
        await figurGruppe();
        await persona().getByRole("button", { name: "Eigene Figur anlegen" }).click();
        await editor().waitFor();
        await panel().locator(".panel-kopf", { hasText: "Eigene Figur anlegen" }).waitFor();
        await editor().getByText("Noch kein Bild").waitFor();
        await bild("eigene-figur-1-neu.png");

        // An empty file and a text file are no pictures: refused with a message, and kept nowhere.
        for (const [name, inhalt] of [["leer.png", ""], ["notiz.png", "Nur ein Text, kein Bild.\n"]]) {
            const pfad = join(data, "..", name);
            writeFileSync(pfad, inhalt);
            await testAction("dialog", { kind: "open", paths: [pfad] });
            await editor().getByRole("button", { name: "Eigenes Bild wählen" }).click();
            await editor().locator(".ef-fehler", { hasText: "Diese Datei ist kein lesbares Bild — bitte ein PNG-, JPEG- oder WebP-Bild wählen." }).waitFor();
            assert.equal(await editor().getByTitle("Selbst gewähltes Bild").count(), 0, `${name} joined the earlier pictures`);
            await editor().getByText("Noch kein Bild").waitFor();
        }
        await bild("eigene-figur-1-kein-bild.png");

        await testAction("dialog", { kind: "open", paths: [figurBild] });
        await editor().getByRole("button", { name: "Eigenes Bild wählen" }).click();
        await editor().locator(".ef-buehne img").waitFor();
        const [ecke, koerper] = await vorschauPixel([
            [0, 0],
            [0.5, 0.55],
        ]);
        assert.equal(ecke[3], 0, "the corner is transparent");
        assert.equal(koerper[3], 255, "the body is opaque");
        [0x23, 0x40, 0x8f].forEach((soll, k) => assert.ok(Math.abs(koerper[k] - soll) <= 4, `channel ${k}: ${koerper[k]}`));
        await editor().getByTitle("Selbst gewähltes Bild").waitFor();

        await testAction("dialog", { kind: "open", paths: [sheetBild] });
        await editor().locator(".ef-sheet").first().getByRole("button", { name: "Sheet wählen" }).click();
        await page.waitForFunction(() => document.querySelectorAll(".ef-pose").length === 8);
        assert.equal(await editor().locator(".ef-fehler").count(), 0);

        await editor().getByLabel("Name").fill("Luna");
        await editor().getByPlaceholder("Wie ist sie?", { exact: false }).fill("neugierig und verspielt");
        await editor().getByRole("button", { name: "Kreativ" }).click();
        await bild("eigene-figur-2-bild-und-posen.png");
        await editor().locator("section", { hasText: "3 · Weitere Posen" }).scrollIntoViewIfNeeded();
        await bild("eigene-figur-3-posen.png");
        await editor().locator("section", { hasText: "6 · Leuchten" }).scrollIntoViewIfNeeded();
        await bild("eigene-figur-4-name-stimme-leuchten.png");

        await editor().getByRole("button", { name: "Speichern und wählen" }).click();
        await persona().waitFor();
        const [luna] = await liste();
        assert.match(luna.id, /^eigen-\d+$/);
        assert.equal(luna.name, "Luna");
        assert.equal("ordner" in luna, false);
        assert.deepEqual(luna.posen, ["steht", "sitzt", "redet", "denkt", "winkt", "tanzt", "zeigt", "schlafen", "laeuft"]);
        assert.equal(await setting("companion"), luna.id);
        const ordner = await call("figur_ordner", { id: luna.id });
        assert.equal(readdirSync(ordner).filter((f) => f.endsWith(".png")).length, 9);

        await laden();
        await page.waitForFunction((id) => document.getElementById("eigene-auren")?.textContent?.includes(`[data-figur='${id}']`), luna.id);
        await figurGruppe();
        const knopf = persona().locator(".figuren-wahl").getByRole("button", { name: "Luna" });
        assert.equal(await knopf.getAttribute("aria-pressed"), "true");
        await persona().getByRole("button", { name: "Diese Figur bearbeiten" }).scrollIntoViewIfNeeded();
        await bild("eigene-figur-5-persona.png");
        assert.deepEqual(pageErrors, []);
    });

    it("exports the figure and imports it again as a second figure", async () => {
        await persona().getByRole("button", { name: "Diese Figur bearbeiten" }).click();
        await panel().locator(".panel-kopf", { hasText: "Eigene Figur bearbeiten" }).waitFor();
        await editor().locator(".ef-buehne img").waitFor();
        await page.waitForFunction(() => document.querySelectorAll(".ef-pose").length === 8);
        await bild("eigene-figur-6-bearbeiten-leuchten.png");

        await testAction("dialog", { kind: "save", path: paket });
        await editor().getByRole("button", { name: "Exportieren" }).click();
        await editor().getByRole("button", { name: "Exportiert ✓" }).waitFor();
        assert.equal(existsSync(paket), true);
        await editor().getByRole("button", { name: "Abbrechen" }).click();
        await persona().waitFor();

        await testAction("dialog", { kind: "open", paths: [paket] });
        await persona().getByRole("button", { name: "Figur importieren" }).click();
        await page.waitForFunction(() => document.querySelectorAll(".persona-panel .figuren-wahl img[data-figur^='eigen-']").length === 2);
        const [erste, zweite] = await liste();
        assert.notEqual(zweite.id, erste.id);
        assert.equal(zweite.name, "Luna");
        assert.equal(zweite.posen.length, 9);
    });

    it("saves a figure without a picture as a silhouette in its aura colour", async () => {
        await persona().getByRole("button", { name: "Eigene Figur anlegen" }).click();
        await editor().waitFor();
        await editor().getByLabel("Name").fill("Umriss");
        await editor().getByRole("button", { name: "Speichern", exact: true }).click();
        await persona().waitFor();
        const umriss = (await liste()).find((f) => f.name === "Umriss");
        assert.equal(umriss.platzhalter, true);
        assert.deepEqual(umriss.posen, ["steht"]);
        const ordner = await call("figur_ordner", { id: umriss.id });
        const farbe = await page.evaluate(async (b64) => {
            const img = new Image();
            img.src = `data:image/png;base64,${b64}`;
            await img.decode();
            const c = document.createElement("canvas");
            c.width = img.naturalWidth;
            c.height = img.naturalHeight;
            const g = c.getContext("2d", { willReadFrequently: true });
            g.drawImage(img, 0, 0);
            const d = g.getImageData(0, 0, c.width, c.height).data;
            // The most opaque pixel of the middle column.
            const x = Math.floor(c.width / 2);
            let best = [0, 0, 0, 0];
            for (let y = 0; y < c.height; y++) {
                const i = (y * c.width + x) * 4;
                if (d[i + 3] > best[3]) best = [d[i], d[i + 1], d[i + 2], d[i + 3]];
            }
            return { size: [c.width, c.height], best, ecke: d[3] };
        }, await call("read_image_base64", { path: `${ordner}/steht.png` }));
        assert.equal(farbe.size[1], 1024);
        assert.equal(farbe.ecke, 0);
        // The aura colour #7fb7ff, within the rounding of scaling and encoding.
        assert.equal(farbe.best[3], 255);
        [0x7f, 0xb7, 0xff].forEach((soll, k) => assert.ok(Math.abs(farbe.best[k] - soll) <= 4, `channel ${k}: ${farbe.best[k]}`));
    });

    it("in a repeated onboarding a new figure without a picture is offered for painting, and the island's actions tile poses it", async () => {
        await panel().locator(".gruppen-leiste").getByRole("button", { name: "Du & Profile" }).click();
        await panel().getByRole("button", { name: "Profile (Gast, Test, Familie)" }).click();
        await testAction("dialog", { kind: "message", answer: "ok" });
        await panel().getByRole("button", { name: "Nur die Einführung wiederholen (Inseln bleiben)" }).click();
        await page.getByRole("heading", { name: "Wen möchtest Du wecken?" }).waitFor({ timeout: 15_000 });

        // A new figure made from the onboarding's card, saved without any picture, is the chosen one.
        await page.locator(".ob-karte.eigene").getByRole("button", { name: "Eigene Figur anlegen" }).click();
        const ob = page.locator(".ob-editor .eigene-figur");
        await ob.getByLabel("Name").fill("Knete");
        await ob.getByRole("button", { name: "Speichern", exact: true }).click();
        await page.getByRole("button", { name: "Mehr einstellen" }).click();
        await page.getByRole("heading", { name: "Wie soll Knete mit Dir reden?" }).waitFor();
        await page.getByRole("button", { name: /Weiter — Knete lernt Dich kennen/ }).click();
        await page.getByPlaceholder("Dein Vorname").fill("Testperson");
        await page.getByRole("button", { name: "Weiter zu Knetes Sinnen" }).click();

        // The painting section offers to paint the outline; the editor opens on that figure and goes back.
        const sinne = page.locator(".ob-schritt.sinne");
        const umriss = sinne.locator(".ob-umriss");
        await umriss.getByText("Knete ist noch ein Umriss. Mal Knete ein Bild, dann sieht man mehr.").waitFor();
        await umriss.scrollIntoViewIfNeeded();
        await bild("eigene-figur-8-onboarding-umriss.png");
        await umriss.getByRole("button", { name: "Knete malen" }).click();
        await ob.getByRole("button", { name: "Löschen" }).waitFor();
        assert.equal(await ob.getByLabel("Name").inputValue(), "Knete");
        await ob.getByRole("button", { name: "Abbrechen" }).click();
        await umriss.waitFor();
        assert.equal((await liste()).find((f) => f.name === "Knete").platzhalter, true);
        await sinne.getByRole("button", { name: /^Weiter$|Erst mal ohne Modell weiter/ }).click();

        // On the start island the separate actions tile poses the island's figure.
        await page.getByRole("heading", { name: "Deine Startinsel mit Knete" }).waitFor();
        const knete = (await liste()).find((f) => f.name === "Knete");
        const figur = page.locator(".ob-insel-figur");
        assert.equal(await figur.getAttribute("data-pose"), "steht");
        // The island shows the figure's own standing picture, not the generic outline.
        assert.match(await figur.locator(`img.eigen[data-figur='${knete.id}']`).getAttribute("src"), /steht\.png/);
        await page.locator(".kontroll-reihe.ort-onboarding [data-kachel='aktionen']").click();
        const menue = page.getByRole("menu", { name: "Avatar-Aktionen" });
        await menue.getByRole("heading", { name: "Was die Figur tun kann" }).waitFor();
        assert.equal(await menue.getByRole("menuitem", { name: "Fangspiel" }).count(), 0);
        await menue.getByRole("menuitem", { name: "Tanzen", exact: true }).click();
        await menue.waitFor({ state: "detached" });
        assert.equal(await figur.getAttribute("data-pose"), "tanzt");
        await bild("eigene-figur-9-insel-aktion.png");
        await page.getByRole("button", { name: "Mit Knete loslegen" }).click();
        await page.locator(".app").waitFor({ timeout: 15_000 });
        // The overlay's figure is drawn from the own picture, in the glow of its aura colour #7fb7ff.
        const bildImOverlay = page.locator(`.figur img.eigen[data-figur='${knete.id}']`);
        await bildImOverlay.waitFor();
        assert.match(await bildImOverlay.evaluate((el) => getComputedStyle(el).filter), /drop-shadow\(rgba\(127, 183, 255, 0\.65\)/);
        await figurGruppe();
        assert.deepEqual(pageErrors, []);
    });

    it("deletes the chosen figure: its folder goes and the companion is Quonda again", async () => {
        const luna = (await liste()).find((f) => f.name === "Luna");
        await persona().locator(".figuren-wahl").getByRole("button", { name: "Luna" }).first().click();
        await page.waitForFunction(async (id) => {
            const db = await window.__QUONDA_HOST__.invoke("profil_db_url");
            const rows = await window.__QUONDA_HOST__.invoke("sql_select", { db, query: "SELECT value FROM app_settings WHERE key = $1", values: ["companion"] });
            return rows[0]?.value === id;
        }, luna.id);
        const ordner = await call("figur_ordner", { id: luna.id });
        await persona().getByRole("button", { name: "Diese Figur bearbeiten" }).click();
        await editor().waitFor();
        await testAction("dialog", { kind: "message", answer: "ok" });
        await editor().getByRole("button", { name: "Löschen" }).click();
        await persona().waitFor();
        await page.waitForFunction((id) => !document.querySelector(`.persona-panel img[data-figur='${id}']`), luna.id);
        assert.equal(existsSync(ordner), false);
        assert.equal(await setting("companion"), "quonda");
        assert.equal((await liste()).some((f) => f.id === luna.id), false);
        assert.deepEqual(pageErrors, []);
    });
});

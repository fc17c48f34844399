// Where thoughts lie, as the user sees it: the side tree's "Inhalte" under each area and the "Nicht platziert"
// section with its preview, putting back and deleting; the remove dialog naming the other places; and the
// chronicle, grouped by day, jumping to an area and clearing. Seeds its own areas, thoughts and events and
// removes them at the end.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { ersterStartBereit, warteBis } from "../rig.mjs";

const { dancer, out } = hostPages();
const W = "e2e-ui-werkstatt";
const G = "e2e-ui-garage";
const ABRISS = "e2e-ui-abriss";

async function antworte(answer) {
    const response = await fetch(`${dancer.origin}/test/dialog`, {
        method: "POST",
        headers: { "X-Quonda-Token": dancer.token, "Content-Type": "application/json" },
        body: JSON.stringify({ kind: "message", answer }),
    });
    assert.equal(response.status, 200, await response.text());
}

describe("contents, unplaced thoughts and the chronicle", () => {
    let browser;
    let page;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const sql = (query, values = []) => call("sql_select", { db, query, values });
    const exec = (query, values = []) => call("sql_execute", { db, query, values });
    const row = (label) => page.locator(".side-zeile", { has: page.locator(".label", { hasText: new RegExp(`^${label}$`) }) });
    const inhalte = (label) => row(label).locator("xpath=following-sibling::div[1]");
    const unplatziert = () => page.locator(".nicht-platziert");
    const npZeile = (titel) => unplatziert().locator(".np-zeile", { hasText: titel });
    const dialog = () => page.getByRole("dialog");
    const bild = (name) => page.screenshot({ path: join(out, name) });

    const objekt = (id, kind, text, meta = "{}") => exec("INSERT INTO objects (id, kind, text, meta) VALUES ($1, $2, $3, $4)", [id, kind, text, meta]);
    const platz = (objekt, view) => exec("INSERT INTO placements (id, object_id, view_kind, view_id) VALUES ($1, $2, 'board', $3)", [`p-${objekt}-${view}`, objekt, view]);

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await ersterStartBereit(page);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        for (const [key, value] of [["language", "de"], ["ollama_url", "http://127.0.0.1:9"]]) await settingIn(page, db, key, value);
        // Whatever earlier cases left unplaced would be listed too.
        await exec("DELETE FROM objects WHERE NOT EXISTS (SELECT 1 FROM placements p WHERE p.object_id = objects.id)");
        for (const [id, label, pos] of [[W, "Werkstatt", 90], [G, "Garage", 91]])
            await exec("INSERT INTO orbit_nodes (id, parent_id, label, type, position) VALUES ($1, 'n-inseln', $2, 'branch', $3)", [id, label, pos]);
        await objekt("e2e-ui-n1", "note", "Einkaufsliste");
        await objekt("e2e-ui-n2", "note", "Nur in der Werkstatt");
        await objekt("e2e-ui-d1", "drawing", "", JSON.stringify({ points: [[10, 10], [60, 40]], strokeWidth: 3, originX: 10, originY: 10, naturalW: 50, naturalH: 30 }));
        await objekt("e2e-ui-n3", "note", "Alte Idee");
        await objekt("e2e-ui-n4", "note", "Liegengeblieben");
        await objekt("e2e-ui-d2", "drawing", "", JSON.stringify({ points: [[100, 100], [140, 160], [180, 110]], strokeWidth: 6, originX: 100, originY: 100, naturalW: 80, naturalH: 60 }));
        for (const [o, v] of [["e2e-ui-n1", W], ["e2e-ui-n1", G], ["e2e-ui-n2", W], ["e2e-ui-d1", W], ["e2e-ui-d1", G], ["e2e-ui-n1", ABRISS], ["e2e-ui-d2", ABRISS]]) await platz(o, v);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor();
        await page.locator(".app").hover();
        await page.getByRole("button", { name: "Übersicht" }).click();
        await row("Werkstatt").waitFor();
    });

    after(async () => {
        if (db) {
            await exec("DELETE FROM placements WHERE object_id LIKE 'e2e-ui-%'");
            await exec("DELETE FROM objects WHERE id LIKE 'e2e-ui-%'");
            await exec("DELETE FROM orbit_nodes WHERE id LIKE 'e2e-ui-%'");
            await exec("DELETE FROM chronicle");
        }
        await browser?.close();
    });

    it("counts and lists the contents of an area once opened; an entry opens its area", async () => {
        await inhalte("Werkstatt").getByRole("button", { name: /Inhalte/ }).click();
        await inhalte("Werkstatt").getByRole("button", { name: "▾ Inhalte (3)" }).waitFor();
        for (const titel of ["Einkaufsliste", "Nur in der Werkstatt", "Zeichnung"]) await inhalte("Werkstatt").getByRole("button", { name: titel }).waitFor();
        await inhalte("Garage").getByRole("button", { name: /Inhalte/ }).click();
        await inhalte("Garage").getByRole("button", { name: "▾ Inhalte (2)" }).waitFor();
        await bild("inhalte-seitenbaum.png");
        await inhalte("Werkstatt").getByRole("button", { name: "Nur in der Werkstatt" }).click();
        await row("Werkstatt").and(page.locator(".pfad")).waitFor();
        assert.deepEqual(pageErrors, []);
    });

    it("lists the thoughts on no existing board, shows a drawing as its path, and puts one back", async () => {
        await unplatziert().getByText("Nicht platziert (3)").waitFor();
        await unplatziert().getByText("Diese Gedanken gibt es noch, sie liegen aber auf keiner Fläche.").waitFor();
        // The drawing lies only on the board of a deleted area.
        await npZeile("Zeichnung").locator(".np-ansehen").click();
        const pfad = dialog().locator("svg path");
        await pfad.waitFor();
        assert.equal(await pfad.getAttribute("d"), "M0 0 L40 60 L80 10");
        assert.equal(await pfad.getAttribute("stroke"), "#ff3b30");
        assert.equal(await pfad.getAttribute("stroke-width"), "6");
        assert.equal(await dialog().locator("svg").getAttribute("viewBox"), "-12 -12 104 84");
        await bild("inhalte-vorschau.png");
        await dialog().getByRole("button", { name: "Zurücklegen" }).click();
        await dialog().waitFor({ state: "detached" });
        await unplatziert().getByText("Nicht platziert (2)").waitFor();
        assert.deepEqual(await sql("SELECT x, y, w, h FROM placements WHERE object_id = 'e2e-ui-d2' AND view_id = $1", [W]), [{ x: 40, y: 40, w: 200, h: 140 }]);
        // The area's contents were forgotten and load afresh.
        await inhalte("Werkstatt").getByRole("button", { name: "▸ Inhalte" }).click();
        await inhalte("Werkstatt").getByRole("button", { name: "▾ Inhalte (4)" }).waitFor();
        assert.deepEqual(pageErrors, []);
    });

    it("deletes one thought for good after asking, then all the rest", async () => {
        await npZeile("Alte Idee").getByRole("button", { name: "Endgültig löschen: Alte Idee" }).click();
        await dialog().getByText("Er liegt auf keiner Fläche mehr.").waitFor();
        await dialog().getByRole("heading", { name: "Was soll weg?" }).waitFor();
        assert.equal(await dialog().getByRole("button", { name: "Von hier entfernen" }).count(), 0);
        await bild("inhalte-entfernen-nirgends.png");
        await dialog().getByRole("button", { name: "Überall löschen" }).click();
        await unplatziert().getByText("Nicht platziert (1)").waitFor();
        assert.deepEqual(await sql("SELECT id FROM objects WHERE id = 'e2e-ui-n3'"), []);

        await unplatziert().getByRole("button", { name: "Alle löschen" }).click();
        await dialog().getByText("Alle 1 nicht platzierten Gedanken endgültig löschen? Das kann nicht rückgängig gemacht werden.").waitFor();
        await bild("inhalte-alle-loeschen.png");
        await dialog().getByRole("button", { name: "Endgültig löschen" }).click();
        await unplatziert().getByText("Nicht platziert (0)").waitFor();
        assert.deepEqual(await sql("SELECT id FROM objects WHERE id = 'e2e-ui-n4'"), []);
        assert.deepEqual(pageErrors, []);
    });

    it("the remove dialog on a board names the other places, leaving out deleted areas; Escape keeps the thought", async () => {
        const blatt = page.locator(".wb-blatt");
        const notiz = (text) => blatt.locator(".wb-notiz", { hasText: text });
        // The seeded thoughts lie on one another: the two notes go side by side, below the drawings.
        for (const [o, x] of [["e2e-ui-n1", 0], ["e2e-ui-n2", 300]]) await exec("UPDATE placements SET x = $1, y = 260 WHERE id = $2", [x, `p-${o}-${W}`]);
        await row("Werkstatt").locator(".label").click();
        await row("Werkstatt").and(page.locator(".aktuell")).waitFor();
        await page.locator(".chat-pfad").getByTitle("Whiteboard: Notizen & Skizzen für diesen Bereich").click();
        await notiz("Einkaufsliste").waitFor();
        await notiz("Einkaufsliste").click();
        await blatt.locator(".wb-leiste").getByRole("button", { name: "Wirklich löschen?" }).click();
        await dialog().getByText("Derselbe Gedanke liegt auch hier:").waitFor();
        assert.deepEqual(await dialog().locator(".inhalt-orte li").allTextContents(), ["Garage"]);
        await dialog().getByText("Überall löschen entfernt es aus allen Bereichen.").waitFor();
        await dialog().getByText("Hier entfernen lässt es in den anderen Bereichen liegen.").waitFor();
        await bild("inhalte-entfernen-auch-hier.png");
        await dialog().getByRole("button", { name: "Von hier entfernen" }).click();
        await dialog().waitFor({ state: "detached" });
        await notiz("Einkaufsliste").waitFor({ state: "detached" });
        const orte = async () => (await sql("SELECT view_id FROM placements WHERE object_id = 'e2e-ui-n1' ORDER BY view_id")).map((r) => r.view_id);
        await warteBis(async () => !(await orte()).includes(W), "the note off this board");
        assert.deepEqual(await orte(), [ABRISS, G]);

        // Escape asks nothing more and leaves the thought where it lies.
        await notiz("Nur in der Werkstatt").click();
        await blatt.locator(".wb-leiste").getByRole("button", { name: "Wirklich löschen?" }).click();
        await dialog().getByRole("heading", { name: "Was soll weg?" }).waitFor();
        await page.keyboard.press("Escape");
        await dialog().waitFor({ state: "detached" });
        await notiz("Nur in der Werkstatt").waitFor();
        assert.deepEqual(await sql("SELECT view_id FROM placements WHERE object_id = 'e2e-ui-n2'"), [{ view_id: W }]);
        await blatt.getByTitle("Whiteboard schließen").click();
        await blatt.waitFor({ state: "detached" });
        assert.deepEqual(pageErrors, []);
    });

    /** The chronicle from the map's top, where it stands beside the areas; the chat bubble lies over its
     * point, which the keyboard reaches all the same. */
    const chronikOeffnen = async () => {
        if (await page.locator(".side-tree").isVisible()) await page.locator(".side-tree").getByRole("button", { name: "Seitenleiste schließen" }).click();
        await page.locator(".chat-pfad > button").first().click();
        await page.locator('[data-node-id="n-chronik"]').first().press("Enter");
        const panel = page.locator(".panel-host");
        await panel.getByRole("heading", { name: "Chronik" }).waitFor();
        return panel;
    };

    it("the chronicle groups days, jumps to an existing area, marks a gone one and clears old events", async () => {
        await exec("DELETE FROM chronicle");
        const ereignis = (id, node, label, kind, detail, zeit) =>
            exec("INSERT INTO chronicle (id, node_id, area_label, kind, detail, created_at) VALUES ($1, $2, $3, $4, $5, datetime('now', $6))", [id, node, label, kind, detail, zeit]);
        await ereignis("e1", W, "Werkstatt", "notes", "Notizen auf dem Whiteboard", "-0 seconds");
        await ereignis("e2", G, "Garage", "area_created", "", "-1 seconds");
        await ereignis("e3", ABRISS, "Abriss", "export", "Als Markdown gesichert", "-1 days");
        await ereignis("e4", G, "Garage", "image", "Bild gemalt", "-40 days");
        const panel = await chronikOeffnen();
        await panel.getByText("Deine Spur — klick eine Zeile an, um hinzugehen.").waitFor();
        await panel.locator(".chronik-zeile").nth(3).waitFor();
        assert.deepEqual((await panel.locator(".chronik-tag h4").allTextContents()).slice(0, 2), ["Heute", "Gestern"]);
        assert.equal(await panel.locator(".chronik-tag").count(), 3);
        const zeile = (label) => panel.locator(".chronik-zeile", { hasText: label });
        assert.match(await zeile("Garage").first().textContent(), /^\d\d:\d\d🏝️GarageBereich angelegt$/);
        assert.equal(await zeile("Werkstatt").getAttribute("title"), 'Zu „Werkstatt" springen');
        assert.equal(await zeile("Abriss").getAttribute("title"), "Dieser Bereich existiert nicht mehr");
        assert.match(await zeile("Abriss").getAttribute("class"), /gone/);
        await bild("chronik-liste.png");

        await antworte("cancel");
        await panel.getByRole("button", { name: "Älter als 30 Tage löschen" }).click();
        await antworte("ok");
        await panel.getByRole("button", { name: "Älter als 30 Tage löschen" }).click();
        await page.waitForFunction(() => document.querySelectorAll(".panel-host .chronik-zeile").length === 3);
        assert.deepEqual((await sql("SELECT id FROM chronicle ORDER BY id")).map((r) => r.id), ["e1", "e2", "e3"]);

        await zeile("Abriss").click({ force: true });
        await panel.getByRole("heading", { name: "Chronik" }).waitFor();
        await zeile("Werkstatt").click();
        await panel.waitFor({ state: "detached" });
        await page.locator(".chat-pfad > span", { hasText: "Werkstatt" }).waitFor();
        assert.deepEqual(await page.locator(".chat-pfad > span button").allTextContents(), ["Inseln", "Werkstatt"]);
        assert.deepEqual(pageErrors, []);
    });

    it("the chronicle without events shows its invitation", async () => {
        await exec("DELETE FROM chronicle");
        const panel = await chronikOeffnen();
        await panel.getByText("Hier sammelt sich, was du tust:", { exact: false }).waitFor();
        await bild("chronik-leer.png");
    });
});

// The chat's context inputs and the selection card as a person uses them: the camera button sends the typed
// question with a screenshot of the virtual screen to a model that can see, the keep bar keeps the look as an
// area of its own or discards its scratch copy, a PDF picked through the navigation becomes an area with its
// question, and a selection from another program shows the card whose action asks the chat.
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { existsSync, mkdtempSync, readdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { ANTWORT, startFakeOllama } from "../fake_ollama.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { testAction, warteBis, ersterStartBereit } from "../rig.mjs";

const { dancer, out, data } = hostPages();

/** A one-page PDF whose page shows `zeilen` in Helvetica (ASCII text only). */
function pdfMit(zeilen) {
    const text = zeilen.map((z, i) => `BT /F1 12 Tf 72 ${720 - 16 * i} Td (${z}) Tj ET`).join("\n");
    const objekte = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        `<< /Length ${text.length} >>\nstream\n${text}\nendstream`,
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ];
    let pdf = "%PDF-1.4\n";
    const orte = [];
    objekte.forEach((o, i) => {
        orte.push(pdf.length);
        pdf += `${i + 1} 0 obj\n${o}\nendobj\n`;
    });
    const xref = pdf.length;
    pdf += `xref\n0 ${objekte.length + 1}\n0000000000 65535 f \n${orte.map((o) => `${String(o).padStart(10, "0")} 00000 n \n`).join("")}`;
    pdf += `trailer\n<< /Size ${objekte.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
    return Buffer.from(pdf, "latin1");
}

describe("the chat's context inputs and the selection card", () => {
    let browser;
    let page;
    let ollama;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const sql = (query, values = []) => call("sql_select", { db, query, values });
    const chats = () => ollama.anfragen.filter((a) => a.path === "/api/chat");
    const kameraKnopf = () => page.getByTitle("Quonda schaut auf Deinen Bildschirm");
    const keepBar = () => page.locator(".chat-behalten");
    const scratch = () => (existsSync(join(data, "tmp_captures")) ? readdirSync(join(data, "tmp_captures")) : []);
    const openChat = async () => {
        await page.locator(".app").hover();
        await page.locator(".chat-blase textarea").click();
    };

    before(async () => {
        ollama = await startFakeOllama({ models: ["llava:7b"], vision: ["llava:7b"] });
        // A screen of noise: its PNG is large enough to count as a real picture.
        await testAction("screen", { width: 320, height: 200, rgb: randomBytes(320 * 200 * 3).toString("base64") });
        browser = await launchChromium();
        // A German system: the page's first start stores the system's language, which may land after the
        // case's own language row.
        page = await browser.newPage({ viewport: { width: 1200, height: 900 }, locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await ersterStartBereit(page);
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        await settingIn(page, db, "language", "de");
        await settingIn(page, db, "ollama_url", ollama.url);
        // No point of the standard navigation opens the context panel: a point of the user's own that does,
        // at the end of the ring.
        await call("sql_execute", {
            db,
            query: "INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position) VALUES ('e2e-kontext', NULL, 'Kontext', 'action-context', '🧭', 'blue', 30)",
            values: [],
        });
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor();
    });

    after(async () => {
        await browser?.close();
        await ollama?.stop();
    });

    it("the camera button sends the typed question with the screenshot, and keeping makes an area of the look", async () => {
        await openChat();
        await page.locator(".chat-status", { hasText: "● llava:7b" }).waitFor({ timeout: 15_000 });
        await page.locator(".chat-blase textarea").fill("Was steht auf dem Schild?");
        await kameraKnopf().click();
        assert.equal(await page.locator(".chat-blase textarea").inputValue(), "", "the field is emptied");
        await keepBar().waitFor({ timeout: 20_000 });
        await page.locator(".chat-nachricht.assistant .chat-text", { hasText: ANTWORT.join("") }).last().waitFor();

        const frage = chats().at(-1).body.messages.at(-1);
        assert.equal(chats().at(-1).body.model, "llava:7b");
        assert.ok(frage.content.startsWith("Was steht auf dem Schild? Nenne nur, was auf dem Bild wirklich zu lesen ist;"), frage.content);
        assert.equal(frage.images.length, 1);
        assert.ok(frage.images[0].startsWith("iVBORw0KGgo"), "the picture is a PNG");
        assert.match(await keepBar().innerText(), /Diesen Blick behalten\?/);
        await page.screenshot({ path: join(out, "kontext-behalten.png") });

        await keepBar().getByRole("button", { name: "Behalten" }).click();
        await page.locator(".chat-nachricht.assistant", { hasText: "📌 Behalten. Diesen Blick findest du jetzt als eigenen Bereich unter der Kontext-Hilfe." }).waitFor();
        assert.equal(await keepBar().count(), 0);
        const [bereich, ...mehr] = await sql("SELECT id, label, icon, tag, cover_path, conversation_id FROM orbit_nodes WHERE parent_id = 'n-ctx-screenshot'");
        assert.equal(mehr.length, 0);
        assert.match(bereich.label, /^Blick \d\d:\d\d$/);
        assert.deepEqual([bereich.icon, bereich.tag], ["📸", "Blick"]);
        assert.ok(bereich.cover_path.includes("screenshots") && existsSync(bereich.cover_path), bereich.cover_path);
        const bilder = await sql("SELECT path, prompt, source FROM area_images WHERE node_id = $1", [bereich.id]);
        assert.deepEqual(bilder, [{ path: bereich.cover_path, prompt: "Bildschirm-Blick", source: "screenshot" }]);
        const chronik = await sql("SELECT kind, detail, area_label FROM chronicle WHERE node_id = $1", [bereich.id]);
        assert.deepEqual(chronik, [{ kind: "area_created", detail: "Bildschirm-Blick behalten", area_label: bereich.label }]);
        const gespeichert = await sql("SELECT role, content FROM messages WHERE conversation_id = $1", [bereich.conversation_id]);
        assert.deepEqual(gespeichert.map((m) => m.role), ["assistant"]);
    });

    it("discarding a look deletes its scratch copy", async () => {
        await openChat();
        const vorher = new Set(scratch());
        await kameraKnopf().click();
        await keepBar().waitFor({ timeout: 20_000 });
        const neu = scratch().filter((f) => !vorher.has(f));
        assert.equal(neu.length, 1, `one new scratch copy: ${neu}`);
        await keepBar().getByRole("button", { name: "Verwerfen" }).click();
        await warteBis(() => !existsSync(join(data, "tmp_captures", neu[0])), "the scratch copy is deleted");
        assert.equal(await keepBar().count(), 0);
        assert.equal((await sql("SELECT id FROM orbit_nodes WHERE parent_id = 'n-ctx-screenshot'")).length, 1, "no new area");
    });

    it("a PDF picked through the navigation becomes an area under the PDFs and asks its question", async () => {
        const ordner = mkdtempSync(join(tmpdir(), "quonda-e2e-pdf-"));
        const pdf = join(ordner, "e2e-Handbuch.PDF");
        writeFileSync(pdf, pdfMit(["Handbuch fuer den Gartenschlauch", "Schritt 1: Wasser an.", "Schritt 2: Giessen und freuen."]));
        await testAction("dialog", { kind: "open", paths: [pdf] });
        // The chat covers the orbit's inner ring: the points are chosen with the keyboard.
        await page.locator(".app").hover();
        const knoten = (id) => page.locator(`.orbit .orbit-node[data-node-id="${id}"]`).first();
        await page.locator(".orbit").waitFor();
        if (!(await knoten("n-ctx-pdf").isVisible())) {
            await knoten("n-kontext").focus();
            await page.keyboard.press("Enter");
        }
        await knoten("n-ctx-pdf").focus();
        await page.keyboard.press("Enter");

        const anfang = 'Hilf mir mit diesem PDF („e2e-Handbuch.PDF"). Hier der Anfang des Inhalts:';
        await page.locator(".chat-nachricht.user", { hasText: "Hilf mir mit diesem PDF" }).last().waitFor({ timeout: 20_000 });
        await warteBis(() => chats().some((c) => c.body.messages.at(-1).content.startsWith(anfang)), "the PDF question reaches the model");
        const frage = chats().find((c) => c.body.messages.at(-1).content.startsWith(anfang)).body.messages.at(-1).content;
        assert.match(frage, /\n\nHandbuch fuer den Gartenschlauch Schritt 1: Wasser an\. Schritt 2: Giessen und freuen\.\n\nFasse die Kernpunkte kurz zusammen/);
        const [bereich] = await sql("SELECT id, label, icon, tag, position FROM orbit_nodes WHERE parent_id = 'n-ctx-pdf'");
        assert.deepEqual([bereich.label, bereich.icon, bereich.tag, bereich.position], ["e2e-Handbuch", "📄", "PDF", 0]);
        const chronik = await sql("SELECT kind, detail FROM chronicle WHERE node_id = $1", [bereich.id]);
        assert.deepEqual(chronik, [{ kind: "area_created", detail: "PDF-Hilfe" }]);
        assert.ok(await page.locator(".chat-pfad, nav", { hasText: "e2e-Handbuch" }).first().isVisible(), "the path shows the new area");
    });

    it("a selection from another program shows the card, and an action asks the chat with all of it", async () => {
        await page.mouse.move(5, 5);
        const auswahl = Array.from({ length: 100 }, (_, i) => `Satz${String(i).padStart(3, "0")}.`).join(" ").slice(0, 1000);
        await testAction("emit", { event: "strahl-text", payload: auswahl });
        const karte = page.getByRole("dialog", { name: "Diderodazuviz" });
        await karte.waitFor();
        assert.equal(await karte.locator(".strahl-auswahl").innerText(), `„${auswahl.slice(0, 320)}…“`);
        await page.screenshot({ path: join(out, "strahl-karte.png") });

        const vorher = chats().length;
        await karte.getByRole("button", { name: "💡 Erklären" }).click();
        assert.equal(await karte.count(), 0, "the card closes");
        await warteBis(() => chats().length > vorher, "the question reaches the model");
        // The chat's own hint for factual questions may follow the question.
        const gefragt = chats().at(-1).body.messages.at(-1).content;
        assert.ok(gefragt.startsWith(`Erkläre mir bitte diesen Text einfach und kurz:\n\n„${auswahl}“`), gefragt);
        await page.locator(".chat-nachricht.assistant .chat-text", { hasText: ANTWORT.join("") }).last().waitFor();

        await testAction("emit", { event: "strahl-fehler", payload: "Es ist kein Text markiert." });
        await karte.locator(".strahl-fehler", { hasText: "Es ist kein Text markiert." }).waitFor();
        await page.keyboard.press("Escape");
        await karte.waitFor({ state: "detached" });
    });

    it("the settings row switches the shortcut on and the context panel offers both helps", async () => {
        await page.locator(".app").hover();
        const weitere = page.getByRole("button", { name: "Weitere Einstellungen" });
        if (!(await weitere.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await weitere.click();
        const panel = page.locator(".panel-host");
        await panel.locator(".gruppen-leiste").getByRole("button", { name: "Privatsphäre & Außenwelt" }).click();
        const schalter = panel.getByRole("switch", { name: "Diderodazuviz in anderen Programmen" });
        await schalter.scrollIntoViewIfNeeded();
        assert.equal(await schalter.getAttribute("aria-checked"), "false");
        assert.ok(await panel.getByText("Strg+Umschalt+E", { exact: false }).isVisible());
        await schalter.click();
        await warteBis(async () => (await schalter.getAttribute("aria-checked")) === "true", "the switch shows on");
        assert.equal(await page.evaluate(() => localStorage.getItem("quonda.strahl")), "1");
        assert.equal(await panel.locator(".strahl-zeilen-fehler").count(), 0);
        await panel.screenshot({ path: join(out, "strahl-einstellung.png") });
        await page.keyboard.press("Escape");


        // The context panel, opened from the point the case added to the ring.
        await page.locator(".app").hover();
        const punkt = page.locator('.orbit .orbit-node[data-node-id="e2e-kontext"]').first();
        await punkt.waitFor();
        await punkt.focus();
        await page.keyboard.press("Enter");
        const kontext = page.locator(".panel-host .kontext-panel");
        await kontext.waitFor();
        assert.deepEqual(await kontext.getByRole("button").allInnerTexts(), ["📸 Was ist das?", "📄 Hilfe zum PDF"]);
        assert.match(await kontext.innerText(), /Bildschirmfoto oder PDF, zu dem Quonda helfen soll/);
        await page.locator(".panel-host").screenshot({ path: join(out, "kontext-panel.png") });
        await page.keyboard.press("Escape");
        assert.deepEqual(pageErrors, []);
    });
});

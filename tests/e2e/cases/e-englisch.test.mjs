// The interface in English, screen by screen through quonda_host: no text shows that the German table holds
// under a key the English table translates. The tables are read from the interface's own sources. Texts
// that are the user's data (area labels, conversation titles, stored messages, as the database holds them)
// are left out of the look; so are German pieces that also occur in English texts ("Dashboard", "Studio").
// Ends with the vault guard, which needs the profile encrypted on "another machine".
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { startFakeOllama } from "../fake_ollama.mjs";
import { ersterStartBereit, oberflaecheOeffnen, testAction } from "../rig.mjs";

const { dancer, out } = hostPages();
const web = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "..", "web");

/** The interface's tables, bundled from its sources with the web build's own esbuild. */
async function tabellen() {
    const { build } = createRequire(join(web, "package.json"))("esbuild");
    const r = await build({ entryPoints: [join(web, "src/shared/texte/sprachen.ts")], bundle: true, format: "esm", write: false, platform: "neutral" });
    const modul = await import(`data:text/javascript;base64,${Buffer.from(r.outputFiles[0].text).toString("base64")}`);
    return modul.TABELLEN;
}

const buchstaben = (s) => (s.match(/\p{L}/gu) ?? []).length;
const woertlich = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const leer = (s) => s.replace(/\s+/g, " ").trim();

/**
 * The German texts to look for: every German text whose key has a different English text, its placeholders
 * standing for any text. A long text (two words and twelve letters or more) counts wherever it shows, also
 * inside a longer line; a short one only as a whole line, a label or a tooltip of its own, since a single
 * word may as well belong to another sentence. Texts that English texts use too ("Dashboard") are left out.
 */
function deutscheTexte({ de, en }) {
    const englisch = new Set(Object.values(en).map(leer));
    const texte = [];
    for (const [key, text] of Object.entries(de)) {
        const t = leer(text);
        if (!(key in en) || leer(en[key]) === t || englisch.has(t)) continue;
        const teile = t.split(/\{[^{}]*\}/);
        if (buchstaben(teile.join("")) < 3) continue;
        const kern = teile.map(woertlich).join(".+?");
        const lang = buchstaben(teile.join("")) >= 12 && teile.join("").trim().includes(" ");
        const muster = lang ? new RegExp(`(?<![\\p{L}\\p{N}])${kern}(?![\\p{L}\\p{N}])`, "u") : new RegExp(`^${kern}$`, "u");
        texte.push({ key, text: t, muster });
    }
    return texte;
}

/** Every visible text of the page, text nodes and the title, placeholder, label and alt texts, each with
 *  the classes of its element and the element's parent (for the report). */
const sichtbareTexte = (page) =>
    page.evaluate(() => {
        // NB: the terms of use are a German document of their own, not texts of the tables.
        const zu = (el) => (el?.checkVisibility?.({ opacityProperty: true, visibilityProperty: true }) ?? false) && !el.closest(".zustimmung-text");
        const wo = (el) => [el.parentElement, el].map((e) => (e ? `${e.localName}${e.className && typeof e.className === "string" ? `.${e.className.trim().split(/\s+/).join(".")}` : ""}` : "")).join(" > ");
        const texte = [];
        const gang = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let n = gang.nextNode(); n; n = gang.nextNode()) {
            const t = n.textContent.replace(/\s+/g, " ").trim();
            if (t && zu(n.parentElement)) texte.push({ text: t, wo: wo(n.parentElement) });
        }
        for (const el of document.body.querySelectorAll("[title], [placeholder], [aria-label], img[alt]")) {
            if (!zu(el)) continue;
            for (const a of ["title", "placeholder", "aria-label", "alt"]) {
                const v = el.getAttribute(a)?.replace(/\s+/g, " ").trim();
                if (v) texte.push({ text: v, wo: `${wo(el)} [${a}]` });
            }
        }
        return texte;
    });

describe("the interface in English", () => {
    let browser;
    let page;
    let db;
    let stuecke;
    let ollama;
    const pageErrors = [];
    /** What was found: per key and text, the screens and where it showed first. */
    const funde = new Map();
    const notieren = (bildschirm, s, gesehen) => {
        const id = `${s.key} „${s.text}“`;
        if (!funde.has(id)) funde.set(id, { bildschirme: [], wo: `${gesehen.wo}: „${gesehen.text.slice(0, 100)}“` });
        const f = funde.get(id);
        if (!f.bildschirme.includes(bildschirm)) f.bildschirme.push(bildschirm);
    };
    const bericht = () => [...funde].map(([id, f]) => `${id} on ${f.bildschirme.join(", ")} — ${f.wo}`);
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const sql = (query) => call("sql_select", { db, query, values: [] });
    const panel = () => page.locator(".panel-host");

    /** Looks at the screen as it is now and notes every German piece on it under `name`. */
    const ansehen = async (name) => {
        await page.screenshot({ path: join(out, `englisch-${name}.png`) });
        const daten = [
            ...(await sql("SELECT label AS t FROM orbit_nodes")),
            ...(await sql("SELECT title AS t FROM conversations")),
            ...(await sql("SELECT content AS t FROM messages")),
        ]
            .map((z) => String(z.t ?? "").replace(/\s+/g, " ").trim())
            .filter(Boolean)
            .sort((a, b) => b.length - a.length);
        for (const gesehen of await sichtbareTexte(page)) {
            let text = gesehen.text;
            for (const d of daten) text = text.split(d).join(" ");
            for (const s of stuecke) if (s.muster.test(leer(text))) notieren(name, s, gesehen);
        }
    };

    before(async () => {
        stuecke = deutscheTexte(await tabellen());
        // A brain that answers: the chat shows the interface's own texts, not a set-up in progress.
        ollama = await startFakeOllama();
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1400, height: 950 }, locale: "en-GB" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await ersterStartBereit(page);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        await settingIn(page, db, "language", "en");
        await settingIn(page, db, "ollama_url", ollama.url);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app").waitFor();
    });

    after(async () => {
        await browser?.close();
        await ollama?.stop();
    });

    it("shows no German text that has an English one on any screen", async () => {
        assert.ok(stuecke.length > 500, `only ${stuecke.length} German texts`);

        await oberflaecheOeffnen(page);
        await ansehen("start");
        await page.getByRole("button", { name: "Overview" }).click();
        await page.locator(".side-tree").waitFor();
        await ansehen("seitenbaum");

        // Every settings group, with the screens inside them.
        await page.getByRole("button", { name: "More settings" }).click();
        const gruppen = panel().locator(".gruppen-leiste button");
        await gruppen.first().waitFor();
        const anzahl = await gruppen.count();
        for (let i = 0; i < anzahl; i++) {
            await gruppen.nth(i).click();
            await page.waitForFunction((nr) => document.querySelectorAll(".gruppen-leiste button")[nr]?.getAttribute("aria-current") === "page", i);
            await ansehen(`einstellungen-${i + 1}`);
            if (i === 3) {
                await panel().getByRole("button", { name: "Profiles (guest, test, family)" }).click();
                await panel().locator(".profil-liste").waitFor();
                await ansehen("profile");
            }
            if (i === 4) {
                const tresor = panel().getByRole("region", { name: "Encrypt data" });
                await tresor.getByRole("button", { name: "Encrypt data …" }).click();
                await tresor.locator(".tresor-schluessel").waitFor();
                await tresor.scrollIntoViewIfNeeded();
                await ansehen("tresor-schluessel");
                await tresor.getByRole("button", { name: "Cancel" }).click();
                await tresor.getByRole("button", { name: "Encrypt data …" }).waitFor();
            }
            if (i === 5) {
                await panel().getByRole("button", { name: "Remove Quonda completely …" }).click();
                await panel().locator(".datenorte li").first().waitFor();
                await panel().locator(".einstellung-zeile.entfernen").scrollIntoViewIfNeeded();
                await ansehen("entfernen");
                await panel().locator(".einstellung-zeile.entfernen").getByRole("button", { name: "Cancel" }).click();
            }
        }
        await panel().getByRole("button", { name: "Close" }).first().click();
        await panel().waitFor({ state: "detached" });

        // A new area, which leaves a row in the chronicle.
        const zeileVon = (label) => page.locator(".side-zeile", { has: page.locator(".label", { hasText: new RegExp(`^${label}$`) }) });
        await zeileVon("Inseln").click({ button: "right" });
        await panel().getByRole("button", { name: "＋ Add a sub-area" }).click();
        await panel().getByPlaceholder("What should the area be called?").fill("Garten");
        await page.keyboard.press("Enter");
        await panel().waitFor({ state: "detached", timeout: 15_000 });
        await ansehen("neuer-bereich");
        await page.locator(".side-tree").getByRole("button", { name: "Close the side bar" }).click();
        await page.locator(".chat-pfad > button").first().click();
        await page.locator('[data-node-id="n-chronik"]').first().press("Enter");
        // The panel's title is also the chronicle node's stored label, which the look above leaves out.
        await panel().getByRole("heading", { name: "Chronicle" }).waitFor();
        const sprung = panel().locator(".chronik-zeile").first();
        await sprung.waitFor();
        assert.equal(await sprung.getAttribute("title"), "Go to “Garten”");
        await ansehen("chronik");
        await panel().getByRole("button", { name: "Close" }).first().click();
        await panel().waitFor({ state: "detached" });

        // The whiteboard of an area and its help: the zoom keys are the plain +, −, 0 and 1.
        await page.getByRole("button", { name: "Overview" }).click();
        await zeileVon("Garten").click();
        await page.locator(".chat-titel", { hasText: "Garten" }).waitFor();
        await page.locator(".side-tree").getByRole("button", { name: "Close the side bar" }).click();
        await page.locator(".chat-pfad").getByTitle("Whiteboard: notes & sketches for this area").click();
        const blatt = page.locator(".wb-blatt");
        await blatt.waitFor();
        await ansehen("whiteboard");
        await blatt.locator(".wb-hilfe-knopf").click();
        const hilfe = page.locator(".wb-hilfe");
        await hilfe.waitFor();
        await ansehen("whiteboard-hilfe");
        const zeile = async (titel) => (await hilfe.locator("dt").filter({ hasText: new RegExp(`^${titel.replace(/[?.]/g, "\\$&")}$`) }).locator("xpath=following-sibling::dd[1]").innerText()).replace(/\s+/g, " ");
        assert.equal(await zeile("Size"), "+ zooms in, − zooms out.");
        assert.equal(await zeile("Original size"), "0 sets the zoom to 100 %.");
        assert.equal(await zeile("Show everything"), "1 shows everything at once.");
        assert.equal(await zeile("Lost?"), "1 brings everything back into view.");
        await hilfe.getByRole("button", { name: "Close" }).click();
        await hilfe.waitFor({ state: "detached" });

        // The dashboard's four views, from the full-screen world.
        await oberflaecheOeffnen(page);
        await page.locator(".kontroll-reihe").getByRole("button", { name: "Full-screen world", exact: true }).click();
        await page.locator(".welt").waitFor();
        await page.getByRole("button", { name: /Dashboard/ }).click();
        await page.locator(".dashboard").waitFor();
        await page.locator('.db-kachel[data-zahl="db.kNotizen"]').waitFor();
        await ansehen("dashboard-ueberblick");
        for (const [ansicht, name] of [["Mind map", "mindmap"], ["Areas", "bereiche"], ["Surfaces", "flaechen"]]) {
            await page.getByRole("button", { name: ansicht, exact: true }).click();
            await page.locator(".mm-wurzel, .db-raster, .tm-wurzel").first().waitFor();
            await ansehen(`dashboard-${name}`);
        }
        await page.getByRole("button", { name: "Close the dashboard" }).click();
        await page.locator(".dashboard").waitFor({ state: "detached" });

        // The vault guard: the profile encrypted, then opened where the keychain lacks its key.
        await page.locator(".kontroll-reihe").getByRole("button", { name: "Desktop" }).click();
        await page.locator(".app.idle").waitFor();
        await oberflaecheOeffnen(page);
        if (!(await page.locator(".side-tree").isVisible())) await page.getByRole("button", { name: "Overview" }).click();
        await page.getByRole("button", { name: "More settings" }).click();
        await gruppen.nth(4).click();
        const tresor = panel().getByRole("region", { name: "Encrypt data" });
        await tresor.getByRole("button", { name: "Encrypt data …" }).click();
        const schluessel = (await tresor.locator(".tresor-schluessel").textContent()).trim();
        await tresor.getByRole("textbox").fill(schluessel);
        await tresor.getByRole("button", { name: "Encrypt now" }).click();
        await tresor.getByText("Your data is now encrypted.").waitFor({ timeout: 30_000 });
        await tresor.scrollIntoViewIfNeeded();
        await ansehen("tresor-verschluesselt");
        await testAction("another-machine");
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        const wache = page.getByRole("dialog", { name: "Recovery key" });
        await wache.getByRole("heading", { name: "Your data is encrypted" }).waitFor();
        // NB: the database cannot be read here, so its data is not looked up: the guard shows none.
        await page.screenshot({ path: join(out, "englisch-tresor-wache.png") });
        for (const gesehen of await sichtbareTexte(page)) for (const s of stuecke) if (s.muster.test(gesehen.text)) notieren("tresor-wache", s, gesehen);

        if (funde.size) console.log(`German texts in English:\n${bericht().join("\n")}`);
        assert.deepEqual(bericht(), []);
        assert.deepEqual(pageErrors, []);
    });
});

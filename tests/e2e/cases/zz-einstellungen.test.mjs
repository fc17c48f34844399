// The settings through quonda_host with the real database: the groups opened from the side tree, the
// background colour stored on blur, encrypting the profile and opening it again on "another machine" with
// the recovery key, profiles with their restart and fresh onboarding, and the removal of the data.
// Named to run last: it encrypts the database, switches profiles and moves a folder to the trash.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, launchChromium } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { fensterBis, testAction, warteBis } from "../rig.mjs";

const { dancer, out } = hostPages();

const antworte = (answer) => testAction("dialog", { kind: "message", answer });

describe("settings", () => {
    let browser;
    let page;
    const pageErrors = [];
    const call = (cmd, args) => page.evaluate(([c, a]) => window.__QUONDA_HOST__.invoke(c, a), [cmd, args]);
    const db = async () => {
        const url = await call("profil_db_url");
        await call("sql_laden", { db: url });
        return url;
    };
    const setting = async (key) => {
        const rows = await call("sql_select", { db: await db(), query: "SELECT value FROM app_settings WHERE key = $1", values: [key] });
        return rows[0]?.value ?? null;
    };
    const seed = async (key, value) =>
        call("sql_execute", {
            db: await db(),
            query: "INSERT INTO app_settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2",
            values: [key, value],
        });
    const laden = async () => {
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    };
    const panel = () => page.locator(".panel-host");
    const gruppe = (name) => panel().locator(".gruppen-leiste").getByRole("button", { name });
    // The side tree's "Weitere Einstellungen" opens group 1; the frame's side bar switches to the group.
    const ausNavigation = async (label) => {
        await page.locator(".app").hover();
        const weitere = page.getByRole("button", { name: "Weitere Einstellungen" });
        try {
            if (!(await weitere.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click({ timeout: 10_000 });
            await weitere.click({ timeout: 10_000 });
        } catch (e) {
            await page.screenshot({ path: join(out, "fehler.png") });
            throw e;
        }
        await panel().waitFor();
        await gruppe(label).click();
        await panel().locator(".gruppen-inhalt h3", { hasText: label }).waitFor();
    };

    before(async () => {
        browser = await launchChromium();
        // A German system: where the settings cannot be read (the vault guard), the page speaks its language.
        page = await browser.newPage({ viewport: { width: 1280, height: 900 }, locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        // The empty data folder's first start is on the screen, its own settings written, before the case
        // writes its own: else the page's start may store its language over the case's.
        await page.locator("main.onboarding").waitFor();
        await erststartErledigt(seed);
        await seed("language", "de");
        await seed("ollama_url", "http://127.0.0.1:9");
        await laden();
    });

    after(async () => {
        await browser?.close();
    });

    it("opens the settings from the side tree, switches groups in place and stores the colour on blur", async () => {
        await ausNavigation("Figur & Aussehen");
        assert.equal(await gruppe("Figur & Aussehen").getAttribute("aria-current"), "page");
        await panel().getByRole("button", { name: "Einfarbig" }).click();
        assert.equal(await setting("background"), "einfarbig");
        const farbe = panel().locator('input[type="color"]');
        await farbe.fill("#336699");
        assert.equal(await setting("background_color"), null);
        await panel().getByRole("heading", { name: "Aussehen", exact: true }).click();
        assert.equal(await setting("background_color"), "#336699");
        await page.screenshot({ path: join(out, "einstellungen-g3.png") });

        const vorher = await panel().boundingBox();
        for (const [nr, name] of [[1, "Sprechen & Modelle"], [2, "Malen & Bilder"], [4, "Du & Profile"], [5, "Privatsphäre & Außenwelt"], [6, "System"]]) {
            await gruppe(name).click();
            await panel().locator(".gruppen-inhalt h3", { hasText: name }).waitFor();
            assert.equal(await gruppe(name).getAttribute("aria-current"), "page");
            await page.screenshot({ path: join(out, `einstellungen-g${nr}.png`) });
        }
        const nachher = await panel().boundingBox();
        assert.deepEqual([nachher.x, nachher.y], [vorher.x, vorher.y]);

        // Always on top: the switch moves the window and the tray's check mark; the tray moves the switch.
        const vorne = panel().getByRole("switch", { name: "Immer im Vordergrund" });
        assert.equal(await vorne.getAttribute("aria-checked"), "true");
        await vorne.click();
        await page.waitForFunction(() => document.querySelector('[aria-label="Immer im Vordergrund"]')?.getAttribute("aria-checked") === "false");
        const fenster = await fensterBis((f) => f.trayVorne === false, "the tray's check mark off");
        assert.deepEqual([fenster.trayVorne, fenster.alwaysOnTop, await setting("immer_vorne")], [false, false, "0"]);
        await testAction("tray", { id: "vorne" });
        await page.waitForFunction(() => document.querySelector('[aria-label="Immer im Vordergrund"]')?.getAttribute("aria-checked") === "true");
        assert.equal(await setting("immer_vorne"), "1");
        assert.equal((await testAction("window")).alwaysOnTop, true);
        await panel().getByText("Bereiche öffnen sich um die Figur").waitFor();

        // The developer log row opens its window and switches the collecting on.
        await panel().getByRole("button", { name: "Fenster öffnen" }).click();
        const log = page.getByRole("log", { name: "Entwicklerprotokoll" });
        await log.waitFor();
        assert.equal(await panel().getByRole("switch", { name: "Entwicklerprotokoll" }).getAttribute("aria-checked"), "true");
        await log.getByRole("button", { name: "Schließen" }).click();
        await log.waitFor({ state: "detached" });
        await panel().getByRole("button", { name: "Schließen" }).click();

        assert.deepEqual(pageErrors, []);
    });

    it("tunes the character in the figure group: every change lands in its props and the persona prompt", async () => {
        await ausNavigation("Figur & Aussehen");
        const persona = panel().locator(".persona-panel");
        await persona.getByRole("heading", { name: "Wer ist das?" }).waitFor();
        await persona.locator(".figuren-wahl").getByRole("button", { name: "Vude" }).click();
        await persona.getByText("Gewissenhaftigkeit").waitFor();
        // The panel shows the choice before its write has landed.
        await warteBis(async () => (await setting("companion")) === "nova", "the companion stored");
        assert.equal(await persona.getByRole("button", { name: "Normal" }).getAttribute("aria-pressed"), "true");
        await persona.getByRole("heading", { name: "Wer ist das?" }).scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "persona.png") });

        await persona.getByRole("button", { name: "Kritisch", exact: true }).click();
        const laenge = persona.getByRole("slider", { name: "Kurz — Ausführlich" });
        const box = await laenge.boundingBox();
        await laenge.click({ position: { x: 2, y: box.height / 2 } });
        await persona.getByRole("button", { name: "Aquarell" }).click();
        await persona.getByRole("textbox", { name: "Name dieser Figur" }).fill("Novi");
        await persona.getByRole("textbox", { name: "Name dieser Figur" }).press("Enter");
        await persona.getByRole("button", { name: "Stark" }).click();
        await page.waitForFunction(() => document.querySelector(".persona-panel .figur-knopf[aria-pressed=true]")?.textContent?.includes("Novi"));
        // The last change, "Stark", stored with the others.
        await warteBis(async () => (await setting("persona_prompt"))?.includes("Zeig deinen Charakter deutlich."), "the persona prompt with the strong character");

        const props = JSON.parse(await setting("char_props")).nova;
        assert.deepEqual(props, {
            tone: "kritisch",
            sliders: { formell: 2, kritik: 2, energie: 2, poesie: 2, laenge: 0 },
            imageStyle: "aquarell",
            name: "Novi",
        });
        assert.equal(await setting("image_style"), "aquarell");
        const prompt = await setting("persona_prompt");
        assert.ok(prompt.startsWith("Du bist Vude,"), prompt);
        for (const teil of ["Antworte besonders knapp (1 bis 3 Sätze). (Wichtig!)", "Zeig deinen Charakter deutlich.", "Dein Name ist Novi"])
            assert.ok(prompt.includes(teil), teil);
        await persona.locator(".figuren-wahl").scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "persona-figuren.png") });
        await persona.getByRole("button", { name: "Aquarell" }).scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "persona-ton-stil.png") });

        await persona.locator(".figuren-wahl").getByRole("button", { name: "Quonda" }).click();
        await persona.getByText("Offenheit").waitFor();
        // The choice shows at once; its write lands a moment later.
        for (let i = 0; i < 50 && (await setting("companion")) !== "quonda"; i++) await page.waitForTimeout(100);
        assert.equal(await setting("companion"), "quonda");
        await panel().getByRole("button", { name: "Schließen" }).click();
        assert.deepEqual(pageErrors, []);
    });

    it("edits the about-you profile: each field under its heading, saved into the profile and the persona prompt", async () => {
        // The figure group's changes above have stored a profile, still empty.
        await ausNavigation("Du & Profile");
        const ueber = panel().locator(".ueber-dich");
        await ueber.getByRole("group", { name: "Sprache" }).waitFor();
        await ueber.getByPlaceholder("Dein Name").fill("Mira");
        await ueber.getByPlaceholder("z. B. 34").fill("34");
        await ueber.getByRole("textbox", { name: "Situation (mit Kommas getrennt)" }).fill("Studium");
        await ueber.getByRole("textbox", { name: "Interessen" }).fill("Musik, , Natur,");
        await ueber.getByRole("textbox", { name: "Wobei soll Quonda dir vor allem helfen?" }).fill("Ideen entwickeln");
        assert.equal(await ueber.getByRole("textbox", { name: "Arbeitsweise" }).getAttribute("placeholder"), "z. B. Schritt für Schritt");
        await page.screenshot({ path: join(out, "ueber-dich.png") });
        await ueber.getByRole("button", { name: "Speichern" }).click();
        await ueber.getByText("Gespeichert").waitFor();
        await panel().waitFor({ state: "detached" });

        const profil = JSON.parse(await setting("profile"));
        assert.deepEqual([profil.name, profil.age, profil.situation, profil.interests, profil.support], ["Mira", "34", ["Studium"], ["Musik", "Natur"], ["Ideen entwickeln"]]);
        const prompt = await setting("persona_prompt");
        assert.ok(prompt.includes("Dein Mensch heißt Mira. Alter: 34. Situation: Studium. Interessen: Musik, Natur. Du unterstützt vor allem bei: Ideen entwickeln."), prompt);
        assert.deepEqual(pageErrors, []);
    });

    it("encrypts the database, opens it on another machine with the recovery key and decrypts it", async () => {
        await ausNavigation("Privatsphäre & Außenwelt");
        await panel().getByRole("button", { name: "Daten verschlüsseln …" }).click();
        const schluessel = (await panel().locator(".tresor-schluessel").textContent()).trim();
        assert.match(schluessel, /^([A-Z0-9]{4}-){12}[A-Z0-9]{4}$/);
        await page.screenshot({ path: join(out, "tresor-schluessel.png") });
        const jetzt = panel().getByRole("button", { name: "Jetzt verschlüsseln" });
        const klein = schluessel.toLowerCase().replace(/-/g, "");
        await panel().getByPlaceholder("XXXX-XXXX").fill(klein.slice(0, 51));
        assert.equal(await jetzt.isDisabled(), true);
        await panel().getByPlaceholder("XXXX-XXXX").fill(klein);
        await jetzt.click();
        await panel().getByText("Deine Daten sind jetzt verschlüsselt.").waitFor({ timeout: 30_000 });
        await panel().getByRole("button", { name: "Verschlüsselung aufheben" }).waitFor();
        await page.screenshot({ path: join(out, "tresor-verschluesselt.png") });

        await testAction("another-machine");
        await laden();
        const wache = page.getByRole("dialog", { name: "Wiederherstellungsschlüssel" });
        await wache.getByRole("heading", { name: "Deine Daten sind verschlüsselt" }).waitFor();
        assert.equal(await page.locator(".tresor-wache").getAttribute("data-fangen"), "");
        assert.equal(await wache.getByRole("button", { name: /Schließen|Abbrechen/ }).count(), 0);
        await page.screenshot({ path: join(out, "tresor-wache.png") });
        await wache.getByRole("textbox").fill(schluessel);
        await wache.getByRole("button", { name: "Öffnen", exact: true }).click();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window && !document.querySelector(".tresor-wache"));
        await page.locator(".app").waitFor({ timeout: 30_000 });

        await ausNavigation("Privatsphäre & Außenwelt");
        await antworte("ok");
        await panel().getByRole("button", { name: "Verschlüsselung aufheben" }).click();
        await panel().getByText("Verschlüsselung aufgehoben.").waitFor({ timeout: 30_000 });
        await panel().getByRole("button", { name: "Daten verschlüsseln …" }).waitFor();
        assert.deepEqual(await call("tresor_status", { db: await call("profil_db_url") }), { verschluesselt: false, schluessel_da: false });
        await panel().getByRole("button", { name: "Schließen" }).click();
        assert.deepEqual(pageErrors, []);
    });

    it("creates a profile that restarts into the onboarding, and offers no delete for the main or the open profile", async () => {
        await ausNavigation("Du & Profile");
        await panel().getByRole("button", { name: "Profile (Gast, Test, Familie)" }).click();
        const liste = panel().locator(".profil-liste li");
        await liste.first().waitFor();
        assert.equal(await liste.count(), 1);
        assert.equal(await panel().getByRole("button", { name: "Löschen", exact: true }).count(), 0);
        const start = (await testAction("window")).restarts;
        await panel().getByPlaceholder("Name des neuen Profils, z. B. Gast").fill("Gast");
        await antworte("ok");
        await panel().getByRole("button", { name: "Neues Profil anlegen und öffnen" }).click();
        await fensterBis((f) => f.restarts > start, "the restart into the new profile");
        assert.equal((await testAction("window")).restarts, start + 1);
        await laden();
        await page.locator("main.onboarding").waitFor();
        await page.screenshot({ path: join(out, "profil-neu-einfuehrung.png") });

        // Past the onboarding of the new profile: the main profile may be opened but never deleted.
        await erststartErledigt(seed);
        await seed("language", "de");
        await seed("ollama_url", "http://127.0.0.1:9");
        await laden();
        await ausNavigation("Du & Profile");
        await panel().getByRole("button", { name: "Profile (Gast, Test, Familie)" }).click();
        await panel().getByText("geöffnet").waitFor();
        assert.equal(await panel().getByRole("button", { name: "Öffnen", exact: true }).count(), 1);
        assert.equal(await panel().getByRole("button", { name: "Löschen", exact: true }).count(), 0);
        await panel().getByText("Zum Löschen dieses Profils erst ein anderes öffnen.").waitFor();
        await page.screenshot({ path: join(out, "profile.png") });
        await antworte("ok");
        await panel().getByRole("button", { name: "Öffnen", exact: true }).click();
        await fensterBis((f) => f.restarts > start + 1, "the restart into the main profile");
        await laden();
        await ausNavigation("Du & Profile");
        await panel().getByRole("button", { name: "Profile (Gast, Test, Familie)" }).click();
        await antworte("ok");
        await panel().getByRole("button", { name: "Löschen", exact: true }).click();
        await page.waitForFunction(() => document.querySelectorAll(".profil-liste li").length === 1);
        await panel().getByRole("button", { name: "Schließen" }).click();
        assert.deepEqual(pageErrors, []);
    });

    it("lists the data places, keeps the button disabled with nothing ticked and the ticks on cancel", async () => {
        await ausNavigation("System");
        await panel().getByRole("button", { name: "Quonda vollständig entfernen …" }).click();
        const orte = panel().locator(".datenorte li");
        await orte.first().waitFor();
        const weiter = panel().getByRole("button", { name: "In den Papierkorb und beenden" });
        const gehakt = panel().locator(".datenorte input:checked");
        while ((await gehakt.count()) > 0) await gehakt.first().click();
        assert.equal(await weiter.isDisabled(), true);
        // The case's fresh home has one place: its data folder.
        const ort = orte.first();
        await ort.getByRole("checkbox").click();
        assert.equal(await weiter.isDisabled(), false);
        await page.screenshot({ path: join(out, "entfernen.png") });

        // Exits the host was asked for before stay out of the count.
        const frueher = (await testAction("window")).exits.length;
        await antworte("cancel");
        // The question's answer has come back to the page; a cancel goes no further.
        const gefragt = page.waitForResponse((r) => r.url().endsWith("/ipc") && /"plugin:dialog\|message"/.test(r.request().postData() ?? ""));
        await weiter.click();
        await gefragt;
        await page.evaluate(() => new Promise((r) => setTimeout(r, 0)));
        assert.equal(await ort.getByRole("checkbox").isChecked(), true);
        assert.equal(await panel().locator(".datenorte input:checked").count(), 1);
        assert.deepEqual((await testAction("window")).exits.slice(frueher), []);

        const pfad = (await ort.locator("code").textContent()).trim();
        await antworte("ok");
        // NB: the removal's own answer first, so an exit a cancel had let through would be counted too.
        const entfernt = page.waitForResponse((r) => r.url().endsWith("/ipc") && /"quonda_entfernen"/.test(r.request().postData() ?? ""));
        await weiter.click();
        await entfernt;
        const stand = await fensterBis((f) => f.exits.length > frueher, "the exit after the removal");
        assert.deepEqual(stand.exits.slice(frueher), [0]);
        assert.deepEqual(stand.trash, [pfad]);
        assert.deepEqual(pageErrors, []);
    });
});

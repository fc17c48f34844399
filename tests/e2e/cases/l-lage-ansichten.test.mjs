// The layout sweep, first part: from an empty data folder by clicks through the onboarding (the consent and
// every step), then the main view with its spiral, the settings' sub-ring and every settings group with the
// phone sync's pairing code, and the legal panel, each at 1024×700, 1440×900 and 1920×1080. On every screen
// each visible control is hit at its centre and no two labels lie on each other (rig.mjs: `lageUeberall`).
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { hostPages } from "../browser.mjs";
import { lageStart, lageUeberall, oberflaecheOeffnen, ohneBlase, stehtStill, testAction, warteBis } from "../rig.mjs";

const { dancer, out } = hostPages();


describe("the layout of the onboarding, the main view and the settings at every window size", () => {
    let browser;
    let page;
    let db;
    let ollama;
    let pageErrors = [];
    const fehler = [];
    const schritt = () => page.locator(".onboarding .ob-schritt");

    /** The step's footer is its last part, below everything else, and holds the way forward as its last button. */
    const fussUnten = (name) =>
        schritt().evaluate((s, name) => {
            const fuss = [...s.querySelectorAll(".ob-fuss")].at(-1);
            if (!fuss) return [`${name}: the step has no footer`];
            const unten = [...fuss.parentElement.children].filter((c) => c !== fuss && c.getBoundingClientRect().height > 0 && !c.hidden);
            const f = fuss.getBoundingClientRect();
            const faults = unten.filter((c) => c.getBoundingClientRect().bottom > f.top + 1).map((c) => `${name}: "${c.className}" reaches below the footer`);
            const knoepfe = [...fuss.querySelectorAll("button")];
            // The way back comes first; the last button leads on (to the next step, or the long way from the quick one).
            if (knoepfe.length < 2) faults.push(`${name}: the footer has no button forward at its end`);
            return faults;
        }, name);

    before(async () => {
        ({ ollama, browser, page, pageErrors, db } = await lageStart(dancer.url, { sync: true, erststart: false }));
    });

    after(async () => {
        await browser?.close();
        await ollama?.stop();
    });

    it("the consent and every onboarding step keep their controls free, the footer with the way forward at the bottom", async () => {
        const zustimmung = page.locator(".onboarding .zustimmung");
        await zustimmung.getByRole("heading", { name: "Bevor es losgeht" }).waitFor({ timeout: 15_000 });
        fehler.push(...(await lageUeberall(page, out, "zustimmung", async () => {}, { modal: ".zustimmung" })));
        await page.locator(".onboarding .zustimmung-text").evaluate((el) => el.scrollTo({ top: el.scrollHeight }));
        await zustimmung.getByRole("button", { name: "Zustimmen" }).click();
        await page.locator(".zustimmung").waitFor({ state: "detached" });

        await page.getByRole("heading", { name: "Wen möchtest Du wecken?" }).waitFor();
        fehler.push(...(await lageUeberall(page, out, "schritt-wecken", async () => {})));
        await page.getByRole("button", { name: "Quonda wecken" }).click();
        await page.getByRole("heading", { name: "Hallo! Ich bin Quonda." }).waitFor();
        fehler.push(...(await lageUeberall(page, out, "schritt-schnell", async () => {})));
        fehler.push(...(await fussUnten("schritt-schnell")));
        await page.locator(".ob-fuss button").last().click();

        // The long path: tone, getting to know, senses, the start island.
        const schritte = ["schritt-ton", "schritt-kennen", "schritt-sinne", "schritt-insel"];
        for (const [i, name] of schritte.entries()) {
            await schritt().locator(".ob-fuss").waitFor();
            if (name === "schritt-kennen") await page.getByPlaceholder("Dein Vorname").fill("Testperson");
            fehler.push(...(await lageUeberall(page, out, name, async () => {})));
            fehler.push(...(await fussUnten(name)));
            if (i < schritte.length - 1) {
                const vorher = await schritt().getAttribute("class");
                await schritt().locator(".ob-fuss button.haupt").click();
                await warteBis(async () => (await schritt().getAttribute("class")) !== vorher, `the step after ${name}`);
            }
        }
        // The tip of the direction pad does not lie on the island's figure.
        const [figur, tipp] = await Promise.all([page.locator(".ob-insel-figur").boundingBox(), page.locator(".ob-insel-buehne .kontroll-hinweis, .ob-insel-buehne [class*=hinweis]").first().boundingBox()]);
        if (figur && tipp) {
            const w = Math.min(figur.x + figur.width, tipp.x + tipp.width) - Math.max(figur.x, tipp.x);
            const h = Math.min(figur.y + figur.height, tipp.y + tipp.height) - Math.max(figur.y, tipp.y);
            if (w > 0 && h > 0) fehler.push(`schritt-insel: the tip lies on the figure (${Math.round(w)}×${Math.round(h)} px)`);
        }
        await schritt().locator(".ob-fuss button.haupt").click();
        await page.locator(".app").waitFor({ timeout: 20_000 });
        assert.deepEqual(fehler.splice(0), []);
    });

    it("the main view, the settings' sub-ring and every settings group keep their controls free and labels apart", async (t) => {
        t.after(() => fehler.length && console.log(fehler.join("\n")));
        const offen = async () => {
            if (!(await page.locator(".kontroll-reihe").isVisible())) await oberflaecheOeffnen(page);
        };
        fehler.push(...(await lageUeberall(page, out, "hauptansicht", offen)));

        // The area's whiteboard as a sheet over the main view, opened from the chat.
        const blatt = async () => {
            await offen();
            if (!(await page.locator(".wb-blatt").isVisible())) await page.locator(".chat-blase .chat-wb").click();
            await page.locator(".wb-blatt").waitFor();
        };
        // The sheet takes the main view's place: the navigation under it is covered on purpose.
        fehler.push(...(await lageUeberall(page, out, "whiteboard-blatt", blatt, { ohne: [".navigation"] })));
        await page.locator(".chat-blase .chat-wb").click();
        await page.locator(".wb-blatt").waitFor({ state: "detached" });

        // The settings are reached past the chat, made small as a person does where it covers the ring.
        const chatKlein = async () => {
            const klein = page.locator(".chat-blase").getByRole("button", { name: "Chat verkleinern" });
            if (await klein.isVisible()) await klein.click();
        };
        const knoten = (id) => page.locator(`.orbit .orbit-node:not(.punkt)[data-node-id="${id}"]`).first();
        const ring = async () => {
            await offen();
            await chatKlein();
            if ((await knoten("n-set-g4").count()) === 0) await knoten("n-einstellungen").click();
            await knoten("n-set-g4").waitFor();
            // The pointer rests on the figure, away from the lens that enlarges the node under it.
            const f = await page.locator(".app .figur").boundingBox();
            await page.mouse.move(f.x + f.width / 2, f.y + f.height / 2);
            for (const k of await page.locator(".orbit .orbit-node").all()) await stehtStill(k).catch(() => {});
        };
        fehler.push(...(await lageUeberall(page, out, "einstellungen-ring", ring)));

        // Each group opens from its node of the sub-ring: a click on its middle opens that group and no other.
        const gruppen = [
            ["n-set-sprechen", "Sprechen & Modelle"],
            ["n-set-studio", "Malen & Bilder"],
            ["n-set-g3", "Figur & Aussehen"],
            ["n-set-g4", "Du & Profile"],
            ["n-set-g5", "Privatsphäre & Außenwelt"],
            ["n-set-g6", "System"],
        ];
        for (const [id, gruppe] of gruppen) {
            const oeffnen = async () => {
                if (await page.locator(".panel-host .gruppen-inhalt h3", { hasText: gruppe }).isVisible()) return;
                if (await page.locator(".panel-host").isVisible()) await page.locator(".panel-host").getByRole("button", { name: "Schließen" }).click();
                await ring();
                // As a person does: onto the node, the lens grows it, then a click on its middle.
                const vorher = await knoten(id).boundingBox();
                await page.mouse.move(vorher.x + vorher.width / 2, vorher.y + vorher.height / 2);
                const b = await stehtStill(knoten(id));
                await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2);
                await page.locator(".panel-host .gruppen-inhalt h3").first().waitFor();
                const offenerTitel = await page.locator(".panel-host .gruppen-inhalt h3").first().textContent();
                if (!offenerTitel.includes(gruppe)) fehler.push(`a click on "${gruppe}" in the sub-ring opened "${offenerTitel}"`);
                if (gruppe.startsWith("Privatsphäre")) {
                    const sync = page.locator(".panel-host .sync-panel");
                    const aus = sync.getByRole("button", { name: "📱 Handy-Sync: aus" });
                    if (await aus.isVisible()) await aus.click();
                    await sync.getByRole("textbox", { name: "Kopplungscode" }).waitFor();
                }
            };
            // The settings panel is opened on purpose over the main view: what it covers there may be covered.
            fehler.push(...(await lageUeberall(page, out, `einstellungen-${gruppe.split(" ")[0].toLowerCase()}`, oeffnen, { modal: ".panel-host" })));
        }

        // The legal panel, opened from the system group.
        await page.locator(".panel-host").getByRole("button", { name: "Transparenz & Rechtliches" }).click();
        await page.locator(".panel-host .rechtliches").waitFor();
        fehler.push(...(await lageUeberall(page, out, "rechtliches", async () => {}, { modal: ".panel-host" })));
        await page.locator(".panel-host").getByRole("button", { name: "Schließen" }).click();

        assert.deepEqual(ohneBlase(fehler.splice(0)), []);
        assert.deepEqual(pageErrors, []);
    });
});

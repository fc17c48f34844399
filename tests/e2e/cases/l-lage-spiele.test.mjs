// The layout sweep, third part: the Spielwiese from an empty data folder by clicks, its list, every game's
// start card and the three worlds (the island map, the folder world, the Ziru-Hof), and VUZOV! AZODO!'s film
// player opened over its start card, each at 1024×700, 1440×900 and 1920×1080. The game view covers the
// interface on purpose, so what lies inside it is checked: each visible control is hit at its centre, and no
// two labels lie on each other, the labels a scene draws into its canvas included (its `data-zustand` lists
// them as `etiketten`).
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages } from "../browser.mjs";
import { lageStart, lageUeberall, oberflaecheOeffnen, testAction, warteBis } from "../rig.mjs";

const { dancer, out } = hostPages();
const SPIELE = ["wurmloch", "apportiert", "passage", "verstecken", "walle", "archipel", "ordner", "omni"];

describe("the layout of the Spielwiese and its games at every window size", () => {
    let browser;
    let page;
    let ollama;
    let pageErrors = [];
    const fehler = [];
    const dialog = () => page.getByRole("dialog", { name: "Spielwiese" });
    const rahmen = (id) => page.locator(`.spiel-rahmen[data-spiel="${id}"]`);
    /** The label boxes the scene on show has drawn into its canvas (CSS pixels of the canvas), in client pixels. */
    const leinwand = () =>
        page.evaluate(() =>
            [...document.querySelectorAll(".spielwiese canvas[data-zustand]")].flatMap((c) => {
                const r = c.getBoundingClientRect();
                try {
                    return (JSON.parse(c.dataset.zustand).etiketten ?? []).map((e) => ({ ...e, x: e.x + r.left, y: e.y + r.top }));
                } catch {
                    return [];
                }
            }),
        );
    /** The Spielwiese's list, opened from the control row or reached back from a game with Escape. */
    const liste = async () => {
        for (let i = 0; i < 6; i++) {
            if ((await dialog().count()) === 0) {
                await oberflaecheOeffnen(page);
                await page.locator('[data-kachel="spielwiese"]').click();
                await dialog().waitFor();
            }
            if (await dialog().locator(".spielwiese-liste").isVisible()) return;
            const zurueck = dialog().locator(".spiel-zurueck");
            if (await zurueck.isVisible()) await zurueck.click();
            else await page.keyboard.press("Escape");
            await dialog().locator(".spielwiese-liste").waitFor({ timeout: 2000 }).catch(() => {});
        }
        await dialog().locator(".spielwiese-liste").waitFor();
    };
    const spiel = (id) => async () => {
        if ((await rahmen(id).count()) > 0) return;
        await liste();
        await dialog().locator(`[data-eintrag="${id}"]`).click();
        await rahmen(id).waitFor();
        if (id === "walle") await page.locator(".labor-laden").waitFor({ state: "hidden", timeout: 30_000 });
    };

    let ordner;

    before(async () => {
        // A small folder for the folder world: the root and five subfolders, each with a file of its own.
        ordner = join(mkdtempSync(join(tmpdir(), "quonda-lage-")), "Reise");
        for (const teil of ["notiz.txt", "Urlaub/a.txt", "Filme/b.txt", "Rezepte/c.txt", "Briefe/d.txt", "Musik/e.txt"]) {
            mkdirSync(dirname(join(ordner, teil)), { recursive: true });
            writeFileSync(join(ordner, teil), `${teil}\n`);
        }
        ({ ollama, browser, page, pageErrors } = await lageStart(dancer.url));
    });

    after(async () => {
        await browser?.close();
        await ollama?.stop();
        if (ordner) rmSync(dirname(ordner), { recursive: true, force: true });
    });

    it("the list, every start card and the worlds keep their controls free and their labels apart", async (t) => {
        t.after(() => fehler.length && console.log(fehler.join("\n")));
        fehler.push(...(await lageUeberall(page, out, "spielwiese", liste, { modal: ".spielwiese" })));
        for (const id of SPIELE) fehler.push(...(await lageUeberall(page, out, `spiel-${id}`, spiel(id), { modal: ".spielwiese", leinwand })));
        assert.deepEqual(fehler.splice(0), []);
        assert.deepEqual(pageErrors, []);
    });

    it("VUZOV! AZODO!'s film player opens over the start card and the score panel", async (t) => {
        t.after(() => fehler.length && console.log(fehler.join("\n")));
        const film = async () => {
            await spiel("walle")();
            if ((await page.locator(".hof-video").count()) > 0) return;
            // The film screen on the laboratory's wall, near where the camera starts.
            const box = await page.locator(".spiel-leinwand").boundingBox();
            for (const [fx, fy] of [[0.22, 0.17], [0.2, 0.22], [0.25, 0.14], [0.17, 0.26], [0.28, 0.2]]) {
                await page.mouse.click(box.x + fx * box.width, box.y + fy * box.height);
                if ((await page.locator(".hof-video").count()) > 0) break;
            }
            await page.locator(".hof-video").waitFor();
        };
        fehler.push(...(await lageUeberall(page, out, "labor-film", film, { modal: ".hof-video" })));
        assert.deepEqual(fehler.splice(0), []);
    });

    it("the folder world keeps its names apart, and a search closes the card of the island it leaves", async (t) => {
        t.after(() => fehler.length && console.log(fehler.join("\n")));
        const leinwandEl = () => page.locator(".spiel-rahmen[data-spiel='ordner'] canvas[data-zustand]");
        const zustand = () => leinwandEl().evaluate((c) => JSON.parse(c.dataset.zustand));
        const steht = () =>
            warteBis(async () => {
                const z = await zustand().catch(() => null);
                return z && !z.intro && z.ruht && z.inseln.length === 6 && Math.abs(z.abstand - z.abstandSoll) < 0.5;
            }, "the folder world at rest");
        await spiel("ordner")();
        await testAction("dialog", { kind: "open", paths: [ordner] });
        await page.getByRole("button", { name: "📂 Ordner wählen …" }).click();
        await steht();
        fehler.push(...(await lageUeberall(page, out, "ordner-welt", steht, { modal: ".spielwiese", leinwand })));

        // An island's card, then a search for another island: the camera flies there and the old card goes.
        const karte = page.getByRole("dialog", { name: "Steckbrief" });
        const urlaub = (await zustand()).inseln.find((i) => i.name === "Urlaub");
        const box = await leinwandEl().boundingBox();
        await page.mouse.click(box.x + urlaub.rand[0], box.y + urlaub.rand[1]);
        await karte.getByText("Urlaub").first().waitFor();
        const suche = page.getByPlaceholder("🦄 Ziru, such … (Name, „Videos“, „Bilder“)");
        await suche.fill("Rezepte");
        await suche.press("Enter");
        await warteBis(async () => (await karte.count()) === 0 || !(await karte.textContent()).includes("Urlaub"), "no card of Urlaub over the search's island");
        assert.deepEqual(fehler.splice(0), []);
    });
});

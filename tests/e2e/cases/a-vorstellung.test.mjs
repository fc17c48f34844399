// The companion figure on the overlay through quonda_host: its frames load, it sits while idle and stands up
// under the pointer, the status dot's colour follows the activity, a greeting makes it wave, and a figure
// whose pictures are still to come shows its silhouette; the actions menu sets it going.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, launchChromium, invokeIn, settingIn } from "../browser.mjs";
import { startFakeOllama } from "../fake_ollama.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { warteBis, ersterStartBereit, absenden } from "../rig.mjs";

const { dancer, out } = hostPages();

describe("the figure on the overlay", () => {
    let browser;
    let page;
    let ollama;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const neuLaden = async () => {
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
    };
    const figur = () => page.locator(".app .figur");
    /** The colour of one screen pixel, decoded by the page itself. */
    const pixel = async (x, y) => {
        const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 } });
        return page.evaluate(async (b64) => {
            const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
            const bild = await createImageBitmap(blob);
            const c = new OffscreenCanvas(1, 1).getContext("2d");
            c.drawImage(bild, 0, 0);
            return [...c.getImageData(0, 0, 1, 1).data.slice(0, 3)];
        }, png.toString("base64"));
    };
    const punktFarbe = async () => {
        const box = await page.locator(".figur .status-punkt").boundingBox();
        return pixel(Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2));
    };
    /**
     * Starts watching the status dot for "speaking" (the fake's answer streams for about a second, which a
     * busy machine may miss between two looks); the answer resolves with the dot's colour at that moment.
     */
    const sprechenMerken = async () => {
        await page.evaluate(() => {
            window.__e2eSprechen = new Promise((resolve) => {
                const pruefen = () => {
                    const p = document.querySelector('.status-punkt[data-zustand="speaking"]');
                    if (!p) return false;
                    resolve(getComputedStyle(p).backgroundColor);
                    return true;
                };
                if (pruefen()) return;
                const o = new MutationObserver(() => pruefen() && o.disconnect());
                o.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ["data-zustand"] });
            });
        });
        return () =>
            page
                .evaluate(() => Promise.race([window.__e2eSprechen, new Promise((_, nein) => setTimeout(() => nein(new Error("the status dot never showed speaking")), 20_000))]))
                .catch(async (error) => {
                    const punkt = await page.locator(".status-punkt").getAttribute("data-zustand");
                    const zuletzt = await page.locator(".chat-nachricht").last().innerText().catch(() => "(none)");
                    const anfragen = ollama.anfragen.slice(-6).map((a) => `${a.path} ${JSON.stringify(a.body?.messages?.at(-1)?.content ?? "")}`);
                    throw new Error(`${error.message}; the dot shows ${punkt}; the last message: ${zuletzt}; the fake's last requests: ${anfragen.join(" | ")}`);
                });
    };
    const nah = (ist, soll, was) =>
        assert.ok(ist.every((v, i) => Math.abs(v - soll[i]) <= 12), `${was}: ${ist} is not ${soll}`);

    before(async () => {
        ollama = await startFakeOllama();
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 940, height: 1000 }, locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await ersterStartBereit(page);
        await erststartErledigt(setting);
        await setting("language", "de");
        await setting("ollama_url", ollama.url);
        await setting("companion", "quonda");
        await neuLaden();
    });

    after(async () => {
        await setting("companion", "quonda").catch(() => {});
        await browser?.close();
        await ollama?.stop();
    });

    it("loads every frame and pose picture the catalogue names for Quonda", async () => {
        const kaputt = await page.evaluate(async () => {
            const k = await (await fetch("/assets/katalog.json")).json();
            const { bewegungen, posen } = k.figuren.quonda;
            const anzahl = { abflug: 3, aufstehen: 6, fliegen: 6, gehen: 8, "gehen-hoch": 8, "gehen-runter": 8, tanzen: 8, wasserzauber: 8 };
            const urls = [];
            for (const m of bewegungen)
                for (let i = 1; i <= (anzahl[m] ?? 4); i++) urls.push(`/assets/anim/quonda/${m}/${String(i).padStart(2, "0")}.webp`);
            for (const p of posen) urls.push(`/assets/poses/quonda/${p}.png`);
            const fehler = [];
            await Promise.all(
                urls.map(async (u) => {
                    const img = new Image();
                    img.src = u;
                    await img.decode().catch(() => {});
                    if (img.naturalWidth !== 384 || img.naturalHeight !== 512) fehler.push(u);
                }),
            );
            return { fehler, zahl: urls.length };
        });
        assert.deepEqual(kaputt.fehler, []);
        assert.equal(kaputt.zahl, 107 + 15);
    });

    it("sits while idle and stands up under the pointer", async () => {
        await page.locator(".app.idle").waitFor();
        // It greets first, then sits down.
        await page.locator('.figur[data-pose="sitzt"] .daumenkino[data-bewegung="sitzen"] img').waitFor({ timeout: 15_000 });
        assert.equal(await figur().getAttribute("title"), "Zieh mich, wohin du willst");
        await page.screenshot({ path: join(out, "figur-idle.png") });
        const box = await figur().boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await page.locator('.figur .daumenkino[data-bewegung="aufstehen"]').waitFor();
        await page.locator('.figur[data-pose="steht"] .daumenkino[data-bewegung="ruhe"] img').waitFor({ timeout: 5000 });
        // The bubble opens above the figure, not over its body: a press on the figure reaches the figure.
        const lage = await warteBis(
            () =>
                page.evaluate(() => {
                    const b = document.querySelector(".chat-blase")?.getBoundingClientRect();
                    const f = document.querySelector(".app .figur").getBoundingClientRect();
                    const mitte = document.elementFromPoint(f.left + f.width / 2, f.top + f.height * 0.3);
                    return b && b.bottom <= f.top + 2 ? { blase: [b.top, b.bottom], figur: [f.top, f.bottom], vorne: !!mitte?.closest(".figur") } : null;
                }),
            "the chat bubble above the figure's head",
        );
        assert.ok(lage.blase[0] >= 0, `the bubble leaves the window: ${JSON.stringify(lage)}`);
        assert.ok(lage.vorne, `something lies in front of the figure's upper body: ${JSON.stringify(lage)}`);
        await page.screenshot({ path: join(out, "figur-hover.png") });
        for (let i = 0; i < 6 && (await page.locator(".app.idle").count()) === 0; i++) await page.keyboard.press("Escape");
        await page.locator('.figur .daumenkino[data-bewegung="hinsetzen"]').waitFor();
        await page.locator('.figur .daumenkino[data-bewegung="sitzen"]').waitFor({ timeout: 5000 });
    });

    it("colours its status dot by the activity and waves at a greeting", async () => {
        await page.emulateMedia({ reducedMotion: "reduce" });
        try {
            await neuLaden();
            await page.locator('.status-punkt[data-zustand="ready"], .status-punkt[data-zustand="greeting"]').waitFor();
            nah(await punktFarbe(), [0, 116, 217], "ready");
            await page.locator(".app").hover();
            // The chat has looked at the fake server (the dot shows the activity while that look is under way).
            await page.locator(".chat-status.online").waitFor({ timeout: 15_000 });
            const feld = page.locator(".chat-blase textarea");
            await feld.click();
            await feld.fill("hallo Quonda");
            const gesprochen = await sprechenMerken();
            // The field takes Enter only while no answer is under way: pressed again until the greeting has gone.
            await warteBis(async () => {
                if ((await feld.inputValue()) === "") return true;
                await feld.press("Enter");
                return false;
            }, "the greeting sent", { ms: 20_000, alle: 250 });
            await page.locator('.figur[data-pose="winkt"] img[src$="/poses/quonda/winkt.png"]').waitFor();
            // The open chat lies over the figure's feet: its dot's colour is read from its style here.
            assert.equal(await gesprochen(), "rgb(235, 0, 0)");
            await page.locator('.status-punkt[data-zustand="ready"]').waitFor({ timeout: 20_000 });

            await setting("ollama_url", "http://127.0.0.1:9");
            await neuLaden();
            await page.locator('.status-punkt[data-zustand="offline"]').waitFor({ timeout: 15_000 });
            nah(await punktFarbe(), [117, 117, 117], "offline");
            assert.equal(await page.locator(".status-punkt").getAttribute("title"), "Ollama nicht erreichbar — Demo-Modus");
        } finally {
            await setting("ollama_url", ollama.url);
            await page.emulateMedia({ reducedMotion: null });
        }
    });

    it("glows in the figure's colour behind it, and draws nothing with particles and waves off", async () => {
        const leer = () =>
            page.evaluate(() =>
                [...document.querySelectorAll(".figur canvas.chladni-kugel")].map((c) => {
                    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
                    let n = 0;
                    for (let i = 3; i < d.length; i += 4) if (d[i] > 0) n++;
                    return n;
                }),
            );
        await page.waitForFunction(() => {
            const c = document.querySelector(".figur canvas.chladni-kugel:not(.vorn)");
            return c && c.getContext("2d").getImageData(280, 120, 1, 1).data[3] > 0;
        });
        const [r, g, b] = await page.evaluate(() =>
            [...document.querySelector(".figur canvas.chladni-kugel:not(.vorn)").getContext("2d").getImageData(280, 120, 1, 1).data],
        );
        // Quonda's violet (124, 108, 240): blue strongest, green weakest.
        assert.ok(b > r && r > g, `sphere colour ${[r, g, b]}`);

        await page.evaluate(() => {
            localStorage.setItem("quonda.partikel", "0");
            localStorage.setItem("quonda.wellen", "0");
        });
        await neuLaden();
        await page.locator(".figur canvas.chladni-kugel.vorn").waitFor();
        // The sphere's loop has run (it draws every eighth frame at rest): twenty-four frames later.
        await page.evaluate(() => new Promise((r) => { let n = 0; const f = () => (++n >= 24 ? r() : requestAnimationFrame(f)); requestAnimationFrame(f); }));
        assert.deepEqual(await leer(), [0, 0]);
        await page.evaluate(() => {
            localStorage.removeItem("quonda.partikel");
            localStorage.removeItem("quonda.wellen");
        });
        await neuLaden();
    });

    it("gathers the particles into the moon the answer names, and draws only rings with the particles off", async () => {
        const fragen = async (text) => {
            await page.locator(".app").hover();
            // The chat has looked at the fake server.
            await page.locator(".chat-status.online").waitFor({ timeout: 15_000 });
            const feld = page.locator(".chat-blase textarea");
            await feld.click();
            await feld.fill(text);
            await absenden(feld, `the question "${text}" sent`);
        };
        // The fake's answer begins "Der Mond ist …"; the question names no symbol of its own, and asks for
        // patience: the fake holds the answer until the chat is put away, so the sphere shows the picture.
        await fragen("Wie weit ist es? Nur mit Geduld.");
        await page.locator(".chat-nachrichten").click();
        // One Escape at a time: a press after the chat is already put away would go up the path, to another
        // conversation than the one the answer streams into.
        for (let i = 0; i < 6; i++) {
            await page.keyboard.press("Escape");
            if (await page.locator(".app.idle").waitFor({ timeout: 2000 }).then(() => true, () => false)) break;
        }
        await page.locator(".app.idle").waitFor();
        ollama.freigeben();
        // The particles gather into the picture frame by frame; the canvas marks it once they have.
        await page.locator('.figur canvas.chladni-kugel.vorn[data-bild="mond"][data-voll]').waitFor({ timeout: 15_000 });
        const vorn = await page.evaluate(() => {
            const c = document.querySelector(".figur canvas.chladni-kugel.vorn");
            const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
            let alle = 0;
            const summe = [0, 0, 0];
            for (let i = 0; i < d.length; i += 4) {
                if (d[i + 3] < 100) continue;
                alle++;
                for (let k = 0; k < 3; k++) summe[k] += d[i + k];
            }
            return { alle, farbe: summe.map((v) => Math.round(v / Math.max(1, alle))) };
        });
        await page.screenshot({ path: join(out, "figur-symbol.png") });
        // Particles in Quonda's particle colour (216, 211, 251) over a glow in its own violet (124, 108, 240):
        // blue strongest, green weakest, lighter than the violet.
        const [r, g, b] = vorn.farbe;
        assert.ok(vorn.alle > 400, `picture pixels ${vorn.alle}`);
        assert.ok(b > r && r > g && r > 150, `picture colour ${vorn.farbe}`);
        await page.locator('.status-punkt[data-zustand="ready"]').waitFor({ timeout: 20_000 });

        await page.evaluate(() => localStorage.setItem("quonda.partikel", "0"));
        await neuLaden();
        // The rings live while the answer streams, about a second: every frame from the question on is looked at.
        await page.evaluate(() => {
            window.__e2eRinge = new Promise((resolve) => {
                const schauen = () => {
                    const [hinten, vorn] = [...document.querySelectorAll(".figur canvas.chladni-kugel")].map((c) => {
                        const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
                        let n = 0;
                        for (let i = 3; i < d.length; i += 4) if (d[i] > 0) n++;
                        return n;
                    });
                    // Rings, and no sphere: the middle stays clear.
                    const mitte = document.querySelector(".figur canvas.chladni-kugel:not(.vorn)").getContext("2d").getImageData(280, 280, 1, 1).data[3];
                    if (hinten > 200 && vorn === 0 && mitte === 0) resolve(hinten);
                    else requestAnimationFrame(schauen);
                };
                requestAnimationFrame(schauen);
            });
        });
        const gesprochen = await sprechenMerken();
        await fragen("Und dann?");
        await gesprochen();
        const gezeichnet = await page.waitForFunction(() => window.__e2eRinge, null, { timeout: 10_000 });
        assert.ok((await gezeichnet.jsonValue()) > 200);
        await page.locator('.status-punkt[data-zustand="ready"]').waitFor({ timeout: 20_000 });
        await page.evaluate(() => localStorage.removeItem("quonda.partikel"));
        await page.keyboard.press("Escape");
        await neuLaden();
    });

    it("plays an entry of the actions menu", async () => {
        await page.locator(".app").hover();
        await page.getByRole("button", { name: "Figuren", exact: true }).click();
        const menue = page.getByRole("menu", { name: "Avatar-Aktionen" });
        await menue.waitFor();
        // The overlay's dock offers the catch game as well.
        assert.equal(await menue.getByRole("menuitem").count(), 23);
        await page.waitForFunction(() => [...document.querySelectorAll(".aktionen-liste img")].every((i) => i.complete && i.naturalWidth > 0));
        await page.screenshot({ path: join(out, "figur-aktionen.png") });
        await menue.getByRole("menuitem", { name: "Idee" }).click();
        assert.equal(await menue.count(), 0);
        await page.locator('.figur[data-pose="idee"] .daumenkino[data-bewegung="idee"] img').waitFor();
        // A single play ends by itself and the action pose is cleared.
        await page.locator('.figur:not([data-pose="idee"])').waitFor({ timeout: 10_000 });
    });

    it("stands beside the full-size chat, runs when clicked and falls asleep when caught", async () => {
        await neuLaden();
        await page.locator(".app").hover();
        await page.getByTitle("Chat auf volle Größe").click();
        const knopf = page.getByRole("button", { name: "quonda versetzen — Pfeiltasten oder ziehen" });
        await knopf.waitFor();
        assert.equal(await knopf.getAttribute("data-pose"), "steht");
        await knopf.focus();
        const vorher = await knopf.boundingBox();
        await page.keyboard.press("ArrowRight");
        assert.equal((await knopf.boundingBox()).x - vorher.x, 14);
        await page.screenshot({ path: join(out, "chatfigur.png") });

        await knopf.click();
        const ruf = page.locator(".chatfigur.laeuft .chatfigur-ruf");
        assert.equal(await ruf.textContent(), "Fang mich!");
        await page.locator('.chatfigur [data-pose="laeuft"] img[src$="/poses/quonda/laeuft.png"]').waitFor();
        const a = await knopf.boundingBox();
        let b;
        await warteBis(async () => {
            b = await knopf.boundingBox();
            return Math.abs(b.x - a.x) > 10 && Math.abs(b.y - a.y) > 5;
        }, "the figure running", { ms: 5000 }).catch(() => {});
        assert.ok(Math.abs(b.x - a.x) > 10 && Math.abs(b.y - a.y) > 5, `runs: ${JSON.stringify([a, b])}`);
        await page.screenshot({ path: join(out, "chatfigur-laeuft.png") });
        // A press anywhere catches it.
        await page.locator(".chat-nachrichten").click({ position: { x: 20, y: 20 } });
        await page.locator('.chatfigur [data-pose="schlafen"]').waitFor();
        await page.locator('.chatfigur [data-pose="steht"]').waitFor({ timeout: 5000 });
        await page.getByTitle("Chat wieder als Fenster").click();
        for (let i = 0; i < 6 && (await page.locator(".app.idle").count()) === 0; i++) await page.keyboard.press("Escape");
    });

    // No screen chooses the companion yet: the figure is switched through its stored setting, as a start
    // with a chosen companion does.
    for (const [figur, eintraege] of [["nova", 22], ["lui", 22], ["pico", 22], ["dera", 22]]) {
        it(`${figur} loads its frames, sits while idle and plays its motions from the actions menu`, async () => {
            await setting("companion", figur);
            await neuLaden();
            const kaputt = await page.evaluate(async (f) => {
                const k = await (await fetch("/assets/katalog.json")).json();
                const anzahl = { abflug: 3, aufstehen: 6, fliegen: 6, gehen: 8, "gehen-hoch": 8, "gehen-runter": 8, tanzen: 8, wasserzauber: 8 };
                const urls = k.figuren[f].bewegungen.flatMap((m) =>
                    Array.from({ length: anzahl[m] ?? 4 }, (_, i) => `/assets/anim/${f}/${m}/${String(i + 1).padStart(2, "0")}.webp`),
                );
                const fehler = [];
                await Promise.all(
                    urls.map(async (u) => {
                        const img = new Image();
                        img.src = u;
                        await img.decode().catch(() => {});
                        // The breathing frames of some figures are taller (and as much wider).
                        if (img.naturalWidth < 384 || Math.abs(img.naturalWidth / img.naturalHeight - 0.75) > 0.003) fehler.push(u);
                    }),
                );
                return { fehler, trinken: k.figuren[f].bewegungen.includes("trinken") };
            }, figur);
            assert.deepEqual(kaputt, { fehler: [], trinken: false });
            await page.locator('.figur[data-pose="sitzt"] .daumenkino[data-bewegung="sitzen"] img').waitFor({ timeout: 15_000 });
            assert.match(await page.locator(".figur .daumenkino img").last().getAttribute("src"), new RegExp(`/anim/${figur}/aufstehen/01.webp$`));

            await page.locator(".app").hover();
            await page.getByRole("button", { name: "Figuren", exact: true }).click();
            const menue = page.getByRole("menu", { name: "Avatar-Aktionen" });
            assert.equal(await menue.getByRole("menuitem").count(), eintraege);
            assert.equal(await menue.getByRole("menuitem", { name: "Trinken" }).count(), 0);
            // Every frame the figure shows from here on, seen by the page itself: a look every few hundred
            // milliseconds could keep missing the first frame of a loop that runs in step with it.
            await page.evaluate(() => {
                window.__e2eBilder = [];
                const merken = () => {
                    for (const img of document.querySelectorAll('.figur[data-pose] .daumenkino img'))
                        window.__e2eBilder.push(`${img.closest(".figur").dataset.pose} ${img.getAttribute("src")}`);
                };
                new MutationObserver(merken).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ["src", "data-pose"] });
            });
            await menue.getByRole("menuitem", { name: "Zappeln" }).click();
            // The loop moves on from frame to frame.
            await page.waitForFunction(
                (f) => window.__e2eBilder.some((b) => b.startsWith("zappeln ") && b.endsWith(`/anim/${f}/zappeln/01.webp`)),
                figur,
                { timeout: 30_000 },
            );
            await page.locator(`.figur .daumenkino img[src*="/anim/${figur}/zappeln/0"]:not([src$="01.webp"])`).waitFor();
            await page.locator(".app").hover();
            await page.getByRole("button", { name: "Figuren", exact: true }).click();
            await menue.getByRole("menuitem", { name: "Atmen" }).click();
            await page.locator(`.figur[data-pose="atmen"] .daumenkino img[src$="/anim/${figur}/atmen/02.webp"]`).waitFor({ timeout: 5000 });
        });
    }

    it("shows a figure without pictures as its silhouette in its colour", async () => {
        await setting("companion", "lehrling");
        // The silhouette stands in until the 3D view has loaded: hold its script back to look at it.
        await page.route(/\/Figur3D-[^/]*\.js$/, () => {});
        await neuLaden();
        await page.locator(".figur svg.silhouette").waitFor();
        assert.equal(await page.locator(".figur img").count(), 0);
        const box = await page.locator(".figur svg.silhouette").boundingBox();
        // The body's middle is filled in the apprentice's colour (255, 214, 120) over the page.
        const mitte = await pixel(Math.round(box.x + box.width / 2), Math.round(box.y + box.height * 0.65));
        assert.ok(mitte[0] > 150 && mitte[1] > 140, `silhouette colour ${mitte}`);
        await page.screenshot({ path: join(out, "figur-silhouette.png") });
        await page.unrouteAll({ behavior: "ignoreErrors" });
        assert.deepEqual(pageErrors, []);
    });
});

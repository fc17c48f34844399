// Team play on the 3D island map through quonda_host, with reduced motion, two areas seeded through SQL, a
// scripted fake Ollama and Chromium's fake microphone: the invitation opens by itself and "Später" keeps it
// shut, while "🎮 Team beitreten" opens it again; joining as Zora shows the team window and the minimap; a
// click sends her onto an island and W walks her there; B and a click build; a wish answered with JSON is
// proposed, accepted and undone as one step; the team chat answers and stores the line in the Spielwiese chat;
// a failed transcription sends nothing; a note flies as a parcel when the notes tab offers "📦 Schicken"; and
// "🏠 Startplatz" brings the team home.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { startFakeOllama } from "../fake_ollama.mjs";
import { inselPunkt, karteInRuhe } from "../inselkarte.mjs";
import { bilder, tasteAufUhr, ersterStartBereit } from "../rig.mjs";

const { dancer, out } = hostPages();
const ALPHA = "e2e-tm-alpha";
const BETA = "e2e-tm-beta";
const WUNSCH = JSON.stringify([
    { art: "haus", x: -1, z: 0.6, drehung: 30, groesse: 1 },
    { art: "baum", x: 1.4, z: -0.8, drehung: 0, groesse: 1.3 },
    { art: "feuer", x: 0.2, z: 1.5, drehung: 0, groesse: 1 },
    { art: "schild", x: -1.6, z: -1.2, drehung: 0, groesse: 1, text: "Willkommen" },
]);
const CHAT_ANTWORT = "Ruzevozodezira: „Lass uns einen Leuchtturm bauen, Zora.“";

describe("team play on the island map", () => {
    let browser;
    let page;
    let db;
    let ollama;
    let dir;
    const pageErrors = [];
    const konsole = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const sql = (query, values = []) => call("sql_execute", { db, query, values });
    const select = (query, values = []) => call("sql_select", { db, query, values });
    const leinwand = () => page.locator(".ik-leinwand");
    const zustand = () => leinwand().evaluate((c) => JSON.parse(c.dataset.zustand ?? "null"));
    const ort = () => leinwand().evaluate((c) => JSON.parse(c.dataset.team ?? "null"));
    const warte = (ms) => new Promise((r) => setTimeout(r, ms));
    const objekte = async (id) => (await select("SELECT COUNT(*) AS n FROM island_objects WHERE node_id = $1", [id]))[0].n;

    async function bis(pruefung, ms = 8000, was = "condition") {
        const ende = Date.now() + ms;
        for (;;) {
            const wert = await pruefung();
            if (wert) return wert;
            if (Date.now() > ende) assert.fail(`timed out waiting for ${was}`);
            await warte(80);
        }
    }

    async function karteOeffnen() {
        await page.locator(".app").hover();
        await page.locator('[data-kachel="spielwiese"]').click();
        await page.getByRole("dialog", { name: "Spielwiese" }).locator('[data-eintrag="archipel"]').click();
        await page.locator('.spiel-rahmen[data-spiel="archipel"] .ik-leinwand[data-zustand]').waitFor();
    }

    before(async () => {
        dir = mkdtempSync(join(tmpdir(), "quonda-team-"));
        const roh = join(dir, "roh.wav");
        const wav = join(dir, "sprache.wav");
        execFileSync("espeak-ng", ["-v", "de", "-s", "150", "-w", roh, "Zora, was bauen wir heute?"]);
        execFileSync("sox", [roh, "-r", "48000", "-c", "1", "-b", "16", wav, "pad", "0.3", "3"]);
        ollama = await startFakeOllama({
            antwortFuer: (frage) => (frage.startsWith("Insel: ") ? `Gern! ${WUNSCH}` : frage.includes("Dein Mensch sagt jetzt:") ? CHAT_ANTWORT : undefined),
        });
        browser = await launchChromium(["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream", `--use-file-for-fake-audio-capture=${wav}%noloop`]);
        page = await browser.newPage({ viewport: { width: 800, height: 540 }, reducedMotion: "reduce" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => {
            konsole.push(m.text());
            if (m.type() === "error") console.error(`page: ${m.text()}`);
        });
        // The recogniser cannot run here: its call fails, as a missing model would.
        await page.route("**/ipc", async (route) => {
            const body = route.request().method() === "POST" ? JSON.parse(route.request().postData() ?? "{}") : {};
            if (body.cmd === "transcribe_audio") return route.fulfill({ status: 500, body: "Spracherkennung nicht eingerichtet" });
            return route.fallback();
        });
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await settingIn(page, db, "language", "de");
        await ersterStartBereit(page);
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        await settingIn(page, db, "ollama_url", ollama.url);
        for (const [id, label, position] of [
            [ALPHA, "Teaminsel Alpha", -20],
            [BETA, "Teaminsel Beta", -19],
        ])
            await sql("INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position) VALUES ($1, NULL, $2, 'branch', '🏝️', 'green', $3)", [id, label, position]);
        await page.evaluate(() => localStorage.removeItem("quonda.teamchat.ton"));
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
    });

    after(async () => {
        for (const q of ["DELETE FROM island_objects WHERE node_id IN ($1, $2)", "DELETE FROM orbit_nodes WHERE id IN ($1, $2)"]) await sql(q, [ALPHA, BETA]).catch(() => {});
        await page?.evaluate(() => localStorage.removeItem("quonda.teamchat.ton")).catch(() => {});
        await browser?.close();
        await ollama?.stop();
        if (dir) rmSync(dir, { recursive: true, force: true });
    });

    it("opens the invitation by itself; after “Später” it stays shut on this map", async () => {
        await karteOeffnen();
        const einladung = page.getByRole("dialog", { name: "Team-Einladung" });
        await einladung.waitFor({ timeout: 60_000 });
        assert.equal((await zustand()).einladung, true);
        await page.getByText("Komm in unser Team!").waitFor();
        await karteInRuhe(page);
        await page.screenshot({ path: join(out, "team-einladung.png") });
        await einladung.getByRole("button", { name: "Später" }).click();
        await bis(async () => (await zustand()).einladung === false, 4000, "invitation closed");
        // The map says the invitation is no longer due by itself, and frames later it has not come back.
        assert.equal((await zustand()).einladungFaellig, false, "not due any more");
        await bilder(page, 10);
        assert.equal(await einladung.count(), 0, "it does not come back");
        // The map's controls open it again on request.
        const knoepfe = page.locator(".ik-knoepfe");
        await knoepfe.getByRole("button", { name: "🎮 Team beitreten" }).click();
        await einladung.waitFor();
        await einladung.getByRole("button", { name: "Später" }).click();
        await bis(async () => (await zustand()).einladung === false, 4000, "invitation closed again");
    });

    it("joins as Zora after a new start: team window, minimap; a click takes her to an island and W walks her", async () => {
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
        await karteOeffnen();
        const einladung = page.getByRole("dialog", { name: "Team-Einladung" });
        await einladung.waitFor({ timeout: 60_000 });
        await einladung.getByRole("button", { name: "⚡ Beitreten" }).click();
        await einladung.getByText("Wer bist Du im Team?").waitFor();
        await einladung.getByRole("button", { name: /Zora/ }).click();
        await bis(async () => (await zustand()).held === "zora", 6000, "playing Zora");
        const fenster = page.locator(".tm-fenster");
        await fenster.waitFor();
        assert.match(await fenster.textContent(), /👥 Team-Kreativ.*Zora.*DU.*Ruzevozodezira.*Teamkamerad.*Ziru.*folgt der Maus/s);
        const mini = page.getByRole("img", { name: "Minikarte" });
        assert.deepEqual(await mini.evaluate((c) => [c.width, c.height]), [150, 150]);
        await bis(async () => (await zustand()).heldAufHof, 8000, "on the farm");
        await page.locator(".tm-insel", { hasText: "Rurar Odo" }).waitFor();
        const knoepfe = page.locator(".ik-knoepfe");
        assert.equal(await knoepfe.getByRole("button", { name: "🎮 Team beitreten" }).count(), 0);
        assert.equal(await knoepfe.getByRole("button", { name: "🏠 Startplatz" }).getAttribute("title"), "Das Team zurück zum Startplatz (H)");
        await karteInRuhe(page);
        await page.screenshot({ path: join(out, "team-fenster.png") });

        // Far out, the islands show; a click on one is a flight goal.
        const box = await leinwand().boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        for (let i = 0; i < 14; i++) await page.mouse.wheel(0, 120);
        // Off the canvas while the camera eases out, so no hovered island grows under the pointer.
        await page.mouse.move(2, 2);
        const start = await ort();
        // Alpha lies first on the spiral, nearest to the farm.
        const { punkte } = await karteInRuhe(page);
        const insel = ["Teaminsel Alpha", "Teaminsel Beta"].find((l) => punkte?.find((q) => q.label === l)?.sichtbar);
        assert.ok(insel, `a team island on the screen far out (${JSON.stringify(punkte?.filter((q) => q.sichtbar).map((q) => q.label))})`);
        const p = await inselPunkt(page, insel);
        await page.mouse.click(box.x + p[0], box.y + p[1]);
        const los = await bis(async () => {
            const jetzt = await ort();
            return (jetzt.fliegt || Math.hypot(jetzt.x - start.x, jetzt.z - start.z) > 0.5) && jetzt;
        }, 20_000, `she set off to ${insel}`);
        assert.ok(los.fliegt || Math.hypot(los.x - start.x, los.z - start.z) > 0.5, `she set off to an island (${insel})`);
        const spur = [];
        const z = await bis(async () => {
            spur.push(await ort());
            return (await zustand()).heldInsel;
        }, 150_000, "standing on an island").catch((e) => assert.fail(`${e.message}: ${JSON.stringify(spur.filter((_, i) => i % 40 === 0))}`));
        await bis(async () => (await ort())?.fliegt === false, 30_000, "landed");
        const vorher = await ort();
        for (let i = 0; i < 14; i++) await page.mouse.wheel(0, -120);
        // W held for 0.45 s of the page's clock: every frame is drawn and steps the map by its own time.
        await page.clock.install();
        await tasteAufUhr(page, "w", 450);
        const gegangen = await ort();
        assert.ok(Math.hypot(gegangen.x - vorher.x, gegangen.z - vorher.z) > 0.4, `W walks: ${JSON.stringify({ vorher, gegangen })}`);
        await bis(async () => (await zustand()).heldInsel?.id === z.id, 4000, "still on the island");
    });

    it("builds live with B and a click, and a wish is proposed, accepted and undone as one step", async () => {
        const insel = (await zustand()).heldInsel;
        const vorher = await objekte(insel.id);
        await page.keyboard.press("b");
        await bis(async () => (await zustand()).bauLive, 3000, "live build");
        await page.locator(".tm-bau").waitFor();
        assert.match(await page.locator(".tm-bau").textContent(), /Strg\+Z|⌘Z/);
        const box = await leinwand().boundingBox();
        await page.keyboard.press("2");
        await bis(async () => (await zustand()).bauArt === "haus", 2000, "house chosen");
        await page.mouse.move(box.x + box.width / 2 + 30, box.y + box.height * 0.5);
        // The ghost follows the pointer in the next frames.
        await bilder(page, 4);
        await page.screenshot({ path: join(out, "team-geist.png") });
        await page.mouse.click(box.x + box.width / 2 + 30, box.y + box.height * 0.5);
        await bis(async () => (await objekte(insel.id)) === vorher + 1, 6000, "an object placed");
        await page.keyboard.press("b");
        await bis(async () => !(await zustand()).bauLive, 3000, "live build off");

        await page.keyboard.press("Enter");
        const wunsch = page.getByRole("dialog", { name: "Wünsch Dir etwas" });
        await wunsch.waitFor();
        await wunsch.getByPlaceholder("z. B. ein gemütliches Dorf mit Lagerfeuer …").fill("Ein kleines Dorf");
        await wunsch.getByRole("button", { name: "Zaubern" }).click();
        await wunsch.getByText("vom Sprachmodell").waitFor({ timeout: 20_000 });
        assert.match(await wunsch.textContent(), /✨ 4 Dinge zum Übernehmen · vom Sprachmodell/);
        await wunsch.getByText(`Abrakadabra — 4 Dinge für „${insel.label}“. Gefällt es Dir?`).waitFor();
        await bilder(page, 4);
        await page.screenshot({ path: join(out, "team-vorschlag.png") });
        await wunsch.getByRole("button", { name: /Übernehmen/ }).click();
        await bis(async () => (await objekte(insel.id)) === vorher + 5, 10_000, "four rows added");
        await bilder(page, 4);
        await page.keyboard.press("b");
        await bis(async () => (await zustand()).bauLive, 3000, "live build again");
        await page.keyboard.press("Control+z");
        await bis(async () => (await objekte(insel.id)) === vorher + 1, 6000, "one undo removes the four");
        await page.keyboard.press("Escape");
        await bis(async () => !(await zustand()).bauLive, 3000, "Escape ends live build");
    });

    it("T opens the team chat; the mate's answer is cleaned and stored in the Spielwiese chat", async () => {
        await page.keyboard.press("t");
        const chat = page.getByRole("dialog", { name: "Team-Chat" });
        await chat.waitFor();
        await chat.getByText("Schreib dem Team: „Was bauen wir?“", { exact: false }).waitFor();
        await chat.getByRole("button", { name: "🔇 Ton aus" }).click();
        assert.equal(await page.evaluate(() => localStorage.getItem("quonda.teamchat.ton")), "1");
        await chat.getByPlaceholder("Schreib dem Team …").fill("Was bauen wir als Nächstes?");
        await chat.getByPlaceholder("Schreib dem Team …").press("Enter");
        const antwort = "Lass uns einen Leuchtturm bauen, Zora.";
        await chat.getByText(antwort).first().waitFor({ timeout: 20_000 });
        await bis(async () => (await select("SELECT COUNT(*) AS n FROM messages WHERE conversation_id = 'c-spielwiese' AND content = $1 AND speaker = 'lehrling'", [antwort]))[0].n >= 1, 8000, "the answer stored");
        const eigene = await select("SELECT speaker FROM messages WHERE conversation_id = 'c-spielwiese' AND content = 'Was bauen wir als Nächstes?'");
        assert.deepEqual(eigene.map((r) => r.speaker), ["zora"], "the user's line as the played figure's");
        await bilder(page, 4);
        await page.screenshot({ path: join(out, "team-chat.png") });

        const zeilen = await chat.locator(".tm-zeile").count();
        await chat.getByRole("button", { name: "🎤" }).click();
        await bis(async () => konsole.some((t) => t.includes("Team-Chat: Spracherkennung fehlgeschlagen")), 30_000, "the failure logged");
        await bilder(page, 10);
        assert.equal(await chat.locator(".tm-zeile").count(), zeilen, "nothing sent");
        await chat.getByRole("button", { name: "Team-Chat schließen" }).click();
        await page.locator(".tm-chatknopf").waitFor();
    });

    it("a note flies as a parcel and arrives; sent again it is already there", async (t) => {
        const insel = (await zustand()).heldInsel;
        await page.keyboard.press("o");
        await bis(async () => (await zustand()).modus === "insel", 15_000, "island open");
        const notizReiter = page.getByRole("tab", { name: /Notiz/ });
        await notizReiter.click();
        const schicken = page.getByRole("button", { name: "📦 Schicken" });
        await page.getByPlaceholder("Neue Notiz …").fill("Paket für die andere Insel");
        await page.getByPlaceholder("Neue Notiz …").press("Enter");
        await page.locator(".ik-zettel").first().waitFor();
        if ((await schicken.count()) === 0) {
            t.skip("the notes tab has no parcel button on this build");
            return;
        }
        const ziel = insel.id === ALPHA ? "Teaminsel Beta" : "Teaminsel Alpha";
        const senden = async () => {
            await schicken.first().click();
            await page.getByRole("button", { name: ziel }).click();
        };
        await senden();
        await bis(async () => (await zustand()).liefert, 4000, "a delivery runs");
        await bilder(page, 6);
        await page.screenshot({ path: join(out, "team-paket.png") });
        await page.getByText(`📦 Die Notiz ist auf „${ziel}“ angekommen`, { exact: false }).waitFor({ timeout: 60_000 });
        await bis(async () => !(await zustand()).liefert, 60_000, "the courier home again");
        await senden();
        await page.getByText(`📦 Die Notiz liegt auf „${ziel}“ schon.`).waitFor({ timeout: 60_000 });
    });

    it("“🏠 Startplatz” brings the team home; Escape leaves team play and the page stayed free of errors", async () => {
        await page.evaluate(() => document.activeElement?.blur());
        if ((await zustand()).modus === "insel") {
            await page.keyboard.press("Escape");
            await bis(async () => (await zustand()).modus === "spiel", 8000, "back in team play");
        }
        await page.locator(".ik-knoepfe").getByRole("button", { name: "🏠 Startplatz" }).click();
        await bis(async () => {
            const z = await zustand();
            return z.heldAufHof && z.heldInsel === null;
        }, 8000, "home on the farm");
        await bis(async () => {
            const o = await ort();
            return o && Math.hypot(o.x, o.z - 2.4) < 0.3;
        }, 4000, "at the start place");
        for (let i = 0; i < 3 && (await zustand()).held; i++) {
            await page.keyboard.press("Escape");
            await bilder(page, 2);
        }
        await bis(async () => (await zustand()).held === null, 6000, "team play left");
        assert.equal(await page.locator(".tm-fenster").count(), 0);
        assert.deepEqual(pageErrors, []);
    });
});

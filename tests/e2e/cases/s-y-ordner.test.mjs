// The folder islands through quonda_host: a folder written by the case (nested subfolders, PNGs, the built
// trailer as a video, a PDF, a folder of .heic pictures only, a folder without own files) is chosen through the
// test control's dialog answer; the flyers, the root island with its domes, the head bar, a dome's card and the
// preview with its arrows, the file manager's opener, going in and up, the folder dialog's memory, the
// question to the fake Ollama and its lock with an outside provider, Ziru's search, the calm world, and ten
// openings in a row.
import assert from "node:assert/strict";
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { deflateSync } from "node:zlib";
import { after, before, describe, it } from "node:test";
import { startFakeOllama } from "../fake_ollama.mjs";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { bilder, tasteAufUhr, testAction, ersterStartBereit } from "../rig.mjs";

const { dancer, out } = hostPages();
const TRAILER = join(dirname(fileURLToPath(import.meta.url)), "../../../web/generated-medien/assets/video/ruzevozodezira-intro.mp4");
const ZULETZT = "quonda.ordnerInseln.zuletzt";
const ANTWORT = ["Das sieht ", "nach einem ", "Reiseordner aus – ", "sortier die Fotos nach Orten."];

const CRC = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});
const crc32 = (b) => {
    let c = 0xffffffff;
    for (const x of b) c = CRC[(c ^ x) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
};
function stueck(typ, daten) {
    const laenge = Buffer.alloc(4);
    laenge.writeUInt32BE(daten.length);
    const rumpf = Buffer.concat([Buffer.from(typ, "latin1"), daten]);
    const pruef = Buffer.alloc(4);
    pruef.writeUInt32BE(crc32(rumpf));
    return Buffer.concat([laenge, rumpf, pruef]);
}
/** A 96 × 96 PNG: two colours in diagonal stripes, so each tile of a mosaic is told apart. */
function png([r1, g1, b1], [r2, g2, b2]) {
    const g = 96;
    const zeilen = [];
    for (let y = 0; y < g; y++) {
        const z = Buffer.alloc(1 + 3 * g);
        for (let x = 0; x < g; x++) {
            const a = Math.floor((x + y) / 16) % 2 === 0;
            z.set(a ? [r1, g1, b1] : [r2, g2, b2], 1 + 3 * x);
        }
        zeilen.push(z);
    }
    const kopf = Buffer.alloc(13);
    kopf.writeUInt32BE(g, 0);
    kopf.writeUInt32BE(g, 4);
    kopf.set([8, 2, 0, 0, 0], 8);
    return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), stueck("IHDR", kopf), stueck("IDAT", deflateSync(Buffer.concat(zeilen))), stueck("IEND", Buffer.alloc(0))]);
}
function pdf() {
    const text = "BT /F1 24 Tf 72 700 Td (Reiseplan) Tj ET";
    const objekte = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        `<< /Length ${text.length} >>\nstream\n${text}\nendstream`,
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ];
    let s = "%PDF-1.4\n";
    const orte = [];
    objekte.forEach((o, i) => {
        orte.push(s.length);
        s += `${i + 1} 0 obj\n${o}\nendobj\n`;
    });
    const xref = s.length;
    s += `xref\n0 ${objekte.length + 1}\n0000000000 65535 f \n${orte.map((o) => `${String(o).padStart(10, "0")} 00000 n \n`).join("")}`;
    s += `trailer\n<< /Size ${objekte.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
    return Buffer.from(s, "latin1");
}

const FARBEN = [
    [[255, 90, 90], [255, 220, 120]],
    [[90, 200, 255], [20, 60, 160]],
    [[120, 230, 140], [20, 110, 60]],
    [[240, 140, 255], [90, 30, 140]],
    [[255, 180, 60], [150, 70, 10]],
    [[250, 250, 250], [40, 40, 40]],
];

describe("the folder islands", () => {
    let browser;
    let page;
    let db;
    let ollama;
    let wurzel;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const leinwand = () => page.locator('.ordner-rahmen canvas');
    const zustand = () => leinwand().evaluate((c) => JSON.parse(c.dataset.zustand ?? "null"));
    const lokal = (key) => page.evaluate((k) => localStorage.getItem(k), key);
    const warte = (ms) => new Promise((r) => setTimeout(r, ms));
    const karte = () => page.getByRole("dialog", { name: "Steckbrief" });
    const kopf = () => page.locator(".ordner-kopf-text");

    async function bis(pruefung, ms = 15000, was = "condition") {
        const ende = Date.now() + ms;
        for (;;) {
            const wert = await pruefung();
            if (wert) return wert;
            if (Date.now() > ende) assert.fail(`timed out waiting for ${was}`);
            await warte(80);
        }
    }

    /** The world of `name` stands: built, intro over, camera at rest. */
    async function weltSteht(name) {
        await bis(async () => (await kopf().textContent())?.includes(`📂 ${name} ·`), 20000, `head bar of ${name}`);
        await bis(async () => {
            const z = await zustand();
            return z && !z.intro && z.inseln.some((i) => i.name === name) && Math.abs(z.abstand - z.abstandSoll) < 0.5;
        }, 20000, `world of ${name}`);
    }

    async function ueberblick() {
        await page.getByRole("button", { name: "Überblick" }).click();
        await bis(async () => {
            const z = await zustand();
            return z.wahl === null && Math.abs(z.abstand - z.abstandSoll) < 0.3;
        }, 10000, "overview");
    }

    async function klickAufPunkt(p) {
        const box = await leinwand().boundingBox();
        await page.mouse.click(box.x + p[0], box.y + p[1]);
    }

    async function kuppelKlicken(insel, art) {
        const k = (await zustand()).kuppeln.find((x) => x.insel === insel && x.art === art);
        assert.ok(k?.punkt, `dome ${art} on ${insel} in view`);
        await klickAufPunkt(k.punkt);
        await bis(async () => (await zustand()).wahl === `${insel}:${art}`, 5000, `dome ${art} selected`);
    }

    async function inselKlicken(name) {
        const i = (await zustand()).inseln.find((x) => x.name === name);
        assert.ok(i?.rand, `island ${name} in view`);
        await klickAufPunkt(i.rand);
        await bis(async () => (await zustand()).wahl === name, 5000, `island ${name} selected`);
    }

    async function spielOeffnen() {
        const spielwiese = page.getByRole("dialog", { name: "Spielwiese" });
        if (!(await spielwiese.isVisible())) {
            await page.locator(".app").hover();
            await page.locator('[data-kachel="spielwiese"]').click();
        }
        await spielwiese.locator('[data-eintrag="ordner"]').click();
        await page.locator(".ordner-start").waitFor();
    }

    before(async () => {
        wurzel = join(mkdtempSync(join(tmpdir(), "quonda-ordner-")), "Reiseordner");
        const datei = (teil, inhalt) => {
            mkdirSync(dirname(join(wurzel, teil)), { recursive: true });
            writeFileSync(join(wurzel, teil), inhalt);
        };
        FARBEN.forEach(([a, b], i) => datei(`foto-${i + 1}.png`, png(a, b)));
        datei("reiseplan.pdf", pdf());
        FARBEN.slice(0, 4).forEach(([a, b], i) => datei(`Urlaub 2024/strand-${i + 1}.png`, png(b, a)));
        mkdirSync(join(wurzel, "Filme", "Clips"), { recursive: true });
        copyFileSync(TRAILER, join(wurzel, "Urlaub 2024", "ankunft.mp4"));
        copyFileSync(TRAILER, join(wurzel, "Filme", "trailer.mp4"));
        datei("Filme/Clips/notizen.txt", "Schnittliste\n");
        datei("Nur HEIC/a.heic", Buffer.alloc(3000, 7));
        datei("Nur HEIC/b.heic", Buffer.alloc(2000, 9));
        datei("Ohne Dateien/Tief/liste.md", "# Liste\n");

        ollama = await startFakeOllama({ antworten: { "Ordner „": ANTWORT } });
        browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
        page = await browser.newPage({ viewport: { width: 980, height: 700 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        page.on("console", (m) => m.type() === "error" && console.error(`page: ${m.text()}`));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await setting("language", "de");
        await ersterStartBereit(page);
        await erststartErledigt(setting);
        await setting("ollama_url", ollama.url);
        await page.evaluate(([k]) => {
            localStorage.removeItem(k);
            localStorage.setItem("quonda.spiele.ruhig", "0");
        }, [ZULETZT]);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
    });

    after(async () => {
        await setting("extern_an", "0").catch(() => {});
        await page?.evaluate((k) => localStorage.removeItem(k), ZULETZT).catch(() => {});
        await browser?.close();
        await ollama?.stop();
        if (wurzel) rmSync(dirname(wurzel), { recursive: true, force: true });
    });

    it("the start card, the dialog's folder, the flyers and the root island with its domes", async () => {
        await spielOeffnen();
        const start = page.locator(".ordner-start");
        assert.equal(await start.locator(".ordner-zuletzt").count(), 0, "no last folder yet");
        assert.match(await start.textContent(), /im Dateimanager zeigen, hineingehen oder Quonda fragen/);
        await page.screenshot({ path: join(out, "ordner-start.png") });

        await testAction("dialog", { kind: "open", paths: [wurzel] });
        await start.getByRole("button", { name: "📂 Ordner wählen …" }).click();
        await page.locator(".ordner-intro .ordner-flieger").first().waitFor({ timeout: 10000 });
        assert.ok((await page.locator(".ordner-intro .ordner-flieger").count()) >= 18, "at least 18 flyers");
        assert.equal(await page.locator(".ordner-intro img.ordner-flieger").count(), 10, "the root's and children's pictures fly");
        // Each flyer held a little into its flight, for a still picture.
        await page.evaluate(() => document.getAnimations().forEach((a) => (a.pause(), (a.currentTime = a.effect.getTiming().delay + 330))));
        await page.screenshot({ path: join(out, "ordner-flieger.png") });
        await page.evaluate(() => document.getAnimations().forEach((a) => a.finish()));
        await weltSteht("Reiseordner");
        await page.locator(".ordner-intro").waitFor({ state: "detached" });
        assert.equal(await lokal(ZULETZT), wurzel);

        const z = await zustand();
        assert.deepEqual(z.inseln.map((i) => i.name).sort(), ["Clips", "Filme", "Nur HEIC", "Ohne Dateien", "Reiseordner", "Tief", "Urlaub 2024"]);
        const arten = (name) => z.kuppeln.filter((k) => k.insel === name).map((k) => `${k.art}:${k.anzahl}`);
        assert.deepEqual(arten("Reiseordner"), ["bild:6", "text:1"]);
        assert.deepEqual(arten("Urlaub 2024"), ["bild:4", "video:1"]);
        assert.deepEqual(arten("Nur HEIC"), ["bild:2"]);
        assert.deepEqual(arten("Ohne Dateien"), [], "a folder without own files has no dome");
        assert.match(await kopf().textContent(), /^📂 Reiseordner · 17 Dateien · \d+ (KB|MB)$/);
        assert.equal(await kopf().getAttribute("title"), wurzel);
        // The domes show their pictures and video frames once loaded.
        await bis(async () => (await zustand()).kuppeln.every((k) => k.geladen), 15000, "the domes' contents");
        await page.screenshot({ path: join(out, "ordner-ueberblick.png") });
    });

    it("a picture dome: its card, the mosaic close up, the preview with arrows and Esc, the file manager", async () => {
        await kuppelKlicken("Reiseordner", "bild");
        await karte().getByRole("heading", { name: "🖼️ 6 Bilder" }).waitFor();
        assert.equal(await karte().locator(".ordner-raster img").count(), 6);
        assert.match(await karte().textContent(), /direkt im Ordner „Reiseordner“ · die jüngsten als Mosaik in der Kuppel/);
        await bis(async () => {
            const z = await zustand();
            return Math.abs(z.abstand - z.abstandSoll) < 0.3;
        }, 8000, "close up");
        await bilder(page, 4);
        await page.screenshot({ path: join(out, "ordner-kuppel-nah.png") });

        await karte().getByRole("button", { name: "✨ Ansehen" }).click();
        const vorschau = page.locator(".ordner-vorschau");
        await vorschau.locator("img").waitFor();
        await bis(() => vorschau.locator("img").evaluate((i) => i.complete && i.naturalWidth === 96), 5000, "the picture shows");
        assert.match(await vorschau.locator(".ordner-vorschau-kopf small").textContent(), / · 1 \/ 6$/);
        await page.screenshot({ path: join(out, "ordner-vorschau-bild.png") });
        await page.keyboard.press("ArrowLeft");
        assert.match(await vorschau.locator(".ordner-vorschau-kopf small").textContent(), / · 6 \/ 6$/, "wraps to the last");
        await page.keyboard.press("ArrowRight");
        await page.keyboard.press("ArrowRight");
        assert.match(await vorschau.locator(".ordner-vorschau-kopf small").textContent(), / · 2 \/ 6$/);
        await page.keyboard.press("Escape");
        await vorschau.waitFor({ state: "detached" });
        assert.ok(await karte().isVisible(), "Esc closes the preview only");
        await page.screenshot({ path: join(out, "ordner-karte.png") });

        await karte().getByRole("button", { name: "Im Dateimanager zeigen" }).click();
        await bis(async () => (await testAction("window")).opener.includes(`path ${wurzel}`), 5000, "the opener reveals the folder");
    });

    it("islands: the heic folder, the video dome and its preview, an island's card and the file manager", async () => {
        await ueberblick();
        await kuppelKlicken("Nur HEIC", "bild");
        await karte().getByRole("heading", { name: "🖼️ 2 Bilder" }).waitFor();
        assert.equal(await karte().getByRole("button", { name: "✨ Ansehen" }).count(), 0, "no preview for .heic");

        await ueberblick();
        await kuppelKlicken("Urlaub 2024", "video");
        await karte().getByRole("heading", { name: "🎬 1 Video" }).waitFor();
        await bis(async () => (await zustand()).kuppeln.find((k) => k.insel === "Urlaub 2024" && k.art === "video").film, 4000, "the dome plays its video");
        await karte().getByRole("button", { name: "✨ Abspielen" }).click();
        const video = page.locator(".ordner-vorschau video");
        await video.waitFor();
        assert.equal(await video.evaluate((v) => v.muted), true);
        await bis(() => video.evaluate((v) => v.readyState >= 2 && v.videoWidth > 0), 10000, "the video plays");
        await bilder(page, 4);
        await page.screenshot({ path: join(out, "ordner-vorschau-video.png") });
        await page.mouse.click(8, 300);
        await page.locator(".ordner-vorschau").waitFor({ state: "detached" });

        await ueberblick();
        await inselKlicken("Urlaub 2024");
        await karte().getByRole("heading", { name: "🖼️ Urlaub 2024" }).waitFor();
        assert.match(await karte().textContent(), /5 Dateien · 0 Unterordner · /);
        await karte().getByRole("button", { name: "Im Dateimanager zeigen" }).click();
        await bis(async () => (await testAction("window")).opener.includes(`path ${join(wurzel, "Urlaub 2024")}`), 5000, "the island's path");
    });

    it("the question streams the local model's answer; Ziru finds the videos", async () => {
        await karte().getByRole("heading", { name: "🖼️ Urlaub 2024" }).waitFor();
        const frage = karte().locator(".ordner-frage");
        assert.equal(await frage.getAttribute("title"), "Quonda sieht nur Namen und Zahlen, keine Inhalte.");
        await frage.click();
        await bis(async () => (await karte().locator(".ordner-antwort").textContent().catch(() => "")) === ANTWORT.join(""), 15000, "the streamed answer");
        const gefragt = ollama.anfragen.filter((a) => a.path === "/api/chat").at(-1).body.messages;
        assert.match(gefragt.at(-1).content, /^Ordner „Urlaub 2024“: 5 Dateien \(4 Bilder, 1 Videos\), 0 Unterordner, zusammen/);
        assert.match(gefragt[0].content, /^Du bist Quonda, ein freundlicher, ehrlicher Begleiter/);

        const suche = page.getByPlaceholder("🦄 Ziru, such … (Name, „Videos“, „Bilder“)");
        await suche.fill("videos");
        await suche.press("Enter");
        await page.locator(".ordner-treffer", { hasText: "2 Treffer" }).waitFor();
        assert.equal(await page.locator(".ordner-ziru").textContent(), "🦄 Määäh! 2 Treffer für „videos“ — ich zeig Dir den ersten.");
        await bis(async () => (await zustand()).inseln.filter((i) => i.gold).map((i) => i.name).sort().join() === "Filme,Urlaub 2024", 3000, "golden labels");
        await suche.fill("");
        await bis(async () => (await page.locator(".ordner-treffer").count()) === 0, 3000, "hits cleared");
    });

    it("aims its beam at a dome under a resting pointer", async () => {
        await ueberblick();
        const k = (await zustand()).kuppeln.find((x) => x.insel === "Reiseordner" && x.art === "bild");
        const box = await leinwand().boundingBox();
        await page.mouse.move(box.x + k.punkt[0] - 20, box.y + k.punkt[1]);
        await page.mouse.move(box.x + k.punkt[0], box.y + k.punkt[1], { steps: 4 });
        await bis(async () => {
            const z = await zustand();
            return z.strahl && z.ahnung?.startsWith("Reiseordner:");
        }, 5000, "the beam on the aimed dome");
    });

    it("plays as Zora: W walks her over the root island, Esc ends the play and brings her back", async () => {
        await ueberblick();
        const alsZora = page.getByRole("button", { name: "🤖 Als Zora fliegen" });
        await alsZora.waitFor({ timeout: 60_000 });
        assert.equal(await alsZora.getAttribute("title"), "Als Zora durch die Ordner laufen und fliegen");
        assert.equal(await page.getByRole("button", { name: "🧙 Als Ruzevozodezira fliegen" }).getAttribute("title"), "Als Ruzevozodezira durch die Ordner laufen und fliegen");
        const start = (await zustand()).figuren.zora;
        // On the root island (radius 2.95 × 3.6, lawn 0.12 × 3.6), 1.4 right of the middle and 1.9 inside its rim.
        assert.deepEqual([start.x, start.z, start.y], [1.4, 8.72, 0.43]);

        await alsZora.click();
        await bis(async () => (await zustand()).held === "zora", 5000, "playing Zora");
        await page.getByRole("button", { name: "Team verlassen (Esc)" }).waitFor();
        assert.equal(await alsZora.count(), 0, "the join buttons give way while playing");
        assert.equal(await page.locator(".ordner-fuss").textContent(), "W A S D laufen · Umschalt rennen · Leertaste oder F fliegen · C sinken · Q E drehen · Klick auf eine Insel: hinfliegen · Esc: Team verlassen");
        await bis(async () => {
            const z = await zustand();
            return Math.abs(z.abstand - z.abstandSoll) < 0.3 && z.abstandSoll === 9;
        }, 8000, "the camera close to her");
        await bilder(page, 4);
        await page.screenshot({ path: join(out, "ordner-zora.png") });

        await page.evaluate(() => document.activeElement?.blur());
        // W held for 0.6 s of the page's clock: every frame is drawn and steps the world by its own time.
        await page.clock.install();
        await tasteAufUhr(page, "w", 600);
        const gegangen = (await zustand()).figuren.zora;
        assert.ok(Math.hypot(gegangen.x - start.x, gegangen.z - start.z) > 0.5, `W walks (${JSON.stringify(gegangen)})`);
        assert.ok(gegangen.z < start.z, `towards the island's middle, away from the camera (${JSON.stringify(gegangen)})`);
        assert.equal(gegangen.y, 0.43, "still on the root's lawn");

        await page.keyboard.press("Escape");
        await bis(async () => (await zustand()).held === null, 4000, "the play ends");
        const zurueck = (await zustand()).figuren.zora;
        assert.deepEqual([zurueck.x, zurueck.z, zurueck.y], [start.x, start.z, start.y], "back on her start place");
        assert.ok(await page.getByRole("button", { name: "🤖 Als Zora fliegen" }).isVisible());
        assert.match(await page.locator(".ordner-fuss").textContent(), /^Nur lesen: /);
    });

    it("calm: no intro and no beam; going in and up, and the folder dialog's memory", async () => {
        await page.locator(".ordner-rahmen .spiel-ruhig input").check();
        await ueberblick();
        await inselKlicken("Urlaub 2024");
        await karte().getByRole("button", { name: "Hineingehen" }).click();
        await weltSteht("Urlaub 2024");
        assert.equal(await page.locator(".ordner-intro").count(), 0, "no flyers when calm");
        const k = (await zustand()).kuppeln.find((x) => x.insel === "Urlaub 2024" && x.art === "bild");
        const box = await leinwand().boundingBox();
        await page.mouse.move(box.x + k.punkt[0] + 3, box.y + k.punkt[1]);
        // A calm world aims at nothing: frames later there is no aim and no beam.
        await bilder(page, 10);
        assert.equal((await zustand()).ahnung, null, "no aim when calm");
        assert.equal((await zustand()).strahl, false, "no beam when calm");
        assert.equal(await lokal(ZULETZT), wurzel, "going in keeps the stored folder");
        await page.getByRole("button", { name: "⬆ Eine Ebene höher" }).click();
        await weltSteht("Reiseordner");

        await testAction("dialog", { kind: "open", paths: [join(wurzel, "Filme")] });
        await page.getByRole("button", { name: "📂 Anderer Ordner" }).click();
        await weltSteht("Filme");
        assert.equal(await lokal(ZULETZT), join(wurzel, "Filme"), "the dialog's choice is stored");
        await testAction("dialog", { kind: "open", paths: [wurzel] });
        await page.getByRole("button", { name: "📂 Anderer Ordner" }).click();
        await weltSteht("Reiseordner");
    });

    it("ten openings in a row keep their drawing context", async () => {
        for (let n = 0; n < 10; n++) {
            await page.locator(".ordner-rahmen .spiel-zurueck").click();
            await spielOeffnen();
            await page.locator(".ordner-rahmen canvas[data-zustand]").waitFor({ timeout: 15000 });
        }
        await page.locator(".ordner-start .ordner-zuletzt").click();
        await weltSteht("Reiseordner");
        const verloren = await leinwand().evaluate((c) => c.getContext("webgl2")?.isContextLost() ?? c.getContext("webgl")?.isContextLost() ?? true);
        assert.equal(verloren, false);
    });

    it("with an outside provider the question stays disabled", async () => {
        await setting("extern_an", "1");
        await setting("extern_url", "http://127.0.0.1:9/v1");
        await setting("extern_model", "fern-modell");
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        await page.locator(".app .figur").waitFor();
        await spielOeffnen();
        await page.locator(".ordner-start .ordner-zuletzt").click();
        await weltSteht("Reiseordner");
        await inselKlicken("Filme");
        const frage = karte().locator(".ordner-frage");
        // The page reads the outside provider's settings and key after it starts; the card follows.
        await bis(() => frage.isDisabled(), 15000, "the question locked");
        assert.equal(await frage.getAttribute("title"), "Nur mit dem lokalen Modell: Dateinamen bleiben auf diesem Rechner.");
        await setting("extern_an", "0");
        await page.keyboard.press("Escape");
        assert.deepEqual(pageErrors, []);
    });
});

// The phone sync and the updater through quonda_host: switching the sync on shows the pairing code, a phone
// posting with the token adds an island to the side tree and moves the last-sync line, a new pairing locks
// the old token out; without an update server the check says that it cannot look; looking for updates
// announces the new version in the chat, the bar climbs while a fake release server sends the archive, the
// program file is replaced and a restart asked for, and a bad signature ends in the failure text. The release
// keys are made here by minisign; none is kept anywhere.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, invokeIn, launchChromium, settingIn } from "../browser.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { fensterBis, testAction } from "../rig.mjs";

const { dancer, out } = hostPages();

/** A release: a tar.gz holding `quonda_ai`, signed with a key made for this run. */
function release(ordner) {
    execFileSync("minisign", ["-G", "-W", "-f", "-p", join(ordner, "r.pub"), "-s", join(ordner, "r.key")], { stdio: "ignore" });
    const inhalt = join(ordner, "inhalt");
    mkdirSync(inhalt);
    writeFileSync(join(inhalt, "quonda_ai"), "#!/bin/sh\necho neue fassung\n" + "x".repeat(400_000));
    chmodSync(join(inhalt, "quonda_ai"), 0o755);
    const archiv = join(ordner, "quonda_ai.tar.gz");
    execFileSync("tar", ["-czf", archiv, "-C", inhalt, "quonda_ai"]);
    execFileSync("minisign", ["-S", "-s", join(ordner, "r.key"), "-m", archiv, "-t", "quonda_ai 0.41.0"], { stdio: "ignore" });
    return {
        schluessel: readFileSync(join(ordner, "r.pub"), "utf8"),
        archiv: readFileSync(archiv),
        signatur: readFileSync(`${archiv}.minisig`, "utf8"),
        neu: readFileSync(join(inhalt, "quonda_ai"), "utf8"),
    };
}

describe("phone sync and updates", () => {
    let browser;
    let page;
    let db;
    let server;
    let ordner;
    const pageErrors = [];
    const panel = () => page.locator(".panel-host");
    const gruppe = (name) => panel().locator(".gruppen-leiste").getByRole("button", { name });
    const einstellungen = async (name) => {
        await page.locator(".app").hover();
        const weitere = page.getByRole("button", { name: "Weitere Einstellungen" });
        if (!(await weitere.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await weitere.click();
        await panel().waitFor();
        await gruppe(name).click();
        await panel().locator(".gruppen-inhalt h3", { hasText: name }).waitFor();
    };

    before(async () => {
        ordner = mkdtempSync(join(tmpdir(), "quonda-e2e-update-"));
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        // The first start has stored its own settings (the browser's language) before the case writes its own.
        await page.locator("main.onboarding").waitFor();
        db = await invokeIn(page, "profil_db_url");
        await invokeIn(page, "sql_laden", { db });
        await erststartErledigt((key, value) => settingIn(page, db, key, value));
        await settingIn(page, db, "language", "de");
        await settingIn(page, db, "ollama_url", "http://127.0.0.1:9");
        await settingIn(page, db, "updates_automatisch", "0");
        await testAction("sync", { port: 0 });
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    });

    after(async () => {
        await browser?.close();
        server?.close();
        if (ordner) rmSync(ordner, { recursive: true, force: true });
    });

    it("pairs a phone by its code, merges its island and locks out the old token after a new pairing", async () => {
        await einstellungen("Privatsphäre & Außenwelt");
        const sync = panel().locator(".sync-panel");
        await sync.getByRole("button", { name: "📱 Handy-Sync: aus" }).click();
        const feld = sync.getByRole("textbox", { name: "Kopplungscode" });
        await feld.waitFor();
        await sync.getByText("Noch kein Abgleich seit dem Einschalten.").waitFor();
        await sync.getByText("Profil: ").waitFor();
        const code = await feld.inputValue();
        const [, port, token] = code.split(":");
        assert.match(token, /^[0-9a-z]{24}$/);
        await feld.scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "sync-an.png") });

        const senden = (t) =>
            fetch(`http://127.0.0.1:${port}/sync`, {
                method: "POST",
                headers: { Authorization: `Bearer ${t}`, "Content-Type": "application/json" },
                body: JSON.stringify({
                    inseln: [{ id: "h-garten", name: "Garten", icon: "🌱", farbe: 0xffff0000 | 0, geaendert: Date.now() }],
                    nachrichten: [{ insel: "h-garten", text: "Hallo vom Handy", zeit: Date.now(), rolle: "du", figur: "nova" }],
                    seit: 0,
                }),
            });
        const antwort = await senden(token);
        assert.equal(antwort.status, 200);
        const body = await antwort.json();
        assert.ok(body.inseln.some((i) => i.id === "start"));
        assert.ok(body.inseln.some((i) => i.id === "h-garten" && i.farbe === 0xffff6a5a - 2 ** 32));
        assert.equal(typeof body.profil, "string");
        await sync.getByText(/^Letzter Abgleich .*: vom Handy 1 Nachrichten, zum Handy \d+ Nachrichten, \d+ Inseln\.$/).waitFor();
        await page.screenshot({ path: join(out, "sync-abgleich.png") });

        await sync.getByRole("button", { name: "Kopplung lösen (neuer Code)" }).click();
        await page.waitForFunction((alt) => document.querySelector(".sync-code")?.value !== alt, code);
        const neu = (await feld.inputValue()).split(":")[2];
        assert.notEqual(neu, token);
        assert.notEqual((await senden(token)).status, 200);
        assert.equal((await senden(neu)).status, 200);
        await panel().getByRole("button", { name: "Schließen" }).click();

        // The phone's island is in the side tree, its row found by its own name.
        const garten = page.locator('.side-zeile[title^="Garten — "]');
        await page.locator(".app").hover();
        if (!(await garten.isVisible())) await page.getByRole("button", { name: "Übersicht" }).click();
        await page.locator(".side-zeile", { hasText: "Inseln" }).first().waitFor();
        await garten.waitFor();
        assert.deepEqual(pageErrors, []);
    });

    it("without an update server the check says that it cannot look, never that this is the newest version", async () => {
        await einstellungen("System");
        await panel().getByRole("button", { name: "Nach Aktualisierungen suchen" }).click();
        await panel().waitFor({ state: "detached" });
        const antwort = page.locator(".chat-nachricht.assistant", { hasText: "kein Update-Server eingerichtet" });
        await antwort.waitFor();
        assert.match(await antwort.innerText(), /ich kann also nicht nachsehen, ob es eine neuere gibt/);
        assert.equal(await page.locator(".chat-nachricht.assistant", { hasText: "neueste Fassung" }).count(), 0);
        assert.equal(await page.locator(".chat-nachricht.assistant", { hasText: "bist du online?" }).count(), 0);
    });

    it("announces an update, fills the bar, replaces the program and restarts; a bad signature gives the failure text", async () => {
        const r = release(ordner);
        const ziel = join(ordner, "bin", "quonda_ai");
        mkdirSync(join(ordner, "bin"));
        writeFileSync(ziel, "alte fassung");
        let version = "0.41.0";
        let signatur = r.signatur;
        let weiter = null;
        server = createServer(async (req, res) => {
            if (req.url === "/latest.json") {
                res.setHeader("Content-Type", "application/json");
                res.end(JSON.stringify({
                    version,
                    notes: "Neue Inseln und ein schnellerer Handy-Sync.",
                    pub_date: "2026-12-01T10:00:00Z",
                    platforms: { "linux-x86_64": { url: `http://127.0.0.1:${server.address().port}/quonda_ai.tar.gz`, signature: Buffer.from(signatur).toString("base64") } },
                }));
                return;
            }
            if (req.url === "/quonda_ai.tar.gz") {
                res.setHeader("Content-Length", r.archiv.length);
                // Half, then a pause the test ends, so the bar can be seen on its way.
                const halb = Math.floor(r.archiv.length / 2);
                res.write(r.archiv.subarray(0, halb));
                await new Promise((fertig) => (weiter = fertig));
                res.end(r.archiv.subarray(halb));
                return;
            }
            res.statusCode = 404;
            res.end();
        });
        await new Promise((fertig) => server.listen(0, "127.0.0.1", fertig));
        await testAction("updater", {
            adresse: `http://127.0.0.1:${server.address().port}/latest.json`,
            schluessel: r.schluessel,
            download_seite: "https://quonda.example/download",
            nur_https: false,
            ziel,
        });
        const restarts = (await testAction("window")).restarts;

        await einstellungen("System");
        // The stored "0" shows as off once read.
        await panel().locator('[role="switch"][aria-label="Automatisch nach Aktualisierungen suchen"][aria-checked="false"]').waitFor();
        await panel().getByRole("button", { name: "Nach Aktualisierungen suchen" }).click();
        await panel().waitFor({ state: "detached" });
        await page.locator(".chat-nachricht.assistant", { hasText: "✨ Es gibt mich in neu: Version 0.41.0." }).waitFor();
        await page.locator(".chat-nachricht.assistant", { hasText: "Neue Inseln und ein schnellerer Handy-Sync." }).waitFor();
        const balken = page.locator(".gen-fortschritt");
        await balken.getByText("Lade neue Fassung …").waitFor();
        await page.waitForFunction(() => /\b[1-9]\d?%/.test(document.querySelector(".gen-fortschritt")?.textContent ?? ""));
        await page.screenshot({ path: join(out, "update-balken.png") });
        weiter();
        await fensterBis((f) => f.restarts > restarts, "the restart after the update");
        assert.equal((await testAction("window")).restarts, restarts + 1);
        assert.equal(readFileSync(ziel, "utf8"), r.neu);
        await balken.waitFor({ state: "detached" });

        version = "0.42.0";
        signatur = signatur.replace("quonda_ai 0.41.0", "quonda_ai 0.42.0");
        writeFileSync(ziel, "alte fassung");
        await einstellungen("System");
        await panel().getByRole("button", { name: "Nach Aktualisierungen suchen" }).click();
        await page.locator(".chat-nachricht.assistant", { hasText: "✨ Es gibt mich in neu: Version 0.42.0." }).waitFor();
        await page.waitForFunction(() => /\b[1-9]\d?%/.test(document.querySelector(".gen-fortschritt")?.textContent ?? ""));
        weiter();
        const fehler = page.locator(".chat-nachricht.assistant", { hasText: "Das Update auf 0.42.0 hat nicht geklappt — tut mir leid." });
        await fehler.waitFor();
        assert.match(await fehler.innerText(), /Was dabei schiefging: Die globale Signatur des Updates stimmt nicht\./);
        assert.match(await fehler.innerText(), /https:\/\/quonda\.example\/download/);
        assert.equal(readFileSync(ziel, "utf8"), "alte fassung");
        assert.equal((await testAction("window")).restarts, restarts + 1);
        await fehler.scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(out, "update-fehler.png") });
        assert.deepEqual(pageErrors, []);
    });
});

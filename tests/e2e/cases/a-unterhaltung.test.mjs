// The first chat end to end: the main page on the host's real database talks to a fake Ollama on 127.0.0.1.
// A question's answer streams in and both messages survive a reload; an answer broken off mid-stream shows
// its part and the "no brain" note while only the question is stored; with Ollama gone the demo answers.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, launchChromium, invokeIn, settingIn } from "../browser.mjs";
import { ANTWORT, startFakeOllama, TEIL } from "../fake_ollama.mjs";
import { erststartErledigt } from "../erststart.mjs";
import { ersterStartBereit } from "../rig.mjs";

const { dancer, out } = hostPages();
const NO_BRAIN = "Ich erreiche mein Gehirn gerade nicht. Läuft Ollama? Starte es und versuch es nochmal.";
const DEMO_HALLO = "Hallo! Ich bin gerade im Demo-Modus";
// The home conversation: the oldest one that no area owns.
const HOME =
    "SELECT id FROM conversations WHERE id NOT IN (SELECT conversation_id FROM orbit_nodes WHERE conversation_id IS NOT NULL) ORDER BY created_at LIMIT 1";

describe("the first chat", () => {
    let browser;
    let page;
    let ollama;
    let db;
    const pageErrors = [];
    const call = (cmd, args) => invokeIn(page, cmd, args);
    const setting = (key, value) => settingIn(page, db, key, value);
    const homeMessages = async () => {
        const [{ id }] = await call("sql_select", { db, query: HOME, values: [] });
        return call("sql_select", { db, query: "SELECT role, content, speaker, created_at FROM messages WHERE conversation_id = $1 ORDER BY created_at", values: [id] });
    };
    const openChat = async () => {
        await page.locator(".app").waitFor();
        await page.locator(".app").hover();
        await page.locator(".chat-blase textarea").click();
    };
    const lastAnswer = () => page.locator(".chat-nachricht.assistant .chat-text").last();
    const ask = async (text) => {
        await page.locator(".chat-blase textarea").fill(text);
        await page.keyboard.press("Enter");
    };

    before(async () => {
        ollama = await startFakeOllama();
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 1100, height: 900 }, locale: "de-DE" });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
        db = await call("sql_laden", { db: await call("profil_db_url") });
        await ersterStartBereit(page);
        await erststartErledigt(setting);
        await setting("language", "de");
        await setting("ollama_url", ollama.url);
        await page.reload();
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    });

    after(async () => {
        await browser?.close();
        await ollama?.stop();
    });

    it("streams the answer to a new user's question and keeps both messages over a reload", async () => {
        await openChat();
        await page.locator(".chat-status", { hasText: "● gemma3:4b" }).waitFor({ timeout: 15_000 });
        const before = (await homeMessages()).length;
        const question = "Wie weit ist der Mond weg?";
        await ask(question);
        const full = ANTWORT.join("");
        // Pieces arrive one after the other: some state in between shows only the beginning.
        const seen = new Set();
        for (let i = 0; i < 200 && !seen.has(full); i++) {
            seen.add(await lastAnswer().innerText().catch(() => ""));
            await new Promise((r) => setTimeout(r, 40));
        }
        assert.ok(seen.has(full), `answer never complete: ${[...seen].join(" | ")}`);
        assert.ok([...seen].some((t) => t.startsWith("Der Mond") && t.length < full.length), "no partial state seen");
        await page.screenshot({ path: join(out, "chat-antwort.png") });

        const chat = ollama.anfragen.filter((a) => a.path === "/api/chat").at(-1).body;
        assert.equal(chat.model, "gemma3:4b");
        assert.equal(chat.messages[0].role, "system");
        assert.match(chat.messages.at(-1).content, /^Wie weit ist der Mond weg\?\n\(Beantworte diese Frage zuerst sachlich/);

        let rows = [];
        for (let i = 0; i < 50 && rows.length < before + 2; i++) {
            rows = await homeMessages();
            await new Promise((r) => setTimeout(r, 100));
        }
        assert.deepEqual(rows.slice(before).map((r) => [r.role, r.content]), [["user", question], ["assistant", full]]);
        assert.match(rows.at(-1).created_at, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

        await page.reload();
        await openChat();
        await page.locator(".chat-nachricht.user", { hasText: question }).waitFor();
        await page.locator(".chat-nachricht.assistant", { hasText: full }).waitFor();
        assert.deepEqual(pageErrors, []);
    });

    it("shows the part of a broken-off answer and the no-brain note, and stores only the question", async () => {
        const question = "Bitte abbrechen";
        // After the reload the model's status is asked afresh; until it answers, questions go to the demo.
        await page.locator(".chat-status", { hasText: "● gemma3:4b" }).waitFor({ timeout: 15_000 });
        await ask(question);
        await page.locator(".chat-nachricht.assistant", { hasText: NO_BRAIN }).waitFor({ timeout: 15_000 });
        assert.equal(await lastAnswer().innerText(), `${TEIL.join("")}${NO_BRAIN}`);
        await page.waitForFunction(() => !document.querySelector(".chat-senden")?.disabled);
        const rows = await homeMessages();
        assert.deepEqual([rows.at(-1).role, rows.at(-1).content], ["user", question]);
        await page.screenshot({ path: join(out, "chat-abbruch.png") });
    });

    it("follows a long message it sends, and its answer, to the end of the list", async () => {
        await page.locator(".chat-status", { hasText: "● gemma3:4b" }).waitFor({ timeout: 15_000 });
        await page.waitForFunction(() => !document.querySelector(".chat-senden")?.disabled);
        const liste = page.locator(".chat-nachrichten");
        const langeFrage = ["Ich habe eine lange Liste für dich:", ...Array.from({ length: 40 }, (_, i) => `Punkt ${i + 1}: Sterne zählen`)].join("\n");
        await ask(langeFrage);
        const gesendet = page.locator(".chat-nachricht.user", { hasText: "Punkt 40: Sterne zählen" });
        await gesendet.waitFor();
        // The answer to it: an assistant message after the sent one, complete.
        await page.locator(".chat-nachricht.user:has-text('Punkt 40: Sterne zählen') ~ .chat-nachricht.assistant", { hasText: ANTWORT.join("") }).waitFor({ timeout: 15_000 });
        await page.waitForFunction(() => !document.querySelector(".chat-senden")?.disabled);
        const lage = await liste.evaluate((l) => ({ rest: l.scrollHeight - l.scrollTop - l.clientHeight, hoehe: l.scrollHeight, sicht: l.clientHeight }));
        assert.ok(lage.hoehe > lage.sicht * 2, `the list is long enough to scroll: ${JSON.stringify(lage)}`);
        assert.ok(lage.rest < 4, `the list shows its end: ${JSON.stringify(lage)}`);
        await page.screenshot({ path: join(out, "chat-lange-frage.png") });
        assert.deepEqual(pageErrors, []);
    });

    it("creates an area, chats in it, switches away and back, and finds each conversation after a reload", async () => {
        await page.getByRole("button", { name: "Übersicht" }).click();
        await page.locator(".side-zeile", { hasText: "Meine Themen" }).click({ button: "right" });
        await page.getByRole("button", { name: "＋ Unterbereich anlegen" }).click();
        await page.getByPlaceholder("Wie soll der Bereich heißen?").fill("Reise");
        await page.keyboard.press("Enter");
        // The panel closes once the new area is stored and greeted.
        await page.locator(".panel-host").waitFor({ state: "detached", timeout: 15_000 });
        const reise = page.locator(".side-zeile", { hasText: "Reise" });
        await reise.click();
        await page.locator(".chat-titel", { hasText: "Reise" }).waitFor();
        await openChat();
        const question = "Wie weit ist der Mond in der Reise weg?";
        await ask(question);
        // The fake model greeted the area with the same text: the answer is the second one.
        await page.locator(".chat-nachricht.assistant", { hasText: ANTWORT.join("") }).nth(1).waitFor({ timeout: 15_000 });
        await page.waitForFunction(() => !document.querySelector(".chat-senden")?.disabled);

        await page.locator(".side-zeile", { hasText: "Startinsel" }).click();
        await page.locator(".chat-titel", { hasText: "Startinsel" }).waitFor();
        // The start island's own conversation replaces the area's: its greeting shows, the question is gone.
        await page.locator(".chat-nachricht.assistant", { hasText: "Startinsel" }).first().waitFor();
        await page.locator(".chat-nachricht.user", { hasText: question }).waitFor({ state: "detached" });
        await page.screenshot({ path: join(out, "navigation-startinsel.png") });
        await reise.click();
        await page.locator(".chat-nachricht.user", { hasText: question }).waitFor();

        const [{ id }] = await call("sql_select", { db, query: "SELECT id FROM orbit_nodes WHERE label = $1", values: ["Reise"] });
        const rows = await call("sql_select", {
            db,
            query: "SELECT m.role, m.content FROM messages m JOIN orbit_nodes n ON n.conversation_id = m.conversation_id WHERE n.id = $1 ORDER BY m.created_at",
            values: [id],
        });
        assert.deepEqual(rows.map((r) => r.role), ["assistant", "user", "assistant"]);
        assert.equal(rows[1].content, question);

        await page.reload();
        await page.locator(".app").hover();
        await page.locator(".chat-titel", { hasText: "Reise" }).waitFor();
        await page.locator(".chat-nachricht.user", { hasText: question }).waitFor();
        await page.screenshot({ path: join(out, "navigation-reise.png") });
        assert.deepEqual(pageErrors, []);
    });

    it("with Ollama gone shows the demo mode and answers from the demo texts", async () => {
        await ollama.stop();
        await page.reload();
        await openChat();
        await page.locator(".chat-status", { hasText: "● Demo-Modus" }).waitFor({ timeout: 15_000 });
        await ask("Hallo du");
        await page.locator(".chat-nachricht.assistant", { hasText: "Das funktioniert alles schon." }).waitFor({ timeout: 20_000 });
        assert.ok((await lastAnswer().innerText()).startsWith(DEMO_HALLO));
        await page.screenshot({ path: join(out, "chat-demo.png") });
        assert.deepEqual(pageErrors, []);
    });
});

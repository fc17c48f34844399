import { describe, expect, it } from "vitest";
import { DemoProvider } from "./demo";
import { ThinkFilter } from "./denkFilter";
import { chatZeilen, fakeOllama, type FakeOllamaOptions } from "./fakeOllama";
import { askModel, chooseModel, cleanNames, OllamaProvider, pullStatusText } from "./ollama";

const bytes = (s: string) => new TextEncoder().encode(s);

function providerMit(o: FakeOllamaOptions) {
    const fake = fakeOllama(o);
    const p = new OllamaProvider(fake.fetch, () => " [bloecke]");
    return { p, anfragen: fake.anfragen };
}

async function frage(p: OllamaProvider, text = "Hi", images?: string[]) {
    const pieces: string[] = [];
    const m = images ? { role: "user" as const, content: text, images } : { role: "user" as const, content: text };
    const answer = await p.send({ messages: [m] }, (x) => pieces.push(x));
    return { answer, pieces };
}

describe("the chat stream", () => {
    const zeile = (content: string, done = false) => `${JSON.stringify({ message: { role: "assistant", content }, done })}\n`;
    const euro = bytes(zeile("5 €"));
    const mitte = euro.indexOf(0xe2) + 1;
    it.each([
        { what: "whole lines", chat: [chatZeilen(["Hal", "lo"])], answer: "Hallo" },
        { what: "a line split across pieces", chat: [zeile("Hal").slice(0, 9), zeile("Hal").slice(9) + zeile("lo", true)], answer: "Hallo" },
        { what: "a character split mid-byte", chat: [euro.slice(0, mitte), euro.slice(mitte), bytes(zeile("", true))], answer: "5 €" },
        { what: "blank lines skipped", chat: ["\n  \n" + zeile("a") + "\r\n" + zeile("", true)], answer: "a" },
        { what: "the end at the first done", chat: [zeile("a", true) + zeile("b")], answer: "a" },
        { what: "an end without done", chat: [zeile("a") + zeile("b")], answer: "ab" },
        { what: "a last line without line feed", chat: [zeile("a") + JSON.stringify({ message: { content: "b" }, done: true })], answer: "ab" },
        { what: "a think block split across pieces", chat: [chatZeilen(["<thi", "nk>grübel</th", "ink> Hallo"])], answer: "Hallo" },
    ])("answers $answer for $what", async ({ chat, answer }) => {
        const { p } = providerMit({ models: ["gemma3:4b"], chat });
        await p.status();
        const { answer: got, pieces } = await frage(p);
        expect([got, pieces.join("")]).toEqual([answer, answer]);
    });

    it("fails the request on a line that is not JSON", async () => {
        const { p } = providerMit({ models: ["gemma3:4b"], chat: [zeile("a") + "<html>\n"] });
        await p.status();
        await expect(frage(p)).rejects.toThrow(SyntaxError);
    });

    it("fails with the status on a non-success answer, and without a model at all", async () => {
        const { p } = providerMit({ models: ["gemma3:4b"], chatStatus: 500 });
        await p.status();
        await expect(frage(p)).rejects.toBe("Ollama antwortet nicht (HTTP 500)");
        const leer = providerMit({ models: [] }).p;
        await leer.status();
        await expect(frage(leer)).rejects.toBe("Kein Ollama-Modell verfügbar");
    });

    it("looks for the model itself when asked before the first status check", async () => {
        const { p, anfragen } = providerMit({ models: ["gemma3:4b"], chat: [zeile("a") + zeile("", true)] });
        expect((await frage(p)).answer).toBe("a");
        expect(anfragen.map((a) => a.url.replace(/^.*\/api/, "/api"))).toEqual(["/api/tags", "/api/chat"]);
    });

    it("sends the request body in the documented shape with the last 20 messages", async () => {
        const { p, anfragen } = providerMit({ models: ["gemma3:4b"] });
        await p.status();
        p.systemPrompt = "PERSONA";
        const messages = Array.from({ length: 25 }, (_, i) => ({ role: "user" as const, content: `m${i}` }));
        await p.send({ messages }, () => {});
        const body = anfragen.at(-1)!.body as Record<string, unknown> & { messages: { content: string }[] };
        expect(Object.keys(body)).toEqual(["model", "stream", "think", "options", "keep_alive", "messages"]);
        expect([body.model, body.stream, body.think, body.options, body.keep_alive]).toEqual(["gemma3:4b", true, false, { num_ctx: 8192 }, "15m"]);
        expect(body.messages[0]).toEqual({ role: "system", content: "PERSONA [bloecke]" });
        expect(body.messages.slice(1).map((m) => m.content)).toEqual(messages.slice(5).map((m) => m.content));
    });
});

describe("the think filter", () => {
    it.each([
        { what: "no tags", pieces: ["Hallo ", "Welt"], out: "Hallo Welt" },
        { what: "a whole block", pieces: ["<think>x</think>  Hallo"], out: "Hallo" },
        { what: "an opening tag split after four characters", pieces: ["<thi", "nk>grübeln", "</think> Hallo"], out: "Hallo" },
        { what: "a closing tag split", pieces: ["<think>a</thi", "nk>\nJa"], out: "Ja" },
        { what: "text before the block stays", pieces: ["Vorher <think>weg</think> nachher"], out: "Vorher nachher" },
        { what: "a lone < that is no tag", pieces: ["a < b", " und c"], out: "a < b und c" },
        { what: "a held-back < that turned out no tag", pieces: ["x <t", "able>"], out: "x <table>" },
    ])("$what", ({ pieces, out }) => {
        const f = new ThinkFilter();
        expect(pieces.map((p) => f.push(p)).join("")).toBe(out);
    });
});

describe("model choice", () => {
    it.each([
        { what: "preferred but not enabled is still chosen", installed: ["a:1b", "b:2b"], preferred: "b:2b", enabled: ["a:1b"], model: "b:2b" },
        { what: "preferred but not installed falls back", installed: ["a:1b"], preferred: "x", enabled: null, model: "a:1b" },
        { what: "the preference list beats the server's order", installed: ["mistral:latest", "gemma3:4b"], preferred: null, enabled: null, model: "gemma3:4b" },
        { what: "the preference list only among enabled", installed: ["gemma3:4b", "qwen3:8b"], preferred: null, enabled: ["qwen3:8b"], model: "qwen3:8b" },
        { what: "nothing usable", installed: ["gemma3:4b"], preferred: null, enabled: [], model: null },
        { what: "an empty list", installed: [], preferred: null, enabled: null, model: null },
    ])("$what", ({ installed, preferred, enabled, model }) => {
        expect(chooseModel(installed, preferred, enabled)).toBe(model);
    });

    it("cleans names: llamacpp dropped, repeats dropped", () => {
        const tags = { models: [{ name: "b" }, { name: "llamacpp:x" }, { name: "a" }, { name: "b" }, {}] };
        expect(cleanNames(tags)).toEqual(["b", "a"]);
    });

    it("reports unavailable with no model, and keeps the model when the server is down", async () => {
        const { p } = providerMit({ models: [] });
        expect([await p.status(), p.model, p.hasNoModel]).toEqual(["unavailable", null, true]);
        const ok = providerMit({ models: ["llamacpp:z", "gemma3:4b"] }).p;
        expect([await ok.status(), ok.model]).toEqual(["available", "gemma3:4b"]);
        const down = new OllamaProvider(fakeOllama({ down: true }).fetch);
        down.model = "gemma3:4b";
        expect([await down.status(), down.model]).toEqual(["unavailable", "gemma3:4b"]);
        expect(await down.listInstalled()).toEqual([]);
    });

    it("sends pictures to a model that can see, else to the current one; failures are not cached", async () => {
        const { p, anfragen } = providerMit({ models: ["gemma3:4b", "llava:7b", "qwen3:8b"], vision: ["llava:7b"] });
        await p.status();
        p.enabledModels = ["gemma3:4b", "qwen3:8b", "llava:7b"];
        await frage(p, "Was ist das?", ["iVBO"]);
        expect((anfragen.at(-1)!.body as { model: string }).model).toBe("llava:7b");
        const blind = providerMit({ models: ["gemma3:4b"] }).p;
        await blind.status();
        await frage(blind, "Was ist das?", ["iVBO"]);
        expect(blind.visionCache.get("gemma3:4b")).toBe(false);
        const kaputt = new OllamaProvider(fakeOllama({ down: true }).fetch);
        expect(await kaputt.hasVision("llava:7b")).toBe(false);
        expect(kaputt.visionCache.has("llava:7b")).toBe(false);
    });
});

describe("askModel", () => {
    const demo = () => new DemoProvider((k) => `[${k}] text`, 0);

    it("rethrows a failure after the first pieces, without a demo answer", async () => {
        const { p } = providerMit({ models: ["gemma3:4b"], chat: [chatZeilen(["Teil "]).split("\n")[0] + "\n"], chatFehler: "connection reset" });
        await p.status();
        const pieces: string[] = [];
        await expect(askModel(p, demo(), { messages: [{ role: "user", content: "x" }] }, (x) => pieces.push(x))).rejects.toBe("connection reset");
        expect(pieces).toEqual(["Teil "]);
    });

    it("answers from the demo texts when nothing came, but not with an external server", async () => {
        const { p } = providerMit({ down: true });
        p.model = "gemma3:4b";
        const pieces: string[] = [];
        const answer = await askModel(p, demo(), { messages: [{ role: "user", content: "hallo" }] }, (x) => pieces.push(x));
        expect([answer, pieces.join("")]).toEqual(["[demo.hallo] text", "[demo.hallo] text "]);
        p.extern = { url: "http://x.local", modell: "m", schluessel: "" };
        await expect(askModel(p, demo(), { messages: [{ role: "user", content: "hallo" }] }, () => {})).rejects.toBe("Connection refused (os error 111)");
    });

    it("answers from the demo texts while Ollama runs without a model", async () => {
        const { p } = providerMit({ models: [] });
        await p.status();
        expect(await askModel(p, demo(), { messages: [{ role: "user", content: "Wetter?" }] }, () => {})).toBe("[demo.a1] text");
    });
});

describe("the demo provider", () => {
    const ask = (d: DemoProvider, content: string, images?: string[]) =>
        d.send({ messages: [images ? { role: "user", content, images } : { role: "user", content }] }, () => {});

    it.each([
        { what: "hi inside a word wins the first row", text: "Das ging schief", key: "demo.hallo" },
        { what: "a later row", text: "Welches Modell brauche ich?", key: "demo.modell" },
        { what: "a picture whatever the text", text: "hallo", images: ["iVBO"], key: "demo.bildAnalyse" },
    ])("$what", async ({ text, images, key }) => {
        expect(await ask(new DemoProvider((k) => k, 0), text, images)).toBe(key);
    });

    it("rotates the fallback answers across questions", async () => {
        const d = new DemoProvider((k) => k, 0);
        const answers = [];
        for (let i = 0; i < 4; i++) answers.push(await ask(d, "Wie spät ist es?"));
        expect(answers).toEqual(["demo.a1", "demo.a2", "demo.a3", "demo.a1"]);
    });

    it("stops streaming on abort and still returns the whole text", async () => {
        const d = new DemoProvider(() => "eins zwei drei vier", 0);
        const controller = new AbortController();
        const pieces: string[] = [];
        const answer = await d.send({ messages: [{ role: "user", content: "?" }], signal: controller.signal }, (x) => {
            pieces.push(x);
            if (pieces.length === 2) controller.abort();
        });
        expect([answer, pieces]).toEqual(["eins zwei drei vier", ["eins ", "zwei "]]);
    });
});

it.each([
    { what: "success", status: " SUCCESS ", text: "ollama.pull.success" },
    { what: "a layer", status: "pulling 8eeb52dfb3bb", text: "ollama.pull.layer" },
    { what: "a short hash stays as it came", status: "pulling abc", text: "pulling abc" },
    { what: "an unknown status untrimmed", status: " downloading ", text: " downloading " },
])("pull status text: $what", ({ status, text }) => {
    expect(pullStatusText(status, (k) => k)).toBe(text);
});

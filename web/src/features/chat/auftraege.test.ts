import { beforeEach, describe, expect, it, vi } from "vitest";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import {
    bildAnfrageHaken,
    bildMaler,
    BESCHREIBUNG_PROMPT,
    chatPictureRequest,
    describePictures,
    isPictureRequest,
    korrekturAnnehmen,
    ltxBereinigen,
    ltxPrompt,
    LTX_BLIND,
    LTX_MIT_BILD,
    spellCheck,
    withStyle,
    wordDiff,
    type AuftragsUmgebung,
    type BeschreibFortschritt,
} from "./auftraege";
import { DemoProvider } from "./demo";
import { chatZeilen, fakeOllama } from "./fakeOllama";
import { OllamaProvider, type Fetcher } from "./ollama";

interface Gesendet {
    url: string;
    body: Record<string, unknown>;
    rohBody: string;
}

/** A direct, non-streamed Ollama chat that answers `antworten` in turn and records every request. */
function direktOllama(antworten: (string | number)[]) {
    const gesendet: Gesendet[] = [];
    const fetcher: Fetcher = async (url, init) => {
        const rohBody = String(init?.body ?? "");
        gesendet.push({ url, body: JSON.parse(rohBody) as Record<string, unknown>, rohBody });
        const a = antworten.shift() ?? "";
        if (typeof a === "number") return new Response("error", { status: a });
        return Response.json({ model: "gemma3:4b", message: { role: "assistant", content: a }, done: true });
    };
    return { fetcher, gesendet };
}

function umgebung(teile: Partial<AuftragsUmgebung> = {}): AuftragsUmgebung {
    const store = erzeugeAppStore();
    store.getState().setProviderStatus("available", "gemma3:4b");
    return {
        store,
        provider: new OllamaProvider(fakeOllama().fetch),
        demo: new DemoProvider(),
        fetcher: direktOllama([]).fetcher,
        externAn: async () => false,
        bildBase64: async () => "QUJD",
        assetBase64: async () => "QUJD",
        speichern: async () => {},
        nachrichten: async () => [],
        beschreibungSpeichern: async () => {},
        warten: () => new Promise((r) => setTimeout(r, 0)),
        ...teile,
    };
}

beforeEach(() => {
    vi.stubGlobal("localStorage", new TestStorage());
});

const ZWOELF = "heute gehe ich mit meinem hund im park spazieren und wir spielen ball";

describe("the correction's acceptance test", () => {
    it.each([
        { name: "one word of twelve changed is accepted", answer: "heute gehe ich mit meinem Hund im Park spazieren und wir spielen Bälle.", ok: "heute gehe ich mit meinem Hund im Park spazieren und wir spielen Bälle." },
        { name: "half of the words dropped is rejected", answer: "heute gehe ich mit meinem hund", ok: null },
        { name: "an answer to the message is rejected", answer: "Das klingt nach einem schönen Tag, viel Spaß dabei!", ok: null },
        { name: "only the text after 'wird zu:' counts", answer: "Der Satz WIRD ZU: heute gehe ich mit meinem hund im park spatzieren und wir spielen ball", ok: "heute gehe ich mit meinem hund im park spatzieren und wir spielen ball" },
        { name: "a think block is removed", answer: "<think>erst überlegen\nund mehr</think> heute gehe ich mit meinem hund im park spazieren und wir spielen Bälle!", ok: "heute gehe ich mit meinem hund im park spazieren und wir spielen Bälle!" },
        { name: "quote characters and markup are removed", answer: "„heute gehe ich mit *meinem* Hund im _park_ spazieren und wir spielen «Bälle»“", ok: "heute gehe ich mit meinem Hund im park spazieren und wir spielen Bälle" },
        { name: "the same words are no correction", answer: "Heute gehe ich mit meinem Hund im Park spazieren, und wir spielen Ball.", ok: null },
        { name: "a line break is rejected", answer: "heute gehe ich mit meinem hund\nim park spazieren und wir spielen Bälle", ok: null },
        { name: "an empty answer is rejected", answer: " <think>nichts</think> ", ok: null },
    ])("$name", ({ answer, ok }) => {
        expect(korrekturAnnehmen(ZWOELF, answer)).toBe(ok);
    });
});

describe("spellCheck", () => {
    it("asks nothing for two words, without a model or with the external server", async () => {
        const o = direktOllama(["x"]);
        expect(await spellCheck("hallo du", umgebung({ fetcher: o.fetcher }))).toBeNull();
        const ohneModell = umgebung({ fetcher: o.fetcher });
        ohneModell.store.getState().setProviderStatus("unavailable", null);
        expect(await spellCheck(ZWOELF, ohneModell)).toBeNull();
        expect(await spellCheck(ZWOELF, umgebung({ fetcher: o.fetcher, externAn: async () => true }))).toBeNull();
        expect(o.gesendet).toHaveLength(0);
    });

    it("posts the body with its keys in order and accepts a plausible correction", async () => {
        const text = "ich habe hunger auf pitza";
        const o = direktOllama(["Ich habe Hunger auf Pizza."]);
        expect(await spellCheck(text, umgebung({ fetcher: o.fetcher }))).toBe("Ich habe Hunger auf Pizza.");
        const [anfrage] = o.gesendet;
        expect(anfrage!.url).toBe("http://localhost:11434/api/chat");
        expect(anfrage!.rohBody.startsWith('{"model":"gemma3:4b","stream":false,"think":false,"keep_alive":"15m","options":{"temperature":0,"num_predict":37,"num_ctx":8192},"messages":[{"role":"system","content":"Du bist eine Rechtschreibprüfung')).toBe(true);
        expect(anfrage!.body.messages).toEqual([expect.objectContaining({ role: "system" }), { role: "user", content: text }]);
    });

    it("gives null for a failed answer", async () => {
        const o = direktOllama([500]);
        expect(await spellCheck(ZWOELF, umgebung({ fetcher: o.fetcher }))).toBeNull();
    });
});

describe("wordDiff", () => {
    it.each([
        { name: "one replaced word", alt: "ich gehe nach haus", neu: "ich gehe nach Hause", paare: [{ alt: "haus", neu: "Hause" }] },
        { name: "case and punctuation are no change", alt: "Hallo, wie geht es", neu: "hallo wie geht es?", paare: [] },
        { name: "a run of words becomes one pair", alt: "das ist ein tolles biest", neu: "das ist eine tolle Bestie", paare: [{ alt: "ein tolles biest", neu: "eine tolle Bestie" }] },
        { name: "removed and inserted at the ends", alt: "äh ich komme", neu: "ich komme gleich", paare: [{ alt: "äh", neu: "" }, { alt: "", neu: "gleich" }] },
        { name: "a tie goes to inserting first", alt: "a b", neu: "b a", paare: [{ alt: "", neu: "b" }, { alt: "b", neu: "" }] },
    ])("$name", ({ alt, neu, paare }) => {
        expect(wordDiff(alt, neu)).toEqual(paare);
    });
});

describe("the video prompt writer", () => {
    const gut = "A white-tailed eagle glides over a calm lake at dawn, its wings spread wide as the camera follows.";
    it.each([
        { name: "an English answer is kept, cleaned", answer: `<think>hm</think> **"${gut}"**\n#`, ok: gut },
        { name: "a non-Latin answer is rejected", answer: "Белоголовый орлан скользит над спокойным озером на рассвете, камера следует за ним.", ok: null },
        { name: "39 characters are too few", answer: "a".repeat(39), ok: null },
        { name: "40 characters are enough", answer: "a".repeat(40), ok: "a".repeat(40) },
        { name: "1401 characters are too many", answer: "a".repeat(1401), ok: null },
        { name: "1400 characters still pass", answer: "a".repeat(1400), ok: "a".repeat(1400) },
    ])("$name", ({ answer, ok }) => {
        expect(ltxBereinigen(answer)).toBe(ok);
    });

    it("asks with the picture first and again blind when that answer fails", async () => {
        const o = direktOllama(["Орлан летит над озером и садится на ветку дерева у воды.", gut]);
        expect(await ltxPrompt("Seeadler landet", "/bilder/start.png", umgebung({ fetcher: o.fetcher }))).toBe(gut);
        const [mitBild, blind] = o.gesendet.map((g) => g.body as { options: unknown; messages: { content: string; images?: string[] }[] });
        expect(mitBild!.messages[0]!.content.endsWith(LTX_MIT_BILD)).toBe(true);
        expect(mitBild!.messages[1]).toEqual({ role: "user", content: "Seeadler landet", images: ["QUJD"] });
        expect(mitBild!.options).toEqual({ temperature: 0.4, num_predict: 260, num_ctx: 8192 });
        expect(blind!.messages[0]!.content.endsWith(LTX_BLIND)).toBe(true);
        expect(blind!.messages[1]!.images).toBeUndefined();
    });

    it("an unreadable picture leads to the request without picture that says so", async () => {
        const o = direktOllama([gut]);
        const u = umgebung({ fetcher: o.fetcher, assetBase64: () => Promise.reject("404") });
        expect(await ltxPrompt("Seeadler landet", "/weg.png", u)).toBe(gut);
        expect(o.gesendet).toHaveLength(1);
        expect((o.gesendet[0]!.body as { messages: { content: string }[] }).messages[0]!.content.endsWith(LTX_BLIND)).toBe(true);
    });

    it("without a start picture the writer prompt has no addition; an empty wish asks nothing", async () => {
        const o = direktOllama([gut]);
        const u = umgebung({ fetcher: o.fetcher });
        expect(await ltxPrompt("  ", undefined, u)).toBeNull();
        expect(await ltxPrompt("Ein Adler", undefined, u)).toBe(gut);
        expect((o.gesendet[0]!.body as { messages: { content: string }[] }).messages[0]!.content.endsWith("Output only the prompt.")).toBe(true);
    });
});

describe("isPictureRequest", () => {
    it.each([
        { text: "mal mir einen Drachen", ja: true },
        { text: "Bitte zeichne uns doch: ein Haus am See", ja: true },
        { text: "wie malt man einen Drachen?", ja: false },
        { text: "kannst du mir ein Bild von einem Drachen machen?", ja: true },
        { text: "Was für ein Bild soll ich machen?", ja: false },
        { text: "Erstelle ein Logo für meinen Verein", ja: true },
        { text: "Mach mir bitte eine Weltkarte", ja: true },
        { text: "mach mir ein Bild in Photoshop", ja: false },
        { text: "Erstelle ein Diagramm mit Excel", ja: false },
        { text: "🖌 ein Drache im Schnee", ja: false },
        { text: "male!", ja: false },
        { text: `male ${"x".repeat(595)}`, ja: true },
        { text: `male ${"x".repeat(596)}`, ja: false },
        { text: "Ich mag Bilder von Drachen", ja: false },
    ])("$text → $ja", ({ text, ja }) => {
        expect(isPictureRequest(text)).toBe(ja);
    });
});

describe("withStyle", () => {
    it.each([
        { name: "a named style stays as it is", prompt: "a fox in the snow, watercolor", aus: "a fox in the snow, watercolor" },
        { name: "a phrase counts across punctuation", prompt: "Cat as an oil-painting", aus: "Cat as an oil-painting" },
        { name: "a German style word counts", prompt: "Katze als Ölgemälde", aus: "Katze als Ölgemälde" },
        { name: "a style word inside another word does not", prompt: "a sketchy alley", aus: "a sketchy alley, SUFFIX" },
        { name: "no style gets the suffix", prompt: "a fox in the snow", aus: "a fox in the snow, SUFFIX" },
    ])("$name", ({ prompt, aus }) => {
        expect(withStyle(prompt, "SUFFIX")).toBe(aus);
    });
});

describe("describePictures", () => {
    const bilder = [
        { id: "b1", path: "/p/1.png" },
        { id: "b2", path: "/p/2.png" },
    ];

    it("waits while the chat is busy, then describes and stores each picture", async () => {
        const ollama = fakeOllama({ models: ["llava:7b"], vision: ["llava:7b"], chat: [chatZeilen(["Ein roter  Bus\nvor dem Bahnhof."])] });
        const provider = new OllamaProvider(ollama.fetch);
        provider.model = "llava:7b";
        const gespeichert: [string, string][] = [];
        let pausen = 0;
        const u = umgebung({
            provider,
            beschreibungSpeichern: async (id, text) => void gespeichert.push([id, text]),
            warten: async () => {
                pausen++;
                if (pausen === 2) u.store.getState().setActivity("ready");
            },
        });
        u.store.getState().setActivity("thinking");
        const berichte: BeschreibFortschritt[] = [];
        const fertig = new Promise<void>((r) =>
            describePictures(bilder.slice(0, 1), () => {}, (p) => {
                berichte.push(p);
                if (p.zustand === "fertig" || p.zustand === "gestoppt") r();
            }, u),
        );
        await fertig;
        expect(berichte.map((b) => b.zustand)).toEqual(["wartet", "wartet", "laeuft", "fertig"]);
        // Nothing went to the model while the chat was busy: the only chat request came after the pauses.
        const chats = ollama.anfragen.filter((a) => a.url.endsWith("/api/chat"));
        expect(chats).toHaveLength(1);
        expect((chats[0]!.body as { messages: { content: string; images: string[] }[] }).messages.at(-1)).toEqual({ role: "user", content: BESCHREIBUNG_PROMPT, images: ["QUJD"] });
        expect(gespeichert).toEqual([["b1", "Ein roter Bus vor dem Bahnhof."]]);
    });

    it("reports no model without a model that can see", async () => {
        const provider = new OllamaProvider(fakeOllama({ models: ["gemma3:4b"] }).fetch);
        provider.model = "gemma3:4b";
        const berichte: BeschreibFortschritt[] = [];
        describePictures(bilder, () => {}, (p) => berichte.push(p), umgebung({ provider }));
        await vi.waitFor(() => expect(berichte).toEqual([{ fertig: 0, gesamt: 2, zustand: "kein-modell" }]));
    });

    it("the stop function aborts the running request and ends as stopped", async () => {
        let signal: AbortSignal | undefined;
        const provider = new OllamaProvider(fakeOllama().fetch);
        provider.model = "llava:7b";
        provider.visionCache.set("llava:7b", true);
        provider.send = (request) => {
            signal = request.signal;
            return new Promise((_, nein) => request.signal?.addEventListener("abort", () => nein("Request cancelled")));
        };
        const u = umgebung({ provider });
        u.store.getState().setActivity("ready");
        const beschrieben = vi.fn();
        const berichte: BeschreibFortschritt[] = [];
        const stop = describePictures(bilder, beschrieben, (p) => berichte.push(p), u);
        await vi.waitFor(() => expect(signal).toBeDefined());
        stop();
        await vi.waitFor(() => expect(berichte.at(-1)).toEqual({ fertig: 1, gesamt: 2, zustand: "gestoppt" }));
        expect(signal!.aborted).toBe(true);
        expect(beschrieben).not.toHaveBeenCalled();
    });
});

describe("picture requests from the chat", () => {
    const antwortVon = (text: string) => fakeOllama({ models: ["gemma3:4b"], chat: [chatZeilen([text])] });

    it("asks for a prompt with the conversation before, posts it and paints the area with it", async () => {
        const ollama = antwortVon('„A red dragon curled around a lighthouse at dusk, warm light, wide shot"\n');
        const provider = new OllamaProvider(ollama.fetch, () => "");
        await provider.status();
        const gespeichert: string[] = [];
        const u = umgebung({ provider, speichern: async (_c, m) => void gespeichert.push(m.content) });
        const s = u.store.getState();
        s.setCompanion("nova");
        s.setOrbitNodes([{ id: "garten", parentId: null, label: "Garten", type: "branch", conversationId: "c-1" }]);
        s.setActiveConversation({ id: "c-1", label: "Garten" });
        s.setMessages([
            { id: "1", role: "user", content: "Wir reden über Leuchttürme", createdAt: "" },
            { id: "2", role: "assistant", content: "", createdAt: "" },
            { id: "3", role: "user", content: "mal mir einen Drachen dazu", createdAt: "" },
        ]);
        const gemalt: [string, string][] = [];
        await chatPictureRequest("mal mir einen Drachen dazu", "c-1", u, async (node, prompt) => {
            gemalt.push([node, prompt]);
            return "Das Malen hat nicht geklappt.";
        });
        const frage = (ollama.anfragen.find((a) => a.url.endsWith("/api/chat"))!.body as { messages: { content: string }[] }).messages.at(-1)!.content;
        expect(frage.endsWith("\n\nBisheriges Gespräch (Auszug):\nMensch: Wir reden über Leuchttürme\n\nWunsch: mal mir einen Drachen dazu")).toBe(true);
        const prompt = "A red dragon curled around a lighthouse at dusk, warm light, wide shot";
        expect(gemalt).toEqual([["garten", prompt]]);
        expect(gespeichert).toEqual([`🖌 Mein Bild-Prompt: „${prompt}“\nIch male es jetzt …`, "Das Malen hat nicht geklappt."]);
        expect(u.store.getState().messages.slice(-2).every((m) => m.speaker === "nova")).toBe(true);
        expect(u.store.getState().activity).toBe("ready");
    });

    it("without an open area asks for one; without a painter the hook lets the text through", async () => {
        const u = umgebung();
        const maler = vi.fn(async () => null);
        await chatPictureRequest("mal mir einen Drachen", "c-home", u, maler);
        expect(u.store.getState().messages.map((m) => m.content)).toEqual(["Öffne einen Bereich (z. B. eine Insel), dann male ich dort ein Bild für dich."]);
        expect([u.store.getState().mode, maler.mock.calls.length]).toEqual(["open", 0]);

        u.store.getState().setActiveConversation({ id: "c-home", label: "Start" });
        bildMaler.maler = null;
        expect(await bildAnfrageHaken("mal mir einen Drachen", u)).toBe(false);
        bildMaler.maler = maler;
        expect(await bildAnfrageHaken("Wie spät ist es?", u)).toBe(false);
        expect(await bildAnfrageHaken("mal mir einen Drachen", u)).toBe(true);
        bildMaler.maler = null;
    });
});

import { beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";
import { saveMessage, vergissDb } from "../daten/db";
import { onSend, registriereChatHandler, weiterleiten, type ChatHandler, type ChatUmgebung } from "./chatEngine";
import { DemoProvider } from "./demo";
import { chatZeilen, fakeOllama, type FakeOllamaOptions } from "./fakeOllama";
import { chatHaken } from "./haken";
import { herkunftSetzen, LEERE_HERKUNFT } from "./herkunft";
import { OllamaProvider } from "./ollama";

interface Zeile {
    id: string;
    conversation: string;
    role: string;
    content: string;
    createdAt: string;
    speaker: string | null;
}

let gespeichert: Zeile[];
let sqlFehler: boolean;

beforeEach(() => {
    vergissDb();
    vi.stubGlobal("localStorage", new TestStorage());
    gespeichert = [];
    sqlFehler = false;
    const hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:q.db");
    hub.handle("sql_laden", (a: { db: string }) => a.db);
    hub.handle("sql_execute", (a: { query: string; values: (string | null)[] }) => {
        if (sqlFehler) throw "database is locked";
        if (a.query.startsWith("INSERT INTO messages")) {
            const [id, conversation, role, content, createdAt, speaker] = a.values as string[];
            gespeichert.push({ id: id!, conversation: conversation!, role: role!, content: content!, createdAt: createdAt!, speaker: speaker ?? null });
        }
        return { rowsAffected: 1, lastInsertId: 0 };
    });
    installTransport(hub.connect("dancer"));
});

async function umgebung(o: FakeOllamaOptions, haken: Partial<typeof chatHaken> = {}) {
    const fake = fakeOllama(o);
    const provider = new OllamaProvider(fake.fetch, () => "");
    await provider.status();
    const store = erzeugeAppStore();
    store.getState().setActiveConversation({ id: "c-1", label: "Quonda" });
    store.getState().setCompanion("nova");
    store.getState().setProviderStatus("available", provider.model);
    const u: ChatUmgebung = {
        store,
        provider,
        demo: new DemoProvider((k) => `<${k}>`, 0),
        haken: { ...chatHaken, ...haken },
        hilfe: { stimme: async () => ({ ausgabeBereit: null, erkennungDa: null }), web: chatHaken as never, version: async () => "0.41.0" },
        speichern: saveMessage,
    };
    return { u, store, anfragen: fake.anfragen };
}

const inhalt = (ms: ChatMessage[]) => ms.map((m) => [m.role, m.content]);
const ISO_MS = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;

describe("onSend", () => {
    it("stores the question at once and the streamed answer once complete, in order", async () => {
        const { u, store } = await umgebung({ models: ["gemma3:4b"], chat: [chatZeilen(["Zwei ", "plus ", "zwei"])] });
        const aktivitaet: string[] = [];
        store.subscribe((s, v) => s.activity !== v.activity && aktivitaet.push(s.activity));
        await onSend("Rechne 2+2", undefined, u);
        expect(inhalt(store.getState().messages)).toEqual([["user", "Rechne 2+2"], ["assistant", "Zwei plus zwei"]]);
        expect(gespeichert.map((z) => [z.conversation, z.role, z.content, z.speaker])).toEqual([
            ["c-1", "user", "Rechne 2+2", null],
            ["c-1", "assistant", "Zwei plus zwei", "nova"],
        ]);
        expect(gespeichert.every((z) => ISO_MS.test(z.createdAt))).toBe(true);
        expect(gespeichert[0]!.createdAt < gespeichert[1]!.createdAt).toBe(true);
        expect(aktivitaet).toEqual(["thinking", "speaking", "ready"]);
    }, 10_000);

    it("shows a partial answer and the no-brain text after a failure mid-stream, storing only the question", async () => {
        const eineZeile = chatZeilen(["Ich denke "]).split("\n")[0] + "\n";
        const { u, store } = await umgebung({ models: ["gemma3:4b"], chat: [eineZeile], chatFehler: "connection reset" });
        const fehler = vi.spyOn(console, "error").mockImplementation(() => {});
        await onSend("Erzähl was", undefined, u);
        expect(inhalt(store.getState().messages)).toEqual([
            ["user", "Erzähl was"],
            ["assistant", "Ich denke Ich erreiche mein Gehirn gerade nicht. Läuft Ollama? Starte es und versuch es nochmal."],
        ]);
        expect(gespeichert.map((z) => z.role)).toEqual(["user"]);
        expect(fehler).toHaveBeenCalledWith("Chat fehlgeschlagen:", "connection reset");
        expect(store.getState().activity).toBe("ready");
        fehler.mockRestore();
    });

    it("holds a question asked during start-up until the provider is set up, thinking meanwhile", async () => {
        const { u, store, anfragen } = await umgebung({ models: ["gemma3:4b"], chat: [chatZeilen(["Da bin ich"])] });
        let fertig!: () => void;
        u.gestartet = new Promise((r) => (fertig = r));
        const gesendet = onSend("Hallo", undefined, u);
        await vi.waitFor(() => expect(store.getState().activity).toBe("thinking"));
        await new Promise((r) => setTimeout(r, 20));
        expect(anfragen.some((a) => a.url.endsWith("/api/chat"))).toBe(false);
        fertig();
        await gesendet;
        expect(inhalt(store.getState().messages)).toEqual([["user", "Hallo"], ["assistant", "Da bin ich"]]);
    });

    it("answers from the demo texts when Ollama is down, and stores that answer", async () => {
        const { u, store } = await umgebung({ down: true });
        await onSend("hallo", undefined, u);
        expect(inhalt(store.getState().messages)).toEqual([["user", "hallo"], ["assistant", "<demo.hallo> "]]);
        expect(gespeichert.map((z) => z.content)).toEqual(["hallo", "<demo.hallo> "]);
    });

    it("answers a fixed question without the model and stores both", async () => {
        const { u, store, anfragen } = await umgebung({ models: ["gemma3:4b"] });
        await onSend("Welche Version hast du?", undefined, u);
        expect(inhalt(store.getState().messages)).toEqual([["user", "Welche Version hast du?"], ["assistant", "Ich bin Version 0.41.0."]]);
        expect(gespeichert.map((z) => z.speaker)).toEqual([null, "nova"]);
        expect(anfragen.filter((a) => a.url.endsWith("/api/chat"))).toHaveLength(0);
    });

    it("asks the model who made the character while no maker is configured, and answers itself once one is", async () => {
        const { u, store, anfragen } = await umgebung({ models: ["gemma3:4b"], chat: [chatZeilen(["Das weiß ich nicht genau."])] });
        herkunftSetzen(LEERE_HERKUNFT);
        await onSend("Wer hat dich gemacht?", undefined, u);
        const chat = anfragen.filter((a) => a.url.endsWith("/api/chat"));
        expect(chat).toHaveLength(1);
        expect((chat[0]!.body as { messages: { content: string }[] }).messages.at(-1)!.content).toMatch(/^Wer hat dich gemacht\?\n\(Beantworte /);
        expect(store.getState().messages.at(-1)!.content).toBe("Das weiß ich nicht genau.");
        herkunftSetzen({ ...LEERE_HERKUNFT, macher: "Ada Beispiel", heimatort: "Musterstadt", kreis: "Kreis Muster" });
        await onSend("Wer hat dich gemacht?", undefined, u);
        herkunftSetzen(LEERE_HERKUNFT);
        expect(anfragen.filter((a) => a.url.endsWith("/api/chat"))).toHaveLength(1);
        expect(store.getState().messages.at(-1)!.content).toBe("Mich hat Ada Beispiel gemacht, in Musterstadt, Kreis Muster.");
    });

    it.each([
        { what: "with a tiny model a health question gets the health answer", model: "qwen3:1.7b", fest: true },
        { what: "with a larger model it goes to the model with the health hint", model: "gemma3:4b", fest: false },
    ])("$what", async ({ model, fest }) => {
        const { u, store, anfragen } = await umgebung({ models: [model] });
        await onSend("Was hilft gegen Kopfschmerzen?", undefined, u);
        const antwort = store.getState().messages[1]!.content;
        expect(antwort.startsWith("Das ist eine Gesundheitsfrage.")).toBe(fest);
        const chat = anfragen.find((a) => a.url.endsWith("/api/chat"));
        if (!fest) {
            const gesendet = (chat!.body as { messages: { content: string }[] }).messages.at(-1)!.content;
            expect(gesendet).toMatch(/^Was hilft gegen Kopfschmerzen\?\n\(Beantworte .* \(Das ist eine Gesundheitsfrage: .*\)$/);
            expect(gespeichert[0]!.content).toBe("Was hilft gegen Kopfschmerzen?");
        }
    });

    it("sends a picture conversation past the fixed answers, memory and web search to a seeing model", async () => {
        const webSucheVorher = vi.fn(async () => true);
        const gedaechtnis = vi.fn(async () => ({ kontext: "K", quellen: [] }));
        const { u, store, anfragen } = await umgebung({ models: ["gemma3:4b", "llava:7b"], vision: ["llava:7b"] }, { webSucheVorher, gedaechtnis });
        await onSend("wer hat dich gemacht?", ["iVBORw0KGgo="], u);
        expect([webSucheVorher.mock.calls.length, gedaechtnis.mock.calls.length]).toEqual([0, 0]);
        const body = anfragen.find((a) => a.url.endsWith("/api/chat"))!.body as { model: string; messages: { content: string; images?: string[] }[] };
        expect(body.model).toBe("llava:7b");
        expect(body.messages.at(-1)).toEqual({ role: "user", content: "wer hat dich gemacht?", images: ["iVBORw0KGgo="] });
        expect(store.getState().messages[0]!.images).toEqual(["iVBORw0KGgo="]);
    });

    it("adds the memory context to the request only, and its sources to the answer", async () => {
        const gedaechtnis = vi.fn(async () => ({ kontext: "Aus Insel A: Kekse.", quellen: [{ nodeId: "n-a", label: "A" }] }));
        const { u, store, anfragen } = await umgebung({ models: ["gemma3:4b"] }, { gedaechtnis });
        await onSend("Ich mag Kekse", undefined, u);
        const body = anfragen.find((a) => a.url.endsWith("/api/chat"))!.body as { messages: { content: string }[] };
        expect(body.messages.at(-1)!.content).toBe("Ich mag Kekse\n\nAus Insel A: Kekse.");
        expect(store.getState().messages[1]!.sources).toEqual([{ nodeId: "n-a", label: "A" }]);
        store.getState().setVerweiseAn(false);
        await onSend("Noch mehr Kekse", undefined, u);
        expect(gedaechtnis).toHaveBeenCalledTimes(1);
    });

    it("does nothing without an active conversation", async () => {
        const { u, store } = await umgebung({ models: ["gemma3:4b"] });
        store.getState().setActiveConversation(null);
        await onSend("Hallo?", undefined, u);
        expect([store.getState().messages, gespeichert]).toEqual([[], []]);
    });

    it("keeps chatting when a save fails", async () => {
        const { u, store } = await umgebung({ models: ["gemma3:4b"] });
        const fehler = vi.spyOn(console, "error").mockImplementation(() => {});
        sqlFehler = true;
        await onSend("Hi", undefined, u);
        expect(inhalt(store.getState().messages)).toEqual([["user", "Hi"], ["assistant", "Hallo"]]);
        expect(fehler.mock.calls.map((c) => c[0])).toEqual(["Nachricht konnte nicht gespeichert werden:", "Nachricht konnte nicht gespeichert werden:"]);
        fehler.mockRestore();
    });

    it("asks for an area picture on every 8th question of an area's conversation, loaded ones counted", async () => {
        const bereichsBild = vi.fn();
        const { u, store } = await umgebung({ models: ["gemma3:4b"] }, { bereichsBild });
        const alt = Array.from({ length: 6 }, (_, i): ChatMessage => ({ id: `m${i}`, role: "user", content: `f${i}`, createdAt: "2026-01-01T00:00:00.000Z" }));
        store.getState().setMessages(alt);
        store.getState().setOrbitNodes([{ id: "n-a", parentId: null, type: "branch", label: "A", conversationId: "c-1" }]);
        await onSend("siebte", undefined, u);
        expect(bereichsBild).not.toHaveBeenCalled();
        await onSend("achte", undefined, u);
        expect(bereichsBild).toHaveBeenCalledWith("n-a", "c-1");
    });
});

describe("chat handler registry", () => {
    const faelle: { name: keyof ChatHandler; args: unknown[] }[] = [
        { name: "onSend", args: ["Hallo", ["png"]] },
        { name: "onBrush", args: ["ein Baum"] },
        { name: "onGenerateAudio", args: ["Regen"] },
        { name: "onGenerateVideo", args: ["Meer"] },
        { name: "onScreenshot", args: ["was ist das?"] },
        { name: "onPdf", args: [] },
        { name: "onKeepShot", args: [] },
        { name: "onDiscardShot", args: [] },
        { name: "onNavigate", args: [["n-1"]] },
        { name: "onOpenSource", args: ["n-2"] },
    ];

    it.each(faelle)("$name does nothing while no handler is registered, then reaches the registered one", async ({ name, args }) => {
        registriereChatHandler({});
        const vor = weiterleiten[name] as (...a: unknown[]) => unknown;
        await vor(...args);
        const h = vi.fn(() => Promise.resolve());
        registriereChatHandler({ [name]: h });
        await vor(...args);
        expect(h).toHaveBeenCalledWith(...args);
        registriereChatHandler({});
    });
});

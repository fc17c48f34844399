import { beforeEach, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { TestStorage } from "../../shared/testStorage";
import { useAppStore } from "../../store/appStore";
import { vergissDb } from "../daten/db";

// The page's one provider, talking to a fake Ollama, so that the request the chat sends can be read.
const fake = vi.hoisted(() => ({ anfragen: [] as { url: string; body: unknown }[] }));
vi.mock("../chat/provider", async () => {
    const { OllamaProvider } = await import("../chat/ollama");
    const { DemoProvider } = await import("../chat/demo");
    const { fakeOllama } = await import("../chat/fakeOllama");
    const ollama = fakeOllama({ models: ["gemma3:4b"] });
    fake.anfragen = ollama.anfragen;
    return { provider: new OllamaProvider(ollama.fetch), demoProvider: new DemoProvider() };
});

const { onSend, seitenUmgebung } = await import("../chat/chatEngine");
const { provider } = await import("../chat/provider");
const { spracheWaehlen } = await import("./sprache");

let settings: Map<string, string>;

beforeEach(() => {
    vergissDb();
    vi.stubGlobal("localStorage", new TestStorage());
    settings = new Map([["language", "de"], ["companion", "nova"]]);
    const hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:q.db");
    hub.handle("sql_laden", (a: { db: string }) => a.db);
    hub.handle("sql_select", (a: { query: string; values: string[] }) => {
        const v = a.query.includes("app_settings") ? settings.get(a.values[0]!) : undefined;
        return v === undefined ? [] : [{ value: v }];
    });
    hub.handle("sql_execute", (a: { query: string; values: string[] }) => {
        if (a.query.includes("app_settings")) settings.set(a.values[0]!, a.values[1]!);
        return { rowsAffected: 1, lastInsertId: 0 };
    });
    installTransport(hub.connect("dancer"));
});

it("after picking English, the next request's system text asks for English answers", async () => {
    await provider.status();
    const s = useAppStore.getState();
    s.setCompanion("nova");
    s.setActiveConversation({ id: "c-1", label: "Vude" });
    await spracheWaehlen("en");
    expect([useAppStore.getState().language, settings.get("language")]).toEqual(["en", "en"]);
    await onSend("Erzähl mir etwas Schönes", undefined, { ...seitenUmgebung(), gestartet: Promise.resolve() });
    const chat = fake.anfragen.filter((a) => a.url.endsWith("/api/chat")).at(-1)!;
    const system = (chat.body as { messages: { role: string; content: string }[] }).messages[0]!;
    expect(system.role).toBe("system");
    expect(system.content).toMatch(/^Du bist Vude, .* Antworte AUSSCHLIESSLICH auf Englisch, /);
    expect(settings.get("persona_prompt")).toContain("AUSSCHLIESSLICH auf Englisch");
});

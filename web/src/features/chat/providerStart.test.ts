import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { erzeugeAppStore } from "../../store/appStore";
import { vergissDb } from "../daten/db";
import { fakeOllama } from "./fakeOllama";
import { OllamaProvider } from "./ollama";
import { providerStart, starteStatusTakt } from "./providerStart";

let settings: Map<string, string>;

beforeEach(() => {
    vergissDb();
    settings = new Map();
    const hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:q.db");
    hub.handle("sql_laden", (a: { db: string }) => a.db);
    hub.handle("sql_select", (a: { values: string[] }) => {
        const v = settings.get(a.values[0]!);
        return v === undefined ? [] : [{ value: v }];
    });
    installTransport(hub.connect("dancer"));
});

afterEach(() => vi.useRealTimers());

describe("the provider at start-up", () => {
    it("takes the stored choices, checks the status and stores it", async () => {
        settings.set("chat_model", "qwen3:8b");
        settings.set("enabled_models", "kein json");
        settings.set("persona_prompt", "PERSONA");
        settings.set("ollama_url", "http://127.0.0.1:4567");
        const fake = fakeOllama({ models: ["gemma3:4b", "qwen3:8b"] });
        const p = new OllamaProvider(fake.fetch);
        const store = erzeugeAppStore();
        await providerStart(store, p);
        expect([p.preferredModel, p.enabledModels, p.systemPrompt, p.extern]).toEqual(["qwen3:8b", null, "PERSONA", null]);
        expect(fake.anfragen[0]!.url).toBe("http://127.0.0.1:4567/api/tags");
        expect([store.getState().providerStatus, store.getState().modelName]).toEqual(["available", "qwen3:8b"]);
    });

    it("polls every 15 s and writes only changes", async () => {
        vi.useFakeTimers();
        const modelle = { models: ["gemma3:4b"] };
        const p = new OllamaProvider((url, init) => fakeOllama(modelle).fetch(url, init));
        const store = erzeugeAppStore();
        const setzen = vi.fn(store.getState().setProviderStatus);
        store.setState({ setProviderStatus: setzen });
        p.eingerichtet = true;
        const stop = starteStatusTakt(store, p);
        await vi.advanceTimersByTimeAsync(15_000);
        await vi.advanceTimersByTimeAsync(15_000);
        expect(setzen).toHaveBeenCalledTimes(1);
        modelle.models = [];
        await vi.advanceTimersByTimeAsync(15_000);
        expect(setzen).toHaveBeenLastCalledWith("unavailable", null);
        stop();
    });

    it("asks nothing before the start-up has told the provider its server, then asks that server", async () => {
        vi.useFakeTimers();
        settings.set("ollama_url", "http://127.0.0.1:4567");
        // Ollama answers on the configured address only; the default address has nobody.
        const fake = fakeOllama({ models: ["gemma3:4b"] });
        const p = new OllamaProvider((url, init) => (url.startsWith("http://127.0.0.1:4567/") ? fake.fetch(url, init) : Promise.reject("Connection refused")));
        const store = erzeugeAppStore();
        const stop = starteStatusTakt(store, p);
        // A slow start-up: the first ticks come before the provider knows where Ollama is.
        await vi.advanceTimersByTimeAsync(30_000);
        expect(store.getState().providerStatus).toBe("loading");
        expect(fake.anfragen).toEqual([]);
        await providerStart(store, p);
        expect(store.getState().providerStatus).toBe("available");
        await vi.advanceTimersByTimeAsync(15_000);
        expect([store.getState().providerStatus, store.getState().modelName]).toEqual(["available", "gemma3:4b"]);
        expect(fake.anfragen.map((a) => a.url)).toEqual(["http://127.0.0.1:4567/api/tags", "http://127.0.0.1:4567/api/tags"]);
        stop();
    });
});

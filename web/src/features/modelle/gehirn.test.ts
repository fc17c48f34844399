import { beforeEach, describe, expect, it } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { erzeugeAppStore } from "../../store/appStore";
import { vergissDb } from "../daten/db";
import { fakeOllama } from "../chat/fakeOllama";
import { OllamaProvider } from "../chat/ollama";
import { brainSetup, resumeBrainSetup, setUpBrain, suggestBetterBrain, type GehirnUmgebung } from "./gehirn";
import { chatModelCatalogue } from "./katalog";
import { ramVergessen } from "./speicher";

const GIB = 1024 ** 3;

interface Lage {
    installiert: string[];
    ram?: number;
    motor?: "fertig" | "fehler" | "wirft";
    /** The percentages of the pull events; the pull installs the model unless `pullFehler` is set. */
    pull?: (number | null)[];
    pullFehler?: string;
    settings?: Record<string, string>;
    /** Ollama answers its version at the provider's address (a server the application did not start). */
    antwortet?: boolean;
}

let hub: MockHub;
let settings: Map<string, string>;
let u: GehirnUmgebung;
let zwischen: number[];

function aufbauen(l: Lage) {
    vergissDb();
    ramVergessen();
    settings = new Map(Object.entries(l.settings ?? {}));
    zwischen = [];
    const modelle = { models: [...l.installiert] };
    hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:q.db");
    hub.handle("sql_laden", (a: { db: string }) => a.db);
    hub.handle("sql_select", (a: { values: string[] }) => {
        const v = settings.get(a.values[0]!);
        return v === undefined ? [] : [{ value: v }];
    });
    hub.handle("sql_execute", (a: { values: string[] }) => {
        settings.set(a.values[0]!, a.values[1]!);
        return { rowsAffected: 1, lastInsertId: null };
    });
    hub.handle("system_info", () => ({ ram_bytes: (l.ram ?? 16) * GIB, arch: "x86_64", os: "linux" }));
    hub.handle("ollama_install", () => {
        if (l.motor === "wirft") throw "Ordner fehlt";
        setTimeout(() => hub.emit("ollama-setup", l.motor === "fehler" ? { stage: "fehler", message: "Download kaputt" } : { stage: "fertig", message: "Ollama läuft." }));
        return null;
    });
    hub.handle("ollama_pull", async (a: { model: string }) => {
        for (const pct of l.pull ?? [50]) {
            hub.emit("ollama-pull", { pct, status: "pulling abcdef123456" });
            await new Promise((r) => setTimeout(r));
            zwischen.push(brainSetup.getState().pct);
        }
        if (l.pullFehler) throw l.pullFehler;
        modelle.models.push(a.model);
        return null;
    });
    installTransport(hub.connect("dancer"));
    u = { provider: new OllamaProvider((url, init) => fakeOllama({ ...modelle, version: l.antwortet ?? false }).fetch(url, init)), store: erzeugeAppStore() };
    brainSetup.setState(brainSetup.getInitialState());
}

const zustand = () => {
    const s = brainSetup.getState();
    return { phase: s.phase, pct: s.pct, modell: s.modell?.id ?? null, text: s.text };
};

describe("setting up the brain", () => {
    beforeEach(() => aufbauen({ installiert: [] }));

    it("downloads the recommended model with a bar that never goes back, then makes it the standard", async () => {
        aufbauen({ installiert: [], ram: 16, pull: [10, 40, 35, 99.6], settings: { gehirn_ziel: "" } });
        expect(await setUpBrain(undefined, u)).toBe(true);
        expect(zwischen).toEqual([10, 40, 40, 100]);
        expect(zustand()).toEqual({ phase: "fertig", pct: 100, modell: "ministral-3:8b", text: "" });
        expect(hub.callsOf("ollama_pull").map((c) => c.args)).toEqual([{ model: "ministral-3:8b" }]);
        expect([settings.get("chat_model"), settings.get("enabled_models"), settings.get("gehirn_ziel")]).toEqual([
            "ministral-3:8b",
            '["ministral-3:8b"]',
            "",
        ]);
        expect([u.store.getState().providerStatus, u.store.getState().modelName]).toEqual(["available", "ministral-3:8b"]);
    });

    it("ends after the engine when the standard model is installed", async () => {
        aufbauen({ installiert: ["llama3.2:latest"], settings: { chat_model: "llama3.2:latest" } });
        expect(await setUpBrain(undefined, u)).toBe(true);
        expect(zustand().phase).toBe("fertig");
        expect(hub.callsOf("ollama_install")).toHaveLength(1);
        expect(hub.callsOf("ollama_pull")).toHaveLength(0);
    });

    it("takes the best installed catalogue model that is not too large, without a download", async () => {
        aufbauen({ installiert: ["gemma3:4b", "ministral-3:14b", "ministral-3:8b"], ram: 12 });
        expect(await setUpBrain(undefined, u)).toBe(true);
        expect([zustand().modell, settings.get("chat_model"), hub.callsOf("ollama_pull").length]).toEqual(["ministral-3:8b", "ministral-3:8b", 0]);
    });

    it("does not count a tiny model as a brain, and suggests the better one while it is current", async () => {
        aufbauen({ installiert: ["qwen3:1.7b"], ram: 8 });
        expect((await suggestBetterBrain("qwen3:1.7b", u))?.id).toBe("gemma4:e2b-it-q4_K_M");
        expect(await suggestBetterBrain("gemma3:4b", u)).toBeNull();
        expect(await setUpBrain(undefined, u)).toBe(true);
        expect(hub.callsOf("ollama_pull").map((c) => c.args)).toEqual([{ model: "gemma4:e2b-it-q4_K_M" }]);
        u.provider.extern = { url: "http://localhost:8080/v1", modell: "m", schluessel: "" };
        expect(await suggestBetterBrain("qwen3:1.7b", u)).toBeNull();
    });

    it.each([
        { what: "a failed stage", motor: "fehler" as const, text: "Download kaputt" },
        { what: "a refused install", motor: "wirft" as const, text: "Ordner fehlt" },
    ])("stops with the engine's text after $what", async ({ motor, text }) => {
        aufbauen({ installiert: [], motor });
        expect(await setUpBrain(undefined, u)).toBe(false);
        expect(zustand()).toEqual({ phase: "fehler", pct: 0, modell: null, text });
        expect(hub.callsOf("ollama_pull")).toHaveLength(0);
    });

    it("takes a server that answers at the provider's address as the engine: nothing is installed or downloaded for it", async () => {
        // The native side finds no program and would fetch one, and fail: it is never asked.
        aufbauen({ installiert: ["gemma3:4b"], motor: "fehler", antwortet: true });
        expect(await setUpBrain(undefined, u)).toBe(true);
        expect(hub.callsOf("ollama_install")).toHaveLength(0);
        expect(zustand()).toEqual({ phase: "fertig", pct: 100, modell: "gemma3:4b", text: "" });
        expect([u.store.getState().providerStatus, u.store.getState().modelName]).toEqual(["available", "gemma3:4b"]);
    });

    it("keeps gehirn_ziel after a failed download, and the next start resumes that entry", async () => {
        aufbauen({ installiert: [], ram: 7, pullFehler: "kein Platz mehr" });
        expect(await setUpBrain(undefined, u)).toBe(false);
        expect(zustand()).toMatchObject({ phase: "fehler", text: "kein Platz mehr", modell: "gemma3:4b" });
        expect(settings.get("gehirn_ziel")).toBe("gemma3:4b");
        const alt = settings;
        aufbauen({ installiert: ["ministral-3:8b"], ram: 32, settings: Object.fromEntries(alt) });
        await resumeBrainSetup(u);
        expect(hub.callsOf("ollama_pull").map((c) => c.args)).toEqual([{ model: "gemma3:4b" }]);
        expect(settings.get("gehirn_ziel")).toBe("");
    });

    it("shares one run between callers that come while it is under way", async () => {
        aufbauen({ installiert: [], pull: [20, 60] });
        const [a, b] = await Promise.all([setUpBrain(undefined, u), setUpBrain({ modell: chatModelCatalogue[0]! }, u)]);
        expect([a, b]).toEqual([true, true]);
        expect(hub.callsOf("ollama_install")).toHaveLength(1);
        expect(hub.callsOf("ollama_pull")).toHaveLength(1);
    });

    it("resumes nothing while models are installed or an outside server answers", async () => {
        aufbauen({ installiert: ["gemma3:4b"] });
        await resumeBrainSetup(u);
        aufbauen({ installiert: [] });
        u.provider.extern = { url: "http://localhost:8080/v1", modell: "m", schluessel: "" };
        await resumeBrainSetup(u);
        expect(hub.callsOf("ollama_install")).toHaveLength(0);
    });
});

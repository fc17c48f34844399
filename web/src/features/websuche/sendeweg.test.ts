import { beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import type { Treffer } from "../../bridge/commands";
import { EINSTELLUNG } from "../../shared/keys";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import { saveMessage, vergissDb } from "../daten/db";
import { onSend, type ChatUmgebung } from "../chat/chatEngine";
import { DemoProvider } from "../chat/demo";
import { chatZeilen, fakeOllama } from "../chat/fakeOllama";
import { chatHaken, type ChatHaken } from "../chat/haken";
import { OllamaProvider } from "../chat/ollama";
import { webHakenEinsetzen } from "./chatHaken";
import { hasPendingWebResult, setPendingWebResult, setWebAskHandler, setWebSearchStarter, searchThenSend, startWebSearch, webSenden, webSlotsLeeren, webSuggestion, type FrageAnfrage } from "./chatSuche";
import { EINWILLIGUNG_STAND, loadWebSettings, webEinstellungenZuruecksetzen, type WebEinstellungen } from "./einstellungen";

let zeilen: Map<string, string>;
let gespeichert: { role: string; content: string }[];
let treffer: Treffer[] | string;
let hub: MockHub;

beforeEach(() => {
    vergissDb();
    webEinstellungenZuruecksetzen();
    webSlotsLeeren();
    vi.stubGlobal("localStorage", new TestStorage());
    zeilen = new Map();
    gespeichert = [];
    treffer = [];
    hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:q.db");
    hub.handle("sql_laden", (a: { db: string }) => a.db);
    hub.handle("sql_select", (a: { query: string; values: string[] }) =>
        a.query.includes("app_settings") && zeilen.has(a.values[0]!) ? [{ value: zeilen.get(a.values[0]!)! }] : [],
    );
    hub.handle("sql_execute", (a: { query: string; values: string[] }) => {
        if (a.query.startsWith("INSERT INTO messages")) gespeichert.push({ role: a.values[2]!, content: a.values[3]! });
        else if (a.query.includes("app_settings")) zeilen.set(a.values[0]!, a.values[1]!);
        return { rowsAffected: 1, lastInsertId: 0 };
    });
    hub.handle("geheimnis_lesen", () => null);
    hub.handle("web_suche", () => {
        if (typeof treffer === "string") throw treffer;
        return treffer;
    });
    installTransport(hub.connect("dancer"));
});

const HITS: Treffer[] = [{ titel: "Pizza Napoletana", url: "https://www.rezepte.example/pizza", auszug: "Teig, Tomaten" }];

async function aufbau(web: Partial<WebEinstellungen> | null, profil?: { name: string }) {
    if (web) zeilen.set(EINSTELLUNG.webEinstellungen, JSON.stringify(web));
    if (profil) zeilen.set(EINSTELLUNG.profile, JSON.stringify(profil));
    await loadWebSettings();
    const fake = fakeOllama({ models: ["gemma3:4b"], chat: [chatZeilen(["Modellantwort."])] });
    const provider = new OllamaProvider(fake.fetch, () => "");
    await provider.status();
    const store = erzeugeAppStore();
    store.getState().setActiveConversation({ id: "c-1", label: "Quonda" });
    store.getState().setProviderStatus("available", provider.model);
    const haken: ChatHaken = { ...chatHaken };
    webHakenEinsetzen(haken);
    const u: ChatUmgebung = {
        store,
        provider,
        demo: new DemoProvider((k) => `<${k}>`, 0),
        haken,
        hilfe: { stimme: async () => ({ ausgabeBereit: null, erkennungDa: null }), web: async () => ({ kinder: false, nurLokal: false, provider: "aus", zugestimmt: false }), version: async () => null },
        speichern: saveMessage,
    };
    webSenden.onSend = (text) => onSend(text, undefined, u);
    const chats = () => fake.anfragen.filter((a) => a.url.endsWith("/api/chat")).map((a) => (a.body as { messages: { content: string }[] }).messages.at(-1)!.content);
    const nachrichten = () => store.getState().messages.map((m) => [m.role, m.content]);
    return { u, chats, nachrichten };
}

const an = (anbieter: string, weitere: Partial<WebEinstellungen> = {}) => ({ anbieter, einwilligung: { anbieter, stand: EINWILLIGUNG_STAND, am: "2026-12-01T00:00:00.000Z" }, ...weitere }) as Partial<WebEinstellungen>;

/** An ask dialog that answers every request with `antwort` (searching the proposed term when "ja"). */
function dialog(antwort: "ja" | "nein", gefragt: string[] = []) {
    setWebAskHandler((a: FrageAnfrage) => {
        gefragt.push(a.begriff);
        if (antwort === "nein") return a.aufloesen(null);
        void import("./chatSuche").then(({ runWebSearch }) => runWebSearch(a.begriff).then((t) => a.aufloesen({ begriff: a.begriff, treffer: t })));
    });
    return gefragt;
}

const sucheAufrufe = () => hub.callsOf("web_suche").map((c) => c.args as { anbieter: string; begriff: string; instanz: string | null; schluessel: string | null });

describe("the web search in the send pipeline", () => {
    it("answers a live-data question with the fixed text while the search is off, without the model", async () => {
        const { u, chats, nachrichten } = await aufbau(null);
        dialog("ja");
        await onSend("Wie sind die Lottozahlen von heute?", undefined, u);
        expect(chats()).toEqual([]);
        expect(sucheAufrufe()).toEqual([]);
        expect(nachrichten()[1]![1]).toMatch(/^Das weiß ich nicht — .* Mit eingeschalteter Websuche \(Einstellungen → Privatsphäre & Außenwelt\) könnte ich nachsehen\.$/);
    });

    it("with Wikipedia and no hits names the label and points to the other providers; the search is recorded", async () => {
        const { u, chats, nachrichten } = await aufbau(an("wikipedia"));
        const gefragt = dialog("ja");
        await onSend("Wie sind die Lottozahlen von heute?", undefined, u);
        expect(gefragt).toEqual(["Wie sind die Lottozahlen von heute?"]);
        expect(sucheAufrufe()).toEqual([{ anbieter: "wikipedia", begriff: "Wie sind die Lottozahlen von heute?", instanz: null, schluessel: null }]);
        expect(chats()).toEqual([]);
        expect(nachrichten()).toHaveLength(2);
        expect(nachrichten()[1]![1]).toMatch(/^Ich habe bei Wikipedia \(de\.wikipedia\.org\) nachgesehen, .* klappt das besser\.\n\n🌐 Websuche ohne Treffer\.$/);
        expect(JSON.parse(zeilen.get(EINSTELLUNG.webProtokoll)!)).toMatchObject([{ anbieter: "wikipedia", treffer: 0 }]);
    });

    it("asks for an explicit request, sends the hits as source material, keeps the typed message and adds the sources line", async () => {
        treffer = HITS;
        const { u, chats, nachrichten } = await aufbau(an("searxng", { instanz: "http://127.0.0.1:9" }));
        const gefragt = dialog("ja");
        await onSend("Such mal im Web nach Pizzarezepten", undefined, u);
        expect(gefragt).toEqual(["Pizzarezepten"]);
        expect(sucheAufrufe()[0]).toMatchObject({ anbieter: "searxng", instanz: "http://127.0.0.1:9" });
        expect(chats()).toHaveLength(1);
        expect(chats()[0]).toMatch(/^Such mal im Web nach Pizzarezepten\n\n\[Ergebnisse einer Websuche nach „Pizzarezepten“ — .*\]\n\[1\] Pizza Napoletana \(rezepte\.example\): Teig, Tomaten$/s);
        expect(nachrichten()).toEqual([
            ["user", "Such mal im Web nach Pizzarezepten"],
            ["assistant", "Modellantwort.\n\n🌐 Aus dem Web: [1] Pizza Napoletana — https://www.rezepte.example/pizza"],
        ]);
        expect(gespeichert.map((z) => z.content)).toEqual(nachrichten().map((n) => n[1]));
        expect(hasPendingWebResult()).toBe(false);
    });

    it("answers a declined request locally, once, without a second search check", async () => {
        const { u, chats, nachrichten } = await aufbau(an("wikipedia"));
        const gefragt = dialog("nein");
        await onSend("Wie ist das Wetter morgen in Bremen?", undefined, u);
        expect(gefragt).toHaveLength(1);
        expect(sucheAufrufe()).toEqual([]);
        expect(chats()).toEqual([]);
        expect(nachrichten()).toHaveLength(2);
        expect(nachrichten()[0]).toEqual(["user", "Wie ist das Wetter morgen in Bremen?"]);
        expect(nachrichten()[1]![1]).toMatch(/ Wenn du magst, sehe ich im Web nach\.$/);
    });

    it("answers a request locally where no dialog is mounted", async () => {
        const { u, chats, nachrichten } = await aufbau(an("wikipedia"));
        await onSend("Such im Internet nach Pizzarezepten", undefined, u);
        expect(chats()).toEqual(["Such im Internet nach Pizzarezepten"]);
        expect(nachrichten()).toEqual([
            ["user", "Such im Internet nach Pizzarezepten"],
            ["assistant", "Modellantwort."],
        ]);
    });

    it("never searches for a message with a pasted picture, nor gives it the fixed answer", async () => {
        const { u, chats } = await aufbau(an("wikipedia", { ohneNachfrage: true }));
        const gefragt = dialog("ja");
        await onSend("Wie ist das Wetter heute?", ["iVBORw0KGgo="], u);
        expect(gefragt).toEqual([]);
        expect(sucheAufrufe()).toEqual([]);
        expect(chats()).toHaveLength(1);
    });

    it("does not start a second search while a result waits", async () => {
        const { u, chats, nachrichten } = await aufbau(an("wikipedia"));
        const gefragt = dialog("ja");
        setPendingWebResult({ begriff: "Pizza", treffer: HITS });
        await onSend("Such mal im Web nach Pizzarezepten", undefined, u);
        expect(gefragt).toEqual([]);
        expect(sucheAufrufe()).toEqual([]);
        expect(chats()[0]).toContain("[Ergebnisse einer Websuche nach „Pizza“");
        expect(nachrichten()[1]![1]).toMatch(/🌐 Aus dem Web: \[1\] Pizza Napoletana/);
    });

    it("with Immer erlauben searches at once, without the user's name and without asking", async () => {
        treffer = HITS;
        const { u, chats } = await aufbau(an("wikipedia", { ohneNachfrage: true }), { name: "Mareike" });
        const gefragt = dialog("ja");
        await onSend("Such im Web nach Mareike Pizzarezepten", undefined, u);
        expect(gefragt).toEqual([]);
        expect(sucheAufrufe().map((a) => a.begriff)).toEqual(["Pizzarezepten"]);
        expect(chats()).toHaveLength(1);
    });

    it("offers a search after a topical answer, and the bar's Ja searches the question and answers it with the hits", async () => {
        treffer = HITS;
        const { u, chats, nachrichten } = await aufbau(an("wikipedia"));
        const gefragt = dialog("ja");
        setWebSearchStarter((text) => void searchThenSend(text));
        await onSend("Welche Version ist aktuell?", undefined, u);
        expect(sucheAufrufe()).toEqual([]);
        expect(webSuggestion()).toEqual({ frage: "Welche Version ist aktuell?" });

        startWebSearch(webSuggestion()!.frage);
        await vi.waitFor(() => expect(nachrichten()).toHaveLength(4));
        expect(gefragt).toEqual(["Welche Version ist aktuell?"]);
        expect(chats()).toHaveLength(2);
        expect(nachrichten()[3]![1]).toMatch(/🌐 Aus dem Web: /);
        expect(webSuggestion()).toBeNull();
    });

    it("sends the term typed in the dialog as the message when the web button had an empty field", async () => {
        treffer = HITS;
        const { nachrichten } = await aufbau(an("wikipedia", { ohneNachfrage: true }));
        setWebAskHandler((a) => {
            expect(a.begriff).toBe("");
            a.aufloesen({ begriff: "Pizzateig", treffer: HITS });
        });
        await searchThenSend("");
        expect(nachrichten()[0]).toEqual(["user", "Pizzateig"]);
        expect(nachrichten()[1]![1]).toMatch(/🌐 Aus dem Web: /);
    });
});

import { describe, expect, it } from "vitest";
import { OllamaProvider, type Fetcher } from "../chat/ollama";
import { externModelle, OpenAiClient, shortExternPrompt } from "./extern";

interface Gesendet {
    url: string;
    headers: Record<string, string>;
    body: { model: string; stream: boolean; messages: { role: string; content: string }[] } | null;
}

/** An OpenAI-style server in a function: "/models" with `status`, the chat as the given SSE pieces. */
function server(o: { status?: number; sse?: string[]; down?: boolean; chatStatus?: number }) {
    const gesendet: Gesendet[] = [];
    const fetcher: Fetcher = async (url, init) => {
        gesendet.push({
            url,
            headers: { ...(init?.headers as Record<string, string> | undefined) },
            body: typeof init?.body === "string" ? (JSON.parse(init.body) as Gesendet["body"]) : null,
        });
        if (o.down) throw "Connection refused (os error 111)";
        if (url.endsWith("/models")) return Response.json({ data: [{ id: "kolibri" }, { id: "zwei" }] }, { status: o.status ?? 200 });
        if (o.chatStatus) return new Response("nein", { status: o.chatStatus });
        const teile = (o.sse ?? []).map((t) => new TextEncoder().encode(t));
        return new Response(new ReadableStream({ pull: (c) => (teile.length ? c.enqueue(teile.shift()!) : c.close()) }));
    };
    return { fetcher, gesendet };
}

const daten = (content: string, feld: "delta" | "message" = "delta") => `data: ${JSON.stringify({ choices: [{ [feld]: { content } }] })}\n\n`;

function providerFuer(fetcher: Fetcher, url = "http://box.local:8080/v1//", schluessel = "") {
    const p = new OllamaProvider(fetcher, () => " Über die App: Sie läuft komplett auf dem Rechner deines Menschen, hat keinen Internetzugang. Ende.");
    p.systemPrompt = "PERSONA mit Profil.";
    p.externClient = new OpenAiClient(fetcher);
    p.extern = { url, modell: " kolibri ", schluessel };
    return p;
}

describe("the outside provider's status", () => {
    it.each([
        { what: "an answer", status: 200, down: false, out: "available", model: "kolibri" },
        { what: "a refused key", status: 401, down: false, out: "available", model: "kolibri" },
        { what: "a server error", status: 500, down: false, out: "unavailable", model: null },
        { what: "a refused connection", status: 200, down: true, out: "unavailable", model: null },
    ])("$out after $what", async ({ status, down, out, model }) => {
        const s = server({ status, down });
        const p = providerFuer(s.fetcher);
        expect(await p.status()).toBe(out);
        expect(p.model).toBe(model);
        expect(s.gesendet[0]!.url).toBe("http://box.local:8080/v1/models");
    });

    it("is unavailable without an address or model, and asks nobody", async () => {
        const s = server({});
        const p = providerFuer(s.fetcher, "  ");
        p.model = "alt";
        expect([await p.status(), p.model, s.gesendet.length]).toEqual(["unavailable", null, 0]);
    });

    it("lists the ids, sending the key only when there is one", async () => {
        const s = server({});
        expect(await externModelle({ url: "http://localhost:8080/v1/", modell: "", schluessel: "  " }, s.fetcher)).toEqual(["kolibri", "zwei"]);
        await externModelle({ url: "http://localhost:8080/v1", modell: "", schluessel: " geheim " }, s.fetcher);
        expect(s.gesendet.map((g) => g.headers.authorization)).toEqual([undefined, "Bearer geheim"]);
        await expect(externModelle({ url: "http://x.local", modell: "", schluessel: "" }, server({ status: 404 }).fetcher)).rejects.toBe("HTTP 404");
    });
});

describe("a chat through the outside provider", () => {
    it("streams until [DONE], skipping lines that are no data or no JSON and taking message.content too", async () => {
        const s = server({
            sse: [
                ": kommentar\n" + daten("Hal"),
                "data: {kaputt\n" + daten("<think>hmm</think>lo", "message").slice(0, 20),
                daten("<think>hmm</think>lo", "message").slice(20) + daten(" Welt") + "data: [DONE]\n\n" + daten(" danach"),
            ],
        });
        const p = providerFuer(s.fetcher, "http://box.local:8080/v1///", " k ");
        const stuecke: string[] = [];
        expect(await p.send({ messages: [{ role: "user", content: "Hi" }] }, (x) => stuecke.push(x))).toBe("Hallo Welt");
        expect(stuecke.join("")).toBe("Hallo Welt");
        const chat = s.gesendet[0]!;
        expect([chat.url, chat.headers.authorization, chat.headers["content-type"]]).toEqual([
            "http://box.local:8080/v1/chat/completions",
            "Bearer k",
            "application/json",
        ]);
        expect([chat.body!.model, chat.body!.stream]).toEqual(["kolibri", true]);
    });

    it("sends the short prompt without memory, the persona with it, and the server sentence once", async () => {
        const s = server({ sse: ["data: [DONE]\n"] });
        const p = providerFuer(s.fetcher);
        await p.send({ messages: [{ role: "user", content: "Hi", images: ["AAAA"] }] }, () => {});
        p.externMitGedaechtnis = true;
        await p.send({ messages: [{ role: "user", content: "Hi" }] }, () => {});
        await p.send({ messages: [{ role: "user", content: "Hi" }], system: "EIGEN komplett auf dem Rechner" }, () => {});
        const [ohne, mit, eigen] = s.gesendet.map((g) => g.body!.messages);
        expect(ohne![0]!.content.startsWith(shortExternPrompt)).toBe(true);
        expect(ohne![0]!.content).not.toContain("PERSONA");
        expect(ohne![0]!.content).toContain("Sie läuft auf dem Rechner deines Menschen (nur dein Sprachmodell läuft auf einem Server, den dein Mensch eingestellt hat), hat keinen Internetzugang. Ende.");
        expect(ohne![1]).toEqual({ role: "user", content: "Hi\n[Ein Bild war angehängt; dieser Anbieter kann es nicht lesen.]" });
        expect(mit![0]!.content.startsWith("PERSONA mit Profil. Über die App: Sie läuft auf dem Rechner")).toBe(true);
        expect(eigen![0]!.content).toBe("EIGEN komplett auf dem Rechner");
    });

    it("fails with the provider's note on a refused request", async () => {
        const p = providerFuer(server({ chatStatus: 401 }).fetcher);
        await expect(p.send({ messages: [{ role: "user", content: "Hi" }] }, () => {})).rejects.toBe(
            "Der Anbieter antwortet nicht (HTTP 401) — Adresse, Modellname und Schlüssel in den Einstellungen prüfen.",
        );
    });
});

// A stand-in for Ollama's HTTP API in tests: answers "/api/tags", "/api/show" and "/api/chat" the way the
// real server does, the chat as newline-separated JSON in pieces the test chooses.
import type { Fetcher } from "./ollama";

export interface FakeOllamaOptions {
    models?: string[];
    vision?: string[];
    /** The chat body as it goes over the wire, piece by piece (bytes may split characters). */
    chat?: (Uint8Array | string)[];
    /** Fail the stream after the given pieces. */
    chatFehler?: string;
    down?: boolean;
    /** Answer "/api/version" (the engine check); unset, the path is unknown. */
    version?: boolean;
    tagsStatus?: number;
    chatStatus?: number;
}

export interface Anfrage {
    url: string;
    method: string;
    body: unknown;
}

/** NDJSON lines of a streamed chat answer made of `pieces`, ending with the "done" line. */
export function chatZeilen(pieces: string[], model = "gemma3:4b"): string {
    const zeilen = pieces.map((content) => JSON.stringify({ model, message: { role: "assistant", content }, done: false }));
    zeilen.push(JSON.stringify({ model, message: { role: "assistant", content: "" }, done: true, done_reason: "stop" }));
    return zeilen.map((z) => `${z}\n`).join("");
}

export function fakeOllama(o: FakeOllamaOptions = {}): { fetch: Fetcher; anfragen: Anfrage[] } {
    const anfragen: Anfrage[] = [];
    const fetch: Fetcher = async (url, init) => {
        const body = typeof init?.body === "string" ? (JSON.parse(init.body) as unknown) : null;
        anfragen.push({ url, method: init?.method ?? "GET", body });
        if (o.down) throw "Connection refused (os error 111)";
        const pfad = new URL(url).pathname;
        if (pfad === "/api/version" && o.version) return Response.json({ version: "0.9.0" });
        if (pfad === "/api/tags") {
            return Response.json({ models: (o.models ?? []).map((name) => ({ name, model: name, size: 1 })) }, { status: o.tagsStatus ?? 200 });
        }
        if (pfad === "/api/show") {
            const name = (body as { model: string }).model;
            return Response.json({ capabilities: o.vision?.includes(name) ? ["completion", "vision"] : ["completion"] });
        }
        if (pfad === "/api/chat") {
            if (o.chatStatus && o.chatStatus !== 200) return new Response("model not found", { status: o.chatStatus });
            const teile = (o.chat ?? [chatZeilen(["Hallo"])]).map((p) => (typeof p === "string" ? new TextEncoder().encode(p) : p));
            const signal = init?.signal;
            const stream = new ReadableStream<Uint8Array>({
                async pull(controller) {
                    await Promise.resolve();
                    if (signal?.aborted) return controller.error("Request cancelled");
                    const teil = teile.shift();
                    if (teil) controller.enqueue(teil);
                    else if (o.chatFehler) controller.error(o.chatFehler);
                    else controller.close();
                },
            });
            return new Response(stream, { headers: { "content-type": "application/x-ndjson" } });
        }
        return new Response("404 page not found", { status: 404 });
    };
    return { fetch, anfragen };
}

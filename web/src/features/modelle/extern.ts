// The outside chat server with an OpenAI-style interface: its status ("/models"), its model list, and the
// streamed chat ("/chat/completions" with server-sent events).
//
// The answer stream:
//   1. bytes are decoded as one UTF-8 stream; lines end at "\n" and are trimmed;
//   2. only lines beginning "data:" count; "data: [DONE]" ends the answer, nothing after it is read;
//   3. a data line that is no JSON is skipped; the text is "choices"[0]."delta"."content", else
//      "choices"[0]."message"."content", and goes through the think filter before it reaches the caller;
//   4. a stream that ends without "[DONE]" gives what was collected.
import { httpFetch } from "../../bridge";
import { ThinkFilter } from "../chat/denkFilter";
import { readLines } from "../chat/ollama";
import type { ChatRequest, Extern, ExternClient, Fetcher, OllamaProvider, OnChunk, ProviderStatus } from "../chat/ollama";

const LETZTE_NACHRICHTEN = 20;

export const shortExternPrompt = "Du bist Quonda, ein freundlicher, ehrlicher Begleiter. Antworte kurz und warm auf Deutsch. ";

const LOKAL_SATZ = "Sie läuft komplett auf dem Rechner deines Menschen, hat keinen Internetzugang";
const SERVER_SATZ =
    "Sie läuft auf dem Rechner deines Menschen (nur dein Sprachmodell läuft auf einem Server, den dein Mensch eingestellt hat), hat keinen Internetzugang";
const BILD_NOTIZ = "[Ein Bild war angehängt; dieser Anbieter kann es nicht lesen.]";

/** The address typed, trimmed and without trailing slashes. */
export const externBasis = (url: string) => url.trim().replace(/\/+$/, "");

function kopf(schluessel: string): Record<string, string> {
    const k = schluessel.trim();
    return k ? { authorization: `Bearer ${k}` } : {};
}

/** The ids the server lists under "/models". */
export async function externModelle(e: Extern, fetcher: Fetcher = httpFetch): Promise<string[]> {
    const response = await fetcher(`${externBasis(e.url)}/models`, { headers: kopf(e.schluessel) });
    if (!response.ok) throw `HTTP ${response.status}`;
    const data = ((await response.json()) as { data?: unknown } | null)?.data;
    if (!Array.isArray(data)) return [];
    return data.map((m) => (m as { id?: unknown } | null)?.id).filter((id): id is string => typeof id === "string");
}

/** The system text for a request that brings none of its own. */
export function externSystem(provider: OllamaProvider): string {
    const text = (provider.externMitGedaechtnis ? provider.systemPrompt : shortExternPrompt) + provider.zusatz();
    return text.replace(LOKAL_SATZ, SERVER_SATZ);
}

/** Reads the server-sent events of a chat answer; see the rules at the top of this file. */
export async function readExternStream(body: ReadableStream<Uint8Array>, onChunk: OnChunk): Promise<string> {
    const filter = new ThinkFilter();
    let answer = "";
    // True at "[DONE]".
    const zeile = (roh: string): boolean => {
        const text = roh.trim();
        if (!text.startsWith("data:")) return false;
        const daten = text.slice(5).trim();
        if (daten === "[DONE]") return true;
        let obj: { choices?: { delta?: { content?: unknown }; message?: { content?: unknown } }[] };
        try {
            obj = JSON.parse(daten) as typeof obj;
        } catch {
            return false;
        }
        const wahl = obj?.choices?.[0];
        const inhalt = wahl?.delta?.content ?? wahl?.message?.content;
        if (typeof inhalt === "string" && inhalt) {
            const gezeigt = filter.push(inhalt);
            if (gezeigt) {
                answer += gezeigt;
                onChunk(gezeigt);
            }
        }
        return false;
    };
    await readLines(body, zeile);
    return answer;
}

export class OpenAiClient implements ExternClient {
    constructor(private readonly fetcher: Fetcher = httpFetch) {}

    async status(provider: OllamaProvider): Promise<ProviderStatus> {
        const e = provider.extern;
        if (!e || !e.url.trim() || !e.modell.trim()) {
            provider.model = null;
            return "unavailable";
        }
        try {
            const response = await this.fetcher(`${externBasis(e.url)}/models`, { headers: kopf(e.schluessel) });
            // NB: a refused key (401) still counts as reachable; the chat shows the refusal when it is sent.
            if (response.status >= 500) {
                provider.model = null;
                return "unavailable";
            }
            provider.model = e.modell.trim();
            return "available";
        } catch {
            provider.model = null;
            return "unavailable";
        }
    }

    async send(provider: OllamaProvider, request: ChatRequest, onChunk: OnChunk): Promise<string> {
        const e = provider.extern;
        if (!e) throw "Kein Anbieter eingestellt";
        const nachrichten = request.messages.slice(-LETZTE_NACHRICHTEN).map((m) => ({
            role: m.role,
            content: (m.images?.length ?? 0) > 0 ? `${m.content}\n${BILD_NOTIZ}` : m.content,
        }));
        const body = {
            model: e.modell.trim(),
            stream: true,
            messages: [{ role: "system", content: request.system ?? externSystem(provider) }, ...nachrichten],
        };
        const init: RequestInit = {
            method: "POST",
            headers: { "content-type": "application/json", ...kopf(e.schluessel) },
            body: JSON.stringify(body),
        };
        if (request.signal) init.signal = request.signal;
        const response = await this.fetcher(`${externBasis(e.url)}/chat/completions`, init);
        if (!response.ok || !response.body) {
            throw `Der Anbieter antwortet nicht (HTTP ${response.status}) — Adresse, Modellname und Schlüssel in den Einstellungen prüfen.`;
        }
        return readExternStream(response.body, onChunk);
    }
}

// The local language model over Ollama's HTTP API: model choice, vision checks, the streamed chat, and the
// wrapper `askModel` that logs every request and lets the demo answers stand in when Ollama cannot be reached.
//
// The chat stream is newline-separated JSON ("/api/chat" with "stream": true):
//   1. bytes are decoded as one UTF-8 stream, so a character split across pieces is joined;
//   2. a line is complete at "\n"; blank lines are skipped; a line that is not JSON fails the request;
//   3. "message"."content" goes through the think filter, what is left reaches the caller;
//   4. the first line with "done": true ends the answer, the rest of the body is not read.
import { errorText, httpFetch } from "../../bridge";
import { protokoll, stoppuhr } from "../../shared/protokoll/protokoll";
import type { ChatMessage } from "../../store/types";
import { DemoProvider } from "./demo";
import { ThinkFilter } from "./denkFilter";
import { appFacts, dateContext, DEFAULT_PROMPT, generationState } from "./systemBloecke";

export const OLLAMA_BASIS = "http://localhost:11434";
export const BEVORZUGT = ["gemma3:4b", "llama3.2:latest", "mistral:latest"] as const;
export const STATUS_TAKT_MS = 15_000;
const LETZTE_NACHRICHTEN = 20;
const PROBE_FRAGE = "Antworte mit genau einem kurzen, freundlichen Satz: Wie geht es dir?";

export type ProviderStatus = "available" | "unavailable";

export interface ChatRequest {
    messages: Pick<ChatMessage, "role" | "content" | "images">[];
    system?: string;
    signal?: AbortSignal;
}

export type OnChunk = (piece: string) => void;
export type Fetcher = (url: string, init?: RequestInit) => Promise<Response>;

/** The external server (filled by its own settings screen); status and chat go to it while it is set. */
export interface Extern {
    url: string;
    modell: string;
    schluessel: string;
}

/** Talks to the external server; registered by the module that speaks its protocol. */
export interface ExternClient {
    status(provider: OllamaProvider): Promise<ProviderStatus>;
    send(provider: OllamaProvider, request: ChatRequest, onChunk: OnChunk): Promise<string>;
}

/** Names from "/api/tags": "llamacpp:" names dropped, repeats dropped (the first keeps its place). */
export function cleanNames(tags: unknown): string[] {
    const models = (tags as { models?: unknown } | null)?.models;
    if (!Array.isArray(models)) return [];
    const names: string[] = [];
    for (const m of models) {
        const name = (m as { name?: unknown } | null)?.name;
        if (typeof name !== "string" || name.startsWith("llamacpp:") || names.includes(name)) continue;
        names.push(name);
    }
    return names;
}

/** The model the chat should use among the installed ones. */
export function chooseModel(installed: string[], preferred: string | null, enabled: string[] | null): string | null {
    if (preferred && installed.includes(preferred)) return preferred;
    const usable = enabled ? installed.filter((n) => enabled.includes(n)) : installed;
    return BEVORZUGT.find((n) => usable.includes(n)) ?? usable[0] ?? null;
}

/** Reads an NDJSON chat stream; see the rules at the top of this file. */
export async function readChatStream(body: ReadableStream<Uint8Array>, onChunk: OnChunk): Promise<string> {
    const filter = new ThinkFilter();
    let answer = "";
    const line = (raw: string): boolean => {
        const text = raw.trim();
        if (!text) return false;
        const obj = JSON.parse(text) as { message?: { content?: unknown }; done?: unknown };
        const content = obj.message?.content;
        if (typeof content === "string" && content) {
            const shown = filter.push(content);
            if (shown) {
                answer += shown;
                onChunk(shown);
            }
        }
        return obj.done === true;
    };
    await readLines(body, line);
    return answer;
}

/** Hands each line of a text stream to `line` until it answers true or the stream ends; the last line may lack
 * its newline. The stream is cancelled either way. */
export async function readLines(body: ReadableStream<Uint8Array>, line: (raw: string) => boolean): Promise<void> {
    const reader = body.getReader();
    const decoder = new TextDecoder("utf-8");
    let buffer = "";
    try {
        for (;;) {
            const { done, value } = await reader.read();
            buffer += done ? decoder.decode() : decoder.decode(value, { stream: true });
            let nl: number;
            while ((nl = buffer.indexOf("\n")) >= 0) {
                const raw = buffer.slice(0, nl);
                buffer = buffer.slice(nl + 1);
                if (line(raw)) return;
            }
            if (done) {
                line(buffer);
                return;
            }
        }
    } finally {
        reader.cancel().catch(() => {});
    }
}

export class OllamaProvider {
    readonly id = "ollama";
    readonly label = "Ollama (lokal)";
    model: string | null = null;
    preferredModel: string | null = null;
    enabledModels: string[] | null = null;
    systemPrompt: string = DEFAULT_PROMPT;
    extern: Extern | null = null;
    externMitGedaechtnis = false;
    readonly visionCache = new Map<string, boolean>();
    /** Where Ollama listens; the setting "ollama_url" may move it (tests point it at a fake server). */
    basis: string = OLLAMA_BASIS;
    /** Set once the start-up has filled the fields from the settings: before that, no status is news. */
    eingerichtet = false;
    externClient: ExternClient | null = null;

    constructor(
        private readonly fetcher: Fetcher = httpFetch,
        /** The blocks after the persona prompt, computed anew for every request. */
        readonly zusatz: () => string = () => appFacts() + dateContext() + generationState(),
    ) {}

    get hasNoModel(): boolean {
        return this.model === null;
    }

    private url(path: string): string {
        return this.basis.replace(/\/+$/, "") + path;
    }

    private post(path: string, body: unknown, signal?: AbortSignal): Promise<Response> {
        const init: RequestInit = { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify(body) };
        if (signal) init.signal = signal;
        return this.fetcher(this.url(path), init);
    }

    async status(): Promise<ProviderStatus> {
        if (this.extern && this.externClient) return this.externClient.status(this);
        try {
            const response = await this.fetcher(this.url("/api/tags"));
            if (!response.ok) return "unavailable";
            const installed = cleanNames(await response.json());
            this.model = chooseModel(installed, this.preferredModel, this.enabledModels);
            return this.model === null ? "unavailable" : "available";
        } catch {
            return "unavailable";
        }
    }

    /** Whether an Ollama server answers at `basis` (its version), whoever started it. */
    async antwortet(): Promise<boolean> {
        return versionAntwortet(this.fetcher, this.url("/api/version"));
    }

    async listInstalled(): Promise<string[]> {
        try {
            const response = await this.fetcher(this.url("/api/tags"));
            return response.ok ? cleanNames(await response.json()) : [];
        } catch {
            return [];
        }
    }

    async remove(name: string): Promise<void> {
        const response = await this.fetcher(this.url("/api/delete"), {
            method: "DELETE",
            headers: { "content-type": "application/json" },
            body: JSON.stringify({ model: name }),
        });
        if (!response.ok) throw `Löschen fehlgeschlagen (HTTP ${response.status})`;
    }

    async probe(name: string): Promise<{ text: string; ms: number }> {
        const start = performance.now();
        const response = await this.post("/api/generate", { model: name, prompt: PROBE_FRAGE, stream: false });
        if (!response.ok) throw `HTTP ${response.status}`;
        const answer = (await response.json()) as { response?: unknown };
        const text = typeof answer.response === "string" ? answer.response.trim() : "";
        return { text, ms: Math.round(performance.now() - start) };
    }

    async hasVision(name: string): Promise<boolean> {
        const known = this.visionCache.get(name);
        if (known !== undefined) return known;
        try {
            const response = await this.post("/api/show", { model: name });
            if (!response.ok) return false;
            const info = (await response.json()) as { capabilities?: unknown };
            const sees = Array.isArray(info.capabilities) && info.capabilities.includes("vision");
            this.visionCache.set(name, sees);
            return sees;
        } catch {
            return false;
        }
    }

    async pickVisionFallback(): Promise<string | null> {
        const erste = async (names: string[]) => {
            for (const n of names) if (await this.hasVision(n)) return n;
            return null;
        };
        if (this.enabledModels === null) return erste(await this.listInstalled());
        return (await erste(this.enabledModels)) ?? (await erste(await this.listInstalled()));
    }

    async visionModelName(): Promise<string | null> {
        if (this.model === null) return null;
        if (await this.hasVision(this.model)) return this.model;
        return this.pickVisionFallback();
    }

    /** The whole answer; every piece reaches `onChunk` as it arrives. */
    async send(request: ChatRequest, onChunk: OnChunk): Promise<string> {
        if (this.extern && this.externClient) return this.externClient.send(this, request, onChunk);
        // Asked before the first look at the server (just after start, or Ollama started later), look now.
        if (this.model === null) await this.status();
        const model = this.model;
        if (model === null) throw "Kein Ollama-Modell verfügbar";
        const messages = request.messages.slice(-LETZTE_NACHRICHTEN);
        let name = model;
        if (messages.some((m) => (m.images?.length ?? 0) > 0) && !(await this.hasVision(model))) {
            name = (await this.pickVisionFallback()) ?? model;
        }
        const system = request.system ?? this.systemPrompt + this.zusatz();
        const body = {
            model: name,
            stream: true,
            think: false,
            options: { num_ctx: 8192 },
            keep_alive: "15m",
            messages: [
                { role: "system", content: system },
                ...messages.map((m) =>
                    m.images && m.images.length > 0
                        ? { role: m.role, content: m.content, images: m.images }
                        : { role: m.role, content: m.content },
                ),
            ],
        };
        const response = await this.post("/api/chat", body, request.signal);
        if (!response.ok || !response.body) throw `Ollama antwortet nicht (HTTP ${response.status})`;
        return readChatStream(response.body, onChunk);
    }
}

const bilderIn = (request: ChatRequest): number => request.messages.reduce((n, m) => n + (m.images?.length ?? 0), 0);

/** The chat's way to the model: logs, and answers from the demo texts while Ollama cannot be reached. */
export async function askModel(
    provider: OllamaProvider,
    demo: Pick<DemoProvider, "send">,
    request: ChatRequest,
    onChunk: OnChunk,
): Promise<string> {
    const n = request.messages.length;
    const k = bilderIn(request);
    const letzte = request.messages[n - 1];
    protokoll(
        "modell",
        `Anfrage an ${provider.model ?? "Demo-Modus"}: ${n} Nachrichten${k > 0 ? `, ${k} Bild(er)` : ""}`,
        letzte ? `${letzte.role}: ${letzte.content}` : undefined,
    );
    const uhr = stoppuhr();
    let angekommen = false;
    try {
        const answer = await provider.send(request, (piece) => {
            angekommen = true;
            onChunk(piece);
        });
        protokoll("modell", `Antwort nach ${uhr().toFixed(1)} s, ${answer.length} Zeichen`, answer);
        return answer;
    } catch (error) {
        protokoll("fehler", `Modell-Fehler nach ${uhr().toFixed(1)} s: ${errorText(error)}`);
        if (angekommen || provider.extern) throw error;
        protokoll("system", "Ollama nicht erreichbar – der Demo-Modus antwortet");
        return demo.send(request, onChunk);
    }
}

// NB: the answer's body is read to its end, so that the request is over and holds no connection open.
async function versionAntwortet(fetcher: Fetcher, url: string): Promise<boolean> {
    try {
        const antwort = await fetcher(url);
        await antwort.text().catch(() => "");
        return antwort.ok;
    } catch {
        return false;
    }
}

/** Whether the Ollama server answers at all. */
export async function engineLaeuft(fetcher: Fetcher = httpFetch, basis: string = OLLAMA_BASIS): Promise<boolean> {
    return versionAntwortet(fetcher, basis.replace(/\/+$/, "") + "/api/version");
}

const PULL_TEXTE: Record<string, string> = {
    success: "ollama.pull.success",
    fertig: "ollama.pull.success",
    "pulling manifest": "ollama.pull.manifest",
    "verifying sha256 digest": "ollama.pull.verify",
    "writing manifest": "ollama.pull.write",
    "removing any unused layers": "ollama.pull.cleanup",
};

/** The user-facing text of one download status; `t` looks texts up in the interface language. */
export function pullStatusText(status: string, t: (key: string) => string): string {
    const s = status.trim().toLowerCase();
    const key = PULL_TEXTE[s] ?? (/^pulling [0-9a-f]{6,}$/.test(s) ? "ollama.pull.layer" : null);
    return key ? t(key) : status;
}

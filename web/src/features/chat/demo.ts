// `DemoProvider`: prepared answers that explain what is missing while no language model can answer. Same
// shape as the real provider (status and a streamed send), so the chat pipeline does not change.
import { t as tAktuell } from "../../shared/texte/useTranslate";
import type { ChatRequest, OnChunk, ProviderStatus } from "./ollama";

export const demoKeywords: readonly { worte: readonly string[]; schluessel: string }[] = [
    { worte: ["hallo", "hi", "hey", "moin", "servus", "hello", "good morning"], schluessel: "demo.hallo" },
    { worte: ["wer bist du", "was bist du", "was kannst du", "was machst du", "who are you", "what can you"], schluessel: "demo.wer" },
    { worte: ["modell", "ollama", "installieren", "einrichten", "gehirn", "model", "install", "brain"], schluessel: "demo.modell" },
    { worte: ["insel", "bereich", "thema", "ordnen", "struktur", "island", "area", "topic", "sort"], schluessel: "demo.insel" },
    { worte: ["bild", "malen", "zeichnen", "foto", "image", "paint", "draw", "photo"], schluessel: "demo.bild" },
    { worte: ["daten", "privat", "cloud", "wolke", "sicher", "datenschutz", "data", "privacy"], schluessel: "demo.daten" },
];

const FALLBACK = ["demo.a1", "demo.a2", "demo.a3"] as const;
const WORT_PAUSE_MS = 28;

export class DemoProvider {
    readonly id = "mock";
    readonly label = "Demo";
    naechste = 0;

    constructor(
        private readonly text: (key: string) => string = (key) => tAktuell(key),
        private readonly pauseMs: number = WORT_PAUSE_MS,
    ) {}

    status(): Promise<ProviderStatus> {
        return Promise.resolve("available");
    }

    /** The key of the answer for this request; unmatched questions take the fallback answers in turn. */
    schluesselFuer(request: ChatRequest): string {
        const frage = [...request.messages].reverse().find((m) => m.role === "user");
        if ((frage?.images?.length ?? 0) > 0) return "demo.bildAnalyse";
        const text = (frage?.content ?? "").toLowerCase();
        const zeile = demoKeywords.find((z) => z.worte.some((w) => text.includes(w)));
        if (zeile) return zeile.schluessel;
        return FALLBACK[this.naechste++ % FALLBACK.length]!;
    }

    /** Streams the answer word by word; an abort stops the stream, the whole text is still returned. */
    async send(request: ChatRequest, onChunk: OnChunk): Promise<string> {
        const answer = this.text(this.schluesselFuer(request));
        for (const teil of answer.split(" ")) {
            if (request.signal?.aborted) break;
            onChunk(`${teil} `);
            await new Promise((r) => setTimeout(r, this.pauseMs));
        }
        return answer;
    }
}

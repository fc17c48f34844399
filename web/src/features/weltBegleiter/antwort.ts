// The answer bubble above the world companion: which message answers the question, and how much of it shows.
import type { ChatMessage } from "../../store/types";

export const BLASE_ZEICHEN = 420;
export const WEITER = " … (weiter im Chat)";
/** A message created this long before the question still counts as its answer (clocks of page and store). */
export const VORLAUF_MS = 1500;

/** The text in the bubble: the first 420 characters and a pointer to the chat when longer, "…" without one. */
export function blasenText(antwort: string | null): string {
    if (antwort === null) return "…";
    const zeichen = Array.from(antwort);
    return zeichen.length > BLASE_ZEICHEN ? zeichen.slice(0, BLASE_ZEICHEN).join("") + WEITER : antwort;
}

/** The newest assistant message created at most 1.5 s before the question or later. */
export function antwortAuf(nachrichten: readonly Pick<ChatMessage, "role" | "content" | "createdAt">[], gefragtUm: number): string | null {
    for (let i = nachrichten.length - 1; i >= 0; i--) {
        const m = nachrichten[i]!;
        if (m.role !== "assistant") continue;
        const zeit = Date.parse(m.createdAt);
        if (Number.isFinite(zeit) && zeit >= gefragtUm - VORLAUF_MS) return m.content;
    }
    return null;
}

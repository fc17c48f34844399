// Which text a failed microphone start shows.

export interface TextSchluessel {
    key: string;
    werte?: Record<string, string>;
}

/** The text key for a microphone error; `zugangDa` tells whether the page may ask for a microphone at all. */
export function micErrorText(fehler: unknown, zugangDa: boolean = typeof navigator !== "undefined" && !!navigator.mediaDevices?.getUserMedia): TextSchluessel {
    const name = fehler instanceof Error || (typeof fehler === "object" && fehler !== null) ? String((fehler as { name?: unknown }).name ?? "") : "";
    if (name === "NotAllowedError" || name === "SecurityError") return { key: "mic.verweigert" };
    if (name === "NotFoundError" || name === "OverconstrainedError") return { key: "mic.keines" };
    if (!zugangDa) return { key: "mic.verweigert" };
    const message = typeof fehler === "object" && fehler !== null ? String((fehler as { message?: unknown }).message ?? "") : String(fehler ?? "");
    return { key: "mic.fehler", werte: { fehler: message || name || String(fehler) } };
}

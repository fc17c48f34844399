// Pictures from the chat: what the sphere reads of the last messages (new text only), the symbols its words
// name, the sentence that sets the next pattern, and the queue that shows one symbol at a time.
import { symbolFuerWort } from "../../shared/symbole/stamm";

export const ZEIGEN_S = 3.4;
export const PAUSE_S = 0.7;
export const SCHLANGE_MAX = 3;

export interface LeseNachricht {
    id: string;
    content: string;
    createdAt?: string;
}

export interface Gelesenes {
    /** Symbols named by the new words, in order. */
    symbole: string[];
    /** The last complete sentence of the new text, or null. */
    satz: string | null;
}

const SATZ = /[^.!?]*[.!?]/g;

/** The last sentence of `text` that ends between `ab` and `bis`, whole, even when it began before `ab`. */
function satzBis(text: string, ab: number, bis: number): string | null {
    let satz: string | null = null;
    for (const m of text.slice(0, bis).matchAll(SATZ)) if (m.index + m[0].length > ab && m[0].trim()) satz = m[0].trim();
    return satz;
}

/**
 * Keeps a read mark per message. Everything that existed when it starts counts as read: the messages present
 * then, and those written before then that a conversation load brings in later.
 */
export class ChatLeser {
    private gelesen: Map<string, number>;

    constructor(
        vorhanden: readonly LeseNachricht[],
        private readonly start = Date.now(),
    ) {
        this.gelesen = new Map(vorhanden.map((m) => [m.id, m.content.length]));
    }

    private alt(m: LeseNachricht): boolean {
        const t = m.createdAt ? Date.parse(m.createdAt) : NaN;
        return t < this.start;
    }

    /** Reads the new text of the last three messages; `schreibt` while an answer is still being written. */
    lesen(nachrichten: readonly LeseNachricht[], schreibt: boolean): Gelesenes {
        const letzte = nachrichten.slice(-3);
        const neu: { id: string; text: string; satz: string | null; bis: number }[] = [];
        for (const m of letzte) {
            const bis =
                schreibt && m === letzte.at(-1)
                    ? Math.max(m.content.lastIndexOf(" "), m.content.lastIndexOf("\n"))
                    : m.content.length;
            if (!this.gelesen.has(m.id) && this.alt(m)) this.gelesen.set(m.id, m.content.length);
            const ab = this.gelesen.get(m.id) ?? 0;
            if (bis > ab) neu.push({ text: m.content.slice(ab, bis), satz: satzBis(m.content, ab, bis), bis, id: m.id });
        }
        for (const n of neu) this.gelesen.set(n.id, n.bis);
        if (this.gelesen.size > 200) this.gelesen = new Map([...this.gelesen].slice(-50));
        // A burst of messages (a conversation loaded at once) is passed over unseen.
        if (neu.length > 2) return { symbole: [], satz: null };
        const symbole: string[] = [];
        let satz: string | null = null;
        for (const n of neu) {
            for (const [wort] of n.text.matchAll(/\p{L}+/gu)) {
                const id = symbolFuerWort(wort);
                if (id) symbole.push(id);
            }
            if (n.satz) satz = n.satz;
        }
        return { symbole, satz };
    }
}

export type BildEreignis = { art: "zeigen"; id: string } | { art: "ende" } | null;

/** At most three symbols waiting; each shown for 3.4 s, then a 0.7 s pause before the next. */
export class BildFolge {
    schlange: string[] = [];
    aktuell: string | null = null;
    private ende = 0;
    private pauseEnde = 0;

    einreihen(ids: readonly string[]): void {
        for (const id of ids) {
            if ((this.schlange.at(-1) ?? this.aktuell) === id) continue;
            this.schlange.push(id);
        }
        this.schlange = this.schlange.slice(-SCHLANGE_MAX);
    }

    /** Drops the symbol just started without a pause (it gave no picture). */
    ueberspringen(): void {
        this.aktuell = null;
    }

    /** Advances to time t (seconds): ends the shown symbol, or starts the next one. */
    takt(t: number): BildEreignis {
        if (this.aktuell !== null) {
            if (t < this.ende) return null;
            this.aktuell = null;
            this.pauseEnde = t + PAUSE_S;
            return { art: "ende" };
        }
        if (t < this.pauseEnde || this.schlange.length === 0) return null;
        this.aktuell = this.schlange.shift()!;
        this.ende = t + ZEIGEN_S;
        return { art: "zeigen", id: this.aktuell };
    }
}

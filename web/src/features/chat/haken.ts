// Steps of the send pipeline that belong to other parts of the chat (web search, area memory, picture
// requests from the chat, the figure's gestures, the area picture). Until those parts fill their hook,
// each one passes: it handles nothing and finds nothing.
import type { ChatMessage } from "../../store/types";

export interface WebErgebnis {
    /** The block of search results appended to the request. */
    block: string;
    /** The line naming the sources, appended to the answer. */
    quellenZeile: string;
    treffer: number;
}

export interface ChatHaken {
    /** Web search before the send; true when the search flow took the text over. */
    webSucheVorher: (text: string) => Promise<boolean>;
    /** Clears a pending web search suggestion. */
    webVorschlagLeeren: () => void;
    /** The waiting search result, taken out of its slot. */
    webErgebnisNehmen: () => WebErgebnis | null;
    /** The figure acts out gesture words of the text. */
    gesten: (text: string) => void;
    /** A picture request in the chat; true when it was handled. */
    bildAnfrage: (text: string) => Promise<boolean>;
    /** Memory from other areas: a context text and the areas it came from. */
    gedaechtnis: (text: string) => Promise<{ kontext: string; quellen: NonNullable<ChatMessage["sources"]> }>;
    /** The fixed answer for a question about live data, or null; `web` is the result the send took, if any. */
    liveDaten: (text: string, web: WebErgebnis | null) => string | null;
    /** Offers a web search for a text that looks topical, after the answer. */
    webVorschlagNachher: (text: string) => void;
    /** Paints a fresh picture for the area that owns the conversation. */
    bereichsBild: (nodeId: string, conversationId: string) => void;
}

export const chatHaken: ChatHaken = {
    webSucheVorher: () => Promise.resolve(false),
    webVorschlagLeeren: () => {},
    webErgebnisNehmen: () => null,
    gesten: () => {},
    bildAnfrage: () => Promise.resolve(false),
    gedaechtnis: () => Promise.resolve({ kontext: "", quellen: [] }),
    liveDaten: () => null,
    webVorschlagNachher: () => {},
    bereichsBild: () => {},
};

// The web search's steps of the chat's send pipeline.
import type { ChatHaken } from "../chat/haken";
import { aktuellesLabel, asksForCurrentInfo, liveDataTopic, noCurrentSourceAnswer, setWebSuggestion, takePendingWebResult, webContextBlock, webSourcesLine, webSucheVorher } from "./chatSuche";
import { webSearchOn } from "./einstellungen";

export function webHakenEinsetzen(h: ChatHaken): void {
    h.webSucheVorher = webSucheVorher;
    h.webVorschlagLeeren = () => setWebSuggestion(null);
    h.webErgebnisNehmen = () => {
        const r = takePendingWebResult();
        if (!r) return null;
        return { block: webContextBlock(r.begriff, r.treffer), quellenZeile: webSourcesLine(r.treffer), treffer: r.treffer.length };
    };
    h.liveDaten = (text, web) => {
        const thema = liveDataTopic(text);
        if (!thema) return null;
        return noCurrentSourceAnswer(thema, webSearchOn() && !web, web ? aktuellesLabel() : undefined);
    };
    h.webVorschlagNachher = (text) => {
        if (webSearchOn() && asksForCurrentInfo(text)) setWebSuggestion({ frage: text });
    };
}

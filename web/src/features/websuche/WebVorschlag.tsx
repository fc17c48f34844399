// The chat panel's web parts: the suggestion bar after a topical answer, and the "🌐" button of the input row.
import { useSyncExternalStore } from "react";
import { hasWebSearchStarter, onWebSuggestionChange, setWebSuggestion, startWebSearch, webSuggestion } from "./chatSuche";
import { webSearchOn } from "./einstellungen";
import { useWebEinstellungen } from "./useWebEinstellungen";
import "./websuche.css";

function useVorschlag() {
    return useSyncExternalStore(onWebSuggestionChange, webSuggestion);
}

function useStarterDa() {
    return useSyncExternalStore(onWebSuggestionChange, hasWebSearchStarter);
}

export function WebVorschlagLeiste() {
    const r = useWebEinstellungen();
    const vorschlag = useVorschlag();
    const starter = useStarterDa();
    if (!vorschlag || !r.vorschlagen || !webSearchOn(r) || !starter) return null;
    return (
        <div className="web-vorschlag" role="status">
            <span>🌐 Das könnte aktuell sein — soll ich im Web nachsehen?</span>
            <button
                className="haupt"
                onClick={() => {
                    setWebSuggestion(null);
                    startWebSearch(vorschlag.frage);
                }}
            >
                Ja, Suchbegriff prüfen
            </button>
            <button onClick={() => setWebSuggestion(null)}>Nein</button>
        </div>
    );
}

/** The "🌐" button: empties the field and hands its trimmed text, even an empty one, to the search. */
export function WebKnopf({ text, gesperrt, leeren, onWeb }: { text: string; gesperrt: boolean; leeren: () => void; onWeb?: (text: string) => void }) {
    const r = useWebEinstellungen();
    const starter = useStarterDa();
    if (!webSearchOn(r) || (!onWeb && !starter)) return null;
    const titel = "Im Web nachsehen (Du siehst den Suchbegriff vorher und sagst Ja; nur der Begriff geht hinaus)";
    return (
        <button
            className="chat-web"
            title={titel}
            aria-label={titel}
            disabled={gesperrt}
            onClick={() => {
                const t = text.trim();
                leeren();
                if (onWeb) onWeb(t);
                else startWebSearch(t);
            }}
        >
            🌐
        </button>
    );
}

// The chat finder: marks every match of a word in the shown messages as the page's text highlights
// "chat-treffer" and "chat-treffer-jetzt", and steps through them.
import { useEffect, useRef, useState, type RefObject } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { finde } from "./blase";

const NACHLAUF_MS = 160;

interface HighlightApi {
    highlights?: Map<string, unknown>;
}
declare const Highlight: { new (...ranges: Range[]): unknown } | undefined;

function markieren(alle: Range[], jetzt: Range | null): void {
    const api = (globalThis.CSS as unknown as HighlightApi | undefined)?.highlights;
    if (!api || typeof Highlight === "undefined") return;
    if (alle.length === 0) {
        api.delete("chat-treffer");
        api.delete("chat-treffer-jetzt");
        return;
    }
    api.set("chat-treffer", new Highlight(...alle));
    if (jetzt) api.set("chat-treffer-jetzt", new Highlight(jetzt));
    else api.delete("chat-treffer-jetzt");
}

/** Text nodes of the rendered messages, without buttons, source chips and the finder itself. */
function textKnoten(wurzel: HTMLElement): Text[] {
    const knoten: Text[] = [];
    const gang = document.createTreeWalker(wurzel, NodeFilter.SHOW_TEXT, {
        acceptNode: (n) => (n.parentElement?.closest("button, .chat-quellen, .chat-finder") ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
    });
    for (let n = gang.nextNode(); n; n = gang.nextNode()) knoten.push(n as Text);
    return knoten;
}

export function ChatFinder({ liste }: { liste: RefObject<HTMLDivElement | null> }) {
    const t = useTranslate();
    const wort = useAppStore((s) => s.chatFinderWort);
    const setChatFinder = useAppStore((s) => s.setChatFinder);
    const messages = useAppStore((s) => s.messages);
    const [treffer, setTreffer] = useState<Range[]>([]);
    const [index, setIndex] = useState(0);
    const feld = useRef<HTMLInputElement>(null);

    useEffect(() => feld.current?.focus(), []);
    useEffect(() => setIndex(0), [wort]);
    useEffect(() => {
        const id = setTimeout(() => {
            const wurzel = liste.current;
            if (!wurzel) return;
            const knoten = textKnoten(wurzel);
            setTreffer(finde(knoten.map((k) => k.data), wort).map((tr) => {
                const r = document.createRange();
                r.setStart(knoten[tr.stueck]!, tr.start);
                r.setEnd(knoten[tr.stueck]!, tr.ende);
                return r;
            }));
        }, NACHLAUF_MS);
        return () => clearTimeout(id);
    }, [wort, messages, liste]);
    useEffect(() => {
        const jetzt = treffer[index] ?? null;
        markieren(treffer, jetzt);
        jetzt?.startContainer.parentElement?.scrollIntoView({ block: "center" });
    }, [treffer, index]);
    useEffect(() => () => markieren([], null), []);

    const schritt = (d: number) => treffer.length && setIndex((i) => (i + d + treffer.length) % treffer.length);
    const schliessen = () => setChatFinder(false, "");
    const zaehler = !wort.trim() ? "" : treffer.length ? t("chat.findOf", { i: index + 1, n: treffer.length }) : t("chat.findNone");
    return (
        <div className="chat-finder">
            <input
                ref={feld}
                value={wort}
                placeholder={t("chat.findPlaceholder")}
                onChange={(e) => setChatFinder(true, e.target.value)}
                onKeyDown={(e) => {
                    if (e.key === "Escape") schliessen();
                    else if (e.key === "Enter" || e.key === "ArrowDown" || e.key === "ArrowUp") {
                        e.preventDefault();
                        schritt(e.key === "ArrowUp" || (e.key === "Enter" && e.shiftKey) ? -1 : 1);
                    } else return;
                    e.stopPropagation();
                }}
            />
            <span className="chat-finder-zahl">{zaehler}</span>
            <button title={t("chat.findPrev")} onClick={() => schritt(-1)}>↑</button>
            <button title={t("chat.findNext")} onClick={() => schritt(1)}>↓</button>
            <button title={t("chat.findClose")} onClick={schliessen}>✕</button>
        </div>
    );
}

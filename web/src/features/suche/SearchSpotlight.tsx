// The spotlight box of the search: a field over a dimmed backdrop, the hits by kind below it. The search runs
// a moment after the last key; an answer that a newer key has overtaken is dropped.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { t as jetztUebersetzt, useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { openHit } from "./oeffnen";
import { SuchLauf, zuKurz } from "./suchLauf";
import { ARTEN, gruppen, markierung, type Hit } from "./treffer";
import "./suche.css";

export const FOKUS_MS = 20;

function Markiert({ snippet, wort }: { snippet: string; wort: string }) {
    const teile = markierung(snippet, wort);
    if (!teile) return <>{snippet}</>;
    return (
        <>
            {teile[0]}
            <mark>{teile[1]}</mark>
            {teile[2]}
        </>
    );
}

export function SearchSpotlight() {
    const t = useTranslate();
    const offen = useAppStore((s) => s.searchOpen);
    const [query, setQuery] = useState("");
    const [hits, setHits] = useState<Hit[] | null>(null);
    const [aktiv, setAktiv] = useState(0);
    const feld = useRef<HTMLInputElement>(null);
    const liste = useRef<HTMLDivElement>(null);
    const lauf = useRef<SuchLauf>(null as unknown as SuchLauf);
    if (!lauf.current) {
        lauf.current = new SuchLauf(
            (neu) => {
                setHits(neu);
                setAktiv(0);
            },
            () => ({ gespraech: jetztUebersetzt("ui.conversation") }),
        );
    }

    useEffect(() => {
        if (!offen) return;
        const id = setTimeout(() => feld.current?.focus(), FOKUS_MS);
        return () => {
            clearTimeout(id);
            lauf.current.stoppen();
            setQuery("");
            setHits(null);
            setAktiv(0);
        };
    }, [offen]);

    useEffect(() => {
        if (offen) lauf.current.tippen(query);
    }, [query, offen]);

    useEffect(() => {
        liste.current?.querySelector(".suche-treffer.aktiv")?.scrollIntoView?.({ block: "nearest" });
    }, [aktiv, hits]);

    if (!offen) return null;

    const schliessen = () => {
        const s = useAppStore.getState();
        s.setSearchOpen(false);
        s.setSearchHighlight([]);
    };
    const oeffnen = (hit: Hit) => void openHit(hit);
    const taste = (e: KeyboardEvent<HTMLInputElement>) => {
        const n = hits?.length ?? 0;
        if (e.key === "Escape") schliessen();
        else if (e.key === "ArrowDown" && n > 0) setAktiv((i) => Math.min(n - 1, i + 1));
        else if (e.key === "ArrowUp" && n > 0) setAktiv((i) => Math.max(0, i - 1));
        else if (e.key === "Enter" && hits?.[aktiv]) oeffnen(hits[aktiv]);
        else return;
        e.preventDefault();
        e.stopPropagation();
    };

    const kurz = zuKurz(query);
    let index = 0;
    return (
        <div className="suche-schleier" data-fangen="" onMouseDown={(e) => e.target === e.currentTarget && schliessen()}>
            <div className="suche-box" role="dialog" aria-label={t("search.placeholder")}>
                <div className="suche-kopf">
                    <span className="suche-lupe" aria-hidden>
                        🔍
                    </span>
                    <input
                        ref={feld}
                        value={query}
                        placeholder={t("search.placeholder")}
                        spellCheck={false}
                        onChange={(e) => setQuery(e.target.value)}
                        onKeyDown={taste}
                    />
                    <kbd>esc</kbd>
                </div>
                {kurz ? (
                    <div className="suche-hinweis">{t("search.hint")}</div>
                ) : hits && hits.length === 0 ? (
                    <div className="suche-hinweis">{t("search.nothing", { q: query.trim() })}</div>
                ) : hits ? (
                    <div className="suche-liste" ref={liste}>
                        {gruppen(hits).map((g) => {
                            const art = ARTEN.find((a) => a.kind === g.kind)!;
                            return (
                                <section key={g.kind} className={`suche-gruppe ${g.kind}`}>
                                    <h3>{t(art.titel)}</h3>
                                    {g.hits.map((h) => {
                                        const i = index++;
                                        return (
                                            <button
                                                key={h.key}
                                                className={`suche-treffer${i === aktiv ? " aktiv" : ""}`}
                                                onMouseEnter={() => setAktiv(i)}
                                                onClick={() => oeffnen(h)}
                                            >
                                                <span className="suche-icon" style={{ color: art.farbe, borderColor: art.farbe }}>
                                                    {art.icon}
                                                </span>
                                                <span className="suche-text">
                                                    <span className="suche-snippet">
                                                        <Markiert snippet={h.snippet} wort={h.wort} />
                                                    </span>
                                                    <span className="suche-wo">{h.where}</span>
                                                </span>
                                            </button>
                                        );
                                    })}
                                </section>
                            );
                        })}
                    </div>
                ) : null}
            </div>
        </div>
    );
}

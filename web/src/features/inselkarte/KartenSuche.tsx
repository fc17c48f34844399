// The search field over the map: from two characters it searches everything, lights the islands that hold
// hits and lists them by island; arrow keys point the camera, Enter visits, Ctrl+K focuses.
import { useEffect, useRef, useState } from "react";
import { useAppStore } from "../../store/appStore";
import { searchEverything } from "../daten/suche";
import { ARTEN, buildHits } from "../suche/treffer";
import type { InselKarte } from "./InselKarte";
import { enterWirkung, gruppeSchritt, LISTE_ZEILEN, SUCH_MINDEST, SUCH_VERZUG_MS, trefferGruppen, type SuchGruppe } from "./kartenSuche";

const icon = (kind: string) => ARTEN.find((a) => a.kind === kind)?.icon ?? "•";

/** Team play adds a way to send the played figure somewhere; without it Enter points and visits. */
type MitFuehren = InselKarte & { fuehreZu?: (id: string) => void };

/** `inselOffen`: while an island's panel is open the list folds away unless the field has the focus. */
export function KartenSuche({ engine, inselOffen }: { engine: InselKarte; inselOffen: boolean }) {
    const feld = useRef<HTMLInputElement>(null);
    const [text, setText] = useState("");
    const [fokus, setFokus] = useState(false);
    const [gruppen, setGruppen] = useState<SuchGruppe[] | null>(null);
    const [aktiv, setAktiv] = useState<number | null>(null);
    const gezeigt = useRef<string | null>(null);
    const lauf = useRef(0);

    // Ctrl+K (Cmd+K on a Mac keyboard) focuses and selects the field.
    useEffect(() => {
        const taste = (e: KeyboardEvent) => {
            if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === "k") {
                e.preventDefault();
                e.stopPropagation();
                feld.current?.focus();
                feld.current?.select();
            }
        };
        window.addEventListener("keydown", taste, true);
        return () => window.removeEventListener("keydown", taste, true);
    }, []);

    // A click on Ziru in the map asks for the search, as the figure's own search face does.
    useEffect(() => {
        engine.beiOmniKlick = () => {
            feld.current?.focus();
            feld.current?.select();
        };
        return () => {
            engine.beiOmniKlick = () => {};
        };
    }, [engine]);

    // From two characters the search runs 200 ms after the last key; older answers are dropped.
    useEffect(() => {
        const nr = ++lauf.current;
        const q = text.trim();
        if ([...q].length < SUCH_MINDEST) {
            setGruppen(null);
            setAktiv(null);
            gezeigt.current = null;
            engine.omniHoert(false);
            engine.setzeTreffer(null, null);
            return;
        }
        const uhr = setTimeout(() => {
            engine.omniHoert(true);
            searchEverything(q)
                .then((ergebnis) => {
                    if (nr !== lauf.current) return;
                    const hits = buildHits(q, useAppStore.getState().orbitNodes, ergebnis);
                    const g = trefferGruppen(hits, (id) => engine.sichtbarId(id), (id) => useAppStore.getState().orbitNodes.find((n) => n.id === id)?.label ?? id);
                    setGruppen(g);
                    setAktiv(g.length ? 0 : null);
                    gezeigt.current = null;
                    engine.setzeTreffer(
                        g.map((x) => x.id),
                        g[0]?.id ?? null,
                    );
                })
                .catch((err: unknown) => {
                    if (nr === lauf.current) setGruppen([]);
                    console.error("Suche:", err);
                })
                .finally(() => nr === lauf.current && engine.omniHoert(false));
        }, SUCH_VERZUG_MS);
        return () => clearTimeout(uhr);
    }, [text, engine]);

    // The lit islands go out with the field.
    useEffect(() => () => engine.setzeTreffer(null, null), [engine]);

    const leeren = () => {
        setText("");
        feld.current?.focus();
    };

    const besuchen = (g: SuchGruppe) => {
        gezeigt.current = null;
        engine.besuche(g.id);
    };

    const taste = (e: React.KeyboardEvent<HTMLInputElement>) => {
        const liste = gruppen ?? [];
        if (e.key === "ArrowDown" || e.key === "ArrowUp") {
            e.preventDefault();
            const i = gruppeSchritt(aktiv, liste.length, e.key === "ArrowDown" ? 1 : -1);
            setAktiv(i);
            if (i !== null) {
                gezeigt.current = liste[i]!.id;
                engine.zeigeAuf(liste[i]!.id);
            }
        } else if (e.key === "Enter") {
            e.preventDefault();
            const g = aktiv === null ? undefined : liste[aktiv];
            if (!g) return;
            const z = engine.zustand();
            const wirkung = enterWirkung({ spielt: z.modus === "spiel", offeneInsel: z.modus === "insel" ? (z.insel?.id ?? null) : null, gezeigt: gezeigt.current, aktiv: g.id });
            if (wirkung === "fuehren") {
                (engine as MitFuehren).fuehreZu?.(g.id);
                feld.current?.blur();
            } else if (wirkung === "neuAnfliegen") {
                engine.verlasse();
                besuchen(g);
            } else if (wirkung === "besuchen") {
                besuchen(g);
                feld.current?.blur();
            } else {
                gezeigt.current = g.id;
                engine.zeigeAuf(g.id);
            }
        } else if (e.key === "Escape") {
            e.preventDefault();
            e.stopPropagation();
            e.nativeEvent.stopImmediatePropagation();
            if (text) setText("");
            else feld.current?.blur();
        }
    };

    const liste = gruppen ?? [];
    return (
        <div className="ik-suche">
            <div className="ik-suchfeld">
                <input
                    ref={feld}
                    value={text}
                    placeholder="Ziru, was suchst Du?  (Strg+K)"
                    aria-label="Suche über alle Inseln"
                    onChange={(e) => setText(e.target.value)}
                    onKeyDown={taste}
                    onFocus={() => setFokus(true)}
                    onBlur={() => setFokus(false)}
                />
                {liste.length > 0 && <span className="ik-such-zahl">✨ {liste.length}</span>}
                {text && (
                    <button aria-label="Suche leeren" onClick={leeren}>
                        ✕
                    </button>
                )}
            </div>
            {gruppen && (fokus || !inselOffen) && (
                <ul className="ik-suchliste" role="listbox" aria-label="Treffer auf der Karte">
                    {liste.length === 0 && <li className="ik-such-leer">Nichts gefunden.</li>}
                    {liste.slice(0, LISTE_ZEILEN).map((g, i) => (
                        <li
                            key={g.id}
                            role="option"
                            aria-selected={i === aktiv}
                            data-insel={g.id}
                            onMouseEnter={() => setAktiv(i)}
                            onMouseDown={(e) => e.preventDefault()}
                            onClick={() => besuchen(g)}
                        >
                            <span aria-hidden>{icon(g.kind)}</span>
                            <span className="ik-such-text">
                                <b>{g.label}</b>
                                <small>
                                    {g.wo}
                                    {g.anzahl > 1 ? ` · ${g.anzahl}×` : ""}
                                </small>
                            </span>
                        </li>
                    ))}
                    {liste.length > LISTE_ZEILEN && <li className="ik-such-mehr">… und {liste.length - LISTE_ZEILEN} weitere leuchten auf der Karte</li>}
                </ul>
            )}
        </div>
    );
}

// The movable log window: hidden at start, Ctrl+Shift+L or the event "quonda-protokoll" opens it.
import { useEffect, useRef, useState, useSyncExternalStore, type PointerEvent as RPointerEvent } from "react";
import { LOKAL } from "../../shared/keys";
import { lokalJson, lokalSchreiben } from "../../shared/lokal";
import { klemmeLage, standardLage, type Lage } from "../../shared/protokoll/lage";
import {
    abonniere,
    EBENEN,
    eintraege,
    istPausiert,
    kopierText,
    leeren,
    protokollAn,
    setzePause,
    setzeProtokoll,
    uhrzeit,
    type Ebene,
} from "../../shared/protokoll/protokoll";

const seite = () => ({ W: window.innerWidth, H: window.innerHeight });

function gespeicherteLage(): Lage {
    const { W, H } = seite();
    const l = lokalJson<Partial<Lage> | null>(LOKAL.protokollLage, null);
    const ok = l && [l.x, l.y, l.w, l.h].every((v) => typeof v === "number");
    return klemmeLage(ok ? (l as Lage) : standardLage(W, H), W, H);
}

export function LogWindow() {
    const [offen, setOffen] = useState(false);
    const ring = useSyncExternalStore(abonniere, eintraege);
    const an = useSyncExternalStore(abonniere, protokollAn);
    const pause = useSyncExternalStore(abonniere, istPausiert);
    const [lage, setLage] = useState<Lage>(() => gespeicherteLage());
    const [versteckt, setVersteckt] = useState<Set<Ebene>>(new Set());
    const [aufgeklappt, setAufgeklappt] = useState<number | null>(null);
    const liste = useRef<HTMLDivElement>(null);
    const lageRef = useRef(lage);
    lageRef.current = lage;

    useEffect(() => {
        const taste = (e: KeyboardEvent) => {
            if ((e.metaKey || e.ctrlKey) && e.shiftKey && e.key.toLowerCase() === "l") {
                e.preventDefault();
                setOffen((o) => {
                    if (!o && !protokollAn()) setzeProtokoll(true);
                    return !o;
                });
            }
        };
        const oeffnen = () => {
            setOffen(true);
            if (!protokollAn()) setzeProtokoll(true);
        };
        window.addEventListener("keydown", taste);
        window.addEventListener("quonda-protokoll", oeffnen);
        return () => {
            window.removeEventListener("keydown", taste);
            window.removeEventListener("quonda-protokoll", oeffnen);
        };
    }, []);

    useEffect(() => {
        if (!pause && liste.current) liste.current.scrollTop = liste.current.scrollHeight;
    }, [ring, pause]);

    if (!offen) return null;

    const ziehen = (art: "bewegen" | "groesse") => (e: RPointerEvent) => {
        if (e.button !== 0) return;
        e.preventDefault();
        const start = { x: e.clientX, y: e.clientY, l: lageRef.current };
        const bewegen = (m: PointerEvent) => {
            const dx = m.clientX - start.x;
            const dy = m.clientY - start.y;
            const { W, H } = seite();
            const neu =
                art === "bewegen"
                    ? { ...start.l, x: start.l.x + dx, y: start.l.y + dy }
                    : { ...start.l, w: start.l.w + dx, h: start.l.h + dy };
            setLage(klemmeLage(neu, W, H));
        };
        const los = () => {
            window.removeEventListener("pointermove", bewegen);
            window.removeEventListener("pointerup", los);
            lokalSchreiben(LOKAL.protokollLage, JSON.stringify(lageRef.current));
        };
        window.addEventListener("pointermove", bewegen);
        window.addEventListener("pointerup", los);
    };

    const zurueck = () => {
        const { W, H } = seite();
        const l = klemmeLage(standardLage(W, H), W, H);
        setLage(l);
        lokalSchreiben(LOKAL.protokollLage, JSON.stringify(l));
    };

    const sichtbar = ring.filter((e) => !versteckt.has(e.ebene));
    const farbe = (ebene: Ebene) => EBENEN.find((x) => x.ebene === ebene)?.farbe;

    return (
        <div
            className="protokoll-fenster"
            role="log"
            aria-label="Entwicklerprotokoll"
            style={{ position: "fixed", left: lage.x, top: lage.y, width: lage.w, height: lage.h, zIndex: "var(--ebene-hinweis)" }}
        >
            <div
                className="protokoll-kopf"
                title="Ziehen verschiebt, Doppelklick stellt die Größe zurück"
                onPointerDown={ziehen("bewegen")}
                onDoubleClick={zurueck}
            >
                <span>⠿ Protokoll</span>
                <label title="Sammeln an/aus" onPointerDown={(e) => e.stopPropagation()}>
                    <input type="checkbox" checked={an} onChange={(e) => setzeProtokoll(e.target.checked)} /> an
                </label>
                {EBENEN.map(({ ebene, farbe: f }) => (
                    <button
                        key={ebene}
                        style={{ color: f, opacity: versteckt.has(ebene) ? 0.4 : 1 }}
                        onPointerDown={(e) => e.stopPropagation()}
                        onClick={() =>
                            setVersteckt((v) => {
                                const n = new Set(v);
                                if (n.has(ebene)) n.delete(ebene);
                                else n.add(ebene);
                                return n;
                            })
                        }
                    >
                        {ebene}
                    </button>
                ))}
                <button onPointerDown={(e) => e.stopPropagation()} onClick={() => setzePause(!pause)}>
                    {pause ? "▶ weiter" : "⏸ Pause"}
                </button>
                <button
                    onPointerDown={(e) => e.stopPropagation()}
                    onClick={() => void navigator.clipboard?.writeText(kopierText()).catch(() => {})}
                >
                    Kopieren
                </button>
                <button onPointerDown={(e) => e.stopPropagation()} onClick={leeren}>
                    Leeren
                </button>
                <button aria-label="Schließen" onPointerDown={(e) => e.stopPropagation()} onClick={() => setOffen(false)}>
                    ✕
                </button>
            </div>
            <div className="protokoll-liste" ref={liste}>
                {!an ? (
                    <p>
                        Das Protokoll ist aus. Mit dem Haken „an“ sammelt es Modell-Anfragen, Gedächtnis-Treffer und
                        Fehler – nur auf diesem Rechner.
                    </p>
                ) : sichtbar.length === 0 ? (
                    <p>Noch nichts passiert. Stell Quonda eine Frage.</p>
                ) : (
                    sichtbar.map((e) => (
                        <div
                            key={e.id}
                            className="protokoll-eintrag"
                            onClick={() => e.detail !== undefined && setAufgeklappt((a) => (a === e.id ? null : e.id))}
                        >
                            <span>{uhrzeit(e.zeit)}</span> <span style={{ color: farbe(e.ebene) }}>{e.ebene}</span>{" "}
                            <span>{e.text}</span>
                            {e.detail !== undefined && <span>{aufgeklappt === e.id ? " ▾" : " ▸"}</span>}
                            {aufgeklappt === e.id && <pre>{e.detail}</pre>}
                        </div>
                    ))
                )}
            </div>
            <div className="protokoll-griff" aria-label="Größe ändern" onPointerDown={ziehen("groesse")} />
        </div>
    );
}

// The frame a game runs in: header with back, title, calm light effects, record and close; the canvas that
// passes the pointer to the engine; the start card and the end card.
import { useEffect, useRef, useState } from "react";
import { lichtRuhig } from "../../shared/ruhig";
import { lichtRuhigSchalten } from "../rechtliches/licht";
import { LichtHinweis } from "../rechtliches/LichtHinweis";
import type { Eintrag } from "./eintraege";
import { SpielKopf } from "./SpielKopf";
import { engineOptionen, spielTaste } from "./optionen";
import type { Abschnitt, SpielEngine } from "./vertrag";

export interface SpielRahmenProps {
    eintrag: Eintrag;
    /** The entry the player came from, when switching; its game starts at once. */
    ankunft?: string;
    /** Back leads to the Ziru-Hof instead of the list. */
    zuZiru: boolean;
    zurueck(): void;
    schliessen(): void;
    wechsle(id: string, ankunft?: string): void;
}

export function SpielRahmen({ eintrag, ankunft, zuZiru, zurueck, schliessen, wechsle }: SpielRahmenProps) {
    const canvas = useRef<HTMLCanvasElement>(null);
    const engine = useRef<SpielEngine | null>(null);
    const wahl = useRef<string | undefined>(undefined);
    const [stufe, setStufe] = useState(() => eintrag.stufen?.gewaehlt() ?? "");
    const [abschnitt, setAbschnitt] = useState<Abschnitt>("start");
    const [rekord, setRekord] = useState(eintrag.rekord());
    const [ruhig, setRuhig] = useState(lichtRuhig);
    const wechsleRef = useRef(wechsle);
    wechsleRef.current = wechsle;

    useEffect(() => {
        const c = canvas.current;
        if (!c || !eintrag.erzeuge) return;
        const e = eintrag.erzeuge(
            c,
            engineOptionen(
                {
                    beiAbschnitt: (a) => {
                        setAbschnitt(a);
                        setRekord(eintrag.rekord());
                    },
                    beiStand: () => setRekord(eintrag.rekord()),
                    wechsle: (id, an) => wechsleRef.current(id, an),
                },
                { ...(ankunft !== undefined ? { ankunft } : {}), lehrling: eintrag.id === "omni" },
            ),
        );
        engine.current = e;
        e.setzeRuhig(lichtRuhig());
        e.starteSchleife();
        if (ankunft !== undefined) e.start();
        const beobachter = new ResizeObserver(() => e.groesse());
        beobachter.observe(c);
        const taste = (runter: boolean) => (ev: KeyboardEvent) => {
            if (!spielTaste(ev) || ev.key === "Escape") return;
            if (e.taste?.(ev.code, runter)) ev.preventDefault();
        };
        const druck = taste(true);
        const los = taste(false);
        window.addEventListener("keydown", druck);
        window.addEventListener("keyup", los);
        return () => {
            beobachter.disconnect();
            window.removeEventListener("keydown", druck);
            window.removeEventListener("keyup", los);
            e.stoppe();
            engine.current = null;
        };
    }, [eintrag, ankunft]);

    const starte = (w?: string) => {
        if (w !== undefined) wahl.current = w;
        engine.current?.start(wahl.current);
    };
    const ruhigSetzen = (r: boolean) => {
        lichtRuhigSchalten(r);
        setRuhig(r);
        engine.current?.setzeRuhig(r);
    };
    const punkt = (e: React.PointerEvent<HTMLCanvasElement>) => {
        const r = e.currentTarget.getBoundingClientRect();
        return [e.clientX - r.left, e.clientY - r.top] as const;
    };
    const zurueckText = zuZiru ? "Zurück zu Ziru" : "Zurück zur Spielwiese";

    return (
        <div className={`spiel-rahmen${eintrag.welt ? " welt" : ""}`} data-spiel={eintrag.id} data-abschnitt={abschnitt}>
            <SpielKopf eintrag={eintrag} zurueckText={zurueckText} ruhig={ruhig} beiRuhig={ruhigSetzen} zurueck={zurueck} schliessen={schliessen}>
                {eintrag.rekordKey !== null && <span className="spiel-rekord">Rekord {rekord}</span>}
            </SpielKopf>
            <canvas
                ref={canvas}
                className="spiel-leinwand"
                onPointerDown={(e) => {
                    e.currentTarget.setPointerCapture(e.pointerId);
                    engine.current?.zeigerRunter(...punkt(e));
                }}
                onPointerMove={(e) => engine.current?.zeigerBewegt(...punkt(e))}
                onPointerUp={() => engine.current?.zeigerHoch()}
                onPointerCancel={() => engine.current?.zeigerHoch()}
            />
            {abschnitt === "start" && (
                <section className="spiel-karte start" aria-label={eintrag.titel}>
                    <h3>
                        {eintrag.symbol} {eintrag.titel}
                    </h3>
                    <ol>
                        {eintrag.regeln.map((r) => (
                            // Only our own fixed rule texts are HTML.
                            <li key={r} dangerouslySetInnerHTML={{ __html: r }} />
                        ))}
                    </ol>
                    {eintrag.stufen ? (
                        <>
                            <div className="spiel-stufen" role="radiogroup" aria-label="Schwierigkeit">
                                {eintrag.stufen.liste.map((s) => (
                                    <button
                                        key={s.id}
                                        role="radio"
                                        aria-checked={stufe === s.id}
                                        data-stufe={s.id}
                                        title={s.hinweis}
                                        onClick={() => {
                                            setStufe(s.id);
                                            engine.current?.waehleStufe?.(s.id);
                                        }}
                                    >
                                        <strong>{s.name}</strong>
                                        <span>{s.hinweis}</span>
                                    </button>
                                ))}
                            </div>
                            <div className="spiel-stufen-los">
                                <button className="spiel-los" onClick={() => starte(stufe)}>
                                    Los!
                                </button>
                                {eintrag.stufen.erkunden && (
                                    <button title={eintrag.stufen.erkundenTitel} onClick={() => starte("erkunden")}>
                                        {eintrag.stufen.erkunden}
                                    </button>
                                )}
                            </div>
                        </>
                    ) : eintrag.wahl ? (
                        <div className="spiel-piloten">
                            {eintrag.wahl.map((p) => (
                                <button key={p.id} data-pilot={p.id} onClick={() => starte(p.id)}>
                                    <img src={`/assets/anim/${p.id}/fliegen/01.webp`} alt="" />
                                    <strong>{p.name}</strong>
                                    <span>{p.wesen}</span>
                                </button>
                            ))}
                        </div>
                    ) : (
                        <button className="spiel-los" onClick={() => starte()}>
                            Los!
                        </button>
                    )}
                    <LichtHinweis key={String(ruhig)} onChange={(r) => { setRuhig(r); engine.current?.setzeRuhig(r); }} />
                </section>
            )}
            {abschnitt === "vorbei" && (
                <section className="spiel-karte ende" aria-label="Ende">
                    <button className="spiel-los" onClick={() => starte()}>
                        Nochmal
                    </button>
                    {eintrag.draussen && (
                        <button title={eintrag.draussen.titel} onClick={() => wechsle(eintrag.draussen!.ziel, eintrag.draussen!.ankunft)}>
                            {eintrag.draussen.text}
                        </button>
                    )}
                    <button onClick={zurueck}>{zuZiru ? "Zurück zu Ziru" : "Zur Spielwiese"}</button>
                </section>
            )}
        </div>
    );
}

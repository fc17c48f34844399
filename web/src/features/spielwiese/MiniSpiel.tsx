// The small game inside a generation's progress box: three 2D games, a canvas 330 pixels high, keys only
// while the pointer is over it, and "⤢ Vollbild" into the Spielwiese.
import { useEffect, useRef, useState } from "react";
import { lichtRuhig } from "../../shared/ruhig";
import { useAppStore } from "../../store/appStore";
import { eintrag, MINI_SPIELE } from "./eintraege";
import "./zweiD";
import "./spielwiese.css";
import { engineOptionen, spielTaste } from "./optionen";
import { PILOTEN } from "./passage/regeln";
import type { Abschnitt, SpielEngine } from "./vertrag";

export function MiniSpiel() {
    const [id, setId] = useState<string>("apportiert");
    const [abschnitt, setAbschnitt] = useState<Abschnitt>("start");
    const canvas = useRef<HTMLCanvasElement>(null);
    const engine = useRef<SpielEngine | null>(null);
    const ueber = useRef(false);
    const e = eintrag(id);

    useEffect(() => {
        const c = canvas.current;
        if (!c || !e?.erzeuge) return;
        setAbschnitt("start");
        const en = e.erzeuge(
            c,
            engineOptionen({ beiAbschnitt: setAbschnitt, beiStand: () => {}, wechsle: () => {} }),
        );
        engine.current = en;
        en.setzeRuhig(lichtRuhig());
        en.starteSchleife();
        const beobachter = new ResizeObserver(() => en.groesse());
        beobachter.observe(c);
        const taste = (runter: boolean) => (ev: KeyboardEvent) => {
            if (!ueber.current || !spielTaste(ev)) return;
            if (en.taste?.(ev.code, runter)) ev.preventDefault();
        };
        const druck = taste(true);
        const los = taste(false);
        window.addEventListener("keydown", druck);
        window.addEventListener("keyup", los);
        return () => {
            beobachter.disconnect();
            window.removeEventListener("keydown", druck);
            window.removeEventListener("keyup", los);
            en.stoppe();
            engine.current = null;
        };
    }, [e]);

    const punkt = (ev: React.PointerEvent<HTMLCanvasElement>) => {
        const r = ev.currentTarget.getBoundingClientRect();
        return [ev.clientX - r.left, ev.clientY - r.top] as const;
    };

    return (
        <div className="mini-spiel">
            <div className="mini-spiel-wahl">
                {MINI_SPIELE.map((m) => {
                    const x = eintrag(m)!;
                    return (
                        <button key={m} data-mini={m} aria-pressed={m === id} title={x.kurz} onClick={() => setId(m)}>
                            {x.symbol} {x.titel}
                        </button>
                    );
                })}
            </div>
            <p className="mini-spiel-notiz">3D-Spiele gibt’s nach der Erzeugung — sie würden sie bremsen.</p>
            <div className="mini-spiel-feld" onPointerEnter={() => (ueber.current = true)} onPointerLeave={() => (ueber.current = false)}>
                <canvas
                    ref={canvas}
                    data-mini-spiel={id}
                    data-abschnitt={abschnitt}
                    onPointerDown={(ev) => {
                        ev.currentTarget.setPointerCapture(ev.pointerId);
                        engine.current?.zeigerRunter(...punkt(ev));
                    }}
                    onPointerMove={(ev) => engine.current?.zeigerBewegt(...punkt(ev))}
                    onPointerUp={() => engine.current?.zeigerHoch()}
                    onPointerCancel={() => engine.current?.zeigerHoch()}
                />
                {abschnitt !== "laeuft" && (
                    <button className="mini-spiel-los" onClick={() => engine.current?.start(id === "passage" ? PILOTEN[0]!.id : undefined)}>
                        {abschnitt === "vorbei" ? "Nochmal" : "Los!"}
                    </button>
                )}
                <button className="mini-spiel-voll" onClick={() => useAppStore.getState().setSpieleOffen(true, id)}>
                    ⤢ Vollbild
                </button>
            </div>
        </div>
    );
}

// The folder world's screen inside the Spielwiese: the frame's header, the canvas the engine draws on, the start
// card while no world stands, then the overlay; the flying pictures whenever a world builds up.
import { useEffect, useReducer, useRef, useState } from "react";
import { lichtRuhig } from "../../shared/ruhig";
import { lichtRuhigSchalten } from "../rechtliches/licht";
import { SpielKopf } from "../spielwiese/SpielKopf";
import { spielTaste } from "../spielwiese/optionen";
import type { SpielRahmenProps } from "../spielwiese/SpielRahmen";
import { OrdnerBedienung } from "./OrdnerBedienung";
import { OrdnerIntro } from "./OrdnerIntro";
import { OrdnerStart } from "./OrdnerStart";
import { OrdnerWelt } from "./OrdnerWelt";
import "./ordnerinseln.css";

export function OrdnerRahmen({ eintrag, zurueck, schliessen }: SpielRahmenProps) {
    const canvas = useRef<HTMLCanvasElement>(null);
    const [welt, setWelt] = useState<OrdnerWelt | null>(null);
    const [abschnitt, setAbschnitt] = useState<"start" | "laeuft">("start");
    const [ruhig, setRuhig] = useState(lichtRuhig);
    const [, neuZeichnen] = useReducer((n: number) => n + 1, 0);
    const zurueckRef = useRef(zurueck);
    zurueckRef.current = zurueck;

    useEffect(() => {
        const c = canvas.current;
        if (!c) return;
        const w = new OrdnerWelt(c, { beiAbschnitt: (a) => a !== "vorbei" && setAbschnitt(a), beiStand: neuZeichnen });
        w.setzeRuhig(lichtRuhig());
        w.starteSchleife();
        const beobachter = new ResizeObserver(() => w.groesse());
        beobachter.observe(c);
        const taste = (runter: boolean) => (e: KeyboardEvent) => {
            if (e.key === "Escape") {
                if (!runter) return;
                // The preview and the card close themselves first.
                if (document.querySelector(".ordner-vorschau")) return;
                e.preventDefault();
                e.stopImmediatePropagation();
                if (w.held) w.verlassen();
                else zurueckRef.current();
                return;
            }
            // A release always reaches the world, so that no key stays held after typing or a shortcut.
            if (runter && !spielTaste(e)) return;
            if (w.taste(e.code, runter)) e.preventDefault();
        };
        const druck = taste(true);
        const los = taste(false);
        window.addEventListener("keydown", druck);
        window.addEventListener("keyup", los);
        setWelt(w);
        return () => {
            beobachter.disconnect();
            window.removeEventListener("keydown", druck);
            window.removeEventListener("keyup", los);
            w.stoppe();
            setWelt(null);
        };
    }, []);

    const ruhigSetzen = (r: boolean) => {
        lichtRuhigSchalten(r);
        setRuhig(r);
        welt?.setzeRuhig(r);
    };
    const punkt = (e: React.PointerEvent<HTMLCanvasElement>) => {
        const r = e.currentTarget.getBoundingClientRect();
        return [e.clientX - r.left, e.clientY - r.top] as const;
    };

    return (
        <div className="spiel-rahmen ordner-rahmen" data-spiel={eintrag.id} data-abschnitt={abschnitt}>
            <SpielKopf eintrag={eintrag} ruhig={ruhig} beiRuhig={ruhigSetzen} zurueck={zurueck} schliessen={schliessen} />
            <div className="ordner-buehne">
                <canvas
                    ref={canvas}
                    className="spiel-leinwand"
                    onPointerDown={(e) => {
                        e.currentTarget.setPointerCapture(e.pointerId);
                        welt?.zeigerRunter(...punkt(e));
                    }}
                    onPointerMove={(e) => welt?.zeigerBewegt(...punkt(e))}
                    onPointerUp={() => welt?.zeigerHoch()}
                    onPointerCancel={() => welt?.zeigerHoch()}
                />
                {welt && abschnitt === "start" && <OrdnerStart welt={welt} eintrag={eintrag} ruhig={ruhig} setzeRuhig={(r) => { setRuhig(r); welt.setzeRuhig(r); }} />}
                {welt && abschnitt === "laeuft" && <OrdnerBedienung welt={welt} />}
                {welt && !ruhig && <OrdnerIntro welt={welt} />}
            </div>
        </div>
    );
}

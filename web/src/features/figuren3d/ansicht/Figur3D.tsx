// The 3D figure view: a canvas at the figure's surface ratio, drawn by the shared renderer. It loads the
// model, shows the pose (a new pose starts its time again), looks at the pointer and reports the end of a
// pose that does not loop. What it shows is mirrored into the canvas's `data-zustand` for the page's tests
// and tools, written only when it changes: the pose, whether the model is drawn, and whether the pose has
// settled (its blend from the last pose is over).
import { useEffect, useRef, type CSSProperties } from "react";
import { motion3d } from "../../figur/bewegungen";
import { WACH_MS } from "../../../shared/bildtakt";
import { anmelden } from "../buehne";
import { FIGUREN, type Figur3D as FigurId } from "../daten";
import { ladeFigur } from "../laden";
import { lauf } from "../lauf";
import { OmniAnsicht } from "../omniAnsicht";
import { RoboterFigur } from "../roboter";
import { RoboterAnsicht } from "../roboterAnsicht";
import { blickZiel, kameraBauen, szeneBauen } from "../szene";

const zeiger = { x: -1e6, y: -1e6, da: false, zeit: -Infinity };
if (typeof window !== "undefined")
    window.addEventListener(
        "pointermove",
        (e) => {
            zeiger.x = e.clientX;
            zeiger.y = e.clientY;
            zeiger.da = true;
            zeiger.zeit = performance.now();
        },
        { passive: true },
    );

/** Whether the element is drawn mirrored: an odd number of horizontal flips on it and its ancestors. */
function gespiegelt(el: Element | null): boolean {
    let spiegel = false;
    for (let x = el; x; x = x.parentElement) {
        const t = getComputedStyle(x).transform;
        if (!t || t === "none") continue;
        const m = new DOMMatrixReadOnly(t);
        if (m.a * m.d - m.b * m.c < 0) spiegel = !spiegel;
    }
    return spiegel;
}

type Engine = RoboterAnsicht | OmniAnsicht;

/** Poses whose motion is slow breathing and swaying: once settled and untouched they draw at the ambient rate. */
const RUHIGE_POSEN = new Set(["ruhe", "steht", "sitzt", "sitzen", "schlafen", "denkt", "denken", "zuhoeren", "sitzt-hinten", "steht-hinten", "zuhoeren-hinten"]);

/** Whether a view in `pose` moves faster than ambient motion: a blend, a gesture, a run or the look after the pointer. */
export function lebhaft(pose: string, eingeschwungen: boolean, laeuft: boolean, seitZeiger: number): boolean {
    return !eingeschwungen || laeuft || seitZeiger < WACH_MS || !RUHIGE_POSEN.has(pose);
}

/** The pose's own time after which its blend from the last pose is over: the robots blend over 0.45 s, Ziru's
 * weights come within 1 % of their goal. */
export const EINGESCHWUNGEN_S = 1.5;

/** What the view shows, as the canvas publishes it. */
export interface Figur3DZustand {
    pose: string;
    geladen: boolean;
    eingeschwungen: boolean;
}

function veroeffentlichen(el: HTMLCanvasElement | null, z: Figur3DZustand): void {
    if (!el) return;
    const text = JSON.stringify(z);
    if (el.dataset.zustand !== text) el.dataset.zustand = text;
}

export interface Figur3DProps {
    figur: FigurId;
    pose: string;
    className?: string;
    style?: CSSProperties;
    onEnde?: () => void;
    /** The model could not be loaded: the caller may show something else in its place. */
    onFehler?: () => void;
}

export default function Figur3D({ figur, pose, className, style, onEnde, onFehler }: Figur3DProps) {
    const canvas = useRef<HTMLCanvasElement>(null);
    const engine = useRef<Engine | null>(null);
    const zustand = useRef({ pose, t: 0, ende: false, eingeschwungen: false });
    const geladen = useRef(false);
    const melden = () => veroeffentlichen(canvas.current, { pose: zustand.current.pose, geladen: geladen.current, eingeschwungen: zustand.current.eingeschwungen });
    const ende = useRef(onEnde);
    ende.current = onEnde;
    const fehler = useRef(onFehler);
    fehler.current = onFehler;

    useEffect(() => {
        const el = canvas.current;
        if (!el) return;
        const d = FIGUREN[figur];
        const szene = szeneBauen();
        const kamera = kameraBauen(d);
        let offen = true;
        let schliessen: (() => void) | null = null;
        let bild = 0;
        let spiegel = false;
        ladeFigur(figur).then(
            (modell) => {
                if (!offen) return;
                const e: Engine = figur === "omni" ? new OmniAnsicht(modell, zustand.current.pose) : new RoboterAnsicht(new RoboterFigur(modell, figur), zustand.current.pose);
                engine.current = e;
                geladen.current = true;
                melden();
                szene.add(e instanceof OmniAnsicht ? e.gruppe : e.figur.gruppe);
                schliessen = anmelden({
                    canvas: el,
                    szene,
                    kamera,
                    takt(s) {
                        if (bild++ % 20 === 0) spiegel = gespiegelt(el);
                        if (zeiger.da) {
                            const z = blickZiel(zeiger, el.getBoundingClientRect(), spiegel, figur === "omni");
                            e.blick.zielX = z.x;
                            e.blick.zielY = z.y;
                        }
                        e.takt(s);
                        const z = zustand.current;
                        z.t += s;
                        const dauer = motion3d(figur, z.pose);
                        if (!z.eingeschwungen && z.t >= EINGESCHWUNGEN_S) {
                            z.eingeschwungen = true;
                            melden();
                        }
                        if (typeof dauer === "number" && !z.ende && z.t >= dauer) {
                            z.ende = true;
                            ende.current?.();
                        }
                    },
                    lebhaft: () => lebhaft(zustand.current.pose, zustand.current.eingeschwungen, lauf.aktiv, performance.now() - zeiger.zeit),
                    nachDemZeichnen: () => (e instanceof OmniAnsicht ? e.nachDemZeichnen() : undefined),
                    freigeben: () => e.freigeben(),
                });
            },
            () => {
                if (!offen) return;
                console.warn(figur === "omni" ? "Figur3D: Ziru nicht verfügbar" : "Figur3D: Modell nicht verfügbar");
                fehler.current?.();
                const dauer = motion3d(figur, zustand.current.pose);
                if (typeof dauer === "number") setTimeout(() => offen && ende.current?.(), dauer * 1000);
            },
        );
        return () => {
            offen = false;
            engine.current = null;
            geladen.current = false;
            schliessen?.();
        };
    }, [figur]);

    useEffect(() => {
        const z = zustand.current;
        if (z.pose === pose) return;
        zustand.current = { pose, t: 0, ende: false, eingeschwungen: false };
        engine.current?.setzePose(pose);
        melden();
    }, [pose]);

    return (
        <canvas
            ref={canvas}
            className={`figur3d ${className ?? ""}`.trim()}
            data-figur={figur}
            data-pose={pose}
            style={{ aspectRatio: String(FIGUREN[figur].verhaeltnis), ...style }}
        />
    );
}

// The flip book: a frame motion drawn as images inside an element of class "daumenkino".
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import { HOEHE_START, motion } from "./bewegungen";
import { Daumenkino, type Bild } from "./daumenkino";

export interface DaumenkinoProps {
    figur: string;
    bewegung: string;
    onEnde?: () => void;
    umgekehrt?: boolean;
    festMs?: number;
}

const wenigerBewegung = () => window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;

export function DaumenkinoBild({ figur, bewegung, onEnde, umgekehrt, festMs }: DaumenkinoProps) {
    const box = useRef<HTMLDivElement>(null);
    const kino = useRef<Daumenkino | null>(null);
    const ende = useRef(onEnde);
    ende.current = onEnde;
    const [bild, setBild] = useState<Bild | null>(null);
    const [hoehe, setHoehe] = useState(HOEHE_START);

    useLayoutEffect(() => {
        const el = box.current;
        if (!el) return;
        const messen = () => {
            const h = el.getBoundingClientRect().height;
            if (h > 0) {
                setHoehe(h);
                kino.current?.setHoehe(h);
            }
        };
        messen();
        const ro = new ResizeObserver(messen);
        ro.observe(el);
        return () => ro.disconnect();
    }, []);

    useEffect(() => {
        const k = new Daumenkino({
            figur,
            name: bewegung,
            umgekehrt,
            festMs,
            weniger_bewegung: wenigerBewegung(),
            zeigen: setBild,
            ende: () => ende.current?.(),
            vorladen: (urls) => urls.forEach((u) => (new Image().src = u)),
        });
        k.setHoehe(box.current?.getBoundingClientRect().height || HOEHE_START);
        kino.current = k;
        k.start();
        return () => k.stop();
    }, [figur, bewegung, umgekehrt, festMs]);

    const hoch = motion(figur, bewegung)?.ueberhoehe;
    // Taller frames are drawn at that multiple of the figure's drawn height, on the same foot line.
    const stil: CSSProperties | undefined = hoch ? ({ "--ueberhoehe": hoch } as CSSProperties) : undefined;
    return (
        <div ref={box} className="daumenkino" data-bewegung={bewegung} data-hoehe={Math.round(hoehe)}>
            {bild?.vorher && <img className="figur-bild" src={bild.vorher} alt="" style={stil} />}
            {/* NB: one element whose address changes keeps showing its picture until the next one has loaded;
                a new element per frame showed nothing until then, and the web context keeps no finished
                pictures in memory (its cache model), so on a slow machine the figure vanished between frames
                and between motions. Only a frame that fades in comes as an element of its own. */}
            {bild && (
                <img
                    key={bild.blendeMs > 0 ? bild.url : "bild"}
                    className={bild.blendeMs > 0 ? "figur-bild einblenden" : "figur-bild"}
                    src={bild.url}
                    alt=""
                    style={{ ...stil, ...(bild.blendeMs > 0 ? { animationDuration: `${bild.blendeMs}ms` } : null) }}
                />
            )}
        </div>
    );
}

// The pictures that fly towards the user while a world builds up, closed by a flash.
import { useEffect, useRef, useState } from "react";
import { convertFileSrc } from "../../bridge";
import { artZeile, kuppelArten } from "./arten";
import type { OrdnerWelt } from "./OrdnerWelt";

export const INTRO_MS = 2900;
const BLITZ_MS = 2050;
const VORAB = 14;
const VORAB_WARTEN_MS = 700;
const MINDESTENS = 18;

export interface Flieger {
    bild: string | null;
    zeichen: string;
    /** Start in view units from the centre. */
    x: number;
    y: number;
    verzoegerung: number;
}

/** The flyers: one per picture, at least 18; those without a picture show a symbol of the root's kinds. */
export function fliegerPlanen(bilder: readonly string[], zeichen: readonly string[]): Flieger[] {
    const n = Math.max(MINDESTENS, bilder.length);
    const symbole = zeichen.length > 0 ? zeichen : ["✨"];
    return Array.from({ length: n }, (_, i) => {
        const w = i * 2.39996;
        const r = 18 + 7 * (i % 5);
        return { bild: bilder[i] ?? null, zeichen: symbole[i % symbole.length]!, x: Math.cos(w) * r, y: Math.sin(w) * r * 0.75, verzoegerung: (i / n) * 0.85 * 2000 };
    });
}

function vorabLaden(urls: readonly string[]): Promise<void> {
    const alle = Promise.all(
        urls.map((u) => {
            const img = new Image();
            img.src = u;
            return img.decode().catch(() => {});
        }),
    ).then(() => {});
    return Promise.race([alle, new Promise<void>((ok) => setTimeout(ok, VORAB_WARTEN_MS))]);
}

export function OrdnerIntro({ welt }: { welt: OrdnerWelt }) {
    const intros = welt.intros;
    const [flieger, setFlieger] = useState<Flieger[] | null>(null);
    const schicht = useRef<HTMLDivElement>(null);

    useEffect(() => {
        if (intros === 0 || welt.ruhig) return;
        let aus = false;
        const urls = welt.introBilder().map((p) => convertFileSrc(p));
        const wurzel = welt.baum?.wurzel;
        const zeichen = wurzel ? kuppelArten(wurzel).map((k) => artZeile(k.art).symbol) : [];
        let ende: ReturnType<typeof setTimeout> | undefined;
        void vorabLaden(urls.slice(0, VORAB)).then(() => {
            if (aus) return;
            setFlieger(fliegerPlanen(urls, zeichen));
            ende = setTimeout(() => setFlieger(null), INTRO_MS);
        });
        return () => {
            aus = true;
            clearTimeout(ende);
            setFlieger(null);
        };
    }, [intros, welt]);

    useEffect(() => {
        const s = schicht.current;
        if (!s || !flieger) return;
        const animationen: Animation[] = [];
        s.querySelectorAll<HTMLElement>(".ordner-flieger").forEach((el, i) => {
            const f = flieger[i]!;
            animationen.push(
                el.animate(
                    [
                        { transform: `translate(-50%, -50%) translate(${f.x}vw, ${f.y}vh) scale(0.25)`, opacity: 0 },
                        { opacity: 1, offset: 0.2 },
                        { transform: `translate(-50%, -50%) translate(${f.x * 3.2}vw, ${f.y * 3.2}vh) scale(2.6)`, opacity: 0 },
                    ],
                    { duration: 1150, delay: f.verzoegerung, easing: "cubic-bezier(0.5, 0, 0.9, 0.6)", fill: "both" },
                ),
            );
        });
        const blitz = s.querySelector<HTMLElement>(".ordner-blitz");
        if (blitz) animationen.push(blitz.animate([{ opacity: 0 }, { opacity: 0.85, offset: 0.3 }, { opacity: 0 }], { duration: 800, delay: BLITZ_MS, fill: "both" }));
        return () => animationen.forEach((a) => a.cancel());
    }, [flieger]);

    if (!flieger) return null;
    return (
        <div ref={schicht} className="ordner-intro" aria-hidden>
            {flieger.map((f, i) =>
                f.bild ? <img key={i} className="ordner-flieger" src={f.bild} alt="" /> : (
                    <span key={i} className="ordner-flieger zeichen">
                        {f.zeichen}
                    </span>
                ),
            )}
            <div className="ordner-blitz" />
        </div>
    );
}

// The preview of one file over the world: a picture, a muted video, a sound, a PDF or a note that there is no
// preview; steps through the dome's files with ‹ › and the arrow keys; a beam links it to its dome.
import { useEffect, useRef, useState } from "react";
import { convertFileSrc } from "../../bridge";
import { artZeile, groesseText } from "./arten";
import { zeigeImDateimanager } from "./dateimanager";
import type { Datei } from "./typen";

export interface VorschauStand {
    liste: Datei[];
    index: number;
    art: string;
    /** The dome's point on the screen, in pixels of the stage. */
    punkt: { x: number; y: number } | null;
}

export const KEINE_VORSCHAU = "Für diese Art gibt es noch keine Vorschau. „Im Dateimanager“ öffnet den Ort der Datei.";

/** The next index, wrapping around. */
export const weiter = (index: number, schritt: number, anzahl: number): number => (((index + schritt) % anzahl) + anzahl) % anzahl;

export function OrdnerVorschau({ stand, setzen }: { stand: VorschauStand; setzen(s: VorschauStand | null): void }) {
    const { liste, index, art } = stand;
    const datei = liste[index]!;
    const z = artZeile(art);
    const mehrere = liste.length > 1;
    const fenster = useRef<HTMLDivElement>(null);
    const [strahl, setStrahl] = useState<{ x1: number; y1: number; x2: number; y2: number } | null>(null);
    const schritt = (d: number) => setzen({ ...stand, index: weiter(index, d, liste.length) });
    const schrittRef = useRef(schritt);
    schrittRef.current = schritt;

    useEffect(() => {
        const taste = (e: KeyboardEvent) => {
            if (e.key === "Escape") {
                e.preventDefault();
                e.stopImmediatePropagation();
                setzen(null);
            } else if (mehrere && (e.key === "ArrowLeft" || e.key === "ArrowRight")) {
                e.preventDefault();
                e.stopImmediatePropagation();
                schrittRef.current(e.key === "ArrowLeft" ? -1 : 1);
            }
        };
        window.addEventListener("keydown", taste, true);
        return () => window.removeEventListener("keydown", taste, true);
    }, [mehrere, setzen]);

    // The beam from the dome (or from below the centre) to the preview's centre.
    useEffect(() => {
        const f = fenster.current;
        const buehne = f?.offsetParent as HTMLElement | null;
        if (!f || !buehne) return;
        const b = buehne.getBoundingClientRect();
        const r = f.getBoundingClientRect();
        const von = stand.punkt ?? { x: b.width / 2, y: b.height + 20 };
        setStrahl({ x1: von.x, y1: von.y, x2: r.left - b.left + r.width / 2, y2: r.top - b.top + r.height / 2 });
    }, [stand.punkt, index]);

    const src = convertFileSrc(datei.pfad);
    const pdf = art === "text" && /\.pdf$/i.test(datei.name);
    return (
        <div className="ordner-vorschau-grund" onClick={(e) => e.target === e.currentTarget && setzen(null)}>
            {strahl && (
                <svg className="ordner-vorschau-strahl" aria-hidden>
                    <line {...strahl} />
                </svg>
            )}
            <div ref={fenster} className="ordner-vorschau" role="dialog" aria-label={datei.name}>
                <div className="ordner-vorschau-kopf">
                    <span className="ordner-vorschau-name">
                        {z.symbol} {datei.name}
                    </span>
                    <small>
                        {groesseText(datei.bytes)}
                        {mehrere ? ` · ${index + 1} / ${liste.length}` : ""}
                    </small>
                    <button onClick={() => zeigeImDateimanager(datei.pfad)}>Im Dateimanager</button>
                    <button aria-label="Schließen" onClick={() => setzen(null)}>
                        ×
                    </button>
                </div>
                <div className="ordner-vorschau-inhalt">
                    {mehrere && (
                        <button className="ordner-vorschau-schritt links" aria-label="Vorige" onClick={() => schritt(-1)}>
                            ‹
                        </button>
                    )}
                    {art === "bild" ? (
                        <img key={datei.pfad} src={src} alt={datei.name} />
                    ) : art === "video" ? (
                        <video key={datei.pfad} src={src} controls muted autoPlay playsInline />
                    ) : art === "audio" ? (
                        <div className="ordner-vorschau-ton">
                            <span aria-hidden>🎵</span>
                            <audio key={datei.pfad} src={src} controls />
                        </div>
                    ) : pdf ? (
                        <iframe key={datei.pfad} src={src} title={datei.name} />
                    ) : (
                        <p className="ordner-vorschau-keine">{KEINE_VORSCHAU}</p>
                    )}
                    {mehrere && (
                        <button className="ordner-vorschau-schritt rechts" aria-label="Nächste" onClick={() => schritt(1)}>
                            ›
                        </button>
                    )}
                </div>
            </div>
        </div>
    );
}

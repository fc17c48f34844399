// The board's tool column: title and close, the tools, the pen's colours and widths in a popover beside the
// pen, a new note and the help at the bottom.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { useTranslate } from "../../shared/texte/useTranslate";
import { popoverOrt } from "./anordnen";
import { STIFT_BREITEN, STIFT_FARBEN } from "./elemente";
import * as tafel from "./tafel";

export type Werkzeug = "select" | "pen" | "eraser";

interface Props {
    bereich: boolean;
    werkzeug: Werkzeug;
    setWerkzeug: (w: Werkzeug) => void;
    stiftFarbe: string;
    setStiftFarbe: (f: string) => void;
    stiftBreite: number;
    setStiftBreite: (b: number) => void;
    onSchliessen: () => void;
    onNotiz: () => void;
    onHilfe: () => void;
}

/** A small popover beside its button: right of it, else left, kept inside the window and placed anew on resize. */
function Popover({ anker, children }: { anker: HTMLElement | null; children: React.ReactNode }) {
    const ref = useRef<HTMLDivElement>(null);
    const [ort, setOrt] = useState<{ left: number; top: number } | null>(null);
    useLayoutEffect(() => {
        const setzen = () => {
            if (!anker || !ref.current) return;
            const r = anker.getBoundingClientRect();
            setOrt(popoverOrt({ x: r.left, y: r.top, w: r.width, h: r.height }, { w: ref.current.offsetWidth, h: ref.current.offsetHeight }, { w: window.innerWidth, h: window.innerHeight }));
        };
        setzen();
        window.addEventListener("resize", setzen);
        return () => window.removeEventListener("resize", setzen);
    }, [anker]);
    return createPortal(
        <div ref={ref} className="wb-popover" data-fangen="" style={ort ?? { visibility: "hidden", left: 0, top: 0 }}>
            {children}
        </div>,
        document.body,
    );
}

export function Werkzeuge(p: Props) {
    const t = useTranslate();
    const stift = useRef<HTMLButtonElement>(null);
    const radierer = useRef<HTMLButtonElement>(null);
    const [anker, setAnker] = useState<HTMLElement | null>(null);
    useEffect(() => setAnker(p.werkzeug === "pen" ? stift.current : p.werkzeug === "eraser" ? radierer.current : null), [p.werkzeug]);
    const tool = (w: Werkzeug) => p.setWerkzeug(p.werkzeug === w && w !== "select" ? "select" : w);
    return (
        <nav className="wb-werkzeuge" aria-label={t("wb.toolColumn")}>
            <div className="wb-kopf">
                <span className="wb-titel" title={p.bereich ? undefined : t("wb.onlyInArea")}>
                    📌 {p.bereich ? t("wb.title") : t("wb.onlyInArea")}
                </span>
                <button className="wb-schliessen" title={t("wb.close")} aria-label={t("wb.close")} onClick={p.onSchliessen}>
                    ✕
                </button>
            </div>
            <button className={p.werkzeug === "select" ? "an" : ""} title={t("wb.select")} aria-label={t("wb.select")} aria-pressed={p.werkzeug === "select"} onClick={() => tool("select")}>
                ↖
            </button>
            <button ref={stift} disabled={!p.bereich} className={p.werkzeug === "pen" ? "an" : ""} title={t("wb.draw")} aria-label={t("wb.draw")} aria-pressed={p.werkzeug === "pen"} onClick={() => tool("pen")}>
                ✎
            </button>
            <button ref={radierer} disabled={!p.bereich} className={p.werkzeug === "eraser" ? "an" : ""} title={t("wb.erase")} aria-label={t("wb.erase")} aria-pressed={p.werkzeug === "eraser"} onClick={() => tool("eraser")}>
                ⌫
            </button>
            <span className="wb-trenner" />
            <button disabled={!p.bereich} className="wb-notiz-knopf" title={t("wb.newNote")} aria-label={t("ui.note")} onClick={p.onNotiz}>
                <span aria-hidden="true">🗒</span>
                <small>{t("ui.note")}</small>
            </button>
            <span className="wb-platz" />
            <button className="wb-hilfe-knopf" title={t("wb.helpLong")} aria-label={t("wb.help")} onClick={p.onHilfe}>
                ?
            </button>
            {anker && (
                <Popover anker={anker}>
                    {p.werkzeug === "pen" && (
                        <>
                            <div className="wb-farben">
                                {STIFT_FARBEN.map((f) => (
                                    <button key={f} className={`wb-farbe${p.stiftFarbe === f ? " an" : ""}`} style={{ background: f }} title={f} aria-label={f} aria-pressed={p.stiftFarbe === f} onClick={() => p.setStiftFarbe(f)} />
                                ))}
                            </div>
                            <div className="wb-breiten">
                                {STIFT_BREITEN.map((b) => (
                                    <button key={b} className={p.stiftBreite === b ? "an" : ""} title={t("wb.strokeWidth", { n: b })} aria-label={t("wb.strokeWidth", { n: b })} aria-pressed={p.stiftBreite === b} onClick={() => p.setStiftBreite(b)}>
                                        <span style={{ height: b, background: p.stiftFarbe }} />
                                    </button>
                                ))}
                            </div>
                        </>
                    )}
                    <div className="wb-strich-knoepfe">
                        <button title={t("wb.undoStroke")} onClick={tafel.letzterStrichWeg}>
                            Undo
                        </button>
                        <button title={t("wb.clearStrokes")} onClick={tafel.stricheLeeren}>
                            {t("ui.clear")}
                        </button>
                    </div>
                </Popover>
            )}
        </nav>
    );
}

// The board's tool column: title and close, the tools, the pen's colours and widths in a popover beside the
// pen, a new note, the import, the generation tools, the screen look, Quonda, and the help at the bottom.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { WbGen } from "../studio/auftraege";
import { popoverOrt } from "./anordnen";
import { BlickPopover } from "./BlickPopover";
import { STIFT_BREITEN, STIFT_FARBEN } from "./elemente";
import { ErzeugenPopover } from "./ErzeugenPopover";
import { GEN_ART, type BoardArt } from "./erzeugen";
import { ImportPopover } from "./ImportPopover";
import { QuondaPopover } from "./QuondaPopover";
import * as tafel from "./tafel";

export type Werkzeug = "select" | "pen" | "eraser";

/** The tools that open a popover of their own. */
export type Fenster = "import" | BoardArt | "blick" | "quonda";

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
    /** The canvas width, for the grid Quonda puts notes on. */
    breite: number;
    /** The Studio screens' platform flag: true takes the Mac's video commands. */
    mac?: boolean;
}

/** A small popover beside its button: right of it, else left, kept inside the window and placed anew on resize
 * and whenever its content changes size. */
function Popover({ anker, children, klasse, label }: { anker: HTMLElement | null; children: React.ReactNode; klasse?: string; label?: string }) {
    const ref = useRef<HTMLDivElement>(null);
    const [ort, setOrt] = useState<{ left: number; top: number } | null>(null);
    useLayoutEffect(() => {
        const setzen = () => {
            if (!anker || !ref.current) return;
            const r = anker.getBoundingClientRect();
            const neu = popoverOrt({ x: r.left, y: r.top, w: r.width, h: r.height }, { w: ref.current.offsetWidth, h: ref.current.offsetHeight }, { w: window.innerWidth, h: window.innerHeight });
            setOrt((alt) => (alt && alt.left === neu.left && alt.top === neu.top ? alt : neu));
        };
        setzen();
        const ro = new ResizeObserver(setzen);
        if (ref.current) ro.observe(ref.current);
        window.addEventListener("resize", setzen);
        return () => {
            ro.disconnect();
            window.removeEventListener("resize", setzen);
        };
    }, [anker]);
    return createPortal(
        <div ref={ref} className={`wb-popover${klasse ? ` ${klasse}` : ""}`} role={label ? "dialog" : undefined} aria-label={label} data-fangen="" style={ort ?? { visibility: "hidden", left: 0, top: 0 }}>
            {children}
        </div>,
        document.body,
    );
}

const FENSTER_KNOEPFE: { f: Fenster; icon: string; titel: string; klein?: string }[] = [
    { f: "import", icon: "🖼", titel: "wb.importLong", klein: "wb.import" },
    { f: "ton", icon: "🎵", titel: "wb.generateAudioLong" },
    { f: "video", icon: "🎬", titel: "wb.generateVideoLong" },
    { f: "bildVideo", icon: "🎞", titel: "wb.generateVideoI2VLong" },
    { f: "blick", icon: "👁", titel: "wb.screenLong", klein: "wb.screen" },
    { f: "quonda", icon: "🪄", titel: "wb.askQuondaShort", klein: "Quonda" },
];
const NAME: Record<Fenster, string> = { import: "wb.import", ton: "wb.generateAudio", video: "wb.generateVideo", bildVideo: "wb.generateVideoI2V", blick: "wb.screenTitle", quonda: "wb.askQuondaShort" };

export function Werkzeuge(p: Props) {
    const t = useTranslate();
    const stift = useRef<HTMLButtonElement>(null);
    const radierer = useRef<HTMLButtonElement>(null);
    const [anker, setAnker] = useState<HTMLElement | null>(null);
    const [fenster, setFenster] = useState<{ f: Fenster; anker: HTMLElement } | null>(null);
    const wbGen = useAppStore((s) => s.wbGen as WbGen | null);
    const bereichId = useAppStore((s) => {
        const c = s.activeConversation?.id;
        return (c && s.orbitNodes.find((n) => n.conversationId === c)?.id) ?? null;
    });
    useEffect(() => setAnker(p.werkzeug === "pen" ? stift.current : p.werkzeug === "eraser" ? radierer.current : null), [p.werkzeug]);
    useEffect(() => setFenster(null), [bereichId]);
    const tool = (w: Werkzeug) => {
        setFenster(null);
        p.setWerkzeug(p.werkzeug === w && w !== "select" ? "select" : w);
    };
    const oeffnen = (f: Fenster, knopf: HTMLElement) => {
        if (p.werkzeug !== "select") p.setWerkzeug("select");
        setFenster((alt) => (alt?.f === f ? null : { f, anker: knopf }));
    };
    const zu = () => setFenster(null);
    // A press outside the popover and its button closes it.
    useEffect(() => {
        if (!fenster) return;
        const druck = (e: PointerEvent) => {
            const ziel = e.target as Element | null;
            if (ziel?.closest?.(".wb-popover, .auftrag-huelle") || fenster.anker.contains(ziel)) return;
            setFenster(null);
        };
        window.addEventListener("pointerdown", druck, true);
        return () => window.removeEventListener("pointerdown", druck, true);
    }, [fenster]);
    const erzeugt = (f: Fenster) => f !== "import" && f !== "blick" && f !== "quonda" && wbGen?.nodeId === bereichId && wbGen.kind === GEN_ART[f];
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
            {FENSTER_KNOEPFE.map((k) => (
                <button
                    key={k.f}
                    disabled={!p.bereich}
                    className={`wb-fenster-knopf${fenster?.f === k.f ? " an" : ""}${erzeugt(k.f) ? " laeuft" : ""}`}
                    title={erzeugt(k.f) ? t("wb.generating") : t(k.titel)}
                    aria-label={t(NAME[k.f])}
                    aria-expanded={fenster?.f === k.f}
                    onClick={(e) => oeffnen(k.f, e.currentTarget)}
                >
                    <span aria-hidden="true">{k.icon}</span>
                    {k.klein && <small>{k.klein === "Quonda" ? "Quonda" : t(k.klein)}</small>}
                </button>
            ))}
            <span className="wb-platz" />
            <button className="wb-hilfe-knopf" title={t("wb.helpLong")} aria-label={t("wb.help")} onClick={p.onHilfe}>
                ?
            </button>
            {fenster && p.bereich && (
                <Popover anker={fenster.anker} klasse={`wb-pop-${fenster.f}`} label={t(NAME[fenster.f])}>
                    {fenster.f === "import" && <ImportPopover schliessen={zu} />}
                    {(fenster.f === "ton" || fenster.f === "video" || fenster.f === "bildVideo") && <ErzeugenPopover key={fenster.f} art={fenster.f} mac={p.mac} />}
                    {fenster.f === "blick" && <BlickPopover />}
                    {fenster.f === "quonda" && <QuondaPopover breite={p.breite} />}
                </Popover>
            )}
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

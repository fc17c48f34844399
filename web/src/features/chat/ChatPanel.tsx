// The chat bubble above the figure: header with status and size buttons, where the conversation belongs,
// the pictures and questions columns, the messages, the input row, and the grips that move and resize it.
import "./chat.css";
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { BesseresGehirn, GehirnZeilen, ModellWahl } from "../modelle/ChatGehirn";
import { getCurrentWindow } from "../../bridge";
import { LOKAL } from "../../shared/keys";
import { lokalJson, lokalLesen, lokalSchreiben } from "../../shared/lokal";
import { protokoll } from "../../shared/protokoll/protokoll";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { desktopPlatz, frageZeile, gezeigteGroesse, GRIFFE, versatzKlemmen, ziehen, type Fenster, type Griff, type Rechteck } from "./blase";
import { ChatFinder } from "./ChatFinder";
import { ChatFigur } from "../figur/ChatFigur";
import { BilderSpalte } from "../galerie/BilderSpalte";
import { Eingabe, type EingabeProps } from "./Eingabe";
import { WebVorschlagLeiste } from "../websuche/WebVorschlag";
import { Nachricht } from "./Nachricht";
import { displayName } from "./persona";
import { antwortVorlesenStarten } from "./vorlesen";
import { LiveBlase } from "../zuhoeren/Zuhoeren";

export interface ChatPanelProps extends EingabeProps {
    onOpenSource?: (nodeId: string) => void;
    onNavigate?: (path: string[]) => void;
    onKeepShot?: () => void;
    onDiscardShot?: () => void;
    eingebettet?: boolean;
}

const GROESSE_NACHLAUF_MS = 300;
const NAH_AM_ENDE_PX = 160;
/** Narrower than this, the bubble leaves out its side columns and wraps its input row. */
const SCHMAL_AB = 480;

const fenster = (): Fenster => ({ breite: window.innerWidth, hoehe: window.innerHeight });

/** Where the bubble's place is kept: the world view has its own. */
const ortSchluessel = (): string => LOKAL.chatPos(useAppStore.getState().view === "board" ? "welt" : "desktop");

// The world's bubble starts under its title bar and tools, above the figure's stage.
const WELT_OBEN = 92;

/** The stored size, cut to the window. */
const wunschGroesse = (f: Fenster) => gezeigteGroesse(Number(lokalLesen(LOKAL.chatWidth)), Number(lokalLesen(LOKAL.chatHeight)), f);

/**
 * The place the bubble starts in where it has one of its own: the stored place, or the world's default. Null
 * on the desktop view without a stored place, where the default place follows the navigation.
 */
function startRechteck(): Rechteck | null {
    const f = fenster();
    const g = wunschGroesse(f);
    const pos = lokalJson<{ x?: unknown; y?: unknown } | null>(ortSchluessel(), null);
    const welt = useAppStore.getState().view === "board";
    if (!welt && (typeof pos?.x !== "number" || typeof pos?.y !== "number")) return null;
    const x = typeof pos?.x === "number" ? pos.x : (f.breite - g.breite) / 2;
    const y = typeof pos?.y === "number" ? pos.y : WELT_OBEN;
    return { ...versatzKlemmen(x, y, g.breite, f), breite: g.breite, hoehe: g.hoehe };
}

/** The sentence being read aloud, in a small line above the bubble. */
function GesprochenerSatz({ ueber }: { ueber?: { left: number; top: number; width: number } }) {
    const satz = useAppStore((x) => x.gesprochenerSatz);
    if (!satz) return null;
    // NB: the bubble clips its content, so a floating bubble gets the line as a neighbour placed above it.
    return (
        <div className={`chat-gesprochen${ueber ? " schwebend" : ""}`} style={ueber} aria-live="polite">
            {satz}
        </div>
    );
}

/** The keep bar of a pending screen look. */
function BehaltenLeiste({ onKeep, onDiscard }: { onKeep?: () => void; onDiscard?: () => void }) {
    const t = useTranslate();
    const pending = useAppStore((x) => x.pendingShot);
    if (!pending || !onKeep || !onDiscard) return null;
    return (
        <div className="chat-behalten" role="group" aria-label={t("chat.keepQuestion")}>
            <span>📸 {t("chat.keepQuestion")}</span>
            <button className="haupt" onClick={onKeep}>
                {t("chat.keepShot")}
            </button>
            <button onClick={onDiscard}>{t("chat.discardShot")}</button>
        </div>
    );
}

export function ChatPanel(props: ChatPanelProps) {
    const t = useTranslate();
    const s = useAppStore(
        useShallow((x) => ({
            messages: x.messages,
            activeConversation: x.activeConversation,
            orbitPath: x.orbitPath,
            orbitNodes: x.orbitNodes,
            showTimeline: x.showTimeline,
            toggleTimeline: x.toggleTimeline,
            chatFull: x.chatFull,
            setChatFull: x.setChatFull,
            chatFinderOffen: x.chatFinderOffen,
            whiteboardOpen: x.whiteboardOpen,
            toggleWhiteboard: x.toggleWhiteboard,
            setChatFinder: x.setChatFinder,
            companion: x.companion,
            activity: x.activity,
            view: x.view,
        })),
    );
    const eingebettet = props.eingebettet ?? false;
    // A place of its own once the user moved or resized the bubble (or stored one before); else the desktop's
    // default place, which keeps clear of the figure, the navigation and the whiteboard's sheet.
    const [hand, setHand] = useState<Rechteck | null>(startRechteck);
    const [klein, setKlein] = useState(false);
    const blase = useRef<HTMLDivElement>(null);
    const liste = useRef<HTMLDivElement>(null);
    const gespraech = s.activeConversation?.id ?? null;

    useEffect(antwortVorlesenStarten, []);

    const [groesse, setGroesse] = useState(fenster);
    useEffect(() => {
        const messen = () => setGroesse(fenster());
        window.addEventListener("resize", messen);
        return () => window.removeEventListener("resize", messen);
    }, []);
    const lage = useAppStore(
        useShallow((x) => ({ nav: x.navFlaeche, hub: x.navHub, seite: x.sidebarOpen ? x.sidebarBreite : 0, blatt: x.whiteboardOpen && x.activeConversation !== null })),
    );
    const rechteck = useMemo(
        () => hand ?? desktopPlatz(groesse, wunschGroesse(groesse), lage),
        [hand, groesse, lage],
    );
    const setRechteck = setHand;

    // The stored size follows 300 ms after the last change of a size of the bubble's own (the default place's
    // size is cut to its room, not the user's choice).
    useEffect(() => {
        if (!hand) return;
        const id = setTimeout(() => {
            lokalSchreiben(LOKAL.chatWidth, String(hand.breite));
            lokalSchreiben(LOKAL.chatHeight, String(hand.hoehe));
        }, GROESSE_NACHLAUF_MS);
        return () => clearTimeout(id);
    }, [hand?.breite, hand?.hoehe]);

    // Another conversation jumps to the end, and so does a message the user just sent; other new messages
    // (an answer as it streams in) follow when the list was near its end before they came. NB: "near the end"
    // is taken from the last scroll, not measured after the change: a long new message would already have
    // pushed the end out of reach.
    const letzteUnterhaltung = useRef<string | null>(null);
    const letzteNachricht = useRef<string | null>(null);
    const amEnde = useRef(true);
    useLayoutEffect(() => {
        const l = liste.current;
        if (!l) return;
        const letzte = s.messages[s.messages.length - 1];
        const gesendet = letzte !== undefined && letzte.role === "user" && letzte.id !== letzteNachricht.current;
        if (letzteUnterhaltung.current !== gespraech || gesendet || amEnde.current) {
            l.scrollTop = l.scrollHeight;
            amEnde.current = true;
        }
        letzteNachricht.current = letzte?.id ?? null;
        letzteUnterhaltung.current = gespraech;
    }, [s.messages, gespraech]);
    const gescrollt = () => {
        const l = liste.current;
        if (l) amEnde.current = l.scrollHeight - l.scrollTop - l.clientHeight < NAH_AM_ENDE_PX;
    };

    // Full size ends with a press outside the bubble (the side tree excepted) or Escape outside a field.
    useEffect(() => {
        if (!s.chatFull) return;
        const druck = (e: PointerEvent) => {
            const ziel = e.target as Element | null;
            if (blase.current?.contains(ziel) || ziel?.closest?.(".side-tree")) return;
            s.setChatFull(false);
        };
        const taste = (e: KeyboardEvent) => {
            const a = document.activeElement;
            if (e.key === "Escape" && !(a instanceof HTMLInputElement || a instanceof HTMLTextAreaElement)) s.setChatFull(false);
        };
        window.addEventListener("pointerdown", druck);
        window.addEventListener("keydown", taste);
        return () => {
            window.removeEventListener("pointerdown", druck);
            window.removeEventListener("keydown", taste);
        };
    }, [s.chatFull, s.setChatFull]);

    // Ctrl+F opens the finder while the focus is in the bubble or nowhere.
    useEffect(() => {
        const taste = (e: KeyboardEvent) => {
            if (!(e.ctrlKey || e.metaKey) || e.key.toLowerCase() !== "f") return;
            const a = document.activeElement;
            if (a && a !== document.body && !blase.current?.contains(a)) return;
            e.preventDefault();
            s.setChatFinder(true);
        };
        window.addEventListener("keydown", taste);
        return () => window.removeEventListener("keydown", taste);
    }, [s.setChatFinder]);

    /** `log` names the drag in the developer log: "{log}: Anfang{zusatz}" and "{log}: Ende". */
    const ziehenMit = (e: React.PointerEvent, log: string, zusatz: string, neu: (dx: number, dy: number) => Rechteck, ende?: (r: Rechteck) => void) => {
        if (e.button !== 0) return;
        e.preventDefault();
        protokoll("system", `${log}: Anfang${zusatz}`);
        const x0 = e.clientX;
        const y0 = e.clientY;
        let zuletzt = rechteck;
        const bewegen = (ev: PointerEvent) => {
            zuletzt = neu(ev.clientX - x0, ev.clientY - y0);
            setRechteck(zuletzt);
        };
        const los = () => {
            window.removeEventListener("pointermove", bewegen);
            window.removeEventListener("pointerup", los);
            protokoll("system", `${log}: Ende`);
            ende?.(zuletzt);
        };
        window.addEventListener("pointermove", bewegen);
        window.addEventListener("pointerup", los);
    };
    const verschieben = (e: React.PointerEvent) => {
        if ((e.target as Element).closest("button") || s.chatFull) return;
        ziehenMit(
            e,
            "Chat verschieben",
            "",
            (dx, dy) => ({ ...rechteck, ...versatzKlemmen(rechteck.x + dx, rechteck.y + dy, rechteck.breite, fenster()) }),
            (r) => lokalSchreiben(ortSchluessel(), JSON.stringify({ x: r.x, y: r.y })),
        );
    };
    const greifen = (g: Griff) => (e: React.PointerEvent) => ziehenMit(e, "Chat-Größe ziehen", ` (${g})`, (dx, dy) => ziehen(rechteck, g, dx, dy, fenster()));

    const navigieren = (pfad: string[]) => props.onNavigate?.(pfad);
    const fragen = s.messages.filter((m) => m.role === "user");
    const springen = (ende: boolean) => {
        const l = liste.current;
        if (l) l.scrollTop = ende ? l.scrollHeight : 0;
    };

    const stil = eingebettet || s.chatFull ? undefined : { left: rechteck.x, top: rechteck.y, width: rechteck.breite, height: klein ? undefined : rechteck.hoehe };

    const ueber = stil ? { left: rechteck.x, top: rechteck.y, width: rechteck.breite } : undefined;

    if (klein && !eingebettet) {
        return (
            <>
                <GesprochenerSatz ueber={ueber} />
                <div ref={blase} className="chat-blase klein" style={stil}>
                    <div className="chat-eingabe-zeile">
                        <button title={t("ui.chatReopen")} aria-label={t("ui.chatReopen")} onClick={() => setKlein(false)}>
                            💬
                        </button>
                        <Eingabe {...props} einzeilig />
                    </div>
                    <GehirnZeilen />
                </div>
            </>
        );
    }

    return (
        <>
            {ueber && <GesprochenerSatz ueber={ueber} />}
            <div ref={blase} className={`chat-blase${s.chatFull ? " voll" : ""}${eingebettet ? " eingebettet" : ""}${stil && rechteck.breite < SCHMAL_AB ? " schmal" : ""}`} style={stil}>
                {!ueber && <GesprochenerSatz />}
                {!eingebettet && (
                    <div className="chat-kopf" onPointerDown={verschieben}>
                        <img className="chat-logo" alt="" src="/assets/brand/logo.png" onError={(e) => (e.currentTarget.style.display = "none")} />
                        <ModellWahl />
                        <span className="chat-titel">{s.activeConversation?.label}</span>
                        <span className="chat-kopf-knoepfe">
                            <BesseresGehirn />
                            {s.view === "dancer" && (
                                <button
                                    title={t("ui.hideHint")}
                                    aria-label={t("ui.hide")}
                                    onClick={() => void getCurrentWindow().hide().catch((e: unknown) => console.error("Fenster ausblenden:", e))}
                                >
                                    👁
                                </button>
                            )}
                            <button title={s.chatFull ? t("chat.fullOff") : t("wb.chatFull")} onClick={() => s.setChatFull(!s.chatFull)}>
                                {s.chatFull ? "🗗" : "⛶"}
                            </button>
                            <button title={t("ui.chatMinLong")} aria-label={t("ui.chatMinLong")} onClick={() => (s.setChatFull(false), setKlein(true))}>
                                ▁
                            </button>
                        </span>
                    </div>
                )}
                {!eingebettet && (
                    <nav className="chat-pfad" aria-label={t("ui.whereYouAre")}>
                        <button onClick={() => navigieren([])}>{t("board.universe")}</button>
                        {s.orbitPath.map((id, i) => {
                            const knoten = s.orbitNodes.find((k) => k.id === id);
                            return (
                                <span key={id}>
                                    {" › "}
                                    <button onClick={() => navigieren(s.orbitPath.slice(0, i + 1))}>{knoten?.label ?? "?"}</button>
                                </span>
                            );
                        })}
                        {s.view === "dancer" && s.activeConversation && (
                            <button className={`chat-wb${s.whiteboardOpen ? " an" : ""}`} title={t("wb.forArea")} aria-pressed={s.whiteboardOpen} onClick={s.toggleWhiteboard}>
                                📌
                            </button>
                        )}
                        {s.activeConversation && (
                            <button className="chat-export" title={t("ui.exportChat")} onClick={() => window.dispatchEvent(new CustomEvent("quonda-export"))}>
                                ⬇
                            </button>
                        )}
                        <button className="chat-finden" title={t("chat.find")} onClick={() => s.setChatFinder(!s.chatFinderOffen)}>
                            🔍
                        </button>
                    </nav>
                )}
                <div className="chat-hauptzeile">
                    <button className="chat-spalten" title={s.showTimeline ? t("chat.columnsOff") : t("chat.columnsOn")} onClick={s.toggleTimeline}>
                        {s.showTimeline ? "⟨" : "⟩"}
                    </button>
                    {s.showTimeline && (
                        <aside className="chat-spalte bilder">
                            <h4>{t("chat.images")}</h4>
                            <BilderSpalte />
                            {s.chatFull && !eingebettet && <ChatFigur pose={s.activity === "thinking" || s.activity === "speaking" ? "denkt" : "steht"} />}
                        </aside>
                    )}
                    <div className="chat-mitte">
                        {s.chatFinderOffen && <ChatFinder liste={liste} />}
                        <div ref={liste} className="chat-nachrichten" onScroll={gescrollt}>
                            {s.messages.length === 0 ? (
                                <div className="chat-nachricht assistant gruss">
                                    <div className="chat-autor">{displayName(s.companion)}</div>
                                    <div className="chat-text">{t("ui.greeting")}</div>
                                </div>
                            ) : (
                                s.messages.map((m, i) => <Nachricht key={m.id} m={m} letzte={i === s.messages.length - 1} onOpenSource={props.onOpenSource} />)
                            )}
                            <LiveBlase />
                        </div>
                        <div className="chat-springen">
                            <button onClick={() => springen(false)}>{t("chat.toOldest")}</button>
                            <button onClick={() => springen(true)}>{t("chat.toNewest")}</button>
                        </div>
                    </div>
                    {s.showTimeline && (
                        <aside className="chat-spalte fragen">
                            <h4>{t("chat.questions")}</h4>
                            {fragen.length === 0 && <p className="leer">{t("chat.noQuestions")}</p>}
                            {fragen.map((m) => {
                                const z = frageZeile(m);
                                return (
                                    <button
                                        key={m.id}
                                        onClick={() => liste.current?.querySelector(`[data-id="${CSS.escape(m.id)}"]`)?.scrollIntoView({ block: "center" })}
                                    >
                                        <time>{z.zeit}</time> {z.text}
                                    </button>
                                );
                            })}
                        </aside>
                    )}
                </div>
                <BehaltenLeiste onKeep={props.onKeepShot} onDiscard={props.onDiscardShot} />
                {!eingebettet && <GehirnZeilen />}
                <WebVorschlagLeiste />
                <Eingabe {...props} />
                {!eingebettet && !s.chatFull && GRIFFE.map((g) => <div key={g} className={`chat-griff ${g}`} title={t("ui.dragSize")} onPointerDown={greifen(g)} />)}
            </div>
        </>
    );
}

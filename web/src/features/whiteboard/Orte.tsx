// Where the board shows: the sheet "wb-blatt" beside the chat in the overlay, and in the world view its
// button, the panel while open and the read-only miniature while closed.
import { useEffect, useState, type CSSProperties } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { aufAbruf, Nachgeladen } from "../../shared/aufAbruf";
import { useAppStore } from "../../store/appStore";

// NB: the board itself comes when it is first shown; these places are cheap and stay with the page.
const Whiteboard = aufAbruf(() => import("./Whiteboard"), "Whiteboard");

const RAND = 12;
// The sheet starts below the window's top strip and ends above the control row along the bottom, so the row
// never covers the sheet's own bars (view, zoom, help).
const OBEN = 56;
const UNTEN = 126;
const MIN_BREITE = 420;

/** The sheet takes the wider side next to the chat bubble, the height between the top strip and the control
 * row; an open side tree keeps its strip at the left. */
export function blattLage(chat: { left: number; right: number } | null, fenster: { w: number; h: number }, seite = 0): CSSProperties {
    const start = seite + RAND;
    if (!chat) return { left: start, top: OBEN, width: Math.max(MIN_BREITE, fenster.w / 2 - start), bottom: UNTEN };
    const links = chat.left - RAND - start;
    const rechts = fenster.w - chat.right - 2 * RAND;
    if (links >= rechts && links >= MIN_BREITE) return { left: start, top: OBEN, width: links, bottom: UNTEN };
    if (rechts >= MIN_BREITE) return { left: chat.right + RAND, top: OBEN, width: rechts, bottom: UNTEN };
    return { left: start, top: OBEN, width: Math.max(MIN_BREITE, Math.min(fenster.w - RAND - start, Math.max(links, rechts))), bottom: UNTEN };
}

function useChatLage(): { left: number; right: number } | null {
    const [lage, setLage] = useState<{ left: number; right: number } | null>(null);
    useEffect(() => {
        const messen = () => {
            const r = document.querySelector(".chat-blase")?.getBoundingClientRect();
            setLage((alt) => (r ? (alt && alt.left === r.left && alt.right === r.right ? alt : { left: r.left, right: r.right }) : null));
        };
        messen();
        const id = setInterval(messen, 400);
        window.addEventListener("resize", messen);
        return () => {
            clearInterval(id);
            window.removeEventListener("resize", messen);
        };
    }, []);
    return lage;
}

export function WhiteboardBlatt() {
    const chat = useChatLage();
    const seite = useAppStore((s) => (s.sidebarOpen ? s.sidebarBreite : 0));
    const [fenster, setFenster] = useState({ w: window.innerWidth, h: window.innerHeight });
    useEffect(() => {
        const f = () => setFenster({ w: window.innerWidth, h: window.innerHeight });
        window.addEventListener("resize", f);
        return () => window.removeEventListener("resize", f);
    }, []);
    return (
        <div className="wb-blatt" data-fangen="" style={blattLage(chat, fenster, seite)}>
            <Nachgeladen>
                <Whiteboard mode="focus" />
            </Nachgeladen>
        </div>
    );
}

/** The world view's board button (with an area only): toggles the board. */
export function WeltWhiteboardKnopf() {
    const t = useTranslate();
    const offen = useAppStore((s) => s.whiteboardOpen);
    const toggle = useAppStore((s) => s.toggleWhiteboard);
    const aktiv = useAppStore((s) => s.activeConversation !== null);
    if (!aktiv) return null;
    return (
        <button className={`wb-welt-knopf${offen ? " an" : ""}`} title={t("wb.forArea")} aria-pressed={offen} onClick={toggle}>
            📌 {t("board.whiteboard")}
        </button>
    );
}

/** The world view's board itself: the panel while open, the miniature in the background while closed. */
export function WeltWhiteboard() {
    const offen = useAppStore((s) => s.whiteboardOpen);
    const aktiv = useAppStore((s) => s.activeConversation !== null);
    const etwas = useAppStore((s) => s.notes.length + s.boardImages.length + s.boardMedia.length + s.strokes.length > 0);
    if (!aktiv) return null;
    if (offen) {
        return (
            <div className="wb-welt-panel">
                <Nachgeladen>
                    <Whiteboard mode="focus" />
                </Nachgeladen>
            </div>
        );
    }
    return etwas ? (
        <div className="wb-umgebung">
            <Nachgeladen>
                <Whiteboard mode="ambient" />
            </Nachgeladen>
        </div>
    ) : null;
}

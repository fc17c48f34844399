// The world view's title bar: it drags the window, holds the window's buttons (into the tray, minimise, full
// screen) and, while the window is not in full screen, the hint that it can be dragged.
import { useEffect, useState } from "react";
import { getCurrentWindow } from "../../bridge";
import { useTranslate } from "../../shared/texte/useTranslate";
import { fensterMinimieren, fensterVerstecken, vollbildUmschalten } from "../fenster/fenster";
import { useTitelZiehen } from "../fenster/titelZiehen";

export const VOLLBILD_PRUEFEN_MS = 800;

/** Whether the window is in full screen, asked every 800 ms; null until the first answer. */
function useVollbild(): boolean | null {
    const [an, setAn] = useState<boolean | null>(null);
    useEffect(() => {
        let weg = false;
        const fragen = () =>
            void getCurrentWindow()
                .isFullscreen()
                .then((v) => !weg && setAn(v))
                .catch(() => {});
        fragen();
        const id = setInterval(fragen, VOLLBILD_PRUEFEN_MS);
        return () => {
            weg = true;
            clearInterval(id);
        };
    }, []);
    return an;
}

export function Titelleiste() {
    const t = useTranslate();
    const ziehen = useTitelZiehen();
    const vollbild = useVollbild();
    return (
        <header className="board-titlebar" {...ziehen}>
            <span className="board-titel">🌍 Quonda</span>
            {vollbild === false && <span className="board-zieh-hinweis">{t("board.dragHint")}</span>}
            <div className="board-winbtns">
                <button title={t("ui.minimize")} aria-label={t("ui.minimize")} onClick={() => void fensterMinimieren()}>
                    –
                </button>
                <button title={t("ui.fullscreenToggle")} aria-label={t("ui.fullscreenToggle")} aria-pressed={vollbild === true} onClick={() => void vollbildUmschalten()}>
                    ⤢
                </button>
                <button className="board-schliessen" title={t("ui.closeToTray")} aria-label={t("ui.closeToTray")} onClick={() => void fensterVerstecken()}>
                    ✕
                </button>
            </div>
        </header>
    );
}

// The screen look: a picture of the screen onto the board, and with a question Quonda's answer beside it.
import { useState } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { blickAufsBoard } from "./einlesen";

export function BlickPopover() {
    const t = useTranslate();
    const [frage, setFrage] = useState("");
    const [status, setStatus] = useState<string | null>(null);
    const [fehler, setFehler] = useState<string | null>(null);
    const laeuft = status !== null;
    const los = async () => {
        if (laeuft) return;
        setFehler(null);
        try {
            await blickAufsBoard(frage, setStatus);
            setFrage("");
        } catch (e) {
            setFehler(String(e));
        }
        setStatus(null);
    };
    return (
        <div className="wb-blick">
            <h3>{t("wb.screenTitle")}</h3>
            <p className="wb-pop-hinweis">{t("wb.screenHint")}</p>
            <textarea
                rows={2}
                value={frage}
                placeholder={t("wb.screenAsk")}
                onChange={(e) => setFrage(e.target.value)}
                onKeyDown={(e) => {
                    if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) {
                        e.preventDefault();
                        void los();
                    }
                }}
            />
            <button className="wb-haupt" disabled={laeuft} onClick={() => void los()}>
                {t(frage.trim() ? "wb.screenGoAsk" : "wb.screenGo")}
            </button>
            {status && <p className="wb-pop-status">{t(status)}</p>}
            {fehler && <p className="wb-pop-fehler">{fehler}</p>}
        </div>
    );
}

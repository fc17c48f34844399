// The context help's panel: a look at the screen or help with a PDF, each closing the panel first.
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { lookAtScreen, readPdfIntoChat } from "./kontext";

export function KontextPanel() {
    const t = useTranslate();
    const setPanel = useAppStore((s) => s.setPanel);
    const los = (f: () => Promise<void>) => () => {
        setPanel(null);
        void f();
    };
    return (
        <div className="kontext-panel">
            <div className="knopf-reihe">
                <button onClick={los(() => lookAtScreen())}>📸 {t("ui.whatIsThis")}</button>
                <button onClick={los(() => readPdfIntoChat())}>📄 {t("ui.helpPdf")}</button>
            </div>
            <p className="zeilen-hinweis">{t("ui.shotPdfHint")}</p>
        </div>
    );
}

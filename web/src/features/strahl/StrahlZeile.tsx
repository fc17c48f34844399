// The settings row that switches the selection shortcut, with its error line.
import { useState } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { Zeile } from "../einstellungen/Zeilen";
import { istAn, schalterUmlegen } from "./strahl";
import "./strahl.css";

export function StrahlZeile() {
    const t = useTranslate();
    const [an, setAn] = useState(istAn);
    const [fehler, setFehler] = useState<string | null>(null);
    const umlegen = () => {
        const neu = !an;
        setAn(neu);
        setFehler(null);
        void schalterUmlegen(neu).then((r) => {
            setAn(r.an);
            setFehler(r.fehler);
        });
    };
    return (
        <>
            <Zeile titel={t("strahl.titel")} hinweis={t("strahl.hinweis")}>
                <button role="switch" aria-checked={an} aria-label={t("strahl.schalter")} className={an ? "schalter an" : "schalter"} onClick={umlegen}>
                    <span />
                </button>
            </Zeile>
            {fehler && (
                <p className="strahl-zeilen-fehler" role="alert">
                    {fehler}
                </p>
            )}
        </>
    );
}

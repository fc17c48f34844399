// The notice on light effects with its switch for calm light effects, short or long.
import { useState } from "react";
import { lichtRuhig } from "../../shared/ruhig";
import { useTranslate } from "../../shared/texte/useTranslate";
import { lichtRuhigSchalten } from "./licht";
import "./rechtliches.css";

export function LichtHinweis({ kurz = false, onChange }: { kurz?: boolean; onChange?: (ruhig: boolean) => void }) {
    const t = useTranslate();
    const [ruhig, setRuhig] = useState(lichtRuhig);
    return (
        <div className={`licht-hinweis${kurz ? " kurz" : ""}`}>
            <p>
                <strong>{t("licht.titel")}</strong> {t(kurz ? "licht.kurz" : "licht.text")}
            </p>
            <label className="licht-schalter">
                <input
                    type="checkbox"
                    checked={ruhig}
                    onChange={(e) => {
                        const an = e.target.checked;
                        lichtRuhigSchalten(an);
                        setRuhig(an);
                        onChange?.(an);
                    }}
                />
                {t("licht.schalter")}
            </label>
        </div>
    );
}

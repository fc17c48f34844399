// A character card of the first step: the character asleep, its name, description and wake button. The 3D
// figures show their picture through `Figur3dBild`, the one place their view goes.
import type { CSSProperties } from "react";
import { css, figurFarbe } from "../../shared/figurFarben";
import { useTranslate } from "../../shared/texte/useTranslate";
import { displayName } from "../chat/persona";
import { ist3D } from "../figur/bewegungen";
import { FigurBild } from "../figur/OverlayFigur";

/** Card accents: Quonda red and Vude blue; the others their own colour. */
const AKZENT: Record<string, string> = { quonda: "#ff5d6c", nova: "#5b9dff" };

export function Figur3dBild({ figur, pose }: { figur: string; pose: string }) {
    return <FigurBild figur={figur} pose={pose} />;
}

export function FigurKarte({ figur, wecken, bald = false }: { figur: string; wecken?: () => void; bald?: boolean }) {
    const t = useTranslate();
    const name = figur === "licht" ? t("pers.licht") : displayName(figur);
    const stil = { "--akzent": AKZENT[figur] ?? css(figurFarbe(figur)) } as CSSProperties;
    return (
        <div className={`ob-karte${bald ? " bald" : ""}`} style={stil} aria-disabled={bald || undefined}>
            <div className="ob-karte-bild">
                {figur === "licht" ? <span className="ob-licht" aria-hidden="true" /> : ist3D(figur) ? <Figur3dBild figur={figur} pose="schlafen" /> : <FigurBild figur={figur} pose="schlafen" />}
            </div>
            <h3>{name}</h3>
            <p>{t(`pers.${figur}.desc`)}</p>
            {bald ? (
                <span className="ob-bald">{t("ob.soon")}</span>
            ) : (
                <button className="haupt" onClick={wecken}>
                    {t("ob.wakeBtn", { name })}
                </button>
            )}
        </div>
    );
}

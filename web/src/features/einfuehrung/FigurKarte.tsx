// A character card of the first step: the character asleep, its name, description and wake button. The 3D
// figures show their picture through `Figur3dBild`, the one place their view goes.
import type { CSSProperties } from "react";
import { css, figurFarbe } from "../../shared/figurFarben";
import { useTranslate } from "../../shared/texte/useTranslate";
import { displayName } from "../chat/persona";
import { ist3D } from "../figur/bewegungen";
import { ownFigure, posePicture } from "../eigeneFiguren/register";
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

/** The own figure's card: making a new one, or the chosen own figure with its picture, wake and edit buttons. */
export function EigeneFigurKarte({ gewaehlt, oeffnen, wecken }: { gewaehlt: string; oeffnen: (figurId?: string) => void; wecken: (id: string) => void }) {
    const t = useTranslate();
    const eigene = ownFigure(gewaehlt);
    const stil = { "--akzent": eigene?.aura.art === "aura" && /^#[0-9a-f]{6}$/i.test(eigene.aura.farbe) ? eigene.aura.farbe : "#7fb7ff" } as CSSProperties;
    if (!eigene)
        return (
            <div className="ob-karte eigene" style={stil}>
                <div className="ob-karte-bild ob-eigene-plus" aria-hidden="true">
                    ＋
                </div>
                <h3>{t("ob.own")}</h3>
                <p>{t("ob.ownSub")}</p>
                <button className="haupt" onClick={() => oeffnen()}>
                    {t("ob.ownBtn")}
                </button>
            </div>
        );
    const name = eigene.name || t("ob.own");
    return (
        <div className="ob-karte eigene" style={stil}>
            <div className="ob-karte-bild">
                <img className="figur-bild pose" src={posePicture(eigene.id, "steht")} alt="" data-figur={eigene.id} draggable={false} />
            </div>
            <h3>{name}</h3>
            <p>{t("ob.ownSub")}</p>
            <button className="haupt" onClick={() => wecken(eigene.id)}>
                {t("ob.wakeBtn", { name })}
            </button>
            <button onClick={() => oeffnen(eigene.id)}>{t("ob.ownEdit", { name })}</button>
        </div>
    );
}

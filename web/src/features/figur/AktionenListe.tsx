// The actions menu ("Avatar-Aktionen"): each entry shows the figure doing it and sets it going.
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { ist3D, frameUrl } from "./bewegungen";
import { aktionenFuer, aktionWaehlen, type Aktion } from "./aktionen";
import { hatBewegungsBilder, hatPosenBild, useKatalog } from "./katalog";
import { posenBildUrl } from "./OverlayFigur";
import { ownFigure, posePicture } from "../eigeneFiguren/register";
import { Silhouette } from "./Silhouette";

function AktionsBild({ figur, a }: { figur: string; a: Aktion }) {
    useKatalog();
    const name = a.pose === "fangspiel" ? "zappeln" : a.braucht;
    if (name && a.bild && !ist3D(figur) && hatBewegungsBilder(figur, name))
        return <img className="figur-bild" src={frameUrl(figur, name, a.bild)} alt="" />;
    if (ownFigure(figur)) return <img className="figur-bild eigen" src={posePicture(figur, a.pose === "fangspiel" ? "zappeln" : a.pose)} data-figur={figur} alt="" />;
    if (hatPosenBild(figur, a.pose)) return <img className="figur-bild" src={posenBildUrl(figur, a.pose)} alt="" />;
    return <Silhouette figur={figur} />;
}

/** `onAction` takes the chosen pose in place of the figure's own action handling (the onboarding's island). */
export function AktionenListe({ schliessen, fangspiel, onAction }: { schliessen: () => void; fangspiel?: boolean; onAction?: (pose: string) => void }) {
    const t = useTranslate();
    const figur = useAppStore((s) => s.companion);
    return (
        <div className="aktionen-liste" role="menu" aria-label="Avatar-Aktionen">
            <h3>{t("ui.avatarActions")}</h3>
            <div className="aktionen-raster">
                {aktionenFuer(figur, { fangspiel }).map((a) => (
                    <button
                        key={a.pose}
                        role="menuitem"
                        onClick={() => {
                            if (onAction) onAction(a.pose);
                            else aktionWaehlen(a);
                            schliessen();
                        }}
                    >
                        <span className="aktion-bild">
                            <AktionsBild figur={figur} a={a} />
                        </span>
                        {a.label}
                    </button>
                ))}
            </div>
        </div>
    );
}

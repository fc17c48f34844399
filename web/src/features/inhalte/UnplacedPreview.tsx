// A look at a thought that lies on no board, with putting it back and deleting it for good.
import { useEffect, useState } from "react";
import { convertFileSrc } from "../../bridge";
import { useTranslate } from "../../shared/texte/useTranslate";
import { objectContent, type DrawingMeta, type ObjectContent, type ObjectEntry } from "../daten/inhalte";
import { Schleier } from "./Schleier";

/** The stroke as an SVG path in its own box, shifted by its origin. */
export function strichPfad(d: DrawingMeta): string {
    return d.points.map(([x, y], i) => `${i === 0 ? "M" : "L"}${x - d.originX} ${y - d.originY}`).join(" ");
}

function Vorschau({ inhalt, titel }: { inhalt: ObjectContent; titel: string }) {
    const d = inhalt.drawing;
    if (inhalt.kind === "drawing" && d)
        return (
            <svg className="inhalt-zeichnung" viewBox={`-12 -12 ${d.naturalW + 24} ${d.naturalH + 24}`}>
                <path d={strichPfad(d)} fill="none" stroke="#ff3b30" strokeWidth={d.strokeWidth} strokeLinecap="round" strokeLinejoin="round" />
            </svg>
        );
    if (inhalt.path && inhalt.kind === "image") return <img className="inhalt-medium" alt={titel} src={convertFileSrc(inhalt.path)} />;
    if (inhalt.path && inhalt.kind === "video") return <video className="inhalt-medium" controls src={convertFileSrc(inhalt.path)} />;
    if (inhalt.path && inhalt.kind === "audio") return <audio controls src={convertFileSrc(inhalt.path)} />;
    return <p className="inhalt-text">{inhalt.text || titel}</p>;
}

export interface UnplacedPreviewProps {
    eintrag: ObjectEntry;
    kannZuruecklegen: boolean;
    onPutBack: () => void;
    onDeleteForever: () => void;
    onClose: () => void;
}

export function UnplacedPreview({ eintrag, kannZuruecklegen, onPutBack, onDeleteForever, onClose }: UnplacedPreviewProps) {
    const t = useTranslate();
    const [inhalt, setInhalt] = useState<ObjectContent | null | undefined>(undefined);
    useEffect(() => {
        let aktiv = true;
        objectContent(eintrag.objectId).then(
            (i) => aktiv && setInhalt(i),
            (e: unknown) => console.error("Inhalt laden:", e),
        );
        return () => {
            aktiv = false;
        };
    }, [eintrag.objectId]);
    return (
        <Schleier titel={eintrag.titel} onAbbrechen={onClose}>
            <div className="inhalt-vorschau">
                {inhalt === undefined ? <p className="notiz">{t("ui.checkingWhere")}</p> : inhalt ? <Vorschau inhalt={inhalt} titel={eintrag.titel} /> : <p className="inhalt-text">{eintrag.titel}</p>}
            </div>
            <div className="inhalt-knoepfe">
                <button onClick={onClose}>{t("ui.cancel")}</button>
                <button disabled={!kannZuruecklegen} title={kannZuruecklegen ? t("side.putBack") : t("side.openFirst")} onClick={onPutBack}>
                    {t("ui.putBackShort")}
                </button>
                <button className="gefahr" onClick={onDeleteForever}>
                    {t("ui.deleteForever")}
                </button>
            </div>
        </Schleier>
    );
}

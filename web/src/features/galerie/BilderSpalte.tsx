// The chat's pictures column: the current area's pictures and its world picture, newest first; each opens
// the viewer over all of them.
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { BildDatei } from "./BildDatei";
import { mitWeltbild } from "./eintraege";
import { aktuellerBereich } from "./wachsen";
import "./galerie.css";

export function BilderSpalte() {
    const t = useTranslate();
    const bilder = useAppStore((s) => s.areaImages);
    useAppStore((s) => s.orbitNodes);
    useAppStore((s) => s.activeConversation?.id);
    const oeffneBild = useAppStore((s) => s.oeffneBild);
    const bereich = aktuellerBereich(useAppStore);
    const alle = mitWeltbild(bereich ? bilder.filter((b) => b.nodeId === bereich.id) : [], bereich);
    if (alle.length === 0) return <p className="leer">{t("ui.noImagesWand")}</p>;
    const icon = typeof bereich?.icon === "string" ? bereich.icon : "🖼️";
    return (
        <div className="bilder-spalte">
            {alle.map((b, i) => (
                <button key={b.id} className="bilder-spalte-bild" title={b.description || b.prompt || t("ui.showImage")} onClick={() => oeffneBild(alle, i)}>
                    <BildDatei eintrag={b} icon={icon} lazy />
                </button>
            ))}
        </div>
    );
}

// The import popover: the open area's gallery (🤖 made here, 📎 imported), a click puts a picture on the
// board; below it the imports of a picture or a video or sound from the computer.
import { useEffect, useState } from "react";
import { convertFileSrc } from "../../bridge";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { istWeltbild } from "../galerie/eintraege";
import { bereichsBilderNeuLaden } from "../galerie/wachsen";
import { bildAblegen } from "./ablegen";
import { bildImportieren, medienImportieren } from "./einlesen";
import { aktuellerBereich } from "./tafel";

const ABZEICHEN: Record<string, string> = { generated: "🤖", imported: "📎" };

export function ImportPopover({ schliessen }: { schliessen: () => void }) {
    const t = useTranslate();
    const bereich = aktuellerBereich();
    const bilder = useAppStore((s) => s.areaImages).filter((b) => b.nodeId === bereich?.id && !istWeltbild(b) && !b.video);
    const [laeuft, setLaeuft] = useState(false);
    const [fehler, setFehler] = useState<string | null>(null);
    useEffect(() => {
        if (bereich) void bereichsBilderNeuLaden(bereich.id);
    }, [bereich?.id]);

    const holen = async (was: () => Promise<boolean>) => {
        setLaeuft(true);
        setFehler(null);
        try {
            if (await was()) schliessen();
        } catch (e) {
            setFehler(String(e));
        }
        setLaeuft(false);
    };

    return (
        <div className="wb-import">
            <h3>{t("wb.import")}</h3>
            {bilder.length === 0 ? (
                <p className="wb-pop-hinweis">{t("ui.noImagesImport")}</p>
            ) : (
                <div className="wb-galerie" role="list">
                    {bilder.map((b) => (
                        <button
                            key={b.id}
                            role="listitem"
                            className="wb-galerie-bild"
                            title={b.prompt ?? ""}
                            onClick={() => {
                                bildAblegen(b.path);
                                schliessen();
                            }}
                        >
                            <img alt={b.prompt ?? ""} loading="lazy" draggable={false} src={convertFileSrc(b.path)} />
                            {ABZEICHEN[b.source] && (
                                <span className="wb-abzeichen" title={t(b.source === "generated" ? "wb.badgeGenerated" : "wb.badgeImported")}>
                                    {ABZEICHEN[b.source]}
                                </span>
                            )}
                        </button>
                    ))}
                </div>
            )}
            <button className="wb-pop-breit" disabled={laeuft} onClick={() => void holen(bildImportieren)}>
                {t("wb.importImageFile")}
            </button>
            <button className="wb-pop-breit" disabled={laeuft} onClick={() => void holen(medienImportieren)}>
                {t("wb.importMediaFile")}
            </button>
            {fehler && <p className="wb-pop-fehler">{fehler}</p>}
        </div>
    );
}

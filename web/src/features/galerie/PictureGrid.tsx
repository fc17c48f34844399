// The day-grouped picture grid of the gallery and the chronicle: lazy tiles with a badge for painted and
// imported pictures, a video's first frame with "▶", and the area's name under each tile.
import { convertFileSrc } from "../../bridge";
import { useTranslate } from "../../shared/texte/useTranslate";
import type { AreaImage } from "../../store/types";
import { BildDatei } from "./BildDatei";
import { nachTagen } from "./eintraege";
import "./galerie.css";

export interface PictureGridProps {
    eintraege: AreaImage[];
    onOpen: (e: AreaImage) => void;
    bereichName: (nodeId: string) => { label: string; icon: string } | null;
    onBereich: (nodeId: string) => void;
    auswahl?: ReadonlySet<string>;
    gross?: boolean;
}

export function PictureGrid({ eintraege, onOpen, bereichName, onBereich, auswahl, gross }: PictureGridProps) {
    const t = useTranslate();
    return (
        <div className={`bild-raster${gross ? " gross" : ""}`}>
            {nachTagen(eintraege).map((tag, i) => (
                <section key={`${tag.label}-${i}`} className="bild-tag">
                    <h4>{tag.label}</h4>
                    <div className="bild-kacheln">
                        {tag.eintraege.map((e) => {
                            const bereich = bereichName(e.nodeId);
                            const gewaehlt = auswahl?.has(e.id) ?? false;
                            const tipp = e.description || e.prompt || t("ui.showImage");
                            return (
                                <figure key={e.id} className={`bild-zelle${gewaehlt ? " gewaehlt" : ""}`}>
                                    <button className="bild-knopf" title={tipp} aria-pressed={auswahl ? gewaehlt : undefined} onClick={() => onOpen(e)}>
                                        {e.video ? (
                                            <>
                                                <video src={`${convertFileSrc(e.path)}#t=0.1`} preload="metadata" muted />
                                                <span className="bild-play" aria-hidden="true">
                                                    ▶
                                                </span>
                                            </>
                                        ) : (
                                            <BildDatei eintrag={e} icon={bereich?.icon ?? "🖼️"} lazy />
                                        )}
                                        {e.source === "generated" && (
                                            <span className="bild-marke" title={t("ui.aiGenerated")}>
                                                🤖
                                            </span>
                                        )}
                                        {e.source === "imported" && (
                                            <span className="bild-marke" title={t("ui.imported")}>
                                                📥
                                            </span>
                                        )}
                                        {auswahl && (
                                            <span className="bild-haken" aria-hidden="true">
                                                {gewaehlt ? "✓" : ""}
                                            </span>
                                        )}
                                    </button>
                                    {bereich && (
                                        <button className="bild-bereich" title={t("galerie.zuInsel")} onClick={() => onBereich(e.nodeId)}>
                                            {bereich.icon} {bereich.label}
                                        </button>
                                    )}
                                </figure>
                            );
                        })}
                    </div>
                </section>
            ))}
        </div>
    );
}

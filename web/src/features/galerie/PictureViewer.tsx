// The picture viewer over everything: one picture large with its prompt, source photo and meta line, arrow keys
// and buttons to step (wrapping around), and the actions background, save, file manager and remove.
import { useEffect, useState } from "react";
import { invoke } from "../../bridge";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { AreaImage } from "../../store/types";
import { deleteAreaImage } from "../daten/db";
import { BildDatei } from "./BildDatei";
import { istWeltbild } from "./eintraege";
import { bildSpeichern } from "./speichern";
import { antwortZeigen } from "./starter";
import { aktuellerBereich, bereichsBilderNeuLaden, growAreaImage, setAreaBackground } from "./wachsen";
import "./galerie.css";

const PROMPT_KURZ = 90;
export const GALERIE_EREIGNIS = "quonda-galerie";

function zeitText(e: AreaImage): string {
    const iso = e.createdAt.includes("T") ? e.createdAt : `${e.createdAt.replace(" ", "T")}Z`;
    const d = new Date(iso);
    return Number.isNaN(d.getTime()) ? "" : d.toLocaleString("de-DE", { dateStyle: "medium", timeStyle: "short" });
}

export function PictureViewer() {
    const t = useTranslate();
    const ansicht = useAppStore((s) => s.bildAnsicht);
    const nodes = useAppStore((s) => s.orbitNodes);
    const schliessen = useAppStore((s) => s.schliesseBild);
    const blaettern = useAppStore((s) => s.blaettereBild);
    const [promptOffen, setPromptOffen] = useState(false);
    const bild = ansicht ? ansicht.bilder[ansicht.index] : undefined;

    useEffect(() => setPromptOffen(false), [bild?.id]);

    useEffect(() => {
        if (!ansicht) return;
        const taste = (e: KeyboardEvent) => {
            if (e.key === "Escape") schliessen();
            else if (e.key === "ArrowLeft") blaettern(-1);
            else if (e.key === "ArrowRight") blaettern(1);
            else return;
            e.preventDefault();
            e.stopImmediatePropagation();
        };
        window.addEventListener("keydown", taste, true);
        return () => window.removeEventListener("keydown", taste, true);
    }, [ansicht !== null, schliessen, blaettern]);

    if (!ansicht || !bild) return null;
    const anzahl = ansicht.bilder.length;
    const welt = istWeltbild(bild);
    const node = nodes.find((n) => n.id === bild.nodeId);
    const aktuell = aktuellerBereich(useAppStore);
    const prompt = bild.prompt ?? "";
    const lang = [...prompt].length > PROMPT_KURZ;
    const herkunft = bild.source === "generated" ? t("ui.aiGenerated") : bild.source === "screenshot" ? t("action.screenshot") : t("ui.imported");

    const entfernen = async () => {
        try {
            await deleteAreaImage(bild.id);
        } catch (error) {
            console.error("Bild entfernen:", error);
            return;
        }
        await bereichsBilderNeuLaden(bild.nodeId);
        window.dispatchEvent(new CustomEvent(GALERIE_EREIGNIS));
        const rest = ansicht.bilder.filter((b) => b.id !== bild.id);
        if (rest.length === 0) schliessen();
        else useAppStore.getState().setBildAnsicht({ bilder: rest, index: Math.min(ansicht.index, rest.length - 1) });
    };

    const nochmalOhne = () => {
        schliessen();
        if (node) void growAreaImage(node, bild.prompt ?? undefined, true).then((antwort) => antwort && antwortZeigen(antwort));
    };

    return (
        <div className="bild-betrachter" role="dialog" aria-label={t("ui.showImage")} onClick={(e) => e.target === e.currentTarget && schliessen()}>
            {anzahl > 1 && (
                <button className="bild-pfeil links" aria-label="←" onClick={() => blaettern(-1)}>
                    ‹
                </button>
            )}
            <div className="bild-buehne">
                <BildDatei eintrag={bild} icon={typeof node?.icon === "string" ? node.icon : "🖼️"} className="bild-gross" />
                <div className="bild-unter">
                    {welt && (
                        <p>
                            <b>{t("ui.worldImage")}</b> {t("ui.worldImageHint")}
                        </p>
                    )}
                    {prompt && (
                        <p className="bild-prompt">
                            {lang && !promptOffen ? `${[...prompt].slice(0, PROMPT_KURZ).join("")}…` : prompt}{" "}
                            {lang && <button className="klein" onClick={() => setPromptOffen(!promptOffen)}>{promptOffen ? t("ui.hidePrompt") : t("ui.showPrompt")}</button>}
                        </p>
                    )}
                    {bild.description && <p className="bild-beschreibung">{bild.description}</p>}
                    {bild.sourcePath && (
                        <div className="bild-quelle">
                            <BildDatei eintrag={{ id: `${bild.id}-quelle`, path: bild.sourcePath }} icon="📷" className="bild-quelle-foto" />
                            <span>{t("ui.fromPhoto")}</span>
                            <button onClick={nochmalOhne}>{t("ui.againWithout")}</button>
                        </div>
                    )}
                    <p className="bild-meta">
                        {herkunft}
                        {!welt && ` · ${zeitText(bild)}`}
                        {anzahl > 1 && ` · ${ansicht.index + 1}/${anzahl}`}
                    </p>
                    <div className="bild-aktionen">
                        {aktuell && aktuell.id === bild.nodeId && !bild.video && (
                            <button onClick={() => void setAreaBackground(welt ? null : bild.path)}>{t("ui.setAsBackground")}</button>
                        )}
                        {!welt && <button onClick={() => void bildSpeichern(bild.path)}>{t("ui.saveImage")}</button>}
                        {!welt && (
                            <button onClick={() => void invoke("reveal_in_finder", { path: bild.path }).catch((e: unknown) => console.error("Im Dateimanager zeigen:", e))}>
                                {t("ui.showInFinder")}
                            </button>
                        )}
                        {!welt && (
                            <button className="gefahr" title={t("ui.imageRemoved")} onClick={() => void entfernen()}>
                                {t("ui.removeFromArea")}
                            </button>
                        )}
                        <button onClick={schliessen}>{t("galerie.zu")}</button>
                    </div>
                </div>
            </div>
            {anzahl > 1 && (
                <button className="bild-pfeil rechts" aria-label="→" onClick={() => blaettern(1)}>
                    ›
                </button>
            )}
        </div>
    );
}

// The picture section of the area editor: paint a new picture, let it grow from the conversation, take an own
// cover, show the cover in the file manager, and where the pictures lie.
import { useEffect, useState } from "react";
import { dialog, invoke } from "../../bridge";
import { translate } from "../../shared/texte/sprachen";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { addAreaImage, updateNodeCover } from "../daten/db";
import { neuLaden } from "../orbit/navigation";
import { BILD_ENDUNGEN } from "./BildQuellePanel";
import { dateiname } from "./eintraege";
import { bereichsBilderNeuLaden, growAreaImage } from "./wachsen";
import "./galerie.css";

export function BildAbschnitt({ node }: { node: OrbitNode }) {
    const t = useTranslate();
    const [laeuft, setLaeuft] = useState(false);
    const [notiz, setNotiz] = useState<string | null>(null);
    const [ordner, setOrdner] = useState<string | null>(null);
    const cover = typeof node.coverPath === "string" && node.coverPath ? node.coverPath : null;

    useEffect(() => {
        invoke("covers_dir")
            .then(setOrdner)
            .catch(() => setOrdner(null));
    }, []);

    const wachsen = async (prompt?: string) => {
        setLaeuft(true);
        setNotiz(null);
        const antwort = await growAreaImage(node, prompt);
        setLaeuft(false);
        setNotiz(antwort);
    };

    const eigenesCover = async () => {
        try {
            const src = await dialog.open({ filters: [{ name: "Bilder", extensions: BILD_ENDUNGEN }] });
            if (!src) return;
            const path = await invoke("import_image", { nodeId: node.id, src });
            await addAreaImage(node.id, path, dateiname(src), "imported");
            await updateNodeCover(node.id, path);
            await neuLaden();
            await bereichsBilderNeuLaden(node.id);
        } catch (error) {
            console.error("Eigenes Cover setzen fehlgeschlagen:", error);
            setNotiz(translate(useAppStore.getState().language, "msg.imgFail", { fehler: String(error) }));
        }
    };

    return (
        <div className="bild-abschnitt">
            <h4>Bild</h4>
            <div className="bild-abschnitt-knoepfe">
                <button disabled={laeuft} onClick={() => void wachsen(node.label)}>
                    {laeuft ? "Male …" : t("ui.newImage")}
                </button>
                <button disabled={laeuft} title={t("ui.paintFromChat")} onClick={() => void wachsen()}>
                    {laeuft ? "Male …" : t("ui.grow")}
                </button>
                <button title={t("ui.ownCoverLong")} onClick={() => void eigenesCover()}>
                    {t("ui.ownCover")}
                </button>
                {cover && <button onClick={() => void invoke("reveal_in_finder", { path: cover }).catch((e: unknown) => console.error("Im Dateimanager zeigen:", e))}>{t("ui.showInFinder")}</button>}
            </div>
            {notiz && <p className="hinweis">{notiz}</p>}
            {ordner && (
                <p className="bild-ordner">
                    Bilder liegen in: <code>{ordner}</code>
                </p>
            )}
        </div>
    );
}

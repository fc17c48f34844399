// The picture-source choice of the settings: how the islands' pictures come about, how strongly a photo is
// changed, and the pool of own photos with its import (each photo described by a model that can see).
import { useCallback, useEffect, useState } from "react";
import { dialog, invoke } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { ImageSourceMode, PoolImage } from "../../store/types";
import { photoKeywords } from "../chat/auftraege";
import { provider } from "../chat/provider";
import { addPoolImage, deletePoolImage, getSetting, loadPool, setSetting } from "../daten/db";
import { BildDatei } from "./BildDatei";
import { DIORAMEN_EREIGNIS } from "./dioramen";
import { dateiname } from "./eintraege";
import "./galerie.css";

const MODI: { id: ImageSourceMode; text: string; tipp?: string }[] = [
    { id: "model", text: "ui.imageModel" },
    { id: "own", text: "ui.ownPhotos" },
    { id: "both", text: "ui.both" },
    { id: "diorama", text: "ui.diorama", tipp: "ui.dioramaHint" },
    { id: "none", text: "ui.noImages", tipp: "ui.noImagesHint" },
];
const STAERKEN = ["foto", "mitte", "frei"] as const;
export const BILD_ENDUNGEN = ["png", "jpg", "jpeg", "webp", "gif", "bmp"];

/** Stores the image source and, for "diorama", starts drawing the missing dioramas. */
export function bildQuelleSetzen(modus: ImageSourceMode): void {
    useAppStore.getState().setImageSourceMode(modus);
    setSetting(EINSTELLUNG.imageSource, modus).catch((e: unknown) => console.error("Bildquelle speichern:", e));
    if (modus === "diorama") window.dispatchEvent(new CustomEvent(DIORAMEN_EREIGNIS));
}

/** Imports the files into the pool one by one; `schritt` hears "i/n" before each. */
export async function fotosImportieren(pfade: string[], schritt: (i: number, n: number) => void): Promise<void> {
    for (const [i, src] of pfade.entries()) {
        schritt(i + 1, pfade.length);
        try {
            const path = await invoke("import_image", { nodeId: "pool", src });
            const caption = (await photoKeywords(path)) ?? dateiname(src);
            await addPoolImage(path, caption);
        } catch (error) {
            console.error("Foto-Pool-Import:", error);
        }
    }
}

/** The pool: the add button with its count and the thumbnails with their remove buttons. */
export function FotoPool() {
    const t = useTranslate();
    const [pool, setPool] = useState<PoolImage[]>([]);
    const [schritt, setSchritt] = useState<string | null>(null);
    const laden = useCallback(() => {
        loadPool()
            .then(setPool)
            .catch((e: unknown) => console.error("Foto-Pool laden:", e));
    }, []);
    useEffect(laden, [laden]);

    const hinzufuegen = async () => {
        const gewaehlt = await dialog.open({ multiple: true, filters: [{ name: "Bilder", extensions: BILD_ENDUNGEN }] }).catch(() => null);
        if (!gewaehlt || gewaehlt.length === 0) return;
        await fotosImportieren(gewaehlt, (i, n) => setSchritt(`Beschreibe Bild ${i}/${n} …`));
        setSchritt(null);
        laden();
    };
    const entfernen = async (id: string) => {
        await deletePoolImage(id).catch((e: unknown) => console.error("Foto-Pool entfernen:", e));
        laden();
    };

    return (
        <div className="foto-pool">
            <button className="haupt" disabled={schritt !== null} onClick={() => void hinzufuegen()}>
                {schritt ?? t("ui.addPhotos", { n: pool.length })}
            </button>
            {pool.length > 0 && (
                <div className="foto-pool-raster">
                    {pool.map((p) => (
                        <figure key={p.id} title={p.caption ?? ""}>
                            <BildDatei eintrag={p} icon="📷" />
                            <button className="foto-weg" title={t("ui.removeFromPool")} aria-label={t("ui.removeFromPool")} onClick={() => void entfernen(p.id)}>
                                ✕
                            </button>
                        </figure>
                    ))}
                </div>
            )}
        </div>
    );
}

/** The five ways and, for "both", the strength; `kompakt` leaves out the explanations (onboarding). */
export function BildQuelleWahl() {
    const t = useTranslate();
    const modus = useAppStore((s) => s.imageSourceMode);
    const ohneModell = useAppStore((s) => s.providerStatus !== "available");
    const [staerke, setStaerke] = useState("mitte");
    const [sehen, setSehen] = useState<string | null>(null);
    useEffect(() => {
        getSetting(EINSTELLUNG.imgStaerke)
            .then((v) => v && (STAERKEN as readonly string[]).includes(v) && setStaerke(v))
            .catch(() => {});
        provider
            .visionModelName()
            .then(setSehen)
            .catch(() => setSehen(null));
    }, []);
    const staerkeSetzen = (s: string) => {
        setStaerke(s);
        setSetting(EINSTELLUNG.imgStaerke, s).catch((e: unknown) => console.error("Bildstärke speichern:", e));
    };
    return (
        <div className="bildquelle">
            <p className="bildquelle-frage">{t("ui.imagesHowQ")}</p>
            <div className="bildquelle-knoepfe" role="radiogroup">
                {MODI.map((m) => (
                    <button key={m.id} role="radio" aria-checked={modus === m.id} className={modus === m.id ? "aktiv" : ""} title={m.tipp ? t(m.tipp) : undefined} onClick={() => bildQuelleSetzen(m.id)}>
                        {t(m.text)}
                    </button>
                ))}
            </div>
            {modus === "both" && (
                <div className="bildquelle-staerke">
                    <p>{t("bst.title")}</p>
                    <div className="bildquelle-knoepfe" role="radiogroup">
                        {STAERKEN.map((s) => (
                            <button key={s} role="radio" aria-checked={staerke === s} className={staerke === s ? "aktiv" : ""} onClick={() => staerkeSetzen(s)}>
                                {t(`bst.${s}`)}
                            </button>
                        ))}
                    </div>
                    <p className="bildquelle-hinweis">{t("bst.hint")}</p>
                </div>
            )}
            {(modus === "own" || modus === "both") && (
                <>
                    <p className="bildquelle-hinweis">
                        {t("src.describe")} {t(modus === "own" ? "src.own" : "src.both")} {t("src.vision")} ({t("ui.visionModel")}: {sehen ?? "—"}).
                        {ohneModell && <> {t("src.noModel")}</>}
                    </p>
                    <FotoPool />
                </>
            )}
        </div>
    );
}

export function BildQuellePanel() {
    return <BildQuelleWahl />;
}

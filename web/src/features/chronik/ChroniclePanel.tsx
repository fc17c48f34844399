// The chronicle: the trail of what the user made and where, newest first and grouped by day; a row jumps to
// its area while that area still exists.
import { useCallback, useEffect, useState } from "react";
import { dialog } from "../../bridge";
import { dbZeit, uhrzeit } from "../../shared/zeit";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { clearChronicle, loadChronicle, type ChronikEintrag } from "../daten/chronik";
import { loadAllAreaImages } from "../daten/db";
import { PictureGrid } from "../galerie/PictureGrid";
import type { AreaImage } from "../../store/types";
import { selectNode } from "../orbit/navigation";
import { ereignisArt, nachTagen } from "./arten";
import "./chronik.css";

const ALTER_TAGE = 30;

/** All pictures of all areas in the large day grid; a picture opens the viewer, an island name its area. */
function ChronikBilder() {
    const t = useTranslate();
    const nodes = useAppStore((s) => s.orbitNodes);
    const oeffneBild = useAppStore((s) => s.oeffneBild);
    const [bilder, setBilder] = useState<AreaImage[] | null>(null);
    useEffect(() => {
        loadAllAreaImages()
            .then(setBilder)
            .catch((e: unknown) => {
                console.error("Bilder laden:", e);
                setBilder([]);
            });
    }, []);
    if (bilder === null) return <p className="chronik-notiz">{t("ui.loading")}</p>;
    if (bilder.length === 0) return <p className="chronik-leer">{t("galerie.leer")}</p>;
    const bereich = (id: string) => {
        const n = nodes.find((k) => k.id === id);
        return n ? { label: n.label, icon: typeof n.icon === "string" ? n.icon : "●" } : null;
    };
    return (
        <div className="chronik">
            <PictureGrid
                gross
                eintraege={bilder}
                bereichName={bereich}
                onOpen={(e) => oeffneBild(bilder, bilder.indexOf(e))}
                onBereich={(id) => {
                    const n = nodes.find((k) => k.id === id);
                    if (n) void selectNode(n);
                }}
            />
        </div>
    );
}

export function ChroniclePanel() {
    const t = useTranslate();
    const [ansicht, setAnsicht] = useState<"liste" | "bilder">("liste");
    const reiter = (
        <div className="chronik-reiter" role="tablist">
            {(["liste", "bilder"] as const).map((a) => (
                <button key={a} role="tab" aria-selected={ansicht === a} className={ansicht === a ? "aktiv" : ""} onClick={() => setAnsicht(a)}>
                    {t(`galerie.ansicht.${a}`)}
                </button>
            ))}
        </div>
    );
    return (
        <>
            {reiter}
            {ansicht === "liste" ? <ChronikListe /> : <ChronikBilder />}
        </>
    );
}

function ChronikListe() {
    const t = useTranslate();
    const language = useAppStore((s) => s.language);
    const nodes = useAppStore((s) => s.orbitNodes);
    const [eintraege, setEintraege] = useState<ChronikEintrag[] | null>(null);

    const laden = useCallback(async () => {
        try {
            setEintraege(await loadChronicle());
        } catch (e) {
            console.error("Chronik laden:", e);
            setEintraege([]);
        }
    }, []);
    useEffect(() => void laden(), [laden]);

    const loeschen = async (tage?: number) => {
        const frage = tage === undefined ? t("chr.clearAll") : t("chr.clearOld", { tage });
        try {
            if (!(await dialog.confirm(frage, { title: "Chronik", kind: "warning" }))) return;
            await clearChronicle(tage);
        } catch (e) {
            console.error("Chronik löschen:", e);
        }
        await laden();
    };

    if (eintraege === null) return <p className="chronik-notiz">{t("ui.loading")}</p>;
    if (eintraege.length === 0) return <p className="chronik-leer">{t("chr.leer")}</p>;
    return (
        <div className="chronik">
            <p className="chronik-notiz">{t("ui.trail")}</p>
            <div className="chronik-knoepfe">
                <button onClick={() => void loeschen(ALTER_TAGE)}>{t("ui.deleteOlder30")}</button>
                <button className="gefahr" onClick={() => void loeschen()}>
                    {t("ui.clearChronicle")}
                </button>
            </div>
            {nachTagen(eintraege, Date.now(), language).map((g, i) => (
                <section key={`${g.tag}-${i}`} className="chronik-tag">
                    <h4>{g.tag}</h4>
                    {g.eintraege.map((e) => {
                        const node = e.nodeId ? nodes.find((n) => n.id === e.nodeId) : undefined;
                        const art = ereignisArt(e.kind);
                        const ms = dbZeit(e.createdAt);
                        return (
                            <button
                                key={e.id}
                                className={`chronik-zeile${node ? "" : " gone"}`}
                                aria-disabled={!node}
                                title={node ? t("chr.jump", { label: e.areaLabel }) : t("chr.gone")}
                                onClick={() => node && void selectNode(node)}
                            >
                                <span className="zeit">{Number.isFinite(ms) ? uhrzeit(ms) : ""}</span>
                                <span className="icon" aria-hidden="true">
                                    {art.icon}
                                </span>
                                <b>{e.areaLabel}</b>
                                <span className="detail">{e.detail || (art.label ? t(art.label) : "")}</span>
                            </button>
                        );
                    })}
                </section>
            ))}
        </div>
    );
}

// The Studio panel: status, installing and repairing the backend, the painting style, the picture source,
// the model catalogues, starting and stopping, and the images folder. Shown in the settings' painting group,
// in the onboarding and in the own-figure editor, always alike.
import { useCallback, useEffect, useState } from "react";
import { invoke } from "../../bridge";
import type { StudioStatus } from "../../bridge/commands";
import { MAL_STILE, malStil } from "../../shared/malStile";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { applyPersona, charPropsLesen, defaultProps } from "../chat/persona";
import { BildModelle } from "./BildModelle";
import { useStudioFortschritt } from "./hooks";
import { Meldung } from "./Karte";
import { elemente, nachFortschritt, statusKey } from "./studioStatus";
import { VideoModelle } from "./VideoModelle";
import "./studio.css";

export const STATUS_TAKT_MS = 4000;

type Befehl = "studio_install" | "studio_reparieren" | "studio_start" | "studio_stop";

/** Stores the painting style of the current figure and rebuilds its persona. */
export async function malStilWaehlen(id: string): Promise<void> {
    const companion = useAppStore.getState().companion;
    const map = await charPropsLesen();
    const eintrag = map[companion] ?? defaultProps(companion);
    await applyPersona(companion, { map, props: { ...eintrag, imageStyle: id } });
}

export function MalStilWahl() {
    const t = useTranslate();
    const aktuell = malStil(useAppStore((s) => s.imageStyle)).id;
    return (
        <div className="einstellung-abschnitt mal-stil">
            <h4>{t("sty.title")}</h4>
            <div className="wahl-reihe">
                {MAL_STILE.map((s) => (
                    <button
                        key={s.id}
                        className={s.id === aktuell ? "aktiv" : ""}
                        aria-pressed={s.id === aktuell}
                        onClick={() => void malStilWaehlen(s.id).catch((e: unknown) => console.error("Mal-Stil speichern:", e))}
                    >
                        {t(`sty.${s.id}`)}
                    </button>
                ))}
            </div>
            <p className="zeilen-hinweis">{t("sty.hint")}</p>
        </div>
    );
}

export function StudioPanel() {
    const t = useTranslate();
    const setPanel = useAppStore((s) => s.setPanel);
    const [status, setStatus] = useState<StudioStatus | null>(null);
    const [busy, setBusy] = useState(false);
    const [meldung, setMeldung] = useState<string | null>(null);

    const abfragen = useCallback(async () => {
        try {
            setStatus(await invoke("studio_status"));
        } catch (error) {
            console.error("Studio-Status fehlgeschlagen:", error);
        }
    }, []);
    useEffect(() => {
        void abfragen();
        const takt = setInterval(() => void abfragen(), STATUS_TAKT_MS);
        return () => clearInterval(takt);
    }, [abfragen]);
    useStudioFortschritt((p) => {
        const neu = nachFortschritt({ busy, meldung }, p);
        setBusy(neu.busy);
        setMeldung(neu.meldung);
        if (neu.abfragen) void abfragen();
    });

    const ausfuehren = async (cmd: Befehl) => {
        setBusy(true);
        setMeldung(null);
        try {
            await invoke(cmd);
            if (cmd === "studio_start") setMeldung("Studio startet … (erster Start dauert etwas)");
            if (cmd === "studio_stop") setMeldung("Studio gestoppt.");
            // Install and repair answer at once and report through "studio-progress" until a final stage.
            if (cmd === "studio_start" || cmd === "studio_stop") setBusy(false);
        } catch (error) {
            setMeldung(String(error));
            setBusy(false);
        }
        void abfragen();
    };
    const ordnerOeffnen = async () => {
        try {
            await invoke("reveal_in_finder", { path: await invoke("covers_dir") });
        } catch (error) {
            console.error("Bilder-Ordner öffnen:", error);
        }
    };

    const e = elemente(status);
    const laeuft = status?.running ?? false;
    return (
        <div className="studio-panel">
            <p className="zeilen-hinweis">{t("st.uses")}</p>
            <p className="studio-status">
                {t("ui.status")}:{" "}
                <strong className={`ampel-text ${laeuft ? "gut" : status?.installed ? "mittel" : "aus"}`}>{t(statusKey(status))}</strong>
            </p>
            {e.includes("installieren") && (
                <button className="haupt" disabled={busy} onClick={() => void ausfuehren("studio_install")}>
                    {t("ui.installComfy")}
                </button>
            )}
            {e.includes("reparieren") && (
                <div className="studio-reparatur">
                    <p className="studio-warnung">{t("st.reparaturNoetig")}</p>
                    <button className="haupt" disabled={busy} onClick={() => void ausfuehren("studio_reparieren")}>
                        {t("st.reparieren")}
                    </button>
                </div>
            )}
            <MalStilWahl />
            <button onClick={() => setPanel({ kind: "imagesource" })}>{t("ui.imageSource")}</button>
            {e.includes("kataloge") && (
                <>
                    <BildModelle />
                    <VideoModelle />
                </>
            )}
            <div className="knopf-reihe">
                {e.includes("starten") && (
                    <button className="haupt" disabled={busy} onClick={() => void ausfuehren("studio_start")}>
                        {t("ui.startPainting")}
                    </button>
                )}
                {e.includes("stoppen") && (
                    <button className="warnung" onClick={() => void ausfuehren("studio_stop")}>
                        {t("ui.stopPainting")}
                    </button>
                )}
                <button onClick={() => void ordnerOeffnen()}>{t("ui.openImagesFolder")}</button>
            </div>
            <Meldung text={meldung} />
            {e.includes("bereit") && <p className="zeilen-hinweis">{t("st.ready")}</p>}
        </div>
    );
}

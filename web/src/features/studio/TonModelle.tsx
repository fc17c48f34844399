// The sound model catalogue: the one sound model and its text encoder, loaded in that order where missing.
import { useCallback, useEffect, useState } from "react";
import { invoke } from "../../bridge";
import type { ModellListe } from "../../bridge/commands";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { Bewertung, KatalogKopf, Meldung, Rechte } from "./Karte";
import { hubAdresse, hubLaden } from "./hub";
import { istEndstufe, useRam, useStudioFortschritt } from "./hooks";
import { eineStelle, TON_MODELL, tonLadePlan } from "./katalog";

/** `schritt`: the number shown before the heading when the catalogue is a numbered step of a list. */
export function TonModelle({ schritt }: { schritt?: number }) {
    const t = useTranslate();
    const sprache = useAppStore((s) => s.language);
    const ram = useRam();
    const [liste, setListe] = useState<ModellListe>([[], null]);
    const [encoder, setEncoder] = useState(false);
    const [busy, setBusy] = useState(false);
    const [meldung, setMeldung] = useState<string | null>(null);

    const laden = useCallback(async () => {
        try {
            const [l, e] = await Promise.all([invoke("audio_models"), invoke("audio_clip_ready")]);
            setListe(l);
            setEncoder(e);
        } catch (error) {
            console.error("Ton-Modell-Liste fehlgeschlagen:", error);
        }
    }, []);
    useEffect(() => void laden(), [laden]);
    useStudioFortschritt((p) => {
        setMeldung(p.message);
        if (istEndstufe(p)) {
            setBusy(false);
            void laden();
        }
    });

    const m = TON_MODELL;
    const [installiert, aktiv] = liste;
    const da = installiert.includes(m.file);
    const istAktiv = da && aktiv === m.file;

    const holen = async () => {
        setBusy(true);
        try {
            const hub = await hubLaden();
            for (const teil of tonLadePlan(installiert, encoder)) {
                if (teil === "modell") {
                    setMeldung(t("img.startDownload", { gb: eineStelle(m.gb, sprache) }));
                    await invoke("pull_image_model", { url: hubAdresse(hub, m.pfad), filename: m.file, label: m.label, kind: "audio" });
                } else {
                    setMeldung(`${t("img.startDownload", { gb: eineStelle(m.encoder.gb, sprache) })} (Text-Encoder)`);
                    await invoke("pull_model_component", {
                        url: hubAdresse(hub, m.encoder.pfad),
                        filename: m.encoder.file,
                        label: "Stable Audio — Text-Encoder",
                        folder: m.encoder.folder,
                    });
                }
            }
        } catch (error) {
            setMeldung(String(error));
        }
        await laden();
        setBusy(false);
    };
    const aktivieren = async () => {
        try {
            await invoke("set_active_audio_model", { filename: m.file });
        } catch (error) {
            console.error("Tonmodell aktivieren:", error);
        }
        await laden();
    };

    return (
        <section className="studio-katalog" aria-label={t("audio.models")}>
            <KatalogKopf titel={`${schritt ? `${schritt} · ` : ""}${t("audio.models")}`} ram={ram} />
            <article className={istAktiv && encoder ? "modell-karte aktiv" : "modell-karte"} data-modell={m.id}>
                <div className="karten-kopf">
                    {istAktiv && encoder && <span className="abzeichen gut">{t("img.activeBadge")}</span>}
                    {da && !encoder && <span className="abzeichen warnung">{t("audio.clipMissing")}</span>}
                </div>
                <strong className="modell-name">{m.label}</strong>
                <div className="modell-meta">
                    <Bewertung ram={ram} minRam={m.minRam} /> · {eineStelle(m.gb, sprache)} GB · {t(m.licence)}
                </div>
                <p className="modell-notiz">{t(m.note)}</p>
                <Rechte family="stability" />
                <div className="knopf-reihe">
                    {da && !encoder ? (
                        <button className="haupt" disabled={busy} onClick={() => void holen()}>
                            {t("ui.load")}
                        </button>
                    ) : istAktiv ? (
                        <button disabled>✓ {t("ui.active")}</button>
                    ) : da ? (
                        <button onClick={() => void aktivieren()}>{t("ui.activate")}</button>
                    ) : (
                        <button className="haupt" disabled={busy} onClick={() => void holen()}>
                            {busy ? t("ui.loading") : t("ui.load")}
                        </button>
                    )}
                </div>
            </article>
            <Meldung text={meldung} />
        </section>
    );
}

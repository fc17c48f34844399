// The image model catalogue: three cards with rating, licence, rights and details, loading a model through
// the native resumable download and choosing the active one.
import { useCallback, useEffect, useState } from "react";
import { invoke } from "../../bridge";
import type { ModellListe } from "../../bridge/commands";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { Bewertung, Details, KatalogKopf, Meldung, Rechte } from "./Karte";
import { hubAdresse, hubLaden } from "./hub";
import { useRam, useStudioFortschritt, istEndstufe } from "./hooks";
import { BACKEND, BILD_MODELLE, eineStelle, type BildModell } from "./katalog";

export function BildModelle() {
    const t = useTranslate();
    const sprache = useAppStore((s) => s.language);
    const ram = useRam();
    const [liste, setListe] = useState<ModellListe>([[], null]);
    const [busy, setBusy] = useState(false);
    const [meldung, setMeldung] = useState<string | null>(null);

    const laden = useCallback(async () => {
        try {
            setListe(await invoke("image_models"));
        } catch (error) {
            console.error("Modell-Liste fehlgeschlagen:", error);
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

    const holen = async (m: BildModell) => {
        setBusy(true);
        setMeldung(t("img.startDownload", { gb: eineStelle(m.gb, sprache) }));
        try {
            const hub = await hubLaden();
            await invoke("pull_image_model", { url: hubAdresse(hub, m.pfad), filename: m.file, label: m.label });
            await laden();
        } catch (error) {
            setMeldung(String(error));
        }
        setBusy(false);
    };
    const aktivieren = async (m: BildModell) => {
        try {
            await invoke("set_active_image_model", { filename: m.file });
        } catch (error) {
            console.error("Bildmodell aktivieren:", error);
        }
        await laden();
    };

    const [installiert, aktiv] = liste;
    return (
        <section className="studio-katalog" aria-label={t("img.models")}>
            <KatalogKopf titel={t("img.models")} ram={ram} />
            {BILD_MODELLE.map((m) => {
                const da = installiert.includes(m.file);
                const istAktiv = da && aktiv === m.file;
                return (
                    <article key={m.id} className={istAktiv ? "modell-karte aktiv" : "modell-karte"} data-modell={m.id}>
                        <div className="karten-kopf">
                            <span className="stufe">{t(m.tier)}</span>
                            {istAktiv && <span className="abzeichen gut">{t("img.activeBadge")}</span>}
                        </div>
                        <strong className="modell-name">{m.label}</strong>
                        <div className="modell-meta">
                            <Bewertung ram={ram} minRam={m.minRam} /> · {eineStelle(m.gb, sprache)} GB · {t(m.licence)}
                        </div>
                        <p className="modell-notiz">{t(m.note)}</p>
                        <Rechte family={m.family} />
                        <Details
                            zeilen={[
                                [t("img.detailsFile"), m.file],
                                [t("img.detailsBackend"), BACKEND],
                                [t("img.detailsPrecision"), m.precision],
                                [t("img.detailsVram"), `~${m.minRam} GB`],
                            ]}
                        />
                        <div className="knopf-reihe">
                            {istAktiv ? (
                                <button disabled>✓ {t("ui.active")}</button>
                            ) : da ? (
                                <button onClick={() => void aktivieren(m)}>{t("ui.activate")}</button>
                            ) : (
                                <button className="haupt" disabled={busy} onClick={() => void holen(m)}>
                                    {t("ui.load")}
                                </button>
                            )}
                        </div>
                    </article>
                );
            })}
            <Meldung text={meldung} />
        </section>
    );
}

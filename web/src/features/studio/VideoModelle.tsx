// The video model catalogue: one card per model this platform shows, loading the missing parts (the GGUF
// extension first where needed), removing a model without the files a ready model shares, and choosing the
// model the video requests use.
import { useCallback, useEffect, useRef, useState } from "react";
import { dialog, invoke } from "../../bridge";
import type { ModellTeile } from "../../bridge/commands";
import { EINSTELLUNG } from "../../shared/keys";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { getSetting, setSetting } from "../daten/db";
import { Bewertung, Details, KatalogKopf, Meldung, Rechte } from "./Karte";
import { hubAdresse, hubLaden, HUB_STANDARD } from "./hub";
import { useRam, useStudioFortschritt } from "./hooks";
import {
    BACKEND,
    eineStelle,
    empfohlenesVideoModell,
    fehlendeTeile,
    fertig,
    istMac,
    sichtbareVideoModelle,
    videoGb,
    videoModellLesen,
    zuEntfernen,
    type VideoModell,
} from "./katalog";
import { useVideoStatus } from "./videoStatus";

interface KartenProps {
    m: VideoModell;
    ram: number;
    mac: boolean;
    /** The hub's base address, for the licence link. */
    hubBasis: string;
    gewaehlt: string;
    laufend: string | null;
    runde: number;
    melden: (id: string, teile: ModellTeile) => void;
    laden: (m: VideoModell, teile: ModellTeile, auffrischen: () => Promise<void>) => void;
    entfernen: (m: VideoModell) => void;
    waehlen: (id: string) => void;
}

function VideoKarte({ m, ram, mac, hubBasis, gewaehlt, laufend, runde, melden, laden, entfernen, waehlen }: KartenProps) {
    const t = useTranslate();
    const sprache = useAppStore((s) => s.language);
    const { teile, bereit, auffrischen } = useVideoStatus(m.status);
    useEffect(() => melden(m.id, teile), [m.id, teile, melden]);
    useEffect(() => {
        if (runde > 0) void auffrischen();
    }, [runde, auffrischen]);
    const empfohlen = !bereit && empfohlenesVideoModell(ram, mac) === m.id;
    const aktiv = bereit && gewaehlt === m.id;
    const gesperrt = laufend !== null;
    const lizenz = m.lizenz ? `${hubBasis}/${m.lizenz.pfad}` : null;
    return (
        <article className={aktiv ? "modell-karte aktiv" : "modell-karte"} data-modell={m.id}>
            <div className="karten-kopf">
                {bereit && <span className={aktiv ? "abzeichen gut" : "abzeichen"}>{aktiv ? t("img.activeBadge") : t("video.installed")}</span>}
                {empfohlen && <span className="abzeichen empfohlen">{t("video.recommended")}</span>}
            </div>
            <strong className="modell-name">{m.label}</strong>
            <div className="modell-meta">
                <Bewertung ram={ram} minRam={m.minRam} /> · {eineStelle(videoGb(m), sprache)} GB ·{" "}
                {m.lizenz && lizenz ? (
                    <a href={lizenz} target="_blank" rel="noreferrer">
                        {m.lizenz.name}
                    </a>
                ) : (
                    "Apache 2.0 (frei, auch kommerziell)"
                )}
            </div>
            <p className="modell-notiz">{t(m.note)}</p>
            <p className="modell-notiz">
                <strong>{t("video.expect")}</strong> {t(m.result)}
            </p>
            {m.lizenz ? <p className="modell-notiz">{t("video.ltx.lizenz")}</p> : <Rechte family="apache" />}
            <Details
                zeilen={[
                    [t("img.detailsBackend"), m.gguf ? `${BACKEND} + ComfyUI-GGUF` : BACKEND],
                    [t("img.detailsVram"), `~${m.minRam} GB`],
                ]}
            >
                {m.teile.map((p) => (
                    <div key={p.key}>
                        <dt>{p.label}</dt>
                        <dd>
                            {teile[p.key] ? "✓" : "—"} {p.file} · {eineStelle(p.gb, sprache)} GB
                        </dd>
                    </div>
                ))}
            </Details>
            <div className="knopf-reihe">
                {bereit ? (
                    <>
                        {aktiv ? (
                            <button disabled>✓ {t("ui.active")}</button>
                        ) : (
                            <button disabled={gesperrt} onClick={() => waehlen(m.id)}>
                                {laufend === m.id ? t("ui.loading") : t("video.activate")}
                            </button>
                        )}
                        <button className="warnung" disabled={gesperrt} onClick={() => entfernen(m)}>
                            {t("video.remove")}
                        </button>
                    </>
                ) : (
                    <button className="haupt" disabled={gesperrt} onClick={() => laden(m, teile, auffrischen)}>
                        {laufend === m.id ? t("ui.loading") : t("ui.load")}
                    </button>
                )}
            </div>
        </article>
    );
}

export function VideoModelle({ mac = istMac() }: { mac?: boolean }) {
    const t = useTranslate();
    const sprache = useAppStore((s) => s.language);
    const ram = useRam();
    const [gewaehlt, setGewaehlt] = useState(() => videoModellLesen(null, mac));
    const [laufend, setLaufend] = useState<string | null>(null);
    const [meldung, setMeldung] = useState<string | null>(null);
    const [runde, setRunde] = useState(0);
    const [hubBasis, setHubBasis] = useState(HUB_STANDARD.basis);
    const stand = useRef(new Map<string, ModellTeile>());
    const modelle = sichtbareVideoModelle(mac);

    useEffect(() => {
        getSetting(EINSTELLUNG.videoModell)
            .then((v) => setGewaehlt(videoModellLesen(v, mac)))
            .catch(() => {});
    }, [mac]);
    useEffect(() => {
        let weg = false;
        void hubLaden().then((hub) => !weg && setHubBasis(hub.basis));
        return () => {
            weg = true;
        };
    }, []);
    useStudioFortschritt((p) => setMeldung(p.message));
    const melden = useCallback((id: string, teile: ModellTeile) => void stand.current.set(id, teile), []);

    const waehlen = (id: string) => {
        setGewaehlt(id);
        setSetting(EINSTELLUNG.videoModell, id).catch((e: unknown) => console.error("Einstellung konnte nicht gespeichert werden:", e));
    };

    const laden = async (m: VideoModell, teile: ModellTeile, auffrischen: () => Promise<void>) => {
        setLaufend(m.id);
        try {
            if (m.gguf) await invoke("studio_gguf_knoten");
            const hub = await hubLaden();
            for (const p of fehlendeTeile(m, teile)) {
                setMeldung(`${t("img.startDownload", { gb: eineStelle(p.gb, sprache) })} (${p.label})`);
                await invoke("pull_model_component", { url: hubAdresse(hub, p.pfad), filename: p.file, label: `${m.label} — ${p.label}`, folder: p.folder });
            }
        } catch (error) {
            setMeldung(String(error));
        }
        await auffrischen();
        setLaufend(null);
    };

    const entfernen = async (m: VideoModell) => {
        const frage = t("video.removeQ", { name: m.label, gb: eineStelle(videoGb(m), sprache) });
        if (!(await dialog.confirm(frage, { title: t("video.remove"), kind: "warning" }).catch(() => false))) return;
        setLaufend(m.id);
        try {
            const bereit = (id: string) => {
                const s = stand.current.get(id);
                return !!s && fertig(s) && modelle.some((x) => x.id === id);
            };
            for (const p of zuEntfernen(m, bereit)) await invoke("remove_model_component", { filename: p.file, folder: p.folder });
        } catch (error) {
            setMeldung(String(error));
        }
        setRunde((r) => r + 1);
        setLaufend(null);
    };

    return (
        <section className="studio-katalog" aria-label={t("video.models")}>
            {mac && <p className="studio-warnung">{t("video.macFehler")}</p>}
            <KatalogKopf titel={t("video.models")} ram={ram} />
            {modelle.map((m) => (
                <VideoKarte
                    key={m.id}
                    m={m}
                    ram={ram}
                    mac={mac}
                    hubBasis={hubBasis}
                    gewaehlt={gewaehlt}
                    laufend={laufend}
                    runde={runde}
                    melden={melden}
                    laden={(mm, teile, auf) => void laden(mm, teile, auf)}
                    entfernen={(mm) => void entfernen(mm)}
                    waehlen={waehlen}
                />
            ))}
            <Meldung text={meldung} />
        </section>
    );
}

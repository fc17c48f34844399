// The popovers of the sound, video and picture-to-video tools: the model catalogue while the tool's model is
// not ready, else the form. While a job of this kind runs for this area the button reads "wird erzeugt",
// the running time ticks beside a small busy figure, and video jobs show the Studio's run display.
import { useCallback, useEffect, useMemo, useState } from "react";
import { convertFileSrc, dialog, invoke } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { AreaImage } from "../../store/types";
import { getSetting, loadAllAreaImages } from "../daten/db";
import { posenBildUrl } from "../figur/OverlayFigur";
import { filtern, istWeltbild } from "../galerie/eintraege";
import { LaufAnzeige, TonModelle, VideoModelle } from "../studio";
import { laufzeit, TON_SEKUNDEN, werkzeugBereit, type Bereitschaft, type Werkzeug, type WbGen } from "../studio/auftraege";
import { istEndstufe, useStudioFortschritt } from "../studio/hooks";
import { istMac, LEER, VIDEO_MODELLE, videoModellLesen, wan22Stufe } from "../studio/katalog";
import { videoStatusFragen } from "../studio/videoStatus";
import { boardErzeugen, GEN_ART, videoHolen, type BoardArt } from "./erzeugen";
import { STARTBILD_FILTER } from "./medien";
import { aktuellerBereich } from "./tafel";

const WERKZEUG: Record<BoardArt, Werkzeug> = { ton: "ton", video: "textVideo", bildVideo: "bildVideo" };
const TITEL: Record<BoardArt, string> = { ton: "wb.generateAudio", video: "wb.generateVideo", bildVideo: "wb.generateVideoI2V" };
const NACHFRAGE_MS = 4000;

/** Whether the tool's model is ready; null until known. Asked again after each final progress event and, while
 * not ready, every few seconds (a model made active in the catalogue sends no event). */
function useBereit(art: BoardArt, mac: boolean): boolean | null {
    const [bereit, setBereit] = useState<boolean | null>(null);
    const fragen = useCallback(async () => {
        const b: Bereitschaft = { ton: false, ltx: LEER, wan21: LEER, wan22: LEER };
        try {
            if (art === "ton") {
                const [[, aktiv], encoder] = await Promise.all([invoke("audio_models"), invoke("audio_clip_ready")]);
                b.ton = !!aktiv && encoder;
            } else if (mac) b.ltx = await invoke("ltx_status");
            else if (art === "video") b.wan21 = await invoke("video_status");
            else {
                const id = videoModellLesen(await getSetting(EINSTELLUNG.videoModell).catch(() => null), mac);
                const m = wan22Stufe(id) ? VIDEO_MODELLE.find((x) => x.id === id) : undefined;
                b.wan22 = m ? await videoStatusFragen(m.status) : await invoke("video22_status");
            }
            setBereit(werkzeugBereit(WERKZEUG[art], mac, b));
        } catch (e) {
            console.error("Modellstatus:", e);
            setBereit(false);
        }
    }, [art, mac]);
    useEffect(() => void fragen(), [fragen]);
    useEffect(() => {
        if (bereit !== false) return;
        const id = setInterval(() => void fragen(), NACHFRAGE_MS);
        return () => clearInterval(id);
    }, [bereit, fragen]);
    useStudioFortschritt((p) => istEndstufe(p) && void fragen());
    return bereit;
}

/** The running time of the area's job of this kind, ticking each second; null while none runs. */
function useLaeuft(art: BoardArt, nodeId: string | null): string | null {
    const g = useAppStore((s) => s.wbGen as WbGen | null);
    const [jetzt, setJetzt] = useState(() => Date.now());
    const laeuft = !!g && g.nodeId === nodeId && g.kind === GEN_ART[art];
    useEffect(() => {
        if (!laeuft) return;
        setJetzt(Date.now());
        const id = setInterval(() => setJetzt(Date.now()), 1000);
        return () => clearInterval(id);
    }, [laeuft]);
    return laeuft && g ? laufzeit(g.startedAt, jetzt) : null;
}

/** The start picture: from the gallery (every picture but the world pictures, found by words) or a file. */
function StartbildWahl({ wahl, setWahl }: { wahl: string | null; setWahl: (p: string | null) => void }) {
    const t = useTranslate();
    const knoten = useAppStore((s) => s.orbitNodes);
    const [alle, setAlle] = useState<AreaImage[] | null>(null);
    const [offen, setOffen] = useState(false);
    const [suche, setSuche] = useState("");
    useEffect(() => {
        if (!offen || alle) return;
        loadAllAreaImages()
            .then((b) => setAlle(b.filter((x) => !istWeltbild(x))))
            .catch((e: unknown) => (console.error("Galerie laden:", e), setAlle([])));
    }, [offen, alle]);
    const label = useCallback((id: string) => knoten.find((n) => n.id === id)?.label ?? "", [knoten]);
    const treffer = useMemo(() => (alle ? filtern(alle, "alle", suche, null, label) : []), [alle, suche, label]);
    const datei = async () => {
        const p = await dialog.open({ filters: [STARTBILD_FILTER] }).catch(() => null);
        if (typeof p === "string" && p) setWahl(p);
    };
    return (
        <div className="wb-startbild">
            <div className="wb-startbild-kopf">
                {wahl ? <img alt="" src={convertFileSrc(wahl)} /> : <span className="wb-startbild-leer">🖼</span>}
                <div className="wb-startbild-knoepfe">
                    <strong>{t("wb.pickStartImage")}</strong>
                    <button aria-expanded={offen} onClick={() => setOffen(!offen)}>
                        {t("wb.startAusGalerie")}
                    </button>
                    <button onClick={() => void datei()}>{t("wb.startFromFile")}</button>
                </div>
            </div>
            {offen && (
                <div className="wb-startbild-wahl">
                    <input type="search" placeholder={t("wb.startSearch")} value={suche} onChange={(e) => setSuche(e.target.value)} />
                    <div className="wb-galerie" role="list">
                        {treffer.map((b) => (
                            <button
                                key={b.id}
                                role="listitem"
                                className={`wb-galerie-bild${wahl === b.path ? " an" : ""}`}
                                title={b.prompt ?? ""}
                                onClick={() => (setWahl(b.path), setOffen(false))}
                            >
                                <img alt={b.prompt ?? ""} loading="lazy" draggable={false} src={convertFileSrc(b.path)} />
                            </button>
                        ))}
                    </div>
                    {alle && treffer.length === 0 && <p className="wb-pop-hinweis">{t("wb.noStartImages")}</p>}
                </div>
            )}
        </div>
    );
}

export function ErzeugenPopover({ art, mac = istMac() }: { art: BoardArt; mac?: boolean }) {
    const t = useTranslate();
    const bereich = aktuellerBereich();
    const figur = useAppStore((s) => s.companion);
    const bereit = useBereit(art, mac);
    const lauf = useLaeuft(art, bereich?.id ?? null);
    const [prompt, setPrompt] = useState("");
    const [sekunden, setSekunden] = useState<number>(TON_SEKUNDEN.standard);
    const [startbild, setStartbild] = useState<string | null>(null);
    const [fehler, setFehler] = useState<string | null>(null);
    const [holt, setHolt] = useState(false);

    if (bereit === null) return <p className="wb-pop-hinweis">{t("ui.loading")}</p>;
    if (!bereit)
        return (
            <div className="wb-erzeugen wb-katalog">
                <h3>{t(TITEL[art])}</h3>
                {art === "ton" ? <TonModelle /> : <VideoModelle mac={mac} />}
            </div>
        );

    const fehlt = art === "bildVideo" ? !startbild : !prompt.trim();
    const los = async () => {
        if (!bereich || fehlt || lauf) return;
        setFehler(null);
        const f = await boardErzeugen({ art, prompt, bereich, sekunden, startbild });
        setFehler(f);
    };
    const holen = async () => {
        if (!bereich) return;
        setHolt(true);
        setFehler(await videoHolen(bereich, prompt));
        setHolt(false);
    };
    const tasten = (e: React.KeyboardEvent) => {
        if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) {
            e.preventDefault();
            void los();
        }
    };
    const pose = art === "ton" ? "singt-mikrofon1" : "video";

    return (
        <div className="wb-erzeugen">
            <h3>{t(TITEL[art])}</h3>
            {art === "bildVideo" && <StartbildWahl wahl={startbild} setWahl={setStartbild} />}
            <textarea
                rows={3}
                value={prompt}
                placeholder={t(art === "ton" ? "wb.audioPromptPlaceholder" : art === "video" ? "wb.videoPromptPlaceholder" : "wb.optionalPrompt")}
                onChange={(e) => setPrompt(e.target.value)}
                onKeyDown={tasten}
            />
            {art === "ton" && (
                <label className="wb-regler">
                    <span>{t("wb.audioSeconds", { n: sekunden })}</span>
                    <input type="range" min={TON_SEKUNDEN.min} max={TON_SEKUNDEN.max} step={1} value={sekunden} onChange={(e) => setSekunden(Number(e.target.value))} />
                </label>
            )}
            <div className="wb-erzeugen-zeile">
                <button className="wb-haupt" disabled={fehlt || lauf !== null} onClick={() => void los()}>
                    {lauf !== null ? t("wb.generating") : t("wb.generate")}
                </button>
                {lauf !== null && <img className="wb-figurchen" alt="" src={posenBildUrl(figur, pose)} onError={(e) => (e.currentTarget.src = posenBildUrl("quonda", pose))} />}
                {art === "video" && (
                    <button disabled={holt} onClick={() => void holen()}>
                        {t("wb.recoverVideo")}
                    </button>
                )}
            </div>
            {lauf !== null && <p className="wb-laufzeit">{t("wb.runningFor", { s: lauf })}</p>}
            {lauf !== null && art !== "ton" && <LaufAnzeige />}
            {fehler && <p className="wb-pop-fehler">{fehler}</p>}
        </div>
    );
}

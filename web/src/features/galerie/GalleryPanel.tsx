// The gallery of the full-screen world: every area's pictures and all videos by day, with a filter, a word
// search, a select mode that lays pictures on the current area's whiteboard, a video player, and the quiet
// background descriptions of imported pictures.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { convertFileSrc, invoke } from "../../bridge";
import { LOKAL } from "../../shared/keys";
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { AreaImage } from "../../store/types";
import { describePictures, type BeschreibFortschritt } from "../chat/auftraege";
import { loadAllAreaImages, loadAllVideos } from "../daten/db";
import { pathTo } from "../orbit/baum";
import { navigateTo } from "../orbit/navigation";
import { bereichLaden } from "../whiteboard/tafel";
import { filtern, FILTER, zuBeschreiben, zusammenfuehren, type GalerieFilter } from "./eintraege";
import { GALERIE_EREIGNIS } from "./PictureViewer";
import { PictureGrid } from "./PictureGrid";
import { placeImagesOnBoard } from "./platzieren";
import { galerieOben } from "./lage";
import { aktuellerBereich } from "./wachsen";
import "./galerie.css";

const FILTER_TEXT: Record<GalerieFilter, string> = {
    alle: "galerie.alle",
    dieseInsel: "galerie.dieseInsel",
    ki: "galerie.ki",
    importiert: "galerie.importiert",
    blick: "galerie.blick",
    videos: "galerie.videos",
};

/** The gallery's open state, stored on this machine (open unless closed once). */
export const galerieOffenLesen = (): boolean => lokalLesen(LOKAL.galerieOffen) !== "0";
export const galerieOffenSchreiben = (offen: boolean): void => lokalSchreiben(LOKAL.galerieOffen, offen ? "1" : "0");

function useBeschreibungen(eintraege: AreaImage[], an: boolean, gesetzt: (id: string, text: string) => void) {
    const [stand, setStand] = useState<BeschreibFortschritt | null>(null);
    const offen = useMemo(() => zuBeschreiben(eintraege), [eintraege]);
    const offenJetzt = useRef(offen);
    offenJetzt.current = offen;
    const aktuell = useRef(gesetzt);
    aktuell.current = gesetzt;
    // NB: a description stored by the run leaves the open list; only pictures not seen before start a new run.
    const bekannt = useRef(new Set<string>());
    const [lauf, setLauf] = useState(0);
    // A model that answers only later (the page just started) is asked again then.
    const modellDa = useAppStore((s) => s.providerStatus === "available");
    useEffect(() => {
        if (!offen.some((e) => !bekannt.current.has(e.id))) return;
        for (const e of offen) bekannt.current.add(e.id);
        setLauf((n) => n + 1);
    }, [offen]);
    useEffect(() => {
        const liste = offenJetzt.current;
        if (!an || liste.length === 0) {
            setStand(null);
            return;
        }
        try {
            return describePictures(liste, (b, text) => aktuell.current(b.id, text), setStand);
        } catch (error) {
            console.error("Beschreiber:", error);
            setStand({ fertig: 0, gesamt: liste.length, zustand: "gestoppt" });
        }
    }, [an, lauf, modellDa]);
    return stand;
}

/**
 * In the world the gallery starts below the chat bubble where the bubble reaches into its column, and follows
 * when the bubble or the window changes. The top is set on the element itself: nothing else renders for it.
 */
function useUnterDerBlase(panel: React.RefObject<HTMLElement>) {
    const welt = useAppStore((s) => s.view === "board");
    useEffect(() => {
        const el = panel.current;
        const main = el?.closest("main.welt");
        if (!welt || !el || !main) return;
        let chat: Element | null = null;
        const groesse = new ResizeObserver(() => legen());
        const stil = new MutationObserver(() => legen());
        const legen = () => {
            const jetzt = main.querySelector(".chat-blase:not(.eingebettet)");
            if (jetzt !== chat) {
                if (chat) groesse.unobserve(chat);
                stil.disconnect();
                stil.observe(main, { childList: true });
                chat = jetzt;
                if (chat) {
                    groesse.observe(chat);
                    stil.observe(chat, { attributes: true, attributeFilter: ["style", "class"] });
                }
            }
            const g = el.getBoundingClientRect();
            const c = chat?.getBoundingClientRect();
            const oben = galerieOben({ x: g.x, y: standardOben, w: g.width, h: g.height }, c ? { x: c.x, y: c.y, w: c.width, h: c.height } : null, window.innerHeight);
            const soll = oben === standardOben ? "" : `${oben}px`;
            if (el.style.top !== soll) el.style.top = soll;
        };
        // NB: the usual top is read once, before any is set; the gallery's own width follows the window.
        const standardOben = el.getBoundingClientRect().y;
        groesse.observe(el);
        legen();
        window.addEventListener("resize", legen);
        return () => {
            window.removeEventListener("resize", legen);
            groesse.disconnect();
            stil.disconnect();
            el.style.top = "";
        };
    }, [welt, panel]);
}

export function GalleryPanel({ onClose }: { onClose: () => void }) {
    const t = useTranslate();
    const panelEl = useRef<HTMLElement>(null);
    useUnterDerBlase(panelEl);
    const nodes = useAppStore((s) => s.orbitNodes);
    const areaImages = useAppStore((s) => s.areaImages);
    const videoZahl = useAppStore((s) => s.boardMedia.length + s.messages.filter((m) => m.videoPath).length);
    const oeffneBild = useAppStore((s) => s.oeffneBild);
    // NB: the whiteboard's miniature sits in the bottom right corner while the board is closed; leave it free.
    const miniatur = useAppStore(
        (s) => s.activeConversation !== null && !s.whiteboardOpen && s.notes.length + s.boardImages.length + s.boardMedia.length + s.strokes.length > 0,
    );
    useAppStore((s) => s.activeConversation?.id);
    const aktuell = aktuellerBereich(useAppStore);
    const [eintraege, setEintraege] = useState<AreaImage[] | null>(null);
    const [filter, setFilter] = useState<GalerieFilter>("alle");
    const [suche, setSuche] = useState("");
    const [waehlen, setWaehlen] = useState(false);
    const [auswahl, setAuswahl] = useState<Set<string>>(new Set());
    const [video, setVideo] = useState<AreaImage | null>(null);
    const [beschreiben, setBeschreiben] = useState(() => lokalLesen(LOKAL.bildBeschreibung) !== "0");
    const [hinweis, setHinweis] = useState<string | null>(null);
    const [gelegt, setGelegt] = useState<number | null>(null);

    const laden = useCallback(async () => {
        try {
            const [bilder, videos] = await Promise.all([loadAllAreaImages(), loadAllVideos()]);
            setEintraege(zusammenfuehren(bilder, videos));
        } catch (error) {
            console.error("Galerie laden:", error);
        }
    }, []);
    useEffect(() => void laden(), [laden, areaImages, videoZahl]);
    useEffect(() => {
        const neu = () => void laden();
        window.addEventListener(GALERIE_EREIGNIS, neu);
        return () => window.removeEventListener(GALERIE_EREIGNIS, neu);
    }, [laden]);

    const liste = eintraege ?? [];
    const stand = useBeschreibungen(liste, beschreiben, (id, text) => setEintraege((l) => l && l.map((e) => (e.id === id ? { ...e, description: text } : e))));

    const bereichName = useCallback(
        (id: string) => {
            const n = nodes.find((k) => k.id === id);
            return n ? { label: n.label, icon: typeof n.icon === "string" ? n.icon : "●" } : null;
        },
        [nodes],
    );
    const label = useCallback((id: string) => bereichName(id)?.label ?? "", [bereichName]);
    const gezeigt = useMemo(() => filtern(liste, filter, suche, aktuell?.id ?? null, label), [liste, filter, suche, aktuell?.id, label]);

    const oeffnen = (e: AreaImage) => {
        if (waehlen) {
            if (e.video) return;
            setAuswahl((a) => {
                const n = new Set(a);
                if (n.has(e.id)) n.delete(e.id);
                else n.add(e.id);
                return n;
            });
            return;
        }
        if (e.video) return setVideo(e);
        const bilder = gezeigt.filter((x) => !x.video);
        oeffneBild(bilder, Math.max(0, bilder.findIndex((x) => x.id === e.id)));
    };

    const zumBereich = (id: string) => {
        const n = nodes.find((k) => k.id === id);
        if (n) void navigateTo(pathTo(nodes, n));
    };

    const aufsBoard = async () => {
        if (!aktuell) return setHinweis(t("galerie.keineInsel"));
        const pfade = liste.filter((e) => auswahl.has(e.id)).map((e) => e.path);
        const n = await placeImagesOnBoard(aktuell.id, pfade);
        setAuswahl(new Set());
        setWaehlen(false);
        setGelegt(n);
        await bereichLaden(aktuell.id);
    };

    const boardOeffnen = () => {
        setGelegt(null);
        useAppStore.getState().setWhiteboardOpen(true);
    };

    const beschreibenUmschalten = (an: boolean) => {
        lokalSchreiben(LOKAL.bildBeschreibung, an ? "1" : "0");
        setBeschreiben(an);
    };

    return (
        <section ref={panelEl} className={`galerie-panel${miniatur ? " mit-miniatur" : ""}`} aria-label={t("board.gallery")}>
            <header className="galerie-kopf">
                <h3>🖼️ {t("board.gallery")}</h3>
                <div className="galerie-kopfknoepfe">
                    <button
                        aria-pressed={waehlen}
                        className={waehlen ? "an" : ""}
                        aria-label={t("galerie.waehlen")}
                        title={t("galerie.waehlen")}
                        onClick={() => (setWaehlen(!waehlen), setAuswahl(new Set()), setHinweis(null), setGelegt(null))}
                    >
                        ☑
                    </button>
                    <button
                        aria-label={t("ui.openImagesFolderLong")}
                        title={t("ui.openImagesFolderLong")}
                        onClick={() => void invoke("open_app_folder").catch((e: unknown) => console.error("Bilderordner öffnen:", e))}
                    >
                        📁
                    </button>
                    <button className="galerie-zu" aria-label={t("galerie.zu")} title={t("galerie.zu")} onClick={onClose}>
                        ✕
                    </button>
                </div>
            </header>
            <div className="galerie-leiste">
                <select aria-label={t("galerie.filter")} title={t("galerie.filter")} value={filter} onChange={(e) => setFilter(e.target.value as GalerieFilter)}>
                    {FILTER.map((f) => (
                        <option key={f} value={f} disabled={f === "dieseInsel" && !aktuell}>
                            {t(FILTER_TEXT[f])}
                        </option>
                    ))}
                </select>
                <input type="search" placeholder={t("galerie.suche")} aria-label={t("galerie.suche")} value={suche} onChange={(e) => setSuche(e.target.value)} />
            </div>
            {waehlen && (
                <div className="galerie-auswahl">
                    <button className="haupt" disabled={auswahl.size === 0 || !aktuell} title={aktuell ? undefined : t("galerie.keineInsel")} onClick={() => void aufsBoard()}>
                        {t("galerie.aufsBoard", { n: auswahl.size })}
                    </button>
                    {hinweis && <span className="galerie-hinweis">{hinweis}</span>}
                </div>
            )}
            {!waehlen && gelegt !== null && (
                <div className="galerie-auswahl" role="status">
                    <span>{t("galerie.liegtDort", { n: gelegt })}</span>
                    <button onClick={boardOeffnen}>{t("galerie.boardOeffnen")}</button>
                </div>
            )}
            <label className="galerie-beschreiben" title={t("galerie.beschreibeHinweis")}>
                <input type="checkbox" checked={beschreiben} onChange={(e) => beschreibenUmschalten(e.target.checked)} />
                {t("galerie.beschreibeAn")}
                {beschreiben && stand && (
                    <span className="galerie-stand" role="status">
                        {stand.zustand === "kein-modell"
                            ? t("galerie.keinModell")
                            : stand.zustand === "wartet"
                              ? t("galerie.beschreibeWartet")
                              : stand.zustand === "laeuft"
                                ? t("galerie.beschreibe", { fertig: stand.fertig, gesamt: stand.gesamt })
                                : null}
                    </span>
                )}
            </label>
            <div className="galerie-inhalt">
                {eintraege === null ? (
                    <p className="galerie-leer">{t("ui.loading")}</p>
                ) : liste.length === 0 ? (
                    <p className="galerie-leer">{t("galerie.leer")}</p>
                ) : gezeigt.length === 0 ? (
                    <p className="galerie-leer">{t("galerie.nichtsGefunden")}</p>
                ) : (
                    <PictureGrid eintraege={gezeigt} onOpen={oeffnen} bereichName={bereichName} onBereich={zumBereich} auswahl={waehlen ? auswahl : undefined} />
                )}
            </div>
            {video && (
                <div className="galerie-video" role="dialog" onClick={(e) => e.target === e.currentTarget && setVideo(null)}>
                    <div className="galerie-video-box">
                        <video src={convertFileSrc(video.path)} autoPlay controls />
                        {video.prompt && <p>{video.prompt}</p>}
                        {video.source === "generated" && <p className="bild-meta">🤖 {t("ui.aiGenerated")}</p>}
                        <button onClick={() => setVideo(null)}>{t("galerie.zu")}</button>
                    </div>
                </div>
            )}
        </section>
    );
}

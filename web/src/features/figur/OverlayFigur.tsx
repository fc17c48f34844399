// The companion figure on the desktop: the pose the state calls for, sitting down and standing up, the
// status dot, and the pointer (click, double click, press to drag, context menu).
import { useEffect, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { klangQuelle } from "../../shared/klangQuelle";
import { useAppStore } from "../../store/appStore";
import { isOwnFigure, ownFigure, ownPoseForState, posePicture } from "../eigeneFiguren/register";
import { figurZustand } from "../fenster/klickDurch";
import { dragFigure, seitenUmgebung } from "../fenster/ziehen";
import { SprechKugel } from "../kugel/SprechKugel";
import { ist3D, motion, motion3d, playfulMotion } from "./bewegungen";
import { Figur3DPlatz } from "./Figur3DPlatz";
import { DaumenkinoBild } from "./DaumenkinoBild";
import { gestenLaufen } from "./gesten";
import { hatBewegungsBilder, hatPosenBild, useKatalog } from "./katalog";
import { darstellung, HOVER_WINKEN_MS, hoverWinkt, IDLE_TITEL, statusPunkt, waehlePose } from "./posenWahl";
import { Silhouette } from "./Silhouette";
import { useTranslate } from "../../shared/texte/useTranslate";
import "./figur.css";

export const DOPPELKLICK_MS = 400;
const SPIEL_MS = 3000;

export function posenBildUrl(figur: string, pose: string): string {
    return `/assets/poses/${figur}/${pose}.png`;
}

/** A frame motion, a pose picture, or the silhouette while the figure's pictures are still to come. */
export function FigurBild({ figur, pose, bewegung, onEnde }: { figur: string; pose: string; bewegung?: string; onEnde?: () => void }) {
    useKatalog();
    // An own figure is drawn from its own pictures (its standing one for a pose it lacks), with its glow.
    useAppStore((s) => s.eigeneFiguren);
    if (isOwnFigure(figur) && ownFigure(figur)) {
        const p = bewegung ? ownPoseForState(figur, bewegung) : pose;
        const klasse = p === "tanzt" ? " dancing" : p === "laeuft" ? " running" : "";
        return <img className={`figur-bild pose eigen${klasse}`} src={posePicture(figur, p)} data-figur={figur} alt="" draggable={false} />;
    }
    const d = bewegung ? ({ art: "bewegung", name: bewegung } as const) : darstellung(figur, pose);
    if (ist3D(figur)) {
        const zeigt = bewegung ?? pose;
        const ersatz = hatPosenBild(figur, zeigt) ? <img className="figur-bild pose" src={posenBildUrl(figur, zeigt)} alt="" draggable={false} /> : <Silhouette figur={figur} />;
        return <Figur3DPlatz figur={figur} pose={zeigt} onEnde={onEnde} ersatz={ersatz} />;
    }
    if (d.art === "bewegung" && hatBewegungsBilder(figur, d.name))
        return <DaumenkinoBild figur={figur} bewegung={d.name} onEnde={onEnde} />;
    const bildPose = d.art === "bewegung" ? pose : d.pose;
    if (hatPosenBild(figur, bildPose)) {
        const klasse = d.art === "bild" ? d.klasse : "";
        return <img className={`figur-bild pose ${klasse}`.trim()} src={posenBildUrl(figur, bildPose)} alt="" draggable={false} />;
    }
    return <Silhouette figur={figur} />;
}

export function OverlayFigur() {
    const t = useTranslate();
    const s = useAppStore(
        useShallow((x) => ({
            companion: x.companion,
            mode: x.mode,
            activity: x.activity,
            actionPose: x.actionPose,
            providerStatus: x.providerStatus,
            blickLinks: x.blickLinks,
        })),
    );
    const [uebergang, setUebergang] = useState<string | null>(null);
    const vorherModus = useRef(s.mode);
    const letzterKlick = useRef(0);

    useEffect(() => {
        const alt = vorherModus.current;
        vorherModus.current = s.mode;
        if (alt === s.mode || useAppStore.getState().actionPose) return;
        const name = s.mode === "idle" ? "hinsetzen" : alt === "idle" ? "aufstehen" : null;
        setUebergang(name && (motion(s.companion, name) || motion3d(s.companion, name) !== null) ? name : null);
    }, [s.mode, s.companion]);

    const mikro = klangQuelle.mikrofon();
    const pose = waehlePose({
        figur: s.companion,
        mode: s.mode,
        activity: s.activity,
        actionPose: s.actionPose,
        nutzerSpricht: !!mikro?.spricht,
    });
    const laufend = uebergang && !s.actionPose ? uebergang : null;

    const bewegungEnde = (name: string) => () => {
        const st = useAppStore.getState();
        if (name === uebergang) setUebergang(null);
        const b = motion(st.companion, name);
        if (!b || b.schleife) return;
        if (st.actionPose === name && !gestenLaufen()) st.setActionPose(null);
        if (name !== "hinsetzen" && st.mode === "idle" && motion(st.companion, "hinsetzen")) setUebergang("hinsetzen");
    };

    const letztesWinken = useRef<number | null>(null);
    const hover = () => {
        const st = useAppStore.getState();
        const jetzt = performance.now();
        const lage = { figur: st.companion, mode: st.mode, actionPose: st.actionPose, zieht: figurZustand.ziehen, jetzt, zuletzt: letztesWinken.current };
        if (!hoverWinkt(lage)) return;
        letztesWinken.current = jetzt;
        st.setActionPose("winkt");
        setTimeout(() => useAppStore.getState().actionPose === "winkt" && useAppStore.getState().setActionPose(null), HOVER_WINKEN_MS);
    };

    const klick = () => {
        const st = useAppStore.getState();
        const jetzt = performance.now();
        const doppelt = jetzt - letzterKlick.current < DOPPELKLICK_MS;
        letzterKlick.current = doppelt ? 0 : jetzt;
        if (st.actionPose === "schlafen") st.setActionPose(null);
        st.setMode("open");
        if (!doppelt) return;
        st.toggleNav();
        const spiel = playfulMotion(st.companion);
        if (!spiel) return;
        st.setActionPose(spiel);
        setTimeout(() => useAppStore.getState().actionPose === spiel && useAppStore.getState().setActionPose(null), SPIEL_MS);
    };

    const d = darstellung(s.companion, pose);
    // A 3D pose that does not loop gives the action pose back when it has played.
    const ende3d = () => {
        const st = useAppStore.getState();
        if (st.actionPose === pose && typeof motion3d(st.companion, pose) === "number" && !gestenLaufen()) st.setActionPose(null);
    };
    const aktiv = laufend ?? (d.art === "bewegung" ? d.name : null);
    const punkt = statusPunkt(s.activity, s.providerStatus);
    const zeigt = laufend ?? pose;
    return (
        <div
            className={s.blickLinks ? "figur blick-links" : "figur"}
            aria-label={s.companion}
            data-pose={zeigt}
            title={s.mode === "idle" ? t(IDLE_TITEL) : undefined}
            onMouseEnter={hover}
            onMouseDown={(e) => e.button === 0 && void dragFigure(useAppStore, seitenUmgebung(e.currentTarget))}
            onClick={klick}
            onContextMenu={(e) => {
                e.preventDefault();
                const st = useAppStore.getState();
                st.setMode("open");
                st.setPanel({ kind: "figur" });
            }}
        >
            <SprechKugel />
            <FigurBild
                figur={s.companion}
                pose={pose}
                bewegung={laufend ?? undefined}
                onEnde={aktiv ? bewegungEnde(aktiv) : d.art === "3d" ? ende3d : undefined}
            />
            <span
                className={punkt.puls ? "status-punkt puls" : "status-punkt"}
                data-zustand={punkt.zustand}
                title={t(punkt.titel)}
                style={{ background: punkt.farbe }}
            />
        </div>
    );
}

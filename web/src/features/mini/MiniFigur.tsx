// The companion figure in its window: the transition or looping motion, the pose picture or 3D figure, lui's
// still flight views, mirroring, tilt and the hop on a click. The foot point is the bottom centre.
import { useEffect, useRef, useState, type CSSProperties } from "react";
import { LOKAL } from "../../shared/keys";
import { lokalLesen } from "../../shared/lokal";
import { ist3D, motion, motion3d } from "../figur/bewegungen";
import { DaumenkinoBild } from "../figur/DaumenkinoBild";
import { FigurBild } from "../figur/OverlayFigur";
import { hatBewegungsBilder, useKatalog } from "../figur/katalog";
import { isOwnFigure, ownFigureHasPose, posePicture } from "../eigeneFiguren/register";
import {
    AUFSTEHEN_MS,
    bewegungWahl,
    flugAnsicht,
    flugBild,
    gehBildMs,
    poseWahl,
    uebergang,
    type Ansicht,
    type FlugManifest,
    type MiniZustand,
    type PanelLage,
} from "./figurWahl";

/** Whether the figure can play the motion (drawn frames or a 3D motion). */
export function hatMotion(figur: string, name: string): boolean {
    if (motion(figur, name)) return hatBewegungsBilder(figur, name);
    return motion3d(figur, name) !== null;
}

const manifeste = new Map<string, FlugManifest | null>();

/** lui's flight manifest, fetched once per figure; a failed fetch turns the views off. */
function useFlugManifest(figur: string): FlugManifest | null {
    const [, neu] = useState(0);
    useEffect(() => {
        if (figur !== "lui" || manifeste.has(figur)) return;
        manifeste.set(figur, null);
        fetch(`/assets/flug/${figur}/manifest.json`)
            .then((r) => (r.ok ? (r.json() as Promise<FlugManifest>) : Promise.reject(new Error(`HTTP ${r.status}`))))
            .then((m) => {
                manifeste.set(figur, m);
                neu((n) => n + 1);
            })
            .catch((e: unknown) => console.error("Flugansichten:", e));
    }, [figur]);
    return manifeste.get(figur) ?? null;
}

export function MiniFigur({ z, panel }: { z: MiniZustand; panel: PanelLage | null }) {
    useKatalog();
    const figur = z.figur || "quonda";
    const hat = (n: string) => hatMotion(figur, n);
    const gefangen = z.bewegung === "haengt";

    const [laufend, setLaufend] = useState<string | null>(null);
    const vorher = useRef(z.bewegung);
    useEffect(() => {
        const alt = vorher.current;
        vorher.current = z.bewegung;
        if (alt !== z.bewegung) setLaufend(uebergang(alt, z.bewegung, (n) => hatMotion(figur, n)));
    }, [z.bewegung, figur]);

    const [huepf, setHuepf] = useState(0);
    const klicks = useRef(z.klicks);
    useEffect(() => {
        if (klicks.current !== z.klicks && !gefangen) setHuepf((h) => h + 1);
        klicks.current = z.klicks;
    }, [z.klicks, gefangen]);

    const manifest = useFlugManifest(figur);
    const ansicht = useRef<Ansicht | null>(null);
    const flugAn = figur === "lui" && lokalLesen(LOKAL.flugAnsichten) !== "0" && z.bewegung === "fliegt" && !laufend && manifest !== null;
    let still: { url: string; w: number; h: number; unten: number } | null = null;
    if (flugAn) {
        ansicht.current = flugAnsicht(z.winkel, z.links, ansicht.current);
        const b = flugBild(manifest, ansicht.current, z.groesse);
        const datei = manifest.ansichten[ansicht.current]?.datei;
        if (b && datei) still = { url: `/assets/flug/${figur}/${datei}`, w: b.w, h: b.h, unten: b.mitteUeberFuss - b.h / 2 };
    } else ansicht.current = null;

    const schleife = laufend ? null : bewegungWahl(z, gefangen ? panel : null, hat);
    const name = laufend ?? schleife;
    const pose = poseWahl(z, {
        kannFliegen: ist3D(figur) || (isOwnFigure(figur) && ownFigureHasPose(figur, "fliegen")),
        eigenZappeln: isOwnFigure(figur) && ownFigureHasPose(figur, "zappeln"),
        panelBewegung: gefangen && panel ? bewegungWahl(z, panel, () => true) : null,
    });

    let festMs: number | undefined;
    const b = name ? motion(figur, name) : null;
    if (b && z.bewegung === "geht" && name?.startsWith("gehen")) festMs = gehBildMs(z.groesse, z.tempo, b.bilder) ?? undefined;
    if (b && name === "aufstehen" && z.bewegung === "steht_auf") festMs = AUFSTEHEN_MS / b.bilder;

    const senkrecht = name === "gehen-hoch" || name === "gehen-runter";
    const gespiegelt = z.links && !gefangen && !senkrecht;
    const stil = {
        "--mini-groesse": `${z.groesse}px`,
        transform: still ? undefined : `rotate(${z.winkel}deg)`,
    } as CSSProperties;

    let bild;
    if (still) {
        bild = (
            <img
                className="mini-flug"
                src={still.url}
                alt=""
                draggable={false}
                data-ansicht={ansicht.current ?? undefined}
                style={{ width: still.w, height: still.h, bottom: still.unten }}
            />
        );
    } else if (isOwnFigure(figur)) {
        bild = <img className="figur-bild pose eigen" src={posePicture(figur, pose)} data-figur={figur} alt="" draggable={false} />;
    } else if (name && b && hatBewegungsBilder(figur, name)) {
        bild = (
            <DaumenkinoBild
                figur={figur}
                bewegung={name}
                festMs={festMs}
                umgekehrt={name === "tanzen" && z.dreh > 0}
                onEnde={laufend ? () => setLaufend(null) : undefined}
            />
        );
    } else {
        bild = <FigurBild figur={figur} pose={name && ist3D(figur) ? name : pose} onEnde={laufend ? () => setLaufend(null) : undefined} />;
    }

    return (
        <div className="mini-traeger" style={stil} data-bewegung={name ?? ""} data-pose={pose} data-flug={still ? ansicht.current : undefined}>
            <div key={huepf} className={huepf > 0 ? "mini-huepf an" : "mini-huepf"}>
                <div className={gespiegelt ? "mini-spiegel links" : "mini-spiegel"}>{bild}</div>
            </div>
        </div>
    );
}

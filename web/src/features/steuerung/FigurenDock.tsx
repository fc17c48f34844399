// The character dock: the "Figuren" tile with its panel of figure pictures to choose the companion from,
// the properties on a long press, the figure creator, and the figure's actions underneath.
import { useEffect, useMemo, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { Icon } from "../../shared/icons/Icon";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { displayName } from "../chat/persona";
import { isOwnFigure, posePicture } from "../eigeneFiguren/register";
import { AktionenListe } from "../figur/AktionenListe";
import { hatPosenBild, useKatalog } from "../figur/katalog";
import { posenBildUrl } from "../figur/OverlayFigur";
import { Silhouette } from "../figur/Silhouette";
import { DockDruck, dockFiguren } from "./dock";
import { Kachel, useAussenDruck } from "./Kachel";

export function StehBild({ id }: { id: string }) {
    useKatalog();
    if (isOwnFigure(id)) return <img className="eigen" src={posePicture(id, "steht")} data-figur={id} alt="" draggable={false} />;
    if (hatPosenBild(id, "steht")) return <img src={posenBildUrl(id, "steht")} alt="" draggable={false} />;
    return <Silhouette figur={id} />;
}

export interface FigurenDockProps {
    onPick: (id: string) => void;
    /** Shows the actions under the figures. */
    mitAktionen?: boolean;
    mitFangspiel?: boolean;
}

export function FigurenDock({ onPick, mitAktionen = false, mitFangspiel = false }: FigurenDockProps) {
    const t = useTranslate();
    const [offen, setOffen] = useState(false);
    const wurzel = useRef<HTMLDivElement>(null);
    const druck = useMemo(
        () =>
            new DockDruck((id) => {
                onPick(id);
                useAppStore.getState().setPanel({ kind: "figur" });
                setOffen(false);
            }),
        [onPick],
    );
    useEffect(() => () => druck.abbrechen(), [druck]);
    useAussenDruck(wurzel, offen, () => setOffen(false));
    useEffect(() => {
        const oeffne = (e: Event) => {
            if ((e as CustomEvent).detail === "aktionen") setOffen(true);
        };
        window.addEventListener("quonda-oeffne", oeffne);
        return () => window.removeEventListener("quonda-oeffne", oeffne);
    }, []);

    return (
        <div className="kachel-platz" ref={wurzel}>
            <Kachel
                icon="figuren"
                titel={t("kachel.figuren")}
                beschreibung={t("kachel.figuren.d")}
                ton="gold"
                aktiv={offen}
                name="figuren"
                onClick={() => setOffen((o) => !o)}
                kinder={
                    offen && (
                        <DockPanel onPick={onPick} druck={druck} zu={() => setOffen(false)} mitAktionen={mitAktionen} mitFangspiel={mitFangspiel} />
                    )
                }
            />
        </div>
    );
}

export interface DockPanelProps {
    onPick: (id: string) => void;
    druck: DockDruck;
    zu: () => void;
    mitAktionen: boolean;
    mitFangspiel: boolean;
}

/** The "＋" tile: the figure creator without a figure id. */
export function neueFigur(zu: () => void, store: typeof useAppStore = useAppStore): void {
    store.getState().setPanel({ kind: "avatar" });
    zu();
}

export function DockPanel({ onPick, druck, zu, mitAktionen, mitFangspiel }: DockPanelProps) {
    const t = useTranslate();
    const s = useAppStore(useShallow((x) => ({ companion: x.companion, eigene: x.eigeneFiguren, setPanel: x.setPanel })));
    const figuren = dockFiguren(s.eigene);
    return (
        <div className="kachel-panel chardock" role="dialog" aria-label={t("ui.figures")}>
            <div className="chardock-kopf">
                <h3>{t("ui.figures")}</h3>
                <button
                    className="chardock-stift"
                    title={t("ui.editFigure")}
                    aria-label={t("ui.editFigure")}
                    onClick={() => {
                        s.setPanel({ kind: "figur" });
                        zu();
                    }}
                >
                    <Icon name="stift" size={15} />
                </button>
            </div>
            <div className="chardock-reihe">
                {figuren.map((f) => {
                    const name = isOwnFigure(f.id) ? f.name : displayName(f.id) || f.name;
                    return (
                        <button
                            key={f.id}
                            className={`char-thumb${s.companion === f.id ? " active" : ""}`}
                            data-figur={f.id}
                            aria-pressed={s.companion === f.id}
                            title={`${name} — ${t("ui.longPressProps")}`}
                            onPointerDown={(e) => e.button === 0 && druck.runter(f.id)}
                            onPointerUp={() => druck.abbrechen()}
                            onPointerLeave={() => druck.abbrechen()}
                            onPointerCancel={() => druck.abbrechen()}
                            onContextMenu={(e) => e.preventDefault()}
                            onClick={() => {
                                if (!druck.klick()) return;
                                onPick(f.id);
                                zu();
                            }}
                        >
                            <StehBild id={f.id} />
                            <span>{name}</span>
                        </button>
                    );
                })}
                <button className="char-thumb licht" disabled title={t("ui.lightSoon")} aria-label={t("ui.lightSoon")}>
                    <span className="char-zeichen">✧</span>
                </button>
                <button className="char-thumb neu" title={t("ui.newFigure")} aria-label={t("ui.newFigure")} onClick={() => neueFigur(zu)}>
                    <span className="char-zeichen">＋</span>
                </button>
            </div>
            {mitAktionen && <AktionenListe fangspiel={mitFangspiel} schliessen={zu} />}
        </div>
    );
}

// The floating panel over the overlay and the world view: a header with back, title, minimise and close,
// dragged by its header within the page and pulled back inside whenever the page or the panel changes.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { Panel } from "../../store/panel";
import { characters } from "../chat/persona";
import { ChroniclePanel } from "../chronik/ChroniclePanel";
import { KontextPanel } from "../chat/KontextPanel";
import { OwnFigureEditor } from "../eigeneFiguren/OwnFigureEditor";
import { AreaAddPanel, AreaEditPanel, FavouritesPanel } from "../orbit/BereichPanels";
import { panelTitel, rahmenGruppe } from "./arten";
import { EinstellungsRahmen } from "./EinstellungsRahmen";
import "./einstellungen.css";
import { breite, gespeicherteLage, lageKlemmen, lageSchluessel, type Lage } from "./panelLage";
import { AhnungZeile, AnsichtsgroesseZeile } from "./Zeilen";
import { MiniEinstellungsZeilen } from "../rahmen/MiniEinstellungsZeilen";

function SchnellPanel() {
    const t = useTranslate();
    const setPanel = useAppStore((s) => s.setPanel);
    return (
        <div className="schnell-panel">
            <AnsichtsgroesseZeile />
            <AhnungZeile />
            <MiniEinstellungsZeilen />
            <div className="knopf-reihe">
                <button onClick={() => setPanel({ kind: "figur" })}>{t("ui.figure")}</button>
                <button onClick={() => setPanel({ kind: "settings", gruppe: 1 })}>{t("ui.speaking")}</button>
            </div>
        </div>
    );
}

function Inhalt({ panel }: { panel: Panel }) {
    const nodes = useAppStore((s) => s.orbitNodes);
    const setPanel = useAppStore((s) => s.setPanel);
    if (rahmenGruppe(panel) !== null) return <EinstellungsRahmen panel={panel} />;
    switch (panel.kind) {
        case "fav":
            return <FavouritesPanel />;
        case "add":
            return <AreaAddPanel key={`add-${panel.parentId}`} parentId={panel.parentId} />;
        case "edit": {
            const node = nodes.find((n) => n.id === panel.nodeId);
            return node && node.type !== "add" ? <AreaEditPanel key={node.id} node={node} /> : null;
        }
        case "info":
            return <p className="info-text">{panel.text}</p>;
        case "quonda":
            return <SchnellPanel />;
        case "chronicle":
            return <ChroniclePanel />;
        case "context":
            return <KontextPanel />;
        case "avatar": {
            const zurFigur = () => setPanel({ kind: "figur" });
            return <OwnFigureEditor key={panel.figurId ?? "neu"} {...(panel.figurId ? { figurId: panel.figurId } : {})} onFertig={zurFigur} onAbbrechen={zurFigur} />;
        }
        default:
            return null;
    }
}

/** Kinds whose content this host shows; the others are shown by their own features. */
function gezeigt(panel: Panel, nodes: { id: string; type: string }[]): boolean {
    if (rahmenGruppe(panel) !== null) return true;
    if (panel.kind === "edit") return nodes.some((n) => n.id === panel.nodeId && n.type !== "add");
    return ["fav", "add", "info", "quonda", "chronicle", "context", "avatar"].includes(panel.kind);
}

/** The page; in the world its title bar takes the top edge, and a panel never slides under it. */
function seite() {
    const titel = document.querySelector(".board-titlebar")?.getBoundingClientRect().bottom ?? 0;
    return { breite: window.innerWidth, hoehe: window.innerHeight, oben: Math.max(0, titel) };
}

export function PanelHost() {
    const t = useTranslate();
    const panel = useAppStore((s) => s.panel);
    const verlauf = useAppStore((s) => s.panelVerlauf);
    const nodes = useAppStore((s) => s.orbitNodes);
    const companion = useAppStore((s) => s.companion);
    const setPanel = useAppStore((s) => s.setPanel);
    const zurueck = useAppStore((s) => s.panelZurueck);
    const kind = panel?.kind ?? null;
    const schluessel = kind ? lageSchluessel(kind) : null;
    const [lage, setLage] = useState<Lage>({ x: 0, y: 0 });
    const [klein, setKlein] = useState<{ verschiebung: number } | null>(null);
    const box = useRef<HTMLDivElement>(null);
    const kopf = useRef<HTMLDivElement>(null);

    useLayoutEffect(() => {
        if (schluessel) setLage(gespeicherteLage(lokalLesen(schluessel)));
        setKlein(null);
    }, [schluessel, kind]);

    const masse = useCallback(() => {
        const r = box.current?.getBoundingClientRect();
        return { halb: r && r.width > 0 ? { a: r.width / 2, b: r.height / 2 } : null, seite: seite() };
    }, []);

    // Back inside the page after every change of kind, offset or page size.
    const zurueckHolen = useCallback(() => {
        setLage((alt) => {
            const neu = lageKlemmen(alt, masse());
            return neu.x === alt.x && neu.y === alt.y ? alt : neu;
        });
    }, [masse]);
    useLayoutEffect(() => {
        if (!klein) zurueckHolen();
    }, [kind, lage, klein, zurueckHolen]);
    useEffect(() => {
        window.addEventListener("resize", zurueckHolen);
        return () => window.removeEventListener("resize", zurueckHolen);
    }, [zurueckHolen]);

    if (!panel || !gezeigt(panel, nodes)) return null;
    const titel = panelTitel(panel, t, characters[companion]?.name ?? companion);
    const vorher = verlauf[verlauf.length - 1];
    const vorherTitel = vorher ? panelTitel(vorher, t, characters[companion]?.name ?? companion) : "";

    const ziehen = (e: ReactPointerEvent<HTMLDivElement>) => {
        if (e.button !== 0 || (e.target as Element).closest("button")) return;
        e.preventDefault();
        const start = { x: e.clientX, y: e.clientY, lage };
        let letzte = lage;
        const bewegen = (m: PointerEvent) => {
            letzte = lageKlemmen({ x: start.lage.x + m.clientX - start.x, y: start.lage.y + m.clientY - start.y }, masse());
            setLage(letzte);
        };
        const los = () => {
            window.removeEventListener("pointermove", bewegen);
            window.removeEventListener("pointerup", los);
            if (schluessel) lokalSchreiben(schluessel, JSON.stringify(letzte));
        };
        window.addEventListener("pointermove", bewegen);
        window.addEventListener("pointerup", los);
    };
    const kleinUmschalten = () => {
        if (klein) return setKlein(null);
        const ganz = box.current?.getBoundingClientRect().height ?? 0;
        const nurKopf = kopf.current?.getBoundingClientRect().height ?? 0;
        setKlein({ verschiebung: -(ganz - nurKopf) / 2 });
    };

    const y = lage.y + (klein?.verschiebung ?? 0);
    return (
        <div
            ref={box}
            className={`panel-host ${breite(panel.kind)}${klein ? " klein" : ""}`}
            data-fangen=""
            role="dialog"
            aria-label={titel}
            style={{ transform: `translate(calc(-50% + ${lage.x}px), calc(-50% + ${y}px))` }}
        >
            <div ref={kopf} className="panel-kopf" onPointerDown={ziehen}>
                {vorher && (
                    <button className="zurueck" title={t("ui.zurueckNach", { name: vorherTitel, ziel: vorherTitel })} onClick={zurueck}>
                        ‹ {vorherTitel}
                    </button>
                )}
                <h2>{titel}</h2>
                <button
                    className="kopf-knopf"
                    aria-label={klein ? t("ui.restore") : t("ui.minimize")}
                    title={klein ? t("ui.restore") : t("ui.minimize")}
                    onClick={kleinUmschalten}
                >
                    {klein ? "▢" : "–"}
                </button>
                <button className="kopf-knopf" aria-label={t("ui.close")} title={t("ui.close")} onClick={() => setPanel(null)}>
                    ✕
                </button>
            </div>
            {!klein && (
                <div className="panel-inhalt">
                    <Inhalt panel={panel} />
                </div>
            )}
        </div>
    );
}

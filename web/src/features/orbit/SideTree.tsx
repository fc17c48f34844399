// The side tree: every area as an indented row, click to go there, right-click to edit, drag onto another
// row to move it there, and a grip that sets the tree's width; under each expanded area its contents, and
// below the tree the thoughts that lie nowhere.
import "./orbit.css";
import { Fragment, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { convertFileSrc } from "../../bridge";
import { useTranslate } from "../../shared/texte/useTranslate";
import { SIDEBAR_STANDARD } from "../../store/slices/ansicht";
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { BereichInhalte, NichtPlatziert, useBereichInhalte } from "../inhalte/SeitenInhalte";
import { darfUmziehen, istFest, mitNachkommen } from "./baum";
import { moveArea, selectNode } from "./navigation";

const DATENTYP = "text/quonda-node";
const pos = (n: OrbitNode) => (typeof n.position === "number" ? n.position : 0);

/** The rows of the tree: area children by position, depth first; the settings are left out at the top. */
export function baumZeilen(nodes: OrbitNode[], zu: Set<string>): { node: OrbitNode; tiefe: number; kinder: boolean }[] {
    const zeilen: { node: OrbitNode; tiefe: number; kinder: boolean }[] = [];
    const kinderVon = (id: string | null) => nodes.filter((n) => n.parentId === id && n.type === "branch").sort((a, b) => pos(a) - pos(b));
    const gehen = (id: string | null, tiefe: number) => {
        for (const n of kinderVon(id)) {
            if (tiefe === 0 && n.id === "n-einstellungen") continue;
            const kinder = kinderVon(n.id).length > 0;
            zeilen.push({ node: n, tiefe, kinder });
            if (kinder && !zu.has(n.id)) gehen(n.id, tiefe + 1);
        }
    };
    gehen(null, 0);
    return zeilen;
}

export function SideTree() {
    const t = useTranslate();
    const s = useAppStore(
        useShallow((x) => ({
            nodes: x.orbitNodes,
            path: x.orbitPath,
            aktiv: x.activeConversation?.id ?? null,
            breite: x.sidebarBreite,
            setBreite: x.setSidebarBreite,
            setOpen: x.setSidebarOpen,
            setPanel: x.setPanel,
        })),
    );
    const [zu, setZu] = useState<Set<string>>(new Set());
    const [ziel, setZiel] = useState<string | null>(null);
    const [gezogen, setGezogen] = useState<string | null>(null);
    const zeilen = baumZeilen(s.nodes, zu);
    const inhalte = useBereichInhalte();
    const darfAbwerfen = (zielId: string) => {
        const node = s.nodes.find((n) => n.id === gezogen);
        return !!node && zielId !== node.id && zielId !== "n-einstellungen" && !mitNachkommen(s.nodes, node.id).includes(zielId) && darfUmziehen(s.nodes, node, zielId);
    };
    const griff = (e: React.PointerEvent) => {
        e.preventDefault();
        const x0 = e.clientX;
        const b0 = s.breite;
        const bewegen = (ev: PointerEvent) => s.setBreite(b0 + ev.clientX - x0, false);
        const los = (ev: PointerEvent) => {
            window.removeEventListener("pointermove", bewegen);
            window.removeEventListener("pointerup", los);
            s.setBreite(b0 + ev.clientX - x0, true);
        };
        window.addEventListener("pointermove", bewegen);
        window.addEventListener("pointerup", los);
    };
    return (
        <aside className="side-tree" style={{ width: s.breite }}>
            <div className="side-kopf">
                <span>{t("sidebar.title")}</span>
                <button aria-label={t("sidebar.close")} title={t("sidebar.close")} onClick={() => s.setOpen(false)}>
                    ✕
                </button>
            </div>
            {zeilen.length === 0 && <p className="leer">{t("sidebar.empty")}</p>}
            <div className="side-zeilen">
                {zeilen.map(({ node, tiefe, kinder }) => {
                    const klassen = ["side-zeile", s.path.includes(node.id) ? "pfad" : "", node.conversationId === s.aktiv ? "aktuell" : "", ziel === node.id ? "ziel" : ""];
                    return (
                        <Fragment key={node.id}>
                            <div
                                className={klassen.filter(Boolean).join(" ")}
                                style={{ paddingLeft: 8 + 14 * tiefe }}
                                title={t("side.dragMove", { label: node.label })}
                                draggable={!istFest(node.id)}
                                onDragStart={(e) => {
                                    e.dataTransfer.setData(DATENTYP, node.id);
                                    setGezogen(node.id);
                                }}
                                onDragEnd={() => (setGezogen(null), setZiel(null))}
                                onDragOver={(e) => {
                                    if (!darfAbwerfen(node.id)) return;
                                    e.preventDefault();
                                    setZiel(node.id);
                                }}
                                onDragLeave={() => setZiel((z) => (z === node.id ? null : z))}
                                onDrop={(e) => {
                                    e.preventDefault();
                                    const id = e.dataTransfer.getData(DATENTYP) || gezogen;
                                    setZiel(null);
                                    if (id) void moveArea(id, node.id);
                                }}
                                onClick={() => (s.setPanel(null), void selectNode(node))}
                                onContextMenu={(e) => (e.preventDefault(), s.setPanel({ kind: "edit", nodeId: node.id }))}
                            >
                                <button
                                    className="twist"
                                    aria-label={kinder ? (zu.has(node.id) ? t("side.expand") : t("side.collapse")) : undefined}
                                    onClick={(e) => {
                                        e.stopPropagation();
                                        if (!kinder) return;
                                        const neu = new Set(zu);
                                        if (neu.has(node.id)) neu.delete(node.id);
                                        else neu.add(node.id);
                                        setZu(neu);
                                    }}
                                >
                                    {kinder ? (zu.has(node.id) ? "▸" : "▾") : "·"}
                                </button>
                                {typeof node.coverPath === "string" && node.coverPath ? <img alt="" src={convertFileSrc(node.coverPath)} /> : <span>{String(node.icon ?? "●")}</span>}
                                <span className="label">{node.label}</span>
                                {node.favorite === true && <span title={t("ui.favourite")}>★</span>}
                                {typeof node.tag === "string" && node.tag && <span className="tag">{node.tag}</span>}
                            </div>
                            {!zu.has(node.id) && (
                                <BereichInhalte
                                    node={node}
                                    tiefe={tiefe}
                                    offen={inhalte.offen.has(node.id)}
                                    liste={inhalte.inhalte[node.id]}
                                    umschalten={() => inhalte.umschalten(node.id)}
                                />
                            )}
                        </Fragment>
                    );
                })}
            </div>
            <NichtPlatziert vergessen={inhalte.vergessen} />
            <button className="side-einstellungen" onClick={() => s.setPanel({ kind: "settings", gruppe: 1 })}>
                {t("panel.settings2")}
            </button>
            <div className="side-griff" title={t("sidebar.breite")} onPointerDown={griff} onDoubleClick={() => s.setBreite(SIDEBAR_STANDARD, true)} />
        </aside>
    );
}

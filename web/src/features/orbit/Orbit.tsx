// The spiral navigation around the figure: the nodes of the layout as buttons, the ring and moon lines, the
// lens under the pointer, the wheel that turns rings, dragging an area into another one, and the thumbnails.
import { useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore, type CSSProperties } from "react";
import { LOKAL } from "../../shared/keys";
import { etikettenLegen, type Etikett, type Kasten } from "../../shared/etiketten";
import { lokalEntfernen } from "../../shared/lokal";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { Flaeche } from "../../store/slices/fenster";
import type { OrbitNode } from "../../store/types";
import { farbe } from "./baum";
import {
    abstand,
    belegteFlaeche,
    dropZiel,
    imRadBereich,
    orbitBerechnen,
    radZiel,
    tiefeWert,
    wacherKnoten,
    type Groesse,
    type P,
} from "./spirale";
import { abonnieren, bildQuelle, einreihen, vorschau, vorschauVersion } from "./vorschauBilder";
import { OrbitPartikel, partikelSchub } from "./OrbitPartikel";
import "./spirale.css";

export interface OrbitProps {
    nodes: OrbitNode[];
    path: string[];
    ringRadius: number;
    levelDistance: number;
    size: Groesse;
    svgExtent?: number;
    onSelect: (n: OrbitNode) => void;
    onEdit: (n: OrbitNode) => void;
    onReparent?: (n: OrbitNode, zielId: string) => void;
    labelFor?: (n: OrbitNode) => string | undefined;
    fitRadius?: number;
    fitRadiusX?: number;
    hub?: number;
    onHub?: (hub: number) => void;
    /** Told the box the nodes take in the main view after each layout, and null when the orbit goes. */
    onFlaeche?: (flaeche: Flaeche | null) => void;
}

/** Where the wheel belongs to something else than the navigation. */
const RAD_FREMD =
    ".chat-blase, .panel-host, .side-tree, .coverflow, .spotlight, .omni-suche, .whiteboard, .chronik, .dashboard, .spielwiese, .wurmloch, dialog, [role=dialog], .ms-popover";
/** Whether the point lies on the figure's picture. */
function ueberFigur(x: number, y: number): boolean {
    const r = document.querySelector(".dancer .pose, .figur .pose")?.getBoundingClientRect();
    return !!r && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

interface Ziehen {
    id: string;
    start: P;
    basis: readonly [number, number];
    aktiv: boolean;
}

export function Orbit(p: OrbitProps) {
    const t = useTranslate();
    const tidy = useAppStore((s) => s.orbitTidyTick);
    const partikelAn = useAppStore((s) => s.partikelAn);
    const treffer = useAppStore((s) => s.searchHighlight);
    const setZoom = useAppStore((s) => s.setZoom);
    useSyncExternalStore(abonnieren, vorschauVersion);

    const [offsets, setOffsets] = useState<Map<string, readonly [number, number]>>(() => new Map());
    const [rotationen, setRotationen] = useState<Record<string, number>>({});
    const [drehung, setDrehung] = useState(0);
    const [fluss, setFluss] = useState<"normal" | "reverse">("normal");
    const [zeiger, setZeiger] = useState<P | null>(null);
    const [gezogen, setGezogen] = useState<string | null>(null);
    const [ziel, setZiel] = useState<string | null>(null);
    const [buehne, setBuehne] = useState<{ oben: number; unten: number } | null>(null);
    const [nah, setNah] = useState(false);
    const [rollover, setRollover] = useState(false);
    const [, neuZeichnen] = useState(0);
    const wach = useRef<string | null>(null);
    const gesehen = useRef(new Set<string>());
    const ziehen = useRef<Ziehen | null>(null);
    const keinKlick = useRef(false);
    const buehneEl = useRef<HTMLDivElement>(null);
    const rad = useRef(0);
    const zoomRad = useRef(0);
    const aus = useRef<ReturnType<typeof setTimeout> | null>(null);

    useEffect(() => lokalEntfernen(LOKAL.orbitOffsets), []);
    useEffect(() => {
        if (tidy === 0) return;
        setOffsets(new Map());
        setRotationen({});
        setDrehung(0);
    }, [tidy]);

    const l = useMemo(
        () =>
            orbitBerechnen({
                nodes: p.nodes,
                path: p.path,
                ringRadius: p.ringRadius,
                levelDistance: p.levelDistance,
                size: p.size,
                svgExtent: p.svgExtent,
                fitRadius: p.fitRadius,
                fitRadiusX: p.fitRadiusX,
                offsets,
                rotationen,
                wurzelDrehung: drehung,
                gezogen,
                buehne: p.onHub ? buehne : null,
                hub: p.hub ?? 0,
                screenshotLabel: t("action.screenshot"),
            }),
        [p.nodes, p.path, p.ringRadius, p.levelDistance, p.size, p.svgExtent, p.fitRadius, p.fitRadiusX, offsets, rotationen, drehung, gezogen, buehne, p.hub, p.onHub, t],
    );
    const aktuell = useRef(l);
    aktuell.current = l;

    // Offsets of nodes that are gone are dropped.
    useEffect(() => {
        const da = new Set(l.knoten.map((k) => k.node.id));
        if ([...offsets.keys()].some((id) => !da.has(id))) setOffsets(new Map([...offsets].filter(([id]) => da.has(id))));
    }, [l, offsets]);

    // The stage is measured after each render; the layout follows when it changed by more than 2 pixels.
    useLayoutEffect(() => {
        const el = buehneEl.current;
        if (!el || !p.onHub) return;
        const r = el.getBoundingClientRect();
        const neu = { oben: r.top, unten: window.innerHeight - r.top };
        if (!buehne || Math.abs(neu.oben - buehne.oben) > 2 || Math.abs(neu.unten - buehne.unten) > 2) setBuehne(neu);
    });
    // The box the nodes take, in the main view's coordinates (it moves the stage with its transform).
    const onFlaeche = p.onFlaeche;
    useLayoutEffect(() => {
        const el = buehneEl.current;
        if (!el || !onFlaeche) return;
        const box = belegteFlaeche(l, gezogen);
        if (!box) return onFlaeche(null);
        const c = el.getBoundingClientRect();
        const a = el.closest(".app")?.getBoundingClientRect() ?? { left: 0, top: 0 };
        onFlaeche({ x: c.left - a.left + box.x1, y: c.top - a.top + box.y1, breite: box.x2 - box.x1, hoehe: box.y2 - box.y1 });
    }, [l, gezogen, onFlaeche, buehne]);
    useEffect(() => (onFlaeche ? () => onFlaeche(null) : undefined), [onFlaeche]);
    useEffect(() => {
        if (p.onHub && l.hubWunsch !== null && l.hubWunsch !== (p.hub ?? 0)) p.onHub(l.hubWunsch);
    }, [l.hubWunsch, p.hub, p.onHub]);

    // Labels that would lie on each other or on another node's ball: the current node, the path and the open
    // rings come first; a label without room below its ball goes above it or to a side, else it shows only on
    // the lens.
    useLayoutEffect(() => {
        const el = buehneEl.current;
        if (!el) return;
        const knoepfe = new Map<string, HTMLElement>();
        for (const b of el.querySelectorAll<HTMLElement>(":scope > .orbit-node:not(.punkt)")) if (b.dataset.nodeId) knoepfe.set(b.dataset.nodeId, b);
        const letzterId = p.path[p.path.length - 1];
        const kugeln: Kasten[] = [];
        const etiketten: Etikett[] = [];
        for (const k of l.knoten) {
            const b = knoepfe.get(k.node.id);
            const lab = b?.querySelector<HTMLElement>(".orbit-label");
            if (!b || !lab) continue;
            const d = b.offsetWidth;
            kugeln.push({ x: k.pos.x - d / 2, y: k.pos.y - d / 2, w: d, h: d });
            const w = lab.offsetWidth;
            const h = lab.offsetHeight;
            const x = k.pos.x - w / 2;
            etiketten.push({
                id: k.node.id,
                prio: (k.node.id === letzterId ? 100 : 0) + (k.onPath ? 50 : 0) + k.depth,
                plaetze: [
                    { x, y: k.pos.y + d / 2 + 3, w, h },
                    { x, y: k.pos.y - d / 2 - 3 - h, w, h },
                    { x: k.pos.x - d / 2 - 4 - w, y: k.pos.y - h / 2, w, h },
                    { x: k.pos.x + d / 2 + 4, y: k.pos.y - h / 2, w, h },
                ],
            });
        }
        const wahl = etikettenLegen(etiketten, kugeln);
        for (const [id, b] of knoepfe) {
            const platz = wahl.get(id);
            const soll = platz === null ? "weg" : (["", "oben", "links", "rechts"][platz ?? 0] ?? "");
            if ((b.dataset.etikett ?? "") !== soll) {
                if (soll) b.dataset.etikett = soll;
                else delete b.dataset.etikett;
            }
        }
    }, [l, p.path]);

    // Thumbnails for every picture of the tree; the drawn ones first.
    useEffect(() => {
        const alle = p.nodes.map(bildQuelle).filter((q): q is string => q !== null);
        einreihen(alle);
        einreihen(
            l.knoten.map((k) => bildQuelle(k.node)).filter((q): q is string => q !== null),
            true,
        );
    }, [p.nodes, l.knoten]);

    // Nodes drawn for the first time start at their parent and move to their place in the next frame.
    useEffect(() => {
        const neu = [...l.knoten.map((k) => k.node.id), ...l.punkte.map((q) => q.node.id)].filter((id) => !gesehen.current.has(id));
        if (!neu.length) return;
        const f = requestAnimationFrame(() => {
            for (const id of neu) gesehen.current.add(id);
            neuZeichnen((x) => x + 1);
        });
        return () => cancelAnimationFrame(f);
    });

    // Pointer, lens, near zone and dragging.
    useEffect(() => {
        let frame = 0;
        let letzte: MouseEvent | null = null;
        const mitte = (): P | null => {
            const r = buehneEl.current?.getBoundingClientRect();
            return r ? { x: r.left, y: r.top } : null;
        };
        const schritt = () => {
            frame = 0;
            const e = letzte;
            const c = mitte();
            if (!e || !c) return;
            const z = { x: e.clientX - c.x, y: e.clientY - c.y };
            setZeiger(z);
            const lay = aktuell.current;
            const alle = [...lay.knoten.map((k) => ({ id: k.node.id, pos: k.pos })), ...lay.punkte.map((q) => ({ id: q.node.id, pos: q.pos }))];
            const d = Math.min(Infinity, ...alle.map((k) => abstand(k.pos, z)));
            setNah((war) => {
                const jetzt = d < (war ? 160 : 110);
                if (jetzt) {
                    if (aus.current) clearTimeout(aus.current);
                    aus.current = null;
                    setRollover(true);
                } else if (war && !aus.current) aus.current = setTimeout(() => ((aus.current = null), setRollover(false)), 600);
                return jetzt;
            });
            const zg = ziehen.current;
            if (zg) {
                const dx = e.clientX - zg.start.x;
                const dy = e.clientY - zg.start.y;
                if (!zg.aktiv && Math.abs(dx) + Math.abs(dy) > 6) {
                    zg.aktiv = true;
                    setGezogen(zg.id);
                }
                if (zg.aktiv) {
                    setOffsets((o) => new Map(o).set(zg.id, [zg.basis[0] + dx, zg.basis[1] + dy]));
                    const node = lay.knoten.find((k) => k.node.id === zg.id)?.node;
                    setZiel(node && p.onReparent ? dropZiel(p.nodes, lay.knoten, node, z) : null);
                }
                wach.current = null;
            } else wach.current = wacherKnoten(alle, z, wach.current);
        };
        const bewegen = (e: MouseEvent) => {
            letzte = e;
            if (!frame) frame = requestAnimationFrame(schritt);
        };
        const los = () => {
            const zg = ziehen.current;
            ziehen.current = null;
            if (!zg?.aktiv) return;
            keinKlick.current = true;
            setTimeout(() => (keinKlick.current = false), 0);
            setOffsets((o) => {
                const n = new Map(o);
                n.delete(zg.id);
                return n;
            });
            setGezogen(null);
            setZiel((z) => {
                const node = p.nodes.find((n) => n.id === zg.id);
                if (z && node && p.onReparent) p.onReparent(node, z);
                return null;
            });
        };
        window.addEventListener("mousemove", bewegen);
        window.addEventListener("mouseup", los);
        return () => {
            window.removeEventListener("mousemove", bewegen);
            window.removeEventListener("mouseup", los);
            if (frame) cancelAnimationFrame(frame);
        };
    }, [p.nodes, p.onReparent]);

    // The wheel, window-wide: the figure's zoom over the figure, the rings inside the room, nothing elsewhere.
    useEffect(() => {
        const drehen = (e: WheelEvent) => {
            const el = e.target instanceof Element ? e.target : null;
            if (el?.closest(RAD_FREMD)) return;
            if (ueberFigur(e.clientX, e.clientY)) {
                zoomRad.current += e.deltaY;
                const stufen = Math.trunc(zoomRad.current / 60);
                if (stufen) {
                    zoomRad.current -= stufen * 60;
                    const s = useAppStore.getState();
                    setZoom(s.zoom - stufen * 0.1);
                }
                return;
            }
            const r = buehneEl.current?.getBoundingClientRect();
            if (!r) return;
            const z = { x: e.clientX - r.left, y: e.clientY - r.top };
            const lay = aktuell.current;
            if (!imRadBereich(z, lay.grenzen)) return;
            e.preventDefault();
            setFluss(e.deltaY >= 0 ? "normal" : "reverse");
            partikelSchub(e.deltaY >= 0 ? 1 : -1);
            rad.current += e.deltaY;
            const n = Math.trunc(rad.current / 60);
            if (!n) return;
            rad.current -= n * 60;
            const wo = radZiel(lay.monde, z);
            if (wo.art === "mond") setRotationen((x) => ({ ...x, [wo.parentId]: Math.min(wo.bereiche - 1, Math.max(0, (x[wo.parentId] ?? 0) + n)) }));
            else setDrehung((d) => d + n * 0.12);
        };
        window.addEventListener("wheel", drehen, { passive: false });
        return () => window.removeEventListener("wheel", drehen);
    }, [setZoom]);

    const letzter = p.path[p.path.length - 1] ?? "n-start";
    const wachId = gezogen ? null : wacherKnoten([...l.knoten.map((k) => ({ id: k.node.id, pos: k.pos })), ...l.punkte.map((q) => ({ id: q.node.id, pos: q.pos }))], zeiger, wach.current);
    wach.current = wachId;
    const lage = new Map<string, P>([...l.knoten.map((k) => [k.node.id, k.pos] as const), ...l.punkte.map((q) => [q.node.id, q.pos] as const)]);
    const start = (id: string, eltern: string | null): P => {
        if (gesehen.current.has(id)) return lage.get(id)!;
        return (eltern && lage.get(eltern)) || { x: 0, y: 0 };
    };
    const suche = (id: string) => (treffer.length ? (treffer.includes(id) ? " hit" : " dim") : "");
    const ext = p.svgExtent ?? 700;

    const bild = (n: OrbitNode) => {
        const q = bildQuelle(n);
        const v = q ? vorschau(q) : null;
        return v && v !== "fehlt" ? <img className="orbit-bild" src={v} alt="" draggable={false} /> : <span className="orbit-icon">{String(n.icon ?? "●")}</span>;
    };
    const titel = (n: OrbitNode, label: string) => (n.type === "branch" ? t("ui.dragNodeFull", { name: label }) : label);
    const klick = (n: OrbitNode) => {
        if (keinKlick.current) return;
        p.onSelect(n);
    };
    const rechts = (e: React.MouseEvent, n: OrbitNode) => {
        e.preventDefault();
        if (n.type !== "add") p.onEdit(n);
    };

    return (
        <div className={`orbit ${p.size}${rollover ? " rollover" : ""}${nah ? " nah" : ""}`} onPointerEnter={() => setRollover(true)}>
            {p.size === "small" && partikelAn && <OrbitPartikel />}
            <div className="orbit-buehne" ref={buehneEl}>
                <svg className="orbit-linien" width={2 * ext} height={2 * ext} viewBox={`${-ext} ${-ext} ${2 * ext} ${2 * ext}`} style={{ left: -ext, top: -ext }}>
                    <path className="orbit-ring" d={l.ring} />
                    {partikelAn && <path className="orbit-flow" d={l.ring} style={{ animationDirection: fluss }} />}
                    {l.monde.map((m) => {
                        const c = lage.get(m.parentId) ?? m.centre;
                        return (
                            <g key={m.parentId}>
                                {m.spirale ? <path className="orbit-mondring" d={m.spirale} /> : <circle className="orbit-mondring" cx={c.x} cy={c.y} r={m.radius} />}
                                {partikelAn &&
                                    (m.spirale ? (
                                        <path className="orbit-flow" d={m.spirale} style={{ animationDirection: fluss }} />
                                    ) : (
                                        <circle className="orbit-flow" cx={c.x} cy={c.y} r={m.radius} style={{ animationDirection: fluss }} />
                                    ))}
                            </g>
                        );
                    })}
                    {l.kanten.map((k) => (
                        <line key={k.zuId} className="orbit-edge" x1={k.von.x} y1={k.von.y} x2={k.zu.x} y2={k.zu.y} />
                    ))}
                </svg>
                {l.knoten.map((k) => {
                    const id = k.node.id;
                    const at = start(id, k.parentId);
                    const label = p.labelFor?.(k.node) ?? k.node.label;
                    const z = id === letzter ? 11 : id === wachId || (wachId !== null && k.parentId === wachId) ? 12 : undefined;
                    const klassen = [
                        "orbit-node",
                        typeof k.node.color === "string" ? k.node.color : "blue",
                        k.onPath ? "active" : "",
                        id === gezogen ? "dragging" : "",
                        id === ziel ? "drop-ziel" : "",
                        id === wachId ? "wach" : "",
                    ]
                        .filter(Boolean)
                        .join(" ");
                    return (
                        <button
                            key={id}
                            className={klassen + suche(id)}
                            data-node-id={id}
                            data-jetzt={id === letzter ? "" : undefined}
                            title={titel(k.node, label)}
                            style={{ transform: `translate(${at.x}px, ${at.y}px)`, "--tiefe": tiefeWert(k, letzter, wachId), "--farbe": farbe(k.node.color), zIndex: z } as CSSProperties}
                            onMouseDown={(e) => {
                                if (e.button !== 0) return;
                                const o = offsets.get(id) ?? [0, 0];
                                ziehen.current = { id, start: { x: e.clientX, y: e.clientY }, basis: o, aktiv: false };
                            }}
                            onClick={() => klick(k.node)}
                            onDoubleClick={() =>
                                setOffsets((o) => {
                                    const n = new Map(o);
                                    n.delete(id);
                                    return n;
                                })
                            }
                            onContextMenu={(e) => rechts(e, k.node)}
                        >
                            <span className="orbit-kugel">{bild(k.node)}</span>
                            <span className="orbit-label">{label}</span>
                        </button>
                    );
                })}
                {l.punkte.map((q) => {
                    const id = q.node.id;
                    const at = start(id, q.parentId);
                    const istWach = id === wachId;
                    return (
                        <button
                            key={`${q.parentId}/${id}`}
                            className={`orbit-node punkt ${typeof q.node.color === "string" ? q.node.color : "blue"}${istWach ? " wach" : ""}${suche(id)}`}
                            data-node-id={id}
                            title={q.node.label}
                            style={{ transform: `translate(${at.x}px, ${at.y}px)`, "--tiefe": istWach ? 1 : q.scale, "--farbe": farbe(q.node.color), zIndex: istWach ? 12 : undefined } as CSSProperties}
                            onClick={() => klick(q.node)}
                            onContextMenu={(e) => rechts(e, q.node)}
                        >
                            <span className="orbit-kugel" aria-hidden="true">
                                {bild(q.node)}
                            </span>
                            {istWach && <span className="orbit-label">{q.node.label}</span>}
                        </button>
                    );
                })}
            </div>
        </div>
    );
}

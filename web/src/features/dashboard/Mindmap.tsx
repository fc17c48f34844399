// The dashboard's radial map of the areas: branches by weight around "Deine Welt", zoom and pan, a
// highlighted branch with its card.
import { useEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent, type WheelEvent as ReactWheelEvent } from "react";
import { useTranslate, type T } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import {
    astVon,
    baumBauen,
    kuerzen,
    LEER,
    mindmapLayout,
    passendeSkala,
    zeigtBeschriftung,
    type BereichZahlen,
    type MindmapPunkt,
} from "./modell";
import type { AnsichtProps } from "./Raster";

const LINIEN = [9, 5, 2.6, 1.6, 1];
const KREISE = [26, 15, 8, 5, 4];
const nachTiefe = (liste: number[], tiefe: number) => liste[Math.min(tiefe, liste.length) - 1]!;
const GRAD = 180 / Math.PI;

export function useGroesse<E extends Element>(): [React.RefObject<E>, { b: number; h: number }] {
    const ref = useRef<E>(null);
    const [g, setG] = useState({ b: 0, h: 0 });
    useEffect(() => {
        const el = ref.current;
        if (!el) return;
        const messen = () => setG({ b: el.clientWidth, h: el.clientHeight });
        messen();
        const ro = new ResizeObserver(messen);
        ro.observe(el);
        return () => ro.disconnect();
    }, []);
    return [ref, g];
}

export function tooltip(t: T, label: string, z: BereichZahlen, unter: number): string {
    let s = `${label} — ${t("db.nachrichten", { n: z.n })}`;
    if (z.bilderZahl) s += `, ${t("db.bilder", { n: z.bilderZahl })}`;
    if (unter) s += ` · ${t("db.unterbereiche", { k: unter })}`;
    return s;
}

export function Mindmap({ bereiche, zahlen, oeffnen }: AnsichtProps) {
    const t = useTranslate();
    const orbitPath = useAppStore((s) => s.orbitPath);
    const [ref, g] = useGroesse<HTMLDivElement>();
    const wald = useMemo(() => baumBauen(bereiche), [bereiche]);
    const punkte = useMemo(() => mindmapLayout(wald, (id) => zahlen.get(id)?.n ?? 0), [wald, zahlen]);
    const passend = g.b > 0 ? passendeSkala(g.b, g.h, punkte) : 1;
    const [sicht, setSicht] = useState<{ skala: number | null; x: number; y: number }>({ skala: null, x: 0, y: 0 });
    const [hell, setHell] = useState<string | null>(null);
    const zug = useRef<{ x: number; y: number; sx: number; sy: number; gezogen: boolean } | null>(null);
    const skala = sicht.skala ?? passend;
    const nachId = useMemo(() => new Map(punkte.map((p) => [p.k.node.id, p])), [punkte]);
    const hellPunkt = hell ? nachId.get(hell) : undefined;
    const ast = useMemo(() => (hellPunkt ? astVon(hellPunkt.k) : null), [hellPunkt]);
    const hier = orbitPath[orbitPath.length - 1];
    const aufWeg = new Set(orbitPath);

    const zoomen = (faktor: number, um?: { x: number; y: number }) => {
        setSicht((v) => {
            const alt = v.skala ?? passend;
            const neu = Math.min(6, Math.max(0.6 * passend, alt * faktor));
            const p = um ?? { x: g.b / 2, y: g.h / 2 };
            // The point under the pointer stays where it is.
            const wx = (p.x - g.b / 2 - v.x) / alt;
            const wy = (p.y - g.h / 2 - v.y) / alt;
            return { skala: neu, x: p.x - g.b / 2 - wx * neu, y: p.y - g.h / 2 - wy * neu };
        });
    };
    const rad = (e: ReactWheelEvent<SVGSVGElement>) => {
        const r = e.currentTarget.getBoundingClientRect();
        zoomen(e.deltaY < 0 ? 1.15 : 1 / 1.15, { x: e.clientX - r.left, y: e.clientY - r.top });
    };
    const runter = (e: ReactPointerEvent<SVGSVGElement>) => {
        if (e.button !== 0) return;
        zug.current = { x: e.clientX, y: e.clientY, sx: sicht.x, sy: sicht.y, gezogen: false };
    };
    const bewegen = (e: ReactPointerEvent<SVGSVGElement>) => {
        const z = zug.current;
        if (!z) return;
        const dx = e.clientX - z.x;
        const dy = e.clientY - z.y;
        if (!z.gezogen && Math.hypot(dx, dy) < 4) return;
        if (!z.gezogen) e.currentTarget.setPointerCapture(e.pointerId);
        z.gezogen = true;
        setSicht((v) => ({ ...v, x: z.sx + dx, y: z.sy + dy }));
    };
    const hoch = (e: ReactPointerEvent<SVGSVGElement>) => {
        const z = zug.current;
        zug.current = null;
        if (z && !z.gezogen && !(e.target as Element).closest(".mm-knoten")) setHell(null);
    };
    const gezogen = () => zug.current?.gezogen === true;
    const knotenKlick = (id: string) => {
        if (gezogen()) return;
        if (hell === id) oeffnen(id);
        else setHell(id);
    };

    const betont = (id: string) => (ast ? ast.has(id) : true);
    const unterZahl = (p: MindmapPunkt) => p.k.kinder.length;

    return (
        <div className="mm-platz" ref={ref}>
            {g.b > 0 && (
                <svg
                    className="mm-wurzel"
                    role="img"
                    aria-label={t("db.mindmapBild")}
                    width={g.b}
                    height={g.h}
                    onWheel={rad}
                    onPointerDown={runter}
                    onPointerMove={bewegen}
                    onPointerUp={hoch}
                >
                    <defs>
                        <radialGradient id="mm-mitte">
                            <stop offset="0%" stopColor="#3b3f8f" />
                            <stop offset="100%" stopColor="#14183a" />
                        </radialGradient>
                    </defs>
                    <g transform={`translate(${g.b / 2 + sicht.x} ${g.h / 2 + sicht.y}) scale(${skala})`}>
                        {punkte.map((p) => {
                            const e = p.k.eltern ? nachId.get(p.k.eltern.node.id) : undefined;
                            const ew = e ? e.winkel : p.winkel;
                            const er = e ? e.radius : 0;
                            const rm = (er + p.radius) / 2;
                            const d = `M ${Math.cos(ew) * er} ${Math.sin(ew) * er} C ${Math.cos(ew) * rm} ${Math.sin(ew) * rm} ${Math.cos(p.winkel) * rm} ${Math.sin(p.winkel) * rm} ${p.x} ${p.y}`;
                            return (
                                <path
                                    key={`l-${p.k.node.id}`}
                                    className="mm-link"
                                    d={d}
                                    fill="none"
                                    stroke={`hsl(${p.farbton} 70% 58%)`}
                                    strokeWidth={nachTiefe(LINIEN, p.k.tiefe)}
                                    strokeLinecap="round"
                                    opacity={ast && !ast.has(p.k.node.id) ? 0.12 : p.k.tiefe > 3 ? 0.55 : 0.85}
                                />
                            );
                        })}
                        <g className="mm-mitte">
                            <circle r={58} fill="url(#mm-mitte)" stroke="#ffcf5a" strokeWidth={2} />
                            <text textAnchor="middle" y={-4} fontSize={17} fontWeight={700} fill="#fff">
                                {t("db.deine")}
                            </text>
                            <text textAnchor="middle" y={16} fontSize={17} fontWeight={700} fill="#fff">
                                {t("db.welt")}
                            </text>
                        </g>
                        {punkte.map((p) => (
                            <MindmapKnoten
                                key={p.k.node.id}
                                p={p}
                                t={t}
                                z={zahlen.get(p.k.node.id) ?? LEER}
                                unter={unterZahl(p)}
                                skala={skala}
                                passend={passend}
                                hier={hier === p.k.node.id}
                                aufWeg={aufWeg.has(p.k.node.id)}
                                hell={hell === p.k.node.id}
                                wegBetont={!ast && aufWeg.has(p.k.node.id)}
                                blass={!betont(p.k.node.id)}
                                klick={() => knotenKlick(p.k.node.id)}
                                doppel={() => oeffnen(p.k.node.id)}
                            />
                        ))}
                    </g>
                </svg>
            )}
            <div className="mm-knoepfe">
                <button aria-label={t("db.hinein")} title={t("db.hinein")} onClick={() => zoomen(1.3)}>
                    ＋
                </button>
                <button aria-label={t("db.heraus")} title={t("db.heraus")} onClick={() => zoomen(1 / 1.3)}>
                    −
                </button>
                <button
                    aria-label={t("db.alles")}
                    title={t("db.alles")}
                    onClick={() => {
                        setSicht({ skala: null, x: 0, y: 0 });
                        setHell(null);
                    }}
                >
                    ⤢
                </button>
            </div>
            <p className="mm-hinweis">{t("db.mmHinweis")}</p>
            {hellPunkt && <MindmapKarte node={hellPunkt.k.node} z={zahlen.get(hellPunkt.k.node.id) ?? LEER} unter={unterZahl(hellPunkt)} oeffnen={oeffnen} />}
        </div>
    );
}

interface KnotenProps {
    p: MindmapPunkt;
    t: T;
    z: BereichZahlen;
    unter: number;
    skala: number;
    passend: number;
    hier: boolean;
    aufWeg: boolean;
    hell: boolean;
    wegBetont: boolean;
    blass: boolean;
    klick: () => void;
    doppel: () => void;
}

function MindmapKnoten({ p, t, z, unter, skala, passend, hier, aufWeg, hell, wegBetont, blass, klick, doppel }: KnotenProps) {
    const n: OrbitNode = p.k.node;
    const tiefe = p.k.tiefe;
    const r = nachTiefe(KREISE, tiefe);
    const icon = n.icon as string;
    const zeigt = zeigtBeschriftung(tiefe, skala, passend, hier || hell || wegBetont);
    let label: React.ReactNode = null;
    if (zeigt) {
        const text = kuerzen(n.label, tiefe >= 3 ? 21 : 25);
        if (tiefe === 1) {
            label = (
                <text className="mm-label" textAnchor="middle" y={r + 16} fontSize={14} fontWeight={700}>
                    {text}
                </text>
            );
        } else if (tiefe === 2) {
            const rechts = p.x >= 0;
            label = (
                <text className="mm-label" textAnchor={rechts ? "start" : "end"} x={rechts ? r + 5 : -r - 5} y={4} fontSize={11}>
                    {text}
                </text>
            );
        } else {
            const links = Math.cos(p.winkel) < 0;
            const dreh = p.winkel * GRAD + (links ? 180 : 0);
            label = (
                <text className="mm-label" transform={`rotate(${dreh})`} textAnchor={links ? "end" : "start"} x={links ? -r - 4 : r + 4} y={3} fontSize={9.5}>
                    {text}
                </text>
            );
        }
    }
    return (
        <g
            className={`mm-knoten${hell ? " hell" : ""}`}
            data-id={n.id}
            transform={`translate(${p.x} ${p.y})`}
            opacity={blass ? 0.18 : 1}
            onClick={(e) => {
                e.stopPropagation();
                klick();
            }}
            onDoubleClick={(e) => {
                e.stopPropagation();
                doppel();
            }}
        >
            <title>{`${tooltip(t, n.label, z, unter)}\n${t("db.mmKlick")}`}</title>
            {hier && <circle r={r + 7} fill="none" stroke="#ffcf5a" strokeWidth={3} />}
            {!hier && aufWeg && <circle r={r + 4} fill="none" stroke="#ffcf5a" strokeWidth={2} opacity={0.6} />}
            <circle r={r} fill={`hsl(${p.farbton} 55% ${tiefe === 1 ? 24 : 18}%)`} stroke={`hsl(${p.farbton} 75% 62%)`} strokeWidth={tiefe === 1 ? 3 : 1.6} />
            {tiefe <= 2 && icon !== "•" && (
                <text textAnchor="middle" y={tiefe === 1 ? 7 : 4} fontSize={tiefe === 1 ? 20 : 11}>
                    {icon}
                </text>
            )}
            {label}
        </g>
    );
}

function MindmapKarte({ node, z, unter, oeffnen }: { node: OrbitNode; z: BereichZahlen; unter: number; oeffnen: (id: string) => void }) {
    const t = useTranslate();
    return (
        <div className="mm-karte">
            <h3>
                <span className="db-icon klein">{node.icon as string}</span> {node.label}
            </h3>
            <p className="db-zahlen">
                {t("db.nachrichten", { n: z.n })}
                {z.bilderZahl > 0 && ` · ${t("db.bilder", { n: z.bilderZahl })}`}
                {unter > 0 && ` · ${t("db.unterbereiche", { k: unter })}`}
            </p>
            {z.auszug && <blockquote>„{kuerzen(z.auszug, 110)}“</blockquote>}
            <button className="haupt" onClick={() => oeffnen(node.id)}>
                {t("db.oeffnen")}
            </button>
        </div>
    );
}


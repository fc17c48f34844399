// The carousel: every root node a sun with its subtree around it, the suns along a bar at the top or a side,
// a fish-eye lens under the pointer, the active sun magnified, a keyboard selection and a small popover for
// the lens settings.
import { useEffect, useMemo, useRef, useState, type CSSProperties } from "react";
import { LOKAL } from "../../shared/keys";
import { lokalSchreiben } from "../../shared/lokal";
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { farbe, ringChildren } from "./baum";
import {
    aufBasis,
    auswahlSchritt,
    lupeLaden,
    MS,
    namensText,
    sonneLegen,
    sonnenPlatzieren,
    TastenAuswahl,
    teilbaum,
    trefferTest,
    type Auswahl,
    type Lupe,
    type Richtung,
    type Seite,
    type Taste,
    type Teil,
} from "./milchstrasse";
import { abonnieren, bildQuelle, einreihen, vorschau, vorschauVersion } from "./vorschauBilder";
import { useSyncExternalStore } from "react";
import "./milchstrasse.css";

export interface MilchstrasseProps {
    nodes: OrbitNode[];
    path: string[];
    richtung: Richtung;
    laenge: number;
    seite?: Seite;
    onSelect: (n: OrbitNode) => void;
    onEdit: (n: OrbitNode) => void;
    randLinks?: number;
    randRechts?: number;
}

export const dickeFuer = (r: Richtung): number => (r === "horizontal" ? MS.dickeWaag : MS.dickeSenk);

/** Where the pointer belongs to something else than the carousel. */
const FREMD = "button, a, input, textarea, select, [role=listbox], [contenteditable=true], .chat-blase, .panel-host, .side-tree, .modell-liste";

/** The control row's direction pad steers the carousel through this; the arrow keys follow while it lives. */
export const karussell = {
    taste: (_t: Taste): boolean => false,
};

interface Gezeichnet {
    teil: Teil;
    sonne: number;
    x: number;
    y: number;
    r: number;
    faktor: number;
}

export function Milchstrasse(p: MilchstrasseProps) {
    const seite = p.seite ?? "rechts";
    const dicke = dickeFuer(p.richtung);
    const dashboardOffen = useAppStore((s) => s.dashboardOffen);
    const treffer = useAppStore((s) => s.searchHighlight);
    useSyncExternalStore(abonnieren, vorschauVersion);
    const [lupe, setLupe] = useState<Lupe>(lupeLaden);
    const [, takt] = useState(0);
    const [auf, setAuf] = useState(false);
    const [popover, setPopover] = useState<{ x: number; y: number } | null>(null);
    const [auswahl, setAuswahl] = useState<Auswahl | null>(null);
    const tasten = useMemo(() => new TastenAuswahl(setAuswahl), []);
    const reihe = useRef<HTMLDivElement>(null);

    const sonnen = useMemo(() => ringChildren(p.nodes, null, 0, false).map((n) => sonneLegen(teilbaum(p.nodes, n))), [p.nodes]);
    const R = useMemo(() => sonnen.map((s) => s.R), [sonnen]);
    const aktivSonne = sonnen.findIndex((s) => s.teile.some((t) => p.path.includes(t.node.id)));

    // The animated state lives in a ref and is stepped once per frame while anything moves.
    const a = useRef({
        zeiger: null as { along: number; across: number } | null,
        linse: null as number | null,
        staerke: 0,
        aktiv: null as number | null,
        faktoren: new Map<string, number>(),
        frame: 0,
        gezeichnet: [] as Gezeichnet[],
        fokus: null as string | null,
    });
    const basis = useMemo(() => sonnenPlatzieren({ R, laenge: p.laenge, dicke, lupe: lupe.lupe, linse: null, aktiv: null }).platz, [R, p.laenge, dicke, lupe.lupe]);

    const fokusTeil = (): Teil | null => {
        const z = a.current;
        const unter = z.zeiger ? trefferTest(z.gezeichnet, z.zeiger.along, z.zeiger.across) : null;
        if (unter) return unter.teil;
        if (auswahl) {
            const s = sonnen[auswahl.sonne];
            if (s) return auswahl.mond < 0 ? s.teile[0]! : s.teile.filter((t) => t.stufe === 1)[auswahl.mond] ?? s.teile[0]!;
        }
        const letzter = p.path[p.path.length - 1];
        for (const s of sonnen) for (const t of s.teile) if (t.node.id === letzter) return t;
        return null;
    };

    const schritt = () => {
        const z = a.current;
        z.frame = 0;
        let bewegt = false;
        const ziel = aktivSonne >= 0 ? basis[aktivSonne]?.basis ?? null : null;
        if (ziel === null) z.aktiv = null;
        else if (z.aktiv === null) z.aktiv = ziel;
        else if (Math.abs(ziel - z.aktiv) > 0.5) {
            z.aktiv += (ziel - z.aktiv) * 0.15;
            bewegt = true;
        } else z.aktiv = ziel;
        const platz = sonnenPlatzieren({ R, laenge: p.laenge, dicke, lupe: lupe.lupe, linse: z.linse !== null ? { pos: z.linse, staerke: z.staerke } : null, aktiv: z.aktiv }).platz;
        const linsenZiel = z.zeiger ? aufBasis(platz, z.zeiger.along) : auswahl ? basis[auswahl.sonne]?.basis ?? null : null;
        if (linsenZiel !== null) {
            z.linse = z.linse === null ? linsenZiel : z.linse + (linsenZiel - z.linse) * 0.25;
            z.staerke += (1 - z.staerke) * 0.15;
            bewegt = true;
        } else if (z.staerke >= 0.002) {
            z.staerke *= 0.88;
            bewegt = true;
        } else z.linse = null;
        const fokus = fokusTeil();
        z.fokus = fokus?.node.id ?? null;
        for (const s of sonnen)
            for (const t of s.teile) {
                const i = sonnen.indexOf(s);
                const sc = platz[i]?.scale ?? 1;
                const zielF = t === fokus && t.stufe > 0 ? Math.min(12, Math.max(lupe.punkt, MS.zielDurchmesser / (2 * t.r * sc))) : 1;
                const f = z.faktoren.get(t.node.id) ?? 1;
                const n = Math.abs(zielF - f) < 0.003 ? zielF : f + (zielF - f) * 0.22;
                if (n !== f) bewegt = true;
                z.faktoren.set(t.node.id, n);
            }
        // Drawn parts: the fish-eye around the pointer inside the focused sun, then overlap shrinking.
        const gez: Gezeichnet[] = [];
        sonnen.forEach((s, i) => {
            const pl = platz[i];
            if (!pl) return;
            for (const t of s.teile) {
                const f = z.faktoren.get(t.node.id) ?? 1;
                gez.push({ teil: t, sonne: i, x: pl.along + t.x * pl.scale, y: pl.across + t.y * pl.scale, r: Math.max(1.2, t.r * pl.scale) * f, faktor: f });
            }
        });
        const fokusSonne = fokus ? gez.find((g) => g.teil === fokus)?.sonne : undefined;
        if (z.zeiger && fokusSonne !== undefined) {
            const st = z.staerke * MS.fischStaerke;
            for (const g of gez) {
                if (g.sonne !== fokusSonne || g.teil === fokus) continue;
                const dx = g.x - z.zeiger.along;
                const dy = g.y - z.zeiger.across;
                const t = Math.hypot(dx, dy);
                if (t < 0.01) continue;
                const v = Math.tanh(t / MS.fischReichweite);
                const neu = t + MS.fischReichweite * st * v;
                g.x = z.zeiger.along + (dx / t) * neu;
                g.y = z.zeiger.across + (dy / t) * neu;
                g.r *= 1 + st * (1 - v * v);
            }
        }
        // NB: the lens may push parts past the bar's outer edge; they stop at the window's edge.
        for (const g of gez) g.y = Math.max(g.y, g.r - MS.rand);
        for (const m of gez) {
            if (m.faktor < 1.02) continue;
            for (const g of gez) {
                if (g === m || g.sonne !== m.sonne) continue;
                const d = Math.hypot(g.x - m.x, g.y - m.y);
                if (d < g.r + m.r + 1.5) g.r = Math.max(1.2, d - m.r - 1.5);
            }
        }
        z.gezeichnet = gez;
        takt((x) => x + 1);
        if (bewegt || z.zeiger || auswahl) z.frame = requestAnimationFrame(schritt);
    };
    const wecken = () => {
        if (!a.current.frame) a.current.frame = requestAnimationFrame(schritt);
    };
    useEffect(() => {
        wecken();
        return () => {
            cancelAnimationFrame(a.current.frame);
            a.current.frame = 0;
        };
    });

    useEffect(() => {
        einreihen(sonnen.flatMap((s) => s.teile.map((t) => bildQuelle(t.node)).filter((q): q is string => q !== null)));
    }, [sonnen]);

    // Screen mapping of the bar: (along, across) to the bar element's own coordinates.
    const aufSchirm = (along: number, across: number) =>
        p.richtung === "horizontal" ? { x: along, y: across } : seite === "rechts" ? { x: dicke - across, y: along } : { x: across, y: along };
    const vomSchirm = (x: number, y: number) =>
        p.richtung === "horizontal" ? { along: x, across: y } : seite === "rechts" ? { along: y, across: dicke - x } : { along: y, across: x };

    // The pointer, window-wide.
    useEffect(() => {
        const bewegen = (e: MouseEvent) => {
            const r = reihe.current?.getBoundingClientRect();
            if (!r) return;
            const q = vomSchirm(e.clientX - r.left, e.clientY - r.top);
            const z = a.current;
            const rand = z.zeiger ? 36 : 14;
            const nah = z.gezeichnet.some((g) => Math.hypot(g.x - q.along, g.y - q.across) - g.r < rand);
            const el = e.target instanceof Element ? e.target : null;
            const fremd = !!el && !el.closest(".milchstrasse") && !!el.closest(FREMD);
            const drauf = nah && !useAppStore.getState().dashboardOffen && !fremd;
            if (drauf && !z.zeiger) tasten.setzen(null);
            z.zeiger = drauf ? q : null;
            setAuf(drauf);
            wecken();
        };
        const klick = (e: MouseEvent) => {
            const z = a.current;
            if (!z.zeiger || e.button !== 0) return;
            const el = e.target instanceof Element ? e.target : null;
            if (el?.closest(".ms-popover")) return;
            const t = trefferTest(z.gezeichnet, z.zeiger.along, z.zeiger.across)?.teil ?? fokusTeil();
            e.preventDefault();
            e.stopPropagation();
            if (t) p.onSelect(t.node);
        };
        const menue = (e: MouseEvent) => {
            const z = a.current;
            if (!z.zeiger) return;
            e.preventDefault();
            e.stopPropagation();
            const t = trefferTest(z.gezeichnet, z.zeiger.along, z.zeiger.across)?.teil;
            if (t) {
                if (t.node.type !== "add") p.onEdit(t.node);
                return;
            }
            setPopover({ x: Math.min(e.clientX, window.innerWidth - 250), y: e.clientY });
        };
        window.addEventListener("mousemove", bewegen);
        window.addEventListener("click", klick, true);
        window.addEventListener("contextmenu", menue, true);
        return () => {
            window.removeEventListener("mousemove", bewegen);
            window.removeEventListener("click", klick, true);
            window.removeEventListener("contextmenu", menue, true);
        };
    });

    // The keyboard selection: the pad starts it; the arrow keys and Enter follow while it lives.
    useEffect(() => {
        const taste = (t: Taste): boolean => {
            if (!sonnen.length) return false;
            const jetzt = tasten.wert ?? { sonne: Math.max(0, aktivSonne), mond: -1 };
            if (t === "ok") {
                const s = sonnen[jetzt.sonne];
                const teil = s && (jetzt.mond < 0 ? s.teile[0] : s.teile.filter((x) => x.stufe === 1)[jetzt.mond]);
                if (teil) p.onSelect(teil.node);
                tasten.setzen(jetzt);
                return true;
            }
            tasten.setzen(tasten.wert ? auswahlSchritt(jetzt, t, p.richtung, seite, (i) => sonnen[i]?.teile.filter((x) => x.stufe === 1).length ?? 0, sonnen.length) : jetzt);
            wecken();
            return true;
        };
        karussell.taste = taste;
        const TASTEN: Record<string, Taste> = { ArrowLeft: "links", ArrowRight: "rechts", ArrowUp: "hoch", ArrowDown: "runter", Enter: "ok" };
        const druck = (e: KeyboardEvent) => {
            const t = TASTEN[e.key];
            const aktiv = document.activeElement;
            if (!t || !tasten.lebt || aktiv instanceof HTMLInputElement || aktiv instanceof HTMLTextAreaElement) return;
            if (e.key === "Enter" && aktiv instanceof HTMLButtonElement && !aktiv.closest(".milchstrasse")) return;
            e.preventDefault();
            e.stopPropagation();
            taste(t);
        };
        window.addEventListener("keydown", druck, true);
        return () => {
            window.removeEventListener("keydown", druck, true);
            if (karussell.taste === taste) karussell.taste = () => false;
        };
    });
    useEffect(() => () => tasten.setzen(null), [tasten]);

    const lupeSetzen = (l: Lupe) => {
        setLupe(l);
        lokalSchreiben(LOKAL.navLupe, JSON.stringify(l));
    };

    const z = a.current;
    const letzter = p.path[p.path.length - 1] ?? "n-start";
    const gez = [...z.gezeichnet].sort((x, y) => x.faktor - y.faktor);
    const lage = new Map(z.gezeichnet.map((g) => [g.teil, g]));
    const fokus = z.fokus;
    const fokusG = z.gezeichnet.find((g) => g.teil.node.id === fokus);
    const suche = (id: string) => (treffer.length ? (treffer.includes(id) ? " hit" : " dim") : "");
    const zahl = (v: number) => `${v.toFixed(1).replace(".", ",")}×`;

    const stil: CSSProperties =
        p.richtung === "horizontal"
            ? { top: MS.rand, left: p.randLinks ?? MS.rand, width: p.laenge, height: dicke }
            : { top: MS.rand, [seite === "rechts" ? "right" : "left"]: MS.rand, width: dicke, height: p.laenge };

    let badge: JSX.Element | null = null;
    if (fokusG) {
        const sonne = sonnen[fokusG.sonne]!;
        const text = namensText(fokusG.teil, sonne);
        const teile = z.gezeichnet.filter((g) => g.sonne === fokusG.sonne);
        const sonneG = teile.find((g) => g.teil.stufe === 0)!;
        let bs: CSSProperties;
        if (p.richtung === "horizontal") {
            const unten = Math.max(...teile.map((g) => g.y + g.r));
            bs = { left: sonneG.x, top: unten + 6, transform: `translateX(-${Math.round((sonneG.x / p.laenge) * 100)}%)` };
        } else {
            const innen = Math.max(...teile.map((g) => g.y + g.r));
            const q = aufSchirm(sonneG.x, innen + 8);
            bs = seite === "rechts" ? { right: dicke - q.x, top: q.y, transform: "translateY(-50%)" } : { left: q.x, top: q.y, transform: "translateY(-50%)" };
        }
        badge = (
            <div className="ms-name" style={bs}>
                {text.vorne && <small>{text.vorne}</small>}
                <b>{text.name}</b>
                {text.zahl && <span> · {text.zahl}</span>}
            </div>
        );
    }

    if (dashboardOffen) return null;
    return (
        <div className={`milchstrasse ${p.richtung}${p.richtung === "vertikal" ? ` ${seite}` : ""}${auf ? " rollover" : ""}`}>
            <div ref={reihe} className={`ms-reihe lupe ${p.richtung}`} style={stil}>
                <svg className="ms-linien" width="100%" height="100%">
                    {z.gezeichnet
                        .filter((g) => g.teil.eltern)
                        .map((g) => {
                            const e = lage.get(g.teil.eltern!);
                            if (!e) return null;
                            const a1 = aufSchirm(g.x, g.y);
                            const a2 = aufSchirm(e.x, e.y);
                            const pfad = p.path.includes(g.teil.node.id) && p.path.includes(g.teil.eltern!.node.id);
                            return <line key={g.teil.node.id} x1={a1.x} y1={a1.y} x2={a2.x} y2={a2.y} stroke={pfad ? "#EF9F27" : "rgba(136,135,128,.35)"} strokeWidth={pfad ? 2 : 1} />;
                        })}
                </svg>
                {gez.map((g) => {
                    const n = g.teil.node;
                    const q = aufSchirm(g.x, g.y);
                    const d = 2 * g.r;
                    const quelle = bildQuelle(n);
                    const v = quelle ? vorschau(quelle) : null;
                    const klassen = ["ms-punkt", g.teil.stufe === 1 ? "mond" : g.teil.stufe > 1 ? "satellit" : "", p.path.includes(n.id) ? "aktiv" : "", n.id === fokus ? "fokus" : ""].filter(Boolean).join(" ");
                    return (
                        <button
                            key={n.id}
                            className={klassen + suche(n.id)}
                            data-node-id={n.id}
                            data-jetzt={n.id === letzter ? "" : undefined}
                            aria-label={n.label}
                            tabIndex={g.teil.stufe === 0 ? 0 : -1}
                            style={{
                                left: q.x - g.r,
                                top: q.y - g.r,
                                width: d,
                                height: d,
                                "--farbe": farbe(n.color),
                                fontSize: d < 16 ? 0 : 0.55 * d,
                                zIndex: n.id === fokus ? 300 : Math.round(g.teil.stufe * 40 + d),
                            } as CSSProperties}
                            onClick={(e) => {
                                if (e.detail !== 0) return;
                                const id = e.currentTarget.dataset.nodeId;
                                const k = sonnen.flatMap((s) => s.teile).find((t) => t.node.id === id);
                                if (k) p.onSelect(k.node);
                            }}
                        >
                            {d >= 10 && (v && v !== "fehlt" ? <img src={v} alt="" draggable={false} /> : String(n.icon ?? "●"))}
                        </button>
                    );
                })}
                {badge}
            </div>
            {popover && (
                <LupenPopover
                    lage={popover}
                    lupe={lupe}
                    setzen={lupeSetzen}
                    zu={() => setPopover(null)}
                    zahl={zahl}
                />
            )}
        </div>
    );
}

function LupenPopover({ lage, lupe, setzen, zu, zahl }: { lage: { x: number; y: number }; lupe: Lupe; setzen: (l: Lupe) => void; zu: () => void; zahl: (v: number) => string }) {
    const el = useRef<HTMLDivElement>(null);
    useEffect(() => {
        const druck = (e: MouseEvent) => !el.current?.contains(e.target as Node) && zu();
        const taste = (e: KeyboardEvent) => e.key === "Escape" && (e.stopPropagation(), zu());
        window.addEventListener("mousedown", druck, true);
        window.addEventListener("keydown", taste, true);
        return () => {
            window.removeEventListener("mousedown", druck, true);
            window.removeEventListener("keydown", taste, true);
        };
    }, [zu]);
    const regler = (name: string, feld: keyof Lupe) => (
        <label>
            <span>{name}</span>
            <input type="range" min={1} max={4} step={0.1} value={lupe[feld]} aria-label={name} onChange={(e) => setzen({ ...lupe, [feld]: Number(e.target.value) })} />
            <output>{zahl(lupe[feld])}</output>
        </label>
    );
    const standard = lupe.punkt === MS.standardLupe && lupe.lupe === MS.standardLupe;
    return (
        <div ref={el} className="ms-popover" role="dialog" aria-label="Navigation" style={{ left: lage.x, top: lage.y }}>
            <b>Navigation</b>
            {regler("Punkt", "punkt")}
            {regler("Lupe", "lupe")}
            <button disabled={standard} onClick={() => setzen({ punkt: MS.standardLupe, lupe: MS.standardLupe })}>
                Zurücksetzen
            </button>
        </div>
    );
}

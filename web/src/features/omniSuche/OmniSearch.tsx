// Ziru beside the main figure: on its couch or looking at the pointer; a click or Ctrl+K opens its search
// field, it takes off, flies to the hits in the navigation and sends sparks to all of them.
import { useEffect, useRef, useState, type KeyboardEvent, type RefObject } from "react";
import { wenigerBewegungGewuenscht } from "../../shared/ruhig";
import { buehnenBreite } from "../../shared/weltRaum";
import { t as jetztUebersetzt, useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { OMNI2D, omni2dVorladen } from "../figuren3d/omni2d";
import { sucheUebernehmen } from "../rahmen/tastatur";
import { openHit } from "../suche/oeffnen";
import { SuchLauf, zuKurz } from "../suche/suchLauf";
import { ARTEN, markierung, type Hit } from "../suche/treffer";
import {
    blickBild,
    feldLage,
    FLUGBILD_MS,
    flugStand,
    flugZu,
    FUNKEN_MS,
    HOEHEN_PUNKT,
    kopfZeile,
    MAX_FUNKEN,
    schweben,
    SeitenWahl,
    sichtbaresZiel,
    sitzWahl,
    type Flug,
    type Punkt,
    type Rechteck,
} from "./flug";
import { platzPose, ziruIn3D, type PlatzArt } from "./ziru3d";
import { Ziru3DBild } from "./Ziru3DBild";
import "./omni.css";

const V = "?v=4";
const LIEGT = `/assets/omni2d/liegt.webp${V}`;
const LIEGT_LINKS = `/assets/omni2d/liegt-links.webp${V}`;
const BLICK_BILDER = [0, 1, 2, 3, 4].flatMap((a) => [0, 1, 2].map((b) => OMNI2D.blick(`${a}-${b}`)));
const GROESSE = 110;
const ALPHA_GRENZE = 24;
// A seat that moves farther than this in one frame is reached by a short flight rather than a jump.
const UMZUG_PX = 40;
export const NICHT_ZU_SEHEN = "Dieser Punkt ist in der Navigation gerade nicht zu sehen.";

// The flight state: on the seat, hovering above it, or flying (then hovering where the flight ended).
type Lage = { art: "sitzt" } | { art: "schwebt"; um: Punkt } | { art: "fliegt"; flug: Flug; start: number; heim?: boolean };

const alphaCache = new Map<string, { w: number; h: number; daten: Uint8ClampedArray } | null>();

/** The alpha of the picture at a point given as shares of its box; 255 when it cannot be read. */
function alphaBei(bild: HTMLImageElement, fx: number, fy: number): number {
    let eintrag = alphaCache.get(bild.src);
    if (eintrag === undefined && bild.complete && bild.naturalWidth > 0) {
        try {
            const c = document.createElement("canvas");
            c.width = bild.naturalWidth;
            c.height = bild.naturalHeight;
            const g = c.getContext("2d", { willReadFrequently: true });
            g?.drawImage(bild, 0, 0);
            eintrag = g ? { w: c.width, h: c.height, daten: g.getImageData(0, 0, c.width, c.height).data } : null;
        } catch {
            eintrag = null;
        }
        alphaCache.set(bild.src, eintrag);
    }
    if (!eintrag) return 255;
    const x = Math.min(eintrag.w - 1, Math.max(0, Math.floor(fx * eintrag.w)));
    const y = Math.min(eintrag.h - 1, Math.max(0, Math.floor(fy * eintrag.h)));
    return eintrag.daten[(y * eintrag.w + x) * 4 + 3] ?? 255;
}

/** The alpha of the drawn 3D view at a point given as shares of its canvas; 255 when it cannot be read. */
function alphaImBild(canvas: HTMLCanvasElement, fx: number, fy: number): number {
    if (canvas.width === 0 || canvas.height === 0) return 255;
    try {
        const x = Math.min(canvas.width - 1, Math.max(0, Math.floor(fx * canvas.width)));
        const y = Math.min(canvas.height - 1, Math.max(0, Math.floor(fy * canvas.height)));
        return canvas.getContext("2d")?.getImageData(x, y, 1, 1).data[3] ?? 255;
    } catch {
        return 255;
    }
}

// What Ziru's seat keeps clear of, so that it never stands over the chat or the controls, and, where it can,
// not behind the navigation's points either.
const FREI_VON = [".chat-blase:not(.voll):not(.eingebettet)", ".kontroll-reihe"];
const LIEBER_FREI_VON = [".orbit-node", ".orbit-label", ".ms-punkt"];

function boxenVon(selektoren: readonly string[]): Rechteck[] {
    const boxen: Rechteck[] = [];
    for (const sel of selektoren) {
        for (const e of document.querySelectorAll(sel)) {
            const r = e.getBoundingClientRect();
            if (r.width > 0 && r.height > 0) boxen.push({ left: r.left, top: r.top, width: r.width, height: r.height });
        }
    }
    return boxen;
}

/** The seat: beside the main figure, clear of the chat, the controls, in the world the open gallery, and the
 * navigation's points where there is room (see `sitzWahl`); else the lower right of the stage, left of the open gallery and
 * above the control row. */
export function sitzLage(ort: "overlay" | "welt" = "welt"): { box: Rechteck; links: boolean } {
    const figur = document.querySelector(".figur")?.getBoundingClientRect();
    if (figur && figur.width > 0) {
        const f = { left: figur.left, top: figur.top, width: figur.width, height: figur.height };
        return sitzWahl(f, boxenVon(ort === "welt" ? [...FREI_VON, ".galerie-panel"] : FREI_VON), window.innerWidth, window.innerHeight, GROESSE, boxenVon(LIEBER_FREI_VON));
    }
    // Above the control row where the row reaches the seat's column.
    const reihe = document.querySelector(".kontroll-reihe")?.getBoundingClientRect();
    const rechts = (ort === "welt" ? buehnenBreite(window.innerWidth, useAppStore.getState().galerieOffen) : window.innerWidth) - 24;
    const ueberReihe = reihe && reihe.height > 0 && reihe.right > rechts - GROESSE && reihe.left < rechts ? reihe.top - 8 : Infinity;
    return {
        box: {
            left: rechts - GROESSE,
            top: Math.min(window.innerHeight - 60, ueberReihe) - GROESSE,
            width: GROESSE,
            height: GROESSE,
        },
        links: false,
    };
}

export const sitzBox = (ort: "overlay" | "welt" = "welt"): Rechteck => sitzLage(ort).box;

/** Where the layer's own origin lies on the screen: a page that is shifted (the overlay's lift) moves it. */
function ursprung(ebene: HTMLElement | null): Punkt {
    const r = ebene?.getBoundingClientRect();
    return r ? { x: r.left, y: r.top } : { x: 0, y: 0 };
}

const fuss = (b: Rechteck): Punkt => ({ x: b.left + b.width / 2, y: b.top + b.height });

function sichtbar(e: Element | null): DOMRect | null {
    if (!(e instanceof HTMLElement || e instanceof SVGElement)) return null;
    const r = e.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0 || r.right < 0 || r.bottom < 0 || r.left > window.innerWidth || r.top > window.innerHeight) return null;
    const stil = getComputedStyle(e);
    if (stil.visibility === "hidden" || stil.display === "none" || Number(stil.opacity) === 0) return null;
    return r;
}

const knotenElement = (id: string) => sichtbar(document.querySelector(`[data-node-id="${CSS.escape(id)}"]`));

function zielVon(hit: Hit): DOMRect | null {
    if (!hit.nodeId) return null;
    const knoten = useAppStore.getState().orbitNodes;
    const eltern = (id: string) => knoten.find((n) => n.id === id)?.parentId ?? null;
    return sichtbaresZiel(hit.nodeId, eltern, knotenElement);
}

function Markiert({ snippet, wort }: { snippet: string; wort: string }) {
    const teile = markierung(snippet, wort);
    if (!teile) return <>{snippet}</>;
    return (
        <>
            {teile[0]}
            <mark>{teile[1]}</mark>
            {teile[2]}
        </>
    );
}

/** Sparks from the field to each target: a widening ring at the field, a glowing spark along a random arc,
 * a ring of the kind's colour where it lands. */
function funkenFliegen(vonSchirm: Punkt, zieleSchirm: { p: Punkt; farbe: string }[], ebene: HTMLElement) {
    const o = ursprung(ebene);
    const von = { x: vonSchirm.x - o.x, y: vonSchirm.y - o.y };
    const ziele = zieleSchirm.map((z) => ({ ...z, p: { x: z.p.x - o.x, y: z.p.y - o.y } }));
    const ring = (p: Punkt, farbe: string, von: number, bis: number, verzoegerung: number, dauer: number) => {
        const r = document.createElement("div");
        r.className = "omni-ring";
        r.style.left = `${p.x}px`;
        r.style.top = `${p.y}px`;
        r.style.borderColor = farbe;
        ebene.appendChild(r);
        const a = r.animate(
            [
                { width: `${von}px`, height: `${von}px`, opacity: 1 },
                { width: `${bis}px`, height: `${bis}px`, opacity: 0 },
            ],
            { duration: dauer, delay: verzoegerung, easing: "ease-out", fill: "both" },
        );
        a.onfinish = () => r.remove();
    };
    ring(von, "#fff6c8", 10, 100, 0, 600);
    for (const z of ziele) {
        const verzoegerung = Math.random() * 0.25 * FUNKEN_MS;
        const dauer = FUNKEN_MS - verzoegerung - 300;
        const mx = (von.x + z.p.x) / 2 + (Math.random() - 0.5) * 240;
        const my = (von.y + z.p.y) / 2 - 40 - Math.random() * 160;
        const schritte = Array.from({ length: 13 }, (_, i) => {
            const t = i / 12;
            const u = 1 - t;
            const x = u * u * von.x + 2 * u * t * mx + t * t * z.p.x;
            const y = u * u * von.y + 2 * u * t * my + t * t * z.p.y;
            return { transform: `translate(${x}px, ${y}px)`, opacity: i === 12 ? 0.6 : 1 };
        });
        const f = document.createElement("div");
        f.className = "omni-funke";
        f.style.background = z.farbe;
        f.style.boxShadow = `0 0 10px 4px ${z.farbe}`;
        ebene.appendChild(f);
        const a = f.animate(schritte, { duration: dauer, delay: verzoegerung, easing: "ease-in-out", fill: "both" });
        a.onfinish = () => f.remove();
        ring(z.p, z.farbe, 6, 44, verzoegerung + dauer, 300);
    }
}

export function OmniSearch({ ort }: { ort: "overlay" | "welt" }) {
    const t = useTranslate();
    const liegend = useAppStore((s) => ort === "overlay" && s.mode === "idle" && !s.actionPose);
    const hauptIstZiru = useAppStore((s) => s.companion === "omni");
    const in3D = useAppStore((s) => ziruIn3D(s.companion));
    // The 3D model could not be loaded: the sprite stays.
    const [ohne3D, setOhne3D] = useState(false);
    const mit3D = in3D && !ohne3D;
    const [pose3D, setPose3D] = useState(platzPose("steht"));
    const pose3DRef = useRef(pose3D);
    const [offen, setOffen] = useState(false);
    const [query, setQuery] = useState("");
    const [hits, setHits] = useState<Hit[] | null>(null);
    const [aktiv, setAktiv] = useState(0);
    const [gezuendet, setGezuendet] = useState(false);
    const [hinweis, setHinweis] = useState(false);
    const [feld, setFeld] = useState<Rechteck | null>(null);
    const figur = useRef<HTMLElement>(null);
    const feldRef = useRef<HTMLInputElement>(null);
    const kasten = useRef<HTMLDivElement>(null);
    const funken = useRef<HTMLDivElement>(null);
    const lage = useRef<Lage>({ art: "sitzt" });
    const seite = useRef(new SeitenWahl());
    const zeiger = useRef<Punkt | null>(null);
    // The seat of the last frame: when it moves away (the chat opens or is moved), Ziru flies to the new one.
    const letzterSitz = useRef<Punkt | null>(null);
    const zustand = useRef({ offen, liegend, hauptIstZiru });
    zustand.current = { offen, liegend, hauptIstZiru };
    const lauf = useRef<SuchLauf>(null as unknown as SuchLauf);
    if (!lauf.current) {
        lauf.current = new SuchLauf(
            (neu) => {
                setHits(neu);
                setAktiv(0);
                setGezuendet(false);
            },
            () => ({ gespraech: jetztUebersetzt("ui.conversation") }),
        );
    }

    const ziruPunkt = (): Punkt => {
        const l = lage.current;
        const jetzt = performance.now();
        if (l.art === "sitzt") return fuss(sitzBox(ort));
        if (l.art === "schwebt") return l.um;
        return flugStand(l.flug, jetzt - l.start).p;
    };
    const fliegen = (nach: Punkt, ueber = true) => {
        if (wenigerBewegungGewuenscht()) {
            lage.current = { art: "schwebt", um: ueber ? { x: nach.x, y: nach.y - 38 } : nach };
            return;
        }
        lage.current = { art: "fliegt", flug: flugZu(ziruPunkt(), nach, ueber), start: performance.now() };
    };
    const abheben = () => {
        if (lage.current.art !== "sitzt") return;
        const sitz = fuss(sitzBox(ort));
        fliegen({ x: sitz.x, y: sitz.y - 70 }, false);
    };
    const heim = () => {
        if (lage.current.art === "sitzt") return;
        const ziel = fuss(sitzBox(ort));
        if (wenigerBewegungGewuenscht()) {
            lage.current = { art: "sitzt" };
            return;
        }
        lage.current = { art: "fliegt", flug: flugZu(ziruPunkt(), ziel, false), start: performance.now(), heim: true };
    };
    const zuTreffer = (hit: Hit | undefined) => {
        if (!hit) return;
        const r = zielVon(hit);
        if (r) {
            setHinweis(false);
            fliegen({ x: r.left + r.width / 2, y: r.top });
        } else {
            setHinweis(true);
            fliegen({ x: window.innerWidth / 2, y: window.innerHeight * 0.45 }, false);
        }
    };

    const oeffnen = () => {
        setOffen(true);
        abheben();
        setTimeout(() => feldRef.current?.focus(), 20);
    };
    const schliessen = () => {
        lauf.current.stoppen();
        setOffen(false);
        setQuery("");
        setHits(null);
        setAktiv(0);
        setGezuendet(false);
        setHinweis(false);
        useAppStore.getState().setSearchHighlight([]);
        heim();
    };
    const aktionen = useRef({ oeffnen, schliessen });
    aktionen.current = { oeffnen, schliessen };

    // Ctrl+K opens this field while Ziru is on screen.
    useEffect(() => sucheUebernehmen(() => aktionen.current.oeffnen()), []);

    useEffect(() => {
        omni2dVorladen([...OMNI2D.fliegen, ...OMNI2D.laufen, ...BLICK_BILDER, LIEGT, LIEGT_LINKS]);
    }, []);

    useEffect(() => {
        if (offen) lauf.current.tippen(query);
    }, [query, offen]);

    useEffect(() => {
        if (hits && hits.length > 0) zuTreffer(hits[0]);
        else if (hits) {
            setHinweis(false);
            if (lage.current.art !== "sitzt") fliegen({ x: fuss(sitzBox(ort)).x, y: fuss(sitzBox(ort)).y - 70 }, false);
        }
    }, [hits]);

    // A click outside the field and Ziru closes.
    useEffect(() => {
        if (!offen) return;
        const druck = (e: PointerEvent) => {
            const z = e.target as Node | null;
            if (kasten.current?.contains(z) || figur.current?.contains(z)) return;
            aktionen.current.schliessen();
        };
        document.addEventListener("pointerdown", druck, true);
        return () => document.removeEventListener("pointerdown", druck, true);
    }, [offen]);

    // The field's box follows the control row or the seat.
    useEffect(() => {
        if (!offen) return;
        const messen = () => {
            const reihe = document.querySelector(".kontroll-reihe")?.getBoundingClientRect();
            const lage = feldLage(reihe && reihe.width > 0 ? reihe : null, sitzBox(ort), window.innerWidth, window.innerHeight);
            const o = ursprung(funken.current);
            setFeld({ ...lage, left: lage.left - o.x, top: lage.top - o.y });
        };
        messen();
        window.addEventListener("resize", messen);
        return () => window.removeEventListener("resize", messen);
    }, [offen]);

    // One frame loop: where Ziru is, which picture, and whether the pointer passes through it.
    useEffect(() => {
        let id = 0;
        const bewegung = (e: PointerEvent) => {
            zeiger.current = { x: e.clientX, y: e.clientY };
            const b = figur.current;
            if (!b) return;
            const r = b.getBoundingClientRect();
            const drin = e.clientX >= r.left && e.clientX <= r.right && e.clientY >= r.top && e.clientY <= r.bottom;
            if (!drin) {
                b.style.pointerEvents = "";
                return;
            }
            if (!(b instanceof HTMLImageElement)) {
                // The 3D view: its canvas lies at the bottom of the box, mirrored with it.
                const c = b.querySelector("canvas");
                const cr = c?.getBoundingClientRect();
                if (!c || !cr || cr.width <= 0 || cr.height <= 0) {
                    b.style.pointerEvents = "";
                    return;
                }
                let fx = (e.clientX - cr.left) / cr.width;
                const fy = (e.clientY - cr.top) / cr.height;
                if (b.dataset.links === "1") fx = 1 - fx;
                const innen = fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1;
                b.style.pointerEvents = innen && alphaImBild(c, fx, fy) > ALPHA_GRENZE ? "" : "none";
                return;
            }
            // The picture is fitted into its square box, standing on its bottom; map the point into the picture.
            const nw = b.naturalWidth || 1;
            const nh = b.naturalHeight || 1;
            const m = Math.min(GROESSE / nw, GROESSE / nh);
            const zx = GROESSE / 2 + ((e.clientX - (r.left + r.width / 2)) * GROESSE) / r.width;
            const zy = GROESSE / 2 + ((e.clientY - (r.top + r.height / 2)) * GROESSE) / r.height;
            let fx = (zx - (GROESSE - nw * m) / 2) / (nw * m);
            const fy = (zy - (GROESSE - nh * m)) / (nh * m);
            if (b.dataset.links === "1") fx = 1 - fx;
            const innen = fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1;
            b.style.pointerEvents = innen && alphaBei(b, fx, fy) > ALPHA_GRENZE ? "" : "none";
        };
        const bild = (jetzt: number) => {
            id = requestAnimationFrame(bild);
            const b = figur.current;
            if (!b) return;
            const z = zustand.current;
            const l = lage.current;
            let p: Punkt;
            let src: string;
            let links = seite.current.links;
            let neigung = 0;
            let art: PlatzArt;
            if (l.art === "fliegt") {
                if (!l.heim) letzterSitz.current = null;
                const s = flugStand(l.flug, jetzt - l.start);
                p = s.p;
                links = s.links;
                neigung = s.neigung;
                src = OMNI2D.fliegen[Math.floor(jetzt / FLUGBILD_MS) % 12] ?? OMNI2D.steht;
                art = "fliegt";
                if (s.fertig) {
                    lage.current = l.heim ? { art: "sitzt" } : { art: "schwebt", um: l.flug.nach };
                    letzterSitz.current = l.heim ? l.flug.nach : null;
                }
            } else if (l.art === "schwebt") {
                letzterSitz.current = null;
                p = wenigerBewegungGewuenscht() ? l.um : schweben({ x: l.um.x, y: l.um.y + 70 }, jetzt);
                src = OMNI2D.fliegen[Math.floor(jetzt / FLUGBILD_MS) % 12] ?? OMNI2D.steht;
                art = "schwebt";
                if (zeiger.current) links = seite.current.schritt(zeiger.current.x - p.x, jetzt);
            } else {
                const box = sitzBox(ort);
                p = fuss(box);
                const vorher = letzterSitz.current;
                letzterSitz.current = p;
                if (vorher && Math.hypot(p.x - vorher.x, p.y - vorher.y) > UMZUG_PX && !useAppStore.getState().dragging && !wenigerBewegungGewuenscht()) {
                    lage.current = { art: "fliegt", flug: flugZu(vorher, p, false), start: jetzt, heim: true };
                    p = vorher;
                }
                if (z.liegend) {
                    src = z.hauptIstZiru ? LIEGT_LINKS : LIEGT;
                    // The couch picture beside Ziru as the main figure faces left; the 3D figure is turned instead.
                    links = !(b instanceof HTMLImageElement) && z.hauptIstZiru;
                    art = "liegt";
                } else if (useAppStore.getState().dragging) {
                    src = OMNI2D.laufen[Math.floor(jetzt / 90) % 8] ?? OMNI2D.steht;
                    art = "trabt";
                } else {
                    const zp = zeiger.current;
                    const dx = zp ? zp.x - p.x : 0;
                    links = zp ? seite.current.schritt(dx, jetzt) : links;
                    src = zp ? OMNI2D.blick(blickBild(dx, box.top + HOEHEN_PUNKT * box.height, zp.y)) : OMNI2D.steht;
                    art = "steht";
                }
            }
            if (b instanceof HTMLImageElement) {
                if (!b.src.endsWith(src)) b.src = src;
            } else if (pose3DRef.current !== platzPose(art)) {
                pose3DRef.current = platzPose(art);
                setPose3D(pose3DRef.current);
            }
            b.dataset.links = links ? "1" : "0";
            b.dataset.art = art;
            const o = ursprung(funken.current);
            b.style.transform = `translate(${p.x - o.x - GROESSE / 2}px, ${p.y - o.y - GROESSE}px) scaleX(${links ? -1 : 1}) rotate(${neigung}deg)`;
        };
        id = requestAnimationFrame(bild);
        window.addEventListener("pointermove", bewegung);
        return () => {
            cancelAnimationFrame(id);
            window.removeEventListener("pointermove", bewegung);
        };
    }, []);

    useEffect(
        () => () => {
            lauf.current.stoppen();
            useAppStore.getState().setSearchHighlight([]);
        },
        [],
    );

    const klickAufZiru = () => {
        if (!offen) oeffnen();
        else if (query.trim() === "") schliessen();
        else feldRef.current?.focus();
    };

    const treffer = hits ?? [];
    const zuenden = () => {
        const ebene = funken.current;
        const f = feldRef.current?.getBoundingClientRect();
        if (!ebene || !f) return;
        const gesehen = new Set<string>();
        const ziele: { p: Punkt; farbe: string }[] = [];
        for (const h of treffer) {
            if (!h.nodeId || gesehen.has(h.nodeId) || ziele.length >= MAX_FUNKEN) continue;
            gesehen.add(h.nodeId);
            const r = knotenElement(h.nodeId);
            if (r) ziele.push({ p: { x: r.left + r.width / 2, y: r.top + r.height / 2 }, farbe: ARTEN.find((a) => a.kind === h.kind)?.farbe ?? "#fff" });
        }
        funkenFliegen({ x: f.left + f.width / 2, y: f.top + f.height / 2 }, ziele, ebene);
    };
    const taste = (e: KeyboardEvent<HTMLInputElement>) => {
        const n = treffer.length;
        if (e.key === "Escape") schliessen();
        else if ((e.key === "ArrowDown" || e.key === "ArrowUp") && n > 0) {
            const neu = Math.max(0, Math.min(n - 1, aktiv + (e.key === "ArrowDown" ? 1 : -1)));
            setAktiv(neu);
            zuTreffer(treffer[neu]);
        } else if (e.key === "Enter" && n > 0) {
            if (!gezuendet) {
                setGezuendet(true);
                zuenden();
                zuTreffer(treffer[aktiv]);
            } else {
                const hit = treffer[aktiv];
                schliessen();
                if (hit) void openHit(hit);
            }
        } else return;
        e.preventDefault();
        e.stopPropagation();
    };
    const tippen = (wert: string) => {
        setQuery(wert);
        if (wert.length > 0) abheben();
        else {
            setHinweis(false);
            heim();
        }
    };

    const kopf = treffer.length > 0 ? kopfZeile(treffer.length, aktiv, gezuendet) : null;
    const unten = feld ? feld.top > window.innerHeight / 2 : true;
    return (
        <div className={`omni-suche ort-${ort}`}>
            {/* In the overlay the window lets clicks through to the desktop except over what is marked to catch them. */}
            {mit3D ? (
                <div
                    ref={figur as RefObject<HTMLDivElement>}
                    className="omni-figur omni-3d"
                    title={t("omni.titel")}
                    onClick={klickAufZiru}
                    data-fangen={ort === "overlay" ? "" : undefined}
                >
                    <Ziru3DBild pose={pose3D} onFehler={() => setOhne3D(true)} />
                </div>
            ) : (
                <img
                    ref={figur as RefObject<HTMLImageElement>}
                    className="omni-figur"
                    src={OMNI2D.steht}
                    alt=""
                    title={t("omni.titel")}
                    draggable={false}
                    onClick={klickAufZiru}
                    data-fangen={ort === "overlay" ? "" : undefined}
                />
            )}
            <div className="omni-funken" ref={funken} aria-hidden />
            {offen && feld && (
                <div
                    ref={kasten}
                    className={`omni-kasten${unten ? " nach-oben" : ""}`}
                    style={{ left: feld.left, top: feld.top, width: feld.width }}
                    role="dialog"
                    aria-label={t("omni.titel")}
                    data-fangen={ort === "overlay" ? "" : undefined}
                >
                    <div className="omni-feld">
                        <input
                            ref={feldRef}
                            value={query}
                            placeholder={t("omni.platzhalter")}
                            spellCheck={false}
                            onChange={(e) => tippen(e.target.value)}
                            onKeyDown={taste}
                        />
                        {treffer.length > 0 && <span className="omni-zahl">✨ {treffer.length}</span>}
                    </div>
                    {(kopf || hinweis || (hits && hits.length === 0 && !zuKurz(query))) && (
                        <div className="omni-liste">
                            {hinweis && <div className="omni-hinweis">{NICHT_ZU_SEHEN}</div>}
                            {hits && hits.length === 0 && <div className="omni-hinweis">{t("search.nothing", { q: query.trim() })}</div>}
                            {kopf && (
                                <div className="omni-kopf">
                                    <strong>{kopf.kopf}</strong>
                                    <small>{kopf.klein}</small>
                                </div>
                            )}
                            {treffer.map((h, i) => {
                                const art = ARTEN.find((a) => a.kind === h.kind)!;
                                return (
                                    <button
                                        key={h.key}
                                        className={`omni-treffer${i === aktiv ? " aktiv" : ""}`}
                                        onMouseEnter={() => setAktiv(i)}
                                        onClick={() => {
                                            schliessen();
                                            void openHit(h);
                                        }}
                                    >
                                        <span className="omni-icon" style={{ color: art.farbe }}>
                                            {art.icon}
                                        </span>
                                        <span className="omni-text">
                                            <span className="omni-snippet">
                                                <Markiert snippet={h.snippet} wort={h.wort} />
                                            </span>
                                            <span className="omni-wo">{h.where}</span>
                                        </span>
                                    </button>
                                );
                            })}
                        </div>
                    )}
                </div>
            )}
        </div>
    );
}

// The whiteboard of the current area: in "focus" the working canvas with its tool column, view bar, mini map
// and context bar; in "ambient" a read-only miniature that opens the board when an item is clicked.
import { useCallback, useEffect, useMemo, useRef, useState, type CSSProperties, type PointerEvent as RPointerEvent } from "react";
import { useShallow } from "zustand/react/shallow";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { objectTitle, type BoardImage, type BoardMedia, type Drawing, type Note, type ObjectEntry } from "../daten/inhalte";
import { RemoveDialog } from "../inhalte/RemoveDialog";
import { tastenVorrang, type Taste, type Umgebung } from "../rahmen/tastatur";
import { ausrichten, gemeinsameGruppe, kannAusrichten, kannVerteilen, kurve, leistenOrt, mitte, neueGroesse, verteilen, type Ausrichtung } from "./anordnen";
import { alleWaehlen, bandEnde, drueckenAuswahl, gruppeVon, normieren, nurVorhandene } from "./auswahl";
import { inhaltsRechtecke, items, type Item, type Linie } from "./elemente";
import { Hilfe } from "./Hilfe";
import {
    allesZeigen,
    beruehren,
    blickLesen,
    blickSchreiben,
    GOLD_ABSTAND,
    huelle,
    KameraFahrt,
    kameraTaste,
    PUNKT_ABSTAND,
    punktDeckkraft,
    rad,
    sichtbar,
    START_KAMERA,
    weltPunkt,
    zentrieren,
    zoomAuf,
    zoomUm,
    type Kamera,
    type Rechteck,
} from "./kamera";
import { BildKarte, MedienKarte, NotizKarte, Zeichnung } from "./Karten";
import { Kontextleiste } from "./Kontextleiste";
import { Minikarte } from "./Minikarte";
import { mitTasten } from "./tasten";
import * as tafel from "./tafel";
import { Werkzeuge, type Werkzeug } from "./Werkzeuge";
import { bildEinfuegen, coverMalen } from "./einlesen";
import "./whiteboard.css";

export type WhiteboardMode = "focus" | "ambient";

const ZIEH_SCHWELLE = 3;
const SCHWENK_SCHWELLE = 4;
const BLICK_SPEICHERN_MS = 250;

function useGroesse(ref: React.RefObject<HTMLElement>): { w: number; h: number } {
    const [g, setG] = useState({ w: 0, h: 0 });
    useEffect(() => {
        const el = ref.current;
        if (!el) return;
        const messen = () => setG({ w: el.clientWidth, h: el.clientHeight });
        messen();
        const ro = new ResizeObserver(messen);
        ro.observe(el);
        return () => ro.disconnect();
    }, [ref]);
    return g;
}

function useVerlauf() {
    const [, setN] = useState(0);
    useEffect(() => tafel.umgebung.verlauf.abonnieren(() => setN((n) => n + 1)), []);
    return tafel.umgebung.verlauf;
}

const istTextFeld = (el: Element | null) => el instanceof HTMLTextAreaElement || el instanceof HTMLInputElement;

export function Whiteboard({ mode }: { mode: WhiteboardMode }) {
    const t = useTranslate();
    const fokus = mode === "focus";
    const s = useAppStore(
        useShallow((x) => ({
            notes: x.notes as unknown as Note[],
            boardImages: x.boardImages as unknown as BoardImage[],
            boardMedia: x.boardMedia as unknown as BoardMedia[],
            strokes: x.strokes as unknown as Drawing[],
            connections: x.connections as unknown as Linie[],
            language: x.language,
            activeConversation: x.activeConversation,
            orbitNodes: x.orbitNodes,
            setWhiteboardOpen: x.setWhiteboardOpen,
        })),
    );
    const bereich = useMemo(() => {
        const id = s.activeConversation?.id;
        const n = id ? s.orbitNodes.find((k) => k.conversationId === id) : undefined;
        return n ? { id: n.id, label: n.label } : null;
    }, [s.activeConversation, s.orbitNodes]);
    const verlauf = useVerlauf();

    const flaeche = useRef<HTMLDivElement>(null);
    const wurzel = useRef<HTMLDivElement>(null);
    const groesse = useGroesse(flaeche);
    const [kamera, setKamera] = useState<Kamera>(START_KAMERA);
    const kameraRef = useRef(kamera);
    kameraRef.current = kamera;
    const fahrt = useMemo(() => new KameraFahrt(setKamera, () => globalThis.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false), []);
    const [auswahl, setAuswahl] = useState<Set<string>>(new Set());
    const auswahlRef = useRef(auswahl);
    auswahlRef.current = auswahl;
    const [werkzeug, setWerkzeug] = useState<Werkzeug>("select");
    const [stiftFarbe, setStiftFarbe] = useState("#ff3b30");
    const [stiftBreite, setStiftBreite] = useState(4);
    const [bearbeitet, setBearbeitet] = useState<string | null>(null);
    const [band, setBand] = useState<Rechteck | null>(null);
    const [strich, setStrich] = useState<[number, number][] | null>(null);
    const [hilfe, setHilfe] = useState(false);
    const [dialog, setDialog] = useState<{ item: Item; eintrag: ObjectEntry } | null>(null);
    const [toast, setToast] = useState<string | null>(null);
    const leertaste = useRef(false);
    const hatFokus = useRef(fokus);

    const alle = useMemo(() => items(s), [s.notes, s.boardImages, s.boardMedia, s.strokes]);
    const alleRef = useRef(alle);
    alleRef.current = alle;
    const inhalt = useMemo(() => huelle(inhaltsRechtecke(alle)), [alle]);
    const gewaehlt = useMemo(() => alle.filter((i) => auswahl.has(i.id)), [alle, auswahl]);

    // The camera follows the area: the stored view, else the start (focus) or the content fitted (ambient).
    const bereichId = bereich?.id ?? null;
    useEffect(() => {
        fahrt.stop();
        setAuswahl(new Set());
        setBearbeitet(null);
        const gespeichert = bereichId ? blickLesen(bereichId) : null;
        setKamera(gespeichert ?? START_KAMERA);
    }, [bereichId, fahrt]);
    useEffect(() => {
        if (fokus || blickLesen(bereichId ?? "") || groesse.w === 0) return;
        setKamera(allesZeigen(inhalt, groesse.w, groesse.h, 40, 1));
    }, [fokus, bereichId, inhalt, groesse.w, groesse.h]);
    useEffect(() => {
        if (!fokus || !bereichId) return;
        const id = setTimeout(() => blickSchreiben(bereichId, kamera), BLICK_SPEICHERN_MS);
        return () => clearTimeout(id);
    }, [fokus, bereichId, kamera]);

    // Ids that are gone leave the selection.
    useEffect(() => {
        setAuswahl((a) => {
            const n = nurVorhandene(a, alle);
            return n.size === a.size ? a : n;
        });
    }, [alle]);

    // A pending note save is written when the board goes.
    useEffect(() => () => tafel.bearbeitenEnde(), []);

    const fahren = useCallback((nach: Kamera, ms?: number) => fahrt.fahren(kameraRef.current, nach, ms), [fahrt]);
    const mitteBild = () => ({ x: groesse.w / 2, y: groesse.h / 2 });
    const allesAnzeigen = () => fahren(allesZeigen(inhalt, groesse.w, groesse.h));
    const zoomSchritt = (faktor: number, ms = 240) => {
        const m = mitteBild();
        fahren(zoomUm(fahrt.ziel ?? kameraRef.current, faktor, m.x, m.y), ms);
    };
    const originalGroesse = (ms = 300) => {
        const m = mitteBild();
        fahren(zoomAuf(fahrt.ziel ?? kameraRef.current, 1, m.x, m.y), ms);
    };

    const schliessen = useCallback(() => {
        tafel.bearbeitenEnde();
        s.setWhiteboardOpen(false);
    }, [s.setWhiteboardOpen]);

    const bearbeitenEnde = useCallback(() => {
        tafel.bearbeitenEnde();
        setBearbeitet(null);
    }, []);

    // Keys: taken before the page's map while the board has the focus.
    const taste = useCallback(
        (e: Taste, u: Umgebung): boolean => {
            if (!hatFokus.current) return false;
            const mod = e.ctrlKey || e.metaKey;
            const k = e.key.toLowerCase();
            if (tafel.bearbeitetGerade()) {
                if (e.key === "Escape") {
                    (document.activeElement as HTMLElement | null)?.blur();
                    bearbeitenEnde();
                    return true;
                }
                return false;
            }
            if (u.textFokus || u.auswahlOderEditierbar) return false;
            if (mod && k === "z") {
                void (e.shiftKey ? tafel.wiederholen() : tafel.rueckgaengig());
                return true;
            }
            if (mod && k === "a") {
                setAuswahl(alleWaehlen(alleRef.current));
                return true;
            }
            if (mod && k === "g") {
                const sel = alleRef.current.filter((i) => auswahlRef.current.has(i.id));
                if (e.shiftKey) tafel.gruppeAufloesen(sel);
                else tafel.gruppieren(sel);
                return true;
            }
            if (mod || e.altKey) return false;
            if ((e.key === "Delete" || e.key === "Backspace") && auswahlRef.current.size > 0) {
                tafel.entfernen(alleRef.current.filter((i) => auswahlRef.current.has(i.id)));
                return true;
            }
            if (e.key === "Escape") {
                if (auswahlRef.current.size === 0) return false;
                setAuswahl(new Set());
                return true;
            }
            const ziel = kameraTaste(e.key);
            if (!ziel) return false;
            if (ziel.art === "zoom") zoomSchritt(ziel.faktor, ziel.ms);
            else if (ziel.art === "eins") originalGroesse(ziel.ms);
            else allesAnzeigen();
            return true;
        },
        [groesse.w, groesse.h, inhalt, bearbeitenEnde],
    );
    useEffect(() => {
        if (!fokus) return;
        const weg = tastenVorrang(taste);
        const drueck = (e: PointerEvent) => {
            const ziel = e.target as Element | null;
            hatFokus.current = !!wurzel.current?.contains(ziel) || !!ziel?.closest?.(".wb-popover");
            // NB: the board's own presses keep their default from taking the focus, so a field outside (the
            // chat's) would keep it and take the next paste; a press on the board takes the focus itself.
            const aktiv = document.activeElement;
            if (hatFokus.current && istTextFeld(aktiv) && !wurzel.current?.contains(aktiv) && !istTextFeld(ziel) && !(ziel as HTMLElement | null)?.isContentEditable)
                wurzel.current?.focus({ preventScroll: true });
        };
        const runter = (e: KeyboardEvent) => {
            if (e.code === "Space" && hatFokus.current && !istTextFeld(document.activeElement)) {
                leertaste.current = true;
                e.preventDefault();
            }
        };
        const hoch = (e: KeyboardEvent) => {
            if (e.code === "Space") leertaste.current = false;
        };
        window.addEventListener("pointerdown", drueck, true);
        window.addEventListener("keydown", runter);
        window.addEventListener("keyup", hoch);
        return () => {
            weg();
            window.removeEventListener("pointerdown", drueck, true);
            window.removeEventListener("keydown", runter);
            window.removeEventListener("keyup", hoch);
        };
    }, [fokus, taste]);

    // A picture pasted outside text fields goes onto the board.
    useEffect(() => {
        if (!fokus) return;
        const einfuegen = (e: ClipboardEvent) => {
            if (!hatFokus.current || istTextFeld(document.activeElement) || (e.target as HTMLElement | null)?.isContentEditable) return;
            const datei = [...(e.clipboardData?.items ?? [])].find((i) => i.kind === "file" && i.type.startsWith("image/"))?.getAsFile();
            if (!datei) return;
            e.preventDefault();
            const leser = new FileReader();
            leser.onload = () => {
                const b64 = String(leser.result).split(",")[1];
                if (b64) void bildEinfuegen(b64);
            };
            leser.readAsDataURL(datei);
        };
        window.addEventListener("paste", einfuegen);
        return () => window.removeEventListener("paste", einfuegen);
    }, [fokus]);

    const coverKlick = useCallback(async (m: BoardMedia) => {
        try {
            await coverMalen(m);
        } catch (e) {
            setToast(String(e));
        }
    }, []);

    // The wheel needs a listener that may prevent the page from scrolling.
    useEffect(() => {
        const el = flaeche.current;
        if (!el || !fokus) return;
        const wheel = (e: WheelEvent) => {
            e.preventDefault();
            fahrt.stop();
            const r = el.getBoundingClientRect();
            setKamera((k) => rad(k, e, e.clientX - r.left, e.clientY - r.top));
        };
        el.addEventListener("wheel", wheel, { passive: false });
        return () => el.removeEventListener("wheel", wheel);
    }, [fokus, fahrt]);

    const bildPunkt = (e: { clientX: number; clientY: number }) => {
        const r = (flaeche.current as HTMLDivElement).getBoundingClientRect();
        return { x: e.clientX - r.left, y: e.clientY - r.top };
    };

    /** Follows the pointer until release; `bewegt` gets the screen distance since the press. */
    const ziehen = (e: RPointerEvent, bewegt: (dx: number, dy: number, ev: PointerEvent) => void, los: (dx: number, dy: number, ev: PointerEvent) => void) => {
        const x0 = e.clientX;
        const y0 = e.clientY;
        const move = (ev: PointerEvent) => bewegt(ev.clientX - x0, ev.clientY - y0, ev);
        const up = (ev: PointerEvent) => {
            window.removeEventListener("pointermove", move);
            window.removeEventListener("pointerup", up);
            los(ev.clientX - x0, ev.clientY - y0, ev);
        };
        window.addEventListener("pointermove", move);
        window.addEventListener("pointerup", up);
    };

    const schwenken = (e: RPointerEvent) => {
        const k0 = kameraRef.current;
        let aktiv = false;
        ziehen(
            e,
            (dx, dy) => {
                if (!aktiv && Math.hypot(dx, dy) <= SCHWENK_SCHWELLE) return;
                aktiv = true;
                setKamera({ ...k0, x: k0.x + dx, y: k0.y + dy });
            },
            () => {},
        );
    };

    const drueckenAufItem = (e: RPointerEvent, item: Item) => {
        const umschalten = e.shiftKey || e.ctrlKey || e.metaKey;
        const neu = drueckenAuswahl(auswahlRef.current, alleRef.current, item, umschalten);
        setAuswahl(neu);
        tafel.nachVorne(item.id);
        const ids = neu.has(item.id) ? [...neu] : [item.id];
        const bewegte = alleRef.current.filter((i) => ids.includes(i.id));
        const start = new Map(bewegte.map((i) => [i.id, { x: i.x, y: i.y }]));
        const schritt = tafel.schrittBeginnen(tafel.idsVon(bewegte));
        let aktiv = false;
        ziehen(
            e,
            (dx, dy) => {
                if (!aktiv && Math.hypot(dx, dy) <= ZIEH_SCHWELLE) return;
                aktiv = true;
                const sc = kameraRef.current.scale;
                tafel.verschiebenLive([...start].map(([id, p]) => ({ id, x: p.x + dx / sc, y: p.y + dy / sc })));
            },
            () => {
                if (aktiv) {
                    const n = bewegte.length;
                    tafel.plaetzeSchreiben(schritt, n > 1 ? tafel.tx("wbs.movedN", { n }) : tafel.tx("wbs.moved"), "Whiteboard speichern:");
                } else if (!umschalten) setAuswahl(new Set(gruppeVon(alleRef.current, item)));
            },
        );
    };

    const groesseZiehen = (e: RPointerEvent, item: Item) => {
        e.stopPropagation();
        const schritt = tafel.schrittBeginnen(tafel.idsVon([item]));
        ziehen(
            e,
            (dx, dy) => {
                const g = neueGroesse(item, dx, dy, kameraRef.current.scale);
                tafel.groesseLive(item.id, g.w, g.h);
            },
            () => tafel.plaetzeSchreiben(schritt, tafel.tx("wbs.resized"), "Whiteboard speichern:"),
        );
    };

    const bandZiehen = (e: RPointerEvent) => {
        const p0 = weltPunkt(kameraRef.current, ...(Object.values(bildPunkt(e)) as [number, number]));
        const dazu = e.shiftKey;
        let r: Rechteck = { x: p0.x, y: p0.y, w: 0, h: 0 };
        ziehen(
            e,
            (dx, dy) => {
                const sc = kameraRef.current.scale;
                r = { x: p0.x, y: p0.y, w: dx / sc, h: dy / sc };
                setBand(r);
            },
            () => {
                setBand(null);
                const ende = bandEnde(auswahlRef.current, alleRef.current, r, dazu);
                if (ende.art === "schliessen") schliessen();
                else if (ende.art === "auswahl") setAuswahl(ende.ids);
            },
        );
    };

    const zeichnen = (e: RPointerEvent) => {
        const start = bildPunkt(e);
        const w0 = weltPunkt(kameraRef.current, start.x, start.y);
        const punkte: [number, number][] = [[w0.x, w0.y]];
        setStrich([...punkte]);
        const r = (flaeche.current as HTMLDivElement).getBoundingClientRect();
        ziehen(
            e,
            (_dx, _dy, ev) => {
                const w = weltPunkt(kameraRef.current, ev.clientX - r.left, ev.clientY - r.top);
                punkte.push([w.x, w.y]);
                setStrich([...punkte]);
            },
            () => {
                setStrich(null);
                tafel.strichAblegen({ punkte, color: stiftFarbe, breite: stiftBreite });
            },
        );
    };

    const druecken = (e: RPointerEvent) => {
        fahrt.stop();
        const ziel = e.target as Element;
        if (!fokus) {
            const karte = ziel.closest("[data-wb-id]");
            const id = karte?.getAttribute("data-wb-id");
            if (id) {
                tafel.nachVorne(id);
                s.setWhiteboardOpen(true);
            }
            return;
        }
        if (e.button === 1 || (e.button === 0 && leertaste.current)) {
            e.preventDefault();
            return schwenken(e);
        }
        if (e.button !== 0) return;
        if (ziel.closest(".wb-leiste, .wb-sicht, .wb-karte-mini, .wb-zurueck, .wb-leer-text button")) return;
        if (ziel.closest("[data-wb-knopf], textarea")) return;
        if (werkzeug === "pen") {
            e.preventDefault();
            return zeichnen(e);
        }
        const linie = ziel.closest("[data-wb-linie]")?.getAttribute("data-wb-linie");
        if (linie) return tafel.linieLoesen(linie);
        const id = ziel.closest("[data-wb-id]")?.getAttribute("data-wb-id");
        const item = id ? alleRef.current.find((i) => i.id === id) : undefined;
        if (werkzeug === "eraser") {
            if (item?.kind === "drawing") tafel.strichWeg(item.id);
            return;
        }
        if (item) {
            if (ziel.closest("[data-wb-griff]")) return groesseZiehen(e, item);
            if (bearbeitet && bearbeitet !== item.id) bearbeitenEnde();
            e.preventDefault();
            return drueckenAufItem(e, item);
        }
        if (bearbeitet) bearbeitenEnde();
        e.preventDefault();
        bandZiehen(e);
    };

    const doppelklick = (e: React.MouseEvent) => {
        if (!fokus || werkzeug !== "select") return;
        const id = (e.target as Element).closest("[data-wb-id]")?.getAttribute("data-wb-id");
        const n = id ? s.notes.find((x) => x.id === id) : undefined;
        if (!n) return;
        tafel.bearbeitenBeginnen(n.id);
        setBearbeitet(n.id);
    };

    const loeschenFragen = () => {
        if (gewaehlt.length === 1) {
            const item = gewaehlt[0] as Item;
            const kind = item.kind === "media" ? (s.boardMedia.find((m) => m.id === item.id)?.mediaType ?? "video") : item.kind;
            const note = s.notes.find((n) => n.id === item.id);
            const pfad = s.boardImages.find((b) => b.id === item.id)?.path ?? s.boardMedia.find((m) => m.id === item.id)?.path ?? null;
            setDialog({ item, eintrag: { objectId: item.id, kind, titel: objectTitle(kind, note?.text ?? "", pfad), createdAt: "" } });
        } else tafel.entfernen(gewaehlt);
    };

    const neueNotiz = () => {
        const n = tafel.neueNotiz();
        if (n) setAuswahl(new Set([n.id]));
    };

    // Geometry on screen
    const k = kamera;
    const sicht = groesse.w > 0 ? sichtbar(k, groesse.w, groesse.h) : null;
    const auswahlBox = huelle(gewaehlt);
    const auswahlBild = auswahlBox && { x: auswahlBox.x * k.scale + k.x, y: auswahlBox.y * k.scale + k.y, w: auswahlBox.w * k.scale, h: auswahlBox.h * k.scale };
    const zeigeZurueck = fokus && inhalt && sicht && !beruehren(sicht, inhalt);
    const leer = alle.length === 0;
    const deckkraft = punktDeckkraft(k.scale);
    const hintergrund: CSSProperties = {
        backgroundImage: `radial-gradient(circle, rgba(255, 214, 10, 0.22) 1.6px, transparent 2.2px), radial-gradient(circle, rgba(255, 255, 255, ${deckkraft}) 1.3px, transparent 1.8px)`,
        backgroundSize: `${GOLD_ABSTAND * k.scale}px ${GOLD_ABSTAND * k.scale}px, ${PUNKT_ABSTAND * k.scale}px ${PUNKT_ABSTAND * k.scale}px`,
        backgroundPosition: `${k.x - (GOLD_ABSTAND * k.scale) / 2}px ${k.y - (GOLD_ABSTAND * k.scale) / 2}px, ${k.x - (PUNKT_ABSTAND * k.scale) / 2}px ${k.y - (PUNKT_ABSTAND * k.scale) / 2}px`,
    };
    const naechstesZurueck = verlauf.naechstesZurueck;
    const naechstesVor = verlauf.naechstesVor;
    const mod = mitTasten("{Cmd}", s.language);

    const itemRect = (id: string) => alle.find((i) => i.id === id);

    return (
        <div ref={wurzel} className={`whiteboard wb-${mode}`} data-werkzeug={werkzeug} tabIndex={-1}>
            {fokus && (
                <Werkzeuge
                    bereich={bereich !== null}
                    werkzeug={werkzeug}
                    setWerkzeug={setWerkzeug}
                    stiftFarbe={stiftFarbe}
                    setStiftFarbe={setStiftFarbe}
                    stiftBreite={stiftBreite}
                    setStiftBreite={setStiftBreite}
                    onSchliessen={schliessen}
                    onNotiz={neueNotiz}
                    onHilfe={() => setHilfe(true)}
                    breite={groesse.w}
                />
            )}
            <div
                ref={flaeche}
                className="wb-flaeche"
                style={hintergrund}
                data-scale={k.scale.toFixed(3)}
                onPointerDown={druecken}
                onDoubleClick={doppelklick}
            >
                <svg className="wb-linien" width="100%" height="100%">
                    <g transform={`translate(${k.x} ${k.y}) scale(${k.scale})`}>
                        {s.connections.map((l) => {
                            const a = itemRect(l.von);
                            const b = itemRect(l.zu);
                            if (!a || !b) return null;
                            const d = kurve(mitte(a), mitte(b));
                            return (
                                <g key={l.id}>
                                    <path className="wb-linie" d={d} strokeWidth={2.5 / Math.max(k.scale, 0.05)} />
                                    {fokus && <path className="wb-linie-treffer" data-wb-linie={l.id} d={d} strokeWidth={14 / Math.max(k.scale, 0.05)}><title>{t("wbs.disconnected")}</title></path>}
                                </g>
                            );
                        })}
                    </g>
                </svg>
                <div className="wb-welt" style={{ transform: `translate(${k.x}px, ${k.y}px) scale(${k.scale})` }}>
                    {s.boardImages.map((b) => (
                        <BildKarte key={b.id} bild={b} gewaehlt={auswahl.has(b.id)} lesend={!fokus} onLoeschen={(id) => sofort(id)} />
                    ))}
                    {s.boardMedia.map((m) => (
                        <MedienKarte key={m.id} medium={m} gewaehlt={auswahl.has(m.id)} lesend={!fokus} onLoeschen={(id) => sofort(id)} onCover={coverKlick} />
                    ))}
                    {s.notes.map((n) => (
                        <NotizKarte
                            key={n.id}
                            note={n}
                            gewaehlt={auswahl.has(n.id)}
                            lesend={!fokus}
                            bearbeitet={bearbeitet === n.id}
                            onTippen={tafel.tippen}
                            onFertig={bearbeitenEnde}
                            onFarbe={tafel.farbeSetzen}
                            onLoeschen={(id) => sofort(id)}
                        />
                    ))}
                    {s.strokes.map((d) => (
                        <Zeichnung key={d.id} d={d} gewaehlt={auswahl.has(d.id)} scale={k.scale} />
                    ))}
                    {strich && strich.length > 0 && (
                        <svg className="wb-zeichnung wb-laufend" style={{ left: 0, top: 0, zIndex: 1e6 }} width="1" height="1">
                            <polyline className="wb-strich" points={strich.map((p) => `${p[0]},${p[1]}`).join(" ")} stroke={stiftFarbe} strokeWidth={stiftBreite} />
                        </svg>
                    )}
                </div>
                {band && (
                    <div
                        className="wb-band"
                        style={(() => {
                            const r = normieren(band);
                            return { left: r.x * k.scale + k.x, top: r.y * k.scale + k.y, width: r.w * k.scale, height: r.h * k.scale };
                        })()}
                    />
                )}
                {fokus && auswahlBild && gewaehlt.length > 0 && (
                    <>
                        <div className="wb-auswahl-rahmen" style={{ left: auswahlBild.x - 6, top: auswahlBild.y - 6, width: auswahlBild.w + 12, height: auswahlBild.h + 12 }} />
                        <Kontextleiste
                            ort={leistenOrt(auswahlBild, groesse.w, groesse.h)}
                            anzahl={gewaehlt.length}
                            ausrichten={kannAusrichten(gewaehlt.length)}
                            verteilen={kannVerteilen(gewaehlt.length)}
                            gruppe={gemeinsameGruppe(gewaehlt)}
                            modTaste={mod}
                            onAusrichten={(wie: Ausrichtung) => tafel.anordnen(gewaehlt, ausrichten(gewaehlt, wie), tafel.tx("wbs.aligned"))}
                            onVerteilen={(achse) => tafel.anordnen(gewaehlt, verteilen(gewaehlt, achse), tafel.tx("wbs.distributed"))}
                            onGruppieren={() => tafel.gruppieren(gewaehlt)}
                            onAufloesen={() => tafel.gruppeAufloesen(gewaehlt)}
                            onVerbinden={() => gewaehlt.length === 2 && tafel.verbindenUmschalten((gewaehlt[0] as Item).id, (gewaehlt[1] as Item).id)}
                            verbunden={gewaehlt.length === 2 && s.connections.some((l) => (l.von === gewaehlt[0]?.id && l.zu === gewaehlt[1]?.id) || (l.von === gewaehlt[1]?.id && l.zu === gewaehlt[0]?.id))}
                            onLoeschen={loeschenFragen}
                        />
                    </>
                )}
                {fokus && leer && (
                    <p className="wb-leer-text">
                        {t("wb.empty1")}
                        <b>{t("ui.note")}</b>
                        {", "}
                        <b>{t("wb.emptyImage")}</b>
                        {t("wb.empty2")}
                        <b>{t("wb.pen")}</b> {t("wb.empty3")}
                        <br />
                        {t("wb.noEdges")} <b>{mod}</b>
                        {t("wb.empty4")}
                        <b>1</b>
                        {t("wb.empty5")}
                    </p>
                )}
                {zeigeZurueck && (
                    <button className="wb-zurueck" onClick={allesAnzeigen}>
                        {t("ui.backToContent")}
                    </button>
                )}
                {fokus && (
                    <div className="wb-sicht" role="toolbar">
                        <button
                            disabled={!naechstesZurueck}
                            title={naechstesZurueck ? `${t("wb.undoLabel", { was: naechstesZurueck.label })}  (${mod}+Z)` : t("wb.nothingUndo")}
                            aria-label={t("ui.undo")}
                            onClick={() => void tafel.rueckgaengig()}
                        >
                            ↶
                        </button>
                        <button
                            disabled={!naechstesVor}
                            title={naechstesVor ? `${t("wb.redoLabel", { was: naechstesVor.label })}  (${mitTasten("{Cmd}+{Umschalt}", s.language)}+Z)` : t("wb.nothingRedo")}
                            aria-label={t("ui.redo")}
                            onClick={() => void tafel.wiederholen()}
                        >
                            ↷
                        </button>
                        <button title={t("wb.zoomOutKey")} aria-label={t("ui.zoomOut")} onClick={() => zoomSchritt(1 / 1.3)}>
                            −
                        </button>
                        <button className="wb-prozent" title={t("ui.origSize")} onClick={() => originalGroesse()}>
                            {Math.round(k.scale * 100)} %
                        </button>
                        <button title={t("wb.zoomInKey")} aria-label={t("ui.zoomIn")} onClick={() => zoomSchritt(1.3)}>
                            +
                        </button>
                        <button title={t("wb.fitAll")} aria-label={t("wb.fitAll")} onClick={allesAnzeigen}>
                            ⤢
                        </button>
                    </div>
                )}
                {fokus && sicht && (
                    <Minikarte
                        items={alle}
                        inhalt={inhalt}
                        sicht={sicht}
                        titel={t("wb.minimap")}
                        onZiel={(p) => fahren(zentrieren(kameraRef.current, p.x, p.y, groesse.w, groesse.h))}
                    />
                )}
            </div>
            {toast && (
                <div className="wb-toast" role="alert">
                    <span>{toast}</span>
                    <button aria-label={t("ui.close")} onClick={() => setToast(null)}>
                        ✕
                    </button>
                </div>
            )}
            {hilfe && <Hilfe schliessen={() => setHilfe(false)} />}
            {dialog && (
                <RemoveDialog
                    eintrag={dialog.eintrag}
                    viewId={bereichId}
                    onCancel={() => setDialog(null)}
                    onRemoveHere={() => (tafel.entfernen([dialog.item]), setDialog(null))}
                    onDeleteEverywhere={() => (tafel.ueberallLoeschen(dialog.item), setDialog(null))}
                />
            )}
        </div>
    );

    function sofort(id: string) {
        const i = alleRef.current.find((x) => x.id === id);
        if (i) tafel.sofortEntfernen(i);
    }
}

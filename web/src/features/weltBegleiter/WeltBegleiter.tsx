// The companion inside the main window: the current figure, small, walks beside the pointer, flies, dances,
// sits and sleeps; it can be caught, carried and set down, opens its menu, and a click on it presses the
// button the pointer was heading for. One animation frame callback drives the motion and the drawing.
import { useEffect, useRef, useState, type CSSProperties } from "react";
import { deckkraftAnwenden } from "../../shared/miniDeckkraft";
import { begleiterStatusAus, begleiterStatusSetzen } from "../../shared/begleiterStatus";
import { LOKAL } from "../../shared/keys";
import { lokalLesen } from "../../shared/lokal";
import { useAppStore } from "../../store/appStore";
import { FANGEN_WERT, ladeMiniEinstellungen, miniKopie } from "../rahmen/miniEinstellungen";
import { addiereStatistik } from "../rahmen/miniStatistik";
import { hatMotion, MiniFigur } from "../mini/MiniFigur";
import type { MiniBewegung, MiniZustand, PanelLage } from "../mini/figurWahl";
import { zielVorhersage } from "../plasma/plasmaLauf";
import { flugWinkel, menueLage, weltBewegung } from "./darstellung";
import { aufnahmeVerwerfen, vorlesenStoppen } from "./fragen";
import { WeltLauf, type LaufBild, type Punkt } from "./lauf";
import { weltMassLesen, type WeltMass } from "./weltEinstellungen";
import { WeltMenue, type MenueModus } from "./WeltMenue";
import { seitenUmgebung } from "./zielSuche";
import { ZielAhnung } from "./zielAhnung";
import "../mini/mini.css";
import "./weltBegleiter.css";

export interface WeltBegleiterOptionen {
    /** Ends the companion mode. */
    onEnde?: () => void;
    /** Fixed size and distance (the onboarding's trial); otherwise the stored ones. */
    groesse?: number;
    abstand?: number;
    /** Asks the chat; without it there is no menu and a click ends the mode. */
    onFrage?: (text: string) => Promise<void> | void;
    /** Takes a screen look. */
    onBildschirm?: () => void;
    start?: Punkt;
    mausStart?: Punkt;
}

export const STATISTIK_TAKT_MS = 30_000;
const TRAGEN_AB_PX = 6;
const KLICK_WEG_PX = 8;
const KLICK_DAUER_MS = 700;
const NACH_ABWURF_MS = 300;
const NACH_KLICK_MS = 400;

/** Where a press or right-click counts as the world rather than a control, a bubble or a panel. */
const KEIN_GRUND =
    "button, a, input, textarea, select, label, summary, [role='button'], [role='dialog'], [contenteditable='true'], .orbit-node, .ms-punkt, .navigation, " +
    ".chat-panel, .chat-blase, .welt-antwort, .welt-menue, .whiteboard, .wb-welt, .wb-welt-panel, .kachel-panel, .kachel-platz, .steuerkreuz, .spielwiese, .spiel-rahmen, " +
    ".panel-host, .dashboard, .galerie";

function istWeltGrund(ziel: EventTarget | null): boolean {
    return ziel instanceof Element && ziel.closest(KEIN_GRUND) === null;
}

export function WeltBegleiter(o: WeltBegleiterOptionen) {
    const figur = useAppStore((s) => s.companion) || "quonda";
    // A new figure starts a new run.
    return <Begleiter key={figur} figur={figur} {...o} />;
}

interface Sicht {
    bild: LaufBild;
    klicks: number;
}

function Begleiter({ figur, onEnde, groesse, abstand, onFrage, onBildschirm, start, mausStart }: WeltBegleiterOptionen & { figur: string }) {
    const [mass, setMass] = useState<WeltMass>(() => {
        const m = weltMassLesen();
        return { groesse: groesse ?? m.groesse, abstand: abstand ?? m.abstand };
    });
    const [sicht, setSicht] = useState<Sicht | null>(null);
    const [menue, setMenue] = useState<MenueModus | null>(null);
    const [einstellungen, setEinstellungen] = useState(false);
    const actionPose = useAppStore((s) => s.actionPose);
    const activity = useAppStore((s) => s.activity);
    const traeger = useRef<HTMLDivElement>(null);
    const figurEl = useRef<HTMLDivElement>(null);
    const laufRef = useRef<WeltLauf | null>(null);
    const ahnungRef = useRef<ZielAhnung<Element> | null>(null);
    const rueckruf = useRef({ onEnde, onFrage });
    rueckruf.current = { onEnde, onFrage };

    const fest = groesse !== undefined && abstand !== undefined;

    const alleSchliessen = () => {
        vorlesenStoppen();
        aufnahmeVerwerfen();
        laufRef.current?.menueSchliessen();
        setMenue(null);
        setEinstellungen(false);
    };

    // The run: motion, pointer, keys, statistics, shared status and the aim.
    useEffect(() => {
        const mitChat = () => rueckruf.current.onFrage !== undefined;
        const ahnung = new ZielAhnung(seitenUmgebung);
        ahnungRef.current = ahnung;
        const jetzt0 = performance.now();
        const fangSchwelle = () => 0.6 * FANGEN_WERT[miniKopie().fangen];
        const lauf = new WeltLauf(
            { groesse: mass.groesse, abstand: mass.abstand, fangSchwelle: fangSchwelle(), mitChat: mitChat(), flugAnsichten: false, start: start ?? null },
            jetzt0,
            ahnung,
        );
        laufRef.current = lauf;
        if (mausStart) lauf.zeigen(mausStart, jetzt0);
        void ladeMiniEinstellungen();

        zielVorhersage.ziel = () => {
            const a = ahnung.aktuell(performance.now());
            return a ? new DOMRect(a.box.x - a.box.w / 2, a.box.y - a.box.h / 2, a.box.w, a.box.h) : null;
        };

        const flush = () => {
            const s = lauf.statistikNehmen();
            if (s) addiereStatistik(s.pixel, s.faenge, s.pirouetten, s.flug).catch(() => undefined);
        };
        const statistikTakt = setInterval(flush, STATISTIK_TAKT_MS);

        let menueWarOffen = false;
        let letzte: Sicht | null = null;
        let klicks = 0;
        const zeichnen = (b: LaufBild, t: number) => {
            const el = traeger.current;
            if (el && b.pos) {
                el.style.transform = `translate(${b.pos.x}px, ${b.pos.y}px)`;
                el.style.visibility = "visible";
            }
            if (b.pos) {
                begleiterStatusSetzen({
                    x: b.pos.x,
                    y: b.pos.y,
                    hoehe: lauf.o.groesse,
                    links: b.links,
                    zustand: b.zustand === "geht" && b.rennt ? "rennt" : b.zustand,
                    flugY: b.flug.y,
                    tempo: b.tempo * 60,
                });
            }
            const winkel = Math.round(b.winkel);
            const tempo = Math.round(b.tempo * 6) / 6;
            const neu = !letzte || letzte.klicks !== klicks || letzte.bild.zustand !== b.zustand || letzte.bild.links !== b.links || Math.round(letzte.bild.winkel) !== winkel ||
                letzte.bild.hv !== b.hv || letzte.bild.rennt !== b.rennt || letzte.bild.dreh !== b.dreh || Math.abs(letzte.bild.tempo - tempo) > 1 ||
                (b.zustand === "fliegt" && Math.abs(flugWinkel(letzte.bild) - flugWinkel(b)) >= 4);
            if (neu) {
                letzte = { bild: { ...b, winkel, tempo }, klicks };
                setSicht(letzte);
            }
            if (lauf.menueOffen && !menueWarOffen) {
                setMenue("menue");
                setEinstellungen(false);
            }
            menueWarOffen = lauf.menueOffen;
            void t;
        };

        let frame = 0;
        const takt = (t: number) => {
            frame = requestAnimationFrame(takt);
            lauf.o = { ...lauf.o, mitChat: mitChat(), fangSchwelle: fangSchwelle() };
            zeichnen(lauf.schritt(t), t);
        };
        frame = requestAnimationFrame(takt);

        // The pointer.
        let druck: { x: number; y: number; zeit: number; aufFigur: boolean; getragen: boolean } | null = null;
        let letzterKlick = -Infinity;
        const imFeld = (x: number, y: number) => {
            const r = figurEl.current?.getBoundingClientRect();
            if (!r || r.width === 0) return false;
            return x >= r.left - 40 && x <= r.right + 40 && y >= r.top - 10 && y <= r.bottom + lauf.o.abstand + 46;
        };
        const klick = (t: number) => {
            klicks++;
            if (lauf.sitzt) lauf.aufstehen();
            else if (!mitChat()) rueckruf.current.onEnde?.();
            else if (lauf.menueOffen) alleSchliessen();
            else if (!ahnung.druecken(t)) lauf.fangen(t);
        };
        const runter = (e: PointerEvent) => {
            lauf.zeigen({ x: e.clientX, y: e.clientY }, performance.now());
            if (e.button !== 0) return;
            const aufFigur = figurEl.current?.contains(e.target as Node) ?? false;
            if (!aufFigur && !(istWeltGrund(e.target) && imFeld(e.clientX, e.clientY))) return;
            druck = { x: e.clientX, y: e.clientY, zeit: performance.now(), aufFigur, getragen: false };
            if (aufFigur) e.preventDefault();
        };
        const bewegt = (e: PointerEvent) => {
            lauf.zeigen({ x: e.clientX, y: e.clientY }, performance.now());
            const d = druck;
            if (d && d.aufFigur && !d.getragen && Math.hypot(e.clientX - d.x, e.clientY - d.y) > TRAGEN_AB_PX) {
                d.getragen = true;
                lauf.tragen({ x: d.x, y: d.y });
            }
        };
        const hoch = (e: PointerEvent) => {
            const d = druck;
            druck = null;
            if (!d) return;
            const t = performance.now();
            if (d.getragen) {
                lauf.absetzen(t);
                alleSchliessen();
                return;
            }
            if (Math.hypot(e.clientX - d.x, e.clientY - d.y) > KLICK_WEG_PX || t - d.zeit > KLICK_DAUER_MS) return;
            if (t - lauf.letzterAbwurf < NACH_ABWURF_MS || t - letzterKlick < NACH_KLICK_MS) return;
            letzterKlick = t;
            klick(t);
        };
        const abbruch = () => {
            if (druck?.getragen) lauf.absetzen(performance.now());
            druck = null;
        };
        const kontext = (e: MouseEvent) => {
            const aufFigur = figurEl.current?.contains(e.target as Node) ?? false;
            if (!aufFigur && !istWeltGrund(e.target)) return;
            e.preventDefault();
            const t = performance.now();
            if (!lauf.menueOffen) lauf.fangen(t);
            if (lauf.menueOffen) {
                menueWarOffen = true;
                setMenue((m) => m ?? "menue");
                setEinstellungen(true);
            }
        };
        const taste = (e: KeyboardEvent) => {
            if (e.key === "Escape" && lauf.menueOffen) {
                // Closing the menu is all this Escape does: the view's own Escape (leaving the world) waits.
                e.preventDefault();
                e.stopPropagation();
                alleSchliessen();
            }
        };
        const hoerer: [EventTarget, string, EventListener, boolean][] = [
            [window, "pointerdown", runter as EventListener, true],
            [window, "pointermove", bewegt as EventListener, false],
            [window, "pointerup", hoch as EventListener, true],
            [window, "pointercancel", abbruch, false],
            [window, "blur", abbruch, false],
            [window, "contextmenu", kontext as EventListener, false],
            [window, "keydown", taste as EventListener, true],
            // A reload or a closing window gives no clean-up: the counters go out as the page is hidden.
            [window, "pagehide", flush, false],
        ];
        for (const [ziel, name, h, capture] of hoerer) ziel.addEventListener(name, h, capture);
        const deckkraftWeg = deckkraftAnwenden();

        return () => {
            cancelAnimationFrame(frame);
            clearInterval(statistikTakt);
            flush();
            begleiterStatusAus();
            for (const [ziel, name, h, capture] of hoerer) ziel.removeEventListener(name, h, capture);
            deckkraftWeg();
            ahnung.leeren();
            zielVorhersage.ziel = () => null;
            vorlesenStoppen();
            aufnahmeVerwerfen();
            laufRef.current = null;
            ahnungRef.current = null;
        };
        // One run per mount (a new figure remounts); size and distance are passed on below.
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, []);

    // Fixed values follow their giver (the onboarding's card sets the desktop companion's size and distance).
    useEffect(() => {
        if (groesse !== undefined && abstand !== undefined) setMass({ groesse, abstand });
    }, [groesse, abstand]);

    useEffect(() => {
        const l = laufRef.current;
        if (l) l.o = { ...l.o, groesse: mass.groesse, abstand: mass.abstand };
    }, [mass.groesse, mass.abstand]);

    // The dance from the menu: cleared after 6 s unless something else took over.
    useEffect(() => {
        if (actionPose !== "tanzen") return;
        const t = setTimeout(() => {
            if (useAppStore.getState().actionPose === "tanzen") useAppStore.getState().setActionPose(null);
        }, 6000);
        return () => clearTimeout(t);
    }, [actionPose]);

    const b = sicht?.bild ?? null;
    const menueOffen = menue !== null;
    const panel: PanelLage | null =
        menueOffen && (activity === "thinking" || activity === "speaking") && (menue === "wartet" || menue === "tippen")
            ? { modus: "wartet", spricht: activity === "speaking", haengtMs: 0 }
            : null;
    const bewegung: MiniBewegung = b ? weltBewegung(b.zustand, panel !== null, menueOffen && actionPose === "tanzen") : "steht";
    const z: MiniZustand = {
        bewegung,
        links: b?.links ?? false,
        winkel: b ? (b.zustand === "fliegt" ? flugWinkel(b) : b.winkel) : 0,
        klicks: sicht?.klicks ?? 0,
        groesse: mass.groesse,
        figur,
        dreh: b?.dreh ?? 0,
        tempo: (b?.tempo ?? 0) * 60,
        hv: b?.hv ?? 0,
    };
    const lage = b?.pos ? menueLage(b.pos, mass.groesse, window.innerWidth, window.innerHeight) : null;
    const flugAnsichtenAus = lokalLesen(LOKAL.flugAnsichten) === "0";

    return (
        <div className="welt-begleiter-ebene">
            <div
                ref={traeger}
                className="welt-begleiter"
                data-zustand={b?.zustand ?? "steht"}
                data-links={b?.links ? "1" : "0"}
                data-flugansichten={figur === "lui" && !flugAnsichtenAus ? "1" : undefined}
                style={{ "--welt-groesse": `${mass.groesse}px`, visibility: "hidden" } as CSSProperties}
            >
                <div ref={figurEl} className="welt-bild">
                    <MiniFigur z={z} panel={panel} />
                </div>
            </div>
            {menueOffen && lage && (
                <WeltMenue
                    figur={figur}
                    modus={menue}
                    setModus={setMenue}
                    einstellungen={einstellungen}
                    setEinstellungen={setEinstellungen}
                    lage={lage}
                    mass={mass}
                    setMass={fest ? null : setMass}
                    onFrage={onFrage}
                    onBildschirm={onBildschirm}
                    onHinsetzen={() => {
                        laufRef.current?.hinsetzen();
                        alleSchliessen();
                    }}
                    onGross={() => {
                        alleSchliessen();
                        onEnde?.();
                    }}
                    onLoslassen={alleSchliessen}
                    hatTanz={hatMotion(figur, "tanzen")}
                />
            )}
        </div>
    );
}


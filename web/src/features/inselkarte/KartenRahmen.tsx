// The island map's screen inside the Spielwiese: the frame's header, the canvas the engine draws on (its state
// mirrored in `data-zustand`), the row of controls, the hints, the search field and the open island's panel.
// Loads the map's data into the engine, writes the object changes it reports and follows the application's
// choices of area.
import { useEffect, useRef, useState } from "react";
import { convertFileSrc } from "../../bridge";
import { lichtRuhig } from "../../shared/ruhig";
import { useAppStore } from "../../store/appStore";
import { lichtRuhigSchalten } from "../rechtliches/licht";
import { chatGewichte, isFixedIsland } from "../archipel/inseln";
import { loadKartenEreignisse } from "../daten/chronik";
import { loadAllAreaImages } from "../daten/db";
import { besuchszeit } from "../welt/besuch";
import { deleteInselObjekt, loadAllInselObjekte, loadAllNachrichtenVideos, loadChatUmfang, saveInselObjekt } from "../daten/inselkarte";
import type { SpielRahmenProps } from "../spielwiese/SpielRahmen";
import { SpielKopf } from "../spielwiese/SpielKopf";
import { naechsteTageszeit, TAGESZEIT_TEXT, type Tageszeit } from "./himmelWerte";
import { InselKarte, type KartenZustand, type Rechteck } from "./InselKarte";
import { notizAbliefern } from "./dienste";
import { InselPanel } from "./InselPanel";
import { KartenSuche } from "./KartenSuche";
import { zeitreiseText } from "./kartenSuche";
import { galerieAnwenden, galerieLesen } from "./onboardingGalerie";
import { TeamSchicht } from "./team/TeamSchicht";
import { beiZeile } from "../spielwiese/insel";
import type { TourSchritt } from "./steuerung";
import "./inselkarte.css";

const BRILLE_TEXT = ["Brille: aus", "Brille: schwarz", "Brille: 3D"];
const MELDUNG_MS = 5200;
const ONBOARDING_ID = "n-onboarding";

/** The newest six pictures per island that are not dioramas, as asset URLs. */
export function bilderJeInsel(bilder: readonly { nodeId: string; path: string; prompt: string | null }[], sichtbar: (id: string) => string | null): Map<string, string[]> {
    const karte = new Map<string, string[]>();
    for (const b of bilder) {
        if (b.prompt?.startsWith("Diorama:")) continue;
        const id = sichtbar(b.nodeId) === b.nodeId ? b.nodeId : null;
        if (id === null) continue;
        const liste = karte.get(id) ?? [];
        if (liste.length < 6) liste.push(convertFileSrc(b.path));
        karte.set(id, liste);
    }
    return karte;
}

export function KartenRahmen({ eintrag, zurueck, schliessen, wechsle }: SpielRahmenProps) {
    const canvas = useRef<HTMLCanvasElement>(null);
    const [engine, setEngine] = useState<InselKarte | null>(null);
    const [zustand, setZustand] = useState<KartenZustand | null>(null);
    const buehne = useRef<HTMLDivElement>(null);
    const knoepfe = useRef<HTMLDivElement>(null);
    // The row of controls wraps in narrow windows; the bars and windows over the map keep clear of it.
    useEffect(() => {
        const reihe = knoepfe.current;
        if (!reihe || typeof ResizeObserver === "undefined") return;
        const setzen = () => buehne.current?.style.setProperty("--ik-knoepfe-hoehe", `${Math.ceil(reihe.getBoundingClientRect().height)}px`);
        const beobachter = new ResizeObserver(setzen);
        beobachter.observe(reihe);
        setzen();
        return () => beobachter.disconnect();
    }, []);
    const [rechteck, setRechteck] = useState<Rechteck | null>(null);
    const [neu, setNeu] = useState(0);
    const [ruhig, setRuhig] = useState(lichtRuhig);
    const [meldung, setMeldung] = useState<string | null>(null);
    const [tour, setTour] = useState<TourSchritt | null>(null);
    const [hilfe, setHilfe] = useState(false);
    const [tageszeit, setTageszeit] = useState<Tageszeit>("auto");
    const [zeitreise, setZeitreise] = useState(false);
    const [tage, setTage] = useState(0);
    const [chronikTage, setChronikTage] = useState(0);
    const [monitor, setMonitor] = useState<number | null>(null);
    const [galerieStand, setGalerieStand] = useState(0);
    const meldungUhr = useRef<ReturnType<typeof setTimeout>>();
    const zurueckRef = useRef(zurueck);
    zurueckRef.current = zurueck;
    const meldenRef = useRef<(text: string) => void>(() => {});
    const wechsleRef = useRef(wechsle);
    wechsleRef.current = wechsle;

    const melden = (text: string) => {
        setMeldung(text);
        clearTimeout(meldungUhr.current);
        meldungUhr.current = setTimeout(() => setMeldung(null), MELDUNG_MS);
    };
    meldenRef.current = melden;

    // A new engine on each "quonda-karte-neu".
    useEffect(() => {
        const neuBauen = () => setNeu((n) => n + 1);
        window.addEventListener("quonda-karte-neu", neuBauen);
        return () => window.removeEventListener("quonda-karte-neu", neuBauen);
    }, []);

    useEffect(() => {
        const c = canvas.current;
        if (!c) return;
        let aus = false;
        let e: InselKarte | null = null;
        let beobachter: ResizeObserver | null = null;
        (async () => {
            const knoten = useAppStore.getState().orbitNodes;
            let inhalt = new Map<string, number>();
            try {
                inhalt = chatGewichte(knoten, await loadChatUmfang());
            } catch (err) {
                console.error("Inselkarte: Chat-Umfang", err);
            }
            if (aus) return;
            const k = new InselKarte(c, { inhalt, beiAbschnitt: () => {}, beiZeile: (f, t) => void beiZeile(f, t), wechsle: (id) => wechsleRef.current(id) });
            e = k;
            k.beiZustand = (z) => {
                c.dataset.zustand = JSON.stringify(z);
                setZustand(z);
            };
            k.beiRechteck = setRechteck;
            k.beiTour = setTour;
            k.beiObjekt = (m) => {
                const arbeit = m.art === "speichern" ? saveInselObjekt(m.objekt) : deleteInselObjekt(m.id);
                arbeit.catch((err: unknown) => console.error("Inselkarte: Objekt speichern", err));
            };
            k.beiGeliefert = (noteId, ziel) => void notizAbliefern(noteId, ziel, meldenRef.current);
            k.beiMonitor = (index, aktion) => {
                setMonitor(index);
                if (k.zustand().insel === null) k.besuche(ONBOARDING_ID);
                if (!aktion) return;
                galerieAnwenden(aktion)
                    .then(() => setGalerieStand((n) => n + 1))
                    .catch((err: unknown) => console.error("Onboarding-Galerie: Änderung", err));
            };
            k.setzeRuhig(lichtRuhig());
            k.starteSchleife();
            beobachter = new ResizeObserver(() => k.groesse());
            beobachter.observe(c);
            setEngine(k);
            const sichtbar = (id: string) => k.sichtbarId(id);
            loadAllAreaImages()
                .then((b) => !aus && k.setzeBilder(bilderJeInsel(b, sichtbar)))
                .catch((err: unknown) => console.error("Inselkarte: Bilder", err));
            loadAllInselObjekte()
                .then((o) => !aus && k.setzeObjekte(o))
                .catch((err: unknown) => console.error("Inselkarte: Objekte", err));
            loadAllNachrichtenVideos()
                .then((v) => {
                    if (aus) return;
                    const besitzer = new Map(knoten.filter((n) => typeof n.conversationId === "string").map((n) => [n.conversationId as string, n.id]));
                    const filme = new Map<string, string[]>();
                    for (const f of v) {
                        const id = besitzer.get(f.conversationId);
                        if (id === undefined) continue;
                        filme.set(id, [...(filme.get(id) ?? []), convertFileSrc(f.videoPath)]);
                    }
                    k.setzeFilme(filme);
                })
                .catch((err: unknown) => console.error("Inselkarte: Filme", err));
            loadKartenEreignisse()
                .then((ev) => {
                    if (aus) return;
                    k.setzeEreignisse(ev);
                    setChronikTage(k.chronikTage);
                })
                .catch((err: unknown) => console.error("Inselkarte: Chronik", err));
        })();
        return () => {
            aus = true;
            beobachter?.disconnect();
            e?.stoppe();
            setEngine(null);
            setRechteck(null);
            setTour(null);
        };
    }, [neu]);

    // The current area's newest picture goes on its canvas.
    useEffect(() => {
        if (!engine) return;
        return useAppStore.subscribe((s, vorher) => {
            if (s.areaImages === vorher.areaImages) return;
            const id = s.orbitPath.at(-1);
            const bild = s.areaImages.find((b) => !b.prompt?.startsWith("Diorama:") && !b.video);
            if (id && bild) engine.setzeBild(id, convertFileSrc(bild.path));
        });
    }, [engine]);

    // An opened island becomes the application's current area (not the fixed ones).
    const offeneInsel = zustand?.modus === "insel" && !zustand.anflug ? zustand.insel : null;
    useEffect(() => {
        if (!offeneInsel) return;
        const knoten = useAppStore.getState().orbitNodes.find((n) => n.id === offeneInsel.id);
        if (knoten && !isFixedIsland(knoten)) window.dispatchEvent(new CustomEvent("quonda-insel", { detail: offeneInsel.id }));
    }, [offeneInsel?.id]);

    // The gallery's monitors show the profile and the figure's properties; read anew when the figure, the open
    // island or a monitor changes.
    const companion = useAppStore((s) => s.companion);
    useEffect(() => {
        if (!engine) return;
        let aus = false;
        galerieLesen()
            .then((d) => !aus && engine.setzeOnboardingDaten(d))
            .catch((err: unknown) => console.error("Onboarding-Galerie:", err));
        return () => {
            aus = true;
        };
    }, [engine, companion, offeneInsel?.id, monitor, galerieStand]);

    // An area chosen in the application's panels is visited on the map (on its visible island).
    useEffect(() => {
        if (!engine) return;
        return useAppStore.subscribe((s, vorher) => {
            const id = s.orbitPath.at(-1);
            if (!id || id === vorher.orbitPath.at(-1)) return;
            const ziel = engine.sichtbarId(id);
            const z = engine.zustand();
            if (ziel && ziel !== z.insel?.id && z.modus !== "spiel") engine.besuche(ziel);
        });
    }, [engine]);

    // Keys of the screen: "?" toggles the help; Escape leaves the frame when the map takes nothing.
    useEffect(() => {
        const taste = (e: KeyboardEvent) => {
            const feld = e.target as HTMLElement | null;
            if (feld && (feld.tagName === "INPUT" || feld.tagName === "TEXTAREA" || feld.isContentEditable)) return;
            if (e.key === "?") setHilfe((h) => !h);
            // Reached only when the map took nothing: back to the list.
            if (e.key === "Escape" && !e.defaultPrevented) zurueckRef.current();
        };
        window.addEventListener("keydown", taste);
        return () => window.removeEventListener("keydown", taste);
    }, []);
    useEffect(() => {
        if (!engine || !hilfe) return;
        return engine.escHaken(() => (setHilfe(false), true));
    }, [engine, hilfe]);

    const punkt = (e: React.PointerEvent<HTMLCanvasElement>) => {
        const r = e.currentTarget.getBoundingClientRect();
        return [e.clientX - r.left, e.clientY - r.top] as const;
    };

    const neuigkeitenFlug = () => {
        if (!engine) return;
        if (engine.rundflugLaeuft) return engine.tourEnde();
        const liste = engine.neuigkeiten(besuchszeit).slice(0, 8);
        if (liste.length === 0) return melden("🦄 Ziru: Alles ruhig — seit Deinem letzten Besuch ist nirgends etwas Neues passiert.");
        engine.rundflug(liste.map((n) => ({ id: n.id, grund: `${n.anzahl} neue ${n.anzahl === 1 ? "Regung" : "Regungen"} seit Deinem letzten Besuch` })));
    };

    // Time travel playback: from the chosen day (or the first) back to today in 12 seconds.
    const [spielUhr, setSpielUhr] = useState<number | null>(null);
    useEffect(() => {
        if (spielUhr === null || !engine) return;
        const start = tage > 0 ? tage : chronikTage;
        const beginn = performance.now();
        let rahmen = 0;
        const schritt = (jetzt: number) => {
            const t = Math.min(1, (jetzt - beginn) / 12000);
            const d = Math.round(start * (1 - t));
            setTage(d);
            engine.setzeZeit(d);
            if (t < 1) rahmen = requestAnimationFrame(schritt);
            else setSpielUhr(null);
        };
        rahmen = requestAnimationFrame(schritt);
        return () => cancelAnimationFrame(rahmen);
        // Starting is what matters; the days follow from it.
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [spielUhr, engine]);

    const z = zustand;
    const hinweis = !z
        ? null
        : z.anflug && z.insel
          ? (["Flug nach ", z.insel.label, " …"] as const)
          : z.modus === "uebersicht" && z.hover
            ? ([null, z.hover, null] as const)
            : z.modus === "uebersicht"
              ? "Ziehen: drehen · Rad: Zoom · Klick auf eine Insel: hinfliegen · Klick auf den Ruzevozodezira oder Zora: ins Team"
              : null;

    return (
        <div className="spiel-rahmen inselkarte" data-spiel={eintrag.id} data-abschnitt="laeuft">
            <SpielKopf
                eintrag={eintrag}
                ruhig={ruhig}
                beiRuhig={(r) => {
                    lichtRuhigSchalten(r);
                    setRuhig(r);
                    engine?.setzeRuhig(r);
                }}
                zurueck={zurueck}
                schliessen={schliessen}
            />
            <div className="ik-buehne" ref={buehne}>
                <canvas
                    // A new engine gets a fresh canvas: the old one's drawing context is given up.
                    key={neu}
                    ref={canvas}
                    className="spiel-leinwand ik-leinwand"
                    onPointerDown={(e) => {
                        e.currentTarget.setPointerCapture(e.pointerId);
                        engine?.zeigerRunter(...punkt(e));
                    }}
                    onPointerMove={(e) => engine?.zeigerBewegt(...punkt(e))}
                    onPointerUp={() => engine?.zeigerHoch()}
                    onPointerCancel={() => engine?.zeigerAbbruch()}
                />
                {hinweis && (
                    <div className="ik-hinweis">
                        {typeof hinweis === "string" ? (
                            hinweis
                        ) : (
                            <>
                                {hinweis[0]}
                                <b>{hinweis[1]}</b>
                                {hinweis[2]}
                            </>
                        )}
                    </div>
                )}
                <div className="ik-knoepfe" ref={knoepfe}>
                    <button title="Alle Inseln im Blick (H)" onClick={() => engine?.ueberblick(false)}>
                        Überblick
                    </button>
                    {z?.held ? (
                        <button title="Das Team zurück zum Startplatz (H)" onClick={() => engine?.zumStartplatz()}>
                            🏠 Startplatz
                        </button>
                    ) : (
                        <>
                            <button title="Zurück zum Startplatz in der Mitte" onClick={() => engine?.ueberblick(true)}>
                                Startplatz
                            </button>
                            <button
                                title="Der Ruzevozodezira und Zora laden Dich in ihr Team ein"
                                disabled={!z?.teamBereit || z.einladung}
                                onClick={() => engine?.zeigeEinladung()}
                            >
                                🎮 Team beitreten
                            </button>
                        </>
                    )}
                    <button
                        title="Ziru fliegt die Inseln mit Neuem seit Deinem letzten Besuch ab (nicht im Team-Spiel: dort fliegst Du selbst)"
                        disabled={z?.modus === "spiel"}
                        onClick={neuigkeitenFlug}
                    >
                        🦄 {tour ? "Rundflug beenden" : "Was gibt’s Neues?"}
                    </button>
                    <button
                        title="3D-Koordinatensystem ein- oder ausschalten (rot x, grün y, blau z = oben). Solange es an ist, kann die Kamera auch unter die Inseln neigen — mit gedrückter Maus nach oben ziehen."
                        aria-pressed={z?.achsen ?? false}
                        onClick={() => engine?.setzeAchsen(!(z?.achsen ?? false))}
                    >
                        📐 Achsen: {z?.achsen ? "an" : "aus"}
                    </button>
                    <button title="Alle Tastenkürzel der Karte (?)" aria-expanded={hilfe} onClick={() => setHilfe((h) => !h)}>
                        ⌨ Tasten
                    </button>
                    <button
                        title="Brillenmodus für eine AR-Brille (z. B. XREAL): schwarzer Hintergrund wird in der Brille durchsichtig; „3D“ rechnet zwei Bilder nebeneinander. Taste G"
                        onClick={() => engine?.setzeBrille((z?.brille ?? 0) + 1)}
                    >
                        🕶 {BRILLE_TEXT[z?.brille ?? 0]}
                    </button>
                    <button
                        title={`Tageszeit: ${TAGESZEIT_TEXT[tageszeit]}. Wetter: ${engine?.wetter ?? "klar"} (erfunden, aus dem Datum). Klick wechselt.`}
                        onClick={() => {
                            const t = naechsteTageszeit(tageszeit);
                            setTageszeit(t);
                            engine?.setzeTageszeit(t);
                        }}
                    >
                        🕐 {TAGESZEIT_TEXT[tageszeit]}
                    </button>
                    {chronikTage >= 1 && (
                        <button title="Zeitreise: so sah Deine Welt früher aus (warm = oft benutzt)" aria-expanded={zeitreise} onClick={() => setZeitreise((o) => !o)}>
                            {zeitreiseText(tage)}
                        </button>
                    )}
                </div>
                {zeitreise && chronikTage >= 1 && (
                    <div className="ik-zeitreise">
                        <label>
                            Zeitpunkt
                            <input
                                type="range"
                                min={0}
                                max={chronikTage}
                                step={1}
                                value={chronikTage - tage}
                                onChange={(e) => {
                                    const d = chronikTage - Number(e.target.value);
                                    setTage(d);
                                    engine?.setzeZeit(d);
                                }}
                            />
                        </label>
                        <span>{tage === 0 ? "heute" : `vor ${tage} Tagen`}</span>
                        <button onClick={() => setSpielUhr((u) => (u === null ? performance.now() : null))}>{spielUhr === null ? "▶ Abspielen" : "■ Stopp"}</button>
                        {tage > 0 && (
                            <button
                                onClick={() => {
                                    setSpielUhr(null);
                                    setTage(0);
                                    engine?.setzeZeit(0);
                                }}
                            >
                                heute
                            </button>
                        )}
                    </div>
                )}
                {tour && (
                    <div className="ik-tour">
                        🦄{" "}
                        <b>
                            {tour.i + 1}/{tour.n}
                        </b>
                        {" · "}
                        {tour.label} — {tour.grund}
                        <button onClick={() => engine?.tourWeiter()}>{tour.i + 1 < tour.n ? "› Weiter" : "■ Ende"}</button>
                        {tour.i + 1 < tour.n && (
                            <button aria-label="Rundflug beenden" onClick={() => engine?.tourEnde()}>
                                ■
                            </button>
                        )}
                    </div>
                )}
                {z?.brille === 2 && <div className="ik-banner">🕶 3D nebeneinander — G wechselt den Modus, Esc geht zurück</div>}
                {hilfe && <TastenHilfe />}
                {engine && <KartenSuche engine={engine} inselOffen={z?.modus === "insel"} />}
                <div className="ik-meldung" role="status">
                    {meldung}
                </div>
                {engine && <TeamSchicht engine={engine} zustand={z} />}
                {engine && offeneInsel && (
                    <InselPanel
                        key={offeneInsel.id}
                        engine={engine}
                        insel={offeneInsel}
                        rechteck={rechteck}
                        monitor={monitor}
                        melden={melden}
                        schliessen={schliessen}
                    />
                )}
            </div>
        </div>
    );
}

function TastenHilfe() {
    return (
        <div className="ik-hilfe" role="dialog" aria-label="Tastenkürzel">
            <h3>Ansicht</h3>
            <p>← → oder Q E: drehen · ↑ ↓: nach oben/unten schauen · + − , W S oder Bild↑ Bild↓: zoomen</p>
            <p>H oder Pos1: Überblick · G: Brille · Mausrad: zoomen · Ziehen: drehen</p>
            <h3>Im Team</h3>
            <p>W A S D / Pfeile: gehen · Umschalt: laufen · Leertaste: abheben · F: fliegen · V: tanzen</p>
            <p>Tab: Figur wechseln · O: Chat der Insel · B: bauen · Enter: „Wünsch Dir etwas“ · T: Team-Chat · Esc: zurück</p>
            <p>? : diese Hilfe</p>
        </div>
    );
}

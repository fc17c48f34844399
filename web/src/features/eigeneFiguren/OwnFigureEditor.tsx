// The own-figure editor: a preview column with the standing picture in its glow and the pose thumbnails,
// and six steps (look, picture, poses, name and nature, voice, glow) above a footer that saves, exports,
// deletes or cancels. Pictures are written to disk as soon as they are made; the list changes on saving.
import { useCallback, useEffect, useRef, useState, type CSSProperties } from "react";
import { convertFileSrc, dialog, invoke, listen } from "../../bridge";
import type { FreistellerStatus, Json, StudioStatus } from "../../bridge/commands";
import { Icon } from "../../shared/icons/Icon";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { figurePrompt } from "../chat/auftraege";
import { applyPersona, tones } from "../chat/persona";
import { fehlerText } from "../einstellungen/fehler";
import { aufAbruf, Nachgeladen } from "../../shared/aufAbruf";
import { speakWithVoice } from "../stimme/sprechen";
import { STIMM_WAHLEN, type Stimme } from "../stimme/stimmen";
import { stimmLabel } from "../stimme/VoicePicker";
import { BildAblauf } from "./ablauf";
import { dateiName, EDITOR_POSEN, exportDateiname, LOOK_STILE, lookPrompt, mitPose, SHEETS, type Sheet } from "./bilder";
import { AKTIV_HINWEIS, AUS, EINRICHTEN_HINWEIS, freistellerEinrichten, freistellerStatus } from "./freisteller";
import { FIGUR_FILTER } from "./importieren";
import { canvasToPngBase64, imageToCanvas, loadImage, normaliseFigure, seitenWerkzeug } from "./leinwand";
import { deleteOwnFigure, newFigureId, rememberOwnFigure } from "./liste";
import { auraRgb, grosserSchein, ownFigure, posePicture } from "./register";
import type { OwnFigure } from "./typen";
import "./eigeneFiguren.css";

export interface OwnFigureEditorProps {
    figurId?: string;
    onFertig: (id: string) => void;
    onAbbrechen: () => void;
}

// NB: the Studio's screen comes only when it is opened here.
const StudioPanel = aufAbruf(() => import("../studio/StudioPanel"), "StudioPanel");
const STANDARD_FARBE = "#7fb7ff";
const BILD_FILTER = { name: "Bilder", extensions: ["png", "jpg", "jpeg", "webp"] };
const STUDIO_NOTIZ =
    "Hier malen braucht das lokale Bildstudio (einmalig einige GB). Du kannst es gleich einrichten — oder erst mit ChatGPT oder einem eigenen Bild weitermachen. Ganz ohne Bild geht es auch: Deine Figur steht dann vorerst als Silhouette da, und ihr Aussehen malst du später (Einstellungen → Figur → Diese Figur bearbeiten).";

function neueFigur(): OwnFigure {
    return {
        id: newFigureId(),
        name: "",
        wesen: "",
        ton: "ausgewogen",
        stil: "trickfilm",
        beschreibung: "",
        ordner: "",
        stimme: { ...STIMM_WAHLEN[0]!.stimme },
        aura: { art: "aura", farbe: STANDARD_FARBE },
        posen: [],
    };
}

const ohneTempo = ({ modell, sprecher }: Stimme) => JSON.stringify({ modell, sprecher: sprecher ?? null });

/** The glow behind the preview: the aura colour, or the plain drop shadow. */
export function vorschauFilter(aura: OwnFigure["aura"]): string {
    return aura.art === "aura" ? grosserSchein(auraRgb(aura.farbe, "127, 183, 255")) : "drop-shadow(0 10px 14px rgba(0, 0, 0, 0.55))";
}

const warten = (ms: number) => new Promise<void>((r) => setTimeout(r, ms));

export function OwnFigureEditor({ figurId, onFertig, onAbbrechen }: OwnFigureEditorProps) {
    const t = useTranslate();
    const [start] = useState(() => {
        const vorhanden = figurId ? ownFigure(figurId) : null;
        return vorhanden ? { figur: structuredClone(vorhanden), bearbeiten: true } : { figur: neueFigur(), bearbeiten: false };
    });
    const bearbeiten = start.bearbeiten;
    const [figur, setFigurZustand] = useState<OwnFigure>(start.figur);
    const figurRef = useRef(figur);
    const setFigur = useCallback((aendern: (alt: OwnFigure) => OwnFigure) => {
        figurRef.current = aendern(figurRef.current);
        setFigurZustand(figurRef.current);
    }, []);
    const id = figur.id;
    const [gespeichert, setGespeichert] = useState(bearbeiten);
    const [vorschauen, setVorschauen] = useState<Record<string, string>>({});
    const [foto, setFoto] = useState<string | null>(null);
    const [busy, setBusy] = useState<string | null>(null);
    const [fehler, setFehler] = useState<string | null>(null);
    const [marker, setMarker] = useState<string | null>(null);
    const markerNr = useRef(0);
    const [promptOffen, setPromptOffen] = useState(false);
    const [studioOffen, setStudioOffen] = useState(false);
    const [gemalt, setGemalt] = useState<string[]>([]);
    const [eigene, setEigene] = useState<{ pfad: string; vorschau: string }[]>([]);
    const [gewaehlt, setGewaehlt] = useState<string | null>(null);
    const [studio, setStudio] = useState<StudioStatus | null>(null);
    const [frei, setFrei] = useState<FreistellerStatus>(AUS);
    const freiRef = useRef(frei);
    freiRef.current = frei;
    const probe = useRef<HTMLAudioElement | null>(null);
    const fotoRef = useRef(foto);
    fotoRef.current = foto;
    const [ablauf] = useState(
        () =>
            new BildAblauf({
                zustand: {
                    figur: () => figurRef.current,
                    setFigur,
                    busy: setBusy,
                    fehler: setFehler,
                    vorschau: (pose: string, url: string) => setVorschauen((v) => ({ ...v, [pose]: url })),
                    gewaehlt: setGewaehlt,
                    gemalt: setGemalt,
                    eigenesMerken: (pfad: string, vorschau: string) => setEigene((l) => [{ pfad, vorschau }, ...l.filter((e) => e.pfad !== pfad)].slice(0, 12)),
                    foto: () => fotoRef.current,
                    freisteller: () => freiRef.current,
                },
                bild: seitenWerkzeug,
                befehl: invoke,
                warten,
                englisch: (b: string) => figurePrompt(b),
            }),
    );

    const zeigeFehler = (e: unknown) => setFehler(fehlerText(e));

    // The Studio's status now and after each final install stage; the removal's whenever `installed` changes.
    const studioAbfragen = useCallback(async () => {
        try {
            const s = await invoke("studio_status");
            setStudio(s && typeof s === "object" ? s : { installed: false, running: false, model: null, reparatur_noetig: false });
        } catch {
            setStudio({ installed: false, running: false, model: null, reparatur_noetig: false });
        }
    }, []);
    useEffect(() => {
        let lebt = true;
        void studioAbfragen();
        const ab = listen<{ stage?: string }>("studio-progress", (e) => {
            if (lebt && (e.payload?.stage === "installed" || e.payload?.stage === "error")) void studioAbfragen();
        });
        invoke("figur_varianten", { id })
            .then((l) => lebt && setGemalt(Array.isArray(l) ? l : []))
            .catch(() => {});
        return () => {
            lebt = false;
            void ab.then((f) => f());
            probe.current?.pause();
        };
    }, [id, studioAbfragen]);
    const installiert = studio?.installed;
    useEffect(() => {
        let lebt = true;
        void freistellerStatus().then((s) => lebt && setFrei(s));
        return () => {
            lebt = false;
        };
    }, [installiert]);

    const studioBereit = !!studio?.installed && !!studio.model;

    const vonPfad = (pfad: string) => ablauf.vonPfad(pfad);

    const bildDialog = () => dialog.open({ multiple: false, filters: [BILD_FILTER] });

    const eigenesBild = async () => {
        try {
            const pfad = await bildDialog();
            if (pfad) await ablauf.eigenesBild(pfad);
        } catch (e) {
            zeigeFehler(e);
        }
    };

    const fotoWaehlen = async () => {
        try {
            const pfad = await bildDialog();
            if (pfad) setFoto(pfad);
        } catch (e) {
            zeigeFehler(e);
        }
    };

    const sheetWaehlen = async (sheet: Sheet) => {
        try {
            const pfad = await bildDialog();
            if (pfad) await ablauf.sheet(sheet, pfad);
        } catch (e) {
            zeigeFehler(e);
        }
    };

    const markieren = (key: string, vergehen: boolean) => {
        const nr = ++markerNr.current;
        setMarker(key);
        if (vergehen) setTimeout(() => markerNr.current === nr && setMarker(null), 2500);
    };

    const kopieren = async (key: string, text: string) => {
        try {
            await navigator.clipboard.writeText(text);
            markieren(key, true);
        } catch {
            setFehler("Kopieren ging nicht — markiere den Text und kopiere ihn von Hand.");
        }
    };

    const probeHoeren = async () => {
        probe.current?.pause();
        probe.current = null;
        setFehler(null);
        setBusy("Stimme wird geladen …");
        try {
            const f = figurRef.current;
            const audio = await speakWithVoice(`Hallo, ich bin ${f.name.trim() || "deine neue Figur"}. Schön, dass es mich jetzt gibt!`, f.stimme ?? STIMM_WAHLEN[0]!.stimme);
            probe.current = audio;
            setBusy(null);
            await audio.play();
        } catch (e) {
            zeigeFehler(e);
        } finally {
            setBusy(null);
        }
    };

    const platzhalterMalen = async (farbe: string) => {
        const canvas = imageToCanvas(await loadImage("/assets/poses/quonda/steht.png"));
        const ctx = canvas.getContext("2d", { willReadFrequently: true })!;
        ctx.globalCompositeOperation = "source-in";
        ctx.fillStyle = `rgb(${auraRgb(farbe, "127, 183, 255")})`;
        ctx.fillRect(0, 0, canvas.width, canvas.height);
        await invoke("figur_pose_speichern", { id, pose: "steht", base64Png: canvasToPngBase64(normaliseFigure(canvas)) });
    };

    const speichern = async (waehlen: boolean) => {
        setFehler(null);
        try {
            const f = figurRef.current;
            const name = f.name.trim() || "Meine Figur";
            let posen = f.posen;
            let platzhalter = f.platzhalter;
            if (!posen.includes("steht")) {
                setBusy("Platzhalter wird angelegt …");
                await platzhalterMalen(f.aura.farbe || STANDARD_FARBE);
                posen = mitPose(posen, "steht");
                platzhalter = true;
            }
            const ordner = await invoke("figur_ordner", { id });
            const satz: OwnFigure = { ...f, name, posen, ordner, stand: Date.now() };
            if (platzhalter !== undefined) satz.platzhalter = platzhalter;
            await rememberOwnFigure(satz);
            setFigur(() => satz);
            setGespeichert(true);
            setBusy(null);
            if (waehlen) await applyPersona(id);
            onFertig(id);
        } catch (e) {
            zeigeFehler(e);
            setBusy(null);
        }
    };

    const abbrechen = async () => {
        if (!gespeichert && figurRef.current.posen.length > 0) await invoke("figur_loeschen", { id }).catch(() => {});
        onAbbrechen();
    };

    const loeschen = async () => {
        const name = figurRef.current.name.trim() || "Deine Figur";
        try {
            const ok = await dialog.confirm(`„${name}“ endgültig löschen? Ihre Bilder sind danach weg.`, { kind: "warning" });
            if (!ok) return;
            setFehler(null);
            if (useAppStore.getState().companion === id) await applyPersona("quonda");
            await deleteOwnFigure(id);
            onAbbrechen();
        } catch (e) {
            zeigeFehler(e);
        }
    };

    const exportieren = async () => {
        try {
            const f = figurRef.current;
            const ziel = await dialog.save({ defaultPath: exportDateiname(f.name), filters: [FIGUR_FILTER] });
            if (!ziel) return;
            const { ordner: _o, stand: _s, ...beschreibung } = f;
            await invoke("figur_exportieren", { id, beschreibung: JSON.parse(JSON.stringify(beschreibung)) as Json, ziel });
            markieren("export", false);
        } catch (e) {
            zeigeFehler(e);
        }
    };

    const freistellerEinrichtenKlick = async () => {
        setFrei(await freistellerEinrichten(setBusy, setFehler));
    };

    const bildVon = (pose: string): string | null => vorschauen[pose] ?? (bearbeiten && figur.posen.includes(pose) ? posePicture(id, pose) : null);
    const stehend = bildVon("steht");
    const farbe = figur.aura.farbe || STANDARD_FARBE;
    const gewaehlteStimme = STIMM_WAHLEN.find((w) => figur.stimme && ohneTempo(w.stimme) === ohneTempo(figur.stimme)) ?? STIMM_WAHLEN[0]!;
    const tempo = figur.stimme?.tempo ?? 1;
    const posenMalbar = !busy && figur.posen.includes("steht") && !figur.platzhalter;
    const chatGptKnopf = (haupt: boolean) => (
        <button className={haupt ? "haupt" : ""} onClick={() => setPromptOffen((o) => !o)} aria-expanded={promptOffen}>
            Mit ChatGPT {foto && <span className="leise">(ähnlicher)</span>}
        </button>
    );
    const kopierKnopf = (key: string, text: string) => (
        <button onClick={() => void kopieren(key, text)}>{marker === key ? "Kopiert ✓" : "Text kopieren"}</button>
    );

    return (
        <div className="eigene-figur">
            <aside className="ef-vorschau">
                <div className="ef-buehne">
                    {stehend ? (
                        <img src={stehend} alt="" data-figur={id} style={{ filter: vorschauFilter(figur.aura) } as CSSProperties} draggable={false} />
                    ) : (
                        <div className="ef-leer">
                            <Icon name="person" size={64} />
                            <span>Noch kein Bild</span>
                        </div>
                    )}
                </div>
                <strong className="ef-name">{figur.name.trim() || "Deine Figur"}</strong>
                <div className="ef-posen">
                    {EDITOR_POSEN.map((p) => {
                        const bild = bildVon(p.pose);
                        if (!bild) return null;
                        return (
                            <button
                                key={p.pose}
                                className="ef-pose"
                                title={studioBereit ? `${p.label} — klicken: neuer Versuch` : p.label}
                                disabled={!!busy || !studioBereit}
                                onClick={() => void ablauf.posenMalen(p)}
                            >
                                <img src={bild} alt={p.label} draggable={false} />
                            </button>
                        );
                    })}
                </div>
            </aside>

            <div className="ef-schritte">
                {(busy || fehler) && (
                    <div className="ef-kopf" aria-live="polite">
                        {busy && <p className="ef-busy">{busy}</p>}
                        {fehler && <p className="ef-fehler" role="alert">{fehler}</p>}
                    </div>
                )}

                <section className="einstellung-abschnitt">
                    <h4>1 · Wie soll sie aussehen?</h4>
                    <div className="wahl-reihe">
                        {LOOK_STILE.map((s) => (
                            <button key={s.id} className={s.id === figur.stil ? "aktiv" : ""} aria-pressed={s.id === figur.stil} onClick={() => setFigur((f) => ({ ...f, stil: s.id }))}>
                                {s.label}
                            </button>
                        ))}
                    </div>
                    <textarea
                        rows={3}
                        value={figur.beschreibung}
                        placeholder="Beschreib deine Wunschfigur: Mensch, Tier oder Fantasiewesen, Haare, Kleidung, Farben, Ausstrahlung …"
                        onChange={(e) => {
                            const beschreibung = e.target.value;
                            setFigur((f) => ({ ...f, beschreibung }));
                        }}
                    />
                    <div className="knopf-reihe">
                        <button onClick={() => void fotoWaehlen()} disabled={!!busy}>
                            <Icon name="kamera" size={16} /> {foto ? "Anderes Foto als Vorbild" : "Foto als Vorbild (freiwillig)"}
                        </button>
                        {foto && (
                            <button title="Kein Vorbild" onClick={() => setFoto(null)}>
                                {dateiName(foto)} ✕
                            </button>
                        )}
                    </div>
                </section>

                <section className="einstellung-abschnitt">
                    <h4>2 · Das Bild</h4>
                    <div className="knopf-reihe">
                        {studioBereit ? (
                            <>
                                <button className="haupt" disabled={!!busy} onClick={() => void ablauf.lookMalen()}>
                                    <Icon name="zauberstab" size={16} /> Hier malen lassen
                                </button>
                                {chatGptKnopf(false)}
                            </>
                        ) : (
                            <>
                                {chatGptKnopf(true)}
                                <button onClick={() => setStudioOffen((o) => !o)} aria-expanded={studioOffen}>
                                    Hier malen (Bildstudio einrichten)
                                </button>
                            </>
                        )}
                        <button disabled={!!busy} onClick={() => void eigenesBild()}>
                            <Icon name="bild" size={16} /> Eigenes Bild wählen
                        </button>
                    </div>
                    {studio && !studioBereit && <p className="zeilen-hinweis">{STUDIO_NOTIZ}</p>}
                    {!studioBereit && studioOffen && (
                        <div className="ef-studio">
                            <Nachgeladen>
                                <StudioPanel />
                            </Nachgeladen>
                        </div>
                    )}
                    {frei.studio && !frei.bereit && (
                        <div className="ef-freisteller">
                            <button disabled={!!busy} onClick={() => void freistellerEinrichtenKlick()}>
                                <Icon name="zauberstab" size={16} /> KI-Freistellen einrichten
                            </button>
                            <span className="zeilen-hinweis">{EINRICHTEN_HINWEIS}</span>
                        </div>
                    )}
                    {frei.bereit && <p className="zeilen-hinweis ef-aktiv">{AKTIV_HINWEIS}</p>}
                    {(eigene.length > 0 || gemalt.length > 0) && (
                        <>
                            <p className="zeilen-hinweis">Bisherige Bilder — klick eins an, um es zu nehmen:</p>
                            <div className="ef-bisher">
                                {eigene.map((b) => (
                                    <button key={`e-${b.pfad}`} title="Selbst gewähltes Bild" className={b.pfad === gewaehlt ? "aktiv" : ""} disabled={!!busy} onClick={() => void vonPfad(b.pfad)}>
                                        <img src={b.vorschau} alt="" draggable={false} />
                                    </button>
                                ))}
                                {gemalt.map((pfad) => (
                                    <button key={`g-${pfad}`} title="Hier gemalt" className={pfad === gewaehlt ? "aktiv" : ""} disabled={!!busy} onClick={() => void vonPfad(pfad)}>
                                        <img src={convertFileSrc(pfad)} alt="" draggable={false} />
                                    </button>
                                ))}
                            </div>
                        </>
                    )}
                    {promptOffen && (
                        <div className="ef-prompt">
                            <p className="zeilen-hinweis">
                                Kopier diesen Text in ChatGPT{foto ? " und häng dein Foto an" : ""}. Das fertige Bild speicherst du und wählst es dann mit „Eigenes Bild wählen“.
                            </p>
                            <pre>{lookPrompt(figur.stil, figur.beschreibung, !!foto)}</pre>
                            {kopierKnopf("figur", lookPrompt(figur.stil, figur.beschreibung, !!foto))}
                        </div>
                    )}
                </section>

                <section className="einstellung-abschnitt">
                    <h4>3 · Weitere Posen (freiwillig)</h4>
                    <p className="zeilen-hinweis">
                        Alles, was die anderen Figuren auch können: sitzen, reden, denken, winken, tanzen, zeigen, schlafen, laufen — und malen, filmen, die Meister-Pose, fliegen, singen, zappeln. Fehlt eine Pose, steht die Figur an ihrer Stelle.
                    </p>
                    {studioBereit && (
                        <>
                            <div className="knopf-reihe">
                                <button title="Das Bildstudio nimmt deine Figur als Vorlage" disabled={!posenMalbar} onClick={() => void ablauf.posenMalen()}>
                                    <Icon name="zauberstab" size={16} /> Posen hier malen (Versuch)
                                </button>
                            </div>
                            <p className="zeilen-hinweis">
                                Lokal bleibt die Figur nicht immer ganz gleich. Passt eine Pose nicht, malt ein Klick auf sie in der Vorschau einen neuen Versuch. Am genauesten wird es mit ChatGPT:
                            </p>
                        </>
                    )}
                    <p className="zeilen-hinweis">
                        Zwei Sheets mit ChatGPT, jeweils mit dem Bild deiner Figur als Anhang. Das fertige Sheet wählst du hier, die App stellt es frei und schneidet es selbst.
                    </p>
                    <div className="knopf-reihe">
                        <button
                            title="Dort liegt „steht.png“ zum Anhängen"
                            disabled={!figur.posen.includes("steht")}
                            onClick={() => void invoke("figur_ordner_zeigen", { id }).catch(zeigeFehler)}
                        >
                            <Icon name="ordner" size={16} /> Bild zum Anhängen zeigen
                        </button>
                    </div>
                    {SHEETS.map((s) => (
                        <div key={s.key} className="ef-sheet">
                            <strong>{s.titel}</strong>
                            <pre>{s.prompt}</pre>
                            <div className="knopf-reihe">
                                {kopierKnopf(s.key, s.prompt)}
                                <button disabled={!!busy} onClick={() => void sheetWaehlen(s)}>
                                    Sheet wählen
                                </button>
                            </div>
                        </div>
                    ))}
                </section>

                <section className="einstellung-abschnitt">
                    <h4>4 · Name und Wesen</h4>
                    <input
                        value={figur.name}
                        spellCheck={false}
                        placeholder="Name, z. B. Luna"
                        aria-label="Name"
                        onChange={(e) => {
                            const name = e.target.value;
                            setFigur((f) => ({ ...f, name }));
                        }}
                    />
                    <textarea
                        rows={2}
                        value={figur.wesen}
                        placeholder="Wie ist sie? Z. B.: neugierig und verspielt, stellt gern Gegenfragen, liebt Musik."
                        onChange={(e) => {
                            const wesen = e.target.value;
                            setFigur((f) => ({ ...f, wesen }));
                        }}
                    />
                    <div className="wahl-reihe">
                        {Object.entries(tones).map(([ton, info]) => (
                            <button key={ton} className={ton === figur.ton ? "aktiv" : ""} aria-pressed={ton === figur.ton} title={info.description} onClick={() => setFigur((f) => ({ ...f, ton }))}>
                                {info.label}
                            </button>
                        ))}
                    </div>
                </section>

                <section className="einstellung-abschnitt">
                    <h4>5 · Stimme</h4>
                    <select
                        aria-label="Stimme"
                        value={gewaehlteStimme.id}
                        onChange={(e) => {
                            const wahl = STIMM_WAHLEN.find((w) => w.id === e.target.value) ?? STIMM_WAHLEN[0]!;
                            setFigur((f) => ({ ...f, stimme: { ...wahl.stimme, ...(f.stimme?.tempo !== undefined ? { tempo: f.stimme.tempo } : {}) } }));
                        }}
                    >
                        {STIMM_WAHLEN.map((w) => (
                            <option key={w.id} value={w.id}>
                                {stimmLabel(t, w)}
                            </option>
                        ))}
                    </select>
                    <label className="ef-tempo">
                        <span>Tempo und Tonhöhe: {tempo.toFixed(2)}×</span>
                        <input
                            type="range"
                            min={0.8}
                            max={1.5}
                            step={0.05}
                            value={tempo}
                            onChange={(e) => {
                                const neu = Number(e.target.value);
                                setFigur((f) => ({ ...f, stimme: { ...(f.stimme ?? STIMM_WAHLEN[0]!.stimme), tempo: neu } }));
                            }}
                        />
                    </label>
                    <div className="knopf-reihe">
                        <button disabled={!!busy} onClick={() => void probeHoeren()}>
                            <Icon name="ton" size={16} /> Probe hören
                        </button>
                    </div>
                </section>

                <section className="einstellung-abschnitt">
                    <h4>6 · Leuchten</h4>
                    <div className="wahl-reihe">
                        <button className={figur.aura.art !== "aura" ? "aktiv" : ""} aria-pressed={figur.aura.art !== "aura"} onClick={() => setFigur((f) => ({ ...f, aura: { art: "schatten", farbe } }))}>
                            Schatten
                        </button>
                        <button className={figur.aura.art === "aura" ? "aktiv" : ""} aria-pressed={figur.aura.art === "aura"} onClick={() => setFigur((f) => ({ ...f, aura: { art: "aura", farbe } }))}>
                            Aura
                        </button>
                        {figur.aura.art === "aura" && (
                            <label className="farbe">
                                <span>Farbe der Aura</span>
                                <input
                                    type="color"
                                    value={/^#[0-9a-f]{6}$/i.test(farbe) ? farbe : STANDARD_FARBE}
                                    onChange={(e) => {
                                        const neu = e.target.value;
                                        setFigur((f) => ({ ...f, aura: { art: "aura", farbe: neu } }));
                                    }}
                                />
                            </label>
                        )}
                    </div>
                </section>

                <footer className="ef-fuss">
                    <button onClick={() => void abbrechen()}>Abbrechen</button>
                    {bearbeiten && (
                        <>
                            <button onClick={() => void exportieren()}>{marker === "export" ? "Exportiert ✓" : "Exportieren"}</button>
                            <button className="warnung" onClick={() => void loeschen()}>
                                Löschen
                            </button>
                        </>
                    )}
                    <span className="ef-luecke" />
                    <button disabled={!!busy} onClick={() => void speichern(false)}>
                        Speichern
                    </button>
                    <button className="haupt" disabled={!!busy} onClick={() => void speichern(true)}>
                        Speichern und wählen
                    </button>
                </footer>
            </div>
        </div>
    );
}

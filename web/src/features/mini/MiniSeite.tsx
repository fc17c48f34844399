// The companion window's page: the figure in the state the desktop companion reports and, once caught, the
// pill of buttons, the tiny chat and the settings box. Questions go to the main window, which answers them.
import { useEffect, useRef, useState } from "react";
import { emit, invoke, listen } from "../../bridge";
import { Icon } from "../../shared/icons/Icon";
import { miniDeckkraft, setzeMiniDeckkraft } from "../../shared/miniDeckkraft";
import { dokumentSprache, translate } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";
import { dauerText, schritte, type MiniStatistik } from "../rahmen/miniStatistik";
import { speakAsFigure, freigeben } from "../stimme/sprechen";
import { startRecorder, type Recorder } from "../zuhoeren/aufnahme";
import { samplesToBase64 } from "../zuhoeren/proben";
import { ZAPPELN_MS, zustandAus, type MiniZustand } from "./figurWahl";
import { antwortErhalten, fragen, panelSchliessen, stoppen, useMiniStore, type FrageUmgebung, type MiniWerte } from "./fragen";
import { MiniFigur } from "./MiniFigur";
import "./mini.css";

export const CHAT_PLATZ = { breite: 340, hoehe: 460 };
export const EINSTELLUNGS_PLATZ = { breite: 340, hoehe: 680 };
export const AUFNAHME_MAX_MS = 60_000;
const ZIEHEN_AB_PX = 6;
const DOPPELKLICK_MS = 250;

const FANGEN = [["leicht", 9], ["mittel", 15], ["schwer", 24]] as const;
const TEMPO = [["gemuetlich", 0], ["normal", 0.5], ["flink", 1]] as const;

/** The choice whose native value lies nearest. */
function naechste<T extends string>(liste: readonly (readonly [T, number])[], wert: number | undefined): T | null {
    if (typeof wert !== "number") return null;
    return liste.reduce((a, b) => (Math.abs(b[1] - wert) < Math.abs(a[1] - wert) ? b : a))[0];
}

const tx = (key: string, vars?: Record<string, string | number>) => translate(useMiniStore.getState().sprache, key, vars);
const nativ = (cmd: "mini_fest" | "mini_platz" | "mini_loslassen" | "mini_gross" | "mini_fangen" | "mini_ziehen", args?: object) =>
    (invoke as (c: string, a?: object) => Promise<unknown>)(cmd, args).catch((e: unknown) => console.error(`${cmd}:`, e));

let audio: HTMLAudioElement | null = null;
let aufnahme: Recorder | null = null;
let aufnahmeFrist: ReturnType<typeof setTimeout> | null = null;

function aufnahmeVerwerfen(): void {
    if (aufnahmeFrist !== null) clearTimeout(aufnahmeFrist);
    aufnahmeFrist = null;
    aufnahme?.cancel();
    aufnahme = null;
}

const umgebung: FrageUmgebung = {
    senden: (event, payload) => emit(event, payload),
    vorlesen: async (text) => {
        const a = await speakAsFigure(text, useMiniStore.getState().zustand.figur);
        audio = a;
        try {
            await new Promise<void>((fertig, fehler) => {
                a.onended = () => fertig();
                a.onpause = () => fertig();
                a.onerror = () => fehler(new Error("Wiedergabe fehlgeschlagen"));
                a.play().catch(fehler);
            });
        } finally {
            if (audio === a) audio = null;
            freigeben(a);
        }
    },
    vorlesenStoppen: () => audio?.pause(),
    aufnahmeVerwerfen,
    uuid: () => crypto.randomUUID(),
    text: (key) => tx(key),
};

function chatPlatz(): void {
    void nativ("mini_platz", CHAT_PLATZ);
    void nativ("mini_fest", { an: true });
}

async function einstellungenOeffnen(): Promise<void> {
    const s = useMiniStore.getState();
    if (s.zustand.bewegung !== "haengt") await nativ("mini_fangen");
    emit("mini-zaehler-frage").catch(() => {});
    let werte: MiniWerte;
    try {
        werte = (await invoke("mini_werte")) as unknown as MiniWerte;
    } catch (e) {
        console.error("Mini-Werte nicht lesbar:", e);
        return;
    }
    useMiniStore.getState().setze({ werte, modus: "einstellungen" });
    void nativ("mini_platz", EINSTELLUNGS_PLATZ);
    void nativ("mini_fest", { an: true });
}

function schliessen(): void {
    panelSchliessen(umgebung);
    void nativ("mini_fest", { an: false });
    void nativ("mini_platz", {});
    void nativ("mini_loslassen");
}

async function aufnahmeEnde(): Promise<void> {
    const r = aufnahme;
    if (aufnahmeFrist !== null) clearTimeout(aufnahmeFrist);
    aufnahmeFrist = null;
    aufnahme = null;
    if (!r) return;
    const samples = r.stop();
    const s = useMiniStore.getState();
    try {
        const text = (await invoke("transcribe_audio", { pcmBase64: samplesToBase64(samples), lang: s.sprache })).trim();
        if (!text) throw new Error("leer");
        useMiniStore.getState().setze({ eingabe: text });
        fragen(text, false, true, umgebung);
    } catch (e) {
        console.error("Transkription:", e);
        useMiniStore.getState().setze({ antwort: tx("mini.nichtVerstanden"), modus: "tippen" });
    }
}

async function mikrofon(): Promise<void> {
    const s = useMiniStore.getState();
    if (s.modus === "hoeren") return aufnahmeEnde();
    if (s.modus === "menue") chatPlatz();
    try {
        aufnahme = await startRecorder();
    } catch (e) {
        console.error("Mikrofon:", e);
        useMiniStore.getState().setze({ antwort: tx("mini.keinMikro"), modus: "tippen" });
        return;
    }
    useMiniStore.getState().setze({ modus: "hoeren", antwort: "" });
    aufnahmeFrist = setTimeout(() => void aufnahmeEnde(), AUFNAHME_MAX_MS);
}

function bildschirm(): void {
    chatPlatz();
    fragen("", true, false, umgebung);
}

const beschaeftigt = () => {
    const s = useMiniStore.getState();
    return s.modus === "hoeren" || s.modus === "wartet" || s.spricht;
};

function Zaehler({ z, groesse }: { z: MiniStatistik; groesse: number }) {
    const sprache = useMiniStore((s) => s.sprache);
    const n = (x: number) => new Intl.NumberFormat(sprache).format(x);
    const zeile = (key: string, px: number, pir: number, flug: number, faenge: number) =>
        tx(key, { schritte: n(schritte(px, groesse)), pirouetten: n(pir), flug: dauerText(flug), faenge: n(faenge) });
    return (
        <div className="mini-zaehler">
            <div>{zeile("mini.heute", z.pixelHeute, z.pirouettenHeute, z.flugHeute, z.faengeHeute)}</div>
            <div>{zeile("mini.gesamt", z.pixel, z.pirouetten, z.flug, z.faenge)}</div>
        </div>
    );
}

function EinstellungsBox() {
    const werte = useMiniStore((s) => s.werte);
    const zaehler = useMiniStore((s) => s.zaehler);
    const groesse = useMiniStore((s) => s.zustand.groesse);
    useMiniStore((s) => s.sprache);
    const [deckkraft, setDeckkraft] = useState(miniDeckkraft);
    if (!werte) return null;
    const aendern = (nativWert: Record<string, number>, mass: Record<string, unknown>) => {
        useMiniStore.getState().setze({ werte: { ...werte, ...nativWert } });
        invoke("mini_setzen", nativWert).catch((e: unknown) => console.error("mini_setzen:", e));
        emit("mini-mass", mass).catch(() => {});
    };
    const fangen = naechste(FANGEN, werte.fangen);
    const tempo = naechste(TEMPO, werte.flink);
    const regler = (titel: string, wert: number, einheit: string, min: number, max: number, schritt: number, setzen: (n: number) => void) => (
        <label className="mini-regler">
            <span>
                {titel}: {wert}
                {einheit}
            </span>
            <input type="range" min={min} max={max} step={schritt} value={wert} aria-label={titel} onChange={(e) => setzen(Number(e.target.value))} />
        </label>
    );
    const anyZaehler = zaehler && Object.values(zaehler).some((v) => v > 0);
    return (
        <div className="mini-box mini-einstellungen">
            {regler(tx("mini.abstand"), werte.abstand, " px", 0, 100, 2, (n) => aendern({ abstand: n }, { abstand: n }))}
            {regler(tx("mini.deckkraft"), deckkraft, " %", 30, 100, 5, (n) => setDeckkraft(setzeMiniDeckkraft(n)))}
            {regler(tx("mini.groesse"), werte.groesse, " px", 56, 320, 4, (n) => aendern({ groesse: n }, { groesse: n }))}
            <div className="mini-wahl">
                <span>{tx("mini.fangen")}</span>
                {FANGEN.map(([w, zahl]) => (
                    <button key={w} aria-pressed={fangen === w} className={fangen === w ? "aktiv" : ""} onClick={() => aendern({ fangen: zahl }, { fangen: w })}>
                        {tx(`mini.fangen.${w}`)}
                    </button>
                ))}
            </div>
            <div className="mini-wahl">
                <span>{tx("mini.tempo")}</span>
                {TEMPO.map(([w, zahl]) => (
                    <button key={w} aria-pressed={tempo === w} className={tempo === w ? "aktiv" : ""} onClick={() => aendern({ flink: zahl }, { tempo: w })}>
                        {tx(`mini.tempo.${w}`)}
                    </button>
                ))}
            </div>
            {anyZaehler && <Zaehler z={zaehler} groesse={groesse} />}
        </div>
    );
}

function ChatBox() {
    const s = useMiniStore();
    const feld = useRef<HTMLInputElement>(null);
    useEffect(() => {
        if (s.modus === "tippen") feld.current?.focus();
    }, [s.modus]);
    const warten = s.modus === "wartet";
    return (
        <div className="mini-box mini-chat">
            {s.modus === "hoeren" && <div className="mini-hinweis">{tx("mini.hoertZu")}</div>}
            {(s.antwort || warten) && (
                // The answer is plain text: the model's words never become markup here.
                <div className="mini-antwort" aria-live="polite">
                    {s.antwort || "…"}
                </div>
            )}
            <input
                ref={feld}
                className="mini-eingabe"
                placeholder={tx("mini.frag")}
                value={s.eingabe}
                disabled={warten}
                onChange={(e) => s.setze({ eingabe: e.target.value })}
                onKeyDown={(e) => {
                    if (e.key === "Enter") fragen(s.eingabe, false, false, umgebung);
                    else if (e.key === "Escape") schliessen();
                }}
            />
        </div>
    );
}

function Pille() {
    const modus = useMiniStore((s) => s.modus);
    const aktion = useMiniStore((s) => s.aktion);
    useMiniStore((s) => s.sprache);
    return (
        <div className="mini-pille" role="toolbar">
            <button title={tx("mini.schnellchat")} aria-label={tx("mini.schnellchat")} className={modus === "tippen" ? "an" : ""} onClick={() => {
                useMiniStore.getState().setze({ modus: "tippen" });
                chatPlatz();
            }}>
                <Icon name="sprechblase" size={17} />
            </button>
            <button title={tx("mini.sprechen")} aria-label={tx("mini.sprechen")} className={modus === "hoeren" ? "mikro an" : "mikro"} onClick={() => void mikrofon()}>
                <Icon name="mikrofon" size={17} />
            </button>
            <button title={tx("mini.bildschirm")} aria-label={tx("mini.bildschirm")} onClick={bildschirm}>
                <Icon name="kamera" size={17} />
            </button>
            <button className="mini-gross" title={aktion ?? tx("mini.grossTitel")} onClick={() => void nativ("mini_gross")}>
                {aktion ?? tx("mini.grossWerden")}
            </button>
            {modus !== "menue" && (
                <button title={tx("mini.zu")} aria-label={tx("mini.zu")} onClick={schliessen}>
                    <Icon name="schliessen" size={15} />
                </button>
            )}
        </div>
    );
}

/** The figure's pointer while caught: a drag over 6 px goes to the native side, a click opens big or stops. */
function useFigurZeiger(gefangen: boolean) {
    const druck = useRef<{ x: number; y: number; gezogen: boolean } | null>(null);
    const klick = useRef<ReturnType<typeof setTimeout> | null>(null);
    return {
        onPointerDown: (e: React.PointerEvent) => {
            if (!gefangen || e.button !== 0) return;
            druck.current = { x: e.screenX, y: e.screenY, gezogen: false };
        },
        onPointerMove: (e: React.PointerEvent) => {
            const d = druck.current;
            if (!d || d.gezogen || Math.hypot(e.screenX - d.x, e.screenY - d.y) <= ZIEHEN_AB_PX) return;
            d.gezogen = true;
            void nativ("mini_fest", { an: false }).then(() => nativ("mini_ziehen"));
        },
        onPointerUp: () => {
            const d = druck.current;
            druck.current = null;
            if (!d || d.gezogen) return;
            if (klick.current) return;
            klick.current = setTimeout(() => {
                klick.current = null;
                if (beschaeftigt()) stoppen(umgebung);
                else void nativ("mini_gross");
            }, DOPPELKLICK_MS);
        },
        onDoubleClick: () => {
            if (!gefangen) return;
            if (klick.current) clearTimeout(klick.current);
            klick.current = null;
            stoppen(umgebung);
        },
        onContextMenu: (e: React.MouseEvent) => {
            e.preventDefault();
            void einstellungenOeffnen();
        },
    };
}

export function MiniSeite() {
    const z = useMiniStore((s) => s.zustand);
    const modus = useMiniStore((s) => s.modus);
    const spricht = useMiniStore((s) => s.spricht || s.strom);
    const gefangen = z.bewegung === "haengt";
    const [haengtSeit, setHaengtSeit] = useState<number | null>(null);
    const [, takt] = useState(0);

    useEffect(() => {
        const weg = [
            listen<unknown>("mini-zustand", (e) => {
                const alt = useMiniStore.getState().zustand;
                const neu: MiniZustand = zustandAus(e.payload, alt);
                useMiniStore.getState().setze({ zustand: neu });
                if (alt.bewegung === "haengt" && neu.bewegung !== "haengt") panelSchliessen(umgebung);
            }),
            listen<{ text?: unknown; sprache?: unknown }>("mini-aktion", (e) => {
                const sprache = typeof e.payload?.sprache === "string" ? e.payload.sprache : useMiniStore.getState().sprache;
                useMiniStore.getState().setze({ aktion: typeof e.payload?.text === "string" ? e.payload.text : null, sprache });
                useAppStore.getState().setLanguage(sprache);
                dokumentSprache(sprache);
            }),
            listen<unknown>("mini-antwort", (e) => antwortErhalten(e.payload, umgebung)),
            listen<MiniStatistik>("mini-zaehler", (e) => useMiniStore.getState().setze({ zaehler: e.payload })),
        ];
        void Promise.all(weg).then(() => emit("mini-bereit").catch(() => {}));
        return () => void Promise.all(weg).then((fns) => fns.forEach((f) => f()));
    }, []);

    useEffect(() => {
        if (!gefangen) {
            setHaengtSeit(null);
            return;
        }
        setHaengtSeit(performance.now());
        const t = setTimeout(() => takt((n) => n + 1), ZAPPELN_MS);
        return () => clearTimeout(t);
    }, [gefangen]);

    const zeiger = useFigurZeiger(gefangen);
    const panel = gefangen ? { modus, spricht, haengtMs: haengtSeit === null ? 0 : performance.now() - haengtSeit } : null;
    return (
        <div className={gefangen ? "mini gefangen" : "mini"}>
            {gefangen && (
                <div className="mini-panel">
                    {(modus === "tippen" || modus === "hoeren" || modus === "wartet") && <ChatBox />}
                    {modus === "einstellungen" && <EinstellungsBox />}
                    <Pille />
                </div>
            )}
            <div className="mini-figur" title={gefangen ? tx("mini.stoppTitel") : undefined} {...zeiger}>
                <MiniFigur z={z} panel={panel} />
            </div>
        </div>
    );
}

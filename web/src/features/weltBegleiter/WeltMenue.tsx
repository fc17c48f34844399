// The caught world companion's menu ("welt-menue"): quick chat, speaking, a screen look, dancing, its settings,
// sitting down, growing big and letting go; the answer bubble above the figure and the settings panel.
import { useEffect, useRef, useState, type CSSProperties } from "react";
import { Icon } from "../../shared/icons/Icon";
import { miniDeckkraft, setzeMiniDeckkraft } from "../../shared/miniDeckkraft";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { FANGEN_WERT, miniKopie, speichereMiniEinstellungen, TEMPO_WERT, type Fangen, type Tempo } from "../rahmen/miniEinstellungen";
import { dauerText, leseStatistik, schritte, type MiniStatistik } from "../rahmen/miniStatistik";
import { antwortAuf, blasenText } from "./antwort";
import { MENUE_BREITE, type MenueLage } from "./darstellung";
import { aufnahmeBeenden, aufnahmeStarten, aufnahmeVerwerfen, vorlesen } from "./fragen";
import { ABSTAND_MAX, GROESSE_MAX, GROESSE_MIN, weltMassSchreiben, type WeltMass } from "./weltEinstellungen";

export type MenueModus = "menue" | "tippen" | "hoeren" | "wartet";

interface Frage {
    text: string;
    um: number;
    gesprochen: boolean;
    gesendet: boolean;
}

export interface WeltMenueProps {
    figur: string;
    modus: MenueModus;
    setModus: (m: MenueModus) => void;
    einstellungen: boolean;
    setEinstellungen: (an: boolean) => void;
    lage: MenueLage;
    mass: WeltMass;
    /** Null while size and distance are fixed by the caller. */
    setMass: ((m: WeltMass) => void) | null;
    onFrage?: (text: string) => Promise<void> | void;
    onBildschirm?: () => void;
    onHinsetzen: () => void;
    onGross: () => void;
    onLoslassen: () => void;
    hatTanz: boolean;
}

export function WeltMenue(p: WeltMenueProps) {
    const t = useTranslate();
    const sprache = useAppStore((s) => s.language);
    const messages = useAppStore((s) => s.messages);
    const activity = useAppStore((s) => s.activity);
    const [eingabe, setEingabe] = useState("");
    const [frage, setFrage] = useState<Frage | null>(null);
    const feld = useRef<HTMLInputElement>(null);

    const antwort = frage ? antwortAuf(messages, frage.um) : null;
    const fertig = frage !== null && frage.gesendet && antwort !== null && activity !== "thinking" && activity !== "speaking";

    useEffect(() => {
        if (p.modus === "tippen") feld.current?.focus();
    }, [p.modus]);

    // A complete answer opens the quick chat field again; a spoken question's answer is read aloud.
    const vorgelesen = useRef<Frage | null>(null);
    useEffect(() => {
        if (!fertig || !frage || p.modus !== "wartet") return;
        p.setModus("tippen");
        if (frage.gesprochen && vorgelesen.current !== frage && antwort) {
            vorgelesen.current = frage;
            void vorlesen(antwort, frage.text, p.figur);
        }
    }, [fertig, frage, antwort, p]);

    const fragen = (text: string, gesprochen: boolean) => {
        const q = text.trim();
        if (!q || !p.onFrage) return;
        const f: Frage = { text: q, um: Date.now(), gesprochen, gesendet: false };
        setFrage(f);
        setEingabe("");
        p.setModus("wartet");
        void Promise.resolve(p.onFrage(q))
            .catch((e: unknown) => console.error("Frage an den Chat fehlgeschlagen:", e))
            .finally(() => setFrage((alt) => (alt === f ? { ...f, gesendet: true } : alt)));
    };

    const sprechen = async () => {
        if (p.modus === "hoeren") {
            p.setModus("wartet");
            const text = await aufnahmeBeenden(sprache);
            if (!text) p.setModus("menue");
            else fragen(text, true);
            return;
        }
        if (await aufnahmeStarten()) p.setModus("hoeren");
    };

    const knopf = (titel: string, inhalt: React.ReactNode, tun: () => void, an = false, klasse = "") => (
        <button className={`${klasse}${an ? " an" : ""}`.trim() || undefined} title={titel} aria-label={titel} aria-pressed={an || undefined} onClick={tun}>
            {inhalt}
        </button>
    );

    const ort: CSSProperties = { left: p.lage.x - MENUE_BREITE / 2, width: MENUE_BREITE, maxHeight: p.lage.hoeheMax };
    if (p.lage.oben !== null) ort.top = p.lage.oben;
    else ort.bottom = p.lage.unten ?? 0;

    return (
        <>
            {frage && (
                // The answer is plain text: the model's words never become markup here.
                <div className="welt-antwort" aria-live="polite" style={{ left: p.lage.x - 160, bottom: p.lage.blaseUnten }}>
                    {blasenText(antwort)}
                </div>
            )}
            <div className="welt-menue" style={ort} onPointerDown={(e) => e.stopPropagation()}>
                <div className="welt-menue-reihe" role="toolbar">
                    {knopf(t("mini.schnellchat"), <Icon name="sprechblase" size={17} />, () => p.setModus(p.modus === "tippen" ? "menue" : "tippen"), p.modus === "tippen")}
                    {knopf(t("mini.sprechen"), <Icon name="mikrofon" size={17} />, () => void sprechen(), p.modus === "hoeren", "mikro")}
                    {p.onBildschirm && knopf(t("mini.bildschirm"), <Icon name="kamera" size={17} />, () => p.onBildschirm?.())}
                    {p.hatTanz && knopf(t("welt.tanzen"), "💃", () => useAppStore.getState().setActionPose("tanzen"))}
                    {knopf(t("welt.einstellungen"), <Icon name="einstellungen" size={17} />, () => p.setEinstellungen(!p.einstellungen), p.einstellungen)}
                    {knopf(t("welt.hinsetzen"), "🪑", p.onHinsetzen)}
                    {knopf(t("welt.gross"), t("welt.gross"), p.onGross, false, "welt-gross")}
                    {knopf(t("welt.loslassen"), <Icon name="hand" size={17} />, () => {
                        aufnahmeVerwerfen();
                        p.onLoslassen();
                    })}
                </div>
                {p.modus === "hoeren" && <div className="welt-hinweis">{t("mini.hoertZu")}</div>}
                {(p.modus === "tippen" || p.modus === "wartet") && (
                    <input
                        ref={feld}
                        className="welt-eingabe"
                        placeholder={t("mini.frag")}
                        value={eingabe}
                        disabled={p.modus === "wartet"}
                        onChange={(e) => setEingabe(e.target.value)}
                        onKeyDown={(e) => {
                            if (e.key === "Enter") fragen(eingabe, false);
                        }}
                    />
                )}
                {p.einstellungen && <WeltEinstellungen mass={p.mass} setMass={p.setMass} />}
            </div>
        </>
    );
}

function Regler({ titel, wert, einheit, min, max, schritt, setzen }: { titel: string; wert: number; einheit: string; min: number; max: number; schritt: number; setzen: (n: number) => void }) {
    return (
        <label className="mini-regler">
            <span>
                {titel}: {wert}
                {einheit}
            </span>
            <input type="range" min={min} max={max} step={schritt} value={wert} aria-label={titel} onChange={(e) => setzen(Number(e.target.value))} />
        </label>
    );
}

function WeltEinstellungen({ mass, setMass }: { mass: WeltMass; setMass: ((m: WeltMass) => void) | null }) {
    const t = useTranslate();
    const sprache = useAppStore((s) => s.language);
    const ahnungAn = useAppStore((s) => s.ahnungAn);
    const setAhnungAn = useAppStore((s) => s.setAhnungAn);
    const [deckkraft, setDeckkraft] = useState(miniDeckkraft);
    const [mini, setMini] = useState(miniKopie);
    const [statistik, setStatistik] = useState<MiniStatistik | null>(null);

    useEffect(() => {
        let weg = false;
        void leseStatistik().then((s) => !weg && setStatistik(s));
        return () => {
            weg = true;
        };
    }, []);

    const massSetzen = (teil: Partial<WeltMass>) => setMass?.(weltMassSchreiben(teil));
    const miniSetzen = (teil: { fangen?: Fangen; tempo?: Tempo }) => {
        setMini((m) => ({ ...m, ...teil }));
        void speichereMiniEinstellungen(teil);
    };
    const zahl = (n: number) => new Intl.NumberFormat(sprache).format(n);
    const zeile = (titel: string, px: number, pir: number, flug: number, faenge: number) => (
        <tr>
            <th>{titel}</th>
            <td>👣 {zahl(schritte(px, mass.groesse))}</td>
            <td>🌀 {zahl(pir)}</td>
            <td>🕊️ {dauerText(flug)}</td>
            <td>🤲 {zahl(faenge)}×</td>
        </tr>
    );
    const summe = statistik ? statistik.pixel + statistik.faenge + statistik.pirouetten + statistik.flug : 0;
    return (
        <div className="welt-einstellungen mini-box">
            {setMass && (
                <>
                    <Regler titel={t("mini.groesse")} wert={mass.groesse} einheit=" px" min={GROESSE_MIN} max={GROESSE_MAX} schritt={4} setzen={(n) => massSetzen({ groesse: n })} />
                    <Regler titel={t("mini.abstand")} wert={mass.abstand} einheit=" px" min={0} max={ABSTAND_MAX} schritt={2} setzen={(n) => massSetzen({ abstand: n })} />
                </>
            )}
            <Regler titel={t("mini.deckkraft")} wert={deckkraft} einheit=" %" min={30} max={100} schritt={5} setzen={(n) => setDeckkraft(setzeMiniDeckkraft(n))} />
            <div className="mini-wahl">
                <span>{t("ui.ahnung")}</span>
                {[true, false].map((an) => (
                    <button key={String(an)} aria-pressed={ahnungAn === an} className={ahnungAn === an ? "aktiv" : ""} onClick={() => setAhnungAn(an)}>
                        {t(an ? "ui.an" : "ui.aus")}
                    </button>
                ))}
            </div>
            <div className="mini-wahl">
                <span>{t("mini.fangen")}</span>
                {(Object.keys(FANGEN_WERT) as Fangen[]).map((f) => (
                    <button key={f} aria-pressed={mini.fangen === f} className={mini.fangen === f ? "aktiv" : ""} onClick={() => miniSetzen({ fangen: f })}>
                        {t(`mini.fangen.${f}`)}
                    </button>
                ))}
            </div>
            <div className="mini-wahl">
                <span>{t("mini.tempo")}</span>
                {(Object.keys(TEMPO_WERT) as Tempo[]).map((w) => (
                    <button key={w} aria-pressed={mini.tempo === w} className={mini.tempo === w ? "aktiv" : ""} onClick={() => miniSetzen({ tempo: w })}>
                        {t(`mini.tempo.${w}`)}
                    </button>
                ))}
            </div>
            {statistik && summe > 0 && (
                <table className="welt-zaehler">
                    <tbody>
                        {zeile(t("mini.zaehlerHeute"), statistik.pixelHeute, statistik.pirouettenHeute, statistik.flugHeute, statistik.faengeHeute)}
                        {zeile(t("mini.zaehlerGesamt"), statistik.pixel, statistik.pirouetten, statistik.flug, statistik.faenge)}
                    </tbody>
                </table>
            )}
        </div>
    );
}

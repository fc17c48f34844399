// The overlay of a running folder world: the head bar with the folder's summary, navigation, the team's
// buttons and Ziru's search; the profile card of the selected island or dome with the question to Quonda;
// the preview of single files; and the footer's hints.
import { useEffect, useRef, useState } from "react";
import { convertFileSrc, errorText } from "../../bridge";
import { zeigeImDateimanager } from "./dateimanager";
import { askModel } from "../chat/ollama";
import { demoProvider, provider } from "../chat/provider";
import { useAppStore } from "../../store/appStore";
import { anzahlText, artZeile, datumText, groesseText, hauptArt, typenListe, zahlText } from "./arten";
import { OrdnerVorschau, type VorschauStand } from "./OrdnerVorschau";
import type { OrdnerWelt } from "./OrdnerWelt";
import { FRAGE_SYSTEM, frageText, hoeherPfad, kuppelDateien } from "./rechnen";
import type { Datei, OrdnerInsel, Wahl } from "./typen";
import { ordnerWaehlen } from "./waehlen";

const SUCH_PLATZHALTER = "🦄 Ziru, such … (Name, „Videos“, „Bilder“)";
const NUR_LOKAL = "Nur mit dem lokalen Modell: Dateinamen bleiben auf diesem Rechner.";
const NUR_NAMEN = "Quonda sieht nur Namen und Zahlen, keine Inhalte.";
const FUSS_TEAM = "W A S D laufen · Umschalt rennen · Leertaste oder F fliegen · C sinken · Q E drehen · Klick auf eine Insel: hinfliegen · Esc: Team verlassen";
const FUSS = "Nur lesen: Quonda verändert hier keine Datei. Ziehen dreht, das Mausrad zoomt, ein Klick zeigt den Steckbrief — Inseln sind Ordner, die Kuppeln darauf ihre Dateien.";
const ANSEHEN: Record<string, string> = { bild: "Ansehen", video: "Abspielen", audio: "Anhören" };


export function OrdnerBedienung({ welt }: { welt: OrdnerWelt }) {
    const [, setNeu] = useState(0);
    const [wahl, setWahl] = useState<Wahl>(null);
    const [antwort, setAntwort] = useState("");
    const [fragt, setFragt] = useState(false);
    const [vorschau, setVorschau] = useState<VorschauStand | null>(null);
    const [such, setSuch] = useState("");
    const frageNummer = useRef(0);

    useEffect(() => {
        welt.beiWahl = (w) => {
            setWahl(w);
            setAntwort("");
            setVorschau(null);
            frageNummer.current++;
            setFragt(false);
        };
        welt.beiStand = () => setNeu((n) => n + 1);
        return () => {
            welt.beiWahl = null;
            welt.beiStand = null;
        };
    }, [welt]);

    const baum = welt.baum;
    const wurzel = baum?.wurzel ?? null;
    const hoeher = wurzel ? hoeherPfad(wurzel.pfad) : null;
    // The provider is filled from the settings (and the keychain) after the page starts, and the settings can
    // switch the outside provider: both end in a status in the store, which renders the card anew.
    useAppStore((s) => s.providerStatus);
    useAppStore((s) => s.modelName);
    const extern = provider.extern !== null;

    const anderer = async () => {
        try {
            const pfad = await ordnerWaehlen();
            if (pfad !== null) await welt.lade(pfad);
        } catch (e) {
            console.error("Ordnerwahl:", e);
        }
    };

    const fragen = async (insel: OrdnerInsel, art: string | null) => {
        const nummer = ++frageNummer.current;
        setFragt(true);
        setAntwort("");
        let gestroemt = "";
        try {
            const text = await askModel(provider, demoProvider, { system: FRAGE_SYSTEM, messages: [{ role: "user", content: frageText(insel, art) }] }, (stueck) => {
                if (nummer !== frageNummer.current) return;
                gestroemt += stueck;
                setAntwort(gestroemt);
            });
            if (nummer === frageNummer.current && gestroemt === "") setAntwort(text);
        } catch (e) {
            if (nummer === frageNummer.current) setAntwort(`Das hat nicht geklappt: ${e instanceof Error ? e.message : errorText(e)}`);
        } finally {
            if (nummer === frageNummer.current) setFragt(false);
        }
    };

    const oeffne = (liste: Datei[], index: number, art: string) => {
        const w = wahl?.art === "dateien" ? wahl.ordner : null;
        setVorschau({ liste, index, art, punkt: w ? welt.kuppelPunkt(w, art) : null });
    };

    const inselVonWahl = wahl === null ? null : wahl.art === "ordner" ? wahl.insel : wahl.ordner;

    return (
        <>
            <div className="ordner-kopf">
                <div className="ordner-kopf-text" {...(wurzel && !welt.laedt && !welt.fehler ? { title: wurzel.pfad } : {})}>
                    {welt.laedt ? (
                        "Lese den Ordner …"
                    ) : welt.fehler ? (
                        <span className="ordner-fehler" role="alert">
                            {welt.fehler}
                        </span>
                    ) : wurzel ? (
                        <>
                            📂 <b>{wurzel.name}</b> · {zahlText(wurzel.dateien)} Dateien · {groesseText(wurzel.bytes)}
                            {baum?.unvollstaendig ? " · sehr groß, nur teilweise gelesen" : ""}
                        </>
                    ) : null}
                </div>
                <div className="ordner-kopf-knoepfe">
                    <button onClick={() => welt.ueberblick()}>Überblick</button>
                    {hoeher !== null && <button onClick={() => void welt.lade(hoeher)}>⬆ Eine Ebene höher</button>}
                    <button onClick={() => void anderer()}>📂 Anderer Ordner</button>
                    {welt.teamBereit && !welt.held && (
                        <>
                            <button title="Als Ruzevozodezira durch die Ordner laufen und fliegen" onClick={() => welt.beitreten("lehrling")}>
                                🧙 Als Ruzevozodezira fliegen
                            </button>
                            <button title="Als Zora durch die Ordner laufen und fliegen" onClick={() => welt.beitreten("zora")}>
                                🤖 Als Zora fliegen
                            </button>
                        </>
                    )}
                    {welt.held && <button onClick={() => welt.verlassen()}>Team verlassen (Esc)</button>}
                </div>
                <form
                    className="ordner-suche"
                    onSubmit={(e) => {
                        e.preventDefault();
                        welt.suche(such);
                        (document.activeElement as HTMLElement | null)?.blur();
                    }}
                >
                    <label>
                        <span className="ordner-suche-titel">Ziru sucht</span>
                        <input
                            type="search"
                            value={such}
                            placeholder={SUCH_PLATZHALTER}
                            onChange={(e) => {
                                setSuch(e.target.value);
                                if (e.target.value === "") welt.suche("");
                            }}
                        />
                    </label>
                    {such !== "" && welt.treffer.length > 0 && <span className="ordner-treffer">{welt.treffer.length} Treffer</span>}
                </form>
            </div>

            {welt.ziruSagt && (
                <div className="ordner-ziru" role="status">
                    🦄 {welt.ziruSagt}
                </div>
            )}

            {wahl && inselVonWahl && (
                <Steckbrief
                    wahl={wahl}
                    insel={inselVonWahl}
                    istWurzel={inselVonWahl === wurzel}
                    extern={extern}
                    fragt={fragt}
                    antwort={antwort}
                    schliessen={() => welt.ueberblick()}
                    hinein={() => void welt.lade(inselVonWahl.pfad)}
                    fragen={() => void fragen(inselVonWahl, wahl.art === "dateien" ? wahl.typ : null)}
                    oeffne={oeffne}
                />
            )}

            {vorschau && <OrdnerVorschau stand={vorschau} setzen={setVorschau} />}

            <footer className="ordner-fuss">{welt.held ? FUSS_TEAM : FUSS}</footer>
        </>
    );
}

interface SteckbriefProps {
    wahl: NonNullable<Wahl>;
    insel: OrdnerInsel;
    istWurzel: boolean;
    extern: boolean;
    fragt: boolean;
    antwort: string;
    schliessen(): void;
    hinein(): void;
    fragen(): void;
    oeffne(liste: Datei[], index: number, art: string): void;
}

function Steckbrief({ wahl, insel, istWurzel, extern, fragt, antwort, schliessen, hinein, fragen, oeffne }: SteckbriefProps) {
    const haupt = hauptArt(insel);
    return (
        <section className="ordner-karte" role="dialog" aria-label="Steckbrief">
            <button className="ordner-karte-zu" aria-label="Schließen" onClick={schliessen}>
                ×
            </button>
            {wahl.art === "ordner" ? (
                <>
                    <h3>
                        {haupt ? artZeile(haupt).symbol : "📁"} {insel.name}
                    </h3>
                    <p className="ordner-zahlen">
                        {zahlText(insel.dateien)} Dateien · {zahlText(insel.ordner)} Unterordner · {groesseText(insel.bytes)}
                        <br />
                        zuletzt geändert {datumText(insel.neueste)}
                    </p>
                    <ul className="ordner-typen">
                        {typenListe(insel).map((t) => (
                            <li key={t.art}>
                                {artZeile(t.art).symbol} {anzahlText(t.anzahl, t.art)}
                            </li>
                        ))}
                    </ul>
                </>
            ) : (
                <KuppelTeil art={wahl.typ} anzahl={wahl.anzahl} insel={insel} oeffne={oeffne} />
            )}
            {insel.proben.length > 0 && (
                <ul className="ordner-proben">
                    {insel.proben.slice(0, 5).map((p, i) => (
                        <li key={i}>
                            <span>{p.name}</span> <small>{groesseText(p.bytes)}</small>
                        </li>
                    ))}
                </ul>
            )}
            <div className="ordner-karte-knoepfe">
                <button onClick={() => zeigeImDateimanager(insel.pfad)}>Im Dateimanager zeigen</button>
                {wahl.art === "ordner" && !istWurzel && <button onClick={hinein}>Hineingehen</button>}
                <button className="ordner-frage" disabled={fragt || extern} title={extern ? NUR_LOKAL : NUR_NAMEN} onClick={fragen}>
                    🧠 {fragt ? "Quonda denkt …" : "Quonda, was ist das?"}
                </button>
            </div>
            {antwort !== "" && <p className="ordner-antwort">{antwort}</p>}
        </section>
    );
}

function KuppelTeil({ art, anzahl, insel, oeffne }: { art: string; anzahl: number; insel: OrdnerInsel; oeffne(liste: Datei[], index: number, art: string): void }) {
    const z = artZeile(art);
    const dateien = kuppelDateien(insel, art);
    const zusatz = art === "video" && insel.videos.length > 0 ? " · das jüngste läuft in der Kuppel" : art === "bild" && insel.bilder.length > 0 ? " · die jüngsten als Mosaik in der Kuppel" : "";
    return (
        <>
            <h3>
                {z.symbol} {anzahlText(anzahl, art)}
            </h3>
            {dateien.length > 0 && (
                <>
                    <button className="ordner-ansehen" onClick={() => oeffne(dateien, 0, art)}>
                        ✨ {ANSEHEN[art] ?? "Lesen"}
                    </button>
                    {art === "bild" ? (
                        <div className="ordner-raster">
                            {dateien.slice(0, 24).map((d, i) => (
                                <button key={d.pfad} title={d.name} onClick={() => oeffne(dateien, i, art)}>
                                    <img src={convertFileSrc(d.pfad)} alt={d.name} loading="lazy" />
                                </button>
                            ))}
                        </div>
                    ) : (
                        <ul className="ordner-dateiliste">
                            {dateien.slice(0, 12).map((d, i) => (
                                <li key={d.pfad}>
                                    <button onClick={() => oeffne(dateien, i, art)}>
                                        <span>{d.name}</span> <small>{groesseText(d.bytes)}</small>
                                    </button>
                                </li>
                            ))}
                        </ul>
                    )}
                </>
            )}
            <p className="ordner-ort">
                direkt im Ordner „{insel.name}“{zusatz}
            </p>
        </>
    );
}

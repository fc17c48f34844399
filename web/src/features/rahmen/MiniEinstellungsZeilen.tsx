// The companion's settings screen on the main window: the start switch, distance, opacity and size sliders,
// the home spot, catching and walking feel, the counters, and a button to try it. Compact for the first start.
import { useEffect, useState } from "react";
import { invoke } from "../../bridge";
import { miniDeckkraft, setzeMiniDeckkraft } from "../../shared/miniDeckkraft";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { displayName } from "../chat/persona";
import { Schalter, Zeile } from "../einstellungen/Zeilen";
import {
    FANGEN_WERT,
    ladeMiniEinstellungen,
    MINI_STANDARD,
    speichereMiniEinstellungen,
    TEMPO_WERT,
    type Fangen,
    type MiniEinstellungen,
    type Tempo,
} from "./miniEinstellungen";
import { dauerText, leseStatistik, meterText, schritte, type MiniStatistik } from "./miniStatistik";
import "./miniEinstellungen.css";

export interface MiniEinstellungsOptionen {
    kompakt?: boolean;
    onChange?: (e: MiniEinstellungen) => void;
    ohneAusprobieren?: boolean;
    ohneStartSchalter?: boolean;
}

/** The counters sentence, numbers in the interface language. */
export function zaehlerSatz(
    t: (key: string, vars?: Record<string, string | number>) => string,
    s: MiniStatistik,
    groesse: number,
    name: string,
    sprache: string,
): string {
    const zahl = (n: number) => new Intl.NumberFormat(sprache).format(n);
    return t("mini.zaehler", {
        name,
        schritteHeute: zahl(schritte(s.pixelHeute, groesse)),
        pirouettenHeute: zahl(s.pirouettenHeute),
        flugHeute: dauerText(s.flugHeute),
        faengeHeute: zahl(s.faengeHeute),
        schritte: zahl(schritte(s.pixel, groesse)),
        pixel: zahl(s.pixel),
        meter: meterText(s.pixel, sprache),
        pirouetten: zahl(s.pirouetten),
        flug: dauerText(s.flug),
        faenge: zahl(s.faenge),
    });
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

export function MiniEinstellungsZeilen({ kompakt = false, onChange, ohneAusprobieren = false, ohneStartSchalter = false }: MiniEinstellungsOptionen) {
    const t = useTranslate();
    const companion = useAppStore((s) => s.companion);
    const sprache = useAppStore((s) => s.language);
    const name = displayName(companion || "quonda") || "Quonda";
    const [e, setE] = useState<MiniEinstellungen>(MINI_STANDARD);
    const [deckkraft, setDeckkraft] = useState(miniDeckkraft);
    const [statistik, setStatistik] = useState<MiniStatistik | null>(null);

    useEffect(() => {
        let weg = false;
        void ladeMiniEinstellungen().then((neu) => {
            if (weg) return;
            setE(neu);
            onChange?.(neu);
        });
        if (!kompakt)
            void leseStatistik().then((s) => {
                if (!weg) setStatistik(s);
            });
        return () => {
            weg = true;
        };
        // Loaded once per display; the callback may change identity on every render.
    }, [kompakt]);

    const aendern = <K extends keyof MiniEinstellungen>(feld: K, wert: MiniEinstellungen[K]) => {
        const neu = { ...e, [feld]: wert };
        setE(neu);
        onChange?.(neu);
        void speichereMiniEinstellungen({ [feld]: wert } as Partial<MiniEinstellungen>);
    };

    const zaehlerDa = statistik && (statistik.pixel > 0 || statistik.faenge > 0 || statistik.pirouetten > 0 || statistik.flug > 0);
    return (
        <div className={kompakt ? "mini-einstellungen kompakt" : "mini-einstellungen"}>
            {!ohneStartSchalter && (
                <Schalter titel={t("mini.titel", { name })} hinweis={t("mini.hint", { name })} an={e.beimStart} setzen={(an) => aendern("beimStart", an)} />
            )}
            {!kompakt && (
                <>
                    <div className="mini-regler-reihe">
                        <Regler titel={t("mini.abstand")} wert={e.abstand} einheit=" px" min={0} max={100} schritt={2} setzen={(n) => aendern("abstand", n)} />
                        <Regler titel={t("mini.deckkraft")} wert={deckkraft} einheit=" %" min={30} max={100} schritt={5} setzen={(n) => setDeckkraft(setzeMiniDeckkraft(n))} />
                        <Regler titel={t("mini.groesse")} wert={e.groesse} einheit=" px" min={56} max={320} schritt={4} setzen={(n) => aendern("groesse", n)} />
                    </div>
                    <Schalter titel={t("mini.heimplatz", { name })} hinweis={t("mini.heimplatzHint")} an={e.heimplatz} setzen={(an) => aendern("heimplatz", an)} />
                    <Zeile titel={t("mini.fangen")}>
                        <div className="wahl-reihe">
                            {(Object.keys(FANGEN_WERT) as Fangen[]).map((f) => (
                                <button key={f} aria-pressed={e.fangen === f} className={e.fangen === f ? "aktiv" : ""} onClick={() => aendern("fangen", f)}>
                                    {t(`mini.fangen.${f}`)}
                                </button>
                            ))}
                        </div>
                    </Zeile>
                    <Zeile titel={t("mini.tempo")}>
                        <div className="wahl-reihe">
                            {(Object.keys(TEMPO_WERT) as Tempo[]).map((f) => (
                                <button key={f} aria-pressed={e.tempo === f} className={e.tempo === f ? "aktiv" : ""} onClick={() => aendern("tempo", f)}>
                                    {t(`mini.tempo.${f}`)}
                                </button>
                            ))}
                        </div>
                    </Zeile>
                    {zaehlerDa && <p className="mini-zaehler">{zaehlerSatz(t, statistik, e.groesse, name, sprache)}</p>}
                    {!ohneAusprobieren && (
                        <button
                            className="mini-ausprobieren"
                            onClick={() => void invoke("mini_setzen", { an: true, figur: companion || "quonda" }).catch((f: unknown) => console.error("Begleiter:", f))}
                        >
                            {t("mini.ausprobieren", { name })}
                        </button>
                    )}
                </>
            )}
        </div>
    );
}

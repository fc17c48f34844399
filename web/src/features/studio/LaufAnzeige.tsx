// The run display of a video job (a line, a bar, "Studio öffnen" and the cancel control) and the job view
// with its description, stages and the backend's own page.
import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import { invoke, listenScoped } from "../../bridge";
import type { Auftrag } from "../../bridge/commands";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { AbbruchSteuerung, type AbbruchStufe } from "./abbrechen";
import { eineStelle } from "./katalog";
import { laufZustand, minutenRest, mss, STUFEN, stufenMarken, type LaufZustand } from "./laufZustand";
import "./studio.css";

/** The backend's own address, where it serves the pictures of its input folder. */
export const STUDIO_ADRESSE = "http://127.0.0.1:8188";

function useLauf(z: LaufZustand) {
    return useSyncExternalStore(
        (f) => z.abonnieren(f),
        () => z.get(),
    );
}

function Balken({ anteil }: { anteil: number }) {
    return (
        <div className="balken" role="progressbar" aria-valuenow={Math.round(anteil * 100)} aria-valuemin={0} aria-valuemax={100}>
            <span style={{ width: `${Math.max(0, Math.min(1, anteil)) * 100}%` }} />
        </div>
    );
}

export function AbbruchKnopf({ z = laufZustand }: { z?: LaufZustand }) {
    const t = useTranslate();
    const stand = useLauf(z);
    const [anzeige, setAnzeige] = useState<{ stufe: AbbruchStufe; fehler: string | null }>({ stufe: "bereit", fehler: null });
    const steuerung = useRef<AbbruchSteuerung | null>(null);
    if (!steuerung.current) {
        steuerung.current = new AbbruchSteuerung({
            abbrechen: () => invoke("studio_abbrechen"),
            sofortStoppen: () => invoke("studio_sofort_stoppen"),
            geaendert: (stufe, fehler) => setAnzeige({ stufe, fehler }),
        });
    }
    useEffect(() => () => steuerung.current?.aufloesen(), []);
    useEffect(() => {
        if (stand.ende) steuerung.current?.ende();
        else steuerung.current?.meldung();
    }, [stand]);
    const c = steuerung.current;
    return (
        <span className="abbruch">
            {anzeige.stufe === "bereit" && <button onClick={() => void c.klick()}>{t("video.abbrechen")}</button>}
            {anzeige.stufe === "laeuft" && <button disabled>{t("video.wirdAbgebrochen")}</button>}
            {anzeige.stufe === "haengt" && (
                <>
                    <button className="warnung" title={t("video.sofortTitel")} onClick={() => void c.klick()}>
                        {t("video.sofortStoppen")}
                    </button>
                    <span className="zeilen-hinweis">{t("video.haengtHinweis")}</span>
                </>
            )}
            {anzeige.stufe === "neustart" && <button disabled>{t("video.neustart")}</button>}
            {anzeige.fehler && <span className="studio-meldung">{anzeige.fehler}</span>}
        </span>
    );
}

export function LaufAnzeige({ z = laufZustand }: { z?: LaufZustand }) {
    const t = useTranslate();
    const { meldung } = useLauf(z);
    const [ansicht, setAnsicht] = useState(false);
    const rest = minutenRest(meldung);
    return (
        <div className="studio-lauf">
            {meldung && (
                <div className="lauf-zeile">
                    {meldung.von > 0 ? t("video.lauf", { stufe: meldung.stufe, schritt: meldung.schritt, von: meldung.von }) : meldung.stufe}
                    {rest !== null && t("video.laufRest", { min: rest })}
                </div>
            )}
            {meldung && meldung.von > 0 && <Balken anteil={meldung.schritt / meldung.von} />}
            <div className="knopf-reihe">
                <button title={t("video.studioTitel")} onClick={() => setAnsicht(true)}>
                    {t("video.studioOeffnen")}
                </button>
                <AbbruchKnopf z={z} />
            </div>
            {ansicht && <AuftragsAnsicht z={z} schliessen={() => setAnsicht(false)} />}
        </div>
    );
}

function zeitZeile(ende: string | null, beginn: number, jetzt: number): string {
    if (ende === "fertig") return "Fertig";
    if (ende === "abgebrochen") return "Abgebrochen";
    return beginn > 0 ? `Läuft seit ${mss(jetzt - beginn)}` : "Läuft";
}

export function AuftragsAnsicht({ schliessen, z = laufZustand }: { schliessen: () => void; z?: LaufZustand }) {
    const sprache = useAppStore((s) => s.language);
    const stand = useLauf(z);
    const [auftrag, setAuftrag] = useState<Auftrag | null>(null);
    const [reiter, setReiter] = useState<"ablauf" | "comfy">("ablauf");
    const [jetzt, setJetzt] = useState(() => Date.now());
    const [fensterFehler, setFensterFehler] = useState<string | null>(null);
    const [bildWeg, setBildWeg] = useState(false);

    useEffect(() => {
        invoke("studio_auftrag")
            .then((a) => a && setAuftrag(a))
            .catch(() => {});
        const weg = listenScoped<Auftrag>("studio-auftrag", (e) => (setAuftrag(e.payload), setBildWeg(false)));
        const uhr = setInterval(() => setJetzt(Date.now()), 1000);
        const taste = (e: KeyboardEvent) => e.key === "Escape" && schliessen();
        window.addEventListener("keydown", taste);
        return () => {
            weg();
            clearInterval(uhr);
            window.removeEventListener("keydown", taste);
        };
    }, [schliessen]);

    const marken = stufenMarken(stand);
    const rest = minutenRest(stand.meldung);
    const m = stand.meldung;
    return (
        <div className="auftrag-huelle" onClick={(e) => e.target === e.currentTarget && schliessen()}>
            <div className="auftrag-dialog" role="dialog" aria-label="Quonda Studio">
                <header>
                    <h2>Quonda Studio</h2>
                    <div role="tablist">
                        <button role="tab" aria-selected={reiter === "ablauf"} onClick={() => setReiter("ablauf")}>
                            Auftrag &amp; Ablauf
                        </button>{" "}
                        <button role="tab" aria-selected={reiter === "comfy"} onClick={() => setReiter("comfy")}>
                            ComfyUI
                        </button>
                    </div>
                    <button aria-label="Schließen" onClick={schliessen}>
                        ✕
                    </button>
                </header>
                {reiter === "comfy" ? (
                    <section>
                        <p>
                            ComfyUI ist das Werkzeug, mit dem Quonda Bilder, Töne und Videos rechnet. Dort siehst du deinen Auftrag als Knotengraph: jede Stufe
                            ein Kasten, verbunden mit Linien — Modelle, Text, Startbild, Berechnung, Video.
                        </p>
                        <p>ComfyUI öffnet sich in einem eigenen Fenster über Quonda. Bitte dort nicht „Run“ drücken, solange dein Video noch läuft — sonst rechnet es ein zweites Mal.</p>
                        <button onClick={() => invoke("studio_fenster").then(() => setFensterFehler(null), (e: unknown) => setFensterFehler(String(e)))}>
                            ComfyUI mit deinem Auftrag öffnen
                        </button>
                        {fensterFehler && <p className="studio-meldung">{fensterFehler}</p>}
                    </section>
                ) : !auftrag ? (
                    <p>Noch kein Videoauftrag in dieser Sitzung.</p>
                ) : (
                    <>
                        <section>
                            <h3>Auftrag</h3>
                            {auftrag.startbild && !bildWeg && (
                                <img
                                    className="auftrag-startbild"
                                    alt=""
                                    src={`${STUDIO_ADRESSE}/view?filename=${encodeURIComponent(auftrag.startbild)}&type=input`}
                                    onError={() => setBildWeg(true)}
                                />
                            )}
                            <dl>
                                <dt>Art</dt>
                                <dd>{auftrag.art}</dd>
                                <dt>Prompt</dt>
                                <dd>{auftrag.prompt || "— (nur das Startbild)"}</dd>
                                {auftrag.modell_prompt && (
                                    <>
                                        <dt>Ans Modell</dt>
                                        <dd>{auftrag.modell_prompt}</dd>
                                    </>
                                )}
                                <dt>Modell</dt>
                                <dd>{auftrag.modell}</dd>
                                <dt>Format</dt>
                                <dd>
                                    {auftrag.breite} × {auftrag.hoehe} · {auftrag.bilder} Bilder bei {auftrag.fps} fps ≈{" "}
                                    {auftrag.fps > 0 ? eineStelle(auftrag.bilder / auftrag.fps, sprache) : "—"} s
                                </dd>
                                <dt>Schritte</dt>
                                <dd>
                                    {auftrag.schritte} · Seed {auftrag.seed}
                                </dd>
                                <dt>Auftrag</dt>
                                <dd>{auftrag.prompt_id}</dd>
                            </dl>
                        </section>
                        <section>
                            <h3>Ablauf</h3>
                            <p className="auftrag-zeit">
                                {zeitZeile(stand.ende, auftrag.beginn, jetzt)}
                                {!stand.ende && rest !== null && ` · noch etwa ${rest} min`}
                            </p>
                            <ul className="auftrag-stufen">
                                {STUFEN.map((name, i) => (
                                    <li key={name} className={marken[i]}>
                                        {name}
                                        {marken[i] === "aktiv" && m && m.von > 0 && (
                                            <>
                                                {" — "}Schritt {m.schritt} von {m.von}
                                                {m.sek_pro_schritt > 0 && ` · ${Math.round(m.sek_pro_schritt)} s pro Schritt`}
                                                <Balken anteil={m.schritt / m.von} />
                                            </>
                                        )}
                                    </li>
                                ))}
                            </ul>
                            {!stand.ende && <AbbruchKnopf z={z} />}
                        </section>
                    </>
                )}
            </div>
        </div>
    );
}

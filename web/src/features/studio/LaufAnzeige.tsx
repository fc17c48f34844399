// The run display of a video job (a line, a bar, "Studio öffnen" and the cancel control) and the job view
// with its description, stages and the backend's own page.
import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import { invoke, listenScoped } from "../../bridge";
import type { Auftrag } from "../../bridge/commands";
import { useTranslate, type T } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { AbbruchSteuerung, type AbbruchStufe } from "./abbrechen";
import { eineStelle } from "./katalog";
import { laufZustand, minutenRest, mss, STUFEN, stufenMarken, type LaufZustand } from "./laufZustand";
import "./studio.css";

/** The backend's own address, where it serves the pictures of its input folder. */
export const STUDIO_ADRESSE = "http://127.0.0.1:8188";

const STUFEN_SCHLUESSEL: Readonly<Record<string, string>> = {
    "Warten auf das Studio": "video.stufe.warten",
    "Modelle laden": "video.stufe.modelle",
    "Text verstehen": "video.stufe.text",
    Vorbereiten: "video.stufe.vorbereiten",
    "Video berechnen": "video.stufe.berechnen",
    "Video zusammensetzen": "video.stufe.zusammensetzen",
    Speichern: "video.stufe.speichern",
};

const ARTEN: Readonly<Record<string, string>> = { "Text zu Video": "video.auftrag.textZuVideo", "Bild zu Video": "video.auftrag.bildZuVideo" };

/** A stage's name in the interface language; a stage the native side names otherwise stays as it came. */
export function stufenName(t: T, stufe: string): string {
    const k = STUFEN_SCHLUESSEL[stufe];
    return k ? t(k) : stufe;
}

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
                    {meldung.von > 0
                        ? t("video.lauf", { stufe: stufenName(t, meldung.stufe), schritt: meldung.schritt, von: meldung.von })
                        : stufenName(t, meldung.stufe)}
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

function zeitZeile(t: T, ende: string | null, beginn: number, jetzt: number): string {
    if (ende === "fertig") return t("video.auftrag.fertig");
    if (ende === "abgebrochen") return t("video.auftrag.abgebrochen");
    return beginn > 0 ? t("video.auftrag.laeuftSeit", { zeit: mss(jetzt - beginn) }) : t("video.auftrag.laeuft");
}

export function AuftragsAnsicht({ schliessen, z = laufZustand }: { schliessen: () => void; z?: LaufZustand }) {
    const sprache = useAppStore((s) => s.language);
    const t = useTranslate();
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
                            {t("video.auftrag.reiter")}
                        </button>{" "}
                        <button role="tab" aria-selected={reiter === "comfy"} onClick={() => setReiter("comfy")}>
                            ComfyUI
                        </button>
                    </div>
                    <button aria-label={t("common.close")} onClick={schliessen}>
                        ✕
                    </button>
                </header>
                {reiter === "comfy" ? (
                    <section>
                        <p>{t("video.auftrag.comfy1")}</p>
                        <p>{t("video.auftrag.comfy2")}</p>
                        <button onClick={() => invoke("studio_fenster").then(() => setFensterFehler(null), (e: unknown) => setFensterFehler(String(e)))}>
                            {t("video.auftrag.oeffnen")}
                        </button>
                        {fensterFehler && <p className="studio-meldung">{fensterFehler}</p>}
                    </section>
                ) : !auftrag ? (
                    <p>{t("video.auftrag.keiner")}</p>
                ) : (
                    <>
                        <section>
                            <h3>{t("video.auftrag.auftrag")}</h3>
                            {auftrag.startbild && !bildWeg && (
                                <img
                                    className="auftrag-startbild"
                                    alt=""
                                    src={`${STUDIO_ADRESSE}/view?filename=${encodeURIComponent(auftrag.startbild)}&type=input`}
                                    onError={() => setBildWeg(true)}
                                />
                            )}
                            <dl>
                                <dt>{t("video.auftrag.art")}</dt>
                                <dd>{ARTEN[auftrag.art] ? t(ARTEN[auftrag.art]!) : auftrag.art}</dd>
                                <dt>{t("video.auftrag.prompt")}</dt>
                                <dd>{auftrag.prompt || t("video.auftrag.nurStartbild")}</dd>
                                {auftrag.modell_prompt && (
                                    <>
                                        <dt>{t("video.auftrag.ansModell")}</dt>
                                        <dd>{auftrag.modell_prompt}</dd>
                                    </>
                                )}
                                <dt>{t("video.auftrag.modell")}</dt>
                                <dd>{auftrag.modell}</dd>
                                <dt>{t("video.auftrag.format")}</dt>
                                <dd>
                                    {auftrag.breite} × {auftrag.hoehe} ·{" "}
                                    {t("video.auftrag.bilder", {
                                        bilder: auftrag.bilder,
                                        fps: auftrag.fps,
                                        sek: auftrag.fps > 0 ? eineStelle(auftrag.bilder / auftrag.fps, sprache) : "—",
                                    })}
                                </dd>
                                <dt>{t("video.auftrag.schritte")}</dt>
                                <dd>{t("video.auftrag.seed", { schritte: auftrag.schritte, seed: auftrag.seed })}</dd>
                                <dt>{t("video.auftrag.auftrag")}</dt>
                                <dd>{auftrag.prompt_id}</dd>
                            </dl>
                        </section>
                        <section>
                            <h3>{t("video.auftrag.ablauf")}</h3>
                            <p className="auftrag-zeit">
                                {zeitZeile(t, stand.ende, auftrag.beginn, jetzt)}
                                {!stand.ende && rest !== null && t("video.laufRest", { min: rest })}
                            </p>
                            <ul className="auftrag-stufen">
                                {STUFEN.map((name, i) => (
                                    <li key={name} className={marken[i]}>
                                        {stufenName(t, name)}
                                        {marken[i] === "aktiv" && m && m.von > 0 && (
                                            <>
                                                {" — "}
                                                {t("video.auftrag.schritt", { schritt: m.schritt, von: m.von })}
                                                {m.sek_pro_schritt > 0 && t("video.auftrag.proSchritt", { s: Math.round(m.sek_pro_schritt) })}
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

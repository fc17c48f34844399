// The brain in the first-start flow: the quick step's one line about the brain being set up, and the engine
// and model section of the senses step (engine check every 6 s, the installed models to tick and choose,
// the catalogue's models to load). The onboarding mounts them where it shows them.
import "./modelle.css";
import { useCallback, useEffect, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { errorText, invoke, listenScoped } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { nativerText } from "../../shared/texte/sprachen";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { setSetting } from "../daten/db";
import { engineLaeuft, pullStatusText } from "../chat/ollama";
import { provider } from "../chat/provider";
import { brainSetup, einrichtungLaeuft, setUpBrain } from "./gehirn";
import { catalogueEntryFor, chatModelCatalogue, modelOrigin, recommendBrain, recommendedBrainFor, urteil, URTEIL_TEXT, type KatalogEintrag } from "./katalog";
import { ramGiB } from "./speicher";

const PRUEF_TAKT_MS = 6000;
const OLLAMA_SEITE = "https://ollama.com/download";

function useRam(): number {
    const [ram, setRam] = useState(0);
    useEffect(() => {
        void ramGiB().then(setRam);
    }, []);
    return ram;
}

/** "Mein Gehirn für Deinen Rechner (16 GB): …" with the setup's progress. */
export function SchnellGehirn() {
    const t = useTranslate();
    const sprache = useAppStore((s) => s.language);
    const ram = useRam();
    const g = brainSetup(useShallow((s) => ({ phase: s.phase, pct: s.pct, modell: s.modell, text: s.text })));
    const e: KatalogEintrag = g.modell ?? recommendedBrainFor(ram);
    const laeuft = einrichtungLaeuft(g.phase);
    return (
        <div className="gehirn-schnell">
            <p>
                {t("ob.schnell.gehirn", { ram: ram > 0 ? ram : "?", modell: `${t(e.nameKey)} (${modelOrigin(e)})`, gb: e.gb })}
                {laeuft && ` — ${g.pct} %`}
                {g.phase === "fertig" && " ✓"}
            </p>
            {laeuft && (
                <div className="gehirn-balken">
                    <span style={{ width: `${Math.max(4, g.pct)}%` }} />
                </div>
            )}
            {g.phase === "fehler" && <p className="notiz fehler">{t("gehirn.fehler", { text: nativerText(g.text, sprache) })}</p>}
            <p className="zeilen-hinweis">{t("ob.schnell.lokal")}</p>
        </div>
    );
}

interface Wahl {
    aktiviert: string[];
    standard: string | null;
}

/**
 * The senses step's engine and models. `onNormal` hears whether a default model is installed, which names the
 * step's continue button in its footer (a normal start or the demo).
 */
export function MotorUndModelle({ onNormal }: { onNormal: (normal: boolean) => void }) {
    const t = useTranslate();
    const ram = useRam();
    const setProviderStatus = useAppStore((s) => s.setProviderStatus);
    const [laeuft, setLaeuft] = useState<boolean | null>(null);
    const [installiert, setInstalliert] = useState<string[]>([]);
    const [wahl, setWahl] = useState<Wahl | null>(null);
    const [einrichten, setEinrichten] = useState<"nein" | "laeuft" | "fehler">("nein");
    const [loeschen, setLoeschen] = useState<string | null>(null);
    const [laedt, setLaedt] = useState<string | null>(null);
    const [pull, setPull] = useState<string[]>([]);
    const [anderes, setAnderes] = useState("");
    const setupText = brainSetup((s) => s.text);
    const wahlRef = useRef(wahl);
    wahlRef.current = wahl;

    const speichern = useCallback(
        async (neu: Wahl) => {
            setWahl(neu);
            provider.enabledModels = neu.aktiviert;
            provider.preferredModel = neu.standard;
            await setSetting(EINSTELLUNG.enabledModels, JSON.stringify(neu.aktiviert)).catch(() => {});
            await setSetting(EINSTELLUNG.chatModel, neu.standard ?? "").catch(() => {});
            const status = await provider.status();
            setProviderStatus(status, provider.model);
        },
        [setProviderStatus],
    );

    const pruefen = useCallback(async () => {
        const an = await engineLaeuft(undefined, provider.basis);
        setLaeuft(an);
        if (!an) return;
        const namen = await provider.listInstalled();
        setInstalliert(namen);
        if (wahlRef.current === null && namen.length > 0) {
            const standard = provider.preferredModel && namen.includes(provider.preferredModel) ? provider.preferredModel : namen[0]!;
            setWahl({ aktiviert: [...namen], standard });
        }
    }, []);

    useEffect(() => {
        void pruefen();
        const id = setInterval(() => void pruefen(), PRUEF_TAKT_MS);
        return () => clearInterval(id);
    }, [pruefen]);

    useEffect(
        () =>
            listenScoped<{ pct?: number | null; status?: string }>("ollama-pull", (e) => {
                const pct = typeof e.payload?.pct === "number" ? ` — ${Math.round(e.payload.pct)} %` : "";
                setPull((p) => [...p.slice(-2), pullStatusText(e.payload?.status ?? "", t) + pct]);
            }),
        [t],
    );

    const w: Wahl = wahl ?? { aktiviert: [], standard: null };
    const ticken = (name: string, an: boolean) => {
        const aktiviert = an ? [...w.aktiviert, name] : w.aktiviert.filter((n) => n !== name);
        const standard = !an && w.standard === name ? (aktiviert[0] ?? null) : w.standard;
        void speichern({ aktiviert, standard });
    };
    const entfernen = async (name: string) => {
        if (loeschen !== name) return setLoeschen(name);
        setLoeschen(null);
        ticken(name, false);
        await provider.remove(name).catch((error: unknown) => setPull([errorText(error)]));
        await pruefen();
    };
    const laden = async (name: string) => {
        setLaedt(name);
        setPull([t("mw.startDownload")]);
        try {
            await invoke("ollama_pull", { model: name });
            setPull([t("ollama.pull.success")]);
            await pruefen();
            const aktiviert = w.aktiviert.includes(name) ? w.aktiviert : [...w.aktiviert, name];
            await speichern({ aktiviert, standard: w.standard ?? name });
        } catch (error) {
            setPull([errorText(error)]);
        } finally {
            setLaedt(null);
        }
    };
    const motorEinrichten = async () => {
        setEinrichten("laeuft");
        const ok = await setUpBrain();
        setEinrichten(ok ? "nein" : "fehler");
        await pruefen();
    };

    const empfohlen = recommendBrain(ram);
    const fehlend = chatModelCatalogue.filter((e) => !installiert.includes(e.id));
    const normal = w.standard !== null && installiert.includes(w.standard);
    useEffect(() => onNormal(normal), [normal, onNormal]);

    return (
        <div className="motor-und-modelle">
            <h4>{t("ob.engine")}</h4>
            {laeuft === null ? (
                <p className="zeilen-hinweis">{t("ob.checking")}</p>
            ) : laeuft ? (
                <p className="notiz">✓ {t("ob.running")}</p>
            ) : (
                <div className="einstellung-abschnitt">
                    <p className="zeilen-hinweis">{t("ob.setupHint")}</p>
                    <button disabled={einrichten === "laeuft"} onClick={() => void motorEinrichten()}>
                        {einrichten === "laeuft" ? t("ob.setupRunning") : t("ob.setupSpeak")}
                    </button>
                    {einrichten === "fehler" && (
                        <>
                            <p className="notiz fehler">{t("ob.setupFailed", { fehler: setupText })}</p>
                            <span className="knopf-reihe">
                                <button onClick={() => void invoke("open_url", { url: OLLAMA_SEITE }).catch(() => {})}>{t("ob.openOllama")}</button>
                                <button onClick={() => void pruefen()}>{t("ob.recheck")}</button>
                            </span>
                        </>
                    )}
                </div>
            )}
            {laeuft && (
                <>
                    <h4>{t("ob.yourModels")}</h4>
                    <p className="zeilen-hinweis">{t("ob.modelHint")}</p>
                    {installiert.map((name) => {
                        const an = w.aktiviert.includes(name);
                        const e = catalogueEntryFor(name);
                        return (
                            <div key={name} className="modell-zeile" data-modell={name}>
                                <input type="checkbox" checked={an} title={t("ob.checkboxTitle")} onChange={(ev) => ticken(name, ev.target.checked)} />
                                <input
                                    type="radio"
                                    name="standard-modell"
                                    checked={w.standard === name}
                                    disabled={!an}
                                    title={t("ob.radioTitle")}
                                    onChange={() => void speichern({ ...w, standard: name })}
                                />
                                <span>{name.slice(name.lastIndexOf("/") + 1)}</span>
                                {e && <span className="zeilen-hinweis">{e.gb} GB</span>}
                                {loeschen === name && <span className="notiz fehler">{t("mv.removeSure", { name })}</span>}
                                <button onClick={() => void entfernen(name)}>{loeschen === name ? t("del.really") : t("mv.remove")}</button>
                            </div>
                        );
                    })}
                    <h4>{t("ob.toLoad", { gb: ram > 0 ? ram : "?" })}</h4>
                    <p className="zeilen-hinweis">{t("mdl.unterschied")}</p>
                    {fehlend.map((e) => {
                        const u = urteil(e, ram);
                        return (
                            <div key={e.id} className="modell-zeile" data-modell={e.id}>
                                <strong>{t(e.nameKey)}</strong>
                                {e.id === empfohlen.id && <span className="marke">{t("ob.recommended")}</span>}
                                <span>{e.gb} GB</span>
                                <span className={`urteil ${u}`}>{t(URTEIL_TEXT[u])}</span>
                                <button disabled={laedt !== null} onClick={() => void laden(e.id)}>
                                    {u === "zu-gross" ? t("ob.loadAnyway") : t("ob.load")}
                                </button>
                            </div>
                        );
                    })}
                    <div className="knopf-reihe">
                        <input value={anderes} placeholder={t("ob.otherModel")} onChange={(ev) => setAnderes(ev.target.value)} />
                        <button disabled={laedt !== null || !anderes.trim()} onClick={() => void laden(anderes.trim())}>
                            {t("ob.load")}
                        </button>
                    </div>
                    {pull.length > 0 && (
                        <div className="pull-zeilen" role="status">
                            {pull.map((z, i) => (
                                <p key={i}>{z}</p>
                            ))}
                        </div>
                    )}
                </>
            )}
        </div>
    );
}

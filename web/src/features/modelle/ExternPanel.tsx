// The outside provider's settings: the switches for using it and for sending memory along (after Zazu's
// warning), what leaves the machine, the address, model and key, and the buttons to query, try and save.
import "./modelle.css";
import { useEffect, useState } from "react";
import { errorText } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { getSetting, setSetting } from "../daten/db";
import type { Extern } from "../chat/ollama";
import { provider } from "../chat/provider";
import { externModelle } from "./extern";
import { externSchluesselLesen, externSchluesselSetzen } from "./schluessel";

const KOLIBRI = { url: "http://localhost:8080/v1", modell: "Aleph-Alpha/Kolibri-1" };
const PROBE_FRAGE = "Antworte mit genau einem kurzen, freundlichen Satz: Wie geht es dir?";

/** True when a key would travel over plain http to a host other than this machine. */
export function schluesselImKlartext(url: string, schluessel: string): boolean {
    if (!schluessel.trim()) return false;
    try {
        const u = new URL(url.trim());
        return u.protocol === "http:" && u.hostname !== "localhost" && u.hostname !== "127.0.0.1";
    } catch {
        return false;
    }
}

function Schalter({ an, aus, titel, setzen }: { an: boolean; aus?: boolean; titel: string; setzen: (an: boolean) => void }) {
    return (
        <button role="switch" aria-checked={an} aria-label={titel} disabled={aus} className={an ? "schalter an" : "schalter"} onClick={() => setzen(!an)}>
            <span />
        </button>
    );
}

export function ExternPanel() {
    const t = useTranslate();
    const setProviderStatus = useAppStore((s) => s.setProviderStatus);
    const [an, setAn] = useState(false);
    const [mem, setMem] = useState(false);
    const [url, setUrl] = useState("");
    const [modell, setModell] = useState("");
    const [schluessel, setSchluessel] = useState("");
    const [vorschlaege, setVorschlaege] = useState<string[]>([]);
    const [warnung, setWarnung] = useState(false);
    const [beschaeftigt, setBeschaeftigt] = useState(false);
    const [notiz, setNotiz] = useState<{ text: string; fehler: boolean } | null>(null);

    useEffect(() => {
        void (async () => {
            const [a, u, m, g] = await Promise.all(
                [EINSTELLUNG.externAn, EINSTELLUNG.externUrl, EINSTELLUNG.externModel, EINSTELLUNG.externGedaechtnis].map((k) =>
                    getSetting(k).catch(() => null),
                ),
            );
            setAn(a === "1");
            setUrl(u ?? "");
            setModell(m ?? "");
            setMem(g === "1");
            const k = await externSchluesselLesen();
            setSchluessel(k.wert);
            if (k.fehler) setNotiz({ text: k.fehler, fehler: true });
        })();
    }, []);

    const felder = (): Extern => ({ url: url.trim(), modell: modell.trim(), schluessel: schluessel.trim() });
    const ohneAdresse = !url.trim();
    const unvollstaendig = ohneAdresse || !modell.trim();

    /** Saves the fields and the switch, then points the provider at the server (on) or back at Ollama. */
    const anwenden = async (ein: boolean) => {
        const f = felder();
        await setSetting(EINSTELLUNG.externAn, ein ? "1" : "0");
        await setSetting(EINSTELLUNG.externUrl, f.url);
        await setSetting(EINSTELLUNG.externModel, f.modell);
        await externSchluesselSetzen(f.schluessel);
        provider.extern = ein ? f : null;
        const status = await provider.status();
        setProviderStatus(status, provider.model);
    };

    const mitFehler = async (arbeit: () => Promise<string>) => {
        setBeschaeftigt(true);
        try {
            const text = await arbeit();
            setNotiz(text ? { text, fehler: false } : null);
        } catch (error) {
            setNotiz({ text: errorText(error), fehler: true });
        } finally {
            setBeschaeftigt(false);
        }
    };

    const schalten = (ein: boolean) =>
        mitFehler(async () => {
            await anwenden(ein);
            setAn(ein);
            return ein ? t("ex.on") : t("ex.off");
        });

    const gedaechtnis = (ein: boolean) => {
        setWarnung(false);
        setMem(ein);
        provider.externMitGedaechtnis = ein;
        setSetting(EINSTELLUNG.externGedaechtnis, ein ? "1" : "0").catch((e: unknown) => setNotiz({ text: errorText(e), fehler: true }));
    };

    const abfragen = () =>
        mitFehler(async () => {
            try {
                const ids = await externModelle(felder());
                setVorschlaege(ids);
                if (!modell.trim() && ids[0]) setModell(ids[0]);
                return t("ex.found", { n: ids.length });
            } catch (error) {
                throw t("ex.noReach", { grund: errorText(error) });
            }
        });

    const probieren = () =>
        mitFehler(async () => {
            const vorher = provider.extern;
            provider.extern = felder();
            const start = performance.now();
            try {
                const antwort = await provider.send({ messages: [{ role: "user", content: PROBE_FRAGE }] }, () => {});
                return t("ex.test", { text: antwort.trim().slice(0, 240), ms: Math.round(performance.now() - start) });
            } finally {
                provider.extern = vorher;
            }
        });

    const speichern = () =>
        mitFehler(async () => {
            await anwenden(an);
            return "";
        });

    return (
        <section className="einstellung-abschnitt extern-panel">
            <h4>{t("ex.title")}</h4>
            <p className="zeilen-hinweis">{t("ex.hint")}</p>
            <p className="extern-warnung">⚠ {t("ex.warn")}</p>

            <div className="einstellung-zeile">
                <div className="zeilen-text">
                    <span className="zeilen-titel">{t("ex.use")}</span>
                    <span className="zeilen-hinweis">{an ? t("ex.usingNow") : t("ex.usingLocal")}</span>
                </div>
                <Schalter an={an} aus={unvollstaendig || beschaeftigt} titel={t("ex.use")} setzen={(ein) => void schalten(ein)} />
            </div>
            <div className="einstellung-zeile">
                <div className="zeilen-text">
                    <span className="zeilen-titel">{t("ex.mem")}</span>
                    <span className="zeilen-hinweis">{mem ? t("ex.memOn") : t("ex.memOff")}</span>
                </div>
                <Schalter an={mem} titel={t("ex.mem")} setzen={(ein) => (ein ? setWarnung(true) : gedaechtnis(false))} />
            </div>
            {warnung && (
                <div className="zazu-warnung" role="alertdialog" aria-label={t("ex.picoTitle")}>
                    <img src="/assets/poses/pico/denkt.png" alt="" />
                    <div>
                        <strong>{t("ex.picoTitle")}</strong>
                        <p>{t("ex.picoText")}</p>
                        <div className="knopf-reihe">
                            <button onClick={() => gedaechtnis(true)}>{t("ex.picoYes")}</button>
                            <button onClick={() => setWarnung(false)}>{t("ex.picoNo")}</button>
                        </div>
                    </div>
                </div>
            )}

            <div className="extern-raus">
                <strong>{t("ex.outTitle")}</strong>
                <p>↗ {t("ex.outGo")}</p>
                {mem ? <p className="bernstein">⚠ {t("ex.outGoMem")}</p> : <p>🔒 {t("ex.outStay")}</p>}
            </div>

            <label className="feld">
                {t("ex.url")}
                <input value={url} placeholder="http://mein-server.local:8080/v1" onChange={(e) => setUrl(e.target.value)} />
            </label>
            <label className="feld">
                {t("ex.model")}
                <input value={modell} placeholder="Aleph-Alpha/Kolibri-1" list="extern-modelle" onChange={(e) => setModell(e.target.value)} />
                <datalist id="extern-modelle">
                    {vorschlaege.map((id) => (
                        <option key={id} value={id} />
                    ))}
                </datalist>
            </label>
            <label className="feld">
                {t("ex.key")}
                <input type="password" autoComplete="off" value={schluessel} placeholder={t("ex.keyOpt")} onChange={(e) => setSchluessel(e.target.value)} />
            </label>
            {schluesselImKlartext(url, schluessel) && <p className="notiz fehler">{t("ex.klartext")}</p>}

            <div className="knopf-reihe">
                <button disabled={beschaeftigt || ohneAdresse} onClick={() => void abfragen()}>
                    {t("ex.loadModels")}
                </button>
                <button disabled={beschaeftigt || unvollstaendig} onClick={() => void probieren()}>
                    {t("ex.tryIt")}
                </button>
                <button disabled={beschaeftigt || unvollstaendig} onClick={() => void speichern()}>
                    {t("ex.save")}
                </button>
                <button
                    title={t("ex.kolibriHint")}
                    onClick={() => {
                        setUrl(KOLIBRI.url);
                        setModell(KOLIBRI.modell);
                    }}
                >
                    {t("ex.kolibri")}
                </button>
            </div>
            {notiz && <p className={notiz.fehler ? "notiz fehler" : "notiz"}>{notiz.text}</p>}
        </section>
    );
}

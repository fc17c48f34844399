// The model management screen: the language engine, the installed models (try, make standard, remove), the
// catalogue's models still to load with their memory verdict, any other model by name, and last the outside
// provider's panel.
import "./modelle.css";
import { useCallback, useEffect, useState } from "react";
import { errorText, invoke, listenScoped } from "../../bridge";
import type { OllamaStatus } from "../../bridge/commands";
import { EINSTELLUNG } from "../../shared/keys";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { getSetting } from "../daten/db";
import { engineLaeuft, pullStatusText } from "../chat/ollama";
import { provider } from "../chat/provider";
import { ExternPanel } from "./ExternPanel";
import { switchModel } from "./gehirn";
import {
    catalogueEntryFor,
    chatModelCatalogue,
    installedDisplayName,
    modelOrigin,
    ramNeeded,
    recommendBrain,
    urteil,
    URTEIL_TEXT,
} from "./katalog";
import { ramGiB } from "./speicher";

interface Stand {
    motor: OllamaStatus | null;
    ram: number;
    installiert: string[];
    standard: string | null;
}

interface Probe {
    text: string;
    ms: number;
    fehler: boolean;
}

export function Modellverwaltung() {
    const t = useTranslate();
    const setProviderStatus = useAppStore((s) => s.setProviderStatus);
    const [stand, setStand] = useState<Stand | null>(null);
    const [pull, setPull] = useState<{ zeilen: string[]; pct: number }>({ zeilen: [], pct: 0 });
    const [laedt, setLaedt] = useState<string | null>(null);
    const [fehler, setFehler] = useState<string | null>(null);
    const [motorNotiz, setMotorNotiz] = useState<string | null>(null);
    const [proben, setProben] = useState<Record<string, Probe>>({});
    const [probeLaeuft, setProbeLaeuft] = useState<string | null>(null);
    const [loeschen, setLoeschen] = useState<string | null>(null);
    const [anderes, setAnderes] = useState("");

    const lesen = useCallback(async () => {
        const nativ = await invoke("ollama_status").catch(() => null);
        // A server on the provider's address is the engine too, also where the native probe looks elsewhere.
        const antwortet = nativ?.running || (await engineLaeuft(undefined, provider.basis));
        const motor: OllamaStatus | null = nativ
            ? { ...nativ, installed: nativ.installed || antwortet, running: antwortet }
            : antwortet
              ? { installed: true, running: true, eigene_kopie: false, fassung: null }
              : null;
        const ram = await ramGiB();
        if (!motor?.running) return setStand({ motor, ram, installiert: [], standard: null });
        const installiert = await provider.listInstalled();
        const standard = (await getSetting(EINSTELLUNG.chatModel).catch(() => null)) || provider.model;
        const status = await provider.status();
        setProviderStatus(status, provider.model);
        setStand({ motor, ram, installiert, standard });
    }, [setProviderStatus]);

    useEffect(() => {
        void lesen();
    }, [lesen]);

    useEffect(
        () =>
            listenScoped<{ pct?: number | null; status?: string }>("ollama-pull", (e) => {
                const pct = typeof e.payload?.pct === "number" ? e.payload.pct : null;
                const zeile = pullStatusText(e.payload?.status ?? "", t) + (pct === null ? "" : ` — ${Math.round(pct)} %`);
                setPull((p) => ({ zeilen: [...p.zeilen.slice(-3), zeile], pct: pct === null ? p.pct : Math.round(pct) }));
            }),
        [t],
    );

    if (!stand) return <h4>1 · {t("mv.title")}</h4>;
    if (!stand.motor?.running) {
        return (
            <>
                <h4>1 · {t("mv.title")}</h4>
                <p className="zeilen-hinweis">{t("mv.noEngine")}</p>
                <ExternPanel />
            </>
        );
    }

    const laden = async (name: string) => {
        setLaedt(name);
        setFehler(null);
        setPull({ zeilen: [t("mw.startDownload")], pct: 0 });
        try {
            await invoke("ollama_pull", { model: name });
        } catch (error) {
            setFehler(errorText(error));
        } finally {
            setLaedt(null);
            await lesen();
        }
    };
    const probieren = async (name: string) => {
        setProbeLaeuft(name);
        setFehler(null);
        try {
            const p = await provider.probe(name);
            setProben((x) => ({ ...x, [name]: { ...p, fehler: false } }));
        } catch (error) {
            setProben((x) => ({ ...x, [name]: { text: errorText(error), ms: 0, fehler: true } }));
        } finally {
            setProbeLaeuft(null);
        }
    };
    const entfernen = async (name: string) => {
        if (loeschen !== name) return setLoeschen(name);
        setLoeschen(null);
        setFehler(null);
        try {
            await provider.remove(name);
        } catch (error) {
            setFehler(errorText(error));
        }
        await lesen();
    };
    const alsStandard = async (name: string) => {
        setFehler(null);
        await switchModel(name).catch((error: unknown) => setFehler(errorText(error)));
        await lesen();
    };
    const aktualisieren = async () => {
        setMotorNotiz(t("mv.motorLaedt"));
        try {
            await invoke("ollama_aktualisieren");
        } catch (error) {
            setMotorNotiz(errorText(error));
        }
    };

    const empfohlen = recommendBrain(stand.ram);
    const fehlend = chatModelCatalogue.filter((e) => !stand.installiert.includes(e.id));

    return (
        <div className="modellverwaltung">
            <h4>1 · {t("mv.title")}</h4>
            <p className="zeilen-hinweis">{t("mv.hint")}</p>
            {stand.motor.fassung && (
                <div className="einstellung-zeile">
                    <span>{t("mv.motor", { v: stand.motor.fassung })}</span>
                    {stand.motor.eigene_kopie && (
                        <span className="zeilen-steuer">
                            <button onClick={() => void aktualisieren()}>{t("mv.motorAktualisieren")}</button>
                            {motorNotiz && <span className="zeilen-hinweis">{motorNotiz}</span>}
                        </span>
                    )}
                </div>
            )}

            <h4>{t("mv.installed")}</h4>
            {stand.installiert.map((name) => {
                const e = catalogueEntryFor(name);
                const probe = proben[name];
                return (
                    <div key={name} className="modell-karte" data-modell={name}>
                        <div className="modell-kopf">
                            <strong>{e ? t(e.nameKey) : installedDisplayName(name)}</strong>
                            {name === stand.standard && <span className="marke">{t("mv.default")}</span>}
                            <code>{name}</code>
                        </div>
                        {e && <p className="zeilen-hinweis">{t(e.wofuerKey)}</p>}
                        {probe && (
                            <p className={probe.fehler ? "notiz fehler" : "notiz"}>
                                {probe.fehler ? probe.text : `„${probe.text}"`}
                                {!probe.fehler && probe.ms > 0 && ` · ${t("mv.answeredIn", { s: (probe.ms / 1000).toFixed(1) })}`}
                            </p>
                        )}
                        {loeschen === name && <p className="notiz fehler">{t("mv.removeSure", { name })}</p>}
                        <div className="knopf-reihe">
                            <button disabled={probeLaeuft !== null} onClick={() => void probieren(name)}>
                                {probeLaeuft === name ? t("mv.trying") : t("mv.try")}
                            </button>
                            {name !== stand.standard && <button onClick={() => void alsStandard(name)}>{t("mv.makeDefault")}</button>}
                            <button className="gefahr" onClick={() => void entfernen(name)}>
                                {loeschen === name ? t("del.really") : t("mv.remove")}
                            </button>
                        </div>
                    </div>
                );
            })}

            <h4>
                {t("mv.available")}
                {stand.ram > 0 && ` — ${t("ob.ram", { gb: stand.ram })}`}
            </h4>
            {fehlend.map((e) => {
                const u = urteil(e, stand.ram);
                return (
                    <div key={e.id} className="modell-karte" data-modell={e.id}>
                        <div className="modell-kopf">
                            <strong>{t(e.nameKey)}</strong>
                            {e.id === empfohlen.id && <span className="marke">{t("ob.recommended")}</span>}
                            <span>{e.gb} GB</span>
                        </div>
                        <p className="zeilen-hinweis">{t(e.wofuerKey)}</p>
                        <p className="zeilen-hinweis">
                            {modelOrigin(e)} · {t("mdl.fluessigAb", { gb: ramNeeded(e) })}
                        </p>
                        <div className="knopf-reihe">
                            <span className={`urteil ${u}`}>{t(URTEIL_TEXT[u])}</span>
                            <button disabled={laedt !== null} onClick={() => void laden(e.id)}>
                                {laedt === e.id ? t("ob.loading", { pct: pull.pct }) : u === "zu-gross" ? t("ob.loadAnyway") : t("ob.load")}
                            </button>
                        </div>
                    </div>
                );
            })}
            <div className="knopf-reihe">
                <input value={anderes} placeholder={t("mv.other")} onChange={(e) => setAnderes(e.target.value)} />
                <button disabled={laedt !== null || !anderes.trim()} onClick={() => void laden(anderes.trim())}>
                    {laedt === anderes.trim() ? t("ob.loading", { pct: pull.pct }) : t("ob.load")}
                </button>
            </div>
            {laedt !== null && (
                <div className="pull-zeilen" role="status">
                    {pull.zeilen.map((z, i) => (
                        <p key={i}>{z}</p>
                    ))}
                </div>
            )}
            {fehler && <p className="notiz fehler">{fehler}</p>}
            <ExternPanel />
        </div>
    );
}

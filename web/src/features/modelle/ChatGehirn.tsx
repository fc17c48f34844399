// The chat panel's view of the brain: the status lines while a brain is set up or missing, the better-brain
// button, and the status label that opens the model picker.
import "./modelle.css";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { errorText } from "../../bridge";
import { nativerText } from "../../shared/texte/sprachen";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { displayName } from "../chat/persona";
import { provider } from "../chat/provider";
import { brainSetup, einrichtungLaeuft, setUpBrain, suggestBetterBrain, switchModel } from "./gehirn";
import { isSmallModel } from "./groesse";
import type { KatalogEintrag } from "./katalog";

const PICKER_BREITE = 288;

/** The setup's progress, its failure, or the hint that Ollama is missing; nothing while a model answers. */
export function GehirnZeilen() {
    const t = useTranslate();
    const g = brainSetup(useShallow((s) => ({ phase: s.phase, pct: s.pct, modell: s.modell, text: s.text })));
    const [status, modelName, companion, setProviderStatus, sprache] = useAppStore(
        useShallow((s) => [s.providerStatus, s.modelName, s.companion, s.setProviderStatus, s.language] as const),
    );
    const [pruefe, setPruefe] = useState(false);
    const [befund, setBefund] = useState<string | null>(null);

    if (einrichtungLaeuft(g.phase)) {
        const text =
            g.phase === "motor" || !g.modell
                ? t("gehirn.motor")
                : t("gehirn.laedt", { name: displayName(companion), modell: t(g.modell.nameKey), gb: g.modell.gb, pct: g.pct });
        const breite = g.phase === "motor" ? 4 : Math.max(4, g.pct);
        return (
            <div className="gehirn-zeilen" role="status">
                <p>
                    <span aria-hidden>🧠 </span>
                    {text}
                    {modelName === null && <> {t("gehirn.bisDahin")}</>}
                </p>
                <div className="gehirn-balken">
                    <span style={{ width: `${breite}%` }} />
                </div>
            </div>
        );
    }
    // NB: what was last seen decides: once a model answers, a failed setup is no longer the news.
    if (g.phase === "fehler" && status !== "available") {
        return (
            <div className="gehirn-zeilen fehler" role="status">
                <p>{t("gehirn.fehler", { text: nativerText(g.text, sprache) })}</p>
                <button onClick={() => void setUpBrain(g.modell ? { modell: g.modell } : undefined)}>{t("gehirn.nochmal")}</button>
            </div>
        );
    }
    if (status === "available" || status === "loading") return null;
    const nachsehen = async () => {
        setPruefe(true);
        try {
            const neu = await provider.status();
            setProviderStatus(neu, provider.model);
            setBefund(neu === "available" ? t("ollama.found") : t("ollama.stillNot"));
        } finally {
            setPruefe(false);
        }
    };
    return (
        <div className="gehirn-zeilen" role="status">
            <p>{befund ?? t("ollama.missing")}</p>
            <span className="knopf-reihe">
                <button disabled={pruefe} onClick={() => void setUpBrain()}>
                    {t("gehirn.einrichten")}
                </button>
                <button disabled={pruefe} onClick={() => void nachsehen()}>
                    {pruefe ? t("ollama.looking") : t("ollama.recheck")}
                </button>
            </span>
        </div>
    );
}

/** "Besseres Gehirn" in the header while the current model is tiny and no setup runs. */
export function BesseresGehirn() {
    const t = useTranslate();
    const modelName = useAppStore((s) => s.modelName);
    const phase = brainSetup((s) => s.phase);
    const [besser, setBesser] = useState<KatalogEintrag | null>(null);
    useEffect(() => {
        let aktuell = true;
        suggestBetterBrain(modelName)
            .then((e) => aktuell && setBesser(e))
            .catch(() => aktuell && setBesser(null));
        return () => {
            aktuell = false;
        };
    }, [modelName]);
    if (!besser || einrichtungLaeuft(phase)) return null;
    return (
        <button
            className="gehirn-besser"
            title={t("gehirn.besserTitel", { modell: t(besser.nameKey), gb: besser.gb, alt: modelName ?? "" })}
            onClick={() => void setUpBrain({ modell: besser })}
        >
            {t("gehirn.besser")}
        </button>
    );
}

type Liste = { art: "schaue" } | { art: "fertig"; namen: string[] };

/** The status label; a click lists the installed models to switch between. */
export function ModellWahl() {
    const t = useTranslate();
    const [status, modelName, setPanel] = useAppStore(useShallow((s) => [s.providerStatus, s.modelName, s.setPanel] as const));
    const g = brainSetup(useShallow((s) => ({ phase: s.phase, pct: s.pct })));
    const [offen, setOffen] = useState(false);
    const [liste, setListe] = useState<Liste>({ art: "schaue" });
    const [wechsel, setWechsel] = useState<string | null>(null);
    const [lage, setLage] = useState({ left: 8, top: 0 });
    const knopf = useRef<HTMLButtonElement>(null);
    const menue = useRef<HTMLDivElement>(null);

    const klein = isSmallModel(modelName);
    const text =
        status === "loading"
            ? t("chat.status.loading")
            : status === "available"
              ? t("chat.status.online", { model: modelName ?? "lokal" })
              : g.phase === "laedt"
                ? t("gehirn.laedtKurz", { pct: g.pct })
                : t("chat.status.demo");
    const online = status === "available" || status === "loading";

    useLayoutEffect(() => {
        if (!offen || !knopf.current) return;
        const r = knopf.current.getBoundingClientRect();
        setLage({ left: Math.min(Math.max(8, r.left), window.innerWidth - PICKER_BREITE), top: r.bottom + 6 });
    }, [offen]);

    useEffect(() => {
        if (!offen) return;
        const druck = (e: PointerEvent) => {
            const ziel = e.target as Node | null;
            if (!menue.current?.contains(ziel) && !knopf.current?.contains(ziel)) setOffen(false);
        };
        const taste = (e: KeyboardEvent) => e.key === "Escape" && setOffen(false);
        window.addEventListener("pointerdown", druck);
        window.addEventListener("keydown", taste);
        return () => {
            window.removeEventListener("pointerdown", druck);
            window.removeEventListener("keydown", taste);
        };
    }, [offen]);

    const oeffnen = () => {
        if (offen) return setOffen(false);
        setOffen(true);
        if (provider.extern) return;
        setListe({ art: "schaue" });
        provider
            .listInstalled()
            .then((namen) => setListe({ art: "fertig", namen }))
            .catch(() => setListe({ art: "fertig", namen: [] }));
    };
    const waehlen = async (name: string) => {
        setWechsel(name);
        try {
            await switchModel(name);
        } catch (error) {
            console.error("Modell wechseln:", errorText(error));
        } finally {
            setWechsel(null);
            setOffen(false);
        }
    };

    return (
        <>
            <button
                ref={knopf}
                className={`chat-status ${online ? "online" : "demo"}`}
                title={klein ? t("ui.smallModelHint") : t("mw.wechseln")}
                aria-haspopup="listbox"
                aria-expanded={offen}
                onClick={oeffnen}
            >
                {text}
                {klein && " ⓘ"}
            </button>
            {offen && (
                <div
                    ref={menue}
                    className="modell-wahl"
                    style={{ left: lage.left, top: lage.top }}
                    role="listbox"
                    onPointerDown={(e) => e.stopPropagation()}
                >
                    {provider.extern ? (
                        <p className="leise">{t("mw.extern", { modell: provider.extern.modell || provider.extern.url })}</p>
                    ) : liste.art === "schaue" ? (
                        <p className="leise">{t("mw.schaue")}</p>
                    ) : liste.namen.length === 0 ? (
                        <p className="leise">{t("mw.keine")}</p>
                    ) : (
                        liste.namen.map((name) => (
                            <button
                                key={name}
                                role="option"
                                aria-selected={name === modelName}
                                disabled={wechsel !== null}
                                onClick={() => void waehlen(name)}
                            >
                                {name === modelName ? "✓ " : ""}
                                {name}
                                {name === wechsel ? " …" : ""}
                            </button>
                        ))
                    )}
                    <button
                        className="verwalten"
                        onClick={() => {
                            setOffen(false);
                            setPanel({ kind: "settings", gruppe: 1 });
                        }}
                    >
                        {t("mw.verwalten")}
                    </button>
                </div>
            )}
        </>
    );
}

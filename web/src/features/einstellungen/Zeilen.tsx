// The settings rows that belong to no single feature: background, view size, the effect switches, always
// on top and tidying the navigation. Each row is a label, its hint and its control.
import { useEffect, useState, useSyncExternalStore, type ReactNode } from "react";
import { EINSTELLUNG } from "../../shared/keys";
import { abonniere, protokollAn, setzeProtokoll } from "../../shared/protokoll/protokoll";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { HintergrundArt } from "../../store/types";
import { setSetting } from "../daten/db";
import { VORDERGRUND_EREIGNIS, vorneEinstellung, vorneSchalten } from "../fenster/vordergrund";

const speichern = (key: string, value: string) =>
    setSetting(key, value).catch((e: unknown) => console.error("Einstellung konnte nicht gespeichert werden:", e));

export function Zeile({ titel, hinweis, children }: { titel: string; hinweis?: string; children: ReactNode }) {
    return (
        <div className="einstellung-zeile">
            <div className="zeilen-text">
                <span className="zeilen-titel">{titel}</span>
                {hinweis && <span className="zeilen-hinweis">{hinweis}</span>}
            </div>
            <div className="zeilen-steuer">{children}</div>
        </div>
    );
}

export function Schalter({ titel, hinweis, an, setzen }: { titel: string; hinweis: string; an: boolean; setzen: (an: boolean) => void }) {
    return (
        <Zeile titel={titel} hinweis={hinweis}>
            <button role="switch" aria-checked={an} aria-label={titel} className={an ? "schalter an" : "schalter"} onClick={() => setzen(!an)}>
                <span />
            </button>
        </Zeile>
    );
}

const ARTEN: HintergrundArt[] = ["auto", "sternenstaub", "einfarbig", "bilder", "welt3d"];

export function HintergrundZeile() {
    const t = useTranslate();
    const art = useAppStore((s) => s.hintergrundArt);
    const farbe = useAppStore((s) => s.hintergrundFarbe);
    const setArt = useAppStore((s) => s.setHintergrundArt);
    const setFarbe = useAppStore((s) => s.setHintergrundFarbe);
    return (
        <Zeile titel={t("ui.background")} hinweis={t("ui.backgroundHint")}>
            <div className="wahl-reihe">
                {ARTEN.map((a) => (
                    <button
                        key={a}
                        aria-pressed={a === art}
                        className={a === art ? "aktiv" : ""}
                        onClick={() => {
                            setArt(a);
                            void speichern(EINSTELLUNG.background, a);
                        }}
                    >
                        {t(`ui.bg.${a}`)}
                    </button>
                ))}
            </div>
            {art === "einfarbig" && (
                <label className="farbe">
                    {t("ui.bg.color")}
                    <input
                        type="color"
                        value={farbe}
                        onChange={(e) => setFarbe(e.target.value)}
                        onBlur={(e) => void speichern(EINSTELLUNG.backgroundColor, e.target.value)}
                    />
                </label>
            )}
        </Zeile>
    );
}

export function AnsichtsgroesseZeile() {
    const t = useTranslate();
    const zoom = useAppStore((s) => s.zoom);
    const setZoom = useAppStore((s) => s.setZoom);
    return (
        <Zeile titel={t("ui.viewSize")} hinweis={t("ui.zoomHint")}>
            <div className="wahl-reihe">
                <button aria-label={t("ui.smaller")} title={t("ui.smaller")} onClick={() => setZoom(zoom - 0.1)}>
                    −
                </button>
                <span className="zoom-wert">{Math.round(zoom * 100)} %</span>
                <button aria-label={t("ui.bigger")} title={t("ui.bigger")} onClick={() => setZoom(zoom + 0.1)}>
                    +
                </button>
            </div>
        </Zeile>
    );
}

export function EffektZeilen() {
    const t = useTranslate();
    const s = useAppStore();
    return (
        <>
            <Schalter titel={t("ui.particles")} hinweis={t("ui.particlesHint")} an={s.partikelAn} setzen={s.setPartikelAn} />
            <Schalter titel={t("ui.waves")} hinweis={t("ui.wavesHint")} an={s.wellenAn} setzen={s.setWellenAn} />
            <Schalter titel={t("ui.plasma")} hinweis={t("ui.plasmaHint")} an={s.plasmaAn} setzen={s.setPlasmaAn} />
        </>
    );
}

export function AhnungZeile() {
    const t = useTranslate();
    const an = useAppStore((s) => s.ahnungAn);
    const setzen = useAppStore((s) => s.setAhnungAn);
    return <Schalter titel={t("ui.ahnung")} hinweis={t("ui.ahnungHint")} an={an} setzen={setzen} />;
}

export function VerweiseZeile() {
    const t = useTranslate();
    const an = useAppStore((s) => s.verweiseAn);
    const setzen = useAppStore((s) => s.setVerweiseAn);
    return <Schalter titel={t("ui.memoryAll")} hinweis={t("ui.memoryAllHint")} an={an} setzen={setzen} />;
}

/** Always on top: follows the stored setting and the tray's check mark. */
export function VorneZeile() {
    const t = useTranslate();
    const view = useAppStore((s) => s.view);
    const [an, setAn] = useState<boolean | null>(null);
    useEffect(() => {
        let lebt = true;
        void vorneEinstellung().then((wert) => lebt && setAn(wert));
        const folgen = (e: Event) => setAn(Boolean((e as CustomEvent<boolean>).detail));
        window.addEventListener(VORDERGRUND_EREIGNIS, folgen);
        return () => {
            lebt = false;
            window.removeEventListener(VORDERGRUND_EREIGNIS, folgen);
        };
    }, []);
    if (an === null) return null;
    return <Schalter titel={t("ui.vorne")} hinweis={t("ui.vorneHint")} an={an} setzen={(neu) => void vorneSchalten(neu, view)} />;
}

export function AufraeumenZeile() {
    return (
        <Zeile titel="Navigation aufräumen">
            <button onClick={() => window.dispatchEvent(new Event("quonda-aufraeumen"))}>Navigation aufräumen</button>
        </Zeile>
    );
}

/** The developer log: opens its window and switches the collecting on and off. */
export function ProtokollZeile() {
    const an = useSyncExternalStore(abonniere, protokollAn);
    return (
        <Zeile
            titel="Entwicklerprotokoll"
            hinweis="Zeigt live, was Quonda gerade tut (Modell-Anfragen, Gedächtnis, Fehler) – Strg+Umschalt+L öffnet die Ansicht, dieselben Zeilen stehen in einer Logdatei. Enthält Gesprächsinhalte, bleibt auf diesem Rechner."
        >
            <div className="wahl-reihe">
                <button onClick={() => window.dispatchEvent(new Event("quonda-protokoll"))}>Fenster öffnen</button>
                <button role="switch" aria-checked={an} aria-label="Entwicklerprotokoll" className={an ? "schalter an" : "schalter"} onClick={() => setzeProtokoll(!an)}>
                    <span />
                </button>
            </div>
        </Zeile>
    );
}

/** How the navigation behaves: its areas open around the figure. */
export function OrbitHinweisZeile() {
    const t = useTranslate();
    return (
        <div className="einstellung-zeile">
            <span className="zeilen-hinweis">{t("ui.orbitHint")}</span>
        </div>
    );
}

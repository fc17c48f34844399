// The phone sync screen: the switch, the cable mode, and while on the pairing code with the profile it
// belongs to, the last sync and a new pairing.
import { useEffect, useState } from "react";
import { errorText, invoke } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { t as uebersetze, useTranslate } from "../../shared/texte/useTranslate";
import { getSetting, setSetting } from "../daten/db";
import { letzterLesen, kabelSetzen, neueKopplung, startSync, stopSync, SYNC_FERTIG } from "./sync";
import "./sync.css";

/** The last sync line; the time of day only, in the local format. */
export function letzterText(text: string | null): string {
    const l = letzterLesen(text);
    if (!l) return uebersetze("sync.nochKeiner");
    const zeit = new Date(l.zeit).toLocaleTimeString();
    return uebersetze("sync.letzter", { time: zeit, vomHandy: l.vomHandy, zumHandy: l.zumHandy, zumHandyInseln: l.zumHandyInseln });
}

export function SyncPanel() {
    const t = useTranslate();
    const [an, setAn] = useState(false);
    const [code, setCode] = useState<string | null>(null);
    const [kabel, setKabel] = useState(false);
    const [profil, setProfil] = useState("");
    const [letzter, setLetzter] = useState<string | null>(null);
    const [fehler, setFehler] = useState<string | null>(null);
    const [arbeitet, setArbeitet] = useState(false);

    useEffect(() => {
        let weg = false;
        const letzterNeu = () => {
            void getSetting(EINSTELLUNG.syncLetzter)
                .then((roh) => !weg && setLetzter(roh))
                .catch(() => {});
        };
        void (async () => {
            const k = await getSetting(EINSTELLUNG.syncKabel).catch(() => null);
            if (!weg) setKabel(k === "1");
            const p = await invoke("profil_liste").catch(() => null);
            if (!weg) setProfil(p?.liste.find((x) => x.id === p.aktiv)?.name ?? "Profil");
            letzterNeu();
            if ((await getSetting(EINSTELLUNG.syncAn).catch(() => null)) === "1") {
                const stand = await startSync().catch(() => null);
                if (stand && !weg) {
                    setAn(true);
                    setCode(stand.code);
                }
            }
        })();
        window.addEventListener(SYNC_FERTIG, letzterNeu);
        return () => {
            weg = true;
            window.removeEventListener(SYNC_FERTIG, letzterNeu);
        };
    }, []);

    const mit = async (arbeit: () => Promise<void>) => {
        setArbeitet(true);
        try {
            await arbeit();
        } catch (error) {
            setFehler(errorText(error));
        } finally {
            setArbeitet(false);
        }
    };

    const umschalten = () =>
        mit(async () => {
            setFehler(null);
            if (an) {
                await stopSync();
                setAn(false);
                setCode(null);
            } else {
                const stand = await startSync();
                setAn(true);
                setCode(stand.code);
            }
        });

    const kabelAendern = (neu: boolean) =>
        mit(async () => {
            setFehler(null);
            if (!an) {
                setKabel(neu);
                await setSetting(EINSTELLUNG.syncKabel, neu ? "1" : "0");
                return;
            }
            try {
                const stand = await kabelSetzen(neu);
                setKabel(neu);
                setCode(stand.code);
            } catch (error) {
                setFehler(errorText(error));
                const stand = await kabelSetzen(!neu).catch(() => null);
                if (stand) setCode(stand.code);
            }
        });

    const koppeln = () =>
        mit(async () => {
            setFehler(null);
            setCode((await neueKopplung()).code);
        });

    return (
        <section className="sync-panel" aria-label="Handy-Sync">
            <button className={an ? "sync-schalter an" : "sync-schalter"} aria-pressed={an} disabled={arbeitet} onClick={() => void umschalten()}>
                {t("sync.schalter")}
                {t(an ? "sync.an" : "sync.aus")}
            </button>
            <label className="sync-kabel">
                <input type="checkbox" checked={kabel} disabled={arbeitet} onChange={(e) => void kabelAendern(e.target.checked)} />
                <span>{t("sync.kabel")}</span>
            </label>
            {an && code && (
                <div className="sync-kopplung">
                    <p>
                        <strong>{t("sync.profil", { name: profil })}</strong>
                        {t("sync.nurDessen")}
                    </p>
                    <p>{t("sync.anleitung")}</p>
                    <p className="sync-letzter">{letzterText(letzter)}</p>
                    <input className="sync-code" readOnly value={code} aria-label={t("sync.code")} onFocus={(e) => e.currentTarget.select()} />
                    <button disabled={arbeitet} onClick={() => void koppeln()}>
                        {t("sync.neu")}
                    </button>
                </div>
            )}
            {fehler && (
                <p className="sync-fehler" role="alert">
                    {fehler}
                </p>
            )}
        </section>
    );
}

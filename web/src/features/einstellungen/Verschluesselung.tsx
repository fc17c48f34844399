// The encryption section of group 5. The recovery key lives only in this component's state: it is never
// stored, logged or put into the global store, and it is gone when the section unmounts.
import { useCallback, useEffect, useState } from "react";
import { dialog, invoke } from "../../bridge";
import { Icon } from "../../shared/icons/Icon";
import { useTranslate } from "../../shared/texte/useTranslate";
import { fehlerText } from "./fehler";
import { SCHLUESSEL_MUSTER, schluesselVollstaendig } from "./schluessel";

interface Status {
    verschluesselt: boolean;
    schluessel_da: boolean;
}

const dbUrl = () => invoke("profil_db_url");

export function Verschluesselung() {
    const t = useTranslate();
    const [status, setStatus] = useState<Status | null>(null);
    const [schluessel, setSchluessel] = useState<string | null>(null);
    const [abgetippt, setAbgetippt] = useState("");
    const [laeuft, setLaeuft] = useState(false);
    const [kopiert, setKopiert] = useState(false);
    const [notiz, setNotiz] = useState<{ text: string; fehler: boolean } | null>(null);

    const statusLesen = useCallback(async () => {
        try {
            setStatus((await invoke("tresor_status", { db: await dbUrl() })) as Status);
        } catch (e) {
            setNotiz({ text: fehlerText(e), fehler: true });
        }
    }, []);
    useEffect(() => void statusLesen(), [statusLesen]);

    const vergessen = () => {
        setSchluessel(null);
        setAbgetippt("");
        setKopiert(false);
    };

    async function schritt(aufruf: () => Promise<void>) {
        setLaeuft(true);
        setNotiz(null);
        try {
            await aufruf();
        } catch (e) {
            setNotiz({ text: fehlerText(e), fehler: true });
        } finally {
            setLaeuft(false);
        }
    }

    const vorbereiten = () =>
        schritt(async () => {
            const key = (await invoke("tresor_vorbereiten", { db: await dbUrl() })) as string;
            setSchluessel(key);
        });
    const einschalten = () =>
        schritt(async () => {
            await invoke("tresor_einschalten", { db: await dbUrl(), bestaetigung: abgetippt });
            vergessen();
            setNotiz({ text: t("vs.jetzt"), fehler: false });
            await statusLesen();
        });
    const ausschalten = async () => {
        const ja = await dialog.confirm(t("vs.aufhebenFrage"), { title: t("vs.aufheben"), kind: "warning" });
        if (!ja) return;
        await schritt(async () => {
            await invoke("tresor_ausschalten", { db: await dbUrl() });
            setNotiz({ text: t("vs.aufgehoben"), fehler: false });
            await statusLesen();
        });
    };
    const kopieren = async () => {
        if (!schluessel) return;
        try {
            await navigator.clipboard.writeText(schluessel);
            setKopiert(true);
        } catch (e) {
            setNotiz({ text: fehlerText(e), fehler: true });
        }
    };

    let inhalt = null;
    if (status?.verschluesselt) {
        inhalt = (
            <>
                <p className="zeilen-hinweis">{t("vs.an")}</p>
                <button className="warnung" disabled={laeuft} onClick={() => void ausschalten()}>
                    {t("vs.aufheben")}
                </button>
            </>
        );
    } else if (status && schluessel === null) {
        inhalt = (
            <>
                <p className="zeilen-hinweis">{t("vs.aus")}</p>
                <button className="haupt" disabled={laeuft} onClick={() => void vorbereiten()}>
                    {t("vs.vorbereiten")}
                </button>
            </>
        );
    } else if (status && schluessel !== null) {
        inhalt = (
            <>
                <p className="zeilen-hinweis">
                    <strong>{t("vs.schluessel")}</strong> {t("vs.schluesselText")}
                </p>
                <code className="tresor-schluessel">{schluessel}</code>
                <div className="knopf-reihe">
                    <button onClick={() => void kopieren()}>{kopiert ? t("vs.kopiert") : t("vs.kopieren")}</button>
                    <button onClick={() => window.print()}>{t("vs.drucken")}</button>
                </div>
                <label className="feld">
                    {t("vs.abtippen")}
                    <input
                        value={abgetippt}
                        spellCheck={false}
                        autoComplete="off"
                        autoCorrect="off"
                        autoCapitalize="off"
                        placeholder={SCHLUESSEL_MUSTER}
                        onChange={(e) => setAbgetippt(e.target.value)}
                    />
                </label>
                <div className="knopf-reihe">
                    <button disabled={laeuft} onClick={vergessen}>
                        {t("common.cancel")}
                    </button>
                    <button className="haupt" disabled={laeuft || !schluesselVollstaendig(abgetippt)} onClick={() => void einschalten()}>
                        {laeuft ? t("vs.laeuft") : t("vs.einschalten")}
                    </button>
                </div>
            </>
        );
    }

    return (
        <section className="einstellung-abschnitt" aria-label={t("vs.titel")}>
            <h4>
                <Icon name="schloss" size={16} /> {t("vs.titel")}
            </h4>
            {inhalt}
            {notiz && <p className={notiz.fehler ? "notiz fehler" : "notiz"}>{notiz.text}</p>}
        </section>
    );
}

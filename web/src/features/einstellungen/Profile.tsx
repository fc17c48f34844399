// The profiles panel: every profile has its own database and data folder; opening or creating one restarts
// the application, which then opens that profile's database afresh.
import { useCallback, useEffect, useState } from "react";
import { dialog, invoke, process } from "../../bridge";
import type { ProfilListe } from "../../bridge/commands";
import { useTranslate } from "../../shared/texte/useTranslate";
import { onboardingMerken } from "../daten/db";
import { fehlerText } from "./fehler";

const HAUPT = "haupt";

export function ProfilePanel() {
    const t = useTranslate();
    const [liste, setListe] = useState<ProfilListe | null>(null);
    const [name, setName] = useState("");
    const [fehler, setFehler] = useState<string | null>(null);

    const lesen = useCallback(async () => {
        try {
            setListe(await invoke("profil_liste"));
        } catch (e) {
            setFehler(fehlerText(e));
        }
    }, []);
    useEffect(() => void lesen(), [lesen]);

    async function versuche(aufruf: () => Promise<void>) {
        setFehler(null);
        try {
            await aufruf();
        } catch (e) {
            setFehler(fehlerText(e));
        }
    }

    const anlegen = () =>
        versuche(async () => {
            const neu = name.trim();
            if (!neu) return;
            const ja = await dialog.confirm(t("pf.neuFrage", { name: neu }), { title: t("pf.neuTitel"), kind: "info" });
            if (!ja) return;
            await invoke("profil_neu", { name: neu });
            onboardingMerken(false);
            await process.relaunch();
        });
    const oeffnen = (id: string, profilName: string) =>
        versuche(async () => {
            const ja = await dialog.confirm(t("pf.wechselnFrage", { name: profilName }), { title: t("pf.wechselnTitel"), kind: "info" });
            if (!ja) return;
            await invoke("profil_wechseln", { id });
            await process.relaunch();
        });
    const loeschen = (id: string, profilName: string) =>
        versuche(async () => {
            const ja = await dialog.confirm(t("pf.loeschenFrage", { name: profilName }), { title: t("pf.loeschenTitel"), kind: "warning" });
            if (!ja) return;
            await invoke("profil_loeschen", { id });
            await lesen();
        });

    return (
        <section className="einstellung-abschnitt profile">
            <p className="zeilen-hinweis">{t("pf.hinweis")}</p>
            {liste && (
                <ul className="profil-liste">
                    {liste.liste.map((p) => (
                        <li key={p.id}>
                            <span className="profil-name">{p.name}</span>
                            {p.id === liste.aktiv ? (
                                <span className="marke">{t("pf.geoeffnet")}</span>
                            ) : (
                                <span className="knopf-reihe">
                                    <button onClick={() => void oeffnen(p.id, p.name)}>{t("pf.oeffnen")}</button>
                                    {p.id !== HAUPT && (
                                        <button className="warnung" onClick={() => void loeschen(p.id, p.name)}>
                                            {t("pf.loeschen")}
                                        </button>
                                    )}
                                </span>
                            )}
                        </li>
                    ))}
                </ul>
            )}
            <div className="knopf-reihe">
                <input
                    value={name}
                    spellCheck={false}
                    placeholder={t("pf.platzhalter")}
                    onChange={(e) => setName(e.target.value)}
                    onKeyDown={(e) => e.key === "Enter" && name.trim() && void anlegen()}
                />
                <button className="haupt" disabled={!name.trim()} onClick={() => void anlegen()}>
                    {t("pf.anlegen")}
                </button>
            </div>
            <button onClick={() => window.dispatchEvent(new Event("quonda-einfuehrung"))}>{t("pf.einfuehrung")}</button>
            {liste && liste.aktiv !== HAUPT && <p className="zeilen-hinweis">{t("pf.erstAnderes")}</p>}
            {fehler && <p className="notiz fehler">{fehler}</p>}
        </section>
    );
}

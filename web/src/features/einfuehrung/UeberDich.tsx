// The profile panel "Über dich": the answers of the onboarding, to be edited later.
import { useEffect, useState } from "react";
import { EINSTELLUNG } from "../../shared/keys";
import { SprachAuswahl } from "../../shared/texte/SprachAuswahl";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { applyPersona, profilAus, type UserProfile } from "../chat/persona";
import { getSetting } from "../daten/db";
import { spracheWaehlen } from "../rahmen/sprache";

const LISTEN = ["situation", "interests", "support", "workstyle"] as const;
/** Heading and placeholder of each list field. */
const LISTEN_TEXTE: Record<(typeof LISTEN)[number], [string, string]> = {
    situation: ["ui.situationCsv", "ui.egSituation"],
    interests: ["ui.interests", "ui.egInterests"],
    support: ["ui.mainSupport", "ui.egSupport"],
    workstyle: ["ui.workstyle", "ui.egWorkstyle"],
};

/** Comma-separated text as a list: trimmed, empty parts dropped. */
export const kommaListe = (text: string): string[] =>
    text
        .split(",")
        .map((s) => s.trim())
        .filter(Boolean);

export function UeberDich() {
    const t = useTranslate();
    const companion = useAppStore((s) => s.companion);
    const setPanel = useAppStore((s) => s.setPanel);
    const [profil, setProfil] = useState<UserProfile | null | undefined>(undefined);
    const [texte, setTexte] = useState<Record<string, string>>({});
    const [gespeichert, setGespeichert] = useState(false);

    useEffect(() => {
        getSetting(EINSTELLUNG.profile)
            .then((v) => {
                if (!v) return setProfil(null);
                const p = profilAus(v);
                setProfil(p);
                setTexte(Object.fromEntries(LISTEN.map((l) => [l, p[l].join(", ")])));
            })
            .catch(() => setProfil(null));
    }, []);

    if (profil === undefined) return <p className="zeilen-hinweis">{t("ui.loading")}</p>;
    if (profil === null) return <p className="zeilen-hinweis">{t("ui.noProfile")}</p>;

    const speichern = async () => {
        const user: UserProfile = { ...profil, ...Object.fromEntries(LISTEN.map((l) => [l, kommaListe(texte[l] ?? "")])) };
        try {
            await applyPersona(companion, { user });
            setGespeichert(true);
            setTimeout(() => setPanel(null), 500);
        } catch (e) {
            console.error("Profil speichern:", e);
        }
    };
    return (
        <section className="einstellung-abschnitt ueber-dich">
            <h4>{t("ui.aboutYou")}</h4>
            <p className="zeilen-hinweis">{t("ui.aboutYouHint")}</p>
            <div className="feld ueber-feld">
                {t("ui.language")}
                <SprachAuswahl waehlen={(c) => void spracheWaehlen(c)} />
            </div>
            <label className="feld ueber-feld">
                {t("ui.name")}
                <input value={profil.name} placeholder={t("ui.yourName")} onChange={(e) => setProfil({ ...profil, name: e.target.value })} />
            </label>
            <label className="feld ueber-feld">
                {t("ui.age")}
                <input value={profil.age} placeholder={t("ui.eg34")} onChange={(e) => setProfil({ ...profil, age: e.target.value })} />
            </label>
            {LISTEN.map((l) => (
                <label key={l} className="feld ueber-feld">
                    {t(LISTEN_TEXTE[l][0])}
                    <input value={texte[l] ?? ""} placeholder={t(LISTEN_TEXTE[l][1])} onChange={(e) => setTexte({ ...texte, [l]: e.target.value })} />
                </label>
            ))}
            <div className="knopf-reihe">
                <button className="haupt" onClick={() => void speichern()}>
                    {t("common.save")}
                </button>
                {gespeichert && <span className="gespeichert">✓ {t("ui.saved")}</span>}
            </div>
        </section>
    );
}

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
const LISTEN_TITEL: Record<(typeof LISTEN)[number], string> = {
    situation: "profile.situation",
    interests: "profile.interests",
    support: "profile.support",
    workstyle: "profile.workstyle",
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

    if (profil === undefined) return null;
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
            <SprachAuswahl waehlen={(c) => void spracheWaehlen(c)} />
            <label className="ueber-feld">
                {t("ui.yourName")}
                <input value={profil.name} onChange={(e) => setProfil({ ...profil, name: e.target.value })} />
            </label>
            <label className="ueber-feld">
                {t("profile.age")}
                <input value={profil.age} onChange={(e) => setProfil({ ...profil, age: e.target.value })} />
            </label>
            {LISTEN.map((l) => (
                <label key={l} className="ueber-feld">
                    {t(LISTEN_TITEL[l])}
                    <input value={texte[l] ?? ""} onChange={(e) => setTexte({ ...texte, [l]: e.target.value })} />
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

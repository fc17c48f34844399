// The web search choice at the end of the onboarding's senses step: never, with asking, or always.
import { useEffect, useState } from "react";
import { errorText } from "../../bridge";
import { grantWebConsent, hasWebConsent, loadWebSettings, saveWebSettings, webSearchOn, webSettings, type Anbieter } from "./einstellungen";
import { useWebEinstellungen } from "./useWebEinstellungen";
import { WebConsentNotice } from "./WebConsentNotice";
import "./websuche.css";

type Wahl = "nie" | "frage" | "immer";

const WAHLEN: readonly { wert: Wahl; titel: string; text: string }[] = [
    { wert: "nie", titel: "🔒 Nie", text: "Nichts geht hinaus, und Quonda fragt auch nie danach." },
    {
        wert: "frage",
        titel: "🙋 Nur mit Nachfrage",
        text: "Quonda darf vorschlagen („Soll ich nachsehen?“); vor jeder Suche siehst Du den Begriff und sagst Ja. (Wikipedia, später änderbar)",
    },
    {
        wert: "immer",
        titel: "✅ Immer erlauben",
        text: "Quonda darf bei Aktuellem selbst nachsehen, ohne jedes Mal zu fragen. Es geht nur der bereinigte Begriff hinaus; alles steht im Protokoll „Was ging raus“.",
    },
];

const fehler = (e: unknown) => console.error("Websuche: Auswahl konnte nicht gespeichert werden:", errorText(e));

export function OnboardingWebChoice() {
    const r = useWebEinstellungen();
    const [wahl, setWahl] = useState<Wahl>("nie");
    const [wartet, setWartet] = useState<Wahl | null>(null);

    useEffect(() => {
        void loadWebSettings().then((n) => setWahl(n.nurLokal || !webSearchOn(n) ? "nie" : n.ohneNachfrage ? "immer" : "frage"));
    }, []);

    const anbieter: Exclude<Anbieter, "aus"> = r.anbieter === "aus" ? "wikipedia" : r.anbieter;

    const waehlen = (w: Wahl) => {
        if (w === "nie") {
            setWartet(null);
            setWahl("nie");
            saveWebSettings({ anbieter: "aus", nurLokal: true, vorschlagen: false, ohneNachfrage: false, einwilligung: undefined }).catch(fehler);
        } else if (hasWebConsent(webSettings(), anbieter)) {
            setWartet(null);
            setWahl(w);
            saveWebSettings({ anbieter, nurLokal: false, vorschlagen: true, ohneNachfrage: w === "immer" }).catch(fehler);
        } else setWartet(w);
    };
    const einverstanden = () => {
        if (!wartet) return;
        setWahl(wartet);
        setWartet(null);
        grantWebConsent(anbieter, { nurLokal: false, vorschlagen: true, ohneNachfrage: wartet === "immer" }).catch(fehler);
    };

    return (
        <div className="ob-web" role="radiogroup" aria-label="Websuche">
            <h2>🌐 Darf Quonda im Web nachsehen?</h2>
            <p className="ob-unter">Quonda arbeitet ganz lokal. Wenn Du magst, kann er für Aktuelles einen Suchbegriff ins Web schicken — sonst nichts. Du entscheidest:</p>
            <div className="ob-web-wahlen">
                {WAHLEN.map((w) => (
                    <button key={w.wert} role="radio" aria-checked={wahl === w.wert} className={`ob-web-wahl${wahl === w.wert ? " an" : ""}`} onClick={() => waehlen(w.wert)}>
                        <strong>{w.titel}</strong>
                        <span>{w.text}</span>
                    </button>
                ))}
            </div>
            {wartet && <WebConsentNotice anbieter={anbieter} onJa={einverstanden} onNein={() => setWartet(null)} />}
            <p className="web-klein">Änderbar unter Einstellungen → Websuche (dort auch Suchdienst und Kinderprofil mit PIN).</p>
        </div>
    );
}

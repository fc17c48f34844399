// The card that shows a selection read by the shortcut (or its error) with the four actions.
import { useEffect, useState } from "react";
import { listenScoped } from "../../bridge";
import { onSend } from "../chat/chatEngine";
import { aktionSenden, beiFehler, beimStart, beiText, kartenAuszug, LEERE_KARTE, strahlActions, type KartenZustand } from "./strahl";
import "./strahl.css";

export function StrahlCard({ senden = (text: string) => onSend(text) }: { senden?: (text: string) => Promise<void> }) {
    const [karte, setKarte] = useState<KartenZustand>(LEERE_KARTE);
    const offen = karte.text !== null || karte.fehler !== null;

    useEffect(() => {
        void beimStart();
        const weg = [
            listenScoped<string>("strahl-text", (e) => setKarte(beiText(String(e.payload ?? "")))),
            listenScoped<string>("strahl-fehler", (e) => setKarte(beiFehler(String(e.payload ?? "")))),
        ];
        return () => weg.forEach((f) => f());
    }, []);

    useEffect(() => {
        if (!offen) return;
        // NB: in the capture phase, so that Escape closes the card and nothing behind it.
        const taste = (e: KeyboardEvent) => {
            if (e.key !== "Escape") return;
            e.preventDefault();
            e.stopImmediatePropagation();
            setKarte(LEERE_KARTE);
        };
        window.addEventListener("keydown", taste, true);
        return () => window.removeEventListener("keydown", taste, true);
    }, [offen]);

    if (!offen) return null;
    const auswahl = karte.text;
    return (
        <div className="strahl-karte" role="dialog" aria-label="Diderodazuviz" data-fangen="">
            <div className="strahl-kopf">
                <span>✨ Diderodazuviz</span>
                <button className="strahl-zu" aria-label="Schließen" title="Schließen" onClick={() => setKarte(LEERE_KARTE)}>
                    ✕
                </button>
            </div>
            {karte.fehler !== null ? (
                <p className="strahl-fehler" role="alert">
                    {karte.fehler}
                </p>
            ) : (
                <>
                    <p className="strahl-auswahl">„{kartenAuszug(auswahl ?? "")}“</p>
                    <div className="strahl-aktionen">
                        {strahlActions.map((a) => (
                            <button
                                key={a.id}
                                onClick={() => {
                                    setKarte(LEERE_KARTE);
                                    void aktionSenden(a, auswahl ?? "", senden);
                                }}
                            >
                                {a.text}
                            </button>
                        ))}
                    </div>
                </>
            )}
            <p className="strahl-hinweis">Nur diese Markierung ging an Quonda — lokal, nichts hinaus.</p>
        </div>
    );
}

// The Spielwiese overlay: a dialog over the whole window with its title bar, the list of games and the frame
// of the game being played. Loaded when the Spielwiese first opens, with every game's engine.
import { useEffect, useRef, useState } from "react";
import { useAppStore } from "../../store/appStore";
import { LichtHinweis } from "../rechtliches/LichtHinweis";
import { fensterMinimieren, fensterVerstecken, vollbildUmschalten } from "../fenster/fenster";
import { useTitelZiehen } from "../fenster/titelZiehen";
import { useTranslate } from "../../shared/texte/useTranslate";
import { eintrag, spielbar } from "./eintraege";
import { begruessen } from "./insel";
import { SpielRahmen } from "./SpielRahmen";
import "./spiele";
import "./spielwiese.css";

interface Gespielt {
    id: string;
    ankunft?: string;
    /** Where "back" leads when the game was entered from the Ziru-Hof. */
    vonZiru: boolean;
}

export function SpielwieseOverlay({ start }: { start: string | null }) {
    const t = useTranslate();
    const setOffen = useAppStore((s) => s.setSpieleOffen);
    const [gespielt, setGespielt] = useState<Gespielt | null>(() => (eintrag(start)?.erzeuge ? { id: start!, vonZiru: false } : null));
    const ziehen = useTitelZiehen();
    const schliessen = () => setOffen(false);
    const zurueck = () => {
        if (gespielt?.vonZiru && eintrag("omni")?.erzeuge) setGespielt({ id: "omni", ankunft: gespielt.id, vonZiru: false });
        else setGespielt(null);
    };
    const wechsle = (id: string, ankunft?: string) => {
        if (!eintrag(id)?.erzeuge) return;
        const von = ankunft ?? gespielt?.id;
        setGespielt({ id, ...(von !== undefined ? { ankunft: von } : {}), vonZiru: gespielt?.id === "omni" });
    };

    useEffect(() => void begruessen(), []);

    // Escape: back from a game, else close. Taken before the page's own keys.
    const zurueckRef = useRef(zurueck);
    zurueckRef.current = zurueck;
    const imSpiel = gespielt !== null;
    // A game with its own screen handles Escape itself (its dialogs and islands come first).
    const eigenerRahmen = gespielt !== null && eintrag(gespielt.id)?.rahmen !== undefined;
    useEffect(() => {
        const taste = (e: KeyboardEvent) => {
            if (e.key !== "Escape" || eigenerRahmen) return;
            // A window inside a game (a talk, a video) closes itself first.
            if (document.querySelector(".spielwiese [data-esc-eigen]")) return;
            e.preventDefault();
            e.stopImmediatePropagation();
            if (imSpiel) zurueckRef.current();
            else setOffen(false);
        };
        window.addEventListener("keydown", taste, true);
        return () => window.removeEventListener("keydown", taste, true);
    }, [imSpiel, eigenerRahmen, setOffen]);

    const aktiv = gespielt ? eintrag(gespielt.id) : undefined;
    return (
        <div className="spielwiese" role="dialog" aria-label="Spielwiese" data-fangen>
            <div className="spielwiese-titel" {...ziehen}>
                <span>🎮 Spielwiese</span>
                <div className="fenster-knoepfe">
                    <button title={t("ui.closeToTray")} aria-label={t("ui.closeToTray")} onClick={() => void fensterVerstecken()}>
                        ✕
                    </button>
                    <button title={t("ui.minimize")} aria-label={t("ui.minimize")} onClick={() => void fensterMinimieren()}>
                        –
                    </button>
                    <button title="Vollbild umschalten" aria-label="Vollbild umschalten" onClick={() => void vollbildUmschalten()}>
                        ⤢
                    </button>
                </div>
            </div>
            {aktiv?.rahmen ? (
                <aktiv.rahmen key={aktiv.id} eintrag={aktiv} zuZiru={false} zurueck={zurueck} schliessen={schliessen} wechsle={wechsle} />
            ) : aktiv ? (
                <SpielRahmen
                    key={`${aktiv.id}:${gespielt?.ankunft ?? ""}`}
                    eintrag={aktiv}
                    {...(gespielt?.ankunft !== undefined ? { ankunft: gespielt.ankunft } : {})}
                    zuZiru={gespielt?.vonZiru ?? false}
                    zurueck={zurueck}
                    schliessen={schliessen}
                    wechsle={wechsle}
                />
            ) : (
                <div className="spielwiese-liste">
                    <button className="spielwiese-schliessen" title="Schließen (Esc)" aria-label="Schließen (Esc)" onClick={schliessen}>
                        ✕
                    </button>
                    <h2>Spielwiese</h2>
                    <p className="spielwiese-notiz">Alle Spiele laufen ohne Internet und ohne geladenes Sprachmodell.</p>
                    <div className="spielwiese-eintraege">
                        {spielbar().map((e) => (
                            <button key={e.id} className="spielwiese-eintrag" data-eintrag={e.id} onClick={() => setGespielt({ id: e.id, vonZiru: false })}>
                                <span className="symbol" aria-hidden>
                                    {e.symbol}
                                </span>
                                <span className="text">
                                    <strong>{e.titel}</strong>
                                    <span>{e.kurz}</span>
                                    <small>
                                        {e.dauer} · Rekord {e.rekord()}
                                    </small>
                                </span>
                            </button>
                        ))}
                    </div>
                    <LichtHinweis kurz />
                </div>
            )}
        </div>
    );
}

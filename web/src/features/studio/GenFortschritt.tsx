// The shared progress line of a running generation: "🎨 " and the stage, with a bar and the percentage when
// known. The play-while-waiting toggle appears once a game registers itself for its slot. While a video job
// runs that no board form shows (the chat's own, or one this page found running after a reload), its run
// display stands here too.
import { useState, useSyncExternalStore, type ComponentType } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { LaufAnzeige } from "./LaufAnzeige";
import { laufZustand } from "./laufZustand";
import { Nachgeladen } from "../../shared/aufAbruf";
import "./studio.css";

let spielwiese: ComponentType | null = null;

/** The small games that may be played inside the progress box while waiting. */
export function spielwieseEintragen(spiel: ComponentType | null): void {
    spielwiese = spiel;
}

export function GenFortschritt() {
    const t = useTranslate();
    const p = useAppStore((s) => s.genProgress);
    const brett = useAppStore((s) => s.wbGen !== null);
    const lauf = useSyncExternalStore(
        (f) => laufZustand.abonnieren(f),
        () => laufZustand.get(),
    );
    const [spielen, setSpielen] = useState(false);
    const video = lauf.meldung !== null && !brett;
    if (!p && !video) return null;
    const Spiel = spielwiese;
    return (
        <div className="gen-fortschritt" role="status">
            {p && <div>🎨 {p.stage}</div>}
            {video && <LaufAnzeige />}
            {p && p.pct !== null && (
                <>
                    <div className="balken">
                        <span style={{ width: `${Math.max(0, Math.min(100, p.pct))}%` }} />
                    </div>
                    <div>{Math.round(p.pct)}%</div>
                </>
            )}
            {Spiel && (
                <>
                    <button aria-pressed={spielen} onClick={() => setSpielen(!spielen)}>
                        {t("studio.nebenbeiSpielen")}
                    </button>
                    {spielen && (
                        <Nachgeladen>
                            <Spiel />
                        </Nachgeladen>
                    )}
                </>
            )}
        </div>
    );
}

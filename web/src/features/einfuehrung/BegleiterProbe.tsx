// The start island's companion trial: the chosen figure, small, walks beside the pointer in this page as it
// will on the desktop, with a card of the companion's settings beside it. A click on the figure ends the trial.
import { useTranslate } from "../../shared/texte/useTranslate";
import { MiniEinstellungsZeilen } from "../rahmen/MiniEinstellungsZeilen";
import { MINI_STANDARD } from "../rahmen/miniEinstellungen";
import { WeltBegleiter } from "../weltBegleiter/WeltBegleiter";
import type { Punkt } from "../weltBegleiter/lauf";

export const PROBE_PUNKTE = [1, 2, 3, 4, 5, 6].map((n) => `ob.miniPunkt${n}`);
/** The desktop companion's menu, named on the card: the trial itself has none. */
export const PROBE_MENUE = ["mini.schnellchat", "mini.sprechen", "mini.bildschirm", "mini.grossWerden", "mini.zu"];

/** The walking figure; it shows the desktop companion's size and distance, as the card sets them. */
export function ProbeBegleiter({ mass, start, mausStart, onEnde }: { mass: { groesse: number; abstand: number }; start?: Punkt; mausStart?: Punkt; onEnde: () => void }) {
    return <WeltBegleiter groesse={mass.groesse} abstand={mass.abstand} onEnde={onEnde} {...(start ? { start } : {})} {...(mausStart ? { mausStart } : {})} />;
}

/** The card: what the companion is, its settings without the start switch, more in a fold, the way back. */
export function ProbeKarte({ onMass, onZurueck }: { onMass: (m: { groesse: number; abstand: number }) => void; onZurueck: () => void }) {
    const t = useTranslate();
    return (
        <div className="ob-mini-karte" role="region" aria-label={t("ob.miniTitel")}>
            <h3>{t("ob.miniTitel")}</h3>
            <p className="ob-mini-kurz">{t("ob.miniKurz")}</p>
            <MiniEinstellungsZeilen ohneStartSchalter ohneAusprobieren onChange={(e) => onMass({ groesse: e.groesse, abstand: e.abstand })} />
            <details className="ob-mini-mehr">
                <summary>{t("ob.miniMehr")}</summary>
                <ul>
                    {PROBE_PUNKTE.map((k) => (
                        <li key={k}>{t(k)}</li>
                    ))}
                </ul>
                <p className="ob-mini-menue-titel">{t("ob.miniMenue")}</p>
                <ul className="ob-mini-menue">
                    {PROBE_MENUE.map((k) => (
                        <li key={k}>{t(k)}</li>
                    ))}
                </ul>
            </details>
            <button className="haupt" onClick={onZurueck}>
                {t("ob.miniZurueck")}
            </button>
        </div>
    );
}

/** The size and distance the trial starts with, before the stored settings are read. */
export const startMass = () => ({ groesse: MINI_STANDARD.groesse, abstand: MINI_STANDARD.abstand });

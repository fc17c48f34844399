// The pieces of a model card: the heading with the memory note, the rating line, the rights list with its
// traffic lights and the details toggle.
import { useState, type ReactNode } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { bewertung, eineStelle, rechte, type Familie } from "./katalog";

export function KatalogKopf({ titel, ram }: { titel: string; ram: number }) {
    const t = useTranslate();
    return (
        <h4 className="katalog-kopf">
            {titel}
            {ram > 0 && <span className="katalog-ram"> · {t("img.yourRam", { gb: ram })}</span>}
        </h4>
    );
}

export function Bewertung({ ram, minRam }: { ram: number; minRam: number }) {
    const t = useTranslate();
    const b = bewertung(ram, minRam);
    return (
        <span className="bewertung">
            {b.icon} {t(b.key)}
        </span>
    );
}

export function Rechte({ family }: { family: Familie }) {
    const t = useTranslate();
    return (
        <ul className="rechte">
            {rechte(family).map((r) => (
                <li key={r.key}>
                    <span className={`ampel ${r.ampel}`} aria-hidden />
                    {t(r.key)}
                </li>
            ))}
        </ul>
    );
}

export function Details({ zeilen, children }: { zeilen: [string, ReactNode][]; children?: ReactNode }) {
    const t = useTranslate();
    const [offen, setOffen] = useState(false);
    return (
        <div className="modell-details">
            <button className="leise" aria-expanded={offen} onClick={() => setOffen(!offen)}>
                {offen ? t("img.detailsHide") : t("img.detailsShow")}
            </button>
            {offen && (
                <dl>
                    {children}
                    {zeilen.map(([k, v]) => (
                        <div key={k}>
                            <dt>{k}</dt>
                            <dd>{v}</dd>
                        </div>
                    ))}
                </dl>
            )}
        </div>
    );
}

export const gbText = (gb: number, sprache: string) => `${eineStelle(gb, sprache)} GB`;

export function Meldung({ text }: { text: string | null }) {
    return text ? <p className="studio-meldung" role="status">{text}</p> : null;
}

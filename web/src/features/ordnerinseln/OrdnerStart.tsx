// The start card: the rules, the folder choice and the folder chosen last; a failed first load shows here.
import { useState } from "react";
import { LichtHinweis } from "../rechtliches/LichtHinweis";
import type { Eintrag } from "../spielwiese/eintraege";
import type { OrdnerWelt } from "./OrdnerWelt";
import { letzterTeil, ordnerWaehlen, zuletztGewaehlt } from "./waehlen";

export function OrdnerStart({ welt, eintrag, ruhig, setzeRuhig }: { welt: OrdnerWelt; eintrag: Eintrag; ruhig: boolean; setzeRuhig(r: boolean): void }) {
    const [zuletzt, setZuletzt] = useState(zuletztGewaehlt);
    const waehlen = async () => {
        try {
            const pfad = await ordnerWaehlen();
            if (pfad === null) return;
            setZuletzt(pfad);
            await welt.lade(pfad);
        } catch (e) {
            console.error("Ordnerwahl:", e);
        }
    };
    return (
        <section className="spiel-karte start ordner-start" aria-label={eintrag.titel}>
            <h3>
                {eintrag.symbol} {eintrag.titel}
            </h3>
            <ol>
                {eintrag.regeln.map((r) => (
                    // Only our own fixed rule texts are HTML.
                    <li key={r} dangerouslySetInnerHTML={{ __html: r }} />
                ))}
            </ol>
            <div className="ordner-start-knoepfe">
                <button className="spiel-los" disabled={welt.laedt} onClick={() => void waehlen()}>
                    📂 Ordner wählen …
                </button>
                {zuletzt && (
                    <button className="ordner-zuletzt" title={zuletzt} disabled={welt.laedt} onClick={() => void welt.lade(zuletzt)}>
                        Zuletzt: {letzterTeil(zuletzt)}
                    </button>
                )}
            </div>
            {welt.laedt && <p className="ordner-start-stand">Lese den Ordner …</p>}
            {!welt.laedt && welt.fehler && (
                <p className="ordner-start-fehler" role="alert">
                    {welt.fehler}
                </p>
            )}
            <LichtHinweis key={String(ruhig)} onChange={setzeRuhig} />
        </section>
    );
}

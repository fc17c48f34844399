// The header of a game's frame: the way back, the title, the calm-lights switch, an optional extra (the
// record) and the close button.
import type { ReactNode } from "react";
import type { Eintrag } from "./eintraege";

export interface SpielKopfProps {
    eintrag: Pick<Eintrag, "symbol" | "titel">;
    zurueckText?: string;
    ruhig: boolean;
    beiRuhig: (ruhig: boolean) => void;
    zurueck: () => void;
    schliessen: () => void;
    children?: ReactNode;
}

export function SpielKopf({ eintrag, zurueckText = "Zurück zur Spielwiese", ruhig, beiRuhig, zurueck, schliessen, children }: SpielKopfProps) {
    return (
        <header className="spiel-kopf">
            <button className="spiel-zurueck" title="Zurück (Esc)" onClick={zurueck}>
                ← {zurueckText}
            </button>
            <h2>
                <span aria-hidden>{eintrag.symbol}</span> {eintrag.titel}
            </h2>
            <label className="spiel-ruhig" title="Lichteffekte ruhig: kein Funkeln, kein Pulsieren, kein Aufblitzen">
                <input type="checkbox" checked={ruhig} onChange={(e) => beiRuhig(e.target.checked)} />
                Lichteffekte ruhig
            </label>
            {children}
            <button className="spiel-schliessen" aria-label="Schließen" title="Schließen (Esc)" onClick={schliessen}>
                ✕
            </button>
        </header>
    );
}

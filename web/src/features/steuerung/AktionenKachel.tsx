// The "Aktionen" tile: a panel with only the figure's actions.
import { useRef, useState } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { AktionenListe } from "../figur/AktionenListe";
import { Kachel, useAussenDruck } from "./Kachel";

export function AktionenKachel({ onAction }: { onAction?: (pose: string) => void }) {
    const t = useTranslate();
    const [offen, setOffen] = useState(false);
    const wurzel = useRef<HTMLDivElement>(null);
    useAussenDruck(wurzel, offen, () => setOffen(false));
    return (
        <div className="kachel-platz" ref={wurzel}>
            <Kachel
                icon="aktionen"
                titel={t("kachel.aktionen")}
                beschreibung={t("kachel.aktionen.d")}
                ton="gold"
                aktiv={offen}
                name="aktionen"
                onClick={() => setOffen((o) => !o)}
                kinder={
                    offen && (
                        <div className="kachel-panel aktionen-panel">
                            <AktionenListe schliessen={() => setOffen(false)} {...(onAction ? { onAction } : {})} />
                        </div>
                    )
                }
            />
        </div>
    );
}

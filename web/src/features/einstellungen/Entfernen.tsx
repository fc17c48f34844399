// The last row of the system group: moving the application's data to the Trash before it is uninstalled.
import { useState } from "react";
import { dialog, invoke } from "../../bridge";
import type { Datenort } from "../../bridge/commands";
import { Icon } from "../../shared/icons/Icon";
import { translateListItem } from "../../shared/texte/sprachen";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { fehlerText } from "./fehler";
import { entfernenFrage, groesseText } from "./groesse";

export function EntfernenZeile() {
    const t = useTranslate();
    const language = useAppStore((s) => s.language);
    const [orte, setOrte] = useState<Datenort[] | null>(null);
    const [haken, setHaken] = useState<Set<string>>(new Set());
    const [sucht, setSucht] = useState(false);
    const [fehler, setFehler] = useState<string | null>(null);

    const suchen = async () => {
        setSucht(true);
        setFehler(null);
        try {
            const liste = await invoke("quonda_datenorte");
            setOrte(liste);
            setHaken(new Set(liste.filter((o) => o.vorgewaehlt).map((o) => o.pfad)));
        } catch (e) {
            setFehler(fehlerText(e));
        } finally {
            setSucht(false);
        }
    };
    const umschalten = (pfad: string) =>
        setHaken((alt) => {
            const neu = new Set(alt);
            if (!neu.delete(pfad)) neu.add(pfad);
            return neu;
        });
    const entfernen = async () => {
        const gewaehlt = (orte ?? []).filter((o) => haken.has(o.pfad));
        const ja = await dialog.confirm(entfernenFrage(gewaehlt, t), { title: t("ent.titel"), kind: "warning" });
        if (!ja) return;
        setFehler(null);
        try {
            await invoke("quonda_entfernen", { pfade: gewaehlt.map((o) => o.pfad) });
        } catch (e) {
            setFehler(fehlerText(e));
        }
    };

    if (orte === null)
        return (
            <div className="einstellung-zeile entfernen">
                <button className="warnung" disabled={sucht} onClick={() => void suchen()}>
                    <Icon name="loeschen" size={16} /> {sucht ? t("ent.sucht") : t("ent.knopf")}
                </button>
                {fehler && <p className="notiz fehler">{fehler}</p>}
            </div>
        );
    return (
        <div className="einstellung-zeile entfernen">
            <p className="zeilen-hinweis">{t("ent.hinweis")}</p>
            <ul className="datenorte">
                {orte.map((o) => (
                    <li key={o.pfad}>
                        <label>
                            <input type="checkbox" checked={haken.has(o.pfad)} onChange={() => umschalten(o.pfad)} />
                            <span className="was">{translateListItem(language, "datenort", o.was)}</span>
                            <span className="groesse">{groesseText(o.bytes)}</span>
                        </label>
                        <code>{o.pfad}</code>
                    </li>
                ))}
            </ul>
            <div className="knopf-reihe">
                <button onClick={() => setOrte(null)}>{t("common.cancel")}</button>
                <button className="warnung" disabled={haken.size === 0} onClick={() => void entfernen()}>
                    {t("ent.papierkorb")}
                </button>
            </div>
            {fehler && <p className="notiz fehler">{fehler}</p>}
        </div>
    );
}

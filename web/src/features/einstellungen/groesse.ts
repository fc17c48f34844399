// Size texts of the removal list, in decimal units with a point as decimal sign.
import type { Datenort } from "../../bridge/commands";
import { t as tJetzt, type T } from "../../shared/texte/useTranslate";

export function groesseText(bytes: number): string {
    if (bytes >= 1e9) return `${(bytes / 1e9).toFixed(1)} GB`;
    if (bytes >= 1e6) return `${Math.round(bytes / 1e6)} MB`;
    return `${Math.max(1, Math.round(bytes / 1000))} KB`;
}

/** The confirmation asked before the ticked places go to the Trash. */
export function entfernenFrage(orte: Datenort[], t: T = tJetzt): string {
    const summe = orte.reduce((s, o) => s + o.bytes, 0);
    return t("ent.frage", { n: orte.length, groesse: groesseText(summe) });
}
